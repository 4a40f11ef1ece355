/*
 * Builds a lamp's body, shade and flame from object parameters, draws the two meshes while their
 * boxes are in view, and returns the flame's pass as a bit mask. A factory registered under the
 * type name makes the instances.
 */
#include "edit/world/obj_torchiere.h"

#include "game/obj_params.h"
#include "game/param.h"
#include "graphics/frustum.h"
#include "mesh/mesh.h"

namespace MV::Edit {
namespace {
// The text of the template's parameter, empty without one.
Str ParamText(const Game::ObjParams& params, CChar* name) {
  const Param* p = params.findParam(name);
  return p ? p->asText() : Str();
}

void DrawInView(const MeshPtr& mesh, const Matrix& m) {
  if (mesh && mesh->is() && Frustum(mesh->box, m)) mesh->draw(m, Vec(0, 0, 0), Vec(0, 0, 0));
}
} // namespace

void ObjTorchiere::create(Game::ObjParams& params) {
  matrix = params.matrixFinal();
  body = params.mesh();
  const Str glow_name = ParamText(params, u"glow");
  glow = glow_name.is() ? MeshPtr().get(glow_name()) : MeshPtr();
  // Emptied first, so a second call whose parameters name no loadable set doesn't keep the earlier
  // flame.
  flame.del();
  const Str flame_name = ParamText(params, u"particles");
  if (const Particles* set = flame_name.is() ? ParticlesCache.get(flame_name()) : null) flame.create(*set);
  flame.matrix = matrix;
}

UInt ObjTorchiere::drawPrepare() {
  DrawInView(body, matrix);
  DrawInView(glow, matrix);
  // The mode is a bit index: mode 9 gives 1 << 9 = 0x200, DRAW_BLEND. Without particles the mask
  // is 0.
  return flame.particles.elms() ? 1u << flame.renderMode() : 0;
}

void ObjTorchiere::drawShadow() {
  if (body && body->is() && Frustum(body->box, matrix)) body->drawShadow(matrix);
}

namespace {
ObjClass* MakeObjTorchiere() { return new ObjTorchiere; }
} // namespace

void InstallObjTorchiere() { SetObjClassFactory("OBJ_TORCHIERE", MakeObjTorchiere); }
} // namespace MV::Edit

/*
 * Gives world objects of two type names a decal companion: create fills a terrain-only decal from
 * the object's parameters, and drawOverlay draws it in the overlay pass.
 */
#include "edit/world/obj_decal.h"

#include "edit/world/obj.h"
#include "game/obj_params.h"

namespace MV::Edit {
Matrix ObjDecal::DecalMatrix(const Matrix& object) {
  Matrix m = object;
  m.orn().scale(0.5f);
  // y is kept aside because m.y is overwritten before m.z takes the old value.
  const Vec y = m.y;
  m.y = -m.z;
  m.z = y;
  return m;
}

void ObjDecal::create(Game::ObjParams& params) {
  decal.terrain_only = true;
  decal.matrix = DecalMatrix(params.matrixFinal());
  decal.material(params.material());
}

void ObjDecal::setShader() {
  const MaterialPtr material = decal.material(); // material() picks the techniques again
  decal.material(material);
}

void ObjDecal::drawOverlay() { decal.drawStatic(1); }

namespace {
ObjClass* MakeObjDecal() { return new ObjDecal; }
} // namespace

void InstallObjDecal() {
  SetObjClassFactory("OBJ_DECAL", MakeObjDecal);
  SetObjClassFactory("OBJ_MESH_OVERLAY", MakeObjDecal);
}
} // namespace MV::Edit

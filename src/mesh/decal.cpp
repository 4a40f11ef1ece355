// Decal drawing and its record. The box is drawn outwards with the depth
// test, or inwards without it when the camera may stand inside (near plane
// included), so a decal around the camera is still seen.
// Section index: techniques; drawing; the record.
#include "mesh/decal.h"

#include "file/file.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/frustum.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/shader_param.h"
#include "graphics/vtx_ind_buf.h"
#include "math/ball.h"
#include "mesh/mesh_file.h"

namespace MV {
namespace {
// Written first by save() and the one value load() accepts, so a change to the record's layout
// needs a new number here.
constexpr Byte DECAL_VERSION = 0;
}

// --- techniques -------------------------------------------------------------------------------
void Decal::validate() {
  // Without a material or its first base texture the normal pass has no technique and draw() skips
  // the decal; a second base texture selects DecalN. The palette technique does not depend on the
  // material.
  const Material* m = _material();
  technique[0] = m && m->base_0() ? (m->base_1() ? MainShader.DecalN : MainShader.Decal) : null;
  technique[1] = MainShader.DecalP;
}

Decal& Decal::material(const MaterialPtr& material) {
  _material = material;
  validate();
  return *this;
}

Decal& Decal::setMatrix(const Matrix& owner, const Matrix& decal) {
  // The owner's transform is taken out here and put back by drawAnimated(): (decal * ~owner) *
  // owner is decal again, so the box then follows the owner as it moves.
  matrix = decal * ~owner;
  return *this;
}

// --- drawing ----------------------------------------------------------------------------------
void Decal::drawStatic(Flt alpha) const { draw(matrix, alpha); }
void Decal::drawAnimated(const Matrix& owner, Flt alpha) const { draw(matrix * owner, alpha); }

void Decal::draw(const Matrix& world, Flt alpha) const {
  // The sum of the three axes is the box's corner (1, 1, 1), so its length is the radius around
  // all corners when the axes are perpendicular. Unit axes give about 1.73.
  const Ball ball((world.x + world.y + world.z).length(), world.pos);
  if (!Frustum(ball) || !Renderer.canReadDepth()) return;
  ShaderTech* tech = technique[Renderer.paletteMode ? 1 : 0];
  if (!tech) return;
  SetMatrix(world);
  // The palette technique can be set with no material, hence the test.
  if (_material()) _material->setBlend();
  if (MainShader.DecalParams) MainShader.DecalParams->set(Vec2(0.8f, alpha));
  if (MainShader.Color0) MainShader.Color0->set(color);
  if (terrain_only) DisplayState::stencil(STENCIL_BIT7_TEST);
  DisplayState::cull(true);
  DisplayState::alpha(Renderer.paletteMode ? ALPHA_ADD : ALPHA_BLEND_FACTOR);
  // Tested against the bounding ball, not the box, so a camera just beside the box may count as
  // inside too. Squares are compared to spare the root: radius 1.73 and near plane 0.05 switch at
  // 1.78.
  const Bool inside = Dist2(CamMatrix.pos, ball.pos) <= Sqr(ball.r + D.viewFrom());
  const RendererClass::VolumeMesh& box = inside ? Renderer.volBoxInside : Renderer.volBox;
  VI.shader(tech);
  VI.cull(true);
  VI.setType(VI_3D_FLAT); // sets the depth test of its own, so ours follows
  // From inside, the far faces may lie behind the scene's surfaces, and a depth test would reject
  // the very pixels to be painted.
  if (inside) DisplayState::depth(false);
  else {
    DisplayState::depth(true);
    DisplayState::depthWrite(false);
  }
  Ptr     vtx = null;
  UShort* ind = null;
  // A negative result means no space was given, and nothing is copied. Otherwise it is the number
  // of the first new vertex, which each box index is shifted by: with first = 24, index 3 becomes
  // 27.
  const Int first = VI.addVtxInd(box.pos.elms(), vtx, box.ind.elms(), ind);
  if (first >= 0) {
    Vtx3DFlat* v = static_cast<Vtx3DFlat*>(vtx);
    for (Int i = 0; i < box.pos.elms(); i++) v[i].pos = box.pos[i];
    for (Int i = 0; i < box.ind.elms(); i++) ind[i] = UShort(first + box.ind[i]);
  }
  VI.end();
  ShaderSampler::restoreAll();
  if (terrain_only) DisplayState::stencil(STENCIL_NONE);
}

// --- the record -------------------------------------------------------------------------------
void Decal::clear() {
  // Zeros, not the defaults of a new decal: the matrix is no identity and the colour is not white.
  // With both techniques null draw() does nothing.
  terrain_only = false;
  color = Vec4(0, 0, 0, 0);
  matrix = Matrix(0.0f);
  _material.clear();
  technique[0] = technique[1] = null;
}

Bool Decal::save(File& f) const {
  f.putByte(DECAL_VERSION);
  f.putBool(terrain_only);
  f.put(&color, 16);
  matrix.save(f);
  f.putStr(MaterialName(_material));
  return f.writeOK();
}

Bool Decal::load(File& f) {
  Str  name;
  // More data must follow the version byte, so reaching the end here already means a record cut
  // short.
  Bool ok = f.getByte() == DECAL_VERSION && !f.end();
  if (ok) {
    // Not checked by itself: if the data ends here, the read of the colour that follows fails.
    terrain_only = f.getBool();
    ok = f.get(&color, 16);
    ok = ok && matrix.load(f);
    ok = ok && GetStrWhole(f, name);
  }
  if (!ok) {
    clear();
    return false;
  }
  if (!LoadMaterial(_material, name)) {
    clear();
    return false;
  }
  // Techniques are not in the record; they are derived again from the material just loaded.
  validate();
  return true;
}
} // namespace MV

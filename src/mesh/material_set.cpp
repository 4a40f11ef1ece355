// Binding materials into the Main shader, one operation per kind of pass.
// A last-set record skips the binding when the same material comes again
// for the same kind of pass: slots 0-3 hold the blended materials 0-3,
// slot 4 the material of the single-material operations. Its pointers are
// only compared, never followed.
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "math/vec_int.h"
#include "mesh/material.h"

namespace MV {
namespace {
const Material* MaterialLast[5] = {null, null, null, null, null};
VecI2           BumpAspectLast{0, 0}; // the base_0 size "BumpAspectSteps" was last sent for

void SetImage(ShaderImage* slot, const ImagePtr& image) {
  if (slot) slot->set(image);
}
void SetParams(ShaderParam* param, const MaterialParams& p) {
  if (param) param->set(&p, Int(sizeof(p)));
}
void Glow(const Material& m) {
  if (m.glow_color.a) Renderer.hasGlow = true;
}
// Slot 4 is this material already: nothing to do.
Bool Known(const Material* m) {
  if (MaterialLast[4] == m) return true;
  MaterialLast[4] = m;
  return false;
}
// The texture that holds alpha: base_1's B when there is one, else base_0's A.
void AlphaTexture(const Material& m) {
  if (m.base_1) SetImage(MainShader.Nrm, m.base_1);
  else SetImage(MainShader.Col, m.base_0);
}
Bool SolidAlphaTest(const Material& m) { return m.technique == 1 || m.technique == 3 || m.technique == 4; }
} // namespace

void MaterialClear() {
  for (const Material*& m : MaterialLast) m = null;
}

// A material whose values changed must be sent again.
void MaterialForget(const Material* m) {
  for (const Material*& last : MaterialLast)
    if (last == m) last = null;
}

namespace {
// The colour, normal, detail, macro and reflection slots of solid and blended draws.
void SetSurfaceImages(const Material& m) {
  MainShaderClass& s = MainShader;
  SetImage(s.Col, m.base_0);
  SetImage(s.Nrm, m.base_1);
  SetImage(s.Det, m.detail_map);
  SetImage(s.Mac, m.macro_map);
  SetImage(s.Rfl, m.reflection_map);
}
} // namespace

void Material::setSolid() const {
  if (Known(this)) return;
  MaterialLast[0] = null;
  Glow(*this);
  MainShaderClass& s = MainShader;
  SetSurfaceImages(*this);
  SetParams(s.Material, params());
  if (bump != 0 && base_1 && base_0) {
    const Int w = base_0->x(), h = base_0->y();
    if (w != BumpAspectLast.x || h != BumpAspectLast.y) {
      BumpAspectLast = VecI2(w, h);
      Flt x = 1, y = 1;
      if (h < w) x = Flt(h) / Flt(w);
      else if (w < h) y = Flt(w) / Flt(h);
      if (s.BumpAspectSteps) s.BumpAspectSteps->set(Vec(x, y, Flt(w < h ? w : h)));
    }
  }
}

void Material::setAlphaTest() const {
  if (Known(this)) return;
  if (SolidAlphaTest(*this)) AlphaTexture(*this);
  SetImage(MainShader.Lum, light_map);
  SetParams(MainShader.Material, params());
}

void Material::setBlend() const {
  if (Known(this)) return;
  Glow(*this);
  MainShaderClass& s = MainShader;
  SetSurfaceImages(*this);
  DisplayState::blendFactor(glow_color);
  SetParams(s.Material, params());
}

void Material::setOutline() const {
  if (Known(this) || !SolidAlphaTest(*this)) return;
  AlphaTexture(*this);
  SetParams(MainShader.Material, params());
}

void Material::setBehind() const {
  if (Known(this)) return;
  MainShaderClass& s = MainShader;
  SetImage(s.Col, base_0);
  SetImage(s.Nrm, base_1);
  SetImage(s.Det, detail_map);
  SetImage(s.Rfl, reflection_map);
  SetParams(s.Material, params());
}

void Material::setShadow() const {
  if (Known(this) || !hasAlphaTest()) return;
  AlphaTexture(*this);
  SetParams(MainShader.Material, params());
}

void Material::setMulti(Int i) const {
  if (UInt(i) > 3 || MaterialLast[i] == this) return;
  MaterialLast[i] = this;
  if (i == 0) MaterialLast[4] = null;
  Glow(*this);
  MainShaderClass& s = MainShader;
  ShaderImage* col[4] = {s.Col, s.Col1, s.Col2, s.Col3};
  ShaderImage* nrm[4] = {s.Nrm, s.Nrm1, s.Nrm2, s.Nrm3};
  ShaderImage* det[4] = {s.Det, s.Det1, s.Det2, s.Det3};
  ShaderImage* mac[4] = {s.Mac, s.Mac1, s.Mac2, s.Mac3};
  ShaderParam* par[4] = {s.MultiMaterial0, s.MultiMaterial1, s.MultiMaterial2, s.MultiMaterial3};
  SetImage(col[i], base_0);
  SetImage(nrm[i], base_1);
  SetImage(det[i], detail_map);
  SetImage(mac[i], macro_map);
  if (par[i]) par[i]->set(&multi_params, Int(sizeof(multi_params)));
}

void Material::setAuto() const {
  switch (Renderer()) {
    case RM_SIMPLE:
    case RM_EARLY_Z:
    case RM_SOLID:
    case RM_SOLID_M:
    case RM_PREPARE: setSolid(); break;
    case RM_AMBIENT: setAlphaTest(); break;
    case RM_OVERLAY:
    case RM_FUR:
    case RM_BLEND:
    case RM_CLOUD:
    case RM_PALETTE:
    case RM_PALETTE1: setBlend(); break;
    case RM_OUTLINE: setOutline(); break;
    case RM_BEHIND: setBehind(); break;
    case RM_SHADOW: setShadow(); break;
    default: break; // the light and water passes bind no material
  }
}
} // namespace MV

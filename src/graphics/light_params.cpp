// The lights' shader parameter blocks. Their layouts are read by the
// shader files as they stand: the value types' own fields first, positions
// and directions in the space of the camera given.
#include "graphics/camera.h"
#include "graphics/light.h"
#include "graphics/light_draw.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"

namespace MV {
namespace {
void SetBlock(ShaderParam* p, const void* block, Int size) {
  if (p) p->set(CPtr(block), size);
}
Vec ToCamera(const Vec& pos, const Matrix& cam) { return Vec(pos).div(cam, true); }
Vec ToCameraDir(const Vec& dir, const Matrix& cam) { return Vec(dir).div(static_cast<const Matrix3&>(cam), true); }

struct PointBlock {
  Flt first, vol, vol_max;
  Vec pos, color;
};
static_assert(sizeof(PointBlock) == 36);
} // namespace

void LightDir::setShaderParam(const Matrix& cam) const {
  LightDir l = *this;
  l.dir = ToCameraDir(-dir, cam);
  static_assert(sizeof(LightDir) == 36);
  SetBlock(MainShader.Light_dir, &l, sizeof(l));
}
void LightDir::set() const { setShaderParam(CamMatrix); }

void LightPoint::setShaderParam(const Matrix& cam, Flt opacity) const {
  const PointBlock b{power, vol * opacity, vol_max, ToCamera(pos, cam), color};
  SetBlock(MainShader.Light_point, &b, sizeof(b));
}

void LightSqr::setShaderParam(const Matrix& cam, Flt opacity) const {
  const PointBlock b{range, vol * opacity, vol_max, ToCamera(pos, cam), color};
  SetBlock(MainShader.Light_sqr, &b, sizeof(b));
}

void LightCone::setShaderParam(const Matrix& cam, Flt opacity) const {
  struct {
    Matrix3 frame;
    Flt     h, scale, vol, vol_max;
    Vec2    falloff;
    Vec     pos, color;
  } b;
  static_assert(sizeof(b) == 84);
  const Pyramid& p = pyramid;
  b.frame.x = -p.cross() / p.scale;
  b.frame.y = -p.perp / p.scale;
  b.frame.z = -p.dir;
  b.frame.div(static_cast<const Matrix3&>(cam), true);
  b.h = p.h;
  b.scale = p.scale;
  b.vol = vol * opacity;
  b.vol_max = vol_max;
  // Below 5e-7 (0 and NaN too) the pair would not be finite.
  const Flt f = falloff >= 1 ? 1 : falloff > 5e-7f ? falloff : 5e-7f;
  b.falloff.set(-1 / f, 1 / f);
  b.pos = ToCamera(p.pos, cam);
  b.color = color;
  SetBlock(MainShader.Light_cone, &b, sizeof(b));
}

void SetHighlight(const Color& color) { Renderer.highlight = color; }
void SetBehindBias(Flt bias) {
  if (ShaderParam* p = MainShader.BehindBias) p->set(bias);
}
} // namespace MV

// The sky's settings, its resources and the fade the other passes share.
// The renderer reaches the sky through its scene hooks, registered here.
#include "mesh/sky.h"

#include "base/global_order.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "math/ball.h"
#include "mesh/mesh_base.h"

namespace MV {
// Keeps the sky's state in one global object and mirrors part of it into shader parameters.
// Setters clamp their input where a range applies, and most of those with a parameter send it just
// when the stored value changes. create() resets the settings, sends them all and builds the
// sphere, so numeric settings made before it are lost. The fade is instead recomputed from the
// current state at each sky step.
MV_GLOBAL_ORDER(GlobalOrder::PARTICLES_AND_SKY + 2) SkyClass Sky;

namespace {
// A parameter pointer may be null, in which case the value is dropped and only the stored setting
// changes.
void Send(ShaderParam* p, Flt v) {
  if (p) p->set(v);
}
void Send(ShaderParam* p, const Vec2& v) {
  if (p) p->set(v);
}
void Send(ShaderParam* p, const Vec4& v) {
  if (p) p->set(v);
}
void SendDensity(Flt x) {
  Send(MainShader.SkyDnsExp, x);
  // As multiplier and addend, the pair maps x to 1 and 1 to 0: x = 0.5 gives (-2, 2). At x = 1 the
  // division would be by zero, so zeros are sent.
  const Flt v = x == 1 ? 0.0f : 1 / (1 - x);
  Send(MainShader.SkyDnsMulAdd, Vec2(-v, v));
}
} // namespace

// --- settings --------------------------------------------------------------------------------------------
SkyClass& SkyClass::clear() {
  // Images and colours stay stored; only the switch changes.
  _enabled = false;
  return *this;
}
SkyClass& SkyClass::atmospheric() {
  _enabled = true;
  _skybox[0].clear();
  _skybox[1].clear();
  return *this;
}
SkyClass& SkyClass::skybox(const ImagePtr& image) {
  _enabled = true;
  _skybox[0] = image;
  // Drops the second image a previous two-image call may have left.
  _skybox[1].clear();
  return *this;
}
SkyClass& SkyClass::skybox(const ImagePtr& a, const ImagePtr& b) {
  _enabled = true;
  _skybox[0] = a;
  _skybox[1] = b;
  return *this;
}
SkyClass& SkyClass::atmosphericStars(const ImagePtr& image) {
  _stars = image;
  return *this;
}
SkyClass& SkyClass::frac(Flt frac) {
  // Nothing is sent here, as SetSkyFracParam() reads the value at the next step.
  _frac = Mid(frac, 0.0002f, 1.0f);
  return *this;
}
SkyClass& SkyClass::atmosphericHorizonExponent(Flt exponent) {
  const Flt x = Max(exponent, SKY_MIN_EXPONENT);
  // The clamped value is compared, so repeated inputs below the minimum send nothing after the
  // first.
  if (x != _horizon_exponent) {
    _horizon_exponent = x;
    Send(MainShader.SkyHorExp, x);
  }
  return *this;
}
SkyClass& SkyClass::atmosphericDensityExponent(Flt exponent) {
  const Flt x = Mid(exponent, SKY_MIN_EXPONENT, 1.0f);
  if (x != _density_exponent) {
    _density_exponent = x;
    SendDensity(x);
  }
  return *this;
}
SkyClass& SkyClass::skyboxBlend(Flt blend) {
  const Flt x = Sat(blend);
  if (x != _skybox_blend) {
    _skybox_blend = x;
    Send(MainShader.SkyBoxBlend, x);
  }
  return *this;
}
SkyClass& SkyClass::atmosphericHorizonColor(const Vec4& color) {
  if (color != _horizon_color) {
    _horizon_color = color;
    Send(MainShader.SkyHorCol, color);
  }
  return *this;
}
SkyClass& SkyClass::atmosphericSkyColor(const Vec4& color) {
  if (color != _sky_color) {
    _sky_color = color;
    Send(MainShader.SkySkyCol, color);
  }
  return *this;
}
SkyClass& SkyClass::atmosphericColor(const Vec4& horizon, const Vec4& sky) {
  return atmosphericHorizonColor(horizon).atmosphericSkyColor(sky);
}
SkyClass& SkyClass::atmosphericStarsOrientation(const Matrix3& orn) {
  _stars_orientation = orn;
  // Sent on each call, without the comparison the other parameters get.
  if (MainShader.SkyStarOrn) MainShader.SkyStarOrn->set(orn);
  return *this;
}
SkyClass& SkyClass::atmosphericPrecision(Bool per_pixel) {
  _precision = per_pixel;
  return *this;
}

// --- resources -----------------------------------------------------------------------------------------
void SkyClass::defaults() {
  // The skybox and star images are not touched here; del() releases them.
  _enabled = false;
  _precision = true;
  _frac = 0.8f;
  _density_exponent = 1;
  _horizon_exponent = 4;
  _skybox_blend = 0.5f;
  _horizon_color = Vec4(0.4f, 0.48f, 0.64f, 1.0f);
  _sky_color = Vec4(0.27f, 0.34f, 0.49f, 0.9f);
  _stars_orientation = MatrixIdentity3;
}

// The shader starts from the stored values, so that the setters' "only
// when changed" rule holds from the first call.
void SkyClass::sendAll() const {
  Send(MainShader.SkyHorExp, _horizon_exponent);
  SendDensity(_density_exponent);
  Send(MainShader.SkyBoxBlend, _skybox_blend);
  Send(MainShader.SkyHorCol, _horizon_color);
  Send(MainShader.SkySkyCol, _sky_color);
  if (MainShader.SkyStarOrn) MainShader.SkyStarOrn->set(_stars_orientation);
}

void SkyClass::create() {
  defaults();
  sendAll();
  MeshBase ball;
  // The unit sphere is reversed because the sky is seen from inside it.
  ball.create2(Ball(1, Vec(0, 0, 0)), 0, 20, 9).reverse();
  mesh.create(ball, VTX_ALL, false, true);
}

void SkyClass::del() {
  // The switch and the numeric settings survive until create() resets them.
  mesh.del();
  _skybox[0].clear();
  _skybox[1].clear();
  _stars.clear();
}

// --- the scene's fade ------------------------------------------------------------------------------------
Bool SkyDepthAvailable() { return Renderer.canReadDepth(); }

void SetSkyFracParam() {
  if (!MainShader.SkyFracMulAdd) return;
  // The comparison relies on the perspective modes being numbered below FOV_ORTHO_Y.
  if (Sky.is() && D.viewFovMode() < FOV_ORTHO_Y && !Renderer.noSky) {
    const Flt f = SkyDepthAvailable() && Sky.frac() < SKY_FRAC_FULL ? Sky.frac() : SKY_FRAC_FULL;
    // As multiplier and addend on depth, this gives 1 at f * viewRange and 0 at viewRange. With f
    // = 0.8 and a range of 100 the pair is (-0.05, 5): depth 80 gives 1, depth 100 gives 0. Both
    // terms divide by zero at f = 1, hence the cap above.
    MainShader.SkyFracMulAdd->set(Vec2(1 / ((f - 1) * D.viewRange()), f / (1 - f) + 1));
  } else {
    // Multiplier 0 and addend 1 give 1 at any depth, so nothing fades.
    MainShader.SkyFracMulAdd->set(Vec2(0, 1));
  }
}

// --- the renderer's hooks --------------------------------------------------------------------------------
[[maybe_unused]] static const Bool SkyHooksRegistered = [] {
  // The lambdas capture nothing and read Sky and Renderer when called, not at registration during
  // static initialisation.
  SceneHooks& h = GraphicsSceneHooks;
  h.skyIs = [] { return Sky.is() && !Renderer.noSky; };
  h.skyDraw = [] { Sky.draw(); };
  h.skyStep = [](RENDER_MODE) { SetSkyFracParam(); };
  h.skyCreate = [] { Sky.create(); };
  h.skyDel = [] { Sky.del(); };
  return true;
}();
} // namespace MV

// The sky pass: the technique from the settings, the fade constant, the
// sun's highlight, and the ball scaled to where the sky begins. When that
// place would cut the near plane, or the multisampled deferred type cannot
// test the sky against the scene, or the depth range is too deep for the
// depth buffer, the ball goes out to the view range without depth testing.
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "mesh/astro.h"
#include "mesh/material.h"
#include "mesh/sky.h"

namespace MV {
namespace {
// A depth range (range / from) beyond this leaves too little precision to test the sky against.
constexpr Flt SKY_DEPTH_RATIO = 200000;

Bool SkyDrawn() { return Sky.is() && D.viewFovMode() < FOV_ORTHO_Y && !Renderer.noSky; }
Bool Full() { return !SkyDepthAvailable() || Sky.frac() >= SKY_FRAC_FULL; }
// 0 without multisampling, 1 with it in the deferred type, 2 in the others.
Int MultiSampleIndex() { return D.multiSample() <= 1 ? 0 : Renderer.curType == RT_DEFERRED ? 1 : 2; }
Int Skyboxes() { return (Sky.skybox(0)() ? 1 : 0) + (Sky.skybox(1)() ? 1 : 0); }
Bool Stars() {
  return Sky.atmosphericStars()() &&
         (Sky.atmosphericHorizonColor().w < 0.992f || Sky.atmosphericSkyColor().w < 0.992f);
}
} // namespace

ShaderTech* SkyClass::technique() const {
  const Bool full = Full();
  const Int  n = Skyboxes(), m = MultiSampleIndex();
  if (n) return full ? MainShader.SkyTF[n][0] : MainShader.SkyT[n][m];
  const Int v = _precision ? 0 : 1, s = Stars() ? 1 : 0, d = Abs(_density_exponent - 1) > 0.0002f ? 1 : 0;
  return full ? MainShader.SkyAF[v][s][0] : MainShader.SkyA[v][s][d][m];
}

void SkyClass::draw() {
  if (!SkyDrawn()) return;
  ShaderTech* tech = technique();
  if (!tech) return;
  const Bool full = Full();
  const Flt  range = D.viewRange();
  // 3. Images.
  if (Skyboxes()) {
    if (MainShader.Rfl) MainShader.Rfl->set(_skybox[0]);
    if (MainShader.Cub) MainShader.Cub->set(_skybox[1]);
  } else if (Stars() && MainShader.Rfl) {
    MainShader.Rfl->set(_stars);
  }
  // 4. The sky's opacity: 0 at frac * range, 1 at the range. A fraction of 1
  // (drawn in full, where the value is not used) would divide by zero.
  if (MainShader.SkyFracMulAdd) {
    const Flt f = Min(_frac, SKY_FRAC_FULL);
    MainShader.SkyFracMulAdd->set(Vec2(1 / ((1 - f) * range), -f / (1 - f)));
  }
  // 5. The sun's highlight.
  if (AstrosDraw && Sun.draw && Sun.image()) {
    if (MainShader.SkySunHighlight) MainShader.SkySunHighlight->set(Vec2(Sun.highlight_front, Sun.highlight_back));
    if (MainShader.SkySunPos) MainShader.SkySunPos->set(Sun.pos);
  } else if (MainShader.SkySunHighlight) {
    MainShader.SkySunHighlight->set(Vec2(0, 0));
  }
  // 6. The ball's size and the targets.
  Image* const col = Renderer.boundTarget(0);
  Image* const depth = Renderer.depthTarget();
  Flt          scale = range;
  if (!full) {
    scale = _frac * range;
    const DisplayViewport& v = CurrentViewport;
    if (scale <= D.viewFrom() + 1 || MultiSampleIndex() == 1 || v.range > v.from * SKY_DEPTH_RATIO) {
      scale = range;
      Renderer.set(col, null, true);
    }
  }
  // 7.
  SetMatrix(Matrix(scale, CamMatrix.pos));
  DisplayState::alpha(full ? ALPHA_OFF : ALPHA_BLEND_DEC);
  DisplayState::depthWrite(false);
  DisplayState::depth(true);
  DisplayState::cull(true);
  DisplayState::samplersDefault();
  tech->begin();
  mesh.set().drawRaw();
  DisplayState::samplersLinearClamp();
  DisplayState::depthWrite(true);
  Renderer.set(col, depth, true);
  MaterialClear();
}
} // namespace MV

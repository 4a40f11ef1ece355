// Accepting lights: the strength tests (values that are not finite refused), screen rectangles and
// the refusal off screen, the refusal while the renderer gathers the
// objects of one forward light, the copied fields, and the shadow decision
// over shadow mode, shader model, renderer type and view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "light_fixture.h"
#include "math/ball.h"

using namespace MV;

namespace light_add_test {
// Ordered comparisons with NaN are false, so a strength test refuses it when written as "accept if
// above the limit", while "refuse if at or below the limit" would let it through.
const Flt NaN = std::numeric_limits<Flt>::quiet_NaN();

class LightAdd : public MVTest::LightFixture {};

// A light needs a strength above 0.0002: its largest colour channel, times power, range or height
// for the kinds that have one. Two point rows share a channel sum of 0.6, yet 0.0004 * 0.5 =
// 0.0002 is refused and 0.0004 * 0.6 = 0.00024 accepted, so the largest channel counts and not the
// sum. NaN in a direction or a volume refuses the light as well.
TEST_F(LightAdd, TooWeakLightsAreRefused) {
  struct Row {
    const char* why;
    void (*add)();
    Bool        added;
  } rows[] = {
      {"directional at the limit", [] { LightDir(Vec(0, -1, 0), Vec(0.0002f, 0, 0), 0, 0, 0).add(true, null); }, false},
      {"directional above it", [] { LightDir(Vec(0, -1, 0), Vec(0, 0, 0.00021f), 0, 0, 0).add(true, null); }, true},
      {"directional, one colour NaN", [] { LightDir(Vec(0, -1, 0), Vec(NaN, 1, 1), 0, 0, 0).add(true, null); }, false},
      {"directional, direction NaN", [] { LightDir(Vec(0, NaN, 0), Vec(1, 1, 1), 0, 0, 0).add(true, null); }, false},
      {"point power x colour at the limit",
       [] { LightPoint(0.0004f, Vec(0, 0, 10), Vec(0.5f, 0.1f, 0), 0, 0).add(1, null); }, false},
      {"point above it", [] { LightPoint(0.0004f, Vec(0, 0, 10), Vec(0.6f, 0, 0), 0, 0).add(1, null); }, true},
      {"point NaN power", [] { LightPoint(NaN, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(1, null); }, false},
      {"point NaN volume", [] { LightPoint(1, Vec(0, 0, 10), Vec(1, 1, 1), NaN, 0).add(1, null); }, false},
      {"square range x colour at the limit", [] { LightSqr(0.0002f, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(1, null); },
       false},
      {"square above it", [] { LightSqr(0.001f, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(1, null); }, true},
      {"cone height x colour at the limit",
       [] { LightCone(0.0002f, Vec(0, 0, 5), Vec(0, 0, 1), Vec(1, 1, 1), 0, 0).add(1, null, null, 1, Color(0, 0, 0, 0), 1); },
       false},
      {"cone above it",
       [] { LightCone(1, Vec(0, 0, 5), Vec(0, 0, 1), Vec(1, 1, 1), 0, 0).add(1, null, null, 1, Color(0, 0, 0, 0), 1); },
       true},
  };
  for (const Row& r : rows) {
    FrameLights.clear();
    r.add();
    EXPECT_EQ(FrameLights.elms(), r.added ? 1 : 0) << r.why;
  }
}

TEST_F(LightAdd, RectanglesAndLightsOffScreen) {
  LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0).add(false, null);
  ASSERT_EQ(FrameLights.elms(), 1);
  EXPECT_EQ(FrameLights[0].rect.min, MainViewport.rect.min);
  EXPECT_EQ(FrameLights[0].rect.max, MainViewport.rect.max);

  // A point light's ball reaches where power / d^2 falls to 8/255.
  LightPoint(2, Vec(3, 0, 20), Vec(1, 1, 1), 0, 0).add(0, null);
  ASSERT_EQ(FrameLights.elms(), 2);
  Rect want;
  // The radius solves 2 / d^2 = 8 / 255, so d = sqrt(63.75), about 7.98. The expected rectangle is
  // that of the same ball.
  ASSERT_TRUE(ToScreenRect(Ball(std::sqrt(2 * 255 / 8.0f), Vec(3, 0, 20)), want));
  EXPECT_NEAR(FrameLights[1].rect.min.x, want.min.x, 1e-4f);
  EXPECT_NEAR(FrameLights[1].rect.max.y, want.max.y, 1e-4f);
  EXPECT_LT(FrameLights[1].rect.max.x - FrameLights[1].rect.min.x, 2 * D.w()); // not the whole screen

  // Behind the camera: nothing on screen.
  LightPoint(2, Vec(0, 0, -30), Vec(1, 1, 1), 0, 0).add(0, null);
  LightSqr(3, Vec(0, 0, -30), Vec(1, 1, 1), 0, 0).add(0, null);
  LightCone(5, Vec(0, 0, -30), Vec(0, 0, -1), Vec(1, 1, 1), 0, 0).add(0, null, null, 1, Color(0, 0, 0, 0), 1);
  // Still the directional light and the first point light: the three behind the camera were
  // refused.
  EXPECT_EQ(FrameLights.elms(), 2);
}

TEST_F(LightAdd, TheRecordHoldsTheValueAndTheCallersFields) {
  Image image;
  int   src = 0;
  // The two volume values differ, as do the image scale and specular below, so fields copied in
  // the wrong order would show.
  const LightCone c(6, Vec(0, 1, 4), Vec(0, 0, 1), Vec(1, 0.5f, 0.25f), 0.1f, 0.2f);
  c.add(0.5f, &src, &image, 2.5f, Color(10, 20, 30, 40), 0.75f);
  ASSERT_EQ(FrameLights.elms(), 1);
  const Light& l = FrameLights[0];
  EXPECT_EQ(l.kind, LIGHT_CONE);
  EXPECT_EQ(l.light_src, &src);
  EXPECT_EQ(l.image, &image);
  EXPECT_EQ(l.image_scale, 2.5f);
  EXPECT_EQ(l.image_specular, 0.75f);
  EXPECT_EQ(l.image_color.g, 20);
  EXPECT_EQ(l.cone.pyramid.h, 6.0f);
  EXPECT_EQ(l.cone.color, Vec(1, 0.5f, 0.25f));
  EXPECT_EQ(l.cone.vol_max, 0.2f);
}

// DrawLightForward runs the prepare pass again for a light while lightGather is set, and lights
// added during it would enter the list a second time. The same point light is accepted once the
// flag is off, so the refusal is due to the flag and not to strength or position.
TEST_F(LightAdd, NothingIsAddedWhileTheRendererGathersForOneLight) {
  Renderer.lightGather = true;
  LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0).add(true, null);
  LightPoint(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(1, null);
  LightSqr(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(1, null);
  LightCone(5, Vec(0, 0, 5), Vec(0, 0, 1), Vec(1, 1, 1), 0, 0).add(1, null, null, 1, Color(0, 0, 0, 0), 1);
  EXPECT_EQ(FrameLights.elms(), 0);
  Renderer.lightGather = false;
  LightPoint(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(1, null);
  EXPECT_EQ(FrameLights.elms(), 1);
}

// A shadow needs a shadow mode, a renderer other than the simple one and a perspective view.
// Shader model 2 in the forward renderer also needs stencil shadows, as maps are refused there.
// The caller has to ask for the shadow too.
TEST_F(LightAdd, TheShadowDecision) {
  struct Row {
    const char* why;
    int         model; // pixel shader major version
    SHADOW_MODE mode;
    RENDER_TYPE type;
    FOV_MODE    fov;
    Bool        shadow; // with the caller's wish
  } rows[] = {
      {"maps, deferred", 3, SHADOW_MAP, RT_DEFERRED, FOV_Y, true},
      {"maps, forward", 3, SHADOW_MAP, RT_FORWARD, FOV_XY, true},
      {"stencil, forward", 3, SHADOW_STENCIL, RT_FORWARD, FOV_Y, true},
      {"no shadow mode", 3, SHADOW_NONE, RT_DEFERRED, FOV_Y, false},
      {"the simple renderer", 3, SHADOW_MAP, RT_SIMPLE, FOV_Y, false},
      {"an orthographic view", 3, SHADOW_MAP, RT_DEFERRED, FOV_ORTHO_Y, false},
      {"an orthographic view of both sizes", 3, SHADOW_MAP, RT_FORWARD, FOV_ORTHO_XY, false},
      {"model 2, deferred", 2, SHADOW_MAP, RT_DEFERRED, FOV_Y, true},
      {"model 2, forward maps", 2, SHADOW_MAP, RT_FORWARD, FOV_Y, false},
      {"model 2, forward stencil", 2, SHADOW_STENCIL, RT_FORWARD, FOV_Y, true},
      {"model 2, simple stencil", 2, SHADOW_STENCIL, RT_SIMPLE, FOV_Y, false},
  };
  int model = 3;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // ShaderModel makes the device again, so it runs just when the model changes. The rows are
    // grouped by model, which makes that once, from 3 to 2.
    if (r.model != model) ShaderModel(model = r.model);
    ASSERT_EQ(D.shaderModel(), r.model == 2 ? SM_2 : SM_3);
    D.shadowMode(r.mode);
    ASSERT_EQ(D.shadowMode(), r.mode);
    Renderer.curType = r.type;
    // Relies on the perspective modes coming before FOV_ORTHO_Y in the enum. 1.2 is an angle for
    // them; 10 is a size for the orthographic modes.
    D.viewFov(r.fov < FOV_ORTHO_Y ? 1.2f : 10.0f, r.fov);
    FrameLights.clear();
    LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0).add(true, null);
    LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0).add(false, null);
    LightPoint(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(0.5f, null);
    LightPoint(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(0.005f, null); // too faint a shadow
    LightSqr(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(3, null);       // opacity limited to 1
    LightCone(5, Vec(0, 0, 5), Vec(0, 0, 1), Vec(1, 1, 1), 0, 0).add(0.25f, null, null, 1, Color(0, 0, 0, 0), 1);
    ASSERT_EQ(FrameLights.elms(), 6);
    const Bool   s = r.shadow;
    // Indexes follow the order of the add calls. The second light did not ask for a shadow and the
    // fourth's 0.005 is too faint, so both stay without one in every row.
    const Bool   want_shadow[6] = {s, false, s, false, s, s};
    // A refused shadow also has an opacity of 0. The fifth light asked for 3 and gets 1.
    const Flt    want_opacity[6] = {s ? 1.0f : 0, 0, s ? 0.5f : 0, 0, s ? 1.0f : 0, s ? 0.25f : 0};
    for (Int i = 0; i < 6; i++) {
      EXPECT_EQ(FrameLights[i].shadow, want_shadow[i]) << i;
      EXPECT_EQ(FrameLights[i].shadow_opacity, want_opacity[i]) << i;
    }
  }
}
} // namespace light_add_test

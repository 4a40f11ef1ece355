// Limiting the frame's lights to maxLights (0: no limit and no fading;
// above 32 written back as 32), their order of importance, the fade-in of
// lights with a source pointer across frames on the manual clock, and the
// directional light moved first.
#include <gtest/gtest.h>

#include <vector>

#include "base/time.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/light_draw.h"
#include "light_fixture.h"
#include "platform/clock.h"

using namespace MV;

namespace light_limit_test {
class LightLimit : public MVTest::LightFixture {
 protected:
  // A frame of `seconds` of real time.
  static void NextFrame(Flt seconds) {
    Platform::ClockAdvance(uint64_t(seconds * 1e9 + 0.5));
    Time.update();
    FrameLights.clear();
  }
  // The vol_max fields tag the lights.
  static std::vector<Flt> Tags() {
    std::vector<Flt> t;
    for (Int i = 0; i < FrameLights.elms(); i++) {
      const Light& l = FrameLights[i];
      t.push_back(l.kind == LIGHT_DIR ? l.dir.vol_factor1 : l.kind == LIGHT_POINT ? l.point.vol_max : l.sqr.vol_max);
    }
    return t;
  }
};

TEST_F(LightLimit, TheMostImportantLightsAreKeptInOrder) {
  Camera().setFromAt(Vec(0, 0, -10), Vec(0, 0, 10)).set(); // looking at (0, 0, 10)
  auto add = [] {
    FrameLights.clear();
    LightPoint(50, Vec(0, 0, 30), Vec(1, 1, 1), 0, 1).add(0, null);  // 400 + 1 from the look-at point
    LightDir(Vec(0, -1, 0), Vec(0.5f, 0.2f, 0), 0, 2, 0).add(false, null); // 1 - 0.5
    LightSqr(50, Vec(4, 0, 10), Vec(1, 1, 1), 0, 3).add(0, null);     // 16 + 1
    LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 4, 0).add(false, null);  // 1 - 1
    LightPoint(50, Vec(0, 3, 10), Vec(1, 1, 1), 0, 5).add(0, null);   // 9 + 1
    ASSERT_EQ(FrameLights.elms(), 5);
  };
  struct Row {
    Byte             max, written;
    std::vector<Flt> tags;
  } rows[] = {
      {0, 0, {1, 2, 3, 4, 5}},   // no limit
      {5, 5, {1, 2, 3, 4, 5}},   // as many as allowed: untouched
      {3, 3, {4, 2, 5}},         // directional lights first, then by distance
      {1, 1, {4}},
      {40, 32, {1, 2, 3, 4, 5}}, // written back as 32
  };
  for (const Row& r : rows) {
    D.maxLights(r.max);
    add();
    LimitLights();
    EXPECT_EQ(D.maxLights(), r.written);
    EXPECT_EQ(Tags(), r.tags) << Int(r.max);
  }
}

TEST_F(LightLimit, LightsFadeInOverAThirdOfASecondAcrossFrames) {
  D.maxLights(8);
  int a = 0, b = 0, c = 0, d = 0;
  Time.smooth(SV_NONE);
  Time.update();
  // Frames of 0.1 s: each adds 0.3 to the fade of the same source.
  const Flt want[] = {0.3f, 0.6f, 0.9f, 1, 1};
  for (Flt w : want) {
    NextFrame(0.1f);
    LightPoint(10, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(0, &a);
    LightSqr(4, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(0, &b);
    LightDir(Vec(0, -1, 0), Vec(1, 0.5f, 0), 0, 0, 0).add(false, &c);
    LightCone(6, Vec(0, 0, 5), Vec(0, 0, 1), Vec(1, 1, 1), 0, 0).add(0, &d, null, 1, Color(0, 0, 0, 0), 1);
    LightPoint(10, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(0, null); // never fades
    ASSERT_EQ(FrameLights.elms(), 5);
    LimitLights();
    EXPECT_NEAR(FrameLights[0].point.power, 10 * w, 1e-5f);
    EXPECT_NEAR(FrameLights[1].sqr.range, 4 * w, 1e-5f);
    EXPECT_NEAR(FrameLights[2].dir.color.x, w, 1e-5f);
    EXPECT_NEAR(FrameLights[2].dir.color.y, 0.5f * w, 1e-5f);
    EXPECT_NEAR(FrameLights[3].cone.pyramid.h, 6 * w, 1e-5f);
    EXPECT_EQ(FrameLights[4].point.power, 10.0f);
    EXPECT_EQ(LightFadeTable.num, 4);
  }
  // A frame without the light forgets its fade: it grows in again.
  NextFrame(0.1f);
  LightSqr(4, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(0, &b);
  LimitLights();
  NextFrame(0.1f);
  LightPoint(10, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(0, &a);
  LightSqr(4, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(0, &b);
  LimitLights();
  EXPECT_NEAR(FrameLights[0].point.power, 3, 1e-5f);
  EXPECT_EQ(FrameLights[1].sqr.range, 4.0f);
}

TEST_F(LightLimit, NoLimitMeansNoFading) {
  D.maxLights(0);
  Time.smooth(SV_NONE);
  Time.update();
  int a = 0;
  NextFrame(0.1f);
  LightPoint(10, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0).add(0, &a);
  LimitLights();
  EXPECT_EQ(FrameLights[0].point.power, 10.0f);
  EXPECT_EQ(LightFadeTable.num, 0);
}

TEST_F(LightLimit, TheLastDirectionalLightGoesFirst) {
  struct Row {
    std::vector<Int> kinds, want; // tags are the original indexes
  } rows[] = {
      {{LIGHT_POINT, LIGHT_DIR, LIGHT_SQR, LIGHT_DIR}, {3, 1, 2, 0}},
      {{LIGHT_DIR, LIGHT_POINT}, {0, 1}},
      {{LIGHT_POINT, LIGHT_SQR}, {0, 1}},
      {{LIGHT_POINT}, {0}},
  };
  for (const Row& r : rows) {
    FrameLights.clear();
    for (size_t i = 0; i < r.kinds.size(); i++) {
      Light& l = FrameLights.New();
      l = Light();
      l.kind = r.kinds[i];
      l.light_src = reinterpret_cast<Ptr>(i + 1);
    }
    DirLightFirst();
    std::vector<Int> got;
    for (Int i = 0; i < FrameLights.elms(); i++) got.push_back(Int(reinterpret_cast<UIntPtr>(FrameLights[i].light_src) - 1));
    EXPECT_EQ(got, r.want);
  }
}
} // namespace light_limit_test

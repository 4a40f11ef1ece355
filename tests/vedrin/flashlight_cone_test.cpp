// The cone a carried flashlight throws (the player's and the characters'):
// its apex a little ahead of the flashlight along its y axis, pointing along
// that axis however the flashlight is turned, with the range asked for.
#include <gtest/gtest.h>

#include "graphics/camera.h"
#include "graphics/light.h"
#include "math/matrix.h"
#include "objects/flashlight_cone.h"

using namespace MV;

TEST(FlashlightCone, ItsConeStartsAheadOfTheFlashlightAlongItsAxis) {
  struct Case {
    const char* what;
    Vec         up; // the flashlight's y axis, not of unit length
    Flt         range;
  } cases[] = {{"pointing up", Vec(0, 2, 0), 5}, {"pointing ahead", Vec(0, 0, 3), 5}, {"tilted, longer", Vec(1, 1, 0), 8}};
  const Camera kept = Cam; // a light out of view is not added
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix m(1, Vec(2, 1, 3));
    m.y = c.up;
    Camera view;
    view.setFromAt(Vec(2, 6, -6), m.pos).set();
    FrameLights.clear();
    FlashlightCone(m, c.range);
    ASSERT_EQ(FrameLights.elms(), 1);
    const Light& l = FrameLights[0];
    ASSERT_EQ(l.kind, LIGHT_CONE);
    const Vec ahead = m.pos + c.up * 0.2f, axis = !c.up;
    EXPECT_NEAR(Dist(l.cone.pyramid.pos, ahead), 0, 1e-5f);
    EXPECT_NEAR(Dist(l.cone.pyramid.dir, axis), 0, 1e-5f);
    EXPECT_FLOAT_EQ(l.cone.pyramid.h, c.range);
    EXPECT_NEAR(Dist(l.cone.color, Vec(0.6f, 0.6f, 0.4f)), 0, 1e-6f);
    EXPECT_FLOAT_EQ(l.cone.vol, 0.05f);
    EXPECT_FLOAT_EQ(l.cone.vol_max, 0.1f);
    EXPECT_EQ(l.image, nullptr);
  }
  FrameLights.clear();
  Camera(kept).set();
}

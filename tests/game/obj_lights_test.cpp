// Particle and light objects: the templates' parameter rules, the scaled
// and turned particle copy with its draw pass, the lights' placement and
// the light each frame adds, and their saved states (the point light's
// volumetric amount is not part of its state).
#include <gtest/gtest.h>

#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "game/game_particles.h"
#include "game/obj_container.h"
#include "graphics/camera.h"
#include "graphics/frustum.h"
#include "graphics/light.h"
#include "math/ball.h"
#include "object_fixtures.h"

using namespace MV;

namespace obj_lights_test {
using MVTest::BoolParam;
using MVTest::FltParam;
using MVTest::ObjTemplate;
using MVTest::VecParam;

// The values each row expects after create(). Both lights are checked against shadows, vol and
// color, and only the cone against angle and falloff.
struct Expected {
  Bool shadows;
  Flt  vol;
  Vec  color;
  Flt  angle, falloff;
};

// Each row changes at most one parameter of the same template and builds both lights from it. The
// rows pin the defaults and the limits: a negative volumetric or angle becomes 0, and falloff is
// held to 0..1, so 3 gives 1 and -1 gives 0.
TEST(ObjLights, ParametersFollowTheirRules) {
  struct Row {
    const char* why;
    // A plain function pointer is enough because the lambdas in the rows capture nothing.
    void (*params)(Game::ObjParams& p);
    Expected    e;
  } rows[] = {
      {"none", [](Game::ObjParams&) {}, {true, 0, Vec(1, 1, 1), 1, 0.5f}},
      {"no shadows", [](Game::ObjParams& p) { BoolParam(p, u"cast_shadows", false); }, {false, 0, Vec(1, 1, 1), 1, 0.5f}},
      {"volumetric", [](Game::ObjParams& p) { FltParam(p, u"volumetric", 0.7f); }, {true, 0.7f, Vec(1, 1, 1), 1, 0.5f}},
      {"negative volumetric", [](Game::ObjParams& p) { FltParam(p, u"volumetric", -2); }, {true, 0, Vec(1, 1, 1), 1, 0.5f}},
      {"colour", [](Game::ObjParams& p) { VecParam(p, u"color", Vec(0.5f, 0.25f, 0)); },
       {true, 0, Vec(0.5f, 0.25f, 0), 1, 0.5f}},
      {"angle", [](Game::ObjParams& p) { FltParam(p, u"angle", 0.6f); }, {true, 0, Vec(1, 1, 1), 0.6f, 0.5f}},
      {"negative angle", [](Game::ObjParams& p) { FltParam(p, u"angle", -1); }, {true, 0, Vec(1, 1, 1), 0, 0.5f}},
      {"falloff above 1", [](Game::ObjParams& p) { FltParam(p, u"falloff", 3); }, {true, 0, Vec(1, 1, 1), 1, 1}},
      {"falloff below 0", [](Game::ObjParams& p) { FltParam(p, u"falloff", -1); }, {true, 0, Vec(1, 1, 1), 1, 0}},
  };
  // Every row takes new objects from these containers, so no value set by one row can show up in
  // the next.
  Game::ObjMemx<Game::ObjLightPoint> points;
  Game::ObjMemx<Game::ObjLightCone>  cones;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    Game::ObjParams p = ObjTemplate(Vec(1, 2, 3), 4);
    // setRotateY replaces the axes together with their scale, so the 4 is applied again after it.
    // The lights take their range from that scale.
    p.matrix.orn().setRotateY(PI / 2).scale(4); // the cone looks along its z axis: +x
    r.params(p);
    Game::ObjLightPoint& point = points.New();
    point.create(p);
    EXPECT_EQ(point.castShadows(), r.e.shadows);
    EXPECT_EQ(point.volumetric(), r.e.vol);
    EXPECT_EQ(point.color(), r.e.color);
    EXPECT_FLOAT_EQ(point.range(), 4);
    EXPECT_EQ(point.pos(), Vec(1, 2, 3));
    Game::ObjLightCone& cone = cones.New();
    cone.create(p);
    EXPECT_EQ(cone.castShadows(), r.e.shadows);
    EXPECT_EQ(cone.volumetric(), r.e.vol);
    EXPECT_EQ(cone.color(), r.e.color);
    EXPECT_EQ(cone.angle(), r.e.angle);
    EXPECT_EQ(cone.falloff(), r.e.falloff);
    EXPECT_FLOAT_EQ(cone.range(), 4);
    // The z axis has length 4 here, so a length of 1 shows that create() normalises the direction.
    // The tolerance covers PI / 2 not being exact in a float.
    EXPECT_NEAR(cone.dir().x, 1, 1e-5f);
    EXPECT_NEAR(cone.dir().length(), 1, 1e-5f);
  }
}

TEST(ObjLights, OnlyThePositionAndTheConesDirectionArePlaced) {
  Game::ObjMemx<Game::ObjLightPoint> points;
  Game::ObjMemx<Game::ObjLightCone>  cones;
  Matrix                             m(2, Vec(5, 6, 7));
  // Turning about x leaves the x axis at (2, 0, 0) and tilts y and z. The check of x below
  // therefore catches a kept scale, and the checks of y and z a kept rotation.
  m.orn().rotateX(0.5f);
  Game::ObjLightPoint& point = points.New();
  point.matrix(m);
  EXPECT_EQ(point.matrix().pos, Vec(5, 6, 7));
  EXPECT_EQ(point.matrix().orn().x, Vec(1, 0, 0));
  EXPECT_EQ(point.matrix().orn().z, Vec(0, 0, 1));
  Game::ObjLightCone& cone = cones.New();
  cone.matrix(m);
  EXPECT_EQ(cone.matrix().pos, Vec(5, 6, 7));
  EXPECT_EQ(cone.matrix().orn().y, Vec(0, 1, 0));
  // Here dir() has length 2, the scale of m, while create() makes it a unit vector.
  EXPECT_EQ(cone.dir(), m.z) << "taken as it is, not normalised";
}

TEST(ObjLights, SavedStatesAndThePointLightsUnsavedVolume) {
  Game::ObjMemx<Game::ObjLightPoint> points;
  Game::ObjMemx<Game::ObjLightCone>  cones;
  Game::ObjParams                    p = ObjTemplate(Vec(1, 2, 3), 6);
  BoolParam(p, u"cast_shadows", false);
  FltParam(p, u"volumetric", 0.7f);
  VecParam(p, u"color", Vec(0.1f, 0.2f, 0.3f));
  FltParam(p, u"angle", 0.4f);
  FltParam(p, u"falloff", 0.9f);

  Game::ObjLightPoint& point = points.New();
  point.create(p);
  const std::string s = MVTest::SavedState(point);
  // The point light's own block is 30 bytes: the version, the shadow flag, a 4-byte range, then
  // position and colour at 12 bytes each. A field added to the state changes this sum.
  EXPECT_EQ(s.size(), MVTest::OWN_VERSION_AT + 1 + 1 + 4 + 12 + 12);
  Game::ObjLightPoint& fresh = points.New();
  ASSERT_TRUE(MVTest::LoadState(fresh, s));
  EXPECT_EQ(fresh.id(), point.id());
  EXPECT_FALSE(fresh.castShadows());
  EXPECT_EQ(fresh.range(), 6);
  EXPECT_EQ(fresh.pos(), Vec(1, 2, 3));
  EXPECT_EQ(fresh.color(), Vec(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(fresh.volumetric(), 0) << "a fresh object's amount";
  // The second target already holds 0.3 when it loads the state. This tells "left alone" from
  // "reset to 0", which the fresh object above cannot do.
  Game::ObjParams      q = ObjTemplate(Vec(0, 0, 0));
  FltParam(q, u"volumetric", 0.3f);
  Game::ObjLightPoint& before = points.New();
  before.create(q);
  ASSERT_TRUE(MVTest::LoadState(before, s));
  EXPECT_EQ(before.volumetric(), 0.3f) << "the amount it had before loading";

  Game::ObjLightCone& cone = cones.New();
  cone.create(p);
  const std::string c = MVTest::SavedState(cone);
  // The cone's block is 54 bytes: the version, the shadow flag, four floats (range, volumetric,
  // angle, falloff) and three vectors (position, direction, colour).
  EXPECT_EQ(c.size(), MVTest::OWN_VERSION_AT + 1 + 1 + 16 + 36);
  Game::ObjLightCone& back = cones.New();
  ASSERT_TRUE(MVTest::LoadState(back, c));
  EXPECT_EQ(back.volumetric(), 0.7f);
  EXPECT_EQ(back.angle(), 0.4f);
  EXPECT_EQ(back.falloff(), 0.9f);
  EXPECT_EQ(back.dir(), cone.dir());
  EXPECT_EQ(back.color(), cone.color());

  // Another version of the class's own block, and states cut short.
  for (std::string bad : {s, c}) {
    // The loop works on copies, so s and c stay whole for the cuts below. The check needs 1 to
    // differ from the version now being saved.
    bad[MVTest::OWN_VERSION_AT] = 1;
    EXPECT_FALSE(MVTest::LoadState(points.New(), bad));
    EXPECT_FALSE(MVTest::LoadState(cones.New(), bad));
  }
  // One missing byte leaves the last field incomplete, and that alone must fail the load.
  EXPECT_FALSE(MVTest::LoadState(points.New(), s.substr(0, s.size() - 1)));
  EXPECT_FALSE(MVTest::LoadState(cones.New(), c.substr(0, c.size() - 1)));
}

// Every light seen: an orthographic frustum around the scene with the
// camera inside the lights' reach.
struct LightFrame : testing::Test {
  void SetUp() override {
    // The tests address the lights by index from 0, so the list has to start empty.
    FrameLights.clear();
    CamMatrix.identity();
    Frustum.set(Box(Vec(-50, -50, -50), Vec(50, 50, 50)));
  }
  // An added light holds a pointer to its object, and the objects are locals of the test body that
  // are gone by now, so the list is emptied.
  void TearDown() override { FrameLights.del(); }
};

TEST_F(LightFrame, EachFrameAddsItsLightWithAVolumeMaximumOfHalf) {
  Game::ObjMemx<Game::ObjLightPoint> points;
  Game::ObjMemx<Game::ObjLightCone>  cones;
  Game::ObjParams                    p = ObjTemplate(Vec(1, 0, 0), 5);
  FltParam(p, u"volumetric", 0.8f);
  FltParam(p, u"angle", 0.7f);
  FltParam(p, u"falloff", 0.2f);
  Game::ObjLightPoint& point = points.New();
  point.create(p);
  // The result is a mask of render modes to draw. A light adds itself to FrameLights instead and
  // returns 0.
  EXPECT_EQ(point.drawPrepare(), 0u);
  ASSERT_EQ(FrameLights.elms(), 1);
  EXPECT_EQ(FrameLights[0].kind, LIGHT_SQR);
  EXPECT_EQ(FrameLights[0].sqr.range, 5);
  EXPECT_EQ(FrameLights[0].sqr.vol, 0.8f);
  EXPECT_EQ(FrameLights[0].sqr.vol_max, 0.5f);
  EXPECT_EQ(FrameLights[0].light_src, &point);
  Matrix moved(Vec(0, 2, 0));
  // The matrix passed in is applied on top of the light's own position: (1, 0, 0) moved by (0, 2,
  // 0) gives (1, 2, 0).
  point.drawPrepare(moved);
  ASSERT_EQ(FrameLights.elms(), 2);
  EXPECT_EQ(FrameLights[1].sqr.pos, Vec(1, 2, 0));

  Game::ObjLightCone& cone = cones.New();
  cone.create(p);
  EXPECT_EQ(cone.drawPrepare(), 0u);
  ASSERT_EQ(FrameLights.elms(), 3);
  // This reference is last used before the next drawPrepare adds a light, so the checks do not
  // depend on elements staying in place when the list grows.
  const Light& l = FrameLights[2];
  EXPECT_EQ(l.kind, LIGHT_CONE);
  EXPECT_EQ(l.cone.pyramid.scale, 0.7f);
  EXPECT_EQ(l.cone.falloff, 0.2f);
  EXPECT_EQ(l.cone.vol_max, 0.5f);
  EXPECT_EQ(l.cone.pyramid.h, 5);
  Matrix turned(Vec(0, 0, 1));
  // The cone looks along (0, 0, 1), which these axes take to (3, 0, 0). The frame's light must
  // still get a direction of length 1.
  turned.orn().setRotateY(PI / 2).scale(3);
  cone.drawPrepare(turned);
  ASSERT_EQ(FrameLights.elms(), 4);
  EXPECT_NEAR(FrameLights[3].cone.pyramid.dir.x, 1, 1e-5f) << "turned by the axes and normalised";
  EXPECT_NEAR(FrameLights[3].cone.pyramid.dir.length(), 1, 1e-5f);
  EXPECT_NEAR(FrameLights[3].cone.pyramid.pos.z, -2, 1e-5f) << "(1, 0, 0) turned to (0, 0, -3), then moved";
  EXPECT_NEAR(FrameLights[3].cone.pyramid.pos.x, 0, 1e-5f);
}

// --- particles ------------------------------------------------------------------------------
Bool LoadSmoke(Particles& p, const Str& name) {
  if (!Equal(name(), u"smoke.pt")) return false;
  p.create(ImagePtr(), Color(255, 255, 255, 255), 4, 1, 1).source(Shape(Ball(0.5f, Vec(0, 0, 0))));
  p.radius = 1, p.offset_range = 2, p.vel_random = 3;
  // The velocity lies along z, which the test's turn about y moves to +x. The acceleration lies on
  // the turning axis, so it is only scaled.
  p.vel_constant.set(0, 0, 1);
  p.accel.set(0, -1, 0);
  return true;
}
struct ObjParticlesTest : testing::Test {
  void SetUp() override { ResourceLoader<Particles> = LoadSmoke; }
  // The loader is a global, so it is set back to null for the tests that follow. The cache is
  // emptied too, as its entries came from the stub.
  void TearDown() override {
    ParticlesCache.del();
    ResourceLoader<Particles> = nullptr;
  }
};

TEST_F(ObjParticlesTest, AScaledTemplateScalesAndTurnsTheCopy) {
  Game::ObjMemx<Game::ObjParticles> objs;
  // Scale 1 shows the turn alone, and scale 2 adds the scaling: radius 1 becomes 2, offset_range 2
  // becomes 4 and vel_random 3 becomes 6.
  for (Flt s : {1.0f, 2.0f}) {
    SCOPED_TRACE(s);
    Game::ObjParams p = ObjTemplate(Vec(3, 0, 0), s);
    p.matrix.orn().setRotateY(PI / 2).scale(s); // z turns to +x
    MVTest::TextParam(p, u"particles", u"smoke.pt");
    Game::ObjParticles& o = objs.New();
    o.create(p);
    const Particles& q = o.particles();
    EXPECT_FLOAT_EQ(q.radius, s);
    EXPECT_FLOAT_EQ(q.offset_range, 2 * s);
    EXPECT_FLOAT_EQ(q.vel_random, 3 * s);
    EXPECT_NEAR(q.vel_constant.x, s, 1e-5f);
    EXPECT_NEAR(q.vel_constant.length(), s, 1e-5f);
    EXPECT_NEAR(q.accel.y, -s, 1e-5f);
    EXPECT_EQ(o.pos(), Vec(3, 0, 0));
    EXPECT_NEAR(o.matrix().x.length(), s, 1e-5f) << "the template's scale stays in the axes";
    EXPECT_EQ(o.drawPrepare(), 1u << q.renderMode());
    EXPECT_TRUE(o.update());
  }
  // The cached definition is not changed by the copies.
  EXPECT_EQ(ParticlesCache.require(u"smoke.pt")->radius, 1);
}

// Two ways of having no particles are covered: a template without the parameter, and one whose
// parameter is an empty text.
TEST_F(ObjParticlesTest, WithoutParticlesTheObjectStaysEmptyAndStillLives) {
  Game::ObjMemx<Game::ObjParticles> objs;
  Game::ObjParams                   p = ObjTemplate(Vec(0, 0, 0));
  Game::ObjParticles&               o = objs.New();
  o.create(p);
  EXPECT_FALSE(o.particles().is());
  EXPECT_EQ(o.drawPrepare(), 1u) << "render mode 0 asks for no pass";
  // A true result keeps the object alive, so an empty one is not dropped on its first update.
  EXPECT_TRUE(o.update());
  MVTest::TextParam(p, u"particles", u"");
  Game::ObjParticles& e = objs.New();
  e.create(p);
  EXPECT_FALSE(e.particles().is());
}

TEST_F(ObjParticlesTest, SavedStateKeepsTheDefinition) {
  Game::ObjMemx<Game::ObjParticles> objs;
  Game::ObjParams                   p = ObjTemplate(Vec(1, 2, 3), 2);
  MVTest::TextParam(p, u"particles", u"smoke.pt");
  Game::ObjParticles& o = objs.New();
  o.create(p);
  const std::string s = MVTest::SavedState(o);
  Game::ObjParticles& back = objs.New();
  ASSERT_TRUE(MVTest::LoadState(back, s));
  EXPECT_EQ(back.id(), o.id());
  // The state holds the values already scaled, 1 * 2 and 3 * 2. Loading must not apply the matrix
  // scale again, which would give 4 and 12.
  EXPECT_EQ(back.particles().radius, 2);
  EXPECT_EQ(back.particles().vel_random, 6);
  EXPECT_EQ(back.pos(), Vec(1, 2, 3));
  std::string bad = s;
  bad[MVTest::OWN_VERSION_AT] = 1;
  EXPECT_FALSE(MVTest::LoadState(objs.New(), bad));
}
} // namespace obj_lights_test

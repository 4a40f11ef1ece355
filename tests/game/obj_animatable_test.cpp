// Animatable objects: the pose as a function of the global time (two
// objects of one animation always agree), the bind pose without an
// animation, a mesh without a skeleton ignoring "animation", moves seen at
// the next update, the immovable actor of group 30, and the saved state.
#include <gtest/gtest.h>

#include <cstring>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "base/time.h"
#include "game/game_animatable.h"
#include "game/obj_container.h"
#include "mesh/mesh.h"
#include "object_fixtures.h"
#include "testing/manual_clock.h"

using namespace MV;

namespace obj_animatable_test {
// "rig.skel": one bone "Body". "swing.anim": Body slides 1 m along x in
// its first second, looping over 2 s. "prop.mesh" is skinned to the rig,
// "plain.mesh" has no skeleton.
Bool LoadRig(Skeleton& s, const Str& name) {
  if (!Equal(name(), u"rig.skel")) return false;
  s.bones.setNum(1);
  s.bones[0] = SkelBone();
  std::strcpy(s.bones[0].name, "Body");
  return true;
}
Bool LoadSwing(Animation& a, const Str& name) {
  if (!Equal(name(), u"swing.anim")) return false;
  a._length = 2;
  a.loop(true);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {1, Vec(1, 0, 0), Vec(0, 0, 0)};
  return true;
}
Bool LoadMesh(Mesh& m, const Str& name) {
  m.box = Box(Vec(-1, -1, -1), Vec(1, 1, 1));
  if (Equal(name(), u"prop.mesh")) m.skeleton(Skeletons.require(u"rig.skel"));
  return true;
}

class ObjAnimatable : public MVTest::ObjPhysicsTest {
 protected:
  std::unique_ptr<MVTest::ManualClock> clock;
  Game::ObjMemx<Game::Animatable>      objs;
  Game::ObjParams                      p = MVTest::ObjTemplate(Vec(0, 0, 5), 2);

  void SetUp() override {
    ObjPhysicsTest::SetUp();
    ResourceLoader<Skeleton> = LoadRig;
    ResourceLoader<Animation> = LoadSwing;
    ResourceLoader<Mesh> = LoadMesh;
    clock = std::make_unique<MVTest::ManualClock>();
    Time.smooth(SV_NONE);
    Time.speed(1);
    Time.update();
    p.mesh(true, MeshPtr().require(u"prop.mesh"));
    MVTest::TextParam(p, u"animation", u"swing.anim");
  }
  void TearDown() override {
    objs.clear();
    p.del();
    clock.reset();
    _Meshes.del(); // the skinned mesh points at the rig: both go
    Skeletons.del();
    Animations.del();
    ResourceLoader<Mesh> = nullptr;
    ResourceLoader<Animation> = nullptr;
    ResourceLoader<Skeleton> = nullptr;
    ObjPhysicsTest::TearDown();
  }
  void advance(Int ms) {
    clock->advanceMs(ms);
    Time.update();
  }
  static Vec BodyPos(Game::Animatable& a) { return a.skel().bone(0).matrix().pos; }
};

TEST_F(ObjAnimatable, ThePoseIsAFunctionOfTheGlobalTime) {
  Game::Animatable& a = objs.New();
  a.create(p);
  ASSERT_NE(a.animation(), nullptr);
  advance(250);
  Game::Animatable& b = objs.New();
  b.create(p); // made later, same animation
  advance(250);
  a.update(), b.update();
  EXPECT_EQ(BodyPos(a), BodyPos(b));
  const Vec half = BodyPos(a);
  advance(500);
  a.update(), b.update();
  EXPECT_EQ(BodyPos(a), BodyPos(b));
  EXPECT_GT((BodyPos(a) - half).length(), 0.1f) << "the pose moved on with the time";
}

TEST_F(ObjAnimatable, WithoutAnimationOrSkeletonItShowsTheBindPose) {
  struct Row {
    const char*    why;
    const char16_t* mesh;
    bool           animation;
  } rows[] = {{"no parameter", u"prop.mesh", false}, {"a mesh without skeleton", u"plain.mesh", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    Game::ObjParams q = MVTest::ObjTemplate(Vec(0, 0, 5), 2);
    q.mesh(true, MeshPtr().require(r.mesh));
    if (r.animation) MVTest::TextParam(q, u"animation", u"swing.anim");
    Game::Animatable& a = objs.New();
    a.create(q);
    EXPECT_EQ(a.animation(), nullptr);
    advance(300);
    EXPECT_TRUE(a.update());
    EXPECT_EQ(a.drawPrepare(), 0u);
  }
}

TEST_F(ObjAnimatable, AMoveIsDrawnAfterTheNextUpdate) {
  p.phys(true, PhysBodyPtr().require(u"prop.phys"));
  Game::Animatable& a = objs.New();
  a.create(p);
  ASSERT_TRUE(a.actor().is());
  EXPECT_EQ(a.actor().group(), 30);
  EXPECT_EQ(a.actor().obj(), &a);
  a.update();
  a.pos(Vec(3, 0, 5));
  EXPECT_EQ(a.pos(), Vec(3, 0, 5));
  EXPECT_EQ(a.actor().pos(), Vec(3, 0, 5)) << "the actor at once";
  EXPECT_EQ(a.skel().pos(), Vec(0, 0, 5)) << "the skeleton not yet";
  a.update();
  EXPECT_EQ(a.skel().pos(), Vec(3, 0, 5));
}

TEST_F(ObjAnimatable, SavedStateKeepsTheAnimationAndTheActor) {
  p.phys(true, PhysBodyPtr().require(u"prop.phys"));
  Game::Animatable& a = objs.New();
  a.create(p);
  a.pos(Vec(1, 2, 3));
  const std::string s = MVTest::SavedState(a);
  Game::Animatable& back = objs.New();
  ASSERT_TRUE(MVTest::LoadState(back, s));
  EXPECT_EQ(back.id(), a.id());
  EXPECT_EQ(back.scale(), 2);
  EXPECT_EQ(back.pos(), Vec(1, 2, 3));
  ASSERT_NE(back.animation(), nullptr);
  EXPECT_EQ(back.skel().skeleton(), a.skel().skeleton());
  EXPECT_EQ(back.actor().group(), 30);
  EXPECT_EQ(back.actor().obj(), &back);
  advance(400);
  a.update(), back.update();
  EXPECT_EQ(BodyPos(a), BodyPos(back));

  std::string version = s;
  version[MVTest::OWN_VERSION_AT] = 1;
  EXPECT_FALSE(MVTest::LoadState(objs.New(), version));
  EXPECT_FALSE(MVTest::LoadState(objs.New(), s.substr(0, s.size() - 1)));
  // An animation name that does not load fails the load.
  std::string  renamed = s;
  const size_t at = renamed.find("swing.anim"); // stored as 8-bit text
  ASSERT_NE(at, std::string::npos);
  renamed.replace(at, 10, "gone!.anim");
  EXPECT_FALSE(MVTest::LoadState(objs.New(), renamed));
}
} // namespace obj_animatable_test

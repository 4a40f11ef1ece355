// Wires on the physics stand-in: the ragdoll of the template's skeleton and
// the groups it ignores, the first update's join to the last item of the
// name, carrying and letting go with and without "attached", a missing
// item, the range check, the removal, the missing-skeleton exit and the
// saved record.
#include <gtest/gtest.h>

#include <string>

#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "game/chr_fixtures.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/wire_object.h"
#include "ui/inventory.h"

using namespace MV;

namespace wires_test {
namespace NX = Platform::PhysX;

// "wire.skel": three ragdoll bones hanging down from 2 m, the lowest
// "pick"; "nopick.skel" the same without the name.
Bool LoadWireSkeleton(Skeleton& s, const Str& name) {
  const Bool pick = Equal(name(), u"wire.skel");
  if (!pick && !Equal(name(), u"nopick.skel")) return MVTest::LoadChrSkeleton(s, name);
  const Vec down(0, -1, 0);
  MVTest::MakeRig(s, {{"Top", Vec(0, 2, 0), down, -1, true},
                      {"Mid", Vec(0, 1.6f, 0), down, 0, true},
                      {pick ? "pick" : "End", Vec(0, 1.2f, 0), down, 1, true}});
  return true;
}
// "wire.mesh" and "nopick.mesh" on those skeletons; any other mesh a box
// without one.
Bool LoadWireMesh(Mesh& m, const Str& name) {
  m.box = Box(Vec(-0.05f, 1, -0.05f), Vec(0.05f, 2, 0.05f));
  if (Equal(name(), u"wire.mesh")) m.skeleton(Skeletons.require(u"wire.skel"));
  if (Equal(name(), u"nopick.mesh")) m.skeleton(Skeletons.require(u"nopick.skel"));
  return true;
}

class Wires : public MVTest::ChrTest {
 protected:
  GameGlobals& g = GetGameGlobals();
  Player*      player = nullptr;

  void SetUp() override {
    ChrTest::SetUp();
    ResourceLoader<Skeleton> = LoadWireSkeleton;
    ResourceLoader<Mesh> = LoadWireMesh;
    player = &static_cast<Player&>(g.players.objNew());
    player->floor = 1;
    player->pos(Vec(6, 1, 5));
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(6, 0.9f, 5), Vec(0, 1, 0)));
  }
  void TearDown() override {
    GetInventory().reset();
    g.wires.clear();
    g.items.clear();
    g.players.objClear();
    ChrTest::TearDown();
  }
  static Game::ObjParams Template(const char16_t* mesh = u"wire.mesh") {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(5, 0, 5));
    p.mesh(true, MeshPtr().require(mesh));
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(p, u"name", u"hook");
    MVTest::TextParam(p, u"attachItem", u"lamp");
    return p;
  }
  WireObject& make(Game::ObjParams p) {
    p.sortParams();
    WireObject& w = g.wires.New();
    w.create(p);
    return w;
  }
  ItemObject& item(const char16_t* name, const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(u"item.mesh"));
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    MVTest::TextParam(p, u"name", name);
    ItemObject& it = g.items.New();
    it.create(p);
    return it;
  }
  // Frames of 20 ms: the clock, the wire's update, the physics step.
  void frames(WireObject& w, Int n = 1) {
    for (Int i = 0; i < n; i++) {
      Tick();
      EXPECT_TRUE(w.update());
      MV::Physics.startSimulation(MV::Time.d());
      MV::Physics.stopSimulation();
    }
  }
};

TEST_F(Wires, TheRagdollOfTheSkeletonHangsInItsGroupsWhileTheWiresOwnBodyRests) {
  WireObject& w = make(Template());
  ASSERT_EQ(w.ragdoll.bones(), 3);
  EXPECT_EQ(w.ragdoll.group(), 13);
  EXPECT_EQ(w.ragdoll.dominance(), 4);
  ASSERT_NE(w.pick, nullptr);
  EXPECT_EQ(w.pick, &w.ragdoll.bone(2).actor) << "the bone named \"pick\"";
  EXPECT_FALSE(w.actor.collision() || w.actor.ray());
  EXPECT_TRUE(w.actor.kinematic() && w.actor.sleep());
  EXPECT_EQ(w.actor.obj(), &w);
  EXPECT_TRUE(Equal(w.name, "hook", true));
  for (const auto& [a, b] : {std::pair{13, 13}, std::pair{28, 13}, std::pair{13, 28}, std::pair{13, 9}})
    EXPECT_FALSE(PhysX.scene->getGroupCollisionFlag(NX::NxCollisionGroup(a), NX::NxCollisionGroup(b))) << a << "-" << b;
  EXPECT_TRUE(PhysX.scene->getGroupCollisionFlag(13, 0)) << "the wire still touches the world";
  // Without a bone of that name there is no pick to join.
  WireObject& bare = make(Template(u"nopick.mesh"));
  EXPECT_EQ(bare.pick, nullptr);
  item(u"lamp", Vec(5, 1, 5));
  Game::ObjParams again = bare.params;
  MVTest::BoolParam(again, u"attached", true);
  bare.create(again);
  frames(bare, 30);
  EXPECT_FALSE(bare.joint.is());
}

// The set-up takes the last item of the name, sizes the holder from the
// pick's distance to the top bone and joins the pick at the item's centre.
TEST_F(Wires, AnAttachedWireJoinsTheLastItemOfItsNameOnItsFirstUpdate) {
  item(u"lamp", Vec(8, 1, 8));
  item(u"other", Vec(4, 1, 4));
  ItemObject&     last = item(u"LAMP", Vec(5, 1.1f, 5));
  Game::ObjParams p = Template();
  MVTest::BoolParam(p, u"attached", true);
  WireObject& w = make(p);
  EXPECT_FALSE(w.joint.is()) << "nothing before the first update";
  Tick();
  EXPECT_TRUE(w.update());
  ASSERT_TRUE(w.setUp);
  EXPECT_EQ(w.item.get(), &last);
  ASSERT_TRUE(w.joint.is());
  EXPECT_FALSE(w.dropOnRelease);
  EXPECT_LT(Dist(w.anchor, last.actor().box().center()), 1e-4f);
  EXPECT_TRUE(w.axis == Vec(0, 1, 0));
  EXPECT_TRUE(w.pick->ignored(last.actor()));
  EXPECT_TRUE(w.pick->ignored(player->ctrl.actor));
  EXPECT_GT(w.holderSize, 0.1f);
  ASSERT_TRUE(w.holder.is());
  EXPECT_FALSE(w.holder.collision());
  EXPECT_FALSE(w.ragdoll.bone(0).actor.collision()) << "the top bone holds still";
  EXPECT_NEAR(w.ragdoll.adamping(), 10, 1e-5f);
}

// Carried, the holder collides; let go, a wire not attached from the start
// drops the item, an attached one keeps it.
TEST_F(Wires, LettingGoDropsTheItemOnlyFromAWireThatWasNotAttached) {
  for (const bool attached : {false, true}) {
    SCOPED_TRACE(attached ? "attached" : "not attached");
    ItemObject&     lamp = item(u"lamp", Vec(5, 1.1f, 5));
    Game::ObjParams p = Template();
    MVTest::BoolParam(p, u"attached", attached);
    MVTest::FltParam(p, u"distance", 0.6f);
    WireObject& w = make(p);
    frames(w, 30); // past the first range check
    EXPECT_TRUE(w.near);
    EXPECT_EQ(w.dropOnRelease, !attached);
    EXPECT_EQ(w.joint.is(), attached);
    EXPECT_EQ(w.holderSize, 0.6f) << "\"distance\"";
    w.attachObject(); // a script's join
    ASSERT_TRUE(w.joint.is());
    GetInventory().held.set(&lamp);
    frames(w);
    EXPECT_TRUE(w.holder.collision()) << "carried";
    EXPECT_TRUE(w.joint.is());
    GetInventory().held.clear();
    frames(w);
    EXPECT_FALSE(w.holder.collision());
    EXPECT_EQ(w.joint.is(), attached);
    w.detach();
    EXPECT_FALSE(w.joint.is()) << "a script lets go";
    g.wires.clear();
    g.items.clear();
  }
}

TEST_F(Wires, AWireWhoseItemIsMissingNeverJoinsButStillHangsAndDraws) {
  item(u"lamp2", Vec(5, 1, 5));
  Game::ObjParams p = Template();
  MVTest::BoolParam(p, u"attached", true);
  WireObject& w = make(p);
  frames(w, 30);
  EXPECT_FALSE(w.item.valid());
  w.attachObject();
  EXPECT_FALSE(w.joint.is());
  EXPECT_TRUE(w.near);
  EXPECT_EQ(w.drawPrepare(), 1u);
}

// Twice a second the wire asks whether the viewer is within 30 on its
// storey; away it does not draw; a removal request deletes it.
TEST_F(Wires, FarFromTheViewerItRestsAndARemovalRequestDeletesIt) {
  WireObject& w = make(Template());
  frames(w, 20);
  EXPECT_FALSE(w.near) << "the first check comes after 0.5 s";
  EXPECT_EQ(w.drawPrepare(), 0u);
  frames(w, 10);
  EXPECT_TRUE(w.near);
  for (const Vec& away : {Vec(5, 1, 40), Vec(5, 8, 5)}) { // beyond 30; above the storey band
    player->pos(away);
    frames(w, 30);
    EXPECT_FALSE(w.near) << away.y;
    EXPECT_EQ(w.drawPrepare(), 0u);
  }
  w.removalRequest = true;
  Tick();
  EXPECT_FALSE(w.update());
}

TEST_F(Wires, ATemplateWithoutASkeletonEndsTheProgram) {
  WireObject& w = g.wires.New();
  Game::ObjParams p = Template(u"rope.mesh");
  p.sortParams();
  EXPECT_EXIT(w.create(p), testing::ExitedWithCode(255), "Skeleton missing hook");
}

// The record is the parameter block; loaded, the wire is set up again at
// its next update. A record cut short, or one whose template has no
// skeleton (a saved game is the user's file), fails instead.
TEST_F(Wires, TheRecordReplaysTheTemplateAndBadRecordsFail) {
  item(u"lamp", Vec(5, 1.1f, 5));
  Game::ObjParams p = Template();
  MVTest::BoolParam(p, u"attached", true);
  WireObject& w = make(p);
  frames(w);
  ASSERT_TRUE(w.joint.is());
  const std::string s = MVTest::SavedState(w);
  WireObject& back = g.wires.New();
  ASSERT_TRUE(MVTest::LoadState(back, s));
  EXPECT_TRUE(Equal(back.name, "hook", true));
  EXPECT_TRUE(Equal(back.itemName, "lamp", true));
  EXPECT_TRUE(back.attached);
  EXPECT_FALSE(back.setUp || back.joint.is());
  frames(back);
  EXPECT_TRUE(back.joint.is()) << "joined again";
  for (const size_t cut : {size_t(0), size_t(3), s.size() / 2, s.size() - 1}) {
    WireObject& shortRecord = g.wires.New();
    EXPECT_FALSE(MVTest::LoadState(shortRecord, s.substr(0, cut))) << cut;
  }
  WireObject& rope = g.wires.New();
  Game::ObjParams bare = MVTest::ObjTemplate(Vec(5, 0, 5));
  bare.mesh(true, MeshPtr().require(u"rope.mesh"));
  MVTest::TextParam(bare, u"name", u"rope");
  File f;
  f.writeMem();
  ASSERT_TRUE(bare.save(f));
  f.pos(0);
  EXPECT_FALSE(rope.load(f));
}
} // namespace wires_test

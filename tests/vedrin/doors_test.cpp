// The game's doors on the physics stand-in: the parameters, the hinge,
// opening to the limit as a path obstacle and closing back to the closed
// placement, the use cooldown, the locked answer, keys, the fridge's
// padlock (and its two exits), the safe's combination, the automatic close
// and a loaded door.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "application/mouse.h"
#include "base/app.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "frame/game_settings.h"
#include "game/object_fixtures.h"
#include "game/path_world.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "testing/manual_clock.h"
#include "manual_frames.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace doors_test {
// A quarter turn in radians. The opening test accepts a resting angle down to 0.2 below it, about
// 1.37.
constexpr Flt Quarter = 1.5707964f;

// "leaf.mesh" a plain box; "rigged.mesh" the same on a one-bone skeleton
// without points.
Bool LoadDoorLeaf(Mesh& m, const Str& name) {
  // Two units wide and centred on the origin, so the hinge lies 1 from the door's position: placed
  // at (0, 1, 0), the door turns about (1, 1, 0).
  m.box = Box(Vec(-1, -1, -1), Vec(1, 1, 1));
  if (Equal(name(), u"rigged.mesh")) m.skeleton(Skeletons.require(u"rigged.skel"));
  return true;
}
// The bone carries no attach points, so a door on this rig passes the skeleton check of the
// day-start padlock and stops at the attach point check after it.
Bool LoadDoorRig(Skeleton& s, const Str&) {
  SkelBone& b = s.getBoneNew(0);
  std::snprintf(b.name, sizeof(b.name), "%s", "Body");
  b.setFromTo(Vec(0, 0, 0), Vec(0, 1, 0));
  return true;
}

// Each test builds a parameter block with params(), turns it into a door with make() and drives it
// with frame(), swing() or use(). The door, the physics and the cooldowns share one manual clock,
// so the durations in the tests are exact multiples of 16 ms.
class Doors : public MVTest::ObjPhysicsTest {
 protected:
  std::unique_ptr<MVTest::ManualClock> clock;
  PathWorld                            paths;
  GameGlobals&                         g = GetGameGlobals();
  Player*                              player = nullptr;

  void SetUp() override {
    ObjPhysicsTest::SetUp();
    clock = std::make_unique<MVTest::ManualClock>();
    VedrinTest::RestartGameTime(*clock, 16);
    // The loaders must be set before params() runs, because it requires the leaf mesh by name.
    ResourceLoader<Mesh> = LoadDoorLeaf;
    ResourceLoader<Skeleton> = LoadDoorRig;
    ASSERT_TRUE(paths.create(32));
    PathWorldDefault(&paths);
    App._active = true;
    player = &static_cast<Player&>(g.players.objNew());
    player->floor = 1;
    player->pos(Vec(0, 1, 3)); // behind the door (its +z side; the front faces -z)
  }
  void TearDown() override {
    Ms.clear();
    // The doors go first: open and locked ones are obstacles in the path world, and their meshes
    // come from the caches emptied below.
    g.doors.clear();
    g.items.clear();
    g.players.objClear();
    g.objUnderCursor.clear();
    GetInventory().reset();
    GetGameHud().spotted = false;
    PathWorldDefault(nullptr);
    paths.del();
    // Emptied so that a later test cannot find a mesh or skeleton made by these loaders under the
    // same name.
    _Meshes.del();
    Skeletons.del();
    ResourceLoader<Mesh> = nullptr;
    ResourceLoader<Skeleton> = nullptr;
    clock.reset();
    App._active = false;
    ObjPhysicsTest::TearDown();
  }
  // The block comes back sorted. A test that adds parameters of its own sorts it again before
  // make().
  Game::ObjParams params(std::initializer_list<std::pair<const char16_t*, Int>> ints = {}) {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(0, 1, 0));
    p.phys(true, PhysBodyPtr().require(u"leaf.phys"));
    p.mesh(true, MeshPtr().require(u"leaf.mesh"));
    for (auto& [name, v] : ints) MVTest::NewParam(p, name, PARAM_INT).value.i = v;
    p.sortParams();
    return p;
  }
  DoorsObject& make(Game::ObjParams p) {
    DoorsObject& d = g.doors.New();
    d.create(p);
    return d;
  }
  // The order matters: the clock moves, Time takes it over, the physics steps by that time, and
  // only then does the door update and see the new placement. Clearing the mouse last limits a
  // press to one update.
  void frame(DoorsObject& d, Int n = 1) {
    for (Int i = 0; i < n; i++) {
      clock->advanceMs(16);
      Time.update();
      Frame(Time.d());
      d.update();
      Ms.clear();
    }
  }
  // Returns the number of frames until the door stops swinging, or n when it never does. A result
  // below 600 therefore means that it came to rest in less than 9.6 s. At least one frame runs
  // before the state is looked at.
  Int swing(DoorsObject& d, Int n = 600) {
    for (Int i = 0; i < n; i++) {
      frame(d);
      if (d.state() != Game::DOOR_SWINGING) return i + 1;
    }
    return n;
  }
  static void pressUse() { Ms.push(GetGameSettings().bindings[GameSettings::USE].button); }
  static void releaseUse() { Ms.release(GetGameSettings().bindings[GameSettings::USE].button); }
  // Goes through the player's input: the door must be under the cursor and the press must still
  // stand while the door updates, so the button is released after the frame. The call takes 16 ms
  // itself, and the door stays under the cursor.
  void use(DoorsObject& d) {
    g.objUnderCursor.set(&d);
    pressUse();
    frame(d);
    releaseUse();
  }
};

TEST_F(Doors, ParametersAndTheHinge) {
  // One integer gives both the one-way flag and its direction, here -1.
  Game::ObjParams p = params({{u"key", 3}, {u"oneway", -1}});
  MVTest::BoolParam(p, u"nightClosed", true);
  MVTest::BoolParam(p, u"Large", true);
  MVTest::TextParam(p, u"name", u"Kitchen");
  p.sortParams();
  DoorsObject& d = make(p);
  EXPECT_EQ(d.key, 3);
  EXPECT_TRUE(d.oneway);
  EXPECT_EQ(d.onewayDir, -1);
  EXPECT_TRUE(d.nightClosed && d.large);
  EXPECT_TRUE(d.autoClose) << "on when the parameter is absent";
  EXPECT_FALSE(d.locked);
  EXPECT_EQ(std::string(Str8(d.name())()), "Kitchen");
  EXPECT_EQ(d.actor().group(), 29);
  EXPECT_EQ(d.actor().dominance(), 0);
  EXPECT_EQ(d.hingeOffset(), 1);
  EXPECT_EQ(d.hingeMatrix().pos, Vec(1, 1, 0));

  Game::ObjParams s = params();
  MVTest::BoolParam(s, u"safe", true);
  MVTest::BoolParam(s, u"autoClose", false);
  s.sortParams();
  // The block has no "locked" parameter; "safe" alone locks the door.
  DoorsObject& safe = make(s);
  EXPECT_TRUE(safe.locked) << "a safe is always locked";
  EXPECT_FALSE(safe.autoClose);
  EXPECT_EQ(safe.obstacle().shape().type, SHAPE_OBOX) << "locked: a path obstacle";
}

TEST_F(Doors, OpensToTheLimitAndClosesBackToItsPlacement) {
  DoorsObject& d = make(params());
  d.toggle(); // the player stands in front: swings away from him
  EXPECT_TRUE(d.opened());
  EXPECT_EQ(d.swingDir, -1);
  EXPECT_LT(swing(d), 600);
  EXPECT_TRUE(d.isOpened());
  EXPECT_TRUE(d.actor().kinematic());
  EXPECT_EQ(d.actor().dominance(), 0);
  EXPECT_EQ(d.obstacle().shape().type, SHAPE_OBOX) << "open doors block paths";
  EXPECT_GE(std::fabs(d.angle()), Quarter - 0.2f);

  d.shut(false);
  EXPECT_EQ(d.obstacle().shape().type, SHAPE_NONE) << "shut removes the obstacle at once";
  EXPECT_LT(swing(d), 600);
  EXPECT_TRUE(d.isClosed());
  Frame(); // the kinematic move is carried out by the next step
  EXPECT_NEAR(d.angle(), 0, 1e-3f);
  EXPECT_NEAR(d.pos().x, 0, 1e-3f);
  EXPECT_NEAR(d.pos().z, 0, 1e-3f);
}

TEST_F(Doors, OneWayDoorsSwingTheirWay) {
  // The row with -1 is the telling one: from this side the door would turn +1 without the
  // parameter too.
  for (Int dir : {1, -1}) {
    DoorsObject& d = make(params({{u"oneway", dir}}));
    d.openFrom(0, 1, -3, 1); // from behind: its own direction would be +1
    frame(d, 3);
    EXPECT_EQ(Sign(d.actor().angVel().y), Flt(dir)) << dir;
    g.doors.clear(); // the next door stands in the same place
  }
}

TEST_F(Doors, TwoPressesWithinTheCooldownToggleOnce) {
  DoorsObject& d = make(params());
  use(d);
  EXPECT_TRUE(d.opened());
  EXPECT_TRUE(player->doorUsed || d.usedByPlayer == false);
  frame(d, 5); // 0.08 s
  use(d);
  EXPECT_TRUE(d.opened()) << "within 0.5 s: ignored";
  // The second press came 0.096 s after the first. These 40 frames put the third 0.752 s after the
  // first and 0.656 s after the ignored one, past 0.5 s by either count.
  frame(d, 40);
  use(d);
  EXPECT_FALSE(d.opened());
}

TEST_F(Doors, LockedAnswerKeyAndCooldown) {
  Game::ObjParams p = params({{u"key", 4}});
  MVTest::BoolParam(p, u"locked", true);
  p.sortParams();
  DoorsObject& d = make(p);
  use(d);
  EXPECT_FALSE(d.opened());
  EXPECT_TRUE(d.lockedMessage);
  EXPECT_NEAR(d.useCooldown, Time.time() + 2, 0.05f);
  frame(d, 60); // 0.96 s: still cooling down
  EXPECT_TRUE(d.lockedMessage);
  // With the 60 frames before, this makes 130 frames or 2.08 s since the press, just past the 2 s
  // cooldown.
  frame(d, 70);
  EXPECT_FALSE(d.lockedMessage);

  ItemObject& wrong = g.items.New();
  wrong.key = 5;
  d.use(&wrong);
  EXPECT_TRUE(d.locked);
  EXPECT_FALSE(d.opened());
  ItemObject& right = g.items.New();
  right.key = 4;
  // The matching key unlocks and opens in the same call; the wrong one above changed neither
  // state.
  d.use(&right);
  EXPECT_FALSE(d.locked);
  EXPECT_TRUE(d.opened());
}

TEST_F(Doors, FridgePadlockFromTheFront) {
  Game::ObjParams p = params();
  MVTest::TextParam(p, u"name", u"Fridge");
  p.sortParams();
  DoorsObject& d = make(p);
  ItemObject& lock = g.items.New();
  lock.name = "Padlock";
  lock.weight = 1; // a pocket item, stored and taken into the hand
  Inventory& inv = GetInventory();
  // The padlock is set up as carried in three places: the item list, its own inInventory flag and
  // the hand. Attaching it must clear all three, as checked below.
  inv.items.New().set(&lock);
  lock.inInventory = true;
  inv.held.set(&lock);
  d.use(&lock); // from behind: nothing happens
  EXPECT_FALSE(d.locked);
  player->pos(Vec(0, 1, -3)); // in front
  d.use(&lock);
  EXPECT_TRUE(d.locked);
  EXPECT_EQ(d.attached.ptr, &lock);
  EXPECT_EQ(inv.count(), 0) << "the padlock left the inventory";
  EXPECT_FALSE(lock.inInventory);
  EXPECT_EQ(inv.heldItem(), nullptr) << "and the hand";
  EXPECT_TRUE(d.attached.valid());
}

TEST_F(Doors, FridgePadlockAtTheDayStartNeedsASkeleton) {
  Game::ObjParams p = params();
  // Lower case here and capitals in the test above both reach the padlock code, so the case of the
  // first letter does not matter.
  MVTest::TextParam(p, u"name", u"fridge");
  p.sortParams();
  DoorsObject& d = make(p);
  ItemObject& lock = g.items.New();
  lock.name = "padlock";
  // The player still stands at z = 3, the side from which the padlock did nothing above. It is
  // this flag that leads to the skeleton check.
  player->dayStartDone = true;
  // The use runs in a child process, so its exit and whatever it changed do not reach this one,
  // and the same padlock serves again below.
  EXPECT_EXIT(d.use(&lock), testing::ExitedWithCode(255), "ERROR:201231 \n Could not find skeleton from the door.");
  p.mesh(true, MeshPtr().require(u"rigged.mesh"));
  DoorsObject& rigged = make(p);
  ASSERT_NE(rigged.skel.skeleton(), nullptr);
  EXPECT_EXIT(rigged.use(&lock), testing::ExitedWithCode(255),
              "ERROR:201232 \n Could not find AttachPoint from the door.");
}

TEST_F(Doors, SafeOpensOnTheRightSequenceOnly) {
  Game::ObjParams p = params();
  MVTest::BoolParam(p, u"safe", true);
  p.sortParams();
  DoorsObject& d = make(p);
  GetGameHud().spotted = true; // watched: the dial does not start
  use(d);
  EXPECT_FALSE(d.dialInUse);
  GetGameHud().spotted = false;
  use(d);
  ASSERT_TRUE(d.dialInUse);
  // Puts the dial halfway between two numbers and presses use, which enters the lower one: 4 sets
  // 4.5 and enters 4. The calls follow each other 16 ms apart, so the 0.5 s door cooldown does not
  // hold back digits.
  auto enter = [&](Int at) {
    d.dial = Flt(at) + 0.5f;
    use(d);
  };
  enter(DoorsObject::SAFE_COMBINATION[0]);
  enter(DoorsObject::SAFE_COMBINATION[1]);
  EXPECT_EQ(d.digits, 2);
  enter(DoorsObject::SAFE_COMBINATION[1] + 1); // a wrong digit restarts
  EXPECT_EQ(d.digits, 0);
  EXPECT_TRUE(d.locked);
  // After the wrong digit the whole sequence is needed again. Its last press unlocks the door,
  // ends the dial, clears the safe flag and opens, all at once.
  for (Int at : DoorsObject::SAFE_COMBINATION) enter(at);
  EXPECT_FALSE(d.locked);
  EXPECT_FALSE(d.safe);
  EXPECT_FALSE(d.dialInUse);
  EXPECT_TRUE(d.opened());
}

TEST_F(Doors, ClosesByItselfWhenThePlayerHasGone) {
  DoorsObject& d = make(params());
  d.toggle();
  swing(d);
  ASSERT_TRUE(d.isOpened());
  // The distance is taken from where the open leaf stands, not from its closed placement.
  const Vec open_at = d.pos();
  player->pos(open_at + Vec(0, 0, 7)); // within 7.5: stays open
  // 6.4 s, long enough for a dozen of the half-second checks to leave the door open.
  frame(d, 400);
  EXPECT_TRUE(d.isOpened());
  player->pos(open_at + Vec(0, 0, 8));
  frame(d, 32); // one check (0.5 s)
  EXPECT_TRUE(d.closingAuto);
  EXPECT_FALSE(d.opened());
  const Flt before = std::fabs(d.angle());
  frame(d, 120);
  EXPECT_LT(std::fabs(d.angle()), before) << "slowly on its way back";

  player->pos(Vec(0, 1, 46));
  frame(d, 32);
  EXPECT_TRUE(d.hidden) << "beyond 45";
}

TEST_F(Doors, SavedAsItsParametersAndLoadedClosed) {
  Game::ObjParams p = params({{u"key", 2}});
  MVTest::BoolParam(p, u"locked", true);
  p.sortParams();
  DoorsObject& d = make(p);
  // Unlocked and opened before saving, to show that neither change reaches the record: its size
  // equals that of the bare parameters, and the loaded door is closed and locked again.
  d.unlock();
  d.toggle();
  swing(d);
  File f;
  f.writeMem();
  ASSERT_TRUE(d.save(f));
  File params_only;
  params_only.writeMem();
  p.save(params_only);
  EXPECT_EQ(f.size(), params_only.size());
  f.pos(0);
  DoorsObject& e = g.doors.New();
  ASSERT_TRUE(e.load(f));
  EXPECT_TRUE(e.isClosed());
  EXPECT_TRUE(e.locked);
  EXPECT_EQ(e.key, 2);

  File bad;
  bad.writeMem();
  // A record holding nothing but the integer 7 is refused.
  bad.putInt(7);
  bad.pos(0);
  EXPECT_FALSE(g.doors.New().load(bad));
  // A placement that is not finite: its actor could not be made.
  Game::ObjParams lost = params();
  lost.matrix.pos.x = std::numeric_limits<Flt>::infinity();
  File inf;
  inf.writeMem();
  lost.save(inf);
  inf.pos(0);
  EXPECT_FALSE(g.doors.New().load(inf));
}
} // namespace doors_test

namespace doors_test {
// The player's use records the door for one frame; on day 7 the maid's room
// raises her journal profile.
TEST_F(Doors, UseRecordsTheDoorAndTheMaidsRoomOnDaySeven) {
  Game::ObjParams p = params();
  MVTest::TextParam(p, u"name", u"Maid03Room");
  p.sortParams();
  DoorsObject& d = make(p);
  GetJournal().reset();
  GetWorldTime().day = 6;
  use(d);
  EXPECT_EQ(GetProfileProgress(7), 0) << "not on day 6";
  EXPECT_TRUE(player->doorUsed);
  EXPECT_EQ(player->lastDoorPos, d.pos());
  frame(d);
  EXPECT_FALSE(player->doorUsed) << "cleared by the next update";
  EXPECT_FALSE(d.usedByPlayer);
  // 0.64 s, to get past the 0.5 s use cooldown.
  frame(d, 40);
  GetWorldTime().day = 7;
  // The use on day 6 opened the door, so this one sends it back. The profile rises all the same:
  // the use counts, not the opening.
  use(d);
  EXPECT_EQ(GetProfileProgress(7), 0.5f) << "level 2";
  // The fixture's TearDown resets neither the day nor the journal, so the test puts both back
  // itself.
  GetWorldTime().day = 0;
  GetJournal().reset();
}
} // namespace doors_test

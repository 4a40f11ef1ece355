// Characters with items: dropping onto the freest spot beside the
// character (walls, ties, an occupied centre, explicit matrices), holding
// one item in the grab and never another holder's, and the ragdoll's modes.
#include <gtest/gtest.h>

#include <cmath>

#include "chr_fixtures.h"
#include "game/alternating_index.h"
#include "math/box.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::TestChr;

namespace chr_items_test {
// Drives a character through dropping, grabbing and ragdolling in a physics world and checks
// positions, links and actor flags. The drop tests start from Holder, which leaves one box in the
// character's own container, and compare the landing place with a vector the test works out
// itself. The grab tests follow a link kept on both sides, the character's grabbed actor and the
// item's grabber. Actions are direct calls with no frame run before their checks, so the results
// must hold at once.
class ChrItems : public MVTest::ChrTest {
 protected:
  // A character at (5, 0, 5) facing +z holding a 0.2 m box.
  TestChr& Holder() {
    TestChr& a = NewChr();
    // The frames at rest come before the pick-up, so the capsule already stands on the ground when
    // a drop measures from its centre.
    Settle();
    Game::Item& it = NewItem(Vec(10, 0.5f, 10));
    a.itemPickUp(it);
    EXPECT_EQ(a.items.elms(), 1);
    return a;
  }
};

// The drop vector of trial direction i at height y (character at yaw 0).
Vec Trial(Int i, Flt y) {
  // Directions fan out in 60° steps around +z. Trial 0 is at 90°, giving (0, y, 0.7); trial 1 at
  // 150°, about (-0.61, y, 0.35); trial 2 at 30°, about (0.61, y, 0.35). From z 5 the first lands
  // at 5.7, inside a wall spanning 5.5 to 6.
  const Flt a = AlternatingIndex(UInt(i)) * (PI / 3) + PI / 2, d = 0.4f + 0.3f;
  return Vec(std::cos(a) * d, y, std::sin(a) * d);
}

TEST_F(ChrItems, DropChoosesTheFreestDirectionEarlierOnATie) {
  struct Case {
    const char* name;
    MV::Box     walls[2];
    int         count;
    Vec         move;
  } cases[] = {
      {"open floor: ahead, high", {}, 0, Trial(0, 0.5f)},
      {"wall ahead: +60°", {MV::Box(Vec(3, 0, 5.5f), Vec(7, 3, 6))}, 1, Trial(1, 0.5f)},
      {"wall ahead and at +60°: -60°", {MV::Box(Vec(3, 0, 5.5f), Vec(7, 3, 6)), MV::Box(Vec(3.9f, 0, 5), Vec(4.5f, 3, 6))}, 2,
       Trial(2, 0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestChr& a = Holder();
    Actor    walls[2];
    for (int i = 0; i < c.count; i++) walls[i].create(c.walls[i], 0);
    Game::Obj* dropped = a.itemDropDown(a.items[0], nullptr);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(a.items.elms(), 0);
    EXPECT_TRUE(MVTest::Near(dropped->pos(), a.ctrl.center() + c.move, 1e-3f)) << "the whole vector is added";
    // The next case puts its character at the same point, so this one and its dropped box must go
    // first.
    chrs.clear();
    world_items.clear();
  }
}

TEST_F(ChrItems, AnOccupiedCentreDropsStraightInFront) {
  TestChr& a = Holder();
  Actor    block;
  // The block encloses the capsule's centre, near (5, 0.9, 5), and is made after settling so that
  // it cannot push the character away. The expected offset is then 0.45 up, a quarter of the 1.8
  // height, and 0.4 ahead, the capsule's radius.
  block.create(MV::Box(Vec(4.8f, 0.7f, 4.8f), Vec(5.2f, 1.1f, 5.2f)), 0);
  Game::Obj* dropped = a.itemDropDown(a.items[0], nullptr);
  ASSERT_NE(dropped, nullptr);
  EXPECT_TRUE(MVTest::Near(dropped->pos(), a.ctrl.center() + Vec(0, 1.8f * 0.25f, 0.4f), 1e-3f));
}

TEST_F(ChrItems, ExplicitMatricesAndOtherObjectsSkipTheSearch) {
  TestChr& a = Holder();
  TestChr& other = NewChr(Vec(9, 0, 9));
  EXPECT_EQ(a.itemDropDown(other, nullptr), nullptr) << "not an item, no matrix: nothing";
  Matrix m;
  m.orn().setRotateY(0.5f);
  m.pos = Vec(12, 1, 3);
  Game::Obj* dropped = a.itemDropDown(a.items[0], &m);
  ASSERT_NE(dropped, nullptr);
  const Matrix got = dropped->matrix();
  EXPECT_TRUE(MVTest::Near(got.pos, m.pos, 1e-5f));
  EXPECT_TRUE(MVTest::Near(got.z, m.z, 1e-5f));
}

TEST_F(ChrItems, GrabHoldsOneItemAndNeverAnotherHolders) {
  TestChr&    a = NewChr();
  TestChr&    b = NewChr(Vec(9, 0, 9));
  Game::Item& first = NewItem(Vec(6, 0.5f, 6));
  Game::Item& second = NewItem(Vec(8, 0.5f, 8));
  a.grabStart(first, Vec(0, 0, 0), 10);
  EXPECT_TRUE(a.grabIs());
  EXPECT_EQ(a.grabbedActor(), &first.actor());
  EXPECT_EQ(first.grabber, &a);
  b.grabStart(second, Vec(0, 0.1f, 0), 10);
  EXPECT_EQ(second.grabber, &b);

  b.grabStart(first, Vec(0, 0, 0), 10);
  EXPECT_FALSE(b.grabIs()) << "the old grab is released, the held item not taken";
  EXPECT_EQ(second.grabber, nullptr);
  EXPECT_EQ(first.grabber, &a);

  a.grabStart(second, Vec(0, 0, 0), 10);
  EXPECT_EQ(first.grabber, nullptr);
  EXPECT_EQ(second.grabber, &a);
  a.grabStop();
  EXPECT_FALSE(a.grabIs());
  EXPECT_EQ(second.grabber, nullptr);
}

TEST_F(ChrItems, GrabEndsWithEitherSide) {
  TestChr&    a = NewChr();
  Game::Item& bodiless = NewItem(Vec(6, 0.5f, 6), nullptr);
  a.grabStart(bodiless, Vec(0, 0, 0), 10);
  EXPECT_FALSE(a.grabIs()) << "nothing to hold";
  EXPECT_EQ(bodiless.grabber, nullptr);

  Game::Item& it = NewItem(Vec(6, 0.5f, 6));
  a.grabStart(it, Vec(0, 0, 0), 10);
  ASSERT_TRUE(a.grabIs());
  // Destroys the item while it is held, so the link has to be cut from the item's side; the
  // character must not keep an actor that is gone.
  world_items.removeValid(world_items.validIndex(&it));
  EXPECT_FALSE(a.grabIs()) << "the item let go of as it went";

  Game::Item& kept = NewItem(Vec(7, 0.5f, 6));
  a.grabStart(kept, Vec(0, 0, 0), 10);
  chrs.clear();
  EXPECT_EQ(kept.grabber, nullptr) << "the character let go as it went";
}

TEST_F(ChrItems, RagdollModes) {
  TestChr& a = NewChr();
  Settle();
  a.ragdollDisable();
  EXPECT_EQ(a.ragdollMode, Game::RAGDOLL_NONE) << "nothing without a full ragdoll";
  EXPECT_FALSE(a.ctrl.actor.kinematic());

  ASSERT_TRUE(a.ragdollBlend());
  a.ragdollDisable();
  EXPECT_EQ(a.ragdollMode, Game::RAGDOLL_PART) << "a reaction is not ended by it";

  a.ragdollEnable();
  EXPECT_EQ(a.ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_TRUE(a.ctrl.actor.kinematic());
  EXPECT_FALSE(a.ctrl.actor.collision());
  EXPECT_FALSE(a.ctrl.actor.ray());
  EXPECT_TRUE(a.ragdoll.gravity());
  EXPECT_TRUE(a.ragdoll.collision());
  EXPECT_FALSE(a.ragdoll.kinematic());
  EXPECT_EQ(a.ragdoll.obj(), &a);
  EXPECT_FALSE(a.ragdollBlend()) << "no reaction while fully ragdolled";
  EXPECT_EQ(a.ragdollMode, Game::RAGDOLL_FULL);

  // Taken while the capsule is kinematic. Leaving the ragdoll makes it dynamic again, and it must
  // resume from this place with no velocity.
  const Vec where = a.ctrl.actor.pos();
  a.ragdollDisable();
  EXPECT_EQ(a.ragdollMode, Game::RAGDOLL_NONE);
  EXPECT_FALSE(a.ctrl.actor.kinematic());
  EXPECT_TRUE(a.ctrl.actor.collision());
  EXPECT_TRUE(a.ctrl.actor.ray());
  EXPECT_FALSE(a.ragdoll.collision());
  EXPECT_TRUE(MVTest::Near(a.ctrl.actor.vel(), Vec(0, 0, 0)));
  EXPECT_TRUE(MVTest::Near(a.ctrl.actor.pos(), where)) << "the capsule stays where it was";
}
} // namespace chr_items_test

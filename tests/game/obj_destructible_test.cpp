// Destructible objects on the physics stand-in in an open world: the
// three modes and their changes, an untouched breakable object staying
// whole, a struck one splitting into one object per part with breakable
// joints, the speed limit of pieces, the saved states (joints to the world
// made at once, joints between pieces after linking, broken ones dropped,
// a partner gone before linking left unresolved), and bad saved states.
#include <gtest/gtest.h>

#include <cstring>

#include "game/game_destructible.h"
#include "game/obj_container.h"
#include "mesh/mesh.h"
#include "object_fixtures.h"
#include "world_fixtures.h"

using namespace MV;

namespace obj_destructible_test {
// "crate.dstr": three parts of 1 m side in a row along x, joined 0-1,
// 1-2, and 2 to the world (index 3).
Bool LoadCrate(DestructMesh& d, const Str& name) {
  // Any other name fails the load, so only templates that name "crate.dstr" get parts.
  if (!Equal(name(), u"crate.dstr")) return false;
  d._parts.setNum(3);
  // Part i spans i - 0.5 to i + 0.5 along x (part 1: 0.5 to 1.5), so neighbours share a face. The
  // offset sits in the shape itself, which is why all three actors can report the same position.
  for (Int i = 0; i < 3; i++)
    d._parts[i].phys.create(Box(Vec(i - 0.5f, -0.5f, -0.5f), Vec(i + 0.5f, 0.5f, 0.5f)));
  d._joints.setNum(3);
  d._joints[0] = {0, 1};
  d._joints[1] = {1, 2};
  d._joints[2] = {2, 3};
  return true;
}

// Runs one manual world with a single active area, in which `objs` is the container for the THING
// type. Objects from make() therefore belong to the world and are enabled with their area, while
// tests that need an object outside the world put it in a local container instead.
class ObjDestructible : public MVTest::ObjPhysicsTest {
 protected:
  MVTest::WorldFolder               folder;
  Game::ObjMemx<Game::Destructible> objs;
  Game::ObjParams                   p = MVTest::ObjTemplate(Vec(4, 5, 4));
  Actor                             floor; // the crate rests on it

  void SetUp() override {
    ObjPhysicsTest::SetUp();
    // Set before any object is created from `p`, whose "destruct" parameter names the crate by
    // file.
    ResourceLoader<DestructMesh> = LoadCrate;
    MVTest::TypeEnum();
    Game::World.init(Game::WORLD_MANUAL, 0);
    Game::World.setObjType(objs, MVTest::THING);
    ASSERT_TRUE(Game::World.NewTry(folder.path));
    MVTest::ManualArea(Game::World, VecI2(0, 0), Game::AREA_ACTIVE);
    p.type(true, "OBJ_STATIC");
    p.phys(true, PhysBodyPtr().require(u"crate.phys"));
    MVTest::TextParam(p, u"destruct", u"crate.dstr");
    // The floor's top is at y = 4.5, exactly the underside of a crate centred at y = 5 with half a
    // metre below its centre. A gap or an overlap here would set the crate moving and disturb the
    // tests that expect it at rest.
    floor.create(MV::Box(Vec(-10, 3.5f, -10), Vec(20, 4.5f, 20)), 0);
  }
  void TearDown() override {
    // The world is initialised anew before the container it was using is cleared; the destruct
    // meshes go last, after the objects and the template that refer to them.
    Game::World.init(Game::WORLD_STREAM, 0);
    objs.clear();
    floor.del();
    p.del();
    DestructMeshes.del();
    ResourceLoader<DestructMesh> = nullptr;
    ObjPhysicsTest::TearDown();
  }
  // The new object is the last one in `objs`. Tests keep the returned reference while a split adds
  // more objects, so they rely on the container leaving existing objects where they are.
  Game::Destructible& make() {
    EXPECT_TRUE(Game::World.objCreate(p, p.matrix));
    return objs[objs.elms() - 1];
  }
  void updateAll() {
    // The count is read again on each turn, so pieces that a split appends during the pass are
    // updated in the same pass. The result of update is ignored: nothing is deleted here.
    for (Int i = 0; i < objs.elms(); i++) objs[i].update();
  }
  // Returns the first match. An object that has not split has the index -1 and is not found for 0
  // to 2; with two split crates in the world, only the earlier one's pieces are reached.
  Game::Destructible* piece(Int i) {
    for (Int o = 0; o < objs.elms(); o++)
      if (objs[o].piece() == i) return &objs[o];
    return nullptr;
  }
};

TEST_F(ObjDestructible, CreatedBreakableWithOneSleepingActorPerPart) {
  // This container is not registered with the world, so no area enables the object and its actors
  // stay asleep as created.
  Game::ObjMemx<Game::Destructible> loose;
  Game::Destructible&               c = loose.New();
  c.create(p);
  EXPECT_EQ(c.mode(), Game::DESTRUCT_BREAKABLE);
  EXPECT_EQ(c.piece(), -1);
  ASSERT_EQ(c.actors(), 3);
  for (Int i = 0; i < 3; i++) {
    EXPECT_TRUE(c.actor(i).sleep());
    EXPECT_EQ(c.actor(i).pos(), Vec(4, 5, 4));
    EXPECT_EQ(c.actor(i).obj(), &c);
  }
  EXPECT_TRUE(c.canBeSaved());
  // Untouched, it stays whole: its actors sleep.
  for (Int f = 0; f < 10; f++) {
    Frame();
    EXPECT_TRUE(c.update());
  }
  EXPECT_EQ(c.mode(), Game::DESTRUCT_BREAKABLE);
  EXPECT_EQ(c.actors(), 3);
  // In the world, entering its active area wakes it; still, nothing moves.
  Game::Destructible& d = make();
  ASSERT_EQ(d.actors(), 3);
  EXPECT_FALSE(d.actor(0).sleep());
  EXPECT_EQ(d.actor(0).energy(), 0);
  updateAll();
  EXPECT_EQ(objs.elms(), 1);
  EXPECT_EQ(d.mode(), Game::DESTRUCT_BREAKABLE);
}

TEST_F(ObjDestructible, StaticAndBreakableChangeIntoEachOther) {
  Game::Destructible& d = make();
  // A group set by hand on one actor serves as a marker: it must pass to the single static actor
  // and from there to all the parts' actors, which is why actor 2 is checked later.
  d.actor(0).group(12);
  d.toBreakable(); // only from static
  EXPECT_EQ(d.actors(), 3);
  d.toStatic();
  EXPECT_EQ(d.mode(), Game::DESTRUCT_STATIC);
  ASSERT_EQ(d.actors(), 1);
  EXPECT_EQ(d.actor(0).group(), 12);
  EXPECT_EQ(d.actor(0).pos(), Vec(4, 5, 4));
  d.disable();
  EXPECT_FALSE(d.actor(0).kinematic()) << "static actors are left alone";
  d.toBreakable();
  EXPECT_EQ(d.mode(), Game::DESTRUCT_BREAKABLE);
  ASSERT_EQ(d.actors(), 3);
  EXPECT_EQ(d.actor(2).group(), 12);
  EXPECT_TRUE(d.actor(2).sleep());
  d.disable();
  EXPECT_TRUE(d.actor(1).kinematic());
  d.enable();
  EXPECT_FALSE(d.actor(1).kinematic());
  EXPECT_FALSE(d.actor(1).sleep()) << "woken with its area";
}

TEST_F(ObjDestructible, AStruckObjectSplitsIntoJointedPieces) {
  Game::Destructible& d = make();
  // Waking one part and giving it speed stands for a blow. Being awake is not enough, as an awake
  // crate with zero energy stays whole. Only part 1 moves, so the velocities checked below show
  // that each piece took over its own part's motion.
  d.actor(1).sleep(false);
  d.actor(1).vel(Vec(0, 0, 2));
  d.update();
  // The struck object is not replaced: it becomes piece 0 itself and two new objects join it,
  // which makes three.
  ASSERT_EQ(objs.elms(), 3);
  EXPECT_EQ(d.mode(), Game::DESTRUCT_PIECE);
  EXPECT_EQ(d.piece(), 0);
  for (Int i = 0; i < 3; i++) {
    Game::Destructible* q = piece(i);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->mode(), Game::DESTRUCT_PIECE);
    ASSERT_EQ(q->actors(), 1);
    EXPECT_EQ(q->actor(0).obj(), q);
    EXPECT_EQ(q->actor(0).sleepEnergy(), 0.35f);
    EXPECT_EQ(q->destructMesh(), d.destructMesh());
    EXPECT_EQ(q->mesh(), &d.destructMesh()->part(i).mesh);
    EXPECT_EQ(q->actor(0).pos(), Vec(4, 5, 4));
  }
  EXPECT_EQ(piece(1)->actor(0).vel(), Vec(0, 0, 2)) << "each piece moves as its part's actor moved";
  EXPECT_EQ(piece(2)->actor(0).vel(), Vec(0, 0, 0));
  // 0-1 owned by 0, 1-2 by 1, 2-world by 2.
  ASSERT_EQ(piece(0)->joints(), 1);
  EXPECT_EQ(piece(0)->joint(0).other, piece(1));
  EXPECT_EQ(piece(0)->joint(0).otherId, piece(1)->id());
  ASSERT_EQ(piece(1)->joints(), 1);
  EXPECT_EQ(piece(1)->joint(0).other, piece(2));
  ASSERT_EQ(piece(2)->joints(), 1);
  // A null partner pointer is also what a joint has when its partner is gone, so the invalid id is
  // checked too: it marks a joint to the world.
  EXPECT_EQ(piece(2)->joint(0).other, nullptr);
  EXPECT_FALSE(piece(2)->joint(0).otherId.valid());
  for (Int i = 0; i < 3; i++) EXPECT_FALSE(piece(i)->joint(0).joint.broken());
  // The pieces hold where they were.
  for (Int f = 0; f < 5; f++) {
    Frame();
    updateAll();
  }
  EXPECT_NEAR(piece(2)->pos().y, 5, 0.05f);
}

TEST_F(ObjDestructible, ToPiecesSplitsWithoutJointsAndPiecesAreSlowed) {
  Game::Destructible& d = make();
  d.toPieces();
  ASSERT_EQ(objs.elms(), 3);
  for (Int i = 0; i < 3; i++) EXPECT_EQ(piece(i)->joints(), 0);
  d.toPieces(); // nothing more in piece mode
  EXPECT_EQ(objs.elms(), 3);
  // The update cuts the speed from 300 to 100 and keeps its direction.
  piece(1)->actor(0).vel(Vec(0, 300, 0));
  EXPECT_TRUE(piece(1)->update());
  EXPECT_NEAR(piece(1)->actor(0).vel().y, 100, 1e-3f);
}

// Adds nothing to its base, but is never passed to setObjType. A split must then leave the object
// as it was, with its mode and all three actors, and not stop halfway.
struct Unregistered : Game::Destructible {};
TEST_F(ObjDestructible, AnUnregisteredClassDoesNotSplit) {
  Game::ObjMemx<Unregistered> loose;
  Game::Destructible&         d = loose.New();
  d.create(p);
  d.toPieces();
  EXPECT_EQ(d.mode(), Game::DESTRUCT_BREAKABLE);
  EXPECT_EQ(d.actors(), 3);
}

TEST_F(ObjDestructible, WithoutDestructMeshItHasNoActorsAndDrawsAtTheOrigin) {
  // The template names no destruct mesh, and its position is away from the origin, so the zero
  // position below shows that the placement comes from the actors and not from the template.
  Game::ObjParams q = MVTest::ObjTemplate(Vec(7, 1, 7));
  Game::ObjMemx<Game::Destructible> loose;
  Game::Destructible&               d = loose.New();
  d.create(q);
  EXPECT_EQ(d.actors(), 0);
  EXPECT_FALSE(d.canBeSaved());
  EXPECT_EQ(d.pos(), Vec(0, 0, 0));
  EXPECT_EQ(d.matrixScaled().pos, Vec(0, 0, 0));
  EXPECT_EQ(d.matrixScaled().x, Vec(1, 0, 0));
  EXPECT_TRUE(d.update());
}

TEST_F(ObjDestructible, SavedPiecesFindTheirPartnersAfterLinking) {
  Game::Destructible& d = make();
  d.actor(0).sleep(false);
  d.actor(0).vel(Vec(1, 0, 0));
  d.update();
  ASSERT_EQ(objs.elms(), 3);
  std::string saved[3];
  UID         ids[3];
  for (Int i = 0; i < 3; i++) saved[i] = MVTest::SavedState(*piece(i)), ids[i] = piece(i)->id();
  // The saved world objects come back through the world, as a saved game's.
  while (objs.elms()) Game::World.objDelete(objs[objs.elms() - 1]);
  // Piece 0 comes back before piece 1, its partner, so the joint between them cannot be made while
  // loading. It waits for linkNewObjects, which finds the partner by the saved id; that works only
  // because loading keeps the ids.
  for (Int i = 0; i < 3; i++) {
    File f(saved[i].data(), UInt(saved[i].size()));
    ASSERT_TRUE(Game::World.objInject(MVTest::THING, f));
  }
  ASSERT_EQ(objs.elms(), 3);
  EXPECT_FALSE(piece(2)->joint(0).joint.broken()) << "the joint to the world is made at once";
  EXPECT_TRUE(piece(0)->joint(0).joint.broken()) << "joints between pieces wait for linking";
  Game::World.linkNewObjects();
  EXPECT_EQ(piece(0)->joint(0).other, piece(1));
  EXPECT_FALSE(piece(0)->joint(0).joint.broken());
  EXPECT_EQ(piece(1)->joint(0).other, piece(2));
  EXPECT_FALSE(piece(1)->joint(0).joint.broken());
  EXPECT_EQ(piece(0)->id(), ids[0]);
  EXPECT_EQ(piece(0)->actor(0).vel(), Vec(1, 0, 0));
}

TEST_F(ObjDestructible, BrokenJointsAreNotSaved) {
  Game::Destructible& d = make();
  d.toPieces(); // no joints
  const size_t none = MVTest::SavedState(*piece(0)).size();
  Game::Destructible& e = make();
  e.actor(0).sleep(false);
  e.actor(0).vel(Vec(1, 0, 0));
  e.update();
  // Not found with piece(1), which would return the first crate's piece, split without joints.
  Game::Destructible* owner = nullptr;
  for (Int o = 0; o < objs.elms(); o++)
    if (objs[o].piece() == 1 && objs[o].joints()) owner = &objs[o];
  ASSERT_NE(owner, nullptr);
  // One saved joint takes 16 bytes; the rest of a piece's state has the same size with or without
  // joints.
  EXPECT_EQ(MVTest::SavedState(*owner).size(), none + 16);
  owner->joint(0).joint.del(); // broken, or never made
  EXPECT_EQ(MVTest::SavedState(*owner).size(), none);
  // Saving also removes the broken joint from the object itself, not just from the written state.
  EXPECT_EQ(owner->joints(), 0);
}

TEST_F(ObjDestructible, APartnerGoneBeforeLinkingLeavesTheJointUnresolved) {
  Game::Destructible& d = make();
  d.actor(0).sleep(false);
  d.actor(0).vel(Vec(1, 0, 0));
  d.update();
  Game::Destructible* first = piece(0);
  Game::Destructible* second = piece(1);
  ASSERT_EQ(first->joint(0).other, second);
  // Saved while the partner still exists, so the state holds the joint and the partner's id for
  // the second half of the test.
  const std::string s = MVTest::SavedState(*first);
  // Deleted meanwhile (its area unloaded, or removed by its update): the
  // stored pointer must not be read.
  Game::World.objDelete(*second);
  // `second` is dangling from here on. Linking has to look the partner up by its id and replace
  // the old pointer with null.
  first->linkReferences();
  EXPECT_EQ(first->joint(0).other, nullptr);
  // And a loaded piece whose partner never came back.
  Game::World.objDelete(*first);
  File f(s.data(), UInt(s.size()));
  ASSERT_TRUE(Game::World.objInject(MVTest::THING, f));
  Game::World.linkNewObjects();
  Game::Destructible* back = piece(0);
  ASSERT_NE(back, nullptr);
  // The joint stays in the list, but with no partner it was never made and so counts as broken.
  ASSERT_EQ(back->joints(), 1);
  EXPECT_EQ(back->joint(0).other, nullptr);
  EXPECT_TRUE(back->joint(0).joint.broken());
}

TEST_F(ObjDestructible, BadSavedStatesFail) {
  Game::Destructible& d = make();
  const std::string   whole = MVTest::SavedState(d);
  d.toPieces(); // pieces without joints
  const std::string s = MVTest::SavedState(*piece(1));
  // The actor's state is saved on its own just to learn its size. A piece's state ends with a
  // joint count of 4 bytes, the joints (none here) and the actor's state: with 300 bytes in all
  // and 200 for the actor, the count would start at 96.
  File              state;
  state.writeMem();
  ASSERT_TRUE(piece(1)->actor(0).saveState(state));
  const size_t piece_at = MVTest::OWN_VERSION_AT + 1, mode_at = piece_at + 8;
  const size_t count_at = s.size() - size_t(state.size()) - 4;
  // These two checks prove the computed offsets: the mode byte of a piece is 2 and the joint count
  // is zero. If the saved layout changes, the test stops here instead of damaging unrelated bytes.
  ASSERT_EQ(s[mode_at], 2);
  ASSERT_EQ(s.substr(count_at, 4), std::string(4, '\0'));
  // Returns a copy of `s` with the four bytes at `at` replaced by `v`.
  auto with = [&](size_t at, Int v) {
    std::string t = s;
    std::memcpy(t.data() + at, &v, 4);
    return t;
  };
  // The excessive joint count is the smallest that surely cannot fit: with 96 bytes left from the
  // count on, 96 / 16 + 1 = 7 joints would need 112. The last row cuts an unsplit crate, whose
  // state holds three actors instead of one.
  struct Bad {
    const char* why;
    std::string bytes;
  } bad[] = {
      {"another version", s.substr(0, MVTest::OWN_VERSION_AT) + char(1) + s.substr(MVTest::OWN_VERSION_AT + 1)},
      {"mode 3", s.substr(0, mode_at) + char(3) + s.substr(mode_at + 1)},
      {"a negative joint count", with(count_at, -1)},
      {"more joints than bytes", with(count_at, Int((s.size() - count_at) / 16 + 1))},
      {"the actor's state cut", s.substr(0, s.size() - 1)},
      {"a whole object cut", whole.substr(0, whole.size() - 1)},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.why);
    EXPECT_FALSE(MVTest::LoadState(objs.New(), b.bytes));
  }
  // A piece index beyond the parts: the state is read and dropped, and the
  // world deletes the object at its update.
  Game::Destructible& lost = objs.New();
  // The parts are numbered 0 to 2, so 7 names none of them. Loading still succeeds, unlike in the
  // rows above.
  ASSERT_TRUE(MVTest::LoadState(lost, with(piece_at, 7)));
  EXPECT_EQ(lost.actors(), 0);
  EXPECT_EQ(lost.mesh(), nullptr);
  EXPECT_FALSE(lost.update());
}
} // namespace obj_destructible_test

// Characters: creation from templates (the capsule, the skeleton's
// fallback, the three refusals), moves that ignore orientation, enabling
// with the ragdoll's modes, the update, and the saved state's layout and
// damaged forms.
#include <gtest/gtest.h>

#include <cmath>

#include "base/app.h"
#include "chr_fixtures.h"
#include "file/file.h"
#include "math/matrix3.h"
#include "physics/world_fixture.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::ChrTemplate;
using MVTest::TestChr;

namespace chr_base_test {
class ChrBase : public MVTest::ChrTest {};

// The character is only constructed here, not created from a template, so these values hold before
// any mesh or controller exists. The animation pace follows from the speed: 4.1 / 6 is about 0.68.
TEST_F(ChrBase, ConstructorDefaultsAndAnimationPace) {
  TestChr& a = chrs.New();
  EXPECT_EQ(a.action, Game::ACTION_NONE);
  EXPECT_FLOAT_EQ(a.speed, 4.1f);
  EXPECT_FLOAT_EQ(a.turnSpeed, 3.5f);
  EXPECT_FLOAT_EQ(a.flyingSpeed, 25);
  EXPECT_EQ(a.ragdollMode, Game::RAGDOLL_NONE);
  EXPECT_FLOAT_EQ(a.anim.timeSpeed, 4.1f / 6);
  EXPECT_GE(a.anim.timeOffset, 0);
  EXPECT_LE(a.anim.timeOffset, 1);
}

TEST_F(ChrBase, CreateMakesTheCapsuleFromTheTemplate) {
  // A body's capsule is scaled as it is: 0.4 × 1.5 = 0.6 and 1.8 × 1.5 = 2.7, with its centre half
  // the height up at 1.35. Without a body the height is the scale and the radius a quarter of it,
  // but at least 0.4: 2.4 gives 0.6, while 1.2 would give 0.3 and is raised to 0.4.
  struct Case {
    const char*     name;
    const char16_t* body;
    Flt             scale, radius, height;
    Vec             center; // of the capsule, template at (5, 0, 5)
  } cases[] = {
      {"capsule body, scaled", u"capsule.phys", 1.5f, 0.6f, 2.7f, Vec(5, 1.35f, 5)},
      {"no body: the default", nullptr, 1, 0.4f, 1, Vec(5, 0, 5)},
      {"no body, big", nullptr, 2.4f, 0.6f, 2.4f, Vec(5, 0, 5)},
      {"no body, small: the minimum radius", nullptr, 1.2f, 0.4f, 1.2f, Vec(5, 0, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestChr&        a = chrs.New();
    Game::ObjParams p = ChrTemplate(Vec(5, 0, 5), u"hero.mesh", c.body, c.scale);
    a.create(p);
    EXPECT_NEAR(a.ctrl.radius(), c.radius, 1e-4f);
    EXPECT_NEAR(a.ctrl.height(), c.height, 1e-4f);
    EXPECT_TRUE(MVTest::Near(a.ctrl.center(), c.center, 1e-4f));
    // Holds in all the cases, also where the capsule's centre lies above the template, so the
    // actor's position can be used as the character's place.
    EXPECT_TRUE(MVTest::Near(a.ctrl.actor.pos(), Vec(5, 0, 5), 1e-4f)) << "anchored at the template";
    EXPECT_EQ(a.ctrl.actor.obj(), &a);
    EXPECT_NEAR(a.skel.scale(), c.scale, 1e-5f);
    chrs.removeValid(chrs.elms() - 1);
  }
}

TEST_F(ChrBase, CreateFindsTheSkeletonAndTheYaw) {
  TestChr&        a = chrs.New();
  Game::ObjParams p = ChrTemplate(Vec(5, 0, 5), u"plain.mesh");
  p.matrix.orn().setRotateY(-PI / 2); // forward axis (1, 0, 0) or (-1, 0, 0)
  a.create(p);
  ASSERT_NE(a.skel.skeleton(), nullptr) << "plain.mesh has none: plain.skel";
  EXPECT_EQ(a.skel.skeleton(), Skeletons.find(u"plain.skel"));
  const Matrix m = p.matrixFinal();
  // The yaw is measured from +z: a forward axis of (0, 0, 1) gives PI / 2 - PI / 2 = 0, and (1, 0,
  // 0) gives -PI / 2.
  EXPECT_NEAR(a.angle.x, std::atan2(m.z.z, m.z.x) - PI / 2, 1e-5f);
  EXPECT_NEAR(std::cos(a.angle.x + PI / 2), m.z.x, 1e-5f) << "faces the forward axis";
  EXPECT_NEAR(std::sin(a.angle.x + PI / 2), m.z.z, 1e-5f);
  // The default animations: the present ones bound, the missing ones empty.
  ASSERT_NE(a.skelAnimCache.walk, nullptr);
  EXPECT_NE(a.skelAnimCache.walk->animation(), nullptr);
  // A missing animation still has an entry, just one without data, so a null entry and a null
  // animation have to be told apart.
  ASSERT_NE(a.skelAnimCache.dodgeL, nullptr);
  EXPECT_EQ(a.skelAnimCache.dodgeL->animation(), nullptr);
}

TEST_F(ChrBase, CreateRefusesTemplatesItCannotWalk) {
  // The hook prints the exit text, which EXPECT_EXIT then compares with the whole expected
  // message.
  App.onExit = PhysicsTest::PrintExitText;
  const char* capsule_only = "Character Controller can be created only from PhysBody Capsule";
  struct Case {
    const char16_t *mesh, *body;
    const char*     message;
  } cases[] = {
      {u"hero.mesh", u"two.phys", capsule_only},
      {u"hero.mesh", u"box.phys", capsule_only},
      {nullptr, u"capsule.phys", "Attempting to create a character without Mesh"},
      {u"lost.mesh", u"capsule.phys", "Attempting to create a character without Skeleton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Game::ObjParams p = ChrTemplate(Vec(5, 0, 5), c.mesh, c.body);
    // Runs in a child process, so neither the new character nor the exit reaches this one.
    EXPECT_EXIT(chrs.New().create(p), testing::ExitedWithCode(255), PhysicsTest::WholeText(c.message));
  }
  // App outlives the test, so the hook must not stay behind for the next one.
  App.onExit = nullptr;
}

TEST_F(ChrBase, MovesCarryEverythingAndIgnoreOrientation) {
  TestChr& a = NewChr();
  // Creates the ragdoll first, so there is a third part that has to move along with the skeleton
  // and the controller.
  a.ragdollValidate();
  const Vec ragdoll = a.ragdoll.pos(), actor = a.ctrl.actor.pos();
  const Flt yaw = a.angle.x;
  Matrix    m;
  m.orn().setRotateY(1.0f);
  m.pos = Vec(8, 1, 2);
  a.matrix(m);
  // The move is (3, 1, -3). The bodies keep their own offsets from the character, so they are
  // compared by this shift and not by the new position.
  const Vec d = Vec(8, 1, 2) - Vec(5, 0, 5);
  EXPECT_TRUE(MVTest::Near(a.pos(), Vec(8, 1, 2), 1e-4f));
  EXPECT_TRUE(MVTest::Near(a.ctrl.actor.pos(), actor + d, 1e-4f));
  EXPECT_TRUE(MVTest::Near(a.ragdoll.pos(), ragdoll + d, 1e-4f));
  EXPECT_FLOAT_EQ(a.angle.x, yaw);
  EXPECT_TRUE(MVTest::Near(a.matrix().z, Vec(0, 0, 1), 1e-5f)) << "the rotation is not taken";
}

TEST_F(ChrBase, EnableAndDisableFollowTheRagdollMode) {
  // Disabling makes the controller kinematic in every mode, but the ragdoll only when a mode uses
  // it. Enabling frees whichever is in charge: the controller without a ragdoll or with a partial
  // one, not with a full one, and the ragdoll in both of its modes.
  struct Case {
    Game::CHR_RAGDOLL mode;
    Bool              ctrlEnabled, ragdollEnabled, ragdollDisabled; // kinematic flags
  } cases[] = {
      {Game::RAGDOLL_NONE, false, false, false},
      {Game::RAGDOLL_PART, false, false, true},
      {Game::RAGDOLL_FULL, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TestChr& a = NewChr();
    a.ragdollValidate();
    // Set to the opposite of what disable() would give, so an untouched ragdoll can be told from a
    // changed one. The same is done the other way round before enable().
    a.ragdoll.kinematic(false);
    a.ragdollMode = c.mode;
    a.disable();
    EXPECT_TRUE(a.ctrl.actor.kinematic());
    EXPECT_EQ(a.ragdoll.kinematic(), c.ragdollDisabled);
    a.ragdoll.kinematic(true);
    a.enable();
    EXPECT_EQ(a.ctrl.actor.kinematic(), c.ctrlEnabled);
    EXPECT_EQ(a.ragdoll.kinematic(), c.mode == Game::RAGDOLL_NONE) << "untouched without a ragdoll mode";
    chrs.removeValid(chrs.elms() - 1);
  }
}

TEST_F(ChrBase, MemoryAddressChangedPointsTheBodiesBack) {
  TestChr& a = NewChr();
  a.ragdollValidate();
  // The bodies point back at their character, and that pointer goes stale when the character moves
  // in memory. Clearing both pointers shows that the call sets them again.
  a.ctrl.actor.obj(nullptr);
  a.ragdoll.obj(nullptr);
  a.memoryAddressChanged();
  EXPECT_EQ(a.ctrl.actor.obj(), &a);
  EXPECT_EQ(a.ragdoll.obj(), &a);
}

TEST_F(ChrBase, FullRagdollUpdateCopiesItsPoseInsteadOfActing) {
  TestChr& a = NewChr();
  Settle();
  a.ragdollEnable();
  // Asks for a walk that a normal update would start, so the input staying 0 shows that the action
  // was skipped.
  a.actionMoveDir(Vec(1, 0, 0));
  // Lifted by 2, well clear of the bound of 1.5 below, so the skeleton only passes if it took its
  // pose from the ragdoll.
  a.ragdoll.pos(a.ragdoll.pos() + Vec(0, 2, 0));
  ASSERT_TRUE(a.update());
  EXPECT_EQ(a.input.move.z, 0) << "no action ran";
  const Int body = a.skelAnimCache.body;
  ASSERT_GE(body, 0);
  // The pelvis follows its actor up.
  EXPECT_GT(a.skel.bone(body).matrix().pos.y, 1.5f);
}

// --- saved state ---
std::string Saved(Game::Chr& c) { return MVTest::SavedState(c); }

TEST_F(ChrBase, SavedBlockHoldsOnlyWhatItsModesNeed) {
  TestChr& a = NewChr();
  Settle();
  const size_t plain = Saved(a).size();
  // Measures the ragdoll's own state apart from the character, so the size expected for the
  // reacting case is not a fixed number.
  File ragdoll_state;
  ragdoll_state.writeMem();
  a.ragdollValidate();
  ASSERT_TRUE(a.ragdoll.saveState(ragdoll_state, true));
  // An idle block is the base size. A dodge adds one 4-byte number, a target walk three of them,
  // and a reaction its time plus the ragdoll. The direction is part of every block, so walking
  // along one adds nothing.
  struct Case {
    const char* name;
    void (*set)(Game::Chr&);
    size_t extra;
  } cases[] = {
      {"idle", [](Game::Chr&) {}, 0},
      {"dodging: its step", [](Game::Chr& c) { c.dodging = 1, c.dodgeStep = 0.5f; }, 4},
      {"walking a direction: nothing more", [](Game::Chr& c) { c.actionMoveDir(Vec(1, 0, 0)); }, 0},
      {"walking to a target: the target", [](Game::Chr& c) { c.action = Game::ACTION_MOVE_TO; }, 12},
      {"reacting: the time and the ragdoll", [](Game::Chr& c) { c.ragdollBlend(); },
       4 + size_t(ragdoll_state.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestChr& b = NewChr();
    c.set(b);
    EXPECT_EQ(Saved(b).size(), plain + c.extra);
    chrs.removeValid(chrs.elms() - 1);
  }
  // The tail of an idle one: moveDir, the 84 raw bytes of anim, the action.
  a.anim.timeOffset = 0.25f;
  const std::string s = Saved(a);
  EXPECT_EQ(s.back(), 0) << "ACTION_NONE";
  Flt offset;
  // The last byte is the action and the 84 before it are anim, where the offset is the fifteenth
  // 4-byte value: 85 - 56 puts it 29 bytes before the end. Copied by bytes, as that place need not
  // be aligned for a Flt. Moving a member of anim changes the saved format.
  std::memcpy(&offset, s.data() + s.size() - 1 - 84 + 14 * 4, 4);
  EXPECT_FLOAT_EQ(offset, 0.25f);
  EXPECT_EQ(s[MVTest::OWN_VERSION_AT], 0);
}

TEST_F(ChrBase, LoadRestoresTheCharacterAndItsDirectionWalk) {
  TestChr& a = NewChr();
  Settle();
  a.moveWalking = true;
  a.speed = 3;
  a.angle = Vec2(0.5f, -0.25f);
  a.anim.crouch = 0.75f;
  a.actionMoveDir(Vec(1, 0, 0));
  const std::string s = Saved(a);
  // Removed before the load, so the new character finds its old place free.
  chrs.removeValid(0);

  TestChr& b = chrs.New();
  ASSERT_TRUE(MVTest::LoadState(b, s));
  EXPECT_TRUE(b.moveWalking);
  EXPECT_FLOAT_EQ(b.speed, 3);
  EXPECT_FLOAT_EQ(b.angle.y, -0.25f);
  EXPECT_FLOAT_EQ(b.anim.crouch, 0.75f);
  EXPECT_EQ(b.action, Game::ACTION_MOVE_DIR);
  EXPECT_EQ(b.mesh(), Meshes.find(u"hero.mesh")());
  EXPECT_EQ(b.ctrl.actor.obj(), &b);
  EXPECT_GE(b.skelAnimCache.footR, 0) << "the cache is set again";
  // Saving again gives the same bytes, which also covers the fields not checked one by one here.
  EXPECT_EQ(Saved(b), s);
  const Vec start = b.ctrl.actor.pos();
  for (int i = 0; i < 30; i++) Frame();
  EXPECT_EQ(b.input.move.z, 1) << "keeps walking";
  // The loaded character faces 0.5 + PI / 2, about 2.07 rad away from its direction, so part of
  // the 0.6 s goes into turning and the distance is set low.
  EXPECT_GT(b.ctrl.actor.pos().x - start.x, 0.3f);
}

// The block holds the target but not the path, so loading has to find the way again. When that
// fails the load itself still succeeds: the character is left idle and keeps its target.
TEST_F(ChrBase, LoadOfATargetWalkSearchesAgain) {
  struct Case {
    Vec               target;
    Game::CHR_ACTION  action;
  } cases[] = {{Vec(20, 0, 5), Game::ACTION_MOVE_TO}, {Vec(5, 0, 500), Game::ACTION_NONE}};
  for (const Case& c : cases) {
    TestChr& a = NewChr();
    a.action = Game::ACTION_MOVE_TO;
    a.moveTarget = c.target;
    const std::string s = Saved(a);
    TestChr& b = chrs.New();
    ASSERT_TRUE(MVTest::LoadState(b, s));
    EXPECT_EQ(b.action, c.action);
    EXPECT_TRUE(MVTest::Near(b.moveTarget, c.target, 1e-5f));
    // A path exists exactly when the walk goes on; an idle character must not keep points.
    EXPECT_EQ(b.path.elms() > 0, c.action == Game::ACTION_MOVE_TO);
    chrs.clear();
  }
}

TEST_F(ChrBase, DamagedStatesFailTheLoad) {
  TestChr& a = NewChr();
  const std::string s = Saved(a);
  // Idle, no dodge: action last, before it anim and moveDir, dodging, and
  // the ragdoll mode.
  const size_t action_at = s.size() - 1, ragdoll_at = s.size() - 1 - 84 - 8 - 4 - 1;
  ASSERT_EQ(s[ragdoll_at], 0);
  struct Case {
    const char* name;
    size_t      at;
    char        value;
  } cases[] = {
      {"another version", MVTest::OWN_VERSION_AT, 1},
      {"an action no code knows", action_at, 3},
      {"a ragdoll mode no code knows", ragdoll_at, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string d = s;
    d[c.at] = c.value;
    // Each damaged state gets a new character, so nothing left by an earlier failed load plays a
    // part.
    EXPECT_FALSE(MVTest::LoadState(chrs.New(), d));
  }
  // Starts with an empty state and goes up in steps of 7 bytes, always short of the full size, so
  // the data ends inside many different fields.
  for (size_t cut = 0; cut < s.size(); cut += 7) EXPECT_FALSE(MVTest::LoadState(chrs.New(), s.substr(0, cut))) << cut;
  // A mesh that does not load fails instead of ending the program.
  std::string renamed = s;
  const size_t at = renamed.find("hero.mesh"); // ASCII names are stored 8-bit
  ASSERT_NE(at, std::string::npos);
  // Replacing one letter keeps the length of the name, so the rest of the block stays readable and
  // the mesh is the only thing wrong.
  renamed[at] = 'x';
  // Refuses just the renamed mesh and passes other names on to the usual loader.
  ResourceLoader<Mesh> = [](Mesh& m, const Str& name) { return !Equal(name(), u"xero.mesh") && MVTest::LoadChrMesh(m, name); };
  EXPECT_FALSE(MVTest::LoadState(chrs.New(), renamed));
}
} // namespace chr_base_test

namespace chr_base_test {
TEST_F(ChrBase, LoadKeepsARagdollReaction) {
  TestChr& a = NewChr();
  Settle();
  ASSERT_TRUE(a.ragdollBlend());
  // Short of the 0.34 s at which a reaction ends, so it is saved while still running.
  a.ragdollTime = 0.1f;
  const std::string s = Saved(a);
  TestChr& b = chrs.New();
  ASSERT_TRUE(MVTest::LoadState(b, s));
  EXPECT_EQ(b.ragdollMode, Game::RAGDOLL_PART);
  EXPECT_FLOAT_EQ(b.ragdollTime, 0.1f);
  EXPECT_EQ(b.ragdoll.bones(), a.ragdoll.bones());
  // The ragdoll made by the load has to point at the new character, not at the one that was saved.
  EXPECT_EQ(b.ragdoll.obj(), &b);
  // Only the size is compared, not the bytes as for the direction walk: it shows that the time and
  // the whole ragdoll are written again.
  EXPECT_EQ(Saved(b).size(), s.size());
}
} // namespace chr_base_test

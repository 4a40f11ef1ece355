// A character's actions, overlay, chair, cutscene pose and flashlight pose
// on the physics stand-in and the manual clock: the action timeline by
// duration, hold and number; an overlay shown only in the frames it is
// asked for; the chair's walk, slide, held seat, stand-up and turn; the
// cutscene animation's face and sound files.
#include <gtest/gtest.h>

#include <filesystem>

#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "cutscenes/cutscene_director.h"
#include "actor_rig.h"
#include "game/chr_fixtures.h"
#include "objects/game_globals.h"
#include "objects/static_object.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "player/player.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace enemy_actions_test {
// The animations by length; "anim/sit.anim" holds "clipIn" at 1 s,
// "anim/over.anim" lifts the body by 0.1.
struct AnimDef {
  // The path as the code asks for it; LoadAnimation() compares it with the requested name.
  const char16_t* name;
  // In seconds.
  Flt             length;
  Bool            loop;
};
// The tests' times rest on these lengths. act1's 2 s end an action of duration 0, act2's 0.5 s are
// well below the 3 s asked for it, and sit's 1.5 s leave 0.5 s after "clipIn" for standing up.
// CutTest_tom has no face entry on purpose.
constexpr AnimDef ANIMS[] = {
    {u"anim/act1.anim", 2, false},
    {u"anim/act2.anim", 0.5f, false},
    {u"anim/sit.anim", 1.5f, false},
    {u"anim/sitloop.anim", 1, true},
    {u"anim/over.anim", 4, true},
    {u"anim/vedrin/flashlight.anim", 1, false},
    {u"Anim/cutscenes/CutTest_maid.anim", 1, false},
    {u"Anim/cutscenes/CutTest_maid_face.anim", 1, false},
    {u"Anim/cutscenes/CutTest_tom.anim", 1, false},
};
// Stands in for the animation files. A name from the table gets its length, its loop flag and one
// key; other names go on to the character fixtures' loader.
Bool LoadAnimation(Animation& a, const Str& name) {
  for (const AnimDef& d : ANIMS) {
    if (!Equal(name(), d.name)) continue;
    a._length = d.length;
    a.loop(d.loop);
    // One key at time 0 that moves "Body" up by 0.1 is enough to tell a posed skeleton from a
    // cleared one.
    AnimKeys& k = a.getBone("Body");
    k.poss.setNum(1);
    k.poss[0] = {0, Vec(0, 0.1f, 0), Vec(0, 0, 0)};
    if (Equal(name(), u"anim/sit.anim")) a.events.New().set("clipIn", 1);
    return true;
  }
  return MVTest::LoadChrAnimation(a, name);
}

// Fixture with the actor skeleton, mesh and animation loaders and one player. Tests make
// characters with make() and seats with chair(), then move time with step() for a frame or run()
// for seconds.
class EnemyActs : public VedrinTest::ActorFrames {
 protected:
  GameGlobals& g = GetGameGlobals();
  Player*      player = nullptr;

  void SetUp() override {
    ActorFrames::SetUp();
    // Set after the base SetUp, so that these loaders are the ones in force when the first
    // character is made.
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = VedrinTest::LoadActorMesh;
    ResourceLoader<Animation> = LoadAnimation;
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    // About 21 units from the place where make() puts characters by default, so the player does
    // not stand in their way.
    player->pos(Vec(20, 0, 20));
  }
  void TearDown() override {
    g.enemies.clear();
    g.statics.clear();
    g.players.objClear();
    ActorFrames::TearDown();
  }
  // A character past its spawning frames (state 2), settled on the ground
  // (or just made, without a frame).
  EnemyManager& make(const Vec& at = Vec(5, 0, 5), Bool settle = true) {
    // Only actions 1 and 2 get a path here; tests that need another number set it themselves.
    Game::ObjParams p = ActorTemplate(at);
    MVTest::TextParam(p, u"action1", u"anim/act1.anim");
    MVTest::TextParam(p, u"action2", u"anim/act2.anim");
    return makeActor(p, settle ? 5 : 0);
  }
  // The chair's fields are written after create() and not through the template, so a test can
  // change one of them on the object returned. The seated loop is the same for each chair.
  StaticObject& chair(const char16_t* name, const Vec& at, Bool turn, const char16_t* anim = u"anim/sit.anim") {
    StaticObject&   s = g.statics.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.sortParams();
    s.create(p);
    s.chair = true;
    s.chairTurn = turn;
    s.objName = name;
    s.chairAnim = anim;
    s.chairLoopAnim = u"anim/sitloop.anim";
    return s;
  }
};

// --- actions ---

TEST_F(EnemyActs, ActionsRunTheirLengthOrDurationAndHoldNeverEnds) {
  // The times lie 0.1 s on either side of the expected end: 1.9 and 2.1 around act1's 2 s, 2.9 and
  // 3.1 around the given 3 s. A firstOver of -1 marks the held action, which must still run after
  // 10 s.
  const struct {
    const char* what;
    Int         n;
    Flt         duration;
    Bool        hold;
    Flt         lastActing, firstOver; // seconds after the start
    const char* path;
  } rows[] = {
      {"duration 0: the animation's length", 1, 0, false, 1.9f, 2.1f, "anim/act1.anim"},
      {"a duration of its own", 2, 3, false, 2.9f, 3.1f, "anim/act2.anim"},
      {"held", 1, 0, true, 10, -1, "anim/act1.anim"},
  };
  for (const auto& r : rows) {
    EnemyManager& e = make();
    const Int     before = e.state;
    // Taken before the action starts, from the place and facing the character has at that moment.
    const Vec     ahead = e.pos() + e.matrix().z;
    e.playAction(r.n, r.duration, r.hold, 1, true, Vec(0, 0, 0), 1);
    EXPECT_EQ(e.state, 9) << r.what;
    EXPECT_EQ(e.prevState, before) << r.what;
    EXPECT_EQ(e.currentAction(), r.n) << r.what;
    EXPECT_EQ(e.actionAnim, Str(r.path)) << r.what;
    EXPECT_TRUE(e.mainMotion.is()) << r.what;
    EXPECT_TRUE(e.actionKinematic) << r.what;
    EXPECT_LT(Dist(e.actionPoint, ahead), 1e-3f) << r.what << ": a zero point is the spot a unit ahead";
    EXPECT_TRUE(e.blockBox.is()) << r.what;
    EXPECT_TRUE(e.ctrl.actor.ignored(player->ctrl.actor)) << r.what << ": the player walks through";
    run(e, r.lastActing);
    EXPECT_EQ(e.state, 9) << r.what;
    if (r.firstOver < 0) continue;
    // Only the difference is run, since lastActing seconds have passed already: 2.1 - 1.9 leaves
    // 0.2 s.
    run(e, r.firstOver - r.lastActing);
    EXPECT_EQ(e.state, 10) << r.what;
    EXPECT_FALSE(e.actionKinematic) << r.what;
    // The state is 10 and the kinematic flag is off already, but the box and the ignored player
    // are given back one frame later.
    step(e);
    EXPECT_FALSE(e.blockBox.is()) << r.what << ": the box goes with the action";
    EXPECT_FALSE(e.ctrl.actor.ignored(player->ctrl.actor)) << r.what;
  }
}

TEST_F(EnemyActs, ANumberOutsideTheSixKeepsThePathAndAGivenPointIsKept) {
  EnemyManager& e = make();
  // Puts act2 in place as the current path, so that the call with 7 has something to keep.
  e.playAction(2, 1, false, 1, false, Vec(0, 0, 0), 1);
  e.playAction(7, 1, false, 1, false, Vec(3, 0, 4), 1);
  EXPECT_EQ(e.actionAnim, Str("anim/act2.anim"));
  // The number is taken over although no path belongs to it; only the path stays as it was.
  EXPECT_EQ(e.currentAction(), 7);
  EXPECT_EQ(e.actionPoint, Vec(3, 0, 4));
  // Replacing a path: 1..6 only.
  e.setActionAnim(3, u"anim/act1.anim");
  e.setActionAnim(0, u"x.anim");
  e.setActionAnim(7, u"x.anim");
  // Numbers count from 1 and the array from 0, so action 3 is actions[2]. 0 and 7 lie just outside
  // either end and must leave the array alone.
  EXPECT_EQ(e.actions[2], Str("anim/act1.anim"));
  for (Int i : {0, 1, 3, 4, 5}) EXPECT_NE(e.actions[i], Str("x.anim")) << i;
  // Duration 0 takes the animation's own length, so the end 2 s away shows that act1 is really
  // loaded for number 3.
  e.playAction(3, 0, false, 1, false, Vec(0, 0, 0), 1);
  EXPECT_NEAR(e.actionEndTime - Time.time(), 2, 1e-3f) << "the new path's length";
}

TEST_F(EnemyActs, AnOverlayShowsOnlyInTheFramesItIsAskedFor) {
  EnemyManager& e = make();
  const Int     body = e.skel.findBoneI("Body");
  // A bone that is not found gives a negative index, which must not reach bone() below.
  ASSERT_GE(body, 0);
  for (Int frame = 1; frame <= 3; frame++) {
    step(e);
    // Clears the last frame's pose, so the 0.1 measured below comes from this frame's overlay
    // alone.
    e.skel.clear();
    e.playOverlayAnim(u"anim/over.anim", true, 1);
    // Uses up the request: extraPending is false afterwards, so the next frame needs a new
    // playOverlayAnim().
    e.animateOverlay();
    EXPECT_NEAR(e.extraAnimTime, 0.02f * Flt(frame), 1e-4f) << frame;
    EXPECT_NEAR(e.skel.bone(body).pos.y, 0.1f, 1e-4f) << frame << ": posed in the frame it is asked";
    EXPECT_FALSE(e.extraPending);
  }
  step(e);
  e.skel.clear();
  e.animateOverlay(); // not asked this frame
  EXPECT_EQ(e.extraAnimTime, 0) << "starts over";
  EXPECT_EQ(e.skel.bone(body).pos.y, 0);
  // An overlay the data lacks poses nothing and does not end the program.
  e.playOverlayAnim(u"anim/none.anim", true, 1);
  e.animateOverlay();
  EXPECT_EQ(e.skel.bone(body).pos.y, 0);
}

// --- the chair ---

TEST_F(EnemyActs, SittingWalksSlidesHoldsAtClipInAndStandsUpOnTheSignal) {
  // chairTurn decides which way the character faces after standing up: z 1 without it, z -1 with
  // it.
  const struct {
    Bool turn;
    Flt  facingZ; // of the forward axis once standing
  } rows[] = {{false, 1}, {true, -1}};
  for (const auto& r : rows) {
    EnemyManager& e = make(Vec(5, 0, 5));
    chair(u"Chair01", Vec(7, 0, 5), r.turn);
    ASSERT_TRUE(e.useChair(u"chair01")) << "the name's letter case is ignored";
    EXPECT_EQ(e.state, 26);
    EXPECT_NE(e.action, Game::ACTION_NONE) << "it walks first";
    // The walk: the controller is not kinematic yet.
    Int frames = 0;
    // The limit of 500 frames, 10 s, makes a walk that never arrives fail the test instead of
    // hanging it.
    while (e.action != Game::ACTION_NONE && frames++ < 500) {
      EXPECT_FALSE(e.ctrl.actor.kinematic());
      step(e);
    }
    ASSERT_LT(frames, 500) << "the walk ends";
    step(e);
    EXPECT_TRUE(e.ctrl.actor.kinematic()) << "then it slides";
    EXPECT_TRUE(e.actionKinematic);
    // Measured as the slide begins, to be compared with the gap one second later.
    const Flt gap = Dist(e.chairPos, Vec(7, 0, 5));
    run(e, 1);
    EXPECT_LT(Dist(e.chairPos, Vec(7, 0, 5)), gap) << "toward the seat";
    run(e, 1);
    EXPECT_EQ(e.chairSpeed, 0) << "held at clipIn";
    EXPECT_NEAR(e.pos().y, 0, 0.05f) << "its feet at the seat's foot, not sunk into the floor";
    EXPECT_LT(Dist(e.pos(), Vec(7, 0, 5)), 0.1f);
    EXPECT_TRUE(e.blockBox.is());
    // The seated motion must not move on by itself: its time is compared for equality after 3 s
    // more.
    const Flt held = e.chairMotion.time;
    run(e, 3);
    EXPECT_EQ(e.chairMotion.time, held) << "the seat holds until asked";
    EXPECT_EQ(e.chairLoopMotion.blend, 1) << "the seated loop plays";
    // The first call does two things: it asks the character to stand up and reports that this is
    // not done. The 0.5 s of the sit animation after "clipIn" then fit into the next second.
    EXPECT_FALSE(e.consumeSignal()) << "asked: not yet up";
    run(e, 1);
    EXPECT_TRUE(e.standUpDone);
    EXPECT_FALSE(e.ctrl.actor.kinematic());
    EXPECT_FALSE(e.actionKinematic);
    EXPECT_NEAR(e.matrix().z.z, r.facingZ, 0.05f) << r.turn;
    EXPECT_EQ(e.state, 26) << "until its script moves it on";
    // The second call finds the character standing, returns true and clears both flags, so the
    // signal is given only once.
    EXPECT_TRUE(e.consumeSignal());
    EXPECT_FALSE(e.standUpAwaited || e.standUpDone);
    // Both rows name their chair "Chair01". The first has to go, or the second row could find the
    // wrong one.
    g.enemies.clear();
    g.statics.clear();
  }
}

TEST_F(EnemyActs, AChairNotFoundChangesNothing) {
  EnemyManager& e = make();
  // The name fits but the flag does not, so a search by name alone would wrongly succeed.
  chair(u"Chair01", Vec(7, 0, 5), false).chair = false; // a static that is no chair
  const Int before = e.state;
  EXPECT_FALSE(e.useChair(u"Chair01"));
  EXPECT_FALSE(e.useChair(u"Other"));
  EXPECT_EQ(e.state, before);
  // The failed search must leave no trace: no chair name remembered and no walk begun.
  EXPECT_FALSE(e.chairName.is());
  EXPECT_EQ(e.action, Game::ACTION_NONE);
}

TEST_F(EnemyActs, AChairWithoutAnAnimationEndsTheProgram) {
  EnemyManager& e = make(Vec(5, 0, 5), false);
  chair(u"Bare", Vec(7, 0, 5), false, u"");
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the tests. It checks
  // the exit code and matches the text on the error output as a regular expression, hence the
  // escaped dots.
  EXPECT_EXIT(e.useChair(u"Bare"), testing::ExitedWithCode(255), "Error\\. Chair Bare was missing an animation\\.");
}

// --- the cutscene pose ---

TEST_F(EnemyActs, TheCutsceneAnimationsFaceAndSoundNames) {
  // "_face" goes in before the extension and the folder stays; the sound name loses both folder
  // and extension. So "Anim/cutscenes/X.anim" gives "Anim/cutscenes/X_face.anim" and "X".
  const struct {
    const char16_t* anim;
    const char16_t* face;
    const char16_t* sound;
  } rows[] = {
      {u"Anim/cutscenes/CutTest_maid.anim", u"Anim/cutscenes/CutTest_maid_face.anim", u"CutTest_maid"},
      {u"Anim/cutscenes/X.anim", u"Anim/cutscenes/X_face.anim", u"X"},
      // A character's own folder: the tracks go by the file's name alone.
      {u"Anim/gardener/die.anim", u"Anim/gardener/die_face.anim", u"die"},
      {u"Anim/uncletom/tom_death.anim", u"Anim/uncletom/tom_death_face.anim", u"tom_death"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(EnemyManager::CutsceneFaceAnim(r.anim), Str(r.face));
    EXPECT_EQ(EnemyManager::CutsceneSoundName(r.anim), Str(r.sound));
  }
}

// Adds a running sound system and a single sound file, the maid's "_sfx" track, so a scene with
// only one of its tracks can be tried.
class EnemyCutscene : public EnemyActs {
 protected:
  VedrinTest::GameFolder folder;
  CutsceneDirector&      d = GetCutsceneDirector();

  void SetUp() override {
    EnemyActs::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"EnemyCutscene"));
    Platform::DSound::Reset();
    Platform::WinMM::Reset();
    std::filesystem::create_directories(folder.path("data/Sound/cutscenes"));
    ASSERT_TRUE(SndTest::WriteSoundFile(folder.path("data/Sound/cutscenes/CutTest_maid_sfx.wav"),
                                        SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(2205, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
  }
  // The director lets go of its sounds before the sound system shuts down. The ClockPump covers
  // ShutSound() because nothing else moves the manual clock there.
  void TearDown() override {
    d.reset();
    {
      MVTest::ClockPump pump;
      ShutSound();
    }
    VedrinTest::CloseInputWindow();
    EnemyActs::TearDown();
  }
};

TEST_F(EnemyCutscene, APoseAtItsPlaceWithItsFaceAndTheCutscenesSounds) {
  EnemyManager& e = make();
  // Made inactive first, so that the check below shows the pose itself waking the character.
  e.setInactive(true);
  const Int before = e.state;
  e.playCutsceneAnim(Vec(8, 0, 6), Vec(8, 0, 9), u"Anim/cutscenes/CutTest_maid.anim");
  EXPECT_FALSE(e.inactive) << "made active";
  EXPECT_TRUE(e.ctrl.actor.kinematic());
  EXPECT_LT(Dist(e.pos(), Vec(8, 0, 6)), 1e-3f);
  EXPECT_EQ(e.cutscenePos, Vec(8, 0, 6));
  EXPECT_TRUE(e.mainMotion.is() && e.faceMotion.is());
  EXPECT_EQ(e.state, EnemyManager::STATE_CUTSCENE);
  EXPECT_EQ(e.prevState, before);
  EXPECT_TRUE(e.cutsceneActor);
  EXPECT_EQ(d.sfx.name(), Str("Sound/cutscenes/CutTest_maid_sfx.wav")) << "the sfx track alone is enough";
  // The pose plays out where it was put, and the state goes back.
  run(e, 1.5f);
  EXPECT_LT(Dist(e.pos(), Vec(8, 0, 6)), 1e-3f);
  EXPECT_EQ(e.state, before);
  EXPECT_FALSE(e.faceMotion.is());
  // Without a face animation or sounds: the face motion cleared, no sounds.
  d.reset();
  e.playCutsceneAnim(Vec(8, 0, 6), Vec(8, 0, 9), u"Anim/cutscenes/CutTest_tom.anim");
  EXPECT_TRUE(e.mainMotion.is());
  EXPECT_FALSE(e.faceMotion.is());
  EXPECT_EQ(d.sfx.name(), Str());
}

// A scene that poses an actor twice gives it back the state it had before
// the first pose, not the cutscene state, once the second pose is over.
TEST_F(EnemyCutscene, ASecondPoseKeepsTheStateFromBeforeTheFirst) {
  EnemyManager& e = make();
  e.state = 2;
  e.playCutsceneAnim(Vec(8, 0, 6), Vec(8, 0, 9), u"Anim/cutscenes/CutTest_maid.anim");
  // The state is already STATE_CUTSCENE at this call. If it were stored as prevState, the
  // character would return to the cutscene state and stay there.
  e.playCutsceneAnim(Vec(9, 0, 6), Vec(9, 0, 9), u"Anim/cutscenes/CutTest_maid.anim");
  EXPECT_EQ(e.prevState, 2);
  run(e, 1.5f);
  EXPECT_EQ(e.state, 2);
  EXPECT_EQ(e.cutscenePos, Vec(9, 0, 6));
}

// --- the flashlight pose ---

TEST_F(EnemyActs, TheFlashlightPosePlaysOnWhileLitAndNotWhileTalking) {
  EnemyManager& e = make();
  e.talking = true;
  e.playFlashlightAnim();
  EXPECT_FALSE(e.flashlightMotion.is()) << "talking";
  // Each obstacle is lifted before the next is tried, so each failed start has one cause only.
  e.talking = false;
  e.eyelids = 1;
  e.playFlashlightAnim();
  EXPECT_FALSE(e.flashlightMotion.is()) << "eyes held shut";
  e.eyelids = 0;
  e.playFlashlightAnim();
  ASSERT_TRUE(e.flashlightMotion.is());
  // Lit frame after frame, the pose plays on to full blend and its end.
  Int frames = 0;
  // Asks again each frame, as a light that stays on does. If a repeated call restarted the pose,
  // it would never end and the limit of 200 frames would be reached.
  while (e.flashlightMotion.is() && frames++ < 200) {
    e.playFlashlightAnim();
    step(e);
  }
  EXPECT_LT(frames, 200) << "the pose ends";
  // 60 frames of 0.02 s are 1.2 s, more than the animation's 1 s, so the blends have to take time
  // of their own.
  EXPECT_GT(frames, 60) << "after its blend-in, second and blend-out";
}
} // namespace enemy_actions_test

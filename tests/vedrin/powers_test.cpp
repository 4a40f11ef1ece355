// The powers on the physics stand-in with keys pressed through the input
// stand-ins, on frames of 1/64 s: telekinesis' strain, lift, break, drain
// and let-go; mind control's start, order and refusals; the choice of power
// by the skill keys; the spotted rules; the beam's emitters.
#include <gtest/gtest.h>

#include <filesystem>

#include "application/input_devices.h"
#include "base/app.h"
#include "application/kb_codes.h"
#include "application/mouse.h"
#include "base/app.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "math/shape.h"
#include "graphics/camera.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/world_classes.h"
#include "platform/clock.h"
#include "platform/win32/dinput.h"
#include "platform/win32/window.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/game_hud.h"
#include "ui/journal.h"
#include "ui/game_menu.h"
#include "cutscenes/cutscene_director.h"
#include "objects/chores.h"
#include "objects/world_time.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

// The combustion fixture sets the mode of this global to MAIN for its tests and puts the old value
// back in its TearDown.
extern GameSaves Saves;

namespace powers_test {
// The player keeps pointers to these buttons, not copies, so they live at namespace scope and
// outlast each test's player.
const InputButton USE(INPUT_KEYBOARD, KB_SPACE), DROP(INPUT_KEYBOARD, KB_G);
// The index is also the power number a key chooses: the key at SKILL[0] gives power 0, SKILL[1]
// gives power 1, SKILL[3] gives power 3. SetUp binds them to the player's slots in the same order.
const InputButton SKILL[5] = {{INPUT_KEYBOARD, KB_1}, {INPUT_KEYBOARD, KB_2}, {INPUT_KEYBOARD, KB_3},
                              {INPUT_KEYBOARD, KB_4}, {INPUT_KEYBOARD, KB_5}};

// A subtitle shows (its end lies ahead).
Bool Subtitled() { return GetStoryScreen().subtitleEnd > Flt(Time.curTimeMs()); }

// Fixture that puts a player at the origin, a small box 3 m ahead on the z axis and a character 2
// m to the side. A test sets the levels and the object under the cursor, presses a key, calls
// Frame() and then calls the power's method itself. The skill manager, the HUD, the camera control
// and the journal are shared by the whole process, so they are reset both before and after a test.
class Powers : public MVTest::ChrTest {
 protected:
  // Belongs to the global players container: SetUp adds it there and TearDown clears the
  // container, so the pointer must not be used after that.
  Player*      player = nullptr;
  ItemObject   item;
  EnemyManager chr;

  // The window must open before a test can press keys. ASSERT_NO_FATAL_FAILURE is needed because a
  // fatal assertion inside a helper leaves just that helper; without the wrapper the set-up would
  // go on without a window.
  void SetUp() override {
    ChrTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"Powers"));
    // The cast is unchecked and holds only while the container makes Player objects.
    player = &static_cast<Player&>(GetGameGlobals().players.objNew());
    player->ctrl.actor.create(MV::Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    player->keyUse = &USE;
    player->keyDrop = &DROP;
    for (Int i = 0; i < 5; i++) player->keySkill[i] = &SKILL[i];
    // A cube of 0.4 m resting on y = 0, with its middle at z = 3. It starts kinematic; taking hold
    // of it is expected to make it dynamic, which the carrying test checks.
    item.actor().create(MV::Box(Vec(-0.2f, 0, 2.8f), Vec(0.2f, 0.4f, 3.2f)), 1, null, true);
    chr.ctrl.actor.create(MV::Capsule(0.3f, 1.8f, Vec(2, 0.9f, 0), Vec(0, 1, 0)));
    ResetPowers();
    Frame(); // the first frame after the set-up only starts the count
  }
  // The skill manager and the cursor reference point at item and chr, which are members of the
  // fixture and are destroyed after this method. They are let go first, while the objects and the
  // player still exist, and the base class is torn down last.
  void TearDown() override {
    SkillManager& sk = GetSkillManager();
    sk.grab.del();
    sk.target.clear();
    ResetPowers();
    // Mind control starts the heat haze (5 s of game time): a later suite's
    // spotted character would wait for it to end.
    EffectsManager& fx = GetEffectsManager();
    fx.hazeOn = false;
    fx.hazeTime = 0;
    GetGameGlobals().objUnderCursor.clear();
    GetGameGlobals().players.objClear();
    VedrinTest::CloseInputWindow();
    ChrTest::TearDown();
  }
  // Brings the shared managers to a known start: no power acting, levels at 0, energy full. A test
  // must therefore raise the levels it needs. The combustion fields charging, fired and nextScorch
  // are not covered; the Combustion fixture resets those itself.
  static void ResetPowers() {
    SkillManager& sk = GetSkillManager();
    sk.phase = 0, sk.canAct = false, sk.holdTime = 0, sk.holdDist = 0, sk.releaseRequest = false;
    sk._pullDone = false, sk.pullTime = 0, sk.powerInUse = false, sk.controlled = nullptr;
    sk.telekinesisLevel = sk.mindControlLevel = sk.memoryEraseLevel = sk.combustionLevel = 0;
    GetGameHud().energy = 100;
    GetCameraControl().reset();
    // Set after the reset, so that grabbing is enabled whatever the reset leaves in the flag.
    GetCameraControl().grabEnabled = true;
    GetDayProgress().inTutorial = false;
    // The test of the skill keys ends with the journal shown, which would block the choice of
    // power in the next test.
    GetJournal().hide();
  }
  // Changes just the held state of the key. The game's code sees a press or a release after the
  // next Frame(), which is why the tests pair the two calls.
  static void Key(int scan, bool down) { VedrinTest::HoldKey(scan, down); }
  // One frame of 1/64 s: the clock, then the keys as the main loop reads them.
  static void Frame() {
    // The step is in nanoseconds: 15,625,000 x 64 = 1,000,000,000. A step of 1/64 s is exact in
    // binary floating point, so adding up frames brings no rounding error and the tests can count
    // in frames.
    Platform::ClockAdvance(15625000);
    Time.update();
    VedrinTest::ReadInput();
  }
  // Sets the object under the cursor directly, so the tests do not depend on where the camera
  // looks.
  void Under(Game::Obj* o) { GetGameGlobals().objUnderCursor.set(o); }
};

// --- telekinesis ---

TEST_F(Powers, AStrainPullsAfterTheItemsPowerInSecondsThenPullDoneHoldsTwoSeconds) {
  SkillManager& sk = GetSkillManager();
  sk.telekinesisLevel = 5;
  item.weight = 4;
  item.power = 3;
  Under(&item);
  sk.canAct = true;
  Key(KB_SPACE, true);
  Int frames = 0;
  // The limit of 5 s makes a strain that never finishes fail the count below instead of looping
  // forever. The use key stays down throughout.
  while (!sk.pullDone() && frames < 64 * 5) {
    Frame();
    sk.telekinesis();
    sk.update();
    frames++;
    if (!sk.pullDone()) {
      EXPECT_EQ(sk.phase, 1);
      EXPECT_TRUE(GetCameraControl().aimZoom);
    }
  }
  // The item's power of 3 is read as seconds: 3 x 64 = 192 frames and one more to pass the limit,
  // with one frame of slack either way.
  EXPECT_NEAR(frames, 3 * 64 + 1, 1) << "just over 3 s";
  EXPECT_TRUE(item.usedEvent);
  EXPECT_FALSE(item.used) << "a pulled item stays in the world";
  EXPECT_FALSE(sk.grab.is()) << "a strain lifts nothing";
  // The forced release next frame, then the flag for 2 s.
  Frame();
  // The use key is still down, so the phase returns to 0 because of the release request and not
  // because the key was let go. The request is used up by the same call.
  sk.telekinesis();
  EXPECT_EQ(sk.phase, 0);
  EXPECT_FALSE(sk.releaseRequest);
  EXPECT_FALSE(GetCameraControl().aimZoom);
  // Starts at 1 because the frame above has already passed with the flag set. The loop calls
  // update() alone, so the flag must run out without any help from telekinesis(): 2 x 64 + 1 = 129
  // frames.
  Int held = 1;
  for (; sk.pullDone() && held < 64 * 3; held++) {
    Frame();
    sk.update();
  }
  EXPECT_NEAR(held, 2 * 64 + 1, 1);
  Key(KB_SPACE, false);
}

// Takes hold of the item, carries it for half a second and lets it go, once for each level in the
// table, checking what the grab changes on the actor and what the release gives back.
TEST_F(Powers, CarryingDrainsByLevelAndMovesTheHeldItem) {
  // With a weight of 2 the rate is (6 - level) x 9 a second: level 5 gives 9, level 3 gives 27,
  // level 1 gives 45. A higher level thus drains more slowly.
  const struct {
    Int level;
    Flt perSecond;
  } ROWS[] = {{5, 9}, {3, 27}, {1, 45}};
  SkillManager& sk = GetSkillManager();
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.level);
    sk.telekinesisLevel = r.level;
    item.weight = 2;
    GetGameHud().energy = 100;
    Under(&item);
    sk.canAct = true;
    Key(KB_SPACE, true);
    Frame();
    sk.telekinesis();
    // An ASSERT, because the lines below read the grab's own fields and mean nothing without one.
    ASSERT_TRUE(sk.grab.is());
    EXPECT_FALSE(item.actor().kinematic()) << "made dynamic";
    EXPECT_EQ(item.actor().dominance(), 3);
    EXPECT_TRUE(item.actor().ignored(player->ctrl.actor));
    EXPECT_EQ(sk.grab.localPos, Vec(0, 0.05f, 0));
    EXPECT_EQ(sk.grab.power, 10);
    EXPECT_EQ(GetGameHud().energy, 100) << "the first frame only takes hold";
    // 32 frames are half a second, so the energy should end near 95.5 at level 5, 86.5 at level 3
    // and 77.5 at level 1.
    for (Int i = 0; i < 32; i++) {
      Frame();
      sk.telekinesis();
    }
    EXPECT_NEAR(GetGameHud().energy, 100 - r.perSecond / 2, 0.05f);
    // Released: the item collides with the player again.
    Key(KB_SPACE, false);
    Frame();
    sk.telekinesis();
    EXPECT_FALSE(sk.grab.is());
    EXPECT_FALSE(item.actor().ignored(player->ctrl.actor));
    EXPECT_FALSE(sk.target.valid());
    EXPECT_EQ(sk.phase, 0);
    // Makes the item kinematic again; otherwise the next row could not tell whether its own grab
    // made it dynamic.
    item.actor().kinematic(true);
  }
}

// The limit is an energy of 1, both for taking hold and for keeping hold: 0.99 refuses the grab
// and 0.5 drops what is held.
TEST_F(Powers, WithoutEnergyNothingIsGrabbedAndWhatIsHeldIsDropped) {
  SkillManager& sk = GetSkillManager();
  sk.telekinesisLevel = 5;
  item.weight = 1;
  Under(&item);
  sk.canAct = true;
  GetGameHud().energy = 0.99f;
  Key(KB_SPACE, true);
  Frame();
  sk.telekinesis();
  EXPECT_FALSE(sk.grab.is());
  EXPECT_EQ(sk.phase, 0);
  GetGameHud().energy = 100;
  // The key has not been released since the refusal, so this is no new push. Once the energy is
  // back, holding the key is enough to grab.
  Frame();
  sk.telekinesis();
  ASSERT_TRUE(sk.grab.is());
  GetGameHud().energy = 0.5f;
  Frame();
  sk.telekinesis();
  // The use key is still down, so the lack of energy alone causes the drop. It must undo what a
  // normal release undoes: the ignored collision with the player, the loop sound and the zoom.
  EXPECT_FALSE(sk.grab.is());
  EXPECT_FALSE(item.actor().ignored(player->ctrl.actor));
  EXPECT_FALSE(sk.loopSound.playing());
  EXPECT_FALSE(GetCameraControl().aimZoom);
  Key(KB_SPACE, false);
}

TEST_F(Powers, TheDropKeyMovesTheHoldPointWithTheMouse) {
  SkillManager& sk = GetSkillManager();
  sk.telekinesisLevel = 5;
  item.weight = 2;
  Under(&item);
  sk.canAct = true;
  Key(KB_SPACE, true);
  Frame();
  sk.telekinesis();
  ASSERT_TRUE(sk.grab.is());
  // Taken after the grab, so that the checks below compare against the distance at which the item
  // was first held.
  const Flt start = sk.holdDist;
  Frame();
  sk.telekinesis();
  EXPECT_EQ(sk.holdDist, start) << "the mouse alone does not move it";
  Key(KB_G, true);
  Frame();
  // Read after Frame() and before telekinesis(), so it is the same mouse movement the power sees.
  // The hold distance changes by 1.7 times that value: a movement of 0.1 shifts it by 0.17.
  const Flt dy = Ms.d().y;
  sk.telekinesis();
  EXPECT_FLOAT_EQ(sk.holdDist, start + dy * 1.7f);
  Key(KB_G, false);
  Key(KB_SPACE, false);
}

// A destructible object takes 3 s to break although its power is 5, unlike a strained item, whose
// power gives the number of seconds. The name is checked through the player, which keeps it after
// the break.
TEST_F(Powers, ADestructibleBreaksAfterThreeSecondsAndItsNameIsKept) {
  SkillManager& sk = GetSkillManager();
  sk.telekinesisLevel = 1;
  DestructObject d;
  d.name = "vase";
  d.power = 5;
  Under(&d);
  sk.canAct = true; // allowed at the start, whatever the level now
  Key(KB_SPACE, true);
  Int frames = 0;
  while (!d.broken && frames < 64 * 5) {
    Frame();
    sk.telekinesis();
    frames++;
  }
  EXPECT_NEAR(frames, 3 * 64 + 1, 1);
  EXPECT_EQ(player->lastDestroyed, Str("vase"));
  EXPECT_TRUE(GetCameraControl().aimHold) << "a break sets both camera power flags";
  // At level 1 the rate is 5 x 0.2 x 30 = 30 a second. After 193 frames about 90.5 is gone and 9.5
  // is left, so a full bar outlasts the break. The measured frame count is used, so the slack in
  // the check above does not spoil this one.
  EXPECT_NEAR(GetGameHud().energy, 100 - 1.0f * 30 * Flt(frames) / 64, 0.01f) << "rate (6 - 1) x 0.2";
  Key(KB_SPACE, false);
}

// --- mind control ---

TEST_F(Powers, MindControlStartsOnACharacterWhoseFlagAndLevelAllowIt) {
  // State 15 is the controlled state that a successful start leaves behind. The rows vary one
  // condition at a time: level, flag, state and kind of object. The fifth row starts in state 15
  // with 1.5 left and expects that value to stay, so taking the character again must not refill
  // its time.
  const struct {
    const char* label;
    Int         level;
    Bool        flag;
    Int         state;
    Bool        character;
    Bool        taken;
    Flt         control; // the character's control time after the start
  } ROWS[] = {
      {"level 2", 2, true, 0, true, true, 4},
      {"level 0", 0, true, 0, true, false, 0},
      {"no mc flag", 3, false, 0, true, false, 0},
      {"state 12", 3, true, 12, true, false, 0},
      {"already held keeps its timer", 3, true, 15, true, true, 1.5f},
      {"no character", 3, true, 0, false, false, 0},
  };
  SkillManager& sk = GetSkillManager();
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.label);
    sk.mindControlLevel = r.level;
    sk.powerInUse = false;
    sk.controlled = nullptr;
    chr.canControl = r.flag;
    chr.state = r.state;
    chr.mcDuration = r.state == 15 ? 1.5f : 0;
    // Both arms of the conditional need one common type. Casting one of them to the base pointer
    // lets the other convert, since EnemyManager* and ItemObject* have no conversion to each
    // other.
    Under(r.character ? static_cast<Game::Obj*>(&chr) : &item);
    Key(KB_SPACE, true);
    Frame();
    sk.mindControl();
    Key(KB_SPACE, false);
    // A frame with the key up, so that the next row's press counts as a new push.
    Frame();
    EXPECT_EQ(sk.powerInUse, r.taken);
    EXPECT_EQ(sk.controlled, r.taken ? &chr : nullptr);
    EXPECT_EQ(chr.state, r.taken ? 15 : r.state);
    EXPECT_FLOAT_EQ(chr.mcDuration, r.control);
    if (!r.taken) {
      EXPECT_TRUE(Subtitled()) << "the refusal's line";
    }
    // Clears what a successful row leaves behind. The subtitle's end goes back to 0, or the line
    // from one refusal would satisfy the check of the next.
    sk.setPowerActive(false);
    sk.loopSound.del();
    GetStoryScreen().subtitleEnd = 0;
  }
}

// At level 3 an item 2.9 m from the character can be ordered and one at exactly 3 m cannot. The
// distance is measured from the character and not from the player.
TEST_F(Powers, AnOrderReachesItemsStrictlyWithinTheLevelInMetres) {
  const struct {
    Flt  dist;
    Bool ordered;
  } ROWS[] = {{2.9f, true}, {3, false}};
  SkillManager& sk = GetSkillManager();
  sk.mindControlLevel = 3;
  chr.canControl = true;
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.dist);
    // The row before leaves the character in state 16 with a target, so both are cleared before it
    // is taken again.
    chr.state = 0;
    chr.mcTarget.clear();
    item.actor().pos(chr.pos() + Vec(r.dist, 0, 0));
    Under(&chr);
    Key(KB_SPACE, true);
    Frame();
    sk.mindControl();
    ASSERT_TRUE(sk.powerInUse);
    Key(KB_SPACE, false);
    Frame();
    // Called with the key up: control lasts between the two presses and does not need the key
    // held.
    sk.mindControl();
    Under(&item);
    Key(KB_SPACE, true);
    Frame();
    sk.mindControl();
    Key(KB_SPACE, false);
    EXPECT_FALSE(sk.powerInUse) << "an order ends the control either way";
    // An order that is too far still ends the power, but the character stays in state 15 and the
    // manager still points at it. An order within reach moves it to state 16, hands it the item
    // and clears both the manager's pointer and the cursor.
    EXPECT_EQ(chr.state, r.ordered ? 16 : 15);
    EXPECT_EQ(chr.mcTarget.get(), r.ordered ? &item : nullptr);
    EXPECT_EQ(sk.controlled, r.ordered ? nullptr : &chr);
    EXPECT_EQ(GetGameGlobals().objUnderCursor.get(), r.ordered ? nullptr : &item);
    Frame();
  }
}

// The character itself stays under the cursor for the second press. It is not an item, so the
// press ends the control instead of giving an order.
TEST_F(Powers, ASecondPressWithoutAnItemEndsControlSilentlyAndExhaustionEndsIt) {
  SkillManager& sk = GetSkillManager();
  sk.mindControlLevel = 1;
  chr.canControl = true;
  Under(&chr);
  Key(KB_SPACE, true);
  Frame();
  sk.mindControl();
  Key(KB_SPACE, false);
  ASSERT_TRUE(sk.powerInUse);
  // Wipes any subtitle shown at the start, so that the check below sees just what the second press
  // does.
  GetStoryScreen().subtitleEnd = 0;
  Frame();
  Key(KB_SPACE, true);
  Frame();
  sk.mindControl();
  Key(KB_SPACE, false);
  EXPECT_FALSE(sk.powerInUse);
  EXPECT_FALSE(Subtitled()) << "no message";
  // Taken again, then the energy runs out.
  chr.state = 0;
  Frame();
  Key(KB_SPACE, true);
  Frame();
  sk.mindControl();
  Key(KB_SPACE, false);
  ASSERT_TRUE(sk.powerInUse);
  // Below the limit of 1. Unlike the second press, running out of energy shows a subtitle.
  GetGameHud().energy = 0.9f;
  Frame();
  sk.mindControl();
  EXPECT_FALSE(sk.powerInUse);
  EXPECT_EQ(sk.phase, 0);
  EXPECT_FALSE(sk.loopSound.playing());
  EXPECT_TRUE(Subtitled());
}

// --- the choice of power and being spotted ---

TEST_F(Powers, TheFirstPushedSkillKeyOfAnUnlockedPowerIsChosen) {
  SkillManager& sk = GetSkillManager();
  sk.telekinesisLevel = 1;
  sk.memoryEraseLevel = 1;
  // The powers are numbered 1 telekinesis, 2 mind control, 3 memory erase and 4 combustion. A 0 in
  // keys means no second key. The rows build on each other, since the player's power carries over:
  // the first row expects the starting 0 to stay because mind control has level 0.
  const struct {
    Int  keys[2];
    Int  power; // after
  } ROWS[] = {
      {{KB_3, 0}, 0},    // mind control locked: silent
      {{KB_2, 0}, 1},
      {{KB_4, KB_2}, 1}, // the order of the keys, not of the presses
      {{KB_4, 0}, 3},
      {{KB_1, KB_5}, 0},
  };
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.power);
    for (Int k : r.keys)
      if (k) Key(k, true);
    Frame();
    player->updatePowers();
    EXPECT_EQ(player->power, r.power);
    for (Int k : r.keys)
      if (k) Key(k, false);
    // Lets the keys come up for a frame, so the next row's press is a fresh one.
    Frame();
  }
  // Not while a power acts, nor with the journal shown.
  sk.phase = 1;
  Key(KB_2, true);
  Frame();
  player->updatePowers();
  // The last row left power 0, and the second key would have changed it to 1 as in the table, so
  // an unchanged 0 shows that the choice was refused.
  EXPECT_EQ(player->power, 0);
  Key(KB_2, false);
  sk.phase = 0;
  GetJournal().show();
  Frame();
  Key(KB_2, true);
  Frame();
  player->updatePowers();
  EXPECT_EQ(player->power, 0);
  Key(KB_2, false);
}

// The control is set up by hand, with no character behind it. The phase is 0 because an acting
// power blocks the skill keys, as the test above checks. Pressing the third key chooses power 2
// again and keeps the control; the first key changes to power 0 and ends it.
TEST_F(Powers, LeavingMindControlReleasesItsCharacterChoosingItAgainDoesNot) {
  SkillManager& sk = GetSkillManager();
  sk.mindControlLevel = 1;
  player->power = 2;
  sk.powerInUse = true;
  sk.phase = 0;
  Key(KB_3, true);
  Frame();
  player->updatePowers();
  Key(KB_3, false);
  EXPECT_TRUE(sk.powerInUse);
  Frame();
  Key(KB_1, true);
  Frame();
  player->updatePowers();
  Key(KB_1, false);
  EXPECT_EQ(player->power, 0);
  EXPECT_FALSE(sk.powerInUse);
}

TEST_F(Powers, ASpottedPlayerLosesUnlessErasingIsLearntAndEnergyRemains) {
  // Outside the tutorial room the player is saved by an erase level above 0 and an energy of at
  // least 1: 0.99 loses, 1.0 does not, and the spotted flag stays in both cases. In the tutorial
  // room 0.5 is enough once erasing is learnt, and the flag is cleared whether the player loses or
  // not. In a scripted view nothing happens at all, and no flash starts.
  const struct {
    const char* label;
    Int         eraseLevel;
    Flt         energy;
    Bool        tutorial, scriptedView;
    Bool        lost, stillSpotted, flash;
  } ROWS[] = {
      {"not learnt, full energy", 0, 100, false, false, true, true, true},
      {"learnt, 0.99", 1, 0.99f, false, false, true, true, true},
      {"learnt, 1.0", 1, 1, false, false, false, true, true},
      {"tutorial room, 0.5", 1, 0.5f, true, false, false, false, true},
      {"tutorial room, not learnt", 0, 0.5f, true, false, true, false, true},
      {"scripted view", 0, 0, false, true, false, true, false},
  };
  SkillManager& sk = GetSkillManager();
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.label);
    sk.memoryEraseLevel = r.eraseLevel;
    GetGameHud().energy = r.energy;
    GetDayProgress().inTutorial = r.tutorial;
    GetCameraControl().cinematic = r.scriptedView;
    sk.phase = r.scriptedView ? 6 : 0; // a scripted build-up lets the frame through
    // The three flags are set anew for each row, because the checks read what a single
    // updatePowers() call makes of them.
    GetEffectsManager().flashOn = false;
    player->gameOverPending = false;
    player->powerInterrupted = true;
    player->updatePowers();
    EXPECT_EQ(player->gameOverPending, r.lost);
    EXPECT_EQ(player->powerInterrupted, r.stillSpotted);
    EXPECT_EQ(GetEffectsManager().flashOn, r.flash);
  }
  player->gameOverPending = false;
  player->powerInterrupted = false;
}

// While the player is not interruptible the call must change neither flag. Otherwise it sets the
// spotted flag and also the release request, the same one the strain test sees used up by
// telekinesis().
TEST_F(Powers, InterruptAsksTheTargetToLetGoOnlyWhileInterruptible) {
  SkillManager& sk = GetSkillManager();
  sk.target.set(&item);
  player->powerInterruptible = false;
  player->interruptPower();
  EXPECT_FALSE(player->powerInterrupted);
  EXPECT_FALSE(sk.releaseRequest);
  player->powerInterruptible = true;
  player->interruptPower();
  EXPECT_TRUE(player->powerInterrupted);
  EXPECT_TRUE(sk.releaseRequest);
  player->clearPowerInterrupt();
  EXPECT_FALSE(player->powerInterrupted);
}

TEST_F(Powers, TheBeamsEmittersRideATwoSecondTriangleWave) {
  const Vec target(0, 0, 8);
  Flt       top = 0;
  Int       turn = -1;
  // Two seconds are one full wave: the pulse climbs from 0 to 1 in 64 frames and falls back in the
  // next 64, by 1/64 a frame. The strict comparison below keeps the first frame at which the top
  // was reached.
  for (Int f = 0; f < 64 * 2; f++) {
    Frame();
    player->powerBeam(target, u"mindcontrol1.particle");
    if (player->beamPulse > top) top = player->beamPulse, turn = f;
  }
  EXPECT_FALSE(player->beamReload);
  EXPECT_TRUE(player->beamUpdated);
  EXPECT_GT(top, 1 - 1e-4f);
  EXPECT_NEAR(turn, 64, 1) << "the peak after 1 s";
  EXPECT_NEAR(player->beamPulse, 0, 3.f / 64) << "back down after 2 s";
  // Emitter n at 1/n of the pulse along the line; emitter 0 at the hand.
  const Vec from = player->pos();
  EXPECT_EQ(player->beam[0].shape.point, from);
  // Starts at 1, since emitter 0 sits at the hand and would divide by zero in this formula. With a
  // pulse of 0.5, emitter 1 would be halfway to the target and emitter 2 a quarter of the way.
  for (Int n = 1; n < Player::BEAMS; n++) {
    SCOPED_TRACE(n);
    EXPECT_LT(Dist(player->beam[n].shape.point, from + (target - from) * (player->beamPulse / Flt(n))), 1e-4f);
  }
}
} // namespace powers_test

namespace powers_test {
// --- combustion ---

class Combustion : public Powers {
 protected:
  // The set-up saves particle files under relative names but makes their directory through this
  // object, so it relies on relative names resolving inside this folder.
  VedrinTest::GameFolder folder;
  Int                    oldMode = 0;
  Matrix                 oldCam;

  // Runs the base set-up first, then keeps the save mode and the camera matrix, because both are
  // global and must be given back in TearDown.
  void SetUp() override {
    Powers::SetUp();
    oldMode = Saves.mode;
    oldCam = Cam.matrix;
    std::filesystem::create_directories(folder.path("data/particle"));
    for (const char16_t* name : {u"data/particle/sparkles.particle", u"data/particle/explosion2.particle",
                                 u"data/particle/skeletonFire2.particle"})
      ASSERT_TRUE(Particles().save(name, false));
    // The camera looks down and ahead to -z: the aim meets the ground.
    Vec z(0, -1, -1);
    z.normalize();
    Cam.matrix.setPosDir(Vec(0, 1.7f, 0), z);
    Saves.mode = GameSaves::MAIN;
  }
  // The combustion is cancelled while the player still exists, before the base class clears it.
  // The next scorch index goes back to 0 because the scorch test counts its slots from there.
  void TearDown() override {
    SkillManager& sk = GetSkillManager();
    sk.cancelCombustion();
    sk.nextScorch = 0;
    sk.charging = sk.fired = false;
    Saves.mode = oldMode;
    Cam.matrix = oldCam;
    Powers::TearDown();
  }
};

// The limit is strict: an energy of 90 casts nothing and costs nothing, while 91 casts and leaves
// 0. The use key stays down for the whole test, so each frame with enough energy is a new cast.
TEST_F(Combustion, ALesserCastNeedsEnergyAboveNinetyEmptiesItAndTheTwentyFirstScorchReplacesTheFirst) {
  SkillManager& sk = GetSkillManager();
  sk.combustionLevel = 1;
  player->power = 4;
  GetGameHud().energy = 90;
  Key(KB_SPACE, true);
  Frame();
  sk.combustion();
  EXPECT_EQ(sk.phase, 0) << "90 is not enough";
  EXPECT_FALSE(sk.scorchVisible);
  EXPECT_EQ(GetGameHud().energy, 90);
  Vec first;
  // The decals form a ring of 20 slots, and the index moves on before it is used. Cast 1 writes
  // slot 1, cast 19 slot 19, cast 20 slot 0 and cast 21 slot 1 again, over the first one.
  for (Int cast = 1; cast <= 21; cast++) {
    SCOPED_TRACE(cast);
    // Moves the player 1 m along x for each cast, so the scorches land in different places and the
    // replaced one can be told from the first.
    player->ctrl.actor.pos(Vec(Flt(cast), 0.9f, 0));
    GetGameHud().energy = 91;
    Frame();
    sk.combustion();
    EXPECT_EQ(GetGameHud().energy, 0);
    EXPECT_TRUE(sk.scorchVisible);
    EXPECT_NEAR(sk.targetPos.y, 0, 1e-3f) << "on the ground";
    EXPECT_EQ(sk.nextScorch, cast % 20);
    EXPECT_EQ(sk.scorch[sk.nextScorch].matrix.pos, sk.targetPos);
    EXPECT_EQ(sk.scorch[sk.nextScorch].color, Vec4(0, 0, 0, 0.6f));
    if (cast == 1) first = sk.targetPos;
  }
  EXPECT_NE(sk.scorch[1].matrix.pos, first) << "the 21st took the first one's decal";
  Key(KB_SPACE, false);
}

// Follows one charged cast: it needs an energy above 10, takes the whole bar at the start, grows
// while the key is held and is thrown when the key comes up.
TEST_F(Combustion, TheChargeSaturatesAtTwoAndOneReleaseThrowsOnce) {
  SkillManager& sk = GetSkillManager();
  sk.combustionLevel = 5;
  player->power = 4;
  GetGameHud().energy = 10;
  Key(KB_SPACE, true);
  Frame();
  sk.combustion();
  EXPECT_FALSE(sk.charging) << "energy 10 starts nothing";
  GetGameHud().energy = 11;
  Frame();
  sk.combustion();
  ASSERT_TRUE(sk.charging);
  EXPECT_EQ(sk.phase, 4);
  EXPECT_EQ(GetGameHud().energy, 0) << "the start empties the bar";
  EXPECT_NE(sk.firstHit, Vec(0, 0, 0));
  // With the step of 0.5 a second that the upper check allows for, the charge reaches 2 after 4 s,
  // or 256 frames. The other 64 frames show that it stops there; the last step may pass 2 by no
  // more than 0.5 / 64.
  for (Int f = 0; f < 64 * 5; f++) {
    Frame();
    sk.combustion();
  }
  EXPECT_GE(sk.buildUp, 2);
  EXPECT_LE(sk.buildUp, 2 + 0.5f / 64 + 1e-5f) << "no growth past 2";
  Key(KB_SPACE, false);
  Frame();
  sk.combustion();
  EXPECT_TRUE(sk.fired);
  EXPECT_FALSE(sk.charging);
  EXPECT_EQ(sk.buildUp, 0);
  EXPECT_EQ(sk.phase, 0);
  for (const Particles& f : sk.fire) EXPECT_FLOAT_EQ(f.radius, 0.001f);
  // A second release without a new press does nothing.
  sk.fire[0].radius = 0.5f;
  Frame();
  sk.combustion();
  EXPECT_TRUE(sk.fired);
  // The 0.5 is a marker. A throw sets the flames' radius to 0.001, as checked above, so finding
  // the marker untouched shows that no second throw took place although the key was still up.
  EXPECT_FLOAT_EQ(sk.fire[0].radius, 0.5f);
}

// The phase and the flags of a running charge are set by hand, so the blast is tested without a
// cast before it.
TEST_F(Combustion, TheBlastMarksItsPlaceAndEndsACharge) {
  SkillManager& sk = GetSkillManager();
  sk.phase = 4;
  sk.charging = sk.scorchVisible = true;
  const Flt medium = GetCameraControl().shake.medium;
  sk.combustionExplode(Vec(3, 0.5f, 3), 2);
  EXPECT_TRUE(sk.exploded);
  EXPECT_EQ(sk.targetPos, Vec(3, 0.5f, 3));
  EXPECT_EQ(sk.blastRadius, 2);
  EXPECT_FALSE(sk.charging);
  EXPECT_FALSE(sk.scorchVisible);
  // The shake is raised by 0.25 and capped at 1: from 0.5 it goes to 0.75, from 0.9 to 1. It is
  // compared with the value read before the blast, as the shake may not start at 0.
  EXPECT_FLOAT_EQ(GetCameraControl().shake.medium, Min(medium + 0.25f, 1.f));
  sk.explodeAt(Vec(1, 0, 1));
  EXPECT_EQ(sk.phase, 0);
  // explodeAt() takes no radius and uses 1, replacing the 2 of the blast before.
  EXPECT_EQ(sk.blastRadius, 1);
}

// A scene drives the charge with one call a frame, with no key held and all level fields at 0.
// After 20 s the charge must be above 19, far past the limit of 2 that a player's cast has.
TEST_F(Combustion, AScenesBuildUpGrowsTheChargeWithoutBoundButNotTheFlames) {
  SkillManager& sk = GetSkillManager();
  // ResetPowers() leaves the charge alone, so it is set to 0 by hand before and after the test.
  sk.buildUp = 0;
  for (Int f = 0; f < 64 * 20; f++) {
    Frame();
    sk.combustionBuildUp(Vec(1, 2, 3));
  }
  EXPECT_EQ(sk.phase, 6);
  EXPECT_EQ(player->power, 4);
  // The level field itself is still 0 from the reset, so during the scene levels() must report
  // something other than the stored fields.
  EXPECT_EQ(sk.levels().telekinesis, 5);
  EXPECT_GT(sk.buildUp, 19);
  for (const Particles& f : sk.fire) {
    EXPECT_LE(f.radius, 2.f / 64 + 1e-6f) << "the largest charged cast's";
    EXPECT_EQ(f.shape.point, Vec(1, 2, 3));
  }
  sk.buildUp = 0;
  sk.phase = 0;
}

// The method returns false both for the refusal and for the start, so the phase is what tells them
// apart: 0 at level 1, 5 at level 2. A single press of the drop key serves both calls.
TEST_F(Combustion, SelfCombustionIsRefusedBelowLevelTwo) {
  SkillManager& sk = GetSkillManager();
  sk.combustionLevel = 1;
  Key(KB_G, true);
  Frame();
  EXPECT_FALSE(sk.specialCombustion());
  EXPECT_EQ(sk.phase, 0);
  sk.combustionLevel = 2;
  EXPECT_FALSE(sk.specialCombustion());
  EXPECT_EQ(sk.phase, 5) << "the drop key starts it";
  sk.combustion();
  EXPECT_EQ(sk.phase, 5) << "the power's frame waits";
  Key(KB_G, false);
  sk.phase = 0;
}
} // namespace powers_test

namespace powers_test {
// --- the level-up ---

TEST_F(Powers, ALevelUpRaisesTheFirstPowerBelowFiveAndUnlocksTheNext) {
  // One level goes to the first power below 5, in the order of the columns. If that brings it to
  // 5, the next power is unlocked at 1 in the same step: {4, 0, 0, 0} becomes {5, 1, 0, 0}. The
  // notice appears for a newly unlocked power and not for mere growth, and the player ends with
  // the power that was raised or unlocked. With everything at 5 the power stays 0.
  const struct {
    const char* label;
    Int         before[4]; // telekinesis, mind control, memory erase, combustion
    Int         after[4];
    Int         power;
    Bool        notice;
  } ROWS[] = {
      {"the first level", {0, 0, 0, 0}, {1, 0, 0, 0}, 1, true},
      {"telekinesis grows", {2, 0, 0, 0}, {3, 0, 0, 0}, 1, false},
      {"telekinesis full unlocks mind control", {4, 0, 0, 0}, {5, 1, 0, 0}, 2, true},
      {"mind control full unlocks memory erase", {5, 4, 0, 0}, {5, 5, 1, 0}, 3, true},
      {"memory erase full unlocks combustion", {5, 5, 4, 0}, {5, 5, 5, 1}, 4, true},
      {"combustion grows", {5, 5, 5, 3}, {5, 5, 5, 4}, 4, false},
      {"all full raises nothing", {5, 5, 5, 5}, {5, 5, 5, 5}, 0, false},
  };
  SkillManager& sk = GetSkillManager();
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.label);
    sk.telekinesisLevel = r.before[0], sk.mindControlLevel = r.before[1];
    sk.memoryEraseLevel = r.before[2], sk.combustionLevel = r.before[3];
    player->power = 0;
    // Starts as true, so the rows that expect no notice show that it is actively cleared.
    player->newPowerNotice = true;
    player->levelUpRequest = true;
    player->levelUpInCutscene = true;
    player->updateLevelUp();
    EXPECT_EQ(sk.telekinesisLevel, r.after[0]);
    EXPECT_EQ(sk.mindControlLevel, r.after[1]);
    EXPECT_EQ(sk.memoryEraseLevel, r.after[2]);
    EXPECT_EQ(sk.combustionLevel, r.after[3]);
    EXPECT_EQ(player->power, r.power);
    EXPECT_EQ(player->newPowerNotice, r.notice);
    EXPECT_TRUE(player->levelUpRunning);
    EXPECT_FALSE(player->levelUpRequest);
    EXPECT_FALSE(player->levelUpInCutscene);
    // Ends the sequence by hand; with the flag still set, the next row's call would go on with the
    // old sequence instead of starting a new one.
    player->levelUpRunning = false;
  }
}

// A scripted view delays the request but does not lose it: the level stays at 0 and the request
// stays set until the view ends. The flag that allows a level-up in a cutscene is not set in this
// test.
TEST_F(Powers, ARequestWaitsForTheScriptedViewUnlessItMayRunInACutscene) {
  SkillManager& sk = GetSkillManager();
  GetCameraControl().cinematic = true;
  player->levelUpRequest = true;
  player->updateLevelUp();
  EXPECT_EQ(sk.telekinesisLevel, 0);
  EXPECT_TRUE(player->levelUpRequest);
  GetCameraControl().cinematic = false;
  player->updateLevelUp();
  EXPECT_EQ(sk.telekinesisLevel, 1);
  // The sequence: without the animation it ends on its next frame.
  EXPECT_TRUE(player->levelUpRunning);
  player->updateLevelUp();
  EXPECT_FALSE(player->levelUpRunning);
  EXPECT_FALSE(player->levelUpStarted);
}
} // namespace powers_test

namespace powers_test {
// --- new days and autosaves ---

TEST(ChapterSaveName, ByDay) {
  // Days below 1 use the first chapter's name, as 0 and -3 show, and one-digit days get a leading
  // zero. The name begins with a slash.
  const struct {
    Int         day;
    const char* name;
  } ROWS[] = {{0, "/Chapter 01.sav"}, {1, "/Chapter 01.sav"}, {9, "/Chapter 09.sav"},
              {10, "/Chapter 10.sav"}, {12, "/Chapter 12.sav"}, {25, "/Chapter 25.sav"}, {-3, "/Chapter 01.sav"}};
  for (const auto& r : ROWS) EXPECT_EQ(ChapterSaveName(r.day), Str(r.name)) << r.day;
}

// Points the save folder and the profile at a temporary folder, so that real files are written and
// then looked for by name. The folder, the profile and the day are global, so the old values are
// kept and given back.
class Autosave : public Powers {
 protected:
  VedrinTest::GameFolder folder;
  Str                    oldFolder, oldProfile;
  Int                    oldDay = 0;

  void SetUp() override {
    Powers::SetUp();
    GameGlobals& g = GetGameGlobals();
    oldFolder = g.saveFolder, oldProfile = GetGameMenu().mainWindow.profileName, oldDay = GetWorldTime().day;
    std::filesystem::create_directories(folder.path("saves/Ana"));
    g.saveFolder = Str(folder.path("saves/").c_str());
    GetGameMenu().mainWindow.profileName = "Ana";
  }
  void TearDown() override {
    GetGameGlobals().saveFolder = oldFolder;
    GetGameMenu().mainWindow.profileName = oldProfile;
    GetWorldTime().day = oldDay;
    GetCutsceneDirector().number = 0;
    Powers::TearDown();
  }
  bool Saved(const char* name) const { return std::filesystem::exists(folder.path(std::string("saves/Ana/") + name)); }
  // Saved() can tell only that a file exists. Emptying the profile's folder keeps a file from an
  // earlier save from passing for a new one.
  void Clear() const {
    std::filesystem::remove_all(folder.path("saves/Ana"));
    std::filesystem::create_directories(folder.path("saves/Ana"));
  }
};

TEST_F(Autosave, TheAutosaveAndTheDaysChapterSaveWaitForTheScriptedViewAndTheWakeUp) {
  GetWorldTime().day = 12;
  player->autosaveRequest = true;
  // The two reasons to wait are tried one after the other: first the scripted view, then cutscene
  // 41 with the view already over. The request must survive both, and the files appear once
  // neither holds.
  GetCameraControl().cinematic = true;
  player->updateAutosave();
  GetCameraControl().cinematic = false;
  GetCutsceneDirector().number = 41;
  player->updateAutosave();
  EXPECT_TRUE(player->autosaveRequest);
  EXPECT_FALSE(Saved("autosave.sav"));
  GetCutsceneDirector().number = 0;
  player->updateAutosave();
  EXPECT_FALSE(player->autosaveRequest);
  EXPECT_TRUE(Saved("autosave.sav"));
  EXPECT_TRUE(Saved("Chapter 12.sav"));
  // A save request writes the autosave alone.
  Clear();
  player->saveRequest = true;
  player->updateAutosave();
  EXPECT_FALSE(player->saveRequest);
  EXPECT_TRUE(Saved("autosave.sav"));
  EXPECT_FALSE(Saved("Chapter 12.sav"));
}

TEST_F(Autosave, ANewDaysResetFreesTheBodyReleasesThePowerAndAsksForTheAutosave) {
  Player& extra = static_cast<Player&>(GetGameGlobals().players.objNew());
  // Fetched again after the container has grown, so the test does not rely on the pointer from
  // SetUp.
  player = GetPlayer();
  player->power = 2;
  player->ragdolled = true;
  // Puts the body into the opposite of the expected state on three counts, so each check below
  // shows a real change.
  player->ctrl.actor.kinematic(true).collision(false).ray(false);
  GetSkillManager().powerInUse = true;
  Under(&item);
  player->resetForNewDay();
  // The reset sorts out the container too: the second player is marked as extra and the first is
  // not.
  EXPECT_TRUE(GetGameGlobals().players[1].extraPlayer);
  EXPECT_FALSE(player->extraPlayer);
  EXPECT_TRUE(player->autosaveRequest);
  EXPECT_EQ(player->power, 0);
  EXPECT_FALSE(player->ragdolled);
  EXPECT_FALSE(player->ctrl.actor.kinematic());
  EXPECT_TRUE(player->ctrl.actor.collision());
  EXPECT_TRUE(player->ctrl.actor.ray());
  EXPECT_FALSE(GetSkillManager().powerInUse);
  EXPECT_EQ(GetGameGlobals().objUnderCursor.get(), nullptr);
  EXPECT_TRUE(GetChores().refreshed);
  (void)extra;
}
} // namespace powers_test

namespace powers_test {
// --- the day progress ---

TEST(DayProgressChapters, EachChapterOpensOnItsDayOnceAndOnlyWithTutorialHints) {
  DayProgress& dp = GetDayProgress();
  WorldTime&   wt = GetWorldTime();
  const Int    oldDay = wt.day;
  dp.reset();
  // The rows run in order and build on the chapter reached so far. The chapters open on days 0, 2,
  // 5, 8 and 9. The first row shows that nothing opens without hints, the third that the same day
  // does not open twice, and day 19 that nothing follows the fifth chapter.
  const struct {
    Int  day;
    Bool hints;
    Bool opens;
    Int  chapter; // after
  } ROWS[] = {
      {0, false, false, 0}, {0, true, true, 1}, {0, true, false, 1}, {1, true, false, 1}, {2, true, true, 2},
      {5, true, true, 3},   {3, true, false, 3}, {8, true, true, 4},  {9, true, true, 5},  {19, true, false, 5},
  };
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.day);
    wt.day = r.day;
    dp.tutorialHints = r.hints;
    EXPECT_EQ(dp.advanceChapter(), r.opens);
    EXPECT_EQ(dp.chapter, r.chapter);
  }
  dp.tutorialHints = true;
  dp.reset();
  EXPECT_EQ(dp.chapter, 0);
  wt.day = oldDay;
}

TEST_F(Powers, TheDaysLevelGrants) {
  // Every level starts at 3, a value that no grant in the table writes, so a 3 afterwards means
  // the level was left alone. Day 5 sets telekinesis to 5 and mind control to 1 and leaves the
  // other two, while days 3 and 18 change nothing.
  const struct {
    Int day;
    Int after[4]; // telekinesis, mind control, memory erase, combustion
  } ROWS[] = {{1, {0, 3, 3, 3}}, {2, {2, 3, 3, 3}}, {5, {5, 1, 3, 3}}, {9, {5, 5, 1, 0}},
              {10, {5, 5, 5, 1}}, {3, {3, 3, 3, 3}}, {18, {3, 3, 3, 3}}};
  SkillManager& sk = GetSkillManager();
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.day);
    sk.telekinesisLevel = sk.mindControlLevel = sk.memoryEraseLevel = sk.combustionLevel = 3;
    GrantDayLevels(r.day);
    EXPECT_EQ(sk.telekinesisLevel, r.after[0]);
    EXPECT_EQ(sk.mindControlLevel, r.after[1]);
    EXPECT_EQ(sk.memoryEraseLevel, r.after[2]);
    EXPECT_EQ(sk.combustionLevel, r.after[3]);
  }
  sk.telekinesisLevel = sk.mindControlLevel = sk.memoryEraseLevel = sk.combustionLevel = 0;
}

// The first call marks the exit and starts the fade at 0, whatever value was left in it. A second
// call during the fade, with 0.4 reached, must not set it back.
TEST(DayProgressChapters, FinishingTwiceLeavesTheReturnFadeRunning) {
  DayProgress& dp = GetDayProgress();
  dp.reset();
  dp.fade = 0.7f;
  dp.finishTutorial();
  EXPECT_TRUE(dp.tutorialExit);
  EXPECT_EQ(dp.fade, 0);
  dp.fade = 0.4f;
  dp.finishTutorial();
  EXPECT_EQ(dp.fade, 0.4f) << "no restart during the fade";
  // Turned off before the reset to show that reset() clears the exit flag but not this switch. It
  // is turned on again afterwards because the object is shared with other tests.
  dp.tutorialHints = false;
  dp.reset();
  EXPECT_FALSE(dp.tutorialExit);
  EXPECT_FALSE(dp.tutorialHints) << "the settings' switch stays";
  dp.tutorialHints = true;
}
} // namespace powers_test

namespace powers_test {
// Remembers the day its character's script was restarted for.
struct DayScript : EnemyScript {
  // Points at a local variable of the test, which must outlive the script.
  MV::Int* day;
  DayScript(EnemyManager& e, MV::Int& d) : EnemyScript(e), day(&d) {}
  void setDay(MV::Int d) override { *day = d; }
};

// Goes through both outcomes of nextDay(): on day 0 a chapter opens and the day, the charges and
// the power are left for later; on day 1 no chapter opens, the day moves on and the new day's
// reset runs.
TEST_F(Powers, ANewDayOrTheTripToItsChapter) {
  GameGlobals&  g = GetGameGlobals();
  DayProgress&  dp = GetDayProgress();
  WorldTime&    wt = GetWorldTime();
  SkillManager& sk = GetSkillManager();
  const Int     oldDay = wt.day;
  dp.reset();
  EnemyManager& e = static_cast<EnemyManager&>(g.enemies.objNew());
  Int           scriptDay = -1;
  e.script = new DayScript(e, scriptDay);
  ItemObject&   box = static_cast<ItemObject&>(g.items.objNew());
  box.musicbox = true;
  box.musicState = 2;
  // Day 0 opens the first chapter: nothing else happens.
  wt.day = 0;
  // A value other than the refilled 6, so the test can tell the trip to the chapter, which leaves
  // it at 1, from the new day, which fills it up.
  sk.eraseCharges = 1;
  player->nextDay(false);
  EXPECT_TRUE(dp.tutorialRequest);
  EXPECT_EQ(dp.chapter, 1);
  EXPECT_TRUE(player->dayStartDone);
  EXPECT_EQ(wt.day, 0);
  EXPECT_EQ(sk.eraseCharges, 1);
  // Day 1 opens none: the next day.
  wt.day = 1;
  player->power = 3;
  GetStoryScreen().titleShown = false;
  player->nextDay(false);
  EXPECT_EQ(wt.day, 2);
  EXPECT_EQ(sk.eraseCharges, 6);
  EXPECT_EQ(player->power, 0);
  EXPECT_TRUE(player->autosaveRequest);
  EXPECT_EQ(scriptDay, 2) << "the characters' scripts start the new day";
  EXPECT_EQ(box.musicState, 0);
  EXPECT_TRUE(GetStoryScreen().titleShown) << "the day title";
  GetStoryScreen().titleShown = false;
  Time.speed(1); // the title holds the game time
  // The base TearDown clears the players but not these two containers. The characters must also go
  // before scriptDay does, since the script writes into it.
  g.enemies.objClear();
  g.items.objClear();
  dp.reset();
  wt.day = oldDay;
}
} // namespace powers_test

namespace powers_test {
TEST_F(Powers, HintsNameTheKeysAndShowOnlyOnTheirSideOfTheTutorialRoom) {
  Localization& loc = GetLocalization();
  // The expected texts are built from the same key names the game shows, so the test does not
  // depend on the language or the keyboard.
  const Str     use = loc.keyName(USE.name()), drop = loc.keyName(DROP.name()), skill5 = loc.keyName(SKILL[4].name());
  // An empty name would appear on both sides of the comparisons below and hide a missing key name.
  ASSERT_TRUE(use.is());
  // Hint 3 names its key outside the tutorial room and hint 8 inside it; on the other side the
  // text is empty. Where two keys are named, the spaces after the first bracket and before the
  // second both count, so the strings must match exactly.
  const struct {
    Int  hint;
    Bool inTutorial;
    Str  text; // with the mini-tutorial texts empty
  } ROWS[] = {
      {3, false, S + " [" + use + "]"},
      {3, true, S},
      {8, true, S + " [" + use + "]"},
      {8, false, S},
      {13, true, S + " [" + drop + "] " + " [" + drop + "] "},
      {24, true, S + " [" + use + "] " + " [" + drop + "] "},
      {38, true, S + " [" + skill5 + "] "},
      {1, false, S},
      {17, true, S},
      {43, true, S},
      {-1, false, S},
  };
  for (const auto& r : ROWS) EXPECT_EQ(HintText(r.hint, *player, r.inTutorial), r.text) << r.hint << " " << r.inTutorial;
  // Hint 2 names the four movement keys.
  const InputButton w(INPUT_KEYBOARD, KB_W), s(INPUT_KEYBOARD, KB_S), a(INPUT_KEYBOARD, KB_A), d(INPUT_KEYBOARD, KB_D);
  // The order matters: the hint lists forward, back, left and right, separated by commas in one
  // pair of brackets.
  player->keyForward = &w, player->keyBack = &s, player->keyLeft = &a, player->keyRight = &d;
  EXPECT_EQ(HintText(2, *player, false), S + " [" + loc.keyName(w.name()) + "," + loc.keyName(s.name()) + "," +
                                             loc.keyName(a.name()) + "," + loc.keyName(d.name()) + "]");
}
} // namespace powers_test

namespace powers_test {
TEST_F(Powers, TheLateDaysHoldThePowersLevels) {
  // The levels are changed only while combustion is not yet at the day's value. On day 15 a 3
  // becomes 2 and the others go to 5, but a combustion of 2 leaves everything as it is; day 18
  // does the same with 5. Days 14 and 16 both take combustion away, yet only day 16 also sets the
  // power to 0. Days 13 and 25 change nothing.
  const struct {
    Int day;
    Int combustion;  // before
    Int after[4];    // telekinesis, mind control, memory erase, combustion
    Int power;       // after, from 4
  } ROWS[] = {
      {13, 3, {1, 1, 1, 3}, 4}, {14, 3, {1, 1, 1, 0}, 4}, {15, 3, {5, 5, 5, 2}, 4}, {15, 2, {1, 1, 1, 2}, 4},
      {16, 3, {1, 1, 1, 0}, 0}, {17, 0, {1, 1, 1, 0}, 4}, {18, 3, {5, 5, 5, 5}, 4}, {18, 5, {1, 1, 1, 5}, 4},
      {25, 3, {1, 1, 1, 3}, 4},
  };
  SkillManager& sk = GetSkillManager();
  WorldTime&    wt = GetWorldTime();
  const Int     oldDay = wt.day;
  for (const auto& r : ROWS) {
    SCOPED_TRACE(r.day);
    wt.day = r.day;
    // The other powers start at 1, so a level raised to 5 can be told from one left alone.
    sk.telekinesisLevel = sk.mindControlLevel = sk.memoryEraseLevel = 1;
    sk.combustionLevel = r.combustion;
    player->power = 4;
    player->applyLateDayLevels();
    EXPECT_EQ(sk.telekinesisLevel, r.after[0]);
    EXPECT_EQ(sk.mindControlLevel, r.after[1]);
    EXPECT_EQ(sk.memoryEraseLevel, r.after[2]);
    EXPECT_EQ(sk.combustionLevel, r.after[3]);
    EXPECT_EQ(player->power, r.power);
  }
  wt.day = oldDay;
}
} // namespace powers_test

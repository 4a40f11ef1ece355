// The cutscene director's start, per-frame update (hold-to-skip, the cut
// ramp, the dispatch, the focus events), finish, reset and sounds.
//
// Sections: the singleton · start · update · hold-to-skip · focus events ·
// finish · reset · sounds
#include "cutscenes/cutscene_director.h"

#include "application/keyboard.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "frame/game_music.h"
#include "frame/story_screen.h"
#include "graphics/display.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"
#include "ui/map_book.h"

using namespace MV;

namespace {
// The depth-of-field presets the animators' events ask for: range and focus
// distance.
struct FocusPreset {
  Flt range, z;
};
constexpr FocusPreset PRESETS[CutsceneDirector::NO_PRESET] = {{2, 1}, {5.5f, 6}, {3, 2}, {2, 4}, {100, 0}};
// Event names, in the order they are polled, with the preset each pends.
constexpr struct {
  const char* event;
  Int         preset;
} PRESET_EVENTS[] = {{"FNear", 0}, {"FFar", 1}, {"fMidN", 2}, {"fMidF", 3}, {"FOff", 4}};

// The view of play between scenes: depth of field on but all in focus.
void FocusOff() { D.dofPower(1).dofRange(100).dofZ(0); }
} // namespace

// --- the singleton ---
// The director outlives the sound layer at exit: reset (the gameplay shut)
// releases both tracks, and a Sound left over only forgets its record once
// the layer is down, so the destructor is harmless.
CutsceneDirector& GetCutsceneDirector() {
  static CutsceneDirector d;
  return d;
}

// --- start ---
void CutsceneDirector::start(Int n, Int a, Int b, Bool nextDay) {
  // 1. Never while a character has the player spotted.
  if (CameraPlayerSpotted()) return;
  Player* p = GetPlayer();
  // 2.
  CameraControl& cc = GetCameraControl();
  cc.setInspectMode(false);
  cc.skipTime = 0;
  // 3.
  if (p) {
    p->ctrl.actor.vel(Vec(0, 0, 0));
    p->actionBreak();
    p->freeze(false);
  }
  // 4.
  EffectsManager& fx = GetEffectsManager();
  fx.setParallelWorld(false, false);
  // 5.
  Inventory& inv = GetInventory();
  inv.putAwayHeldItem();
  inv.open = false;
  if (MapBook& map = GetMapBook(); map.shown()) map.close();
  // 6.
  number = n;
  paramA = a;
  paramB = b;
  nextDayAfter = nextDay;
  prepared = false;
  wakeInRoom = true;
  step = 0;
  // 7. Black at once, held 1 s, cleared over 1 s.
  fx.fade(0, 1, 1);
  // 8.
  FocusOff();
  D.viewFov(SCENE_FOV, FOV_MODE(0));
  D.motionScale(0);
  // 9. Every switch's lights on again, but for the waking-up scene.
  GameGlobals& g = GetGameGlobals();
  if (n != WAKE_UP)
    for (Int i = g.usableAnimated.elms() - 1; i >= 0; i--)
      if (g.usableAnimated[i].lightSwitch) g.usableAnimated[i].lightsOn();
  // 10. Only doors at rest fully open; their closing is silent.
  for (Int i = g.doors.elms() - 1; i >= 0; i--)
    if (g.doors[i].isOpened()) g.doors[i].shut(false);
  // 11.
  for (Int i = 0; i < SLOTS; i++) {
    actors[i] = nullptr;
    savedPos[i].zero();
    savedState[i] = 0;
  }
}

// --- update ---
void CutsceneDirector::update() {
  const StoryScreen& story = GetStoryScreen();
  // 1.
  if (GetGameGlobals().loading || story.titleShown) return;
  // 2.
  if (step != lastStep) lastStep = step;
  // 3.
  if (number == 0) return;
  // 4.
  if (number != UNSKIPPABLE && !story.videoPlaying && !skipLocked) holdToSkip();
  // 5.
  if (number == 0) return;
  // 6.
  if (cutTime < 1) cutTime += CUT_RISE * Time.d();
  else fadeCut = false;
  // 7. 42 restarts its fade every frame: black over 2 s, held 1 s, cleared
  // over 4 s, for as long as it runs.
  if (number == PLAIN_FOLLOW_UP) GetEffectsManager().fade(2, 4, 1);
  else if (CutsceneScript script = CutsceneScriptOf(number)) script();
  // 8.
  if (prepared && focusActor >= 0 && focusActor < SLOTS && actors[focusActor]) focusEvents(*actors[focusActor]);
}

// --- hold-to-skip ---
// Timed on the game's frame time, so a hold in slow motion takes longer.
void CutsceneDirector::holdToSkip() {
  CameraControl& cc = GetCameraControl();
  if (Kb.b(SKIP_KEY)) cc.skipTime += Time.d();
  else cc.skipTime = 0;
  if (!(cc.skipTime > SKIP_HOLD)) return;
  cc.skipTime = 0;
  if (Player* p = GetPlayer()) p->stopAnimation();
  step++;
  GetEffectsManager().fade(0, 4, 1);
  if (music.playing()) music.stop();
  if (sfx.playing()) sfx.stop();
}

// --- focus events ---
void CutsceneDirector::focusEvents(EnemyManager& a) {
  // 1. A preset lands once a cut's ramp is past 0.8: after the camera cut.
  if (cutTime >= PRESET_AT && focusPreset >= 0 && focusPreset < NO_PRESET) {
    D.dofPower(1).dofRange(PRESETS[focusPreset].range).dofZ(PRESETS[focusPreset].z);
    focusPreset = NO_PRESET;
  }
  // 2.
  const Motion& m = a.mainMotion;
  for (const auto& e : PRESET_EVENTS)
    if (m.eventOccured(e.event)) focusPreset = e.preset;
  if (m.eventOccured("gfade")) GetStoryScreen().fade(1, 2, 1);
  if (m.eventOccured("FFade")) D.dofPower(0.99f);
  // The blur of "FFade" dies away; power 1 and 0 stay.
  if (const Flt power = D.dofPower(); power > 0 && power < 1) D.dofPower(power - FOCUS_DECAY * Time.d());
  if (m.eventOccured("cutF")) {
    cutTime = 0;
    fadeCut = true;
  }
  if (m.eventOccured("cut")) cutTime = 0;
}

// --- finish ---
void CutsceneDirector::finish() {
  EffectsManager& fx = GetEffectsManager();
  Player*         p = GetPlayer();
  // 1.
  GetStoryScreen().slowMotion(0, 1);
  // 2.
  if (music.playing()) music.stop();
  if (sfx.playing()) sfx.stop();
  // 3.
  GetSkillManager().cancelCombustion();
  skipLocked = false;
  // 4.
  D.motionScale(0.04f);
  number = 0;
  fx.setParallelWorld(false, false);
  // 5.
  if (p && p->ctrl.actor.kinematic()) p->ctrl.actor.kinematic(false);
  // 6.
  prepared = false;
  step = 0;
  // 7.
  D.viewFov(PLAY_FOV, FOV_MODE(0));
  FocusOff();
  // 8. The actors back to play; the animation left where it ended blends
  // out.
  for (Int i = SLOTS - 1; i >= 0; i--) {
    EnemyManager* c = actors[i];
    if (!c) continue;
    if (savedState[i] != 0) c->state = savedState[i];
    // The saved place is the character's own position (its feet): moving
    // the controller there would sink the capsule into the floor.
    // An animation still playing blends out in the cutscene state, which
    // holds the character at its pose's place: that place becomes the
    // saved one too, or the move would be undone at the next update.
    if (savedPos[i].any()) {
      c->pos(savedPos[i]);
      c->cutscenePos = savedPos[i];
    }
    c->cutsceneActor = false;
    c->ctrl.actor.kinematic(false);
    c->mainMotion.time += 999;
  }
  // 9.
  for (Int i = 0; i < SLOTS; i++) {
    actors[i] = nullptr;
    savedPos[i].zero();
    savedState[i] = 0;
  }
  // 10.
  if (nextDayAfter && p) p->nextDay(wakeInRoom);
  nextDayAfter = true;
  // 11.
  fx.fade(0, 3, 1);
  // 12.
  if (p) {
    p->hidden = false;
    p->ctrl.actor.collision(true).ray(true).kinematic(false).sleep(false).vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
    p->skeletonOnly = false;
  }
  // 13.
  CameraControl& cc = GetCameraControl();
  cc.mode = 1;
  cc.cinematic = false;
  // 14.
  GetGameMusic().play(0);
  // 15.
  sfx.stop();
  music.stop();
}

// --- reset ---
void CutsceneDirector::reset() {
  number = 0;
  prepared = false;
  soundsPaused = false;
  cutTime = 1;
  fadeCut = false;
  focusPreset = NO_PRESET;
  focusActor = 0;
  step = 0;
  lastStep = -1;
  skipLocked = false;
  nextDayAfter = true;
  wakeInRoom = true;
  GetEffectsManager().setParallelWorld(false, false);
  D.viewFov(PLAY_FOV, FOV_MODE(0));
  FocusOff();
  music.del();
  sfx.del();
}

// --- sounds ---
void CutsceneDirector::playSounds(const Str& name) {
  const Str base = Str("Sound/cutscenes/") + name;
  sfx.create(base + "_sfx.wav", false, 1, VOLUME_AMBIENT);
  sfx.play();
  if (SoundVolume.music() > 0) {
    music.create(base + "_music.wav", false, 1, VOLUME_AMBIENT);
    music.play();
  }
  sfx.fadeInFromSilence(3);
  music.fadeInFromSilence(3);
}

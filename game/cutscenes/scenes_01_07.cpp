// The story's first scenes: the birthday evening and Mary with the devil in
// the kitchen (1), Mary's death (3) and the police at the door (4), Gene's
// evening drink with the Father (5), his death at the oven (6) and the
// Father with the detective afterwards (7). Each routine follows its
// scene's steps: the set-up frame, then one branch per step, built from
// the shared moves (scene_moves.h).
//
// Sections: 1 the birthday evening · 3 Mary's death · 4 the police at the
// door · 5 the guest's drink · 6 the guest at the oven · 7 the Father and
// the detective
#include "cutscenes/scene_moves.h"

#include "base/time.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/static_animated.h"
#include "objects/world_time.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/player.h"

using namespace MV;

namespace Scene {
namespace scenes_01_07 {
// BACK and AHEAD are one unit along z. Added to a waypoint point they give a look target, not a
// position to stand at. DOWN_03 lowers an actor below the point.
const Vec DOWN_03(0, -0.3f, 0), BACK(0, 0, -1), AHEAD(0, 0, 1);

// The particle objects of that name, from the last to the first.
template <typename F> void EachParticle(CChar8* name, F&& f) { Script::EachNamed(GetGameGlobals().particles, name, f); }
template <typename F> void EachAnimatedStatic(CChar8* name, F&& f) {
  Script::EachNamed(GetGameGlobals().animatedStatics, name, f);
}

// Where the player stands still through a scene: scratch 2, facing scratch 3.
void HoldPlayer() { PlacePlayer(Dir().savedPos[2], Dir().savedPos[3]); }
} // namespace scenes_01_07
using namespace scenes_01_07;

// --- 1 the birthday evening -------------------------------------------------
namespace scenes_01_07 {
// Slots 0 to 7: the household from the character table, each with the role
// of its animation "Anim/cutscenes/Cut0_5_" + role + ".anim".
const struct {
  // The row number is also the slot number, so S1_FATHER, S1_MOTHER and S1_MARY depend on this
  // order. Moving a row means changing those constants as well.
  Int    role;
  CChar8* anim;
} BIRTHDAY[] = {{FATHER, "father"}, {MOTHER, "mother"},   {JANITOR, "janitor"}, {GRANDFATHER, "grandfather"},
                {MAID02, "maid02"}, {MAID01, "maid01"},   {TOM, "tom"},         {BUTLER, "butler"}};
// The devil's slot comes after the eight table rows, so the loops over 0 to 7 neither save nor
// pose him with the household.
constexpr Int S1_FATHER = 0, S1_MOTHER = 1, S1_MARY = 5, S1_DEVIL = 8;
const Setting BIRTHDAY_NIGHT{10, 21, 30, false, 0, "night3", 0, 2};

// Takes the cast, then poses the household and the player around the single point "intro_vedrin"
// 0, so that their separate animations fit together. Without that point nobody is frozen, saved or
// posed, but the scene is still marked as prepared and does not set itself up again.
void Setup01() {
  CutsceneDirector& d = Dir();
  // 1.
  Apply(BIRTHDAY_NIGHT);
  d.prepared = true;
  // 2.
  for (Int k = 0; k < 8; k++) TakeRole(k, BIRTHDAY[k].role);
  // 3.
  if (const Vec* p0 = Point("intro_vedrin", 0)) {
    FreezePlayer();
    if (Player* p = ThePlayer()) {
      p->ctrl.actor.pos(*p0 + Vec(0, 0.7f, 0));
      // Uses the position just set, so the target lies straight ahead of the new place and not of
      // the old one.
      ChrFaceTowards(*p, p->pos() + AHEAD);
      p->playAnimation("Anim/cutscenes/Cut0_5_vedrin.anim");
    }
    // A loop of its own, finished before the next one places anybody, so that the saved positions
    // and states are those from before the scene.
    for (Int k = 0; k < 8; k++) Save(k);
    for (Int k = 0; k < 8; k++) Place(Actor(k), *p0, *p0 + AHEAD, CutAnim("0_5", BIRTHDAY[k].anim));
  }
  // 4. The devil exists only as the kitchen part's actor.
  if (const Vec* b0 = Point("intro01b", 0))
    d.actors[S1_DEVIL] = dynamic_cast<EnemyManager*>(CreateProp("devil", *b0 - Vec(0, 0.3f, 0)));
  // 5.
  GetStoryScreen().showTitle(GetLocalization().dayTitle(1));
  // The angle is pi / 6 radians, or 30 degrees.
  D.viewFov(0.5235988f, FOV_MODE(0));
}

// The father's body motion is the clock of this step: the door, the candles, the fade and the end
// all come from its events. Mary and the mother only add their lines, so the step goes on without
// them but not without him.
void Step01Birthday() {
  CutsceneDirector& d = Dir();
  EnemyManager*     father = Actor(S1_FATHER);
  Lines(S1_MARY, MARY_CUT);
  Lines(S1_FATHER, CHARLES_CUT);
  Lines(S1_MOTHER, NANCY_CUT);
  // Repeated every frame, so she keeps to the father's position as he moves. The matrix is made
  // from a position alone and does not copy his rotation.
  if (EnemyManager* mother = Actor(S1_MOTHER); mother && father) mother->teleport(Matrix(father->pos()));
  FollowBone(S1_FATHER);
  // The door opens relative to where the camera is, not to the father who sets it off.
  if (Event(S1_FATHER, "DoorOpen")) EachDoor("wwgarden", [](DoorsObject& door) {
      const Vec& c = Cam.matrix.pos;
      door.openFrom(c.x, c.y, c.z, 1);
    });
  if (Event(S1_FATHER, "blow"))
    EachParticle("candlelight", [](ParticleObject& candle) {
      if (Game::Obj* smoke = CreatePropFrom("particles/birthcandlesmoke", candle.matrix())) smoke->pos(candle.pos());
      // The smoke is a separate object created at the candle's place, so the flame can fade out
      // without taking the smoke with it.
      candle.fade(3);
    });
  if (father && !After(S1_FATHER, "blow")) {
    // The candles' flicker, renewed every frame until the "blow" event. With r from 0.9 to 1.1 the
    // light hangs 1.8 to 2.2 above the father and 0.9 to 1.1 ahead of him; a second random number
    // varies its range between 1.8 and 2.2, so place and size waver separately.
    const Flt r = RandomF(0.9f, 1.1f);
    Light(2 * RandomF(0.9f, 1.1f), father->pos() + Vec(0, 2 * r, r), Vec(1, 0.5f, 0));
  }
  if (Event(S1_FATHER, "endfade")) GetEffectsManager().fade(2, 6, 1);
  if (Event(S1_FATHER, "End")) d.step = 1;
}

// Without "intro01b" the scene holds here until a skip.
void Step01Kitchen() {
  const Vec* b0 = Point("intro01b", 0);
  if (!b0) return;
  CutsceneDirector& d = Dir();
  GetWorldTime().setTime(23, 30, false, true);
  EnemyManager* mary = Actor(S1_MARY);
  EnemyManager* devil = Actor(S1_DEVIL);
  // The same waypoint index is set again in End01, where point 3 also becomes the position she is
  // left at.
  if (mary) mary->setWaypointIndex(3);
  // Both are marked here, ahead of the "Parel" event in Step01Night that switches the parallel
  // world effect on.
  for (EnemyManager* e : {mary, devil})
    if (e) e->parallelWorld = true;
  // Mary and the devil share one origin and one facing; their animations hold the distance between
  // them. Shift one and the other has to be shifted alike.
  Place(mary, *b0 + DOWN_03, *b0 + BACK, "Anim/cutscenes/Cut0_5b_maid01.anim");
  Place(devil, *b0 + DOWN_03, *b0 + BACK, "Anim/cutscenes/Cut0_5b_devil.anim");
  // He stays hidden until Mary's "showVedrin" event clears the flag in Step01Night.
  HidePlayer();
  if (const Vec* b1 = Point("intro01b", 1)) PlacePlayer(*b1 + Vec(0, 0.1f, 0), Vec(1, 0, 0));
  Str text;
  GetStoryScreen().showText(GetLocalization().text(text, GAMETEXT, 67), 12, 0, 0.2f, 1, false);
  GetEffectsManager().fade(0, 5, 4);
  // Cutscene01 tests the steps one after another, so the night's first frame follows in this same
  // call and the new poses are not left for a frame without a camera bone.
  d.step = 2;
}

// Can be reached before the night's events have all happened, so it sets the final situation
// outright and does not rely on them: candles out, devil removed, parallel world off, kitchen
// doors shut and locked.
void End01() {
  CutsceneDirector& d = Dir();
  EnemyManager*     mary = Actor(S1_MARY);
  EachParticle("candlelight", [](ParticleObject& candle) { candle.fade(3); });
  // The devil was created by this scene. The household belongs to the world and stays.
  if (EnemyManager* devil = Actor(S1_DEVIL)) devil->removeRequest = true;
  if (mary) mary->setWaypointIndex(3);
  GetEffectsManager().setParallelWorld(false, false);
  Release(mary);
  // The saved state is changed along with the current one, so that the state from before the scene
  // does not come back through finish.
  d.savedState[S1_MARY] = 0;
  if (mary) mary->state = 0;
  if (const Vec* b1 = Point("intro01b", 1)) PlacePlayer(*b1, Vec(1, 0, 0));
  // Replaces the position saved in Setup01, so Mary is left at her own waypoint and not where the
  // evening found her. It has to come before finish, which the saves are meant for.
  if (const Vec* own3 = OwnPoint(mary, 3)) d.savedPos[S1_MARY] = *own3;
  GetDayProgress().showHint(1);
  EachDoor("kitchen", [](DoorsObject& door) {
    door.shut(false);
    door.lock();
  });
  d.finish();
}

void Step01Night() {
  CutsceneDirector& d = Dir();
  FollowBone(S1_MARY);
  Footsteps(S1_MARY, "tile", 5);
  Footsteps(S1_DEVIL, "tile", 5);
  if (Event(S1_MARY, "doorbangclose")) Sound("sound/sfx/sfx_doorbangclose.wav", 5);
  if (Event(S1_MARY, "DoorOpen")) {
    // The event can only be true when the slot holds an actor, so Mary needs no null test here.
    // Her head position is read once and used for every door of that name.
    const Vec head = Actor(S1_MARY)->headPos();
    EachDoor("kitchen", [&head](DoorsObject& door) { door.openFrom(head.x, head.y, head.z, 0.5f); });
  }
  // A toggle flips whatever state the door is in, so this closes it only because "DoorOpen" opened
  // it earlier.
  if (Event(S1_MARY, "DoorClose")) EachDoor("kitchen", [](DoorsObject& door) { door.toggle(); });
  if (Event(S1_MARY, "Scare")) Sound("sound/sfx/sfx_vedrin_and_raven.ogg", 0.3f);
  if (Event(S1_MARY, "Parel")) GetEffectsManager().setParallelWorld(true, true);
  if (Event(S1_MARY, "Dishes")) Sound("sound/sfx/sfx_dishes.wav", 0.2f);
  if (Event(S1_MARY, "showVedrin"))
    if (Player* p = ThePlayer()) p->hidden = false;
  // This step runs at 2; a larger value means that it was moved on from outside the animation, and
  // the scene closes at once.
  if (Event(S1_MARY, "End") || d.step > 2) End01();
}
} // namespace scenes_01_07

// The set-up and step 0 run in the same frame; the frame in which the
// birthday ends also runs the kitchen's set-up and its first frame.
void Cutscene01() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) Setup01();
  if (d.step == 0) Step01Birthday();
  if (d.step == 1) Step01Kitchen();
  if (d.step >= 2) Step01Night();
}

// --- 3 Mary's death ---------------------------------------------------------
namespace scenes_01_07 {
constexpr Int S3_MARY = 0;

void Setup03() {
  CutsceneDirector& d = Dir();
  GetGameMusic().play(10);
  // Taken without saving: this scene leaves entries 2 and 3 of the saves to the player.
  EnemyManager* mary = TakeActor(S3_MARY, "Maid01");
  GetEffectsManager().fade(0, 4, 1);
  if (mary) {
    if (mary->mesh) mary->mesh->hide("lute");
    if (const Vec* p4 = OwnPoint(mary, 4))
      Place(mary, *p4 + Vec(0, -0.5f, 0.15f), *p4 + AHEAD, "Anim/cutscenes/CutMaryDeath.anim");
  }
  if (const Vec* v0 = Point("maiddeath_vedrin", 0)) {
    FreezePlayer();
    // Scratch for HoldPlayer: entry 2 is where he stands, entry 3 the point he looks at.
    // Step03Death puts him back there every frame and replaces both values when the scene moves to
    // his room.
    d.savedPos[2] = *v0;
    d.savedPos[3] = *v0 + AHEAD;
    PlacePlayer(*v0, *v0 + AHEAD);
    if (Player* p = ThePlayer()) p->playAnimation("Anim/vedrin/maiddeath.anim");
  }
  d.prepared = true;
  // Given at set-up, so it does not depend on how far the scene is played. The achievements object
  // may be null.
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->SetAchievement("ACH_KILL_1");
}

// Mary's body motion times the whole scene, including the part that shows the player in his room.
// The one-off changes come first, then the camera windows, which return early, and last the marker
// shots and the end. A change that must also work inside a window belongs above the windows.
void Step03Death() {
  CutsceneDirector& d = Dir();
  EnemyManager*     mary = Actor(S3_MARY);
  EffectsManager&   fx = GetEffectsManager();
  StoryScreen&      story = GetStoryScreen();
  Player*           p = ThePlayer();
  // Held only where the scene placed the player: without the waypoint the
  // scratch is empty, and (0, 0, 0) is no place to put him.
  if (d.savedPos[2].any()) HoldPlayer();
  // Her line is spoken by hand here, since this step does not call Lines.
  if (mary && Event(S3_MARY, "Line2")) mary->say(MARY_CUT, 2, 3, -1);
  SlowOn(S3_MARY, "Slow", 2000, 0.1f);
  if (Event(S3_MARY, "in3")) {
    fx.fade(0, 2, 1);
    Renderer.setFade(1, false);
    EachAnimatedStatic("birdmary", [](StaticAnimated& bird) {
      bird.bird = false;
      bird.setAnimating(true);
    });
    const Vec* r0 = Point("maiddeath_vedrinroom", 0);
    const Vec* r1 = Point("maiddeath_vedrinroom", 1);
    // One point is the place and the other the look target, so both are needed. HoldPlayer has
    // already run this frame with the old values, which is why the player is also placed directly;
    // from the next frame the new scratch keeps him there. If either is absent he stays at the
    // first place.
    if (r0 && r1) {
      d.savedPos[2] = *r0;
      d.savedPos[3] = *r1;
      PlacePlayer(*r0, *r1);
      if (p) {
        p->setClothes(1);
        p->playAnimation("Anim/vedrin/gotosleep.anim");
      }
    }
  }
  if (mary && Event(S3_MARY, "die")) {
    mary->breathForced = false;
    mary->setEyelids(2);
  }
  // The world clock races from here until "in" or "in2" sets its speed back to 1.
  if (Event(S3_MARY, "time")) GetWorldTime().setSpeed(3000);
  if (mary && (Event(S3_MARY, "in") || Event(S3_MARY, "in2"))) {
    GetWorldTime().setSpeed(1);
    fx.fade(0, 1, 1);
    mary->breathForced = true;
  }
  // Inside the in and out windows the marker shots and the end wait.
  if (Between(S3_MARY, "in3", "out3")) {
    // Switched off again at "End", below.
    if (p && PlayerEvent("eyesIn")) p->setBodyLit(true);
    FollowPlayerBone();
    // An event is reported only on its own frame, so "Event1" to "Event3" or "End" falling inside
    // a window would be lost, not postponed. The animation has to keep them outside.
    return;
  }
  if (Between(S3_MARY, "in", "out") || Between(S3_MARY, "in2", "out2")) {
    FollowBone(S3_MARY);
    return;
  }
  CameraControl& cc = GetCameraControl();
  if (Event(S3_MARY, "Event1")) {
    if (p) p->walkPath("maryDeath01");
    story.slowMotion(250, 0.1f);
    fx.fade(0, 1, 1);
    cc.cutToMarker(8, "marydeath01", false, 4);
  }
  if (Event(S3_MARY, "Event2")) {
    fx.fade(0, 1, 1);
    cc.cutToMarker(8, "gclock", false, 4);
  }
  if (Event(S3_MARY, "Event3")) {
    fx.fade(0, 1, 1);
    story.slowMotion(250, 0.1f);
    if (p) p->walkPath("maryDeath02");
    cc.cutToMarker(5, "marydeath02", false, 4);
  }
  // Cutscene03 handles one step per call, so the video starts on the next frame.
  if (Event(S3_MARY, "End")) {
    d.step = 1;
    if (p) p->setBodyLit(false);
  }
}

void Step03Video() {
  GetEffectsManager().fade(0, 1, 1);
  EachAnimatedStatic("birdmary", [](StaticAnimated& bird) { bird.removeRequest = true; });
  // Repeated from the "die" event, because this step can also be reached when that event did not
  // come.
  if (EnemyManager* mary = Actor(S3_MARY)) mary->breathForced = false;
  StoryScreen& story = GetStoryScreen();
  story.createVideo("video/vedrin_halfintro.ogv");
  story.startNarration(0, false);
  // Step03End compares with exactly this value: any other step ends the scene even while the video
  // plays.
  Dir().step = 2;
}

// The day after comes from the player, not from finish: the scene was
// started without the new-day option.
void Step03End() {
  StoryScreen& story = GetStoryScreen();
  // Waits only while both hold: the video is still playing and step is still 2.
  if (story.videoPlaying && Dir().step == 2) return;
  story.narrationRunning = false;
  story.narration.stop();
  Dir().finish();
  // Comes after finish, so the day changes once the director has closed the scene.
  if (Player* p = ThePlayer()) p->nextDay(true);
}
} // namespace scenes_01_07

// The set-up returns at once and the steps are exclusive, so each call does a single stage. Any
// step above 1 leads to Step03End.
void Cutscene03() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return Setup03();
  if (d.step == 0) Step03Death();
  else if (d.step == 1) Step03Video();
  else Step03End();
}

// --- 4 the police at the door -----------------------------------------------
namespace scenes_01_07 {
// The loop over the saves in Setup04 runs from the mother to the deputy, so these four numbers
// must stay consecutive. Slots 2 and 3 are saved for actors here and cannot serve as the player's
// scratch.
constexpr Int S4_MOTHER = 1, S4_FATHER = 2, S4_DETECTIVE = 3, S4_DEPUTY = 4, P4_WALLET = 1;

void Setup04() {
  CutsceneDirector& d = Dir();
  GetGameMusic().play(6);
  Preset("summerday", 1, 2);
  TakeRole(S4_MOTHER, MOTHER);
  TakeRole(S4_FATHER, FATHER);
  TakeRole(S4_DETECTIVE, POLICE01);
  TakeRole(S4_DEPUTY, POLICE02);
  // The order matters: showAll would bring "BodyHide" back if it came second.
  if (EnemyManager* det = Actor(S4_DETECTIVE); det && det->mesh) det->mesh->showAll().hide("BodyHide");
  // Done before step 2 moves the policemen and step 4 the others, so the saves hold the places
  // from before the scene.
  for (Int k = S4_MOTHER; k <= S4_DEPUTY; k++) Save(k);
  GetWorldTime().setTime(7, 30, true, false);
  if (EnemyManager* father = Actor(S4_FATHER))
    if (Player* p = ThePlayer()) p->ctrl.actor.pos(father->pos() + AHEAD * 3);
  FreezePlayer();
  // The origin is only a temporary place. The wallet's mesh is hidden at once, and PropToBone
  // carries it to the detective's hand before "ShowWallet" can reveal it.
  d.props[P4_WALLET] = CreateProp("copwallet", Vec(0, 0, 0));
  if (ItemObject* wallet = Item(P4_WALLET)) {
    wallet->actor().kinematic(true);
    if (wallet->mesh()) wallet->mesh()->hideAll();
  }
  d.step = 0;
  d.prepared = true;
}

// Red and blue in turn.
void PoliceLights() {
  // The sine runs from -1 to 1 and repeats every 2 pi / 10, about 0.63 units of the clock. The two
  // lights take it with opposite signs: at 1 the red value is 1 and the blue -1, at -1 the
  // reverse, so just one of them is positive at a time.
  const Flt s = Sin(Flt(Time.curTime()) * 10);
  Light(10, Vec(38, 2, -18), Vec(s, 0, 0));
  Light(10, Vec(38.25f, 2, -18), Vec(0, 0, -s));
}

void Step04AtTheDoor() {
  CutsceneDirector& d = Dir();
  Footsteps(S4_DETECTIVE, "concrete", 5);
  Footsteps(S4_DEPUTY, "concrete", 5);
  Lines(S4_DETECTIVE, DETECTIVE_CUT);
  Lines(S4_DEPUTY, DEPUTY_CUT);
  // Called even while the wallet is hidden, so that it is already in the hand on the frame it
  // appears.
  PropToBone(P4_WALLET, S4_DETECTIVE);
  PoliceLights();
  FollowBone(S4_DETECTIVE);
  ItemObject* wallet = Item(P4_WALLET);
  if (Event(S4_DETECTIVE, "ShowWallet") && wallet && wallet->mesh()) wallet->mesh()->showAll();
  if (Event(S4_DETECTIVE, "HideWallet") && wallet && wallet->mesh()) wallet->mesh()->hideAll();
  if (Event(S4_DETECTIVE, "Door")) {
    // The entrance has two door names, and both are flipped on the same frame. Toggling opens them
    // only if they were closed before.
    EachDoor("maindoor02", [](DoorsObject& door) { door.toggle(); });
    EachDoor("maindoor01", [](DoorsObject& door) { door.toggle(); });
  }
  if (Event(S4_DETECTIVE, "End")) d.step = 4;
}

void Step04Inside() {
  CutsceneDirector& d = Dir();
  Footsteps(S4_DETECTIVE, "tile", 5);
  Footsteps(S4_FATHER, "tile", 5);
  Footsteps(S4_MOTHER, "tile", 5);
  Lines(S4_DETECTIVE, DETECTIVE_CUT);
  Lines(S4_FATHER, CHARLES_CUT);
  Lines(S4_MOTHER, NANCY_CUT);
  FollowBone(S4_FATHER);
  // The father's motion is the clock here, where the detective's was outside. The step normally
  // stays at 5; a larger value closes the scene.
  if (Event(S4_FATHER, "End") || d.step > 5) {
    if (ItemObject* wallet = Item(P4_WALLET)) wallet->markUsed();
    d.finish();
  }
}
} // namespace scenes_01_07

// Steps 0, 2 and 4 each do their work once and move on, while 1, 3 and 5 wait for the camera or
// for an "End" event. Each case returns, so a call handles one step only. Every value above 5
// falls to the default, which then finishes.
void Cutscene04() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return Setup04();
  switch (d.step) {
    case 0:
      GetCameraControl().cutToMarker(5, "yardCam", true, 1);
      VoiceOver("sound/voiceovers_", "/vo_female_scream01.wav", 1);
      d.step = 1;
      return;
    case 1:
      // The opening shot has no actor whose event could end it, so the step waits for the camera's
      // own flag to drop.
      if (!GetCameraControl().cinematic) d.step = 2;
      return;
    case 2:
      // Without the waypoint nobody is posed, yet the step still moves on to 3.
      if (const Vec* o0 = Point("Cutscene01out", 0)) {
        Place(Actor(S4_DETECTIVE), *o0, *o0 + BACK, "Anim/cutscenes/Cut01out_detective.anim");
        Place(Actor(S4_DEPUTY), *o0, *o0 + BACK, "Anim/cutscenes/Cut01out_deputy.anim");
      }
      GetEffectsManager().fade(0, 2, 1);
      d.step = 3;
      return;
    case 3: return Step04AtTheDoor();
    case 4:
      // The cut from the door to the inside: the parents are posed for the first time and the
      // detective gets a new animation and place. The deputy is not posed again.
      if (const Vec* b0 = Point("intro01b", 0)) {
        Place(Actor(S4_MOTHER), *b0 + DOWN_03, *b0 + BACK, "Anim/cutscenes/Cut01_mother.anim");
        Place(Actor(S4_FATHER), *b0 + DOWN_03, *b0 + BACK, "Anim/cutscenes/Cut01_father.anim");
        Place(Actor(S4_DETECTIVE), *b0 + DOWN_03, *b0 + BACK, "Anim/cutscenes/Cut01_detective.anim");
      }
      GetEffectsManager().fade(0, 2, 1);
      d.step = 5;
      return;
    default: return Step04Inside();
  }
}

// --- 5 the guest's drink ----------------------------------------------------
namespace scenes_01_07 {
constexpr Int S5_GUEST = 0, S5_FATHER = 1, P5_WINE = 0, P5_GLASS = 1;
const Placement DRINK[] = {
    {S5_GUEST, "C02_guest", 0, Vec(0, -0.075f, 0.3f), BACK, "Anim/cutscenes/Cut01b_guest01.anim"},
    {S5_FATHER, "C02_guest", 0, Vec(0, -0.075f, 0.2f), BACK, "Anim/cutscenes/Cut01b_father.anim"},
};
// The guest's body events and their one-shot sounds, all at 0.25.
const struct {
  // Tested on the body motion, while Lines reads the face motion. "Line1" here only plays the
  // voice; the subtitle depends on an event in the face animation as well.
  CChar8* event;
  CChar8* file;
  Bool    voice; // a voice-over of the language's folder
} DRINK_SOUNDS[] = {
    {"Line1", "/vo_guest_1.wav", true},
    {"Line2", "/vo_guest_2.wav", true},
    {"Line3", "/vo_guest_3.wav", true},
    {"Drink", "sound/sfx/sfx_drink.wav", false},
    {"Pour", "sound/sfx/sfx_pourwater.wav", false},
    {"Whiskey", "sound/sfx/sfx_whiskey.wav", false},
    {"lay", "sound/sfx/effect_dropwood.wav", false},
};
CChar8* const LOCKED_AFTER_DRINK[] = {"wwgarden", "maindining01", "maindining02", "wwStairs", "butchery"};

void Setup05() {
  GetGameMusic().play(6);
  // Saving while taking is early enough here, because the placements follow further down.
  TakeActor(S5_GUEST, "Guest01", true);
  TakeActor(S5_FATHER, "Father", true);
  for (Int k : {P5_WINE, P5_GLASS}) {
    FindProp(k, Kind::ITEM, k == P5_WINE ? "guestwine" : "guestglass");
    // Kinematic, so that physics does not pull the item away from the hand that PropToBone sets it
    // to every frame.
    if (ItemObject* it = Item(k)) it->actor().kinematic(true);
  }
  for (const Placement& p : DRINK) PlayAt(p);
  GetEffectsManager().fade(0, 6, 1);
  Dir().prepared = true;
}

// Everything that needs the slots is done before finish. The father's pointer is copied first, and
// he is made inactive only afterwards, so that this is the last word on him after the scene's
// closing.
void End05() {
  if (const Vec* s1 = Point("start", 1))
    if (Player* p = ThePlayer()) p->ctrl.actor.pos(*s1 + Vec(0, 1, 0));
  GetGameMusic().play(0);
  GetEffectsManager().fade(0, 3, 1);
  for (CChar8* name : LOCKED_AFTER_DRINK) EachDoor(name, [](DoorsObject& door) { door.lock(); });
  if (EnemyManager* guest = Actor(S5_GUEST); guest && guest->script) guest->script->setState(1);
  EnemyManager* father = Actor(S5_FATHER);
  Dir().finish();
  if (father) {
    father->noNightRest = true;
    father->setInactive(true);
  }
}
} // namespace scenes_01_07

// A scene with a single step: it stays at 0 until the guest's "End", and any larger value ends it
// at once. Both actors' lines and steps are polled every frame, since they act at the same time.
void Cutscene05() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return Setup05();
  Lines(S5_GUEST, GENE_CUT);
  Lines(S5_FATHER, CHARLES_CUT);
  FollowBone(S5_FATHER);
  // The guest holds both items, each on its own prop bone. An item that was not found leaves its
  // slot empty and the call does nothing.
  PropToBone(P5_WINE, S5_GUEST, PROP_BONE);
  PropToBone(P5_GLASS, S5_GUEST, PROP_BONE2);
  for (const auto& s : DRINK_SOUNDS)
    if (Event(S5_GUEST, s.event)) {
      // The row's file means two things: for a voice it is the part after the language folder,
      // starting with a slash; otherwise it is the full path.
      if (s.voice) VoiceOver("sound/VoiceOvers_", s.file, 0.25f);
      else Sound(s.file, 0.25f);
    }
  Footsteps(S5_GUEST, "wood", 1);
  Footsteps(S5_FATHER, "wood", 5);
  if (Event(S5_GUEST, "End") || d.step > 0) End05();
}

// --- 6 the guest at the oven ------------------------------------------------
namespace scenes_01_07 {
constexpr Int S6_GUEST = 0, P6_OVEN = 0;
CChar8* const OVEN_FIRE[] = {"particles/oven_explosion", "particles/oven_explosion2", "particles/oven_explosion3"};
const struct {
  // Effect slots 6, 7 and 9; number 8 is left out because Fire2 gives it to the sparkles.
  Int    slot;
  CChar8* file;
} HEAD_FIRE[] = {{6, "headFire.particle"}, {7, "headFire3.particle"}, {9, "headFire4.particle"}};

// Skip-locked: a guest who plays no animation would hold the game in the
// scene for ever, so the scene ends at once then.
void Setup06() {
  CutsceneDirector& d = Dir();
  d.setSkipLocked(true);
  GetGameMusic().play(8);
  EnemyManager* guest = TakeActor(S6_GUEST, "Guest01");
  GetEffectsManager().fade(0, 4, 1);
  Game::Obj* oven = FindProp(P6_OVEN, Kind::ITEM, "Oven");
  Bool       placed = false;
  // OwnPoint gives null for a null actor, so a valid point also proves that there is a guest, who
  // is used without a further test inside.
  if (const Vec* own1 = OwnPoint(guest, 1); own1 && oven) {
    Place(guest, *own1 - Vec(0, 0.5f, 0), oven->pos(), "Anim/guest01/kitchendie.anim");
    // Asks the motion itself, so an animation that did not start counts as not placed, even though
    // guest, waypoint and oven were all there.
    placed = guest->mainMotion.is();
  }
  const Vec* v0 = Point("GeneDeath_Vedrin", 0);
  const Vec* v1 = Point("GeneDeath_Vedrin", 1);
  if (v0 && v1) {
    FreezePlayer();
    d.savedPos[2] = *v0;
    d.savedPos[3] = *v1;
    PlacePlayer(*v0, *v1);
    if (Player* p = ThePlayer()) p->playAnimation("Anim/vedrin/kitchenidle.anim");
  }
  d.prepared = true;
  // The next call of Cutscene06 sees a step above 0 and goes through End06, so the normal closing
  // still runs.
  if (!placed) d.step = 1;
}

void Fire2(EnemyManager& guest) {
  EffectsManager& fx = GetEffectsManager();
  fx.particlesAt(8, guest.headPos(), "sparkles.particle", false, Vec(0, 0, 0), 5);
  for (const auto& f : HEAD_FIRE) fx.particlesOnSkinnedMesh(f.slot, f.file, 10, guest.mesh, &guest.skel);
  // The two heads are parts of the same mesh, so they are swapped together; otherwise both or
  // neither would show.
  if (guest.mesh) guest.mesh->show("burnhead").hide("head");
  GetGameMusic().play(5);
  Sound("Sound/Sfx/sfx_combust_explosion01.wav", 0.5f);
  Sound("Sound/Sfx/effect_fire.ogg", 0.5f);
  VoiceOver("Sound/VoiceOvers_", "/vo_priest02_dead.wav", 0.5f);
  // These particles are tied to the guest's skeleton and go on after this call; End06 stops them.
  fx.particlesOnSkeleton(&guest.skel, true, "headFire2.particle", Vec(0, 0, 0), 15);
}

void End06() {
  GetEffectsManager().stopSkeletonParticles();
  if (EnemyManager* guest = Actor(S6_GUEST)) {
    // Moves the death animation far ahead, so that an early end does not leave him in the middle
    // of it when the script's death follows.
    guest->mainMotion.time = 999;
    if (guest->script) guest->script->die();
  }
  Dir().finish();
}
} // namespace scenes_01_07

void Cutscene06() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return Setup06();
  EnemyManager* guest = Actor(S6_GUEST);
  Footsteps(S6_GUEST, "tile", 5);
  // Entry 2 is non-zero only when Setup06 found both points and filled it, so an unplaced player
  // is not dragged to the origin.
  if (d.savedPos[2].any()) HoldPlayer();
  if (guest && guest->mesh) {
    if (Event(S6_GUEST, "showCig")) guest->mesh->show("cigarette");
    if (Event(S6_GUEST, "hideCig")) guest->mesh->hide("cigarette");
  }
  FollowBone(S6_GUEST);
  if (Event(S6_GUEST, "Slow")) {
    GetStoryScreen().slowMotion(2000, 0.1f);
    Sound("Sound/Sfx/sfx_combust_explosion01.wav", 0.5f);
  }
  if (Event(S6_GUEST, "On")) {
    Sound("Sound/Sfx/sfx_button.wav", 0.24f);
    Sound("Sound/Sfx/sfx_combust_explosion01.wav", 0.5f);
    Sound("Sound/Sfx/effect_fire.ogg", 0.5f);
  }
  // The fire's glow, added anew every frame once "Fire2" has passed. Its range flickers between
  // 7.2 and 8.8.
  if (guest && After(S6_GUEST, "Fire2")) Light(8 * RandomF(0.9f, 1.1f), guest->pos() + Vec(0, 2, 0), Vec(1, 0.5f, 0));
  if (Event(S6_GUEST, "Fire1"))
    if (const Game::Obj* oven = Prop(P6_OVEN)) {
      // The cast is there because pos is called on a const pointer; the position is only read.
      const Vec at = const_cast<Game::Obj*>(oven)->pos();
      for (CChar8* f : OVEN_FIRE) MakeProp(f, at);
    }
  if (guest && Event(S6_GUEST, "Fire2")) Fire2(*guest);
  if (Event(S6_GUEST, "End") || d.step > 0) End06();
}

// --- 7 the Father and the detective -----------------------------------------
namespace scenes_01_07 {
constexpr Int S7_FATHER = 1, S7_DETECTIVE = 2;

void Setup07() {
  CutsceneDirector& d = Dir();
  GetGameMusic().play(6);
  TakeRole(S7_FATHER, FATHER);
  EnemyManager* det = TakeRole(S7_DETECTIVE, POLICE01);
  if (det && det->mesh) det->mesh->showAll().hide("BodyHide");
  GetWorldTime().setTime(7, 30, false, false);
  // Puts the player three units along z from the detective, before he is hidden and frozen there.
  if (det)
    if (Player* p = ThePlayer()) p->ctrl.actor.pos(det->pos() + AHEAD * 3);
  HidePlayer();
  FreezePlayer();
  d.step = 0;
  // Without this point neither actor gets his animation, so step 0 has no "End" from this scene to
  // wait for.
  if (const Vec* b0 = Point("intro01b", 0)) {
    Place(Actor(S7_FATHER), *b0 + DOWN_03, *b0 + BACK, "Anim/cutscenes/Cut02_father.anim");
    Place(det, *b0 + DOWN_03, *b0 + BACK, "Anim/cutscenes/Cut02_detective.anim");
  }
  d.prepared = true;
}
} // namespace scenes_01_07

// One stage per call: the talk, the start of the narration, then the wait. "End" counts only in
// step 0. A step above 2 lands in the last branch, where NarrationWait(2) is false and the scene
// closes.
void Cutscene07() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return Setup07();
  if (d.step == 0) {
    Lines(S7_DETECTIVE, DETECTIVE_CUT);
    Lines(S7_FATHER, CHARLES_CUT);
    Footsteps(S7_FATHER, "tile", 1);
    Footsteps(S7_DETECTIVE, "tile", 1);
    FollowBone(S7_FATHER);
    if (Event(S7_FATHER, "End")) d.step = 1;
  } else if (d.step == 1) {
    GetStoryScreen().startNarration(1, true);
    d.step = 2;
  } else if (!NarrationWait(2)) {
    // True is right on both ways in: the narration has either run out or is cut off here because
    // step was moved past 2.
    StandardEnding(true);
  }
}
} // namespace Scene

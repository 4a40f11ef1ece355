// Cutscene 22, after the gardener's death: narration 6; the Grandfather and
// the father talking by day; the night visit at the door (the Grandfather,
// Maid03 and two priests made for the scene); Wayne climbing out of the
// window with his flashlight; the Grandfather's wine bottle breaking as
// Wayne falls. Ten steps, each a branch of `step`: 0, 2, 4, 6 and 8 last one
// frame (the scene changes), 1 as long as the narration, 3, 5, 7 and 9
// until their "End" (or a skip). The scene can be skipped; only a skip in
// step 9 ends it.
//
// The father's and Wayne's saves are overwritten in step 4 with the
// player's place and look point in the night scene: finish leaves them
// there.
//
// Index: names · tables · set-up · scene changes · the talks · the escape ·
// the routine
#include <cstddef>

#include "base/exit.h"
#include "characters/enemy_manager.h"
#include "cutscenes/cutscene_director.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "frame/story_screen.h"
#include "graphics/light.h"
#include "graphics/renderer.h"
#include "math/matrix.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "sound/sound.h"

using namespace MV;

namespace Scene::scenes_22 {
// --- names ---
constexpr Int GRANDFATHER = 1, MAID = 2, PRIEST1 = 3, PRIEST2 = 4, FATHER = 5, WAYNE = 6; // actor slots
constexpr Int FLASHLIGHT = 1, WINDOW = 2, WINE = 3;                                      // prop slots
// From step 4 on: the player's place and look point in the night scene.
constexpr Int NIGHT_PLACE = FATHER, NIGHT_LOOK = WAYNE;
constexpr CChar8 *DAY = "Cutscene09a", *NIGHT = "Cutscene09b", *WINDOW_WAY = "Cut09c", *FALL = "Cut09d";
const Vec         LOOK_BACK(0, 0, -1);
constexpr CChar8* SUSPENSE = "sound/sfx/ambience_suspense01.wav";

// --- tables ---
// The characters of the scan: slot, name, whether the AI state is kept too.
const struct {
  Int     slot;
  CChar8* name;
  Bool    state;
} CAST[] = {{GRANDFATHER, "grandfather", true}, {MAID, "Maid03", true}, {FATHER, "father", false}, {WAYNE, "sguest", false}};
// The two priests and their templates ("obj/" + name + ".obj").
const struct {
  Int     slot;
  CChar8* name;
} PRIESTS[] = {{PRIEST1, "priest01"}, {PRIEST2, "priest02"}};

// A 2D sound of an actor's event.
struct EventSound {
  Int     slot;
  CChar8* event;
  CChar8* file;
  Flt     volume;
};
const EventSound NIGHT_SOUNDS[] = {{MAID, "doorbell", "sound/sfx/sfx_doorbell.wav", 1},
                                   {MAID, "zoom", "sound/sfx/sfx_scaryzoom.wav", 1},
                                   {PRIEST1, "suspense", SUSPENSE, 1.5f},
                                   {PRIEST1, "behind", "sound/sfx/sfx_lookbehind.wav", 1}};
// Footsteps: slot, ground, volume.
struct Step {
  Int     slot;
  CChar8* ground;
  Flt     volume;
};
// Both kinds are tested on one event, so every step plays two sounds.
const Step DAY_STEPS[] = {{GRANDFATHER, "tile", 1}, {FATHER, "tile", 1}, {GRANDFATHER, "wood", 5}, {FATHER, "wood", 5}};
const Step NIGHT_STEPS[] = {{GRANDFATHER, "tile", 1}, {MAID, "tile", 1},       {PRIEST1, "concrete", 5},
                            {PRIEST2, "concrete", 5}, {GRANDFATHER, "tile", 5}, {MAID, "tile", 5}};
const Step FALL_STEPS[] = {{WAYNE, "concrete", 1}, {GRANDFATHER, "concrete", 1}};
// Wayne's own steps on the way out, by event: the ground word.
const struct {
  CChar8* event;
  CChar8* ground;
} WAYNE_STEPS[] = {{"step", "concrete"}, {"stepGrass", "grass"}, {"stepWood", "wood"}, {"stepCarpet", "carpet"}};
// 3D sounds at Wayne's head, by event.
struct HeadSound {
  CChar8* event;
  CChar8* file;
};
const HeadSound ESCAPE_SOUNDS[] = {{"jump_from_window", "sound/sfx/jump_from_window.wav"}, {"window_open", "sound/sfx/window_open.wav"}},
  FALL_SOUNDS[] = {{"bodyfall", "sound/sfx/bodyfall.wav"},
                   {"bottle_hit", "sound/sfx/bottle_hit.wav"},
                   {"wine_rattle", "sound/sfx/wine_rattle.wav"}};
// Lines: slot, category, the numbers of its "Line" events.
struct Speech {
  Int slot, category, first, last;
};
const Speech DAY_LINES[] = {{FATHER, CHARLES_CUT, 33, 37}, {GRANDFATHER, FABIUS_CUT, 3, 8}};
const Speech NIGHT_LINES[] = {{PRIEST1, PRIEST01_CUT, 3, 5}, {GRANDFATHER, FABIUS_CUT, 9, 11}};
const Speech FALL_LINES[] = {{WAYNE, WAYNE_CUT, 6, 8}, {GRANDFATHER, FABIUS_CUT, 12, 14}};
// The poses of the scene changes: all of one waypoint's point 0, facing
// one unit back along z.
struct Pose {
  Int     slot;
  CChar8* file;
};
const Pose DAY_POSES[] = {{GRANDFATHER, "Anim/cutscenes/Cut09a_grandfather.anim"},
                          {FATHER, "Anim/cutscenes/Cut09a_father.anim"}};
const Pose NIGHT_POSES[] = {{GRANDFATHER, "Anim/cutscenes/Cut09b_grandfather.anim"},
                            {MAID, "Anim/cutscenes/Cut09b_maid03.anim"},
                            {PRIEST1, "Anim/cutscenes/Cut09b_priest01.anim"},
                            {PRIEST2, "Anim/cutscenes/Cut09b_priest02.anim"}};
const Pose ESCAPE_POSES[] = {{WAYNE, "Anim/cutscenes/Cut09c_wayne.anim"}};
const Pose FALL_POSES[] = {{WAYNE, "Anim/cutscenes/Cut09d_wayne.anim"}, {GRANDFATHER, "Anim/cutscenes/Cut09d_gf.anim"}};
// The flashlight's cone.
constexpr Flt FLASHLIGHT_RANGE = 5, FLASHLIGHT_AHEAD = 0.2f, FLASHLIGHT_VOL = 0.1f, FLASHLIGHT_VOL_MAX = 0.5f;
const Vec     FLASHLIGHT_COLOUR(0.6f, 0.6f, 0.4f);

template <typename T, std::size_t N> void Each(const T (&rows)[N], void (*f)(const T&)) {
  for (const T& r : rows) f(r);
}
void Speak(const Speech& s) { LinesIn(s.slot, s.category, s.first, s.last); }
void Walk(const Step& s) { Footsteps(s.slot, s.ground, s.volume); }
void Sound2D(const EventSound& s) {
  if (Event(s.slot, s.event)) Sound(s.file, s.volume);
}
// The poses at point 0 of the waypoint; false (nothing placed) without it.
template <std::size_t N> Bool PoseAll(CChar8* waypoint, const Pose (&poses)[N]) {
  const Vec* p = Point(waypoint, 0);
  if (!p) return false;
  const Vec at = *p;
  for (const Pose& pose : poses) Place(Actor(pose.slot), at, at + LOOK_BACK, pose.file);
  return true;
}
// Where Wayne's head bone's matrix stands (his escape's sounds are placed
// there, not at the bone's middle).
Bool HeadMatrixPos(Vec& at) {
  const EnemyManager* w = Actor(WAYNE);
  if (!w || !w->headBone) return false;
  at = w->headBone->matrix().pos;
  return true;
}
void KinematicProp(Int slot, Bool on) {
  if (ItemObject* o = Item(slot); o && o->actor().is()) o->actor().kinematic(on);
}
// The player frozen and shown at `at`, turned to `faceTo`.
void ShowPlayer(const Vec& at, const Vec& faceTo) {
  FreezePlayer();
  if (Player* p = ThePlayer()) p->hidden = false;
  PlacePlayer(at, faceTo);
}

// --- set-up ---
void SetUp() {
  CutsceneDirector& d = Dir();
  // 1.
  GetGameMusic().play(6);
  Preset("summerday", 0, 2);
  // 2.
  for (const auto& c : CAST)
    if (EnemyManager* e = TakeActor(c.slot, c.name)) {
      d.savedPos[c.slot] = e->pos();
      if (c.state) d.savedState[c.slot] = e->state;
    }
  // 3.
  for (const auto& p : PRIESTS) {
    EnemyManager* priest = dynamic_cast<EnemyManager*>(CreateProp(p.name, Vec(0, 0, 0)));
    d.actors[p.slot] = priest;
    if (priest && priest->mesh) priest->mesh->hide("risti");
  }
  // 4.
  if (!Actor(MAID)) Exit("Could not find maid03");
  if (!Actor(WAYNE)) Exit("Could not find wayne");
  // 5.
  d.props[FLASHLIGHT] = dynamic_cast<ItemObject*>(CreateProp("wayne_flashlight", Vec(0, 0, 0)));
  if (ItemObject* light = Item(FLASHLIGHT)) {
    KinematicProp(FLASHLIGHT, true);
    if (light->mesh()) light->mesh()->showAll();
  }
  // 6.
  FindProp(WINDOW, Kind::ITEM, "c9window");
  FindProp(WINE, Kind::ITEM, "gfwine");
  KinematicProp(WINE, true);
  // 7.
  GetWorldTime().setTime(15, 30, false, false);
  // 8.
  d.prepared = true;
  d.step = 0;
}

// --- scene changes ---
// Step 2: the day talk.
void DayTalk() {
  if (!Point(DAY, 0)) return;
  StoryScreen& s = GetStoryScreen();
  s.narrationRunning = false;
  s.narration.stop();
  PoseAll(DAY, DAY_POSES);
  if (const Vec *p0 = Point(DAY, 0), *p1 = Point(DAY, 1); p1) {
    ShowPlayer(*p1 - Vec(0, 0.5f, 0), *p0);
    if (Player* p = ThePlayer()) p->playAnimation("Anim/cutscenes/Cut09a_vedrin.anim");
  }
  GetStoryScreen().fade(0, 1, 1);
}

// Step 4: the night at the door. The player's place and look point go into
// the saves of slots 5 and 6.
void NightVisit() {
  if (!Point(NIGHT, 0)) return;
  CutsceneDirector& d = Dir();
  Preset("night", 0, 0);
  if (const Vec* p1 = Point(NIGHT, 1)) {
    d.savedPos[NIGHT_PLACE] = *p1 - Vec(0, 0.15f, 0);
    d.savedPos[NIGHT_LOOK] = *p1 + LOOK_BACK;
    ShowPlayer(d.savedPos[NIGHT_PLACE], d.savedPos[NIGHT_LOOK]);
    if (Player* p = ThePlayer()) p->playAnimation("Anim/cutscenes/Cut09b_vedrin.anim");
  }
  PoseAll(NIGHT, NIGHT_POSES);
}

// Step 6: Wayne at the window.
void Escape() {
  GetEffectsManager().fade(0, 5, 1);
  Preset("night", 0, 2);
  if (!PoseAll(WINDOW_WAY, ESCAPE_POSES)) return;
  KinematicProp(FLASHLIGHT, true);
  if (ItemObject* window = Item(WINDOW)) {
    window->animTime = 0;
    window->setAnimating(true);
  }
  if (EnemyManager* w = Actor(WAYNE); w && w->mesh) w->mesh->hide("jacket");
}

// Step 8: Wayne falls, the Grandfather with his bottle.
void Fall() {
  GetEffectsManager().fade(0, 3, 1);
  if (!Point(FALL, 0)) return;
  KinematicProp(FLASHLIGHT, true);
  PoseAll(FALL, FALL_POSES);
}

// --- the talks ---
// Step 3.
void DayScene() {
  CutsceneDirector& d = Dir();
  Each(DAY_STEPS, Walk);
  Each(DAY_LINES, Speak);
  FollowBone(FATHER);
  if (Event(FATHER, "zoom")) Renderer.setFade(0.5f, false);
  if (Event(FATHER, "suspense")) Sound(SUSPENSE, 1.5f);
  if (Event(FATHER, "End")) {
    GetEffectsManager().fade(0, 4, 1);
    d.step = 4;
  }
}

// Step 5.
void NightScene() {
  CutsceneDirector& d = Dir();
  // Held where step 4 put the player (only when it did: without the night's
  // place the saves are still the father's and Wayne's own).
  if (Point(NIGHT, 0) && Point(NIGHT, 1)) PlacePlayer(d.savedPos[NIGHT_PLACE], d.savedPos[NIGHT_LOOK]);
  Each(NIGHT_LINES, Speak);
  FollowBone(GRANDFATHER);
  if (Event(MAID, "door")) EachDoor("maindoor02", [](DoorsObject& door) { door.toggle(); });
  if (Event(MAID, "vedrin")) GetGameMusic().play(8);
  Each(NIGHT_SOUNDS, Sound2D);
  Each(NIGHT_STEPS, Walk);
  if (Event(GRANDFATHER, "End")) d.step = 6;
}

// --- the escape ---
// Every frame of steps 7 and 9: the cone of the flashlight in Wayne's hand.
void FlashlightCone() {
  Game::Obj* light = Prop(FLASHLIGHT);
  if (!light) return;
  const Matrix m = light->matrix();
  const Vec    ahead = !m.y;
  LightCone(FLASHLIGHT_RANGE, light->pos() + m.y * FLASHLIGHT_AHEAD, ahead, FLASHLIGHT_COLOUR, FLASHLIGHT_VOL,
            FLASHLIGHT_VOL_MAX)
      .add(1, nullptr, nullptr, 1, TRANSPARENT, 0);
}
// The flashlight in Wayne's hand while his skeleton has the bone (the move
// does nothing without it).
void FlashlightInHand() { PropToBone(FLASHLIGHT, WAYNE); }
template <std::size_t N> void SoundsAtHead(const HeadSound (&rows)[N]) {
  Vec at;
  if (!HeadMatrixPos(at)) return;
  for (const auto& r : rows)
    if (Event(WAYNE, r.event)) SoundPlay(r.file, at, 1, 1, VOLUME_FX);
}

// Step 7.
void WindowScene() {
  CutsceneDirector& d = Dir();
  FollowBone(WAYNE);
  FlashlightInHand();
  FlashlightCone();
  if (Vec at; HeadMatrixPos(at))
    for (const auto& s : WAYNE_STEPS)
      if (Event(WAYNE, s.event))
        SoundPlay(Str("sound/sfx/movement/walk_") + s.ground + "_0" + Random(1, 5) + ".wav", at, 1, 1, VOLUME_FX);
  SoundsAtHead(ESCAPE_SOUNDS);
  if (Event(WAYNE, "End")) d.step = 8;
}

// Step 9 and above: the bottle breaks, Wayne falls, the end.
void FallScene() {
  CutsceneDirector& d = Dir();
  Each(FALL_LINES, Speak);
  SoundsAtHead(FALL_SOUNDS);
  FollowBone(WAYNE);
  if (Event(WAYNE, "fade")) GetEffectsManager().fade(0, 2, 1);
  FlashlightInHand();
  if (!After(GRANDFATHER, "break")) PropToBone(WINE, GRANDFATHER);
  if (Event(GRANDFATHER, "break"))
    if (ItemObject* wine = Item(WINE)) {
      KinematicProp(WINE, false);
      wine->dropped();
    }
  FlashlightCone();
  Each(FALL_STEPS, Walk);
  if (!Event(WAYNE, "End") && d.step <= 9) return;
  for (const auto& p : PRIESTS)
    if (EnemyManager* priest = Actor(p.slot)) priest->removeRequest = true;
  GetEffectsManager().fade(0, 3, 1);
  d.finish();
}

// --- the routine ---
void Run() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp();
  switch (d.step) {
    case 0:
      GetStoryScreen().startNarration(6, true);
      d.step = 1;
      return;
    case 1:
      if (GetStoryScreen().narrationRunning) return;
      d.step = 2;
      GetStoryScreen().fade(0, 1, 1);
      return;
    case 2:
      DayTalk();
      d.step = 3;
      [[fallthrough]];
    case 3: return DayScene();
    case 4:
      NightVisit();
      d.step = 5;
      return;
    case 5: return NightScene();
    case 6:
      Escape();
      d.step = 7;
      return;
    case 7: return WindowScene();
    case 8:
      Fall();
      d.step = 9;
      return;
    default: return FallScene();
  }
}
} // namespace Scene::scenes_22

namespace Scene {
void Cutscene22() { scenes_22::Run(); }
} // namespace Scene

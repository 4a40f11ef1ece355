// Cutscenes 19 to 21: Tom drinks from the poisoned bottle (19); Tom found by
// the father, then the father with the detective by day and the detective
// with a priest at night (20); the gardener and the lawnmower (21).
//
// 19 and 21 cannot be skipped and end on their actor's "End". An actor that
// plays no animation (its waypoint, its file or the actor itself missing)
// would never send it and the game would stay in the scene: such a scene
// runs its ending at once.
//
// Index: names · cutscene 19 · cutscene 20 · cutscene 21
#include <initializer_list>

#include "base/exit.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/cutscene_director.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "graphics/light.h"
#include "math/matrix.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/usable_animated.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "sound/sound.h"

using namespace MV;

// The scenes' names and steps live in a namespace of their own: the unity
// build puts the scene files into one translation unit.
namespace Scene::scenes_19_21 {
// --- names ---
constexpr Int ACTOR = 1; // every actor of these scenes that carries the camera
const Vec     LOOK_X(1, 0, 0), LOOK_BACK(0, 0, -1);


// --- cutscene 19 ---
constexpr CChar8* COP19 = "C07_cop";
constexpr Int     BOTTLE = 1; // prop slot
constexpr CChar8* BOTTLES[] = {"Poisonedbottle", "Toms_bottle"};
const struct {
  CChar8* event;
  CChar8* sound;
} TOM_FALLS[] = {{"tomfall01", "sound/sfx/sfx_tomfall01.wav"}, {"tomfall02", "sound/sfx/sfx_tomfall02.wav"}};

// Tom's end: the player stands up beside him, Tom dies, the scene is over.
void End19() {
  if (const Vec* p = Point(COP19, 1))
    if (Player* pl = ThePlayer()) pl->pos(*p + Vec(0, 1.0f, 0));
  Die(Actor(ACTOR));
  Dir().finish();
}

void SetUp19() {
  CutsceneDirector& d = Dir();
  // 1.
  d.setSkipLocked(true);
  GetGameMusic().play(8);
  // 2.
  if (EnemyManager* tom = TakeActor(ACTOR, "tom")) tom->actionBreak();
  // 3.
  if (const Vec *p0 = Point(COP19, 0), *p1 = Point(COP19, 1); p0 && p1) {
    if (Player* pl = ThePlayer()) {
      FreezePlayer();
      pl->actionBreak();
      pl->pos(*p1 - Vec(0, 0.375f, 0));
      ChrFaceTowards(*pl, *p1 + LOOK_X);
      pl->playAnimation("Anim/vedrin/tom_death.anim");
    }
    Place(Actor(ACTOR), *p0 - Vec(0, 0.425f, 0), *p0 + LOOK_X, "Anim/uncletom/tom_death.anim");
  }
  // 4. Both names in one scan, so the earliest of either wins.
  d.props[BOTTLE] = nullptr;
  GameGlobals& g = GetGameGlobals();
  for (Int i = g.items.elms() - 1; i >= 0; i--) {
    ItemObject& it = g.items[i];
    for (CChar8* name : BOTTLES)
      if (Equal(it.name(), name)) {
        if (it.actor().is()) it.actor().kinematic(true);
        d.props[BOTTLE] = &it;
      }
  }
  if (!d.props[BOTTLE]) Exit("Missing the bottle pelka");
  // 5.
  d.prepared = true;
}

void Run19() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp19();
  EnemyManager* tom = Actor(ACTOR);
  if (tom) {
    Footsteps(ACTOR, "wood", 5);
    if (Event(ACTOR, "drinking")) {
      // The voice-over folder as the data spells it (names are looked up
      // with their case).
      tom->voice.create(Str("Sound/VoiceOvers_") + GetLocalization().voiceLanguage + "/vo_tom_drinking.wav", false, 1,
                        VOLUME_FX);
      tom->voice.play();
    }
    for (const auto& f : TOM_FALLS)
      if (Event(ACTOR, f.event)) SoundPlay(f.sound, 1);
    Lines(ACTOR, TOM_CUT);
    if (!After(ACTOR, "Break")) PropToBone(BOTTLE, ACTOR);
    if (Event(ACTOR, "Break"))
      if (ItemObject* b = Item(BOTTLE)) {
        if (b->actor().is()) b->actor().kinematic(false);
        b->dropped();
      }
  }
  FollowBone(ACTOR);
  if (Event(ACTOR, "End") || d.step >= 1 || !InScenePose(ACTOR)) End19();
}

// --- cutscene 20 ---
constexpr Int     FATHER = 1, DETECTIVE = 2, TOM = 3, PRIEST = 4; // slots
constexpr CChar8 *COP20 = "C07_cop", *DAY = "Cutscene08b", *NIGHT = "C08_5_cop";
constexpr CChar8 *ROOM_DOOR = "tomsroom", *ROOM_LIGHT = "tomslight", *TV = "tomstv";
// The light from the opened door.
constexpr Flt DOOR_LIGHT_RANGE = 6, DOOR_LIGHT_MAX = 0.1f;
const Vec     DOOR_LIGHT_AT(6.43f, 7, 7.12f), DOOR_LIGHT_COLOUR(1.5f, 1.5f, 1.0f);

void Preset20(CChar8* name) { Preset(name, 0, 2); }

// Each of the three talks: the lines of its speakers, the camera on its
// leading actor, its footsteps.
struct Speaker {
  Int slot, category;
};
void Talk(std::initializer_list<Speaker> speakers, Int camera, CChar8* ground) {
  for (const Speaker& s : speakers) Lines(s.slot, s.category);
  FollowBone(camera);
  if (ground)
    for (Int slot : {FATHER, DETECTIVE}) Footsteps(slot, ground, 1);
}

void SetUp20() {
  CutsceneDirector& d = Dir();
  GameGlobals&      g = GetGameGlobals();
  // 1.
  Preset20("night");
  GetGameMusic().play(6);
  // 2. The father's and the detective's positions and states are kept as
  // they stand now, before the scene poses them: a state taken after the
  // father's pose would be the scene's own, and finish would leave him in it.
  TakeActor(FATHER, "Father", true);
  TakeActor(DETECTIVE, "Police01", true);
  if (EnemyManager* tom = TakeActor(TOM, "tom")) tom->cutsceneActor = true;
  // 3.
  d.actors[PRIEST] = dynamic_cast<EnemyManager*>(CreateProp("priest01", Vec(0, 0, 0)));
  // 4.
  EnemyManager* father = Actor(FATHER);
  if (const Vec* p = Point(COP20, 0); p && father) {
    father->ctrl.actor.collision(false).ray(false).kinematic(true).sleep(true);
    const Vec at = *p - Vec(0, 0.4f, 0);
    father->teleport(at);
    Place(father, at, *p + LOOK_X, "Anim/cutscenes/Cut08a_father.anim");
  }
  // 5.
  if (Player* pl = ThePlayer(); pl && father) {
    pl->pos(father->pos() + Vec(0, 0, 1));
    HidePlayer();
    FreezePlayer();
  }
  // 6.
  d.prepared = true;
  d.step = 0;
  // 7.
  Script::EachNamed(g.doors, ROOM_DOOR, [](DoorsObject& door) { door.shut(false); });
  Script::EachNamed(g.usableAnimated, TV, [](UsableAnimated& tv) {
    if (!tv.on) tv.use(1);
  });
}

// Step 0: the father at Tom's door.
void FindsTom() {
  CutsceneDirector& d = Dir();
  GameGlobals&      g = GetGameGlobals();
  Talk({{FATHER, CHARLES_CUT}}, FATHER, "wood");
  if (After(FATHER, "door"))
    LightSqr(DOOR_LIGHT_RANGE, DOOR_LIGHT_AT, DOOR_LIGHT_COLOUR, Time.d(), DOOR_LIGHT_MAX).add(1, nullptr);
  EnemyManager* father = Actor(FATHER);
  if (Event(FATHER, "doorknock")) SoundPlay("sound/sfx/sfx_doorknock.wav", father->headPos(), 1, 1);
  if (Event(FATHER, "door")) Script::EachNamed(g.doors, ROOM_DOOR, [](DoorsObject& door) { door.toggle(); });
  if (Event(FATHER, "lights"))
    Script::EachNamed(g.coneLights, ROOM_LIGHT, [](ObjLightCone& l) { l.setOn(!l.switchedOn); });
  if (Event(FATHER, "End")) {
    GetEffectsManager().fade(0, 3, 1);
    if (EnemyManager* tom = Actor(TOM)) tom->removeRequest = true;
    d.step = 1;
  }
}

// Steps 1 and 3: the next talk posed, whether or not its place exists.
void PoseTalk(CChar8* waypoint, CChar8* preset, Int first, CChar8* firstFile, Int second, CChar8* secondFile) {
  if (const Vec* p = Point(waypoint, 0)) {
    Place(Actor(first), *p, *p + LOOK_BACK, firstFile);
    Place(Actor(second), *p, *p + LOOK_BACK, secondFile);
    Preset20(preset);
  }
}

void Run20() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp20();
  switch (d.step) {
    case 0: return FindsTom();
    case 1:
      PoseTalk(DAY, "summerday", FATHER, "Anim/cutscenes/Cut08b_father.anim", DETECTIVE,
               "Anim/cutscenes/Cut08b_detective.anim");
      d.step = 2;
      return;
    case 2:
      Talk({{FATHER, CHARLES_CUT}, {DETECTIVE, DETECTIVE_CUT}}, FATHER, "tile");
      if (Event(FATHER, "End")) d.step = 3;
      return;
    case 3:
      GetEffectsManager().fade(0, 3, 1);
      // The night preset belongs to the night talk's place.
      if (const Vec* p = Point(NIGHT, 0)) {
        Preset20("night2");
        Place(Actor(DETECTIVE), *p, *p + LOOK_BACK, "Anim/cutscenes/Cut08_5_detective.anim");
        Place(Actor(PRIEST), *p, *p + LOOK_BACK, "Anim/cutscenes/Cut08_5_priest.anim");
      }
      d.step = 4;
      return;
    default: break;
  }
  Talk({{DETECTIVE, DETECTIVE_CUT}, {PRIEST, PRIEST01_CUT}}, DETECTIVE, nullptr);
  if (Event(DETECTIVE, "End") || d.step > 4) {
    GetEffectsManager().fade(0, 3, 1);
    if (EnemyManager* priest = Actor(PRIEST)) priest->removeRequest = true;
    // The father was frozen for his pose: finish makes him dynamic but
    // would leave him without collision and rays.
    for (Int slot : {FATHER, DETECTIVE}) Release(Actor(slot));
    d.finish();
  }
}

// --- cutscene 21 ---
constexpr Int MOWER = 1; // prop slot
const Color   BLOOD(50, 10, 10, 50);
constexpr Int DROPS = 500;
constexpr Flt DROP_RADIUS = 0.1f;

void SetUp21() {
  CutsceneDirector& d = Dir();
  // 1.
  d.setSkipLocked(true);
  GetGameMusic().playFor(2, 25);
  // 2.
  TakeActor(ACTOR, "gardener");
  FindProp(MOWER, Kind::ITEM, "lawnmower");
  // 3.
  if (Game::Obj* mower = Prop(MOWER)) {
    const Matrix m = mower->matrix();
    Place(Actor(ACTOR), m.pos - m.y * 0.7f - Vec(0, 0.3f, 0), m.pos, "Anim/gardener/die.anim");
  }
  d.prepared = true;
}

// The mower takes his head: music, the part hidden, the sounds, two rounds
// of drops and the spray from "HeadPoint".
void Gore(EnemyManager& g) {
  GetGameMusic().play(5);
  if (g.mesh) g.mesh->hide("head");
  SoundPlay("sound/sfx/effect_goresounds.ogg", 1);
  SoundPlay("sound/sfx/object_lawnmower_break.ogg", 1);
  OrientP* head = g.skel.findPoint("HeadPoint");
  if (!head) return;
  EffectsManager& fx = GetEffectsManager();
  fx.drops(3, head->pos, 2, head->dir + Vec(5, 5, 0), BLOOD, DROPS, DROP_RADIUS);
  fx.drops(2, head->pos, 3, head->dir + Vec(5, 5, 5), BLOOD, DROPS, DROP_RADIUS);
  fx.particlesAtOrient(4, head, 7, "bloodSpray5.particle");
}

void Run21() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp21();
  FollowBone(ACTOR);
  if (EnemyManager* g = Actor(ACTOR); g && Event(ACTOR, "gore")) Gore(*g);
  SlowOn(ACTOR, "slow", 3000, 0.2f);
  if (Event(ACTOR, "End") || d.step >= 1 || !InScenePose(ACTOR)) {
    Die(Actor(ACTOR));
    d.finish();
  }
}
} // namespace Scene::scenes_19_21

namespace Scene {
void Cutscene19() { scenes_19_21::Run19(); }
void Cutscene20() { scenes_19_21::Run20(); }
void Cutscene21() { scenes_19_21::Run21(); }
} // namespace Scene

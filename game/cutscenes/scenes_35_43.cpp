// Cutscenes 35 to 43 and the end of the game: the house burns and the game
// moves to the final world (35); the end with the policeman at his car, the
// credits and the way back to the main menu (36); the Father set up with an
// open book (38, the debug menu's); the Father and the priests, and the
// Father alone, at the final world's combustion (39, 40); waking up in the
// room (41); a test scene that never ends (43, the debug menu's).
//
// 35 and 39 cannot be skipped and end on an "End" of the animation they
// start: without that animation (its file or its actor missing, or it
// replaced) the scene runs its ending at once instead of holding the game.
// 36 ends on its camera shots, which end by themselves.
//
// Index: shared · cutscene 35 · cutscene 36 · cutscene 38 · cutscene 39 ·
// cutscene 40 · cutscene 41 · cutscene 43
#include <cmath>
#include <vector>

#include "animation/cskeleton.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "math/matrix.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "sound/sound_volume.h"
#include "ui/game_menu.h"

using namespace MV;

namespace Scene::scenes_35_43 {
// --- shared ---
constexpr Int ACTOR = 1; // the slot of every scene's leading actor
constexpr Int POWER_HAND = 0, POWER_COMBUSTION = 4;
constexpr CChar8 *BLAST_SOUND = "sound/sfx/sfx_combust_explosion01.wav", *BIG_BLAST_SOUND = "Sound/Sfx/sfx_combust_explosion02.wav";
constexpr CChar8 *EXPLOSION = "particles/explosion/explosion", *SMOKE_FIRE = "particles/fire/smokefire",
                 *FIRE = "particles/explosion/fire";

// The centre of the skeleton's bone; false without that bone.
Bool BoneAt(CSkeleton& skel, CChar8* bone, Vec& at) {
  const CSkelBone* b = skel.findBone(bone);
  if (!b) return false;
  at = b->center();
  return true;
}
Bool ActorBoneAt(Int slot, CChar8* bone, Vec& at) {
  EnemyManager* e = Actor(slot);
  return e && BoneAt(e->skel, bone, at);
}

// The first blast of a combustion at P: the shake, its sound, the explosion
// and the fire's smoke below it.
void Blast(const Vec& p) {
  GetCameraControl().shake.addFade(1);
  Sound(BLAST_SOUND, 1);
  MakeProp(EXPLOSION, p - Vec(0, 1, 0), 1);
  MakeProp(SMOKE_FIRE, p - Vec(0, 0.8f, 0), 1.25f);
}
// The final scenes' big blast at P.
void BigBlast(const Vec& p) {
  SoundPlay(BIG_BLAST_SOUND, p, 0, 2, VOLUME_FX);
  GetEffectsManager().explosion(p, false, 5);
}

// The player's skeleton point "HandPoint" (the combustion's hand).
Bool HandAt(Vec& at) {
  Player* p = ThePlayer();
  if (!p || !p->handPoint) return false;
  at = p->handPoint->pos;
  return true;
}

// The player stands at a place and faces another (the scenes that hold it
// still while its animation plays). A place never set is no place.
void HoldPlayer(const Vec& at, const Vec& faceTo) {
  Player* p = ThePlayer();
  if (!p || at == Vec(0, 0, 0)) return;
  p->matrix(Matrix(at));
  ChrFaceTowards(*p, faceTo);
}

// The player's one-off animation has an event this frame / has passed it.
Bool PlayerAfter(CChar8* name) {
  const Player* p = ThePlayer();
  return p && p->oneOffMotion.eventAfter(name);
}
Flt PlayerAnimTime() {
  const Player* p = ThePlayer();
  return p && p->oneOffMotion.is() ? p->oneOffMotion.time : 0;
}


// --- cutscene 35 ---
constexpr CChar8* FINAL_WORLD = "World/finalscene.world";
constexpr Int     FINAL_DAY = 18;
constexpr Flt     ITEM_REACH = 7; // the items that burst around the player
constexpr Int     ITEM_BLASTS = 4;

// Every item near the player bursts: explosions, then fires, round it.
void ItemsBurst(const Vec& from) {
  GameGlobals& g = GetGameGlobals();
  auto         near = [] { return Vec(RandomF(-2, 2), RandomF(-2, 2), RandomF(-2, 2)); };
  // Made first, placed after: a new object may grow the item container.
  std::vector<Vec> at;
  for (Int i = 0; i < g.items.elms(); i++)
    if (Dist(g.items[i].pos(), from) < ITEM_REACH) at.push_back(g.items[i].pos());
  for (const Vec& a : at) {
    for (Int k = 0; k < ITEM_BLASTS; k++) MakeProp(EXPLOSION, a + near(), 0.5f);
    for (Int k = 0; k < ITEM_BLASTS; k++) MakeProp(FIRE, a + near(), 1);
  }
}

void End35() {
  CutsceneDirector& d = Dir();
  GetWorldTime().setTime(23, 30, false, false);
  d.prepared = false;
  d.step = 0;
  d.number = 0;
  d.finish();
  // After finish: a next day it began is the day before the last one.
  GetWorldTime().day = FINAL_DAY;
  Saves.requestWorldChange(FINAL_WORLD, "start");
}

void Run35() {
  CutsceneDirector& d = Dir();
  Player*           p = ThePlayer();
  if (!d.prepared) {
    d.setSkipLocked(true);
    GetWorldTime().setTime(21, 30, false, false);
    if (p) p->playAnimation("Anim/Vedrin/sheriff_death.anim");
    GetGameMusic().play(5);
    d.prepared = true;
    if (p) p->power = POWER_COMBUSTION;
    return;
  }
  FollowPlayerBone();
  d.focusActor = ACTOR;
  if (!p) return End35();
  if (PlayerEvent("f2"))
    if (Vec at; BoneAt(p->skel, PROP_BONE, at)) Blast(at);
  if (PlayerEvent("FireSound")) Sound("sound/sfx/ambience_house_fire.wav", 0.25f);
  if (PlayerEvent("combEffect")) Sound("sound/sfx/sfx_combust_buildup.wav", 0.5f);
  if (PlayerAfter("combEffect"))
    if (Vec hand; HandAt(hand)) GetEffectsManager().radialBlur(hand, PlayerAnimTime() - 5);
  if (PlayerEvent("fullFlames")) {
    GetStoryScreen().fade(4, 3, 1);
    GetStoryScreen().slowMotion(2000, 0.05f);
    GetEffectsManager().explosion(p->pos(), false, 1);
    Sound("sound/sfx/sfx_combust_explosion02.wav", 1);
    Sound(BLAST_SOUND, 1);
    ItemsBurst(p->pos());
  }
  // Unskippable: without its animation the "End" never comes.
  if (PlayerEvent("End") || !p->oneOffMotion.is()) End35();
}

// --- cutscene 36 ---
constexpr CChar8 *END_SCENE = "endScene", *END_WALK = "endVedrin", *START_RUN = "start_run";
constexpr Int     CREDITS = 100; // the step of the credits' shot
constexpr Flt     FLASH_RANGE = 10, FLASH_RATE = 10;
constexpr Flt     FX_FADE = 0.1f; // of the effect volume per real second during the credits
constexpr Flt     MENU_FOV = 1.1345f;
// The effect volume the scene found, kept in a scratch save (slot 9 holds
// no actor): the credits lower it, the way back to the main menu gives it
// back (the next game would start silent).
constexpr Int FOUND_VOLUME = 9;

// The policeman's two lights flash red and blue above his car.
void FlashingLights() {
  EnemyManager* cop = Actor(ACTOR);
  if (!cop) return;
  const Flt    t = Time.curTime();
  const Matrix m = cop->matrix();
  const Vec    base = cop->pos() - m.z * 2;
  LightSqr(FLASH_RANGE, base + Vec(0, 2, 1), Vec(std::sin(FLASH_RATE * t), 0, 0), 0, 0.5f).add(1, nullptr);
  LightSqr(FLASH_RANGE, base + Vec(0.25f, 2, 1), Vec(0, 0, -std::sin(FLASH_RATE * t)), 0, 0.5f).add(1, nullptr);
}

void SetUp36() {
  CutsceneDirector& d = Dir();
  d.setSkipLocked(true);
  GetGameMusic().play(9);
  d.savedPos[FOUND_VOLUME].x = SoundVolume.fx();
  Player* p = ThePlayer();
  if (p) {
    p->actionBreak();
    p->walkPath(END_WALK);
  }
  if (const Vec *p0 = Point(END_SCENE, 0), *p1 = Point(END_SCENE, 1); p0 && p1)
    if (auto* cop = dynamic_cast<EnemyManager*>(CreateProp("special/cop", *p1, 1))) {
      d.actors[ACTOR] = cop;
      cop->teleport(*p1);
      ChrFaceTowards(*cop, *p0);
      cop->noNightRest = true;
      cop->cutsceneActor = true;
      cop->setInactive(false);
      if (cop->mesh) cop->mesh->hide("BodyHide");
    }
  if (p) {
    p->power = POWER_HAND;
    const Vec at = p->pos();
    GameGlobals& g = GetGameGlobals();
    for (Int i = g.doors.elms() - 1; i >= 0; i--) g.doors[i].openFrom(at.x, at.y, at.z, 2);
  }
  d.prepared = true;
  d.step = 0;
}

// The credits over: the game leaves play for the main menu.
void End36() {
  CutsceneDirector& d = Dir();
  GameMenu&         m = GetGameMenu();
  d.number = 0;
  d.prepared = false;
  if (Player* p = ThePlayer()) {
    p->hidden = false;
    p->ctrl.actor.collision(true).ray(true).kinematic(false).sleep(false).vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
  }
  m.show(true);
  m.mainWindow.setMode(false);
  D.viewFov(MENU_FOV, FOV_MODE(0));
  Time.speed(1);
  m.creditsWindow.running = false;
  SoundVolume.fx(d.savedPos[FOUND_VOLUME].x);
  StateMainMenu.set(0, false);
}

void Run36() {
  CutsceneDirector& d = Dir();
  CameraControl&    cc = GetCameraControl();
  if (!d.prepared) return SetUp36();
  FlashingLights();
  if (d.step == CREDITS) {
    GetStoryScreen().slowMotion(100, 0.1f);
    SoundVolume.fx(SoundVolume.fx() - FX_FADE * Time.rd());
  }
  if (d.step == 1) GetStoryScreen().slowMotion(100, 0.2f);
  if (d.step == 0) {
    Player*          p = ThePlayer();
    const CSkelBone* head = p ? p->skel.findBone("Head") : nullptr;
    cc.useCutsceneCamera(2, START_RUN, head, false);
    d.step = 1;
  }
  if (d.step == 1 && !cc.cinematic) {
    Player* p = ThePlayer();
    if (const Vec *p0 = Point(END_SCENE, 0), *p2 = Point(END_SCENE, 2); p && p0 && p2) {
      p->pos(*p0);
      ChrFaceTowards(*p, *p2 + Vec(1, 0, 0));
      p->actionBreak();
    }
    GetEffectsManager().fade(0, 1, 0.5f);
    cc.cutToMarker(50, END_SCENE, false, 3);
    GetGameMenu().creditsWindow.running = true;
    d.step = CREDITS;
  }
  if (d.step == CREDITS && !cc.cinematic) End36();
}

// --- cutscene 38 ---
constexpr CChar8* BOOK_PLACE = "C13";

void Run38() {
  CutsceneDirector& d = Dir();
  GetGameMusic().play(6);
  EnemyManager* father = TakeActor(ACTOR, "Father");
  Player*       p = ThePlayer();
  if (father) {
    if (const Vec *p0 = Point(BOOK_PLACE, 0), *p1 = Point(BOOK_PLACE, 1); p0 && p1) {
      father->teleport(*p0);
      ChrFaceTowards(*father, *p1);
    }
    d.savedState[ACTOR] = father->state;
    father->state = 2;
    father->actionBreak();
    if (p) p->pos(father->pos() + Vec(0, 0, 1));
  }
  HidePlayer();
  FreezePlayer();
  d.prepared = true;
  if (father)
    Script::EachNamed(GetGameGlobals().items, "openbook",
                      [&](ItemObject& book) { father->setAttachment(&book, "LeftHandPoint", "attach", "detach"); });
  d.finish();
}

// --- cutscene 39 ---
constexpr Int     PRIEST1 = 2, PRIEST2 = 3; // slots
constexpr CChar8* STAGE_B = "CutEndStartB";
constexpr Flt     PRIEST_LINE_SECONDS = 6;
const struct {
  Int     slot, role;
  CChar8* file;
} CAST_B[] = {{ACTOR, FATHER, "Anim/cutscenes/CutEndStartB_father.anim"},
              {PRIEST1, PRIEST01, "Anim/cutscenes/CutEndStartB_priest01.anim"},
              {PRIEST2, PRIEST02, "Anim/cutscenes/CutEndStartB_priest02.anim"}};
// The first priest's body lines: event, line of "Priest01".
const struct {
  CChar8* event;
  Int     line;
} PRIEST_LINES[] = {{"Line1", 3}, {"Line2", 4}};

void SetUp39() {
  CutsceneDirector& d = Dir();
  d.setSkipLocked(true);
  GetWorldTime().setTime(21, 30, false, false);
  GetGameMusic().play(5);
  for (const auto& c : CAST_B) TakeRole(c.slot, c.role, true);
  if (Point(STAGE_B, 0))
    for (const auto& c : CAST_B) PlayAt(c.slot, STAGE_B, 0, Vec(0, -0.05f, 0), Vec(0, 0, -1), c.file);
  if (Player* p = ThePlayer()) {
    p->playAnimation("Anim/cutscenes/CutEndStartB_vedrin.anim");
    GetEffectsManager().levelUpEffect(p->pos());
  }
  d.prepared = true;
  GetGameMusic().play(5);
  GetStoryScreen().slowMotion(2000, 0.01f);
}

void Run39() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp39();
  FollowBone(ACTOR);
  SlowOn(ACTOR, "slowmo", 1000, 0.05f);
  if (EnemyManager* father = Actor(ACTOR); father && Between(ACTOR, "fireStart", "fireStop"))
    if (Vec hand; HandAt(hand)) {
      GetEffectsManager().radialBlur(hand, father->mainMotion.time - 5);
      GetSkillManager().combustionBuildUp(hand + Vec(0.5f, 0, 0));
    }
  Vec at;
  if (Event(ACTOR, "f1") && ActorBoneAt(ACTOR, PROP_BONE, at)) Blast(at);
  if (EnemyManager* priest = Actor(PRIEST1))
    for (const auto& l : PRIEST_LINES)
      if (Event(PRIEST1, l.event)) {
        Str text;
        GetLocalization().text(text, PRIEST01_LINES, l.line, priest);
        GetStoryScreen().showSubtitleFor(text, PRIEST_LINE_SECONDS);
      }
  if (Event(ACTOR, "f2") && ActorBoneAt(ACTOR, PROP_BONE, at)) BigBlast(at);
  // Unskippable: without the Father's pose its "End" never comes.
  if (Event(ACTOR, "End") || !InScenePose(ACTOR)) {
    if (ActorBoneAt(ACTOR, PROP_BONE, at)) GetSkillManager().explodeAt(at);
    d.finish();
    if (Player* p = ThePlayer()) p->autosaveRequest = true;
  }
}

// --- cutscene 40 ---
constexpr CChar8* STAGE_C = "CutEndStartC";
constexpr Int     STAND = 1, FACE = 2; // the player's place and look (scratch saves)

void SetUp40() {
  CutsceneDirector& d = Dir();
  TakeRole(ACTOR, FATHER);
  for (Int role : {PRIEST01, PRIEST02})
    if (EnemyManager* priest = GetGameGlobals().character(role)) priest->removeRequest = true;
  const Vec *p0 = Point(STAGE_C, 0), *p1 = Point(STAGE_C, 1);
  if (p0) Place(Actor(ACTOR), *p0, *p0 - Vec(0, 0, 1), "Anim/cutscenes/CutEndStartC_father.anim");
  FreezePlayer();
  Player* p = ThePlayer();
  if (p0 && p1) {
    d.savedPos[STAND] = *p1;
    d.savedPos[FACE] = *p0;
    if (p) {
      p->pos(*p1);
      ChrFaceTowards(*p, *p0);
    }
  }
  if (p) p->playAnimation("Anim/cutscenes/CutEndStartC_vedrin.anim");
  d.prepared = true;
}

void End40() {
  CutsceneDirector& d = Dir();
  d.savedPos[STAND] = d.savedPos[FACE] = Vec(0, 0, 0);
  EnemyManager* father = Actor(ACTOR);
  d.finish();
  if (Player* p = ThePlayer()) {
    p->ctrl.actor.collision(true).ray(true).kinematic(false).sleep(false).vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
    p->pos(p->pos() + Vec(0, 1, 0));
  }
  if (father) {
    Release(father);
    father->state = 2;
    if (const Vec* p2 = Point(STAGE_C, 2)) father->teleport(*p2);
  }
  GetGameMusic().play(5);
}

void Run40() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp40();
  HoldPlayer(d.savedPos[STAND], d.savedPos[FACE]);
  FollowBone(ACTOR);
  SlowOn(ACTOR, "slowmo", 1000, 0.05f);
  if (Vec at; Event(ACTOR, "f2") && ActorBoneAt(ACTOR, PROP_BONE, at)) BigBlast(at);
  if (Event(ACTOR, "End") || d.step > 0) End40();
}

// --- cutscene 41 ---
constexpr CChar8* ROOM_PLACE = "start";
constexpr Flt     WAKE_FOV = 1.2217f;
constexpr Flt     DEG = 3.14159265f / 180;

void SetUp41() {
  CutsceneDirector& d = Dir();
  GetGameMusic().play(10);
  if (const Vec *p0 = Point(ROOM_PLACE, 0), *p1 = Point(ROOM_PLACE, 1); p0 && p1) {
    d.savedPos[STAND] = *p0;
    d.savedPos[FACE] = *p1;
  }
  if (Player* p = ThePlayer()) {
    p->setClothes(1);
    p->playAnimation("Anim/vedrin/get_up.anim");
    p->ctrl.actor.kinematic(true);
  }
  D.viewFov(WAKE_FOV, FOV_MODE(0));
  d.prepared = true;
  d.step = 0;
  GetCameraControl().cutToMarker(6, "roomCam", true, 3);
}

void Run41() {
  CutsceneDirector& d = Dir();
  CameraControl&    cc = GetCameraControl();
  if (!d.prepared) return SetUp41();
  cc.shake.addFade(Time.rd());
  D.viewFov((60 - 2 * PlayerAnimTime()) * DEG, FOV_MODE(0));
  HoldPlayer(d.savedPos[STAND], d.savedPos[FACE]);
  if (PlayerEvent("thumb")) SoundPlay("Sound/Sfx/movement/walk_carpet_04.wav", Vec(1, 1, 1), 1, 1, VOLUME_FX);
  if (!cc.cinematic) d.step = 1;
  if (d.step > 0) {
    if (Player* p = ThePlayer()) {
      p->ctrl.actor.kinematic(false);
      p->setClothes(0);
      // Without the room's place the teleport would end the program.
      if (Point(ROOM_PLACE, 1)) p->teleportToWaypoint(ROOM_PLACE, 1);
    }
    GetGameMusic().play(GetWorldTime().dayNight == WorldTime::NIGHT ? 1 : 0);
    d.nextDayAfter = false;
    d.finish();
  }
}

// --- cutscene 43 ---
void Run43() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    GameGlobals& g = GetGameGlobals();
    if (g.enemies.elms()) {
      d.actors[ACTOR] = &g.enemies[0];
      if (const Vec* p0 = Point("start", 0)) Place(Actor(ACTOR), *p0, *p0 - Vec(0, 0, 1), "Anim/cop01/testidle.anim");
    }
    d.prepared = true;
    return;
  }
  FollowBone(ACTOR);
}
} // namespace Scene::scenes_35_43

namespace Scene {
void Cutscene35() { scenes_35_43::Run35(); }
void Cutscene36() { scenes_35_43::Run36(); }
void Cutscene38() { scenes_35_43::Run38(); }
void Cutscene39() { scenes_35_43::Run39(); }
void Cutscene40() { scenes_35_43::Run40(); }
void Cutscene41() { scenes_35_43::Run41(); }
void Cutscene43() { scenes_35_43::Run43(); }
} // namespace Scene

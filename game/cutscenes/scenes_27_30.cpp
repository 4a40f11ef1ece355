// Cutscenes 27 to 30: the father with the book, then the parents, after
// Wayne's death (27); the tutor's suicide under the player's mind control
// (28); the narration after it (29); the father and the detective after the
// third maid's death (30). Each routine is its set-up frame, then one branch
// of `step` a frame; 27, 29 and 30 are follow-ups whose finish starts the
// next day (the start's option).
//
// 28 cannot be skipped and ends on the tutor's "End": when he plays no
// animation of this scene (he, his waypoint or his file missing, or the
// pose gone without an "End") the scene runs its ending at once instead of
// holding the game.
//
// Index: names · cutscene 27 · cutscene 28 · cutscene 29 · cutscene 30
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "frame/story_screen.h"
#include "math/matrix.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/object_debris.h"
#include "objects/static_object.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"

using namespace MV;

// The unity build puts the scene files into one translation unit: the
// scenes' names live in a namespace of their own.
namespace Scene::scenes_27_30 {
// --- names ---
constexpr CChar8* MIND_BEAM = "mindcontrol.particle";
const Vec         STANDARD_DROP(0, 0.05f, 0), STANDARD_LOOK(0, 0, -1);

// The standard placement: a little below point 0 of the waypoint, facing
// one unit along -z. False when the waypoint or the actor is missing.
Bool StandardAt(Int slot, CChar8* waypoint, CChar8* file) {
  return PlayAt(slot, waypoint, 0, -STANDARD_DROP, STANDARD_LOOK, file);
}

// --- cutscene 27 ---
constexpr Int     FATHER27 = 1, MOTHER27 = 2, BOOK = 1; // slots; BOOK a prop slot
constexpr CChar8* BOOK_NAME = "satanbook";
const Vec         LOOK_X(1, 0, 0);
// The powers the player leaves the scene with.
constexpr Int MEMORY_ERASE27 = 3, TELEKINESIS27 = 5, MIND_CONTROL27 = 5, COMBUSTION27 = 0;
constexpr Int FATHERS_DAY = 12; // the day the father's script is restarted for

// The deputy's table entry: out of play (the night does not bring him
// back) at the first point of his walk, or back in play.
void DeputyOutOfPlay(Bool out) {
  EnemyManager* deputy = GetGameGlobals().character(POLICE02);
  if (!deputy) return;
  deputy->noNightRest = out;
  deputy->setInactive(out);
  if (!out) return;
  if (const Vec* p = OwnPoint(deputy, 0)) deputy->teleport(*p);
}

void SetUp27() {
  CutsceneDirector& d = Dir();
  Preset("night3", 0, 2);
  GetGameMusic().play(6);
  TakeRole(FATHER27, FATHER);
  TakeRole(MOTHER27, MOTHER);
  StandardAt(FATHER27, "Cutscene13", "Anim/cutscenes/Cut13_father.anim");
  // Every copy of the book held still and whole; the scene carries the
  // earliest.
  Script::EachNamed(GetGameGlobals().items, BOOK_NAME, [](ItemObject& book) {
    if (book.actor().is()) book.actor().kinematic(true);
    if (book.mesh()) book.mesh()->showAll();
  });
  FindProp(BOOK, Kind::ITEM, BOOK_NAME);
  d.prepared = true;
  if (EnemyManager* father = Actor(FATHER27)) {
    const Vec from = father->pos();
    EachDoor("grandfatherroom01", [&](DoorsObject& door) { door.openFrom(from.x, from.y, from.z, 1); });
  }
  DeputyOutOfPlay(true);
  d.step = 0;
}

// The parents' walking on the wooden floor, the camera on the father.
void Parents27() {
  FollowBone(FATHER27);
  Footsteps(FATHER27, "wood", 1);
  Footsteps(MOTHER27, "wood", 1);
}

// The end: Wayne's corpse shown, the deputy back, the book used up, the
// powers set, then the father's script begins his day 12.
void End27() {
  CutsceneDirector& d = Dir();
  EnemyManager*     father = Actor(FATHER27);
  Script::EachNamed(GetGameGlobals().statics, "sguestcorpse", [](StaticObject& s) { s.visible(true); });
  DeputyOutOfPlay(false);
  if (ItemObject* book = Item(BOOK)) book->markUsed();
  SkillManager& sk = GetSkillManager();
  sk.memoryEraseLevel = MEMORY_ERASE27;
  sk.telekinesisLevel = TELEKINESIS27;
  sk.mindControlLevel = MIND_CONTROL27;
  sk.combustionLevel = COMBUSTION27;
  GetEffectsManager().fade(0, 4, 1);
  d.finish();
  if (father) father->restartScript(FATHERS_DAY);
}

void Run27() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp27();
  switch (d.step) {
    case 0:
      LinesIn(FATHER27, CHARLES_CUT, 38, 39);
      Parents27();
      PropToBone(BOOK, FATHER27);
      if (Event(FATHER27, "drop")) Sound("sound/sfx/effect_dropwood.wav", 0.25f);
      if (Event(FATHER27, "End")) d.step = 1;
      return;
    case 1:
      // Without the second place the scene goes on to its wait: it is
      // skippable, so a skip ends it.
      if (const Vec* p = Point("Cut13b", 0)) {
        const Vec at = *p - STANDARD_DROP, look = *p + LOOK_X;
        Place(Actor(FATHER27), at, look, "Anim/cutscenes/Cut13b_father.anim");
        Place(Actor(MOTHER27), at, look, "Anim/cutscenes/Cut13b_mother.anim");
      }
      GetEffectsManager().fade(0, 4, 3);
      d.step = 2;
      return;
    default:
      LinesIn(FATHER27, CHARLES_CUT, 40, 42);
      LinesIn(MOTHER27, NANCY_CUT, 6, 6);
      Parents27();
      if (Event(FATHER27, "End") || d.step > 2) End27();
  }
}

// --- cutscene 28 ---
constexpr Int TUTOR28 = 0;                           // slot
constexpr Int REVOLVER = 0, WINDOW = 1, SPLAT = 5, SPLAT2 = 6; // prop slots
constexpr Int HELD_AT = 2, HELD_TOWARD = 3;          // scratch saves: where the player watches from
constexpr Int EYE_PART = 2;
constexpr Flt EYE_DARKEN = 0.02f, EYE_FACTOR = 0.8f;
// Particles of an effects slot: the file and its size (seconds for the
// timed sprays).
struct Burst {
  Int     slot;
  CChar8* file;
  Flt     size;
};
const Burst EXTRA_GORE[] = {{0, "bloodburst.particle", 2}, {1, "bloodburst3.particle", 3}, {3, "bloodburst2.particle", 3}};
const Burst WOUND_SPRAYS[] = {{7, "bloodSpray5.particle", 10}, {8, "bloodSpray3.particle", 10}, {9, "bloodSpray2.particle", 10}};
const Burst WOUND_BURSTS[] = {{10, "bloodburst.particle", 2}, {11, "bloodburst3.particle", 3}, {12, "bloodburst2.particle", 3}};

void SetUp28() {
  CutsceneDirector& d = Dir();
  d.setSkipLocked(true);
  GetGameMusic().play(8);
  EnemyManager* tutor = TakeActor(TUTOR28, "tutor");
  GetEffectsManager().fade(0, 4, 1);
  const Vec *p0 = Point("teacherDeath", 0), *p1 = Point("teacherDeath", 1);
  if (p0 && p1) {
    Place(tutor, *p0 - Vec(0, 0.45f, 0), *p1, "Anim/tutor/suicide.anim");
    if (Player* pl = ThePlayer()) {
      FreezePlayer();
      pl->pos(*p1);
      ChrFaceTowards(*pl, *p0);
      d.savedPos[HELD_AT] = *p1;
      d.savedPos[HELD_TOWARD] = *p0;
      pl->playAnimation("Anim/cutscenes/Cut20_vedrin.anim");
    }
  }
  FindProp(REVOLVER, Kind::ITEM, "revolver");
  if (ItemObject* gun = Item(REVOLVER)) gun->isStatic = true; // kinematic until telekinesis takes it
  FindProp(WINDOW, Kind::ITEM, "tutorwindow");
  d.prepared = true;
  FindProp(SPLAT, Kind::STATIC, "teacherSplat");
  FindProp(SPLAT2, Kind::STATIC, "teacherSplat2");
}

// A point of the actor's skeleton as a matrix: at the point, looking along
// `dir`, up `up`.
Matrix PointMatrix(const OrientP& p, const Vec& dir, const Vec& up) {
  Matrix m;
  m.setPosDir(p.pos, dir, up);
  return m;
}

// While the player holds him: the beam at his hair and his eyes darkening
// (never below black), the material's 8th and 16th values (specular and
// reflection) set.
void MindControl28(EnemyManager& tutor) {
  if (Vec hair; BoneCentre(&tutor, "Hair", hair))
    if (Player* pl = ThePlayer()) pl->powerBeam(hair, MIND_BEAM);
  if (!tutor.mesh || tutor.mesh->parts.elms() <= EYE_PART) return;
  Material* m = tutor.mesh->parts[EYE_PART].material(0)();
  if (!m) return;
  for (Flt* c : {&m->color.x, &m->color.y, &m->color.z}) *c = Max(0.0f, *c - EYE_DARKEN);
  m->specular = EYE_FACTOR;
  m->reflect = EYE_FACTOR;
  m->validate();
}

// The shot: slow motion, the bullet, the blood, the broken window, the
// wounds.
void Shoot28(EnemyManager& tutor) {
  EffectsManager&   fx = GetEffectsManager();
  OrientP *         blood = tutor.skel.findPoint("BloodPoint"), *blood2 = tutor.skel.findPoint("BloodPoint2");
  // 1.
  GetStoryScreen().slowMotion(1000, 0.01f);
  // 2.
  if (Game::Obj* bullet = CreateProp("special/bullet", tutor.pos(), 1); bullet && blood) {
    bullet->matrix(PointMatrix(*blood, blood->perp, blood->dir));
    if (ObjectDepris* flying = dynamic_cast<ObjectDepris*>(bullet))
      flying->actor().collision(false).addVel(blood->dir * 10);
  }
  // 3.
  for (Int k : {SPLAT, SPLAT2})
    if (StaticObject* s = dynamic_cast<StaticObject*>(Prop(k))) s->visible(true);
  fx.setBlood("teacherblood", 20);
  if (tutor.mesh) tutor.mesh->show("HeadBlood").hide("HeadNormal");
  GetGameMusic().play(5);
  GetCameraControl().shake.addFade(0.5f);
  // 4.
  if (blood2) fx.particlesAtOrient(6, blood2, 20, "bloodSpray6.particle");
  // 5.
  ItemObject* window = Item(WINDOW);
  if (window) window->dropped();
  Sound("sound/sfx/sfx_windowbreak.wav", 0.25f);
  fx.screenBlood(2);
  // 6.
  if (blood) fx.particlesAt(0, blood->pos, "bloodburst.particle", false, -blood->dir, 2);
  if (window) fx.particlesAt(4, window->pos(), "largedustcloud.particle", false, Vec(0, 0, 0), 3);
  if (const CSkelBone* hair = tutor.skel.findBone("Hair")) {
    fx.particlesAt(1, hair->center(), "bloodburst8.particle", false, Vec(0, 0, 0), 3);
    fx.particlesAt(2, hair->center() - hair->matrix().x * 0.1f, "bloodburst2.particle", false, Vec(0, 0, 0), 3);
  }
  if (blood) fx.particlesAt(5, blood->pos, "bloodburst6.particle", false, blood->dir, 1);
  if (blood2) {
    // 7.
    for (const Burst& b : WOUND_SPRAYS) fx.particlesAtOrient(b.slot, blood2, b.size, b.file);
    // 8.
    for (const Burst& b : WOUND_BURSTS) fx.particlesAt(b.slot, blood2->pos, b.file, false, blood2->dir, b.size);
  }
  // 9.
  tutor.decal = true;
}

void Run28() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp28();
  // The player stays where the scene put him (only when it did).
  if (Player* pl = ThePlayer(); pl && d.savedPos[HELD_AT].any()) {
    pl->matrix(Matrix(d.savedPos[HELD_AT]));
    ChrFaceTowards(*pl, d.savedPos[HELD_TOWARD]);
  }
  EnemyManager* tutor = Actor(TUTOR28);
  if (tutor) {
    ItemObject* gun = Item(REVOLVER);
    if (gun && Between(TUTOR28, "AttachGun", "DetachGun"))
      if (const OrientP* hand = tutor->skel.findPoint("HandPoint")) gun->matrix(PointMatrix(*hand, hand->dir, hand->perp));
    if (gun && Event(TUTOR28, "DetachGun")) {
      if (gun->actor().is()) gun->actor().kinematic(false);
      gun->isStatic = false;
    }
  }
  FollowBone(TUTOR28);
  SlowOn(TUTOR28, "Slow", 2000, 0.05f);
  if (tutor) {
    if (Between(TUTOR28, "Eyes", "Shoot")) MindControl28(*tutor);
    if (Event(TUTOR28, "Gunsound")) SoundPlay("sound/sfx/effect_gunshot.ogg", tutor->pos(), 1, 1, VOLUME_FX);
    if (Event(TUTOR28, "Shoot")) Shoot28(*tutor);
    if (Event(TUTOR28, "extraGore")) {
      for (const Burst& b : EXTRA_GORE)
        GetEffectsManager().particlesAt(b.slot, tutor->headPos(), b.file, false, Vec(0, 0, 0), b.size);
    }
    if (Event(TUTOR28, "Drop")) {
      GetCameraControl().shake.addFade(0.3f);
      if (Vec hair; BoneCentre(tutor, "Hair", hair))
        MakeProp("particles/dust/largedustcloud", hair - tutor->matrix().z * 0.5f - Vec(0, 0.5f, 0), 1);
      Sound("sound/sfx/sfx_teacherdrop.wav", 1);
    }
  }
  if (Event(TUTOR28, "End") || d.step > 0 || !InScenePose(TUTOR28)) {
    Die(tutor);
    d.finish();
  }
}

// --- cutscene 29 ---
void Run29() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    GetGameMusic().play(6);
    d.prepared = true;
    d.step = 0;
    return;
  }
  if (d.step == 0) {
    GetStoryScreen().startNarration(7, true);
    d.step = 1;
    return;
  }
  if (NarrationWait(1)) return;
  StandardEnding(true);
}

// --- cutscene 30 ---
constexpr Int FATHER30 = 1, DETECTIVE30 = 2;
const struct {
  Int     slot;
  CChar8 *name, *file;
} TALK30[] = {{FATHER30, "Father", "Anim/cutscenes/Cut15_father.anim"},
              {DETECTIVE30, "Police01", "Anim/cutscenes/Cut15_detective.anim"}};

void Run30() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    GetGameMusic().play(6);
    for (const auto& a : TALK30) TakeActor(a.slot, a.name, true);
    for (const auto& a : TALK30) StandardAt(a.slot, "Cutscene15", a.file);
    d.prepared = true;
    return;
  }
  LinesIn(DETECTIVE30, DETECTIVE_CUT, 34, 38);
  LinesIn(FATHER30, CHARLES_CUT, 43, 45);
  FollowBone(DETECTIVE30);
  for (const auto& a : TALK30) Footsteps(a.slot, "tile", 1);
  if (Event(DETECTIVE30, "End") || d.step > 0) d.finish();
}
} // namespace Scene::scenes_27_30

namespace Scene {
void Cutscene27() { scenes_27_30::Run27(); }
void Cutscene28() { scenes_27_30::Run28(); }
void Cutscene29() { scenes_27_30::Run29(); }
void Cutscene30() { scenes_27_30::Run30(); }
} // namespace Scene

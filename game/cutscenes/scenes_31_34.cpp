// Cutscenes 31 to 34: the detective arrests the mechanic after the driver's
// death (31); the police at the laundry room, then the parents (32); the
// father kills the mother with the nail gun under the player's control, and
// the player is left in the tea room (33); the deputy under the ceiling fan
// (34).
//
// 34 cannot be skipped and ends on the deputy's "End". Without the pose this
// scene gives him (the deputy, "DeputyDeath" or the animation missing, or
// the pose replaced) that event never comes: the scene then runs its ending
// at once, the deputy's death with it, so that the story goes on.
//
// Index: names · shared moves · cutscene 31 · cutscene 32 · cutscene 33 ·
// cutscene 34
#include <initializer_list>

#include "base/exit.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "graphics/display.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/static_object.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "sound/sound.h"

using namespace MV;

// The unity build puts the scene files into one translation unit.
namespace Scene::scenes_31_34 {
// --- names ---
const Vec STANDARD_DROP(0, 0.05f, 0), STANDARD_LOOK(0, 0, -1);

// --- shared moves ---
// Standard placement of the slot's actor at point 0 of the waypoint.
void Standard(Int slot, CChar8* waypoint, const Str& file) { PlayAt(slot, waypoint, 0, -STANDARD_DROP, STANDARD_LOOK, file); }

// The footstep of `event` on the actor's body: "sound/sfx/movement/walk_" +
// ground + "_0" + 1..5 + ".wav" at its head, range 1, volume 1, group 0.
void StepsOn(Int slot, CChar8* event, CChar8* ground) {
  EnemyManager* e = Actor(slot);
  if (!e || !e->mainMotion.eventOccured(event)) return;
  SoundPlay(Str("sound/sfx/movement/walk_") + ground + "_0" + Random(1, 5) + ".wav", e->headPos(), 1, 1, VOLUME_FX);
}

// A one-shot sound at the actor's head, range 1, volume 1, group 0.
void SoundAt(Int slot, CChar8* file) {
  if (EnemyManager* e = Actor(slot)) SoundPlay(file, e->headPos(), 1, 1, VOLUME_FX);
}

// Line n of the category by the slot's actor, shown for `seconds`.
void LineFor(Int slot, Int category, Int n, Flt seconds) {
  EnemyManager* e = Actor(slot);
  if (!e) return;
  Str text;
  GetLocalization().text(text, category, n, e);
  GetStoryScreen().showSubtitleFor(text, seconds);
}

// The centre of the actor's bone; false without the actor or the bone.
Bool BoneAt(Int slot, CChar8* bone, Vec& at) {
  EnemyManager* e = Actor(slot);
  CSkelBone*    b = e ? e->skel.findBone(bone) : nullptr;
  if (!b) return false;
  at = b->center();
  return true;
}

// Every static of that name shown (or hidden) with its body in play (or out
// of it).
void Corpses(CChar8* name, Bool shown) {
  Script::EachNamed(GetGameGlobals().statics, name, [shown](StaticObject& s) {
    s.visible(shown);
    if (!s.actor().is()) return;
    if (shown) Script::FreeBody(s.actor());
    else Script::FreezeBody(s.actor());
  });
}

// The material of the actor's mesh part 2: its colour darkened a step, or
// set to white.
constexpr Int MIND_PART = 2;
constexpr Flt DARKEN = 0.02f;
Material* MindMaterial(EnemyManager* e) {
  if (!e || !e->mesh || e->mesh->parts.elms() <= MIND_PART) return nullptr;
  return e->mesh->parts[MIND_PART].material(0)();
}
// The darkening runs every frame of a window that slow motion stretches
// over hundreds of frames: it stops at black rather than going negative.
void Darken(EnemyManager* e) {
  if (Material* m = MindMaterial(e)) {
    m->color.x = Max(0.0f, m->color.x - DARKEN);
    m->color.y = Max(0.0f, m->color.y - DARKEN);
    m->color.z = Max(0.0f, m->color.z - DARKEN);
    m->validate();
  }
}
void Whiten(EnemyManager* e) {
  if (Material* m = MindMaterial(e)) {
    m->color = Vec4(1, 1, 1, 1);
    m->validate();
  }
}

// The narration's flag cleared and its sound stopped.
void NarrationOff() {
  StoryScreen& s = GetStoryScreen();
  s.narrationRunning = false;
  s.narration.stop();
}

// --- cutscene 31 ---
constexpr Int DETECTIVE31 = 1, MECHANIC31 = 2;
constexpr CChar8* DRIVER_CORPSE = "drivercorpse";

void SetUp31() {
  CutsceneDirector& d = Dir();
  GetGameMusic().play(8);
  if (TakeActor(DETECTIVE31, "Police01"))
    if (const Vec* p = Point("cop_tocarage", 0)) d.savedPos[DETECTIVE31] = *p;
  EnemyManager* mechanic = TakeActor(MECHANIC31, "Mechanic");
  if (mechanic)
    if (const Vec* p = Point("MechanicHandcuffs", 0)) d.savedPos[MECHANIC31] = *p;
  if (Point("Cutscene17", 0)) {
    Standard(DETECTIVE31, "Cutscene17", CutAnim("17", "detective"));
    Standard(MECHANIC31, "Cutscene17", CutAnim("17", "mechanic"));
  }
  if (mechanic && mechanic->mesh) mechanic->mesh->hide("cuffs");
  if (const Vec *p5 = Point("Mechanic", 5), *p4 = Point("Mechanic", 4); p5 && p4) PlacePlayer(*p5, *p4);
  Corpses(DRIVER_CORPSE, true);
  d.prepared = true;
}

void Run31() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp31();
  LinesIn(MECHANIC31, WILL_CUT, 1, 3);
  LinesIn(DETECTIVE31, DETECTIVE_CUT, 39, 40);
  FollowBone(DETECTIVE31);
  for (Int slot : {DETECTIVE31, MECHANIC31}) StepsOn(slot, "step", "tile");
  if (EnemyManager* m = Actor(MECHANIC31); m && m->mesh && Event(MECHANIC31, "cuffs")) m->mesh->show("cuffs");
  if (Event(DETECTIVE31, "handcuffs")) SoundAt(DETECTIVE31, "sound/sfx/sfx_handcuffs.wav");
  if (Event(DETECTIVE31, "End") || d.step > 0) {
    d.nextDayAfter = false;
    Corpses(DRIVER_CORPSE, false);
    SetState(Actor(MECHANIC31), 2);
    d.finish();
  }
}

// --- cutscene 32 ---
constexpr Int DETECTIVE32 = 1, DEPUTY32 = 2, FATHER32 = 3, MOTHER32 = 4;

void SetUp32() {
  CutsceneDirector& d = Dir();
  EffectsManager&   fx = GetEffectsManager();
  Script::EachNamed(GetGameGlobals().statics, "willcorpse", [&fx](StaticObject& s) {
    fx.particlesOnMesh(9, "bodysmoke.particle", 10, s.mesh(), s.matrixScaled());
    s.visible(true);
  });
  GetGameMusic().play(8);
  TakeActor(DETECTIVE32, "Police01");
  TakeActor(DEPUTY32, "Police02");
  TakeActor(FATHER32, "Father");
  TakeActor(MOTHER32, "Mother");
  const Vec* p0 = Point("Cutscene18", 0);
  if (p0) {
    Standard(DETECTIVE32, "Cutscene18", CutAnim("18", "detective"));
    Standard(DEPUTY32, "Cutscene18", CutAnim("18", "deputy"));
  }
  FreezePlayer();
  if (Player* p = ThePlayer()) {
    if (const Vec* p1 = Point("Cutscene18", 1)) {
      p->ctrl.actor.pos(*p1);
      ChrFaceTowards(*p, *p1 - Vec(1, 0, 0));
    }
    p->playAnimation(CutAnim("18", "vedrin"));
  }
  if (p0) EachDoor("loundryroom02", [at = *p0](DoorsObject& door) { door.openFrom(at.x, at.y, at.z, 1); });
  d.prepared = true;
}

void Run32() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp32();
  if (d.step == 0) {
    LinesIn(DETECTIVE32, DETECTIVE_CUT, 41, 42);
    LinesIn(DEPUTY32, DEPUTY_CUT, 3, 3);
    FollowBone(DETECTIVE32);
    for (Int slot : {DETECTIVE32, DEPUTY32}) {
      StepsOn(slot, "stepcarpet", "carpet");
      StepsOn(slot, "step", "concrete");
    }
    if (EnemyManager* det = Actor(DETECTIVE32); det && Event(DETECTIVE32, "door")) {
      const Vec at = det->pos();
      EachDoor("vedrin_grandfather4", [at](DoorsObject& door) { door.openFrom(at.x, at.y, at.z, 1); });
    }
    if (Event(DETECTIVE32, "End")) d.step = 1;
    return;
  }
  if (d.step == 1) {
    if (Point("Cutscene19", 0)) {
      GetEffectsManager().fade(0, 4, 1);
      Standard(FATHER32, "Cutscene19", CutAnim("19", "father"));
      Standard(MOTHER32, "Cutscene19", CutAnim("19", "mother"));
    }
    d.step = 2;
    return;
  }
  LinesIn(MOTHER32, NANCY_CUT, 7, 9);
  LinesIn(FATHER32, CHARLES_CUT, 46, 48);
  FollowBone(FATHER32);
  for (Int slot : {FATHER32, MOTHER32}) StepsOn(slot, "step", "carpet");
  if (Event(FATHER32, "End") || d.step > 2) {
    d.wakeInRoom = false;
    d.finish();
  }
}

// --- cutscene 33 ---
constexpr Int DETECTIVE33 = 1, DEPUTY33 = 2, FATHER33 = 3, MOTHER33 = 4;
constexpr Int NAILGUN = 1; // prop slot
constexpr Int NARRATION33 = 8;
constexpr Flt LINE_SECONDS = 6;
constexpr CChar8 *VOICES = "sound/voiceovers_", *MIND_BEAM = "mindcontrol.particle";
const Vec     BLOOD_DIR(0, 0, 10);

const struct {
  Int     slot;
  CChar8* role;
} CAST33[] = {{FATHER33, "father"}, {DETECTIVE33, "detective"}, {DEPUTY33, "sheriff"}, {MOTHER33, "mother"}};

// The first of a row of events that occurs this frame; -1 for none.
Int FirstOf(Int slot, std::initializer_list<CChar8*> events) {
  Int i = 0;
  for (CChar8* e : events) {
    if (Event(slot, e)) return i;
    i++;
  }
  return -1;
}

void SetUp33() {
  CutsceneDirector& d = Dir();
  GetWorldTime().setTime(17, 30, false, false);
  GetGameMusic().play(8);
  TakeRole(DETECTIVE33, POLICE01);
  TakeRole(DEPUTY33, POLICE02);
  TakeRole(FATHER33, FATHER);
  TakeRole(MOTHER33, MOTHER);
  Player* p = ThePlayer();
  if (const Vec *p0 = Point("C20", 0), *p1 = Point("C20", 1); p0) {
    for (const auto& c : CAST33) Place(Actor(c.slot), *p0 - Vec(0, 0.15f, 0), *p0 + Vec(0, 0, 1), CutAnim("20", c.role));
    FreezePlayer();
    if (p && p1) {
      p->pos(*p1 + Vec(0, 0.4f, 0));
      ChrFaceTowards(*p, *p0);
    }
  }
  if (p) p->playAnimation(CutAnim("20", "vedrin"));
  ItemObject* gun = Script::LastNamed(GetGameGlobals().items, "nailgun");
  if (!gun) Exit("Could not find nailgun");
  d.props[NAILGUN] = gun;
  if (gun->actor().is()) gun->actor().kinematic(true).collision(false);
  D.viewFov(0.5236f, FOV_MODE(0));
  d.prepared = true;
  VoiceOver(VOICES, "/vo_cop_mumbling.wav", 0.1f);
  VoiceOver(VOICES, "/vo_male_mumbling.wav", 0.1f);
  GetStoryScreen().slowMotion(5000, 0.2f);
}

// The deputy's punch: the sound, the burst from his mouth, and the blood
// object thrown the burst's way.
void Punch() {
  Sound("sound/sfx/effect_punch.ogg", 1);
  Vec mouth;
  if (!BoneAt(DEPUTY33, "MouthCornerL", mouth)) return;
  GetEffectsManager().particlesAt(2, mouth, "bloodburst4.particle", false, BLOOD_DIR, 4);
  if (auto* blood = dynamic_cast<ParticleObject*>(CreatePropFrom("special/bloodburst4", Matrix(mouth))))
    blood->particles().vel_constant = BLOOD_DIR;
}

void Ground() {
  Sound("sound/sfx/effect_fall_to_grass.ogg", 1);
  for (CChar8* bone : {"Body", "Spine2"})
    if (Vec at; BoneAt(DEPUTY33, bone, at)) MakeProp("particles/dust/largedustcloud", at - Vec(0, 0.5f, 0), 1);
}

void Shoot() {
  if (EnemyManager* f = Actor(FATHER33))
    if (OrientP* at = f->skel.findPoint("ShootPoint"))
      GetEffectsManager().particlesAt(10, at->pos - Vec(0, 0.3f, 0), "sparklesblack.particle", false, Vec(0, 0, 0), 3);
  GetStoryScreen().slowMotion(7000, 0.05f);
  GetGameMusic().play(2);
  Sound("sound/sfx/effect_nailgun.ogg", 1);
  Sound("sound/sfx/effect_gore01.ogg", 1);
  SoundPlay("sound/sfx/ui_level_up.wav", 1, VOLUME_MUSIC);
}

void MotherDies() {
  if (EnemyManager* m = Actor(MOTHER33)) {
    if (m->mesh) m->mesh->show("gore").hide("normal");
    Die(m);
  }
  GetEffectsManager().screenBlood(2);
}

// The player left frozen in the tea room under the marker view, where the
// deputy's script takes over.
void ToTheTearoom() {
  const Vec* at = Point("tearoomPos", 0);
  Player*    p = ThePlayer();
  if (!at || !p) return;
  p->pos(*at);
  p->freeze(true);
  GetCameraControl().setMarkerCamera("tearoomCam", true);
  GetWorldTime().day = 17;
  SetState(GetGameGlobals().character(POLICE02), 2);
  ChrFaceTowards(*p, p->pos() + Vec(0, 0, 1));
  p->sceneFlag = 1;
}

void Step33Scene() {
  CutsceneDirector& d = Dir();
  EnemyManager*     father = Actor(FATHER33);
  if (father && father->skel.findBone(CAMERA_BONE)) PropToBone(NAILGUN, FATHER33, CAMERA_BONE);
  FollowBone(FATHER33, PROP_BONE);
  if (const Int n = FirstOf(DETECTIVE33, {"Line1", "Line2"}); n >= 0) LineFor(DETECTIVE33, DETECTIVE_CUT, 43 + n, LINE_SECONDS);
  if (Event(DEPUTY33, "Line1")) LineFor(DEPUTY33, DEPUTY_CUT, 4, LINE_SECONDS);
  if (Event(DEPUTY33, "Punch")) Punch();
  if (Event(DEPUTY33, "Ground")) Ground();
  if (Event(FATHER33, "Drop")) Sound("sound/sfx/effect_fall_to_grass.ogg", 0.5f);
  if (Event(FATHER33, "EyesStart")) SoundPlay("sound/sfx/telekenesis.wav", 1, VOLUME_MUSIC);
  if (Between(FATHER33, "EyesStart", "Shoot"))
    if (Vec head; BoneAt(FATHER33, "Head", head))
      if (Player* p = ThePlayer()) p->powerBeam(head, MIND_BEAM);
  if (Event(FATHER33, "MotherDie")) MotherDies();
  if (Event(FATHER33, "Shoot")) Shoot();
  if (EnemyManager* m = Actor(MOTHER33); m && Event(MOTHER33, "Eyes")) m->setEyelids(1);
  if (Between(FATHER33, "EyesStart", "EyesStop") && After(FATHER33, "Eyes")) Darken(father);
  if (Event(FATHER33, "EyesNormal")) Whiten(father);
  SlowOn(FATHER33, "SlowMo", 5000, 0.2f);
  if (const Int n = FirstOf(FATHER33, {"Line1", "Line2", "Line3"}); n >= 0) {
    if (n == 0) GetGameMusic().play(8);
    LineFor(FATHER33, CHARLES_CUT, 49 + n, LINE_SECONDS);
  }
  if (Event(FATHER33, "End")) d.step = 1;
}

void Run33() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) SetUp33(); // the scene's first frame runs on into step 0
  if (d.step == 0) return Step33Scene();
  if (d.step == 1) {
    GetStoryScreen().startNarration(NARRATION33, true);
    d.step = 2;
    return;
  }
  if (NarrationWait(2)) return;
  NarrationOff();
  d.nextDayAfter = false;
  d.finish();
  ToTheTearoom();
}

// --- cutscene 34 ---
constexpr Int DEPUTY34 = 1, HEAD = 1, FAN = 2; // slot; prop slots
constexpr CChar8* DEPUTY_SOUNDS[] = {"afterdrop", "dropdown", "electric", "flyby", "propelbreak", "propelhit"};
const struct {
  CChar8 *event, *file;
} DEPUTY_VOICES[] = {{"wow3", "/vo_deputy_wow3.wav"}, {"wow5", "/vo_deputy_wow5.wav"}};

void SetUp34() {
  CutsceneDirector& d = Dir();
  d.setSkipLocked(true);
  GetGameMusic().play(5);
  EnemyManager* deputy = TakeRole(DEPUTY34, POLICE02);
  if (const Vec* p = Point("DeputyDeath", 0)) Place(deputy, *p, *p - Vec(0, 0, 1), "Anim/cutscenes/CutDeputyDeath.anim");
  d.prepared = true;
  d.props[HEAD] = nullptr;
  if (deputy)
    if (auto* head = dynamic_cast<ItemObject*>(CreateProp("deputyhead", deputy->pos()))) {
      d.props[HEAD] = head;
      head->hidden = true;
      if (head->actor().is()) head->actor().kinematic(true);
    }
  if (ItemObject* fan = static_cast<ItemObject*>(FindProp(FAN, Kind::ITEM, "tearoom_fan"))) {
    fan->animName = "Anim/items/tearoomceilingfan3.anim";
    fan->animTime = 0;
    fan->setAnimating(true);
  }
}

// His head shown where it fell, and his script's death.
void DeputyDies() {
  if (ItemObject* head = Item(HEAD)) head->hidden = false;
  Die(Actor(DEPUTY34));
}

void Run34() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp34();
  FollowBone(DEPUTY34);
  PropToBone(HEAD, DEPUTY34);
  for (CChar8* e : DEPUTY_SOUNDS)
    if (Event(DEPUTY34, e)) SoundPlay(Str("sound/sfx/deputy_") + e + ".wav", 1, VOLUME_FX);
  for (const auto& v : DEPUTY_VOICES)
    if (Event(DEPUTY34, v.event)) VoiceOver("sound/VoiceOvers_", v.file, 1);
  if (Event(DEPUTY34, "die")) DeputyDies();
  SlowOn(DEPUTY34, "slowmo", 1000, 0.01f);
  const Bool posed = InScenePose(DEPUTY34);
  if (Event(DEPUTY34, "End") || d.step > 0 || !posed) {
    // Ended without its pose: his death has not come (the head still
    // hidden), and the story needs it.
    const ItemObject* head = Item(HEAD);
    if (!posed && (head ? head->hidden : !After(DEPUTY34, "die"))) DeputyDies();
    GetEffectsManager().fade(0, 3, 1);
    if (EnemyManager* e = Actor(DEPUTY34)) e->state = 1;
    d.finish();
  }
}
} // namespace Scene::scenes_31_34

namespace Scene {
void Cutscene31() { scenes_31_34::Run31(); }
void Cutscene32() { scenes_31_34::Run32(); }
void Cutscene33() { scenes_31_34::Run33(); }
void Cutscene34() { scenes_31_34::Run34(); }
} // namespace Scene

// The cutscenes of Fabius and Wayne: 23 the player stabs the grandfather
// with his own knife; 24 the grandfather's visit to the player's bedroom on
// the stormy night of day 10; 25 the grandfather speaks beside Wayne, who
// lies by the straps; 26 after the grandfather's death Wayne breaks free and
// fire bursts out at a cross.
//
// 23, 24 and 25 hold the player where the set-up put him (two scratch
// entries of empty actor slots: his place and the point he looks at);
// without the waypoint that gives them he is left where he stands. Only 23
// cannot be skipped: a grandfather that plays no pose of this scene (his
// waypoint, his animation or himself missing) would never send its "End",
// so the scene then runs its ending at once.
//
// Sections: shared by these scenes · 23 · 24 · 25 · 26
#include <cmath>
#include <initializer_list>

#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/cutscene_director.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "graphics/renderer.h"
#include "math/matrix.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/static_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"

using namespace MV;

namespace Scene::scenes_23_26 {
// --- shared by these scenes ---
constexpr Int     LEAD = 1;  // the actor slot that carries the camera in all four
constexpr Int     KNIFE = 1; // prop slot
const Vec         BACK(0, 0, 1);
constexpr CChar8* BEDSIDE = "Cutscene10b"; // by the straps: Fabius and Wayne, the player's places
constexpr CChar8* KNIFE_NAME = "GrandfatherKnife";


// The player back in play: collision, rays, dynamic, awake, at rest.
void UnfreezePlayer() {
  if (Player* p = ThePlayer())
    p->ctrl.actor.collision(true).ray(true).kinematic(false).sleep(false).vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
}
// The player's alternate body (drawn with his one locked material).
void AlternateBody(Bool on) {
  if (Player* p = ThePlayer()) p->skeletonOnly = on;
}

// Every frame: the player at the scratch entry `at`, turned to the entry
// `look`; as a matrix (the identity orientation there) or as a position.
// Nothing while the set-up left the entry empty: he would be put at the
// world's origin.
void HoldPlayer(Int at, Int look, Bool asMatrix) {
  CutsceneDirector& d = Dir();
  Player*           p = ThePlayer();
  if (!p || !d.savedPos[at].any()) return;
  if (asMatrix) p->matrix(Matrix(d.savedPos[at]));
  else p->pos(d.savedPos[at]);
  ChrFaceTowards(*p, d.savedPos[look]);
}
// The set-up's placing of the player: at `at`, frozen, turned to `look`.
void PutPlayer(const Vec& at, const Vec& look) {
  Player* p = ThePlayer();
  if (!p) return;
  p->pos(at);
  FreezePlayer();
  ChrFaceTowards(*p, look);
}
// The player at point n of the bedside waypoint, when it has one.
void PlayerToBedside(Int n) {
  if (Player* p = ThePlayer())
    if (const Vec* at = Point(BEDSIDE, n)) p->pos(*at);
}

// The world position of a bone of the skeleton (its joint), or null when
// the skeleton has no such bone.
Bool BoneAt(CSkeleton& skel, CChar8* name, Vec& at, Matrix* frame = nullptr) {
  const Int i = skel.findBoneI(name);
  if (i < 0) return false;
  const CSkelBone& b = skel.bone(i);
  const Skeleton*  s = skel.skeleton();
  at = s && i < s->bones.elms() ? s->bones[i].pos * b.matrix() : b.center();
  if (frame) *frame = b.matrix();
  return true;
}
// The prop follows the player's bone: position the bone's, direction its y
// axis, up its x axis negated.
void PropToPlayerBone(Int prop, CChar8* bone) {
  Game::Obj* o = Prop(prop);
  Player*    p = ThePlayer();
  Vec        at;
  Matrix     m;
  if (!o || !p || !BoneAt(p->skel, bone, at, &m)) return;
  Matrix to;
  to.setPosDir(at, !m.y, -!m.x);
  o->matrix(to);
}
// The knife found by name into its prop slot, held still by its actor.
ItemObject* TakeKnife() {
  ItemObject* k = static_cast<ItemObject*>(FindProp(KNIFE, Kind::ITEM, KNIFE_NAME));
  if (k && k->actor().is()) k->actor().kinematic(true);
  return k;
}

// --- 23: the knife ---
constexpr Int     FABIUS = 1, WAYNE = 2;      // slots
constexpr Int     PLAYER_AT = 3, PLAYER_LOOK = 4; // scratch entries of empty slots (23 and 25)
constexpr CChar8* FINAL_SPOT = "Cutscene10c";
const EventSound  KNIFE_SOUNDS[] = {{"knifehit", "sound/sfx/sfx_knifehit.wav", 1},
                                    {"fabiusdrop", "sound/sfx/sfx_fabiusdrop.wav", 1}};

void SetUp23() {
  CutsceneDirector& d = Dir();
  // 1.
  d.setSkipLocked(true);
  GetGameMusic().playFor(2, 25);
  // 2.
  TakeRole(FABIUS, GRANDFATHER);
  TakeRole(WAYNE, SGUEST);
  // 3.
  if (const Vec *p0 = Point(FINAL_SPOT, 0), *p1 = Point(FINAL_SPOT, 1); p0 && p1) {
    Place(Actor(FABIUS), *p0, *p0 - BACK, CutAnim("10C", "grandfather"));
    Place(Actor(WAYNE), *p0, *p0 - BACK, CutAnim("10B", "wayne"));
    FreezePlayer();
    if (Player* p = ThePlayer()) {
      p->hidden = false;
      d.savedPos[PLAYER_AT] = *p1 - Vec(0, 0.15f, 0);
      d.savedPos[PLAYER_LOOK] = *p1 - BACK;
      p->pos(d.savedPos[PLAYER_AT]);
      ChrFaceTowards(*p, d.savedPos[PLAYER_LOOK]);
      p->playAnimation(CutAnim("10C", "vedrin"));
    }
  }
  // 4.
  TakeKnife();
  d.prepared = true;
}

// The grandfather's end: the player back in play a little higher, Wayne
// left as the scene left him, Fabius dies (his death starts 26 later).
void End23() {
  CutsceneDirector& d = Dir();
  UnfreezePlayer();
  if (Player* p = ThePlayer()) p->ctrl.actor.pos(p->ctrl.actor.pos() + Vec(0, 1.0f, 0));
  d.actors[WAYNE] = nullptr;
  Die(Actor(FABIUS));
  d.finish();
}

void Run23() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp23();
  HoldPlayer(PLAYER_AT, PLAYER_LOOK, true);
  EnemyManager* fabius = Actor(FABIUS);
  if (Event(FABIUS, "blood")) GetEffectsManager().setBlood("grandfatherblood", 20);
  if (fabius && Event(FABIUS, "Die")) {
    // The voice-over folder as the data spells it (names are looked up with
    // their case).
    fabius->voice.create(Str("Sound/VoiceOvers_") + GetLocalization().voiceLanguage + "/vo_fabius_dead.wav", false, 1,
                         VOLUME_VOICE);
    fabius->voice.play();
  }
  for (const EventSound& s : KNIFE_SOUNDS)
    if (Event(FABIUS, s.event)) Sound(s.file, s.volume);
  FollowBone(FABIUS);
  PropToPlayerBone(KNIFE, PROP_BONE);
  if (Event(FABIUS, "End") || d.step >= 1 || !InScenePose(FABIUS)) End23();
}

// --- 24: the grandfather's night visit ---
constexpr Int     HOLD_AT = 5, HOLD_LOOK = 6; // scratch entries of empty slots
constexpr CChar8* ROOM_LIGHT = "vedrinroomlight";
constexpr CChar8* ROOM_DOOR = "vedrindoor";
constexpr CChar8* FINAL_PLACE = "grandfather_final";
const Vec         PLAYER_OFFSET(0.7f, -0.15f, -0.1f);
constexpr Flt     NIGHT_FOV = 0.5235988f; // pi / 6
// The door swings away from this point, slowly.
const Vec         DOOR_FROM(-3.4f, 8.2f, 3.8f);
constexpr Flt     DOOR_SPEED = 0.01f;
// The light that falls into the room.
constexpr Flt     ROOM_GLOW_RANGE = 7, ROOM_GLOW_MAX = 0.1f;
const Vec         ROOM_GLOW_AT(-2.578f, 8.6f, -4.339f), ROOM_GLOW_COLOUR(1.4f, 1.4f, 1.0f);
constexpr Int     NIGHT_DAY = 10;
constexpr Flt     TITLE_SECONDS = 8;
const struct {
  Int telekinesis, mindControl, memoryErase, combustion;
} NIGHT_LEVELS = {5, 5, 1, 0};

// The first cone light of the room met from the last, switched.
void RoomLight(Bool on) {
  if (ObjLightCone* l = Script::LastNamed(GetGameGlobals().coneLights, ROOM_LIGHT)) l->setOn(on);
}

void SetUp24() {
  CutsceneDirector& d = Dir();
  Player*           p = ThePlayer();
  // 1.
  Preset("nightstorm", 0, 0);
  if (p) p->setClothes(1);
  GetWorldTime().setTime(23, 30, false, false);
  GetGameMusic().play(1);
  // 2.
  for (EnemyManager*& a : d.actors) a = nullptr;
  TakeActor(FABIUS, "grandfather");
  d.prepared = true;
  // 3.
  RoomLight(false);
  // 4.
  AlternateBody(true);
  // 5.
  if (const Vec *p0 = Point("start", 0), *p1 = Point("start", 1); p0 && p1 && p) {
    const Vec at = *p1 + PLAYER_OFFSET, look = *p0 + PLAYER_OFFSET;
    p->pos(at);
    FreezePlayer();
    p->ctrl.actor.kinematic(true);
    ChrFaceTowards(*p, look);
    d.savedPos[HOLD_AT] = at;
    d.savedPos[HOLD_LOOK] = look;
    Place(Actor(FABIUS), *p1 + Vec(0.8f, -0.025f, -0.1f), *p0 + Vec(0.85f, 0, 0), CutAnim("10A", "grandfather"));
    p->playAnimation(CutAnim("10A", "vedrin"));
  }
  // 6.
  D.viewFov(NIGHT_FOV, FOV_MODE(0));
  d.step = 0;
}

// The night over: the day's title, Fabius at his final place, the player in
// his clothes at "start" with the powers of the day, then Fabius handed
// over and the light on.
void End24() {
  CutsceneDirector& d = Dir();
  Player*           p = ThePlayer();
  // 1.
  Renderer.setFade(1, false);
  GetEffectsManager().fade(0, 3, 1);
  // 2.
  GetStoryScreen().showText(GetLocalization().dayTitle(NIGHT_DAY), TITLE_SECONDS, 0, 0.2f, 1, true);
  // 3.
  if (const Vec* at = Point(FINAL_PLACE, 0))
    if (EnemyManager* fabius = Actor(FABIUS)) {
      fabius->teleport(*at);
      d.savedPos[FABIUS] = *at;
    }
  // 4. A missing "start" would end the program: he stays where he is.
  if (p) {
    p->ctrl.actor.kinematic(false);
    UnfreezePlayer();
    if (Point("start", 1)) p->teleportToWaypoint("start", 1);
    p->setClothes(0);
  }
  AlternateBody(false);
  // 5.
  SkillManager& skills = GetSkillManager();
  skills.telekinesisLevel = NIGHT_LEVELS.telekinesis;
  skills.mindControlLevel = NIGHT_LEVELS.mindControl;
  skills.memoryEraseLevel = NIGHT_LEVELS.memoryErase;
  skills.combustionLevel = NIGHT_LEVELS.combustion;
  // 6.
  d.finish();
  // 7.
  Script::EachNamed(GetGameGlobals().enemies, "grandfather", [](EnemyManager& e) { SetState(&e, 2); });
  RoomLight(true);
}

void Run24() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp24();
  HoldPlayer(HOLD_AT, HOLD_LOOK, false);
  LinesIn(FABIUS, FABIUS_CUT, 15, 17);
  if (Event(FABIUS, "Door")) {
    if (DoorsObject* door = Script::LastNamed(GetGameGlobals().doors, ROOM_DOOR))
      door->openFrom(DOOR_FROM.x, DOOR_FROM.y, DOOR_FROM.z, DOOR_SPEED);
    Sound("sound/sfx/object_door_generic_open.ogg", 1);
  }
  Footsteps(FABIUS, "wood", 1);
  LightSqr(ROOM_GLOW_RANGE, ROOM_GLOW_AT, ROOM_GLOW_COLOUR, Time.d(), ROOM_GLOW_MAX).add(1, nullptr);
  if (Event(FABIUS, "Lights")) {
    Sound("sound/sfx/effect_lightswitch.ogg", 0.3f);
    RoomLight(true);
  }
  FollowBone(FABIUS);
  if (Event(FABIUS, "End") || d.step >= 1) End24();
}

// --- 25: the straps ---
void SetUp25() {
  CutsceneDirector& d = Dir();
  // 1.
  GetGameMusic().play(6);
  // 2. Fabius's state is not given back; Wayne's is 2.
  TakeActor(FABIUS, "grandfather");
  d.savedState[FABIUS] = 0;
  if (TakeActor(WAYNE, "sguest")) d.savedState[WAYNE] = 2;
  // 3.
  EnemyManager* wayne = Actor(WAYNE);
  if (const Vec *p0 = Point(BEDSIDE, 0), *p1 = Point(BEDSIDE, 1); p0 && p1) {
    PutPlayer(*p1, *p1 - BACK);
    AlternateBody(true);
    if (wayne) d.savedPos[WAYNE] = wayne->pos();
    d.savedPos[PLAYER_AT] = *p1;
    d.savedPos[PLAYER_LOOK] = *p1 - BACK;
    Place(Actor(FABIUS), *p0, *p0 - BACK, CutAnim("10B", "grandfather"));
    Place(wayne, *p0 - Vec(0, 0.05f, 0.03f), *p0 - BACK, CutAnim("10B", "wayne"));
    if (Player* p = ThePlayer()) p->playAnimation(CutAnim("10B", "vedrin"));
  }
  // 4.
  if (wayne) wayne->setEyelids(1);
  // 5.
  Script::EachNamed(GetGameGlobals().statics, "straps", [](StaticObject& s) {
    if (s.mesh()) s.mesh()->hide("ring");
  });
  // 6.
  d.prepared = true;
  d.step = 0;
}

void Run25() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp25();
  HoldPlayer(PLAYER_AT, PLAYER_LOOK, true);
  LinesIn(FABIUS, FABIUS_CUT, 18, 26);
  FollowBone(FABIUS);
  Footsteps(FABIUS, "concrete", 1);
  if (!Event(FABIUS, "End") && d.step < 1) return;
  // Fabius will come back to his reading place, a day later.
  if (EnemyManager* fabius = Actor(FABIUS)) {
    if (const Vec* p = Point("grandfather4", 4)) fabius->startPos = *p;
    fabius->targetDay = 11;
  }
  PlayerToBedside(2);
  GetEffectsManager().fade(0, 4, 1);
  d.finish(); // Wayne back where he lay, in state 2
}

// --- 26: Wayne breaks free ---
constexpr Int     CROSS_AT = 3; // scratch entry: the cross "cross01"'s position
constexpr Int     STRAPS = 6;   // prop slot
constexpr CChar8* CROSSES[] = {"cross01", "cross02"};
// The blur's strength during the build-up: the animation's time less this.
constexpr Flt     BLUR_FROM = 30;
const EventSound  FREE_SOUNDS[] = {{"waynefree", "sound/sfx/sfx_waynefree.wav", 1},
                                   {"flySound", "Sound/Sfx/sfx_combust_explosion02.wav", 0.5f},
                                   {"fireStop", "Sound/Sfx/sfx_combust_explosion01.wav", 0.75f}};
constexpr Int     FREED_COMBUSTION = 5;

// Every usable of that name used once (when `onlyOff`, only those not on).
void UseCrosses(CChar8* name, Bool onlyOff) {
  Script::EachNamed(GetGameGlobals().usableAnimated, name, [onlyOff](UsableAnimated& u) {
    if (!onlyOff || !u.on) u.use(2);
  });
}

void SetUp26() {
  CutsceneDirector& d = Dir();
  GameGlobals&      g = GetGameGlobals();
  // 1.
  GetGameMusic().play(8);
  // 2.
  EnemyManager* wayne = TakeRole(LEAD, SGUEST);
  if (wayne && wayne->mesh) wayne->mesh->hide("Jacket");
  if (EnemyManager* fabius = g.character(GRANDFATHER)) fabius->removeRequest = true;
  // 3.
  if (const Vec *p0 = Point(BEDSIDE, 0), *p3 = Point(BEDSIDE, 3); p0 && p3) {
    PutPlayer(*p3, *p3 - BACK);
    AlternateBody(true);
    Place(wayne, *p0 - Vec(0, 0.06f, 0.03f), *p0 - BACK, CutAnim("11", "wayne"));
    if (Player* p = ThePlayer()) p->playAnimation(CutAnim("11", "vedrin"));
    if (wayne) wayne->setEyelids(1);
  }
  // 4. Of several crosses of that name the last scanned (the earliest) wins.
  Script::EachNamed(g.usableAnimated, CROSSES[0], [&d](UsableAnimated& u) { d.savedPos[CROSS_AT] = u.pos(); });
  // 5.
  if (ItemObject* k = TakeKnife(); k && k->mesh()) k->mesh()->showAll();
  // 6.
  Script::EachNamed(g.statics, "gfathercorpse", [](StaticObject& s) { s.visible(true); });
  FindProp(STRAPS, Kind::STATIC, "straps");
  // 7.
  d.prepared = true;
  d.step = 0;
}

// The fire: while it builds up between "fireStart" and "fireStop" the blur
// centres on the player's hand and the charge on his bone; once it has
// burst at the cross, the blur pulses there.
void Fire() {
  CutsceneDirector& d = Dir();
  EnemyManager*     wayne = Actor(LEAD);
  Player*           p = ThePlayer();
  EffectsManager&   fx = GetEffectsManager();
  SkillManager&     skills = GetSkillManager();
  if (Event(LEAD, "fireStart")) GetGameMusic().play(5);
  if (wayne && p && Between(LEAD, "fireStart", "fireStop")) {
    if (p->handPoint) fx.radialBlur(p->handPoint->pos, wayne->mainMotion.time - BLUR_FROM);
    if (Vec at; BoneAt(p->skel, PROP_BONE, at)) skills.combustionBuildUp(at);
  }
  if (Event(LEAD, "fireStop")) skills.explodeAt(d.savedPos[CROSS_AT]);
  if (After(LEAD, "fireStop")) {
    skills.cancelCombustion();
    fx.radialBlur(d.savedPos[CROSS_AT], std::sin(2 * Time.appTime()));
  }
}

void Run26() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) return SetUp26();
  LinesIn(LEAD, WAYNE_CUT, 9, 13);
  for (const EventSound& s : FREE_SOUNDS)
    if (Event(LEAD, s.event)) Sound(s.file, s.volume);
  FollowBone(LEAD);
  PropToBone(KNIFE, LEAD, PROP_BONE);
  if (Event(LEAD, "straps"))
    if (StaticObject* straps = dynamic_cast<StaticObject*>(Prop(STRAPS)); straps && straps->mesh())
      straps->mesh()->hide("ring");
  Fire();
  for (CChar8* cross : {CROSSES[1], CROSSES[0]})
    if (Event(LEAD, cross)) UseCrosses(cross, false);
  Footsteps(LEAD, "concrete", 1);
  if (!Event(LEAD, "End") && d.step < 1) return;
  // Both crosses end on, whatever the events did.
  for (CChar8* cross : CROSSES) UseCrosses(cross, true);
  PlayerToBedside(2);
  GetEffectsManager().fade(0, 4, 1);
  GetSkillManager().combustionLevel = FREED_COMBUSTION;
  EnemyManager* wayne = Actor(LEAD);
  d.finish();
  SetState(wayne, 2);
}
} // namespace Scene::scenes_23_26

namespace Scene {
void Cutscene23() { scenes_23_26::Run23(); }
void Cutscene24() { scenes_23_26::Run24(); }
void Cutscene25() { scenes_23_26::Run25(); }
void Cutscene26() { scenes_23_26::Run26(); }
} // namespace Scene

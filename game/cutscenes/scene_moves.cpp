// The scenes' shared moves (scene_moves.h).
//
// Sections: the director's slots · set-up moves · the player · step moves ·
// effects · closing
#include "cutscenes/scene_moves.h"

#include <cstring>

#include "animation/animation.h"
#include "animation/skel_anim.h"
#include "animation/skeleton.h"
#include "base/text_compare.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/light.h"
#include "math/random.h"
#include "objects/environment_presets.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/particle_object.h"
#include "objects/static_animated.h"
#include "objects/static_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "sound/sound.h"

using namespace MV;

namespace Scene {
namespace moves {
// Slot numbers are checked here before an array is touched. Actor and Prop turn a number out of
// range into null, which the moves treat like an empty slot.
Bool InSlots(Int slot) { return slot >= 0 && slot < CutsceneDirector::SLOTS; }
Bool InProps(Int slot) { return slot >= 0 && slot < CutsceneDirector::PROPS; }

// The actor into the slot, with its saves when asked; null empties it.
EnemyManager* Fill(Int slot, EnemyManager* e, Bool save) {
  // With a slot out of range the actor found by the caller is dropped too, so null here does not
  // prove that the name or role is absent.
  if (!InSlots(slot)) return nullptr;
  // Written even when e is null, so a failed lookup cannot leave the previous actor in the slot to
  // be posed by mistake.
  Dir().actors[slot] = e;
  if (e && save) Save(slot);
  return e;
}

// The world position of a bone's joint.
Vec BonePos(const CSkeleton& skel, Int i) {
  // The skeleton's stored joint position is carried through the bone's current matrix. Without a
  // skeleton, or with an index past its bones, the bone's centre stands in. A negative index is
  // not caught here, so PropToBone rejects it first.
  const CSkelBone& b = skel.bone(i);
  if (const Skeleton* s = skel.skeleton(); s && i < s->bones.elms()) return s->bones[i].pos * b.matrix();
  return b.center();
}

// "Line" followed by a whole number.
Bool LineNumber(CChar8* name, Int& n) {
  // The bare word "Line" is refused as well, because at least one digit has to follow.
  if (std::strncmp(name, "Line", 4) != 0 || !name[4]) return false;
  n = 0;
  for (CChar8* c = name + 4; *c; c++) {
    // The limit is tested before the multiplication: n enters the next line at 100000 at most and
    // leaves it at 1000009 at most, so a long digit string cannot overflow. "Line12" gives 1, then
    // 12. "Line2b" returns false with n already at 2, so callers must test the result before using
    // n.
    if (*c < '0' || *c > '9' || n > 100000) return false;
    n = n * 10 + (*c - '0');
  }
  return true;
}
} // namespace moves
using namespace moves;

// --- the director's slots ---
CutsceneDirector& Dir() { return GetCutsceneDirector(); }

EnemyManager* Actor(Int slot) { return InSlots(slot) ? Dir().actors[slot] : nullptr; }

Game::Obj* Prop(Int slot) { return InProps(slot) ? Dir().props[slot] : nullptr; }

// The cast of a null pointer is null, so an empty slot and a prop of another kind look the same to
// the caller.
ItemObject* Item(Int slot) { return dynamic_cast<ItemObject*>(Prop(slot)); }

// Call it before the actor is placed, or the scene's own position is what gets saved. An empty
// slot leaves the old values standing. Scenes 3 and 6 use savedPos 2 and 3 as scratch for the
// player, so a scene doing that must not save actors in slots 2 and 3.
void Save(Int slot) {
  EnemyManager* e = Actor(slot);
  if (!e) return;
  Dir().savedPos[slot] = e->pos();
  Dir().savedState[slot] = e->state;
}

// --- set-up moves ---
EnemyManager* TakeActor(Int slot, CChar8* name, Bool save) {
  return Fill(slot, Script::FirstNamed(GetGameGlobals().enemies, name), save);
}

EnemyManager* TakeRole(Int slot, Int role, Bool save) { return Fill(slot, GetGameGlobals().character(role), save); }

// Unlike Fill, a slot out of range only prevents the storing: the object found is still returned.
// The result starts as null, so a failed search empties the slot.
Game::Obj* FindProp(Int slot, Kind kind, CChar8* name) {
  GameGlobals& g = GetGameGlobals();
  Game::Obj*   found = nullptr;
  switch (kind) {
    case Kind::ITEM: found = Script::FirstNamed(g.items, name); break;
    case Kind::STATIC: found = Script::FirstNamed(g.statics, name); break;
    case Kind::DOOR: found = Script::FirstNamed(g.doors, name); break;
    case Kind::CONE_LIGHT: found = Script::FirstNamed(g.coneLights, name); break;
    case Kind::ANIMATED_STATIC: found = Script::FirstNamed(g.animatedStatics, name); break;
    case Kind::USABLE: found = Script::FirstNamed(g.usableAnimated, name); break;
    case Kind::PARTICLE: found = Script::FirstNamed(g.particles, name); break;
  }
  if (InProps(slot)) Dir().props[slot] = found;
  return found;
}

// The template is game data: the cache ends the program when it cannot be
// loaded.
Game::Obj* CreateProp(CChar8* name, const Vec& at, Flt scale) { return CreatePropFrom(name, Matrix(scale, at)); }

// The name may hold a folder: "particles/birthcandlesmoke" loads
// "obj/particles/birthcandlesmoke.obj".
Game::Obj* CreatePropFrom(CChar8* name, const Matrix& at) {
  Game::ObjParams* t = Game::ObjParams::_Objs.require(Str("obj/") + name + ".obj");
  return t ? Game::World.objCreateNear(*t, at) : nullptr;
}

// For objects that need no further handling, such as the oven's explosions in scene 6: the caller
// gets no pointer with which to move or remove the object later.
Bool MakeProp(CChar8* name, const Vec& at, Flt scale) {
  Game::ObjParams* t = Game::ObjParams::_Objs.require(Str("obj/") + name + ".obj");
  return t && Game::World.objCreate(*t, Matrix(scale, at));
}

// For example, "0_5" and "father" give "Anim/cutscenes/Cut0_5_father.anim".
Str CutAnim(CChar8* scene, CChar8* role) { return Str("Anim/cutscenes/Cut") + scene + "_" + role + ".anim"; }

const Vec* Point(CChar8* waypoint, Int n) { return Script::WorldWaypointPoint(waypoint, n); }

const Vec* OwnPoint(const EnemyManager* actor, Int n) { return actor ? Script::WaypointPoint(actor->waypoint, n) : nullptr; }

void Place(EnemyManager* actor, const Vec& at, const Vec& lookAt, const Str& file) {
  if (actor) actor->playCutsceneAnim(at, lookAt, file);
}

// Actor and point are both tested before anything plays, so false means that nothing was changed.
// The caller may ignore the result, but then no animation of this call will deliver the events its
// step waits for.
Bool PlayAt(Int slot, CChar8* waypoint, Int point, const Vec& offset, const Vec& lookAxis, const Str& file) {
  EnemyManager* e = Actor(slot);
  const Vec*    p = Point(waypoint, point);
  if (!e || !p) return false;
  const Vec at = *p;
  // The look target is measured from the waypoint point, not from the shifted position. With
  // offset (0, -0.075, 0.3) and axis (0, 0, -1), the line from the actor to the target is (0,
  // 0.075, -1.3), so a large sideways offset would turn the actor.
  e->playCutsceneAnim(at + offset, at + lookAxis, file);
  return true;
}

Bool PlayAt(const Placement& p) { return PlayAt(p.slot, p.waypoint, p.point, p.offset, p.lookAxis, p.file); }

void Apply(const Setting& s) {
  GetGameMusic().play(s.music);
  // The last value is reduced to a flag: any number but 0 is passed on as true.
  GetWorldTime().setTime(s.hour, s.minutes, s.nextDay, s.byte != 0);
  Preset(s.preset, s.presetValue, s.weather);
}

// "summerday" becomes "Data/LocalData/summerday.environment.txt"; pass the bare name without
// folder or ending.
void Preset(CChar8* preset, Int value, Int weather) {
  GetEnvironmentPresets().apply(Str("Data/LocalData/") + preset + ".environment.txt", value, weather);
}

// Reverses the same four switches that FreezePlayer sets, and clears both velocities so that no
// earlier movement carries on into play.
void Release(EnemyManager* actor) {
  if (actor) actor->ctrl.actor.collision(true).ray(true).kinematic(false).sleep(false).vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
}

// --- the player ---
Player* ThePlayer() { return GetPlayer(); }

void FreezePlayer() {
  if (Player* p = GetPlayer()) p->ctrl.actor.collision(false).ray(false).kinematic(true).sleep(true);
}

void HidePlayer() {
  if (Player* p = GetPlayer()) p->hidden = true;
}

// The position comes first, because the direction to a point depends on where the player stands.
void PlacePlayer(const Vec& at, const Vec& faceTo) {
  Player* p = GetPlayer();
  if (!p) return;
  p->ctrl.actor.pos(at);
  ChrFaceTowards(*p, faceTo);
}

// --- step moves ---
void FollowBone(Int slot, CChar8* bone) {
  EnemyManager* e = Actor(slot);
  if (!e) return;
  // Set before the bone is looked up, so with an unknown bone name the focus still moves to this
  // actor while the camera is given nothing new to follow.
  Dir().focusActor = slot;
  if (CSkelBone* b = e->skel.findBone(bone)) GetCameraControl().followBone(b);
}

void FollowPlayerBone(CChar8* bone) {
  // Written before the player is looked up, so the focus changes even when there is no player or
  // no such bone.
  Dir().focusActor = 0;
  if (Player* p = GetPlayer())
    if (CSkelBone* b = p->skel.findBone(bone)) GetCameraControl().followBone(b);
}

// An empty slot never reports an event. A step that waits for the "End" of a missing actor
// therefore stays where it is until something else moves step on.
Bool Event(Int slot, CChar8* name, Bool face) {
  const EnemyManager* e = Actor(slot);
  return e && (face ? e->faceMotion : e->mainMotion).eventOccured(name);
}

// False for an empty slot too, so a caller that tests for "not yet after" must check the actor
// separately, as Step01Birthday does with the father.
Bool After(Int slot, CChar8* name) {
  const EnemyManager* e = Actor(slot);
  return e && e->mainMotion.eventAfter(name);
}

Bool Between(Int slot, CChar8* from, CChar8* to) {
  const EnemyManager* e = Actor(slot);
  return e && e->mainMotion.eventBetween(from, to);
}

Bool PlayerEvent(CChar8* name) {
  const Player* p = GetPlayer();
  return p && p->oneOffMotion.eventOccured(name);
}

// Every "LineN" of the animation whose time the motion passed this frame.
void Lines(Int slot, Int category, Bool onBody) {
  EnemyManager* e = Actor(slot);
  if (!e) return;
  const Motion& m = onBody ? e->mainMotion : e->faceMotion;
  // This test has to stay ahead of the next line, which goes through the motion's animation
  // pointer.
  if (!m.is()) return;
  const Animation* a = m.skelAnim->animation();
  if (!a) return;
  for (Int i = 0; i < a->events.elms(); i++) {
    const AnimEvent& ev = a->events[i];
    Int              n = 0;
    if (!LineNumber(ev.name, n) || !m.eventOccured(ev.name)) continue;
    Str text;
    GetLocalization().text(text, category, n, e);
    GetStoryScreen().showSubtitle(text);
  }
}

// One of five recordings is picked for each step, so "tile" may play
// "sound/sfx/movement/walk_tile_03.wav". A new ground name needs all five files.
void Footsteps(Int slot, CChar8* ground, Flt volume) {
  EnemyManager* e = Actor(slot);
  if (!e || !e->mainMotion.eventOccured("step")) return;
  SoundPlay(Str("sound/sfx/movement/walk_") + ground + "_0" + Random(1, 5) + ".wav", e->headPos(), 1, volume,
            VOLUME_FX);
}

void PropToBone(Int prop, Int slot, CChar8* bone) {
  Game::Obj*    o = Prop(prop);
  EnemyManager* e = Actor(slot);
  if (!o || !e) return;
  const Int i = e->skel.findBoneI(bone);
  // A negative index means that the skeleton has no such bone; it must not reach the two indexed
  // reads below.
  if (i < 0) return;
  const Matrix& m = e->skel.bone(i).matrix();
  Matrix        at;
  at.setPosDir(BonePos(e->skel, i), !m.y, -!m.x);
  // Replaces the prop's whole matrix with one built from the bone. Nothing attaches the prop, so a
  // scene has to repeat the call every frame for it to stay in the hand.
  o->matrix(at);
}

void SlowOn(Int slot, CChar8* event, Flt ms, Flt speed) {
  if (Event(slot, event)) GetStoryScreen().slowMotion(ms, speed);
}

// Scene 7 starts its narration, sets step to 2 and then asks with 2. Once step is 3 the answer is
// false, even while the narration is still running.
Bool NarrationWait(Int stepValue) { return GetStoryScreen().narrationRunning && Dir().step == stepValue; }

// --- effects ---
void Light(Flt range, const Vec& at, const Vec& colour) { LightSqr(range, at, colour, 0, 0.5f).add(1, nullptr); }

void Sound(CChar8* file, Flt volume) { SoundPlay(file, volume, VOLUME_FX); }

// The language is joined straight onto the folder, so the folder text ends just before it, as in
// "sound/voiceovers_", and the file brings its own slash.
void VoiceOver(CChar8* folder, CChar8* file, Flt volume) {
  SoundPlay(Str(folder) + GetLocalization().voiceLanguage + file, volume, VOLUME_FX);
}

// The rows are tested independently, so two rows with the same event both sound in the same frame.
void EventSounds(Int slot, std::initializer_list<EventSound> rows) {
  for (const EventSound& r : rows)
    if (Event(slot, r.event)) Sound(r.file, r.volume);
}

// --- the actors' scripts and poses ---
Bool InScenePose(Int slot) {
  const EnemyManager* a = Actor(slot);
  return a && a->cutsceneActor && a->state == EnemyManager::STATE_CUTSCENE && a->mainMotion.is();
}
void Die(EnemyManager* e) {
  if (e && e->script) e->script->die();
}
void SetState(EnemyManager* e, Int state) {
  if (e && e->script) e->script->setState(state);
}
// The output position is left untouched when the result is false.
Bool BoneCentre(EnemyManager* e, CChar8* bone, Vec& at) {
  const CSkelBone* b = e ? e->skel.findBone(bone) : nullptr;
  if (!b) return false;
  at = b->center();
  return true;
}

// --- closing ---
void StandardEnding(Bool narrationRan) {
  CutsceneDirector& d = Dir();
  // Walks every slot, filled or not, since Release ignores null. It happens before finish, while
  // the slots still hold this scene's actors.
  for (EnemyManager* e : d.actors) Release(e);
  GetEffectsManager().fade(0, 4, 1);
  if (narrationRan) {
    StoryScreen& s = GetStoryScreen();
    // Needed when the scene is left early: the wait may have ended through step while the
    // narration was still being spoken.
    s.narrationRunning = false;
    s.narration.stop();
  }
  d.finish();
}
// --- c107c: lines of a number range ---
void LinesIn(Int slot, Int category, Int first, Int last, Bool speaking) {
  EnemyManager* e = Actor(slot);
  if (!e || !e->faceMotion.is()) return;
  const Animation* a = e->faceMotion.skelAnim->animation();
  if (!a) return;
  for (Int i = 0; i < a->events.elms(); i++) {
    Int n = 0;
    // Both ends of the range are included: with 3 to 5, "Line5" is shown and "Line6" is not. Two
    // calls with separate ranges can thus split one animation's lines between different speakers.
    if (!LineNumber(a->events[i].name, n) || n < first || n > last || !e->faceMotion.eventOccured(a->events[i].name))
      continue;
    Str text;
    GetLocalization().text(text, category, n, speaking ? e : nullptr);
    GetStoryScreen().showSubtitle(text);
  }
}
} // namespace Scene

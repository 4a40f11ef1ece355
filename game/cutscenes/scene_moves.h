// The moves every numbered cutscene is built from: taking actors and props
// by name or role, placing actors on a waypoint with their cutscene
// animation, the player frozen, hidden or placed, and, in the step frames,
// the camera bone, animation events, voice lines, footsteps, held props,
// slow motion, the narration wait and the standard ending. A scene routine
// (scenes_*.cpp) is a table of these moves plus what only it does.
//
// A name, role, waypoint, point or bone that the world does not hold skips
// the move that needs it: every move takes an empty slot or a missing
// object as "nothing to do".
//
// Sections: names · the director's slots · set-up moves · the player ·
// step moves · effects · closing
#pragma once
#include <initializer_list>

#include "base/str.h"
#include "base/types.h"
#include "math/matrix.h"
#include "math/vec.h"
#include "characters/script_helpers.h"
#include "objects/game_globals.h"

struct CutsceneDirector;

namespace Scene {
using MV::Bool;
using MV::CChar8;
using MV::Flt;
using MV::Int;
using MV::Str;
using MV::Vec;

// --- names ---
// The story's character table entries (GameGlobals::character).
constexpr Int MAID01 = 1, GUEST01 = 2, JANITOR = 3, BUTCHER = 4, AGNES = 5, BUTLER = 6, MAID02 = 7, TOM = 8,
              GARDENER = 9, GRANDFATHER = 10, SGUEST = 11, TUTOR = 12, MAID03 = 13, DRIVER = 14, MECHANIC = 15,
              MOTHER = 16, POLICE02 = 17, PRIEST01 = 18, PRIEST02 = 19, FATHER = 20, POLICE01 = 21;
// The localisation categories of the scenes' lines.
constexpr Int MARY_CUT = 2, GENE_CUT = 4, ALASTAIR_CUT = 10, TOM_CUT = 13, FABIUS_CUT = 16, WAYNE_CUT = 17,
              WILL_CUT = 22, NANCY_CUT = 24, DETECTIVE_CUT = 26, DEPUTY_CUT = 28, PRIEST01_LINES = 29,
              PRIEST01_CUT = 30, CHARLES_CUT = 33, GAMETEXT = 40;
// The camera and prop bones of the characters' skeletons.
inline constexpr CChar8 *CAMERA_BONE = "Extern01", *PROP_BONE = "Extern02", *PROP_BONE2 = "Extern03";

// --- the director's slots ---
CutsceneDirector& Dir();
// The actor in slot k, null for an empty slot or k outside 0..9.
EnemyManager* Actor(Int slot);
// The prop in slot k, null for an empty slot or k outside 0..6; Item: the
// same taken as an item (null when it is another kind).
MV::Game::Obj* Prop(Int slot);
ItemObject*    Item(Int slot);
// save k and state k: the actor's position and AI state, for finish.
void Save(Int slot);

// --- set-up moves ---
// The character named `name` (letter case ignored) into the slot: the
// container walked from its last element to its first, every match
// overwriting, so the earliest wins; `save` also records save k and state
// k. Null (the slot emptied) when none has that name.
EnemyManager* TakeActor(Int slot, CChar8* name, Bool save = false);
// The character of a table entry (MAID01 ...) into the slot, as TakeActor.
EnemyManager* TakeRole(Int slot, Int role, Bool save = false);
// The containers props are found in.
enum class Kind { ITEM, STATIC, DOOR, CONE_LIGHT, ANIMATED_STATIC, USABLE, PARTICLE };
// The object of that kind and name into prop slot k, found as TakeActor
// finds actors; null (the slot emptied) when there is none.
MV::Game::Obj* FindProp(Int slot, Kind kind, CChar8* name);
// A new world object from the template "obj/" + name + ".obj" at `at` with
// that scale (objCreateNear); null when the template or the creation fails.
MV::Game::Obj* CreateProp(CChar8* name, const Vec& at, Flt scale = 1);
// The same at a matrix (as a particle made where another object stands).
MV::Game::Obj* CreatePropFrom(CChar8* name, const MV::Matrix& at);
// The same through objCreate (success only).
Bool MakeProp(CChar8* name, const Vec& at, Flt scale = 1);
// "Anim/cutscenes/Cut" + scene + "_" + role + ".anim".
Str CutAnim(CChar8* scene, CChar8* role);
// Point n of the world's waypoint of that name; null when either is missing.
const Vec* Point(CChar8* waypoint, Int n);
// Point n of the actor's own waypoint; null without one.
const Vec* OwnPoint(const EnemyManager* actor, Int n);
// playCutsceneAnim on the actor: at `at` facing `lookAt` with `file`;
// nothing for null.
void Place(EnemyManager* actor, const Vec& at, const Vec& lookAt, const Str& file);
// A placement of a scene's table: the actor of the slot at point `point` of
// the waypoint + offset, facing that point + lookAxis, with `file`.
struct Placement {
  Int    slot;
  CChar8* waypoint;
  Int    point;
  Vec    offset, lookAxis;
  CChar8* file;
};
// The placement done; false (nothing placed) when the waypoint, its point
// or the slot's actor is missing.
Bool PlayAt(Int slot, CChar8* waypoint, Int point, const Vec& offset, const Vec& lookAxis, const Str& file);
Bool PlayAt(const Placement& p);
// The music situation, the world time (hour, minutes, next day, byte) and
// the environment preset "Data/LocalData/" + preset + ".environment.txt"
// with its two values, in that order (a scene that does all three).
struct Setting {
  Int    music;
  Int    hour, minutes;
  Bool   nextDay;
  Int    byte;
  CChar8* preset;
  Int    presetValue, weather;
};
void Apply(const Setting& s);
// The environment preset alone.
void Preset(CChar8* preset, Int value, Int weather);
// The actor's controller actor back to play: collision, rays, dynamic,
// awake, at rest. Nothing for null.
void Release(EnemyManager* actor);

// --- the player ---
Player* ThePlayer();
// Its controller actor without collision and ray tests, kinematic, asleep.
void FreezePlayer();
// Its hidden flag set (finish clears it).
void HidePlayer();
// Its controller actor's position; then it turns to face `faceTo`.
void PlacePlayer(const Vec& at, const Vec& faceTo);

// --- step moves ---
// Every frame: the camera follows the actor's bone and the director polls
// that actor's events (focusActor). Nothing when the slot or bone is
// missing.
void FollowBone(Int slot, CChar8* bone = CAMERA_BONE);
// The same on the player's own skeleton (focusActor 0).
void FollowPlayerBone(CChar8* bone = CAMERA_BONE);
// The event on the actor's body motion (face: its face motion) this frame;
// false for an empty slot.
Bool Event(Int slot, CChar8* name, Bool face = false);
// From the event to the animation's end / between two events, on the body.
Bool After(Int slot, CChar8* name);
Bool Between(Int slot, CChar8* from, CChar8* to);
// The player's one-off animation's event this frame.
Bool PlayerEvent(CChar8* name);
// Every "Line" + N event of this frame on the actor's face motion (body
// motion when onBody): line N of the category as the subtitle, its voice on
// the actor's own sound.
void Lines(Int slot, Int category, Bool onBody = false);
// The "step" event on the actor's body: "sound/sfx/movement/walk_" + ground
// + "_0" + 1..5 + ".wav" at its head, range 1, the volume, group 0.
void Footsteps(Int slot, CChar8* ground, Flt volume);
// The prop follows the actor's bone: position the bone's, direction its y
// axis, up its x axis negated.
void PropToBone(Int prop, Int slot, CChar8* bone = PROP_BONE);
// The event on the actor's body starts slow motion (milliseconds, speed).
void SlowOn(Int slot, CChar8* event, Flt ms, Flt speed);
// True while a narration started at `stepValue` still runs and no skip has
// moved step past it.
Bool NarrationWait(Int stepValue);

// --- the actors' scripts and poses ---
// The actor is still in the pose this scene gave it (a cutscene actor in
// the cutscene state, its animation playing). A skip-locked scene whose
// closing actor is not (missing, never posed, its animation gone or
// replaced) would wait for an "End" that never comes: it ends at once.
Bool InScenePose(Int slot);
// The actor's script's death and state (nothing without the actor or a
// script).
void Die(EnemyManager* e);
void SetState(EnemyManager* e, Int state);
// The centre of a bone of the actor's skeleton; false without the actor or
// the bone.
Bool BoneCentre(EnemyManager* e, CChar8* bone, Vec& at);

// --- effects ---
// A point light of this frame: range, position, colour (0 and 0.5 its two
// further values).
void Light(Flt range, const Vec& at, const Vec& colour);
// A one-shot sound, not positioned, group 0.
void Sound(CChar8* file, Flt volume);
// A voice-over: folder + the language folder + file (which starts with a
// slash), group 0.
void VoiceOver(CChar8* folder, CChar8* file, Flt volume);
// An event of an actor's body and the sound it plays.
struct EventSound {
  CChar8* event;
  CChar8* file;
  Flt     volume;
};
// Each row's sound, not positioned, on the frames its event occurs.
void EventSounds(Int slot, std::initializer_list<EventSound> rows);
// Every door of that name, from the last to the first.
template <typename F> void EachDoor(CChar8* name, F&& f) { Script::EachNamed(GetGameGlobals().doors, name, f); }

// --- closing ---
// The standard ending: every actor's controller back to play, fade (0, 4,
// 1), the narration flag and sound off when one ran, finish.
void StandardEnding(Bool narrationRan);

// --- c107c: lines of a number range ---
// As Lines, for the face events "Line" + N with N in first..last only; with
// `speaking` false the line has no speaker (a voice that is not the
// actor's own: its voice-over plays as a one-shot).
void LinesIn(Int slot, Int category, Int first, Int last, Bool speaking = true);
} // namespace Scene

// Small operations the behaviour scripts share: finding a world object by
// its name in one of the game data's containers, playing an action at the
// scripts' usual settings, taking a prop's body out of play and giving it
// back, raising a journal profile, the night's door noises, an object held
// at a skeleton point, a flashlight made, carried and lit, and an item used
// up.
#pragma once
#include "base/str.h"
#include "base/text_compare.h"
#include "base/types.h"
#include "objects/obj_ref.h"

namespace MV {
struct Actor;
struct OrientP;
struct Vec;
namespace Game {
struct Obj;
struct Waypoint;
}
} // namespace MV
struct EnemyManager;
struct ItemObject;

namespace Script {
// Both walks go from the container's last object to its first: FirstWhere
// lets every match replace the one before, so the first object in container
// order wins; LastWhere stops at the first match, so the last one wins. Null
// when nothing matches.
template <typename C, typename P> auto FirstWhere(C& objs, P&& match) -> decltype(&objs[0]) {
  decltype(&objs[0]) hit = nullptr;
  for (MV::Int i = objs.elms() - 1; i >= 0; i--)
    if (match(objs[i])) hit = &objs[i];
  return hit;
}
template <typename C, typename P> auto LastWhere(C& objs, P&& match) -> decltype(&objs[0]) {
  for (MV::Int i = objs.elms() - 1; i >= 0; i--)
    if (match(objs[i])) return &objs[i];
  return nullptr;
}
// By name, letter case ignored.
template <typename C> auto FirstNamed(C& objs, MV::CChar8* name) {
  return FirstWhere(objs, [name](auto& o) { return MV::Equal(o.name(), name); });
}
template <typename C> auto LastNamed(C& objs, MV::CChar8* name) {
  return LastWhere(objs, [name](auto& o) { return MV::Equal(o.name(), name); });
}
// Usable triggers have no name of their own: scripts know each by the item
// it takes ("item"), letter case ignored.
template <typename C> auto FirstTaking(C& triggers, MV::CChar8* item) {
  return FirstWhere(triggers, [item](auto& t) { return MV::Equal(t.item(), item); });
}
template <typename C> auto LastTaking(C& triggers, MV::CChar8* item) {
  return LastWhere(triggers, [item](auto& t) { return MV::Equal(t.item(), item); });
}
// Calls f on every object of that name, from the last to the first.
template <typename C, typename F> void EachNamed(C& objs, MV::CChar8* name, F&& f) {
  for (MV::Int i = objs.elms() - 1; i >= 0; i--)
    if (MV::Equal(objs[i].name(), name)) f(objs[i]);
}

// "Plays action n (rates a, b)": the action's whole animation, blend-in
// speed a, blend-out speed b, not kinematic, at the spot a unit ahead; a
// held action never ends by itself.
void PlayAction(EnemyManager& e, MV::Int n, MV::Flt blend_in, MV::Flt blend_out, MV::Bool hold = false);

// Point n of the waypoint; null without a waypoint or when it has no such
// point (a step needing it is skipped).
const MV::Vec* WaypointPoint(const MV::Game::Waypoint* w, MV::Int n);
// The same for the world's waypoint of that name.
const MV::Vec* WorldWaypointPoint(const MV::Str& name, MV::Int n);

// Game text n shown as the story screen's subtitle.
void ShowGameText(MV::Int n);

// A prop's body switched out of play (no collisions, no rays, kinematic,
// asleep), and back (collisions, rays, dynamic, awake, at rest).
void FreezeBody(MV::Actor& a);
void FreeBody(MV::Actor& a);

// Raises the journal profile to the level (x 0.25) with the journal's sound;
// a level not above the current one changes nothing.
void RaiseProfile(MV::Int profile, MV::Flt level);

// Telekinesis holds that object now (the power at work on it); false for null.
MV::Bool PowerHolds(const MV::Game::Obj* obj);

// At night, a door the player uses within reach of the character makes it
// stop for 3 s and then carry on with what it was doing; while it so waits it
// turns towards that door. Nothing by day or without a player.
void HeedDoorNoise(EnemyManager& e, MV::Flt reach);

// The object (a prop in a hand, say) placed at the skeleton point: its
// position, forward and up axes; false, and nothing moved, without object or
// point.
MV::Bool HoldAt(MV::Game::Obj* obj, const MV::OrientP* point);

// One frame of a character carrying a lit flashlight: the carry pose layered
// over its body, the flashlight at the hand point (left where it is without
// one), its cone of that range, and after day 10 the flashlight marked used.
// Nothing without a flashlight.
void CarryFlashlight(EnemyManager& e, ItemObject* flashlight, const MV::OrientP* hand, MV::Flt range);

// A new flashlight for a character to carry, made from "obj/wayne_flashlight.obj"
// at the origin; null without the template or when it makes no item.
ItemObject* NewFlashlight();
// A carried prop's body driven by the hand (kinematic) and its mesh shown whole.
void ReadyToCarry(ItemObject& item);

// The item a script is done with marked used and its reference cleared;
// nothing while the reference is not valid.
void UseUp(ObjRef<ItemObject>& ref);
} // namespace Script

// What the scene after the gardener's death plays: the day talk, the night
// visit at the door, Wayne's escape through the window and his fall.
// - the body animations with the events the scene waits for at fixed times,
//   the face animations with their "Line" events, the player's two poses;
// - the one-shot sounds, four tracks, narration 6's voice;
// - the second priest's template "obj/priest02.obj" (the first's is the
//   scene of Tom's finding's);
// - the window "c9window" (a skinned leaf that swings open) and the
//   Grandfather's wine bottle "gfwine" beside his room;
// - the waypoints "Cutscene09a", "Cut09c", "Cut09d" in the Grandfather's
//   room and "Cutscene09b" at the start of Susan's round, read off their
//   waypoints.
// The flashlight's template "obj/wayne_flashlight.obj" is Susan's data, the
// door "maindoor02" the first scenes'.
//
// Sections: animations · sounds · props · waypoints · the writer · the house's part
#include <string>
#include <utility>
#include <vector>

#include "animation/animation.h"
#include "base/text_compare.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace scenes_22_data {
constexpr char WORLD[] = "World/world.world";

// --- animations ---
using Events = std::vector<std::pair<const char*, Flt>>;
struct SceneAnim {
  const char* name; // "Anim/cutscenes/<name>.anim"
  Flt         length;
  Events      body, face; // face: none writes no "_face.anim"
};
const SceneAnim SCENE_ANIMS[] = {
    // By day: both step together (each step sounds on two grounds).
    {"Cut09a_grandfather", 7, {{"step", 1}, {"step", 3}}, {{"Line3", 0.5f}, {"Line4", 1.5f}, {"Line5", 2.5f},
                                                            {"Line6", 3.5f}, {"Line7", 4.5f}, {"Line8", 5.5f}}},
    {"Cut09a_father", 7, {{"step", 1}, {"zoom", 2}, {"step", 3}, {"suspense", 5}, {"End", 6.5f}},
     {{"Line33", 1}, {"Line34", 2}, {"Line35", 3}, {"Line36", 4}, {"Line37", 5}}},
    {"Cut09a_vedrin", 7, {}, {}},
    // At night: the doorbell, the maid opens, the priests come in.
    {"Cut09b_vedrin", 8, {}, {}},
    {"Cut09b_grandfather", 8, {{"step", 2}, {"step", 4}, {"End", 7.5f}}, {{"Line9", 4.5f}, {"Line10", 5.5f}, {"Line11", 6.5f}}},
    {"Cut09b_maid03", 8, {{"doorbell", 0.5f}, {"step", 1}, {"door", 1.5f}, {"zoom", 2.5f}, {"vedrin", 3}}, {}},
    {"Cut09b_priest01", 8, {{"step", 2.5f}, {"suspense", 3}, {"step", 3.5f}, {"behind", 6}},
     {{"Line3", 3.5f}, {"Line4", 4.5f}, {"Line5", 5.5f}}},
    {"Cut09b_priest02", 8, {{"step", 2.6f}, {"step", 3.6f}}, {}},
    // Wayne opens the window and climbs out.
    {"Cut09c_wayne", 6,
     {{"stepCarpet", 0.5f}, {"stepWood", 1}, {"window_open", 1.5f}, {"jump_from_window", 2.5f}, {"step", 3},
      {"stepGrass", 4}, {"End", 5.5f}},
     {}},
    // He falls; the Grandfather's bottle breaks.
    {"Cut09d_wayne", 6, {{"step", 0.5f}, {"bottle_hit", 2}, {"wine_rattle", 2.3f}, {"bodyfall", 2.6f}, {"fade", 5}, {"End", 5.5f}},
     {{"Line6", 1}, {"Line7", 3}, {"Line8", 4}}},
    {"Cut09d_gf", 6, {{"step", 0.8f}, {"break", 1.8f}}, {{"Line12", 3.2f}, {"Line13", 4.2f}, {"Line14", 4.8f}}},
};

// `length` seconds moving `bone` a little, with the events.
bool WriteEventAnim(Out& out, const std::string& file, const char* bone, Flt length, const Events& events) {
  Animation a;
  a._length = length;
  AnimKeys& k = a.getBone(bone);
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length, Vec(0, -0.05f, 0.1f), Vec(0, 0, 0)};
  for (const auto& [name, at] : events) a.events.New().set(name, at);
  return out.done(file, a.save(out.path(file)));
}

bool WriteSceneAnims(Out& out) {
  for (const SceneAnim& s : SCENE_ANIMS) {
    const std::string base = std::string("Anim/cutscenes/") + s.name;
    if (!WriteEventAnim(out, base + ".anim", "Body", s.length, s.body)) return false;
    if (!s.face.empty() && !WriteEventAnim(out, base + "_face.anim", "Head", s.length, s.face)) return false;
  }
  return true;
}

// --- sounds ---
const char* const SOUNDS[] = {
    // The tracks: each scene change's last animation started gives them.
    "Sound/cutscenes/Cut09a_father_sfx.wav", "Sound/cutscenes/Cut09b_priest02_sfx.wav",
    "Sound/cutscenes/Cut09b_priest02_music.wav", "Sound/cutscenes/Cut09c_wayne_sfx.wav",
    "Sound/cutscenes/Cut09d_gf_sfx.wav",
    // One-shots.
    "sound/sfx/ambience_suspense01.wav", "sound/sfx/sfx_doorbell.wav", "sound/sfx/sfx_scaryzoom.wav",
    "sound/sfx/sfx_lookbehind.wav", "sound/sfx/jump_from_window.wav", "sound/sfx/window_open.wav",
    "sound/sfx/bodyfall.wav", "sound/sfx/bottle_hit.wav", "sound/sfx/wine_rattle.wav",
    // The narration before the day talk.
    "Sound/VoiceOvers_en/vo_narration_6.wav"};

// --- props ---
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", GLASS[] = "Mtrl/House/wall.mtrl";
constexpr char WINDOW_MODEL[] = "Obj/Items/c9window", WINDOW_OPEN[] = "Anim/items/c9window_open.anim";
constexpr char WINE_MODEL[] = "Items/gfwine";

// The window's leaf on its hinge bone, and its swing outwards.
bool WriteWindow(Out& out) {
  if (!WriteSkinnedModel(out, WINDOW_MODEL, "Leaf", Vec(0, 0, 0), Vec(0, 1, 0),
                         {{"leaf", Box(Vec(0, 0, -0.03f), Vec(0.8f, 1, 0.03f))}}, GLASS))
    return false;
  Animation a;
  a._length = 1;
  AnimKeys& k = a.getBone("Leaf");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {1, Vec(0.1f, 0, -0.6f), Vec(0, 0, 0)};
  return out.done(WINDOW_OPEN, a.save(out.path(WINDOW_OPEN)));
}

// The second priest of the night visit: the story's priest under the file
// name the scene asks for.
bool WritePriestTemplate(Out& out) {
  Game::ObjParams o;
  if (!o.load(out.path("Obj/Characters/Priest02.obj"))) {
    out.error = "Obj/Characters/Priest02.obj cannot be read";
    return false;
  }
  return out.done("obj/priest02.obj", o.save(out.path("obj/priest02.obj")));
}

// --- waypoints ---
// Point n of a waypoint the generator wrote before, or false.
bool PointOf(Out& out, const char* walk, Int n, Vec& at) {
  Game::Waypoint w;
  if (!w.load(out.path(std::string(WORLD) + "/Game/Waypoint/" + walk)) || n >= w.points.elms()) {
    out.error = std::string("the visit's waypoints need point ") + std::to_string(n) + " of \"" + walk + "\"";
    return false;
  }
  at = w.points[n].pos;
  return true;
}

// The talk in the Grandfather's room (the player watches from point 1,
// which the scene lowers by 0.5), the night visit where Susan's round
// starts (the player's point lowered by 0.15), Wayne's window and his fall
// by the room.
bool WriteSceneWaypoints(Out& out) {
  Vec room, susan;
  if (!PointOf(out, "grandfatherRoom", 0, room) || !PointOf(out, "maid03c", 0, susan)) return false;
  return WriteWalk(out, WORLD, "Cutscene09a", {room + Vec(1, 0, 1), room + Vec(1, 0.5f, 2.5f)}) &&
         WriteWalk(out, WORLD, "Cutscene09b", {susan + Vec(0, 0, 1), susan + Vec(0, 0.15f, 2.5f)}) &&
         WriteWalk(out, WORLD, "Cut09c", {room + Vec(1.5f, 0, 0.2f)}) &&
         WriteWalk(out, WORLD, "Cut09d", {room + Vec(1.5f, 0, -1)});
}

// --- the writer ---
bool WriteAll(Out& out) {
  if (!WriteSceneAnims(out) || !WriteWindow(out) || !WritePriestTemplate(out) ||
      !WriteBoxModel(out, WINE_MODEL, WOOD, Box(Vec(-0.04f, 0, -0.04f), Vec(0.04f, 0.3f, 0.04f))))
    return false;
  for (const char* s : SOUNDS)
    if (!WriteToneSound(out, s, 200)) return false;
  return WriteSceneWaypoints(out);
}
} // namespace scenes_22_data

bool WriteScenes22(Out& out) { return scenes_22_data::WriteAll(out); }

// --- the house's part ---
void HouseScenes22(std::vector<Game::AreaObj>& v, Int& n) {
  // By the Grandfather, found by his name.
  Bool found = false;
  Vec  fabius(0, 0, 0);
  for (const Game::AreaObj& o : v)
    if (const Param* p = o.findParam(u"name"); p && Equal(p->asText(), u"Grandfather")) found = true, fabius = o.matrix.pos;
  if (!found) return;
  // The window stays shut where it hangs until the scene opens it.
  Game::AreaObj window = Placed(++n, "OBJ_ITEM", "Items/c9window", fabius + Vec(1, 0.9f, -0.4f));
  using scenes_22_data::WINDOW_OPEN, scenes_22_data::WINE_MODEL;
  NewParam(window, u"name", PARAM_STR).text = u"c9window";
  NewParam(window, u"weight", PARAM_FLT).value.f = 3;
  NewParam(window, u"static", PARAM_BOOL).value.b = true;
  NewParam(window, u"anim", PARAM_STR).text = Str(WINDOW_OPEN);
  NewParam(window, u"disableAnim", PARAM_BOOL).value.b = true;
  window.sortParams();
  v.push_back(window);
  Game::AreaObj wine = Placed(++n, "OBJ_ITEM", WINE_MODEL, fabius + Vec(0.6f, 0.05f, 0.3f));
  NewParam(wine, u"name", PARAM_STR).text = u"gfwine";
  NewParam(wine, u"weight", PARAM_FLT).value.f = 2;
  wine.sortParams();
  v.push_back(wine);
}
} // namespace MVGameData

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
#include <vector>

#include "animation/animation.h"
#include "base/text_compare.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "placed_objects.h"
#include "scene_files.h"

using namespace MV;

namespace MVGameData {
namespace scenes_22_data {
constexpr char WORLD[] = "World/world.world";

// --- animations ---
const SceneAnim SCENE_ANIMS[] = {
    // By day: both step together (each step sounds on two grounds).
    {"Anim/cutscenes/Cut09a_grandfather.anim", 7,
     {{"step", 1}, {"step", 3}},
     {{"Line3", 0.5f}, {"Line4", 1.5f}, {"Line5", 2.5f}, {"Line6", 3.5f}, {"Line7", 4.5f}, {"Line8", 5.5f}}},
    {"Anim/cutscenes/Cut09a_father.anim", 7, {{"step", 1}, {"zoom", 2}, {"step", 3}, {"suspense", 5}, {"End", 6.5f}},
     {{"Line33", 1}, {"Line34", 2}, {"Line35", 3}, {"Line36", 4}, {"Line37", 5}}},
    {"Anim/cutscenes/Cut09a_vedrin.anim", 7, {}, {}},
    // At night: the doorbell, the maid opens, the priests come in.
    {"Anim/cutscenes/Cut09b_vedrin.anim", 8, {}, {}},
    {"Anim/cutscenes/Cut09b_grandfather.anim", 8,
     {{"step", 2}, {"step", 4}, {"End", 7.5f}}, {{"Line9", 4.5f}, {"Line10", 5.5f}, {"Line11", 6.5f}}},
    {"Anim/cutscenes/Cut09b_maid03.anim", 8,
     {{"doorbell", 0.5f}, {"step", 1}, {"door", 1.5f}, {"zoom", 2.5f}, {"vedrin", 3}}, {}},
    {"Anim/cutscenes/Cut09b_priest01.anim", 8, {{"step", 2.5f}, {"suspense", 3}, {"step", 3.5f}, {"behind", 6}},
     {{"Line3", 3.5f}, {"Line4", 4.5f}, {"Line5", 5.5f}}},
    {"Anim/cutscenes/Cut09b_priest02.anim", 8, {{"step", 2.6f}, {"step", 3.6f}}, {}},
    // Wayne opens the window and climbs out.
    {"Anim/cutscenes/Cut09c_wayne.anim", 6,
     {{"stepCarpet", 0.5f}, {"stepWood", 1}, {"window_open", 1.5f}, {"jump_from_window", 2.5f}, {"step", 3},
      {"stepGrass", 4}, {"End", 5.5f}},
     {}},
    // He falls; the Grandfather's bottle breaks.
    {"Anim/cutscenes/Cut09d_wayne.anim", 6,
     {{"step", 0.5f}, {"bottle_hit", 2}, {"wine_rattle", 2.3f}, {"bodyfall", 2.6f}, {"fade", 5}, {"End", 5.5f}},
     {{"Line6", 1}, {"Line7", 3}, {"Line8", 4}}},
    {"Anim/cutscenes/Cut09d_gf.anim", 6,
     {{"step", 0.8f}, {"break", 1.8f}}, {{"Line12", 3.2f}, {"Line13", 4.2f}, {"Line14", 4.8f}}},
};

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
  if (WaypointPoint(out, WORLD, walk, n, at)) return true;
  out.error = std::string("the visit's waypoints need point ") + std::to_string(n) + " of \"" + walk + "\"";
  return false;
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
  if (!WriteSceneAnims(out, SCENE_ANIMS) || !WriteWindow(out) || !WritePriestTemplate(out) ||
      !WriteBoxModel(out, WINE_MODEL, WOOD, Box(Vec(-0.04f, 0, -0.04f), Vec(0.04f, 0.3f, 0.04f))))
    return false;
  return WriteTones(out, SOUNDS, 200, false) && WriteSceneWaypoints(out);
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

// What the scenes of Tom's death, his finding and the lawnmower play: their
// body animations with the events the scenes wait for at fixed times, the
// face animations with their "Line" events, the tracks and one-shot sounds,
// the gardener's blood spray, the priest's template "obj/priest01.obj", the
// waypoints "C07_cop" (Tom and the player at his bed), "Cutscene08b" and
// "C08_5_cop" (the father's and the detective's talks) beside Tom's bed;
// and Tom's room's door "tomsroom" and light "tomslight" placed beside his
// door and his television.
//
// Index: timings · writers · the scenes' files · placed objects
#include <string>
#include <vector>

#include "base/text_compare.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "graphics/particles.h"
#include "placed_objects.h"
#include "scene_files.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WORLD_FOLDER[] = "World/world.world";

// --- timings ---
const SceneAnim ANIMS[] = {
    // Tom drinks, drops the bottle at "Break" and falls.
    {"Anim/uncletom/tom_death.anim",
     4,
     {{"step", 0.5f}, {"drinking", 1.0f}, {"tomfall01", 2.0f}, {"Break", 2.5f}, {"tomfall02", 3.0f}, {"End", 3.8f}},
     {{"Line4", 1.2f}}},
    // The player watching him.
    {"Anim/vedrin/tom_death.anim", 4, {}, {}},
    // The father knocks, opens, switches the light and finds Tom.
    {"Anim/cutscenes/Cut08a_father.anim",
     5,
     {{"step", 0.5f}, {"doorknock", 1.0f}, {"door", 1.5f}, {"lights", 2.0f}, {"step", 2.5f}, {"End", 4.5f}},
     {{"Line28", 0.8f}, {"Line29", 3.0f}}},
    // The father and the detective by day.
    {"Anim/cutscenes/Cut08b_father.anim",
     4,
     {{"step", 0.5f}, {"End", 3.5f}},
     {{"Line30", 0.5f}, {"Line31", 1.5f}, {"Line32", 2.5f}}},
    {"Anim/cutscenes/Cut08b_detective.anim", 4, {{"step", 1.0f}}, {{"Line28", 1.0f}, {"Line29", 2.0f}}},
    // The detective and the priest at night.
    {"Anim/cutscenes/Cut08_5_detective.anim",
     5,
     {{"End", 4.5f}},
     {{"Line30", 0.5f}, {"Line31", 1.5f}, {"Line32", 2.5f}, {"Line33", 3.5f}}},
    {"Anim/cutscenes/Cut08_5_priest.anim", 5, {}, {{"Line1", 1.0f}, {"Line2", 2.0f}}},
    // The gardener walks into the mower.
    {"Anim/gardener/die.anim", 4, {{"gore", 1.0f}, {"slow", 1.2f}, {"End", 3.5f}}, {}},
};
// The one-shot sounds and the voice the scenes play, and the tracks of two
// of their animations (the gore sound comes with the saw's scene).
const Tone SOUNDS[] = {
    {"sound/sfx/sfx_tomfall01.wav", 300},
    {"sound/sfx/sfx_tomfall02.wav", 300},
    {"Sound/VoiceOvers_en/vo_tom_drinking.wav", 400},
    {"sound/sfx/sfx_doorknock.wav", 200},
    {"Sound/cutscenes/tom_death_sfx.wav", 600},
    {"Sound/cutscenes/Cut08a_father_sfx.wav", 600},
    {"Sound/cutscenes/Cut08a_father_music.wav", 600},
};
constexpr char BLOOD_SPRAY[] = "particle/bloodSpray5.particle";

// --- writers ---
// The blood that sprays from the gardener's head.
bool WriteBloodSpray(Out& out) {
  Particles p;
  p.create(ImagePtr().require(u"particle/blood.gfx"), Color(160, 10, 10, 230), 40, 0.04f, 0.7f);
  p.vel_random = 1.5f;
  p.accel = Vec(0, -4, 0);
  return out.done(BLOOD_SPRAY, p.save(out.path(BLOOD_SPRAY), false));
}

// The priest the night scene makes: the story's priest under the file name
// the scene asks for.
bool WritePriestTemplate(Out& out) {
  Game::ObjParams o;
  if (!o.load(out.path("Obj/Characters/Priest01.obj"))) {
    out.error = "Obj/Characters/Priest01.obj cannot be read";
    return false;
  }
  return out.done("obj/priest01.obj", o.save(out.path("obj/priest01.obj")));
}
} // namespace

// --- the scenes' files ---
bool WriteScenes19To21(Out& out) {
  if (!WriteSceneAnims(out, ANIMS) || !WriteTones(out, SOUNDS, false) || !WriteBloodSpray(out) || !WritePriestTemplate(out)) return false;
  // By Tom's bed: he stands at the first point (the scene lowers him by
  // 0.425), the player watches from the second (lowered by 0.375); the
  // talks of the next day and night stand a little way off.
  Vec bed;
  if (!WaypointPoint(out, WORLD_FOLDER, "tom_bed", 0, bed)) return false;
  return WriteWalk(out, WORLD_FOLDER, "C07_cop", {bed + Vec(0, 0.425f, 0), bed + Vec(1.2f, 0.375f, 0)}) &&
         WriteWalk(out, WORLD_FOLDER, "Cutscene08b", {bed + Vec(1.5f, 0, -2)}) &&
         WriteWalk(out, WORLD_FOLDER, "C08_5_cop", {bed + Vec(-0.5f, 0, -2)});
}

// --- placed objects ---
void HouseScenes19To21(std::vector<Game::AreaObj>& v, Int& n) {
  // Beside the objects Tom's corner already holds, found by name.
  const auto at = [&](const char16_t* name, Vec& pos) {
    for (const Game::AreaObj& o : v)
      if (const Param* p = o.findParam(u"name"); p && Equal(p->asText()(), name)) return pos = o.matrix.pos, true;
    return false;
  };
  Vec door, tv;
  if (at(u"sexroom", door)) v.push_back(WithText(Placed(++n, "OBJ_DOOR", "House/door", door + Vec(-1.2f, 0, 0)), u"name", u"tomsroom"));
  if (at(u"tomstv", tv)) {
    Game::AreaObj lamp = Placed(++n, "OBJ_LIGHT_CONE", "House/lamp", tv + Vec(0.5f, 2.3f, -1.5f));
    NewParam(lamp, u"name", PARAM_STR).text = u"tomslight";
    NewParam(lamp, u"color", PARAM_VEC).value.v = Vec(1, 0.85f, 0.6f);
    NewParam(lamp, u"angle", PARAM_FLT).value.f = 1.2f;
    NewParam(lamp, u"falloff", PARAM_FLT).value.f = 0.5f;
    lamp.sortParams();
    v.push_back(lamp);
  }
}
} // namespace MVGameData

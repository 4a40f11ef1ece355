// What the scenes of Fabius and Wayne play: the knife (Fabius's end at his
// final place), the night visit to the player's bed, the straps and Wayne
// breaking free. Their body animations with the events the scenes wait for
// at fixed times, the face animations with their "Line" events, the
// player's poses, the tracks and one-shot sounds, Fabius's dying voice, and
// the waypoint "Cutscene10c" (Fabius and the player at his final place,
// read off "grandfather_final"). The bedside waypoint "Cutscene10b" is
// Fabius's own waiting place (grandfather_data.cpp).
//
// Index: timings · writers · the scenes' files
#include <string>
#include <vector>

#include "animation/animation.h"
#include "base/text_compare.h"
#include "game/waypoint.h"
#include "game_data_parts.h"

using namespace MV;

namespace MVGameData {
namespace scenes_23_26 {
constexpr char WORLD_FOLDER[] = "World/world.world";

// --- timings ---
struct At {
  const char* event;
  Flt         time;
};
// A scene's animation: the body's file, its length and events, and the
// face's "Line" events (none: no face file).
struct SceneAnim {
  const char*     body;
  Flt             length;
  std::vector<At> events;
  std::vector<At> lines;
};
const SceneAnim ANIMS[] = {
    // 23: the knife goes in, Fabius bleeds, cries and falls.
    {"Anim/cutscenes/Cut10C_grandfather.anim",
     4,
     {{"knifehit", 0.6f}, {"blood", 0.8f}, {"Die", 1.5f}, {"fabiusdrop", 2.5f}, {"End", 3.6f}},
     {}},
    {"Anim/cutscenes/Cut10C_vedrin.anim", 4, {}, {}},
    // 23 and 25: Wayne by the straps.
    {"Anim/cutscenes/Cut10B_wayne.anim", 6, {}, {}},
    // 24: Fabius opens the door, walks in, switches the light on and talks.
    {"Anim/cutscenes/Cut10A_grandfather.anim",
     5,
     {{"Door", 0.5f}, {"step", 1.0f}, {"step", 1.6f}, {"Lights", 2.2f}, {"End", 4.6f}},
     {{"Line15", 2.6f}, {"Line16", 3.4f}, {"Line17", 4.2f}}},
    {"Anim/cutscenes/Cut10A_vedrin.anim", 5, {}, {}},
    // 25: Fabius beside Wayne.
    {"Anim/cutscenes/Cut10B_grandfather.anim",
     6,
     {{"step", 0.4f}, {"End", 5.6f}},
     {{"Line18", 0.6f},
      {"Line19", 1.2f},
      {"Line20", 1.8f},
      {"Line21", 2.4f},
      {"Line22", 3.0f},
      {"Line23", 3.6f},
      {"Line24", 4.2f},
      {"Line25", 4.8f},
      {"Line26", 5.3f}}},
    {"Anim/cutscenes/Cut10B_vedrin.anim", 6, {}, {}},
    // 26: Wayne frees himself, the crosses turn and the fire bursts out at
    // the first.
    {"Anim/cutscenes/Cut11_wayne.anim",
     7,
     {{"waynefree", 0.5f},
      {"straps", 0.7f},
      {"step", 1.2f},
      {"cross02", 1.6f},
      {"fireStart", 2.0f},
      {"flySound", 2.8f},
      {"fireStop", 3.6f},
      {"cross01", 4.2f},
      {"step", 5.0f},
      {"End", 6.5f}},
     {{"Line9", 0.9f}, {"Line10", 1.4f}, {"Line11", 4.6f}, {"Line12", 5.4f}, {"Line13", 6.0f}}},
    {"Anim/cutscenes/Cut11_vedrin.anim", 7, {}, {}},
};
// The one-shot sounds, the voice and the tracks of three of the animations
// (the others stay silent). Files another writer makes are left to it.
const struct {
  const char* file;
  int         ms;
} SOUNDS[] = {
    {"sound/sfx/sfx_knifehit.wav", 250},
    {"sound/sfx/sfx_fabiusdrop.wav", 300},
    {"Sound/VoiceOvers_en/vo_fabius_dead.wav", 500},
    {"sound/sfx/object_door_generic_open.ogg", 300},
    {"sound/sfx/effect_lightswitch.ogg", 150},
    {"sound/sfx/sfx_waynefree.wav", 300},
    {"Sound/Sfx/sfx_combust_explosion01.wav", 400},
    {"Sound/Sfx/sfx_combust_explosion02.wav", 400},
    {"Sound/cutscenes/Cut10C_grandfather_sfx.wav", 600},
    {"Sound/cutscenes/Cut10A_grandfather_sfx.wav", 600},
    {"Sound/cutscenes/Cut10A_grandfather_music.wav", 600},
    {"Sound/cutscenes/Cut11_wayne_sfx.wav", 600},
};

// --- writers ---
// A file some other writer already made (the data set holds one of each;
// names compare without regard to case, as the game finds them).
bool Written(const Out& out, const std::string& name) {
  for (const std::string& f : out.files)
    if (Equal(Str(f.c_str())(), Str(name.c_str())())) return true;
  return false;
}

// `length` seconds swaying `bone` a little, with the events.
bool WriteAnim(Out& out, const std::string& name, const char* bone, Flt length, const std::vector<At>& events) {
  Animation a;
  a._length = length;
  AnimKeys& k = a.getBone(bone);
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length, Vec(0, -0.05f, 0.1f), Vec(0, 0, 0)};
  for (const At& e : events) a.events.New().set(e.event, e.time);
  return out.done(name, a.save(out.path(name)));
}

// The file without ".anim", then "_face.anim".
std::string FaceFile(const std::string& body) { return body.substr(0, body.size() - 5) + "_face.anim"; }

// Point `n` of a waypoint the generator wrote before.
bool WaypointPoint(Out& out, const char* name, Int n, Vec& at) {
  const std::string file = std::string(WORLD_FOLDER) + "/Game/Waypoint/" + name;
  Game::Waypoint    w;
  if (!w.load(out.path(file)) || n >= w.points.elms()) {
    out.error = file + ": no point " + std::to_string(n);
    return false;
  }
  at = w.points[n].pos;
  return true;
}
} // namespace scenes_23_26

// --- the scenes' files ---
bool WriteScenes23To26(Out& out) {
  using namespace scenes_23_26;
  for (const SceneAnim& a : ANIMS) {
    if (!WriteAnim(out, a.body, "Body", a.length, a.events)) return false;
    if (!a.lines.empty() && !WriteAnim(out, FaceFile(a.body), "Head", a.length, a.lines)) return false;
  }
  for (const auto& s : SOUNDS)
    if (!Written(out, s.file) && !WriteToneSound(out, s.file, s.ms)) return false;
  // Fabius kneels at point 2 of his final way: he is stabbed there, and the
  // player stands a step behind him (the scene looks along -z from there).
  Vec kneel;
  if (!WaypointPoint(out, "grandfather_final", 2, kneel)) return false;
  return WriteWalk(out, WORLD_FOLDER, "Cutscene10c", {kneel, kneel + Vec(0, 0.15f, 1.2f)});
}
} // namespace MVGameData

// What the scenes of Fabius and Wayne play: the knife (Fabius's end at his
// final place), the night visit to the player's bed, the straps and Wayne
// breaking free. Their body animations with the events the scenes wait for
// at fixed times, the face animations with their "Line" events, the
// player's poses, the tracks and one-shot sounds, Fabius's dying voice, and
// the waypoint "Cutscene10c" (Fabius and the player at his final place,
// read off "grandfather_final"). The bedside waypoint "Cutscene10b" is
// Fabius's own waiting place (grandfather_data.cpp).
//
// Index: timings · the scenes' files
#include <string>
#include <vector>

#include "game_data_parts.h"
#include "scene_files.h"

using namespace MV;

namespace MVGameData {
namespace scenes_23_26 {
constexpr char WORLD_FOLDER[] = "World/world.world";

// --- timings ---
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
const Tone SOUNDS[] = {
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
} // namespace scenes_23_26

// --- the scenes' files ---
bool WriteScenes23To26(Out& out) {
  using namespace scenes_23_26;
  if (!WriteSceneAnims(out, ANIMS) || !WriteTones(out, SOUNDS, true)) return false;
  // Fabius kneels at point 2 of his final way: he is stabbed there, and the
  // player stands a step behind him (the scene looks along -z from there).
  Vec kneel;
  if (!WaypointPoint(out, WORLD_FOLDER, "grandfather_final", 2, kneel)) return false;
  return WriteWalk(out, WORLD_FOLDER, "Cutscene10c", {kneel, kneel + Vec(0, 0.15f, 1.2f)});
}
} // namespace MVGameData

// Inside the generator: the files every scene's writer makes the same way.
// A scene's animation sways one bone a little over its length with the
// events the scene waits for; a body's face animation sits beside it as
// "<body>_face.anim"; sounds are short tones, and a file another writer
// already made (in any letter case) is left to it; the scenes' places are
// read off points of waypoints the generator wrote before; the bursts of
// blood share one emitter.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "game_data_parts.h"
#include "math/vec.h"

namespace MVGameData {
// An event and its time in seconds.
struct At {
  const char* event;
  MV::Flt     time;
};
// A scene's animation: the body's file, its length and events, and the
// face's "Line" events (none: no face file).
struct SceneAnim {
  const char*     body;
  MV::Flt         length;
  std::vector<At> events;
  std::vector<At> lines;
};
// A one-shot sound, voice or track and its length.
struct Tone {
  const char* file;
  int         ms;
};

// Where most scenes' sway ends (the bone's offset at the animation's end).
inline MV::Vec SceneSway() { return MV::Vec(0, -0.05f, 0.1f); }

// `length` seconds moving `bone` from rest to `sway`, with the events.
bool WriteSwayAnim(Out& out, const std::string& file, const char* bone, MV::Flt length, std::span<const At> events,
                   const MV::Vec& sway);
// Each body on "Body" and, where it has lines, its face on "Head".
bool WriteSceneAnims(Out& out, std::span<const SceneAnim> anims, const MV::Vec& sway = SceneSway());
// The body's file without ".anim", then "_face.anim".
std::string FaceFile(const std::string& body);

// Whether some writer already recorded the file, names compared without
// regard to case (as the game finds them).
bool Written(const Out& out, const std::string& name);
// The tones; with `reuse`, a file already written is left as it is.
bool WriteTones(Out& out, std::span<const Tone> tones, bool reuse);
bool WriteTones(Out& out, std::span<const char* const> files, int ms, bool reuse);

// A burst of blood (the beam's "particle/mindcontrol.particle" of sparks):
// its colour, particle count and constant velocity.
struct BurstRow {
  const char* name;
  MV::Color   color;
  MV::Int     count;
  MV::Vec     velocity;
};
// Each burst no writer has made yet; `reborn` keeps its particles coming.
bool WriteBursts(Out& out, std::span<const BurstRow> rows, bool reborn);

// A particle object's template `file` of those particles, burning out by
// itself (a scene's smoke, explosion or burst).
bool WriteParticleTemplate(Out& out, const char* file, const char* particles);

// A character's template `file` that a scene places: the body
// "Obj/Characters/<body>.mesh" (and ".phys") under `name`, of that behaviour
// type, each of its six actions `idle`, never mind-controlled ("mc" false).
bool WriteSceneCharacter(Out& out, const char* file, const std::string& body, const char16_t* name, int behaviour,
                         const char* idle);

// Point `n` of the waypoint `name` of `world` the generator wrote before;
// false, with `out.error` naming the file and the point, when it is missing.
bool WaypointPoint(Out& out, const std::string& world, const char* name, MV::Int n, MV::Vec& at);
} // namespace MVGameData

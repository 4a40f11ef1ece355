// CutsceneDirector: the game's one player of its numbered scripted scenes.
// It owns what every scene shares: the running number, ten character slots,
// the step counter, the scene's two sound tracks, hold-to-skip, the focus
// presets and cuts the animators place as animation events, and the start
// and finish that take the player, the camera, the view and the characters
// out of play and give them back. Each number runs its script routine, once
// a frame, through the dispatch table (cutscene_scripts.cpp).
//
// Index: constants · fields · operations · the dispatch table
#pragma once
#include "base/types.h"
#include "math/vec.h"
#include "sound/sound.h"

struct EnemyManager;
namespace MV::Game {
struct Obj;
}

struct CutsceneDirector {
  // --- constants ---
  static constexpr MV::Int SLOTS = 10, PROPS = 7;
  static constexpr MV::Int NO_PRESET = 5;      // focusPreset: none pending
  static constexpr MV::Int SKIP_KEY = 0x39;    // the space bar's scan code
  static constexpr MV::Flt SKIP_HOLD = 2.0f;   // a skip needs strictly more held seconds
  static constexpr MV::Flt CUT_RISE = 5;       // cutTime per second after a cut
  static constexpr MV::Flt PRESET_AT = 0.8f;   // cutTime at which a pending focus preset lands
  static constexpr MV::Flt FOCUS_DECAY = 0.5f; // depth-of-field power per second after "FFade"
  static constexpr MV::Flt SCENE_FOV = 0.6108652f, PLAY_FOV = 1.134464f; // 35 and 65 degrees
  // 35 cannot be skipped; 41 (waking up in the room) keeps the light
  // switches; 42 is the follow-up without a script of its own.
  static constexpr MV::Int UNSKIPPABLE = 35, WAKE_UP = 41, PLAIN_FOLLOW_UP = 42;

  // --- fields ---
  MV::Int       number = 0;      // the running cutscene; 0 none
  MV::Bool      prepared = false; // the script's set-up frame has run; the focus events are polled
  EnemyManager* actors[SLOTS] = {}; // the scene's actors, filled by its script
  MV::Int       focusActor = 0;  // the slot whose body motion carries the director's events
  MV::Sound     sfx, music;      // the scene's two tracks
  MV::Bool      soundsPaused = false; // the gameplay frame paused both for the game menu
  MV::Flt       cutTime = 1;     // 0 at a cut, back to 1 at 5 a second
  MV::Bool      fadeCut = false; // the last cut was a faded one ("cutF")
  MV::Int       focusPreset = NO_PRESET; // 0..4 pending
  MV::Int       paramA = 0, paramB = 0;  // the start's second and third values, kept
  MV::Int       step = 0;        // the script's step counter
  MV::Int       lastStep = -1;   // step at the start of this update
  MV::Bool      skipLocked = false; // hold-to-skip is off (the frame's skip hint hides)
  MV::Bool      nextDayAfter = true; // finish starts the next day
  MV::Bool      wakeInRoom = true;   // handed to Player::nextDay by finish
  MV::Vec       savedPos[SLOTS] = {}; // where finish puts each actor back; zero: where it is
  MV::Int       savedState[SLOTS] = {}; // the AI state finish gives it back; 0: its own
  MV::Game::Obj* props[PROPS] = {};      // the props a script found by name

  // --- operations ---
  MV::Bool running() const { return number != 0; }
  // Begins a cutscene: refused (nothing changes) while the player is
  // spotted; otherwise the player, the camera, the inventory, the map and
  // the view are taken out of play, fully open doors shut silently and the
  // slots emptied.
  void start(MV::Int number, MV::Int paramA, MV::Int paramB, MV::Bool nextDayAfter);
  // Once a gameplay frame: hold-to-skip, the cut ramp, the script, the
  // focus events.
  void update();
  // Called by a script when its scene is over: the actors, the player, the
  // camera, the view and the music back to play, the next day when asked.
  void finish();
  // The gameplay shut: the director idle and the view back, both tracks
  // released while the sound layer is still up. The slots stay.
  void reset();
  // The tracks "Sound/cutscenes/" + name + "_sfx.wav" and "_music.wav"
  // (the music only while its volume is above 0), faded in over 3 s; the
  // last call wins.
  void playSounds(const MV::Str& name);
  void setSkipLocked(MV::Bool on) { skipLocked = on; }

 private:
  void holdToSkip();
  void focusEvents(EnemyManager& actor);
};

CutsceneDirector& GetCutsceneDirector();

// --- the dispatch table ---
// A scene's routine, called once a frame while its number runs.
using CutsceneScript = void (*)();
constexpr MV::Int CUTSCENE_NUMBERS = 44; // 0 .. 43
// The routine of a number, null when it has none (2 and 37 never, 42 runs
// inline in update; the others until their scripts are written) or the
// number is out of range.
CutsceneScript CutsceneScriptOf(MV::Int number);
// Installs a number's routine (the catalogue's scripts and the tests); a
// number out of range is ignored.
void SetCutsceneScript(MV::Int number, CutsceneScript script);
// The catalogue's routines installed in the table (the game's start; a
// test's reset after it put its own).
void InstallCutsceneScripts();

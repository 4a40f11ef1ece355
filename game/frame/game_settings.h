// GameSettings: the player's settings - display, detail, sound, mouse and the
// sixteen key bindings - with the two files in the save folder that keep
// them, "config.txt" and "input.txt" (UTF-16 with its mark, CR LF, one
// "key = value" a line). The singleton's bindings are the bindings in force;
// its other values are only copied into their owners by apply.
#pragma once
#include <memory>

#include "application/input.h"
#include "base/str.h"
#include "file/file_text.h"
#include "math/vec_int.h"

struct GameSettings {
  static constexpr MV::Int BINDINGS = 16, CONFIG_LINES = 10, INPUT_LINES = 3 * BINDINGS;
  // Actions, the indexes of `bindings`.
  enum ACTION : MV::Int {
    MOVE_LEFT, MOVE_RIGHT, MOVE_FORWARD, MOVE_BACK, RUN, USE, DROP, SKILL_1, SKILL_2, SKILL_3, SKILL_4, SKILL_5,
    INVENTORY, NOTES, MAP, FLASHLIGHT,
  };

  MV::VecI2       resolution;
  MV::Int         detail;
  MV::Bool        fullscreen, sound, music;
  MV::Flt         soundVolume, musicVolume;
  MV::Bool        invertMouse;
  MV::Bool        tutorialHints; // kept in no file
  MV::Flt         sensitivity;
  MV::Bool        vsync;
  MV::InputButton bindings[BINDINGS];

  GameSettings() { reset(); }

  void reset(); // every field to its default
  // Pushes the record into the running game: the display mode, the detail,
  // the music's switches and volumes, the mouse look, vertical sync and the
  // tutorial switch.
  void apply() const;
  // The display settings of a detail level (0..3; any other takes level 1's).
  static void applyDetail(MV::Int level);

  MV::Bool saveConfig(const MV::Str& path) const;
  // A record when the file has exactly ten taken lines, else none.
  static std::unique_ptr<GameSettings> loadConfig(const MV::Str& path);
  MV::Bool saveInput(const MV::Str& path) const;
  // True only for all 48 lines; values read before a failure stay.
  MV::Bool loadInput(const MV::Str& path);
  // The same over an open text.
  static std::unique_ptr<GameSettings> readConfig(MV::FileText& f);
  MV::Bool readInput(MV::FileText& f);
};

GameSettings& GetGameSettings();

// The sixteen sizes of the options window: the desktop's, as read at the
// first call, then fifteen fixed ones.
static constexpr MV::Int SCREEN_RESOLUTIONS = 16;
const MV::VecI2* ScreenResolutions();
// The size of the settings last applied.
extern MV::VecI2 CurrentResolution;

// The settings files in the save folder.
MV::Str ConfigFilePath(); // "config.txt"
MV::Str InputFilePath();  // "input.txt"
// "config.txt" read and applied with "input.txt" (written when it cannot be
// read); false, and nothing changed, when "config.txt" is missing or invalid.
MV::Bool ApplySettingsFiles();
// The start-up settings: the files applied, or the defaults written and
// applied when "config.txt" is missing or invalid.
void LoadSettingsFiles();

// GameSaves: which world is open, the stored states of the worlds visited
// since the game started, changes of world, the game mode derived from the
// world's file name, and the save-game file.
//
// Save-game file (little-endian, no tag): the camera record, the world
// time, the four power levels, the chores, the journal, the world's name,
// then Int n and n stored world states (Str name, Int size, the bytes).
// A save is written whole or not at all (a temporary replaces the file);
// a load checks the whole file before it applies any of it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "base/memb.h"
#include "base/str.h"
#include "file/file.h"
#include "graphics/camera.h"
#include "objects/chores.h"
#include "objects/world_time.h"
#include "player/skill_levels.h"
#include "ui/journal.h"

// The contents of a save-game file, read whole before any of it is applied.
struct SavedGame {
  MV::Camera   cam;
  WorldClock   time;
  SkillLevels  skills;
  Chores       chores;
  JournalRecord journal;
  MV::Str      world;
  std::vector<std::pair<MV::Str, std::string>> states; // name, the world manager's bytes

  // False for a short file, a count beyond the bytes left, a camera record
  // of another version or bytes after the last state.
  MV::Bool read(MV::File& f);
  // In the file's order; false when a write failed.
  MV::Bool write(MV::File& f) const;
};

struct GameSaves {
  // Game modes.
  enum MODE : MV::Int { TUTORIAL, TEST_ARENA, MAIN, FINAL_SCENE, OTHER, MENU };

  struct WorldState {
    MV::Str  name;
    MV::File data; // the world manager's saved state, in memory

    WorldState() { data.writeMem(65536); }
  };

  MV::Int              mode = 0;
  MV::Str              worldName;
  MV::Memb<WorldState> worldStates{32};
  MV::Str              pendingWorld, pendingPlace;
  // Starts the loading screen; set by the game's frame.
  void (*startLoading)() = nullptr;

  static MV::Int ModeOfWorld(const MV::Str& world); // names compared whole, letter case ignored
  void        setModeFromWorld(const MV::Str& world) { mode = ModeOfWorld(world); }

  void newWorld(const MV::Str& world);
  // What a save writes: the current world's state stored first, then every
  // record as it is now.
  SavedGame gather();
  // False with the notice "Error while saving. Unable to write filename. "
  // + the name when the file cannot be written; an older file there stays
  // whole.
  MV::Bool save(const MV::Str& fileName);
  // False when the file cannot be read, and, with the notice "Saved game is
  // damaged. ", when it is short or not a saved game: nothing is applied then.
  // The loading screen starts in every case, once the world is replaced.
  MV::Bool load(const MV::Str& fileName);
  void     requestWorldChange(const MV::Str& world, const MV::Str& place);
  void     changePendingWorld();
  void     changeWorld(const MV::Str& world, const MV::Str& place);
  void     closeWorld();

  void        afterWorldLoaded();
  void        storeWorldState();
  WorldState* findWorldState(const MV::Str& world);
  void        clearWorldChange() { pendingWorld.clear(), pendingPlace.clear(); }
};

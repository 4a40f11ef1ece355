// GameGlobals: the game's data shared between its subsystems - the play
// statistics, the save folder, the loading flag, the object under the
// cursor and the object containers of the game's classes. GetPlayer is the
// first element of the player container.
//
// The world objects' work fills the rest of this record (the door and other
// object containers, their registration with the world manager).
#pragma once
#include "base/str.h"
#include "characters/enemy_manager.h"
#include "game/obj_container.h"
#include "player/player.h"

struct CSteamAchievements;

struct GameGlobals {
  // First field: the statistics object; null while the game runs without one.
  CSteamAchievements* stats = nullptr;
  MV::Str             saveFolder; // the documents folder + "/Vedrin/saves/"
  MV::Bool            loading = false; // the gameplay frame sets it while the loading thread runs
  MV::Game::Obj*      cursorObj = nullptr; // the object under the cursor
  MV::Game::ObjMemx<Player>       players;
  MV::Game::ObjMemx<EnemyManager> characters;

  GameGlobals();
  GameGlobals(const GameGlobals&) = delete;
  GameGlobals& operator=(const GameGlobals&) = delete;

  // True when a player exists and stands on that building floor.
  MV::Bool isPlayerOnFloor(MV::Int floor) const;
};

// Built on first use, destroyed at exit.
GameGlobals& GetGameGlobals();
// The first element of the player container, or null.
Player* GetPlayer();

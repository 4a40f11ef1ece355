// Player: the protagonist, the first element of the game's player container.
// The player's work fills this class (movement, powers, saving); here it
// holds what the frame's music and settings read.
#pragma once
#include "game/game_chr.h"
#include "objects/world_time.h"

struct Player : MV::Game::Chr {
  MV::Int  floor = 0;         // building floor of the player's height (FloorOfHeight)
  MV::Bool roofAbove = false; // something lies straight above the camera
  MV::Bool gameOver = false;

  // The next day begins: the clock moves on (the player's work adds the
  // wake-up, the autosave and the day's title).
  void nextDay(MV::Bool /*wakeUp*/) { GetWorldTime().skipTime(); }
};

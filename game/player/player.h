// Player: the protagonist, the first element of the game's player container.
// The player's work fills this class (movement, powers, saving); here it
// holds what the frame's music and settings read.
#pragma once
#include "game/game_chr.h"

struct Player : MV::Game::Chr {
  MV::Int  floor = 0;         // building floor of the player's height (FloorOfHeight)
  MV::Bool roofAbove = false; // something lies straight above the camera
};

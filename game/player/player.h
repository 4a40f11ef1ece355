// Player: the protagonist, the first element of the game's player container.
// The player's work fills this class (movement, powers, saving); here it
// holds what the frame, the HUD, the music and the settings read, and the
// operations the gameplay frame calls, each doing the least they rely on.
#pragma once
#include "game/game_chr.h"
#include "objects/world_time.h"

struct Player : MV::Game::Chr {
  MV::Int  power = 0;         // selected power: 0 hand, 1 telekinesis, 2 mind control, 3 memory erase, 4 combustion
  MV::Bool levelUpRunning = false;
  MV::Bool levelUpInCutscene = false; // the level-up may run while a scripted view holds the camera
  MV::Bool newPowerNotice = false; // a power was unlocked; the HUD shows and clears it
  MV::Int  floor = 0;         // building floor of the player's height (FloorOfHeight)
  MV::Bool roofAbove = false; // something lies straight above the camera
  MV::Bool gameOverPending = false; // the game-over fade runs
  MV::Bool gameOver = false;
  MV::Bool endTitles = false; // the end titles roll
  MV::Bool watchedUse = false; // the cursor shows a use that characters watch
  MV::Bool dayStartDone = false; // saved with the player: the day's start is over (the fridge's padlock)
  MV::Bool doorUsed = false;     // the player used a door this frame, at lastDoorPos
  MV::Vec  lastDoorPos{0, 0, 0};

  // The next day begins: the clock moves on (the player's work adds the
  // wake-up, the autosave and the day's title).
  void nextDay(MV::Bool /*wakeUp*/) { GetWorldTime().skipTime(); }
  // The view ray and the object under the cursor; the player's work runs it.
  void updateInteraction() {}
  // The arrow along the day's route; the player's work draws it.
  void drawGuideArrow(MV::Int /*chapter*/) {}
  // The particles of the held item's hand effect; the player's work draws them.
  void updateHandParticles() {}
};

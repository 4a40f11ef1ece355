// ExtraLevels: the three extra worlds ("World/extra.world", "extra02",
// "extra03"), played outside the story with every power at full level
// against waves of extra priests. It keeps the level, the run's score, each
// level's best score (in a small score file of its own), the waves cleared
// and the score numbers floating on screen; it spawns each wave, ends a run
// when the player is taken down and draws its counters on the HUD. Its
// update and draw run in game mode 4 while the game menu is closed.
//
// Score files: "data/LocalData/data0" + level + ".dat", one 4-byte
// little-endian Int each. They are the player's files: one that is
// missing, short or unreadable reads as 0 (with a log line), and the end of
// a run writes its level's file whole or not at all.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "math/vec.h"

namespace MV {
struct File;
}

struct ExtraLevels {
  static constexpr MV::Int LEVELS = 3;

  // A score number floating where it was scored.
  struct ScoreEvent {
    MV::Int points = 0;
    MV::Vec pos{0, 0, 0};
    MV::Flt timeLeft = 1; // seconds
  };
  static_assert(sizeof(ScoreEvent) == 20);

  MV::Int               bestScores[LEVELS] = {}; // levels 1, 2, 3; the game menu shows levels 1 and 2
  MV::Memc<ScoreEvent>  events;
  MV::Int               score = 0;    // this run's points
  MV::Int               best = 0;     // the current level's best score
  MV::Int               waves = 0;    // waves cleared in this run
  MV::Int               level = 0;    // 1..3 by the world's name, 0 in any other world
  MV::Bool              runOver = false;  // the run ended and its best score was written
  MV::Bool              waveDone = false; // the wave is cleared, the next one due
  MV::Bool              ready = false;    // the set-up ran since construction or the last reload

  // Changes the engine's default text style (black, no shadow), as the
  // extra levels' texts want it; then reads the best scores.
  ExtraLevels();
  ExtraLevels(const ExtraLevels&) = delete;
  ExtraLevels& operator=(const ExtraLevels&) = delete;

  // What a loaded game needs: construction again, keeping the events.
  void reload();
  // The three score files into bestScores.
  void loadBestScores();
  // Once a gameplay frame in game mode 4 with the game menu closed.
  void update();
  // From the gameplay draw under the same conditions: the counters and the
  // score numbers.
  void draw();
  // Points scored at pos: the run's score, and the best scores when passed.
  // The file changes only when the run ends.
  void addScore(MV::Int points, const MV::Vec& pos);

  // The level of a world's file name (letter case ignored), 0 for none.
  static MV::Int LevelOfWorld(const MV::Str& world);
  // "data/LocalData/data0" + level + ".dat".
  static MV::Str ScoreFile(MV::Int level);
  // A score file's Int; false (value untouched) when fewer than 4 bytes
  // can be read.
  static MV::Bool ScoreOf(MV::File& f, MV::Int& value);
  // The Int of a level's score file; 0 with a log line when the file is
  // missing, short or unreadable.
  static MV::Int ReadScore(MV::Int level);
  // The level's score file replaced whole by `value`; false (the old file
  // kept) when it cannot be written.
  static MV::Bool WriteScore(MV::Int level, MV::Int value);

  // The level by the world's name, its best score, full powers and the
  // music (the first update after construction or a reload).
  void setup();
  // The run's end: the level's best score written, the run counters cleared.
  void endRun();
  // One more wave cleared: its title, the next (larger) wave, the level-up
  // effect and a new look.
  void completeWave();
  // n extra priests around the points of the waypoint "priest01".
  void spawnPriests(MV::Int n);

 private:
  void defaults(); // what construction and reload share
  void releaseHeldObject();
};

ExtraLevels& GetExtraLevels();

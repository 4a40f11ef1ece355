// Chores: the day's chores and their progress. The world objects' work
// fills the list of chores (refresh builds it from the world's objects);
// here are the progress a saved game keeps and the refresh the frame runs
// once after loading.
#pragma once
#include "base/types.h"

namespace MV {
struct File;
}

struct Chores {
  MV::Int  completed = 0;  // chores done
  MV::Flt  progress = 0;   // 0..1
  MV::Int  step = 0;       // 0..3
  MV::Bool refreshed = false; // the list was rebuilt since the last load

  MV::Flt total() const { return progress; }
  // Progress added (the total kept within 0..1); the journal marks the news,
  // and the chore's clue is completed when the total reaches 100 %. The
  // world objects' work keeps each chore's own share on top of this.
  void add(MV::Flt amount, MV::Int chore);
  // Rebuilds the list from the world's objects (the world objects' work
  // adds them); marks it rebuilt.
  void refresh() { refreshed = true; }
  // The list emptied when a player is made (the list is the world objects'
  // work; the saved progress stays).
  void clear() {}

  // Int chores done, Flt progress.
  void     save(MV::File& f) const;
  MV::Bool load(MV::File& f); // into the record only when all of it is there
};

Chores& GetChores();

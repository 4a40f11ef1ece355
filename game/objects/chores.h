// Chores: the household chores the protagonist does. Scripts raise the
// progress as the player works; each whole unit completes one chore. Three
// chore objects wait, held still, until their chore is done: the tricycle
// item, the music-box item and the spirit board (a usable animated object),
// listed in that order and done from the end, so the spirit board goes
// first and the tricycle last.
//
// Saved inside the saved game: Int completed, Flt progress.
#pragma once
#include "base/memb.h"
#include "base/types.h"

namespace MV {
struct File;
namespace Game {
struct Obj;
}
} // namespace MV

struct Chores {
  MV::Memb<MV::Game::Obj*> pending{32}; // waiting chore objects, in the order added
  MV::Bool refreshed = false;           // the list was filled once since the program started
  MV::Int  completed = 0;               // chores done; only grows (a load sets it)
  MV::Flt  progress = 0;                // toward the next chore; 1 completes one

  Chores() = default;
  Chores(const Chores& o) : refreshed(o.refreshed), completed(o.completed), progress(o.progress) {}
  // The values alone: the pending objects belong to the world that is loaded.
  Chores& operator=(const Chores& o) {
    refreshed = o.refreshed, completed = o.completed, progress = o.progress;
    return *this;
  }

  MV::Flt total() const { return progress; }
  // Progress added; the story screen shows the percentage (clue 9 the short
  // line, any other the long one and its journal entry completed). A whole
  // unit completes the next chore.
  void add(MV::Flt amount, MV::Int clue);
  // The pending list built again from the world's objects by `completed`.
  void refresh();
  // One chore done: the last pending object is freed.
  void complete();
  // The pending list emptied (its objects belong to a world going away).
  void clear() { pending.clear(); }

  void     save(MV::File& f) const;
  MV::Bool load(MV::File& f); // into the record only when all of it is there
};

Chores& GetChores();

// Journal: the game menu's notebook. The journal's work builds its window,
// pages and clues; here is the record a saved game keeps, the visibility
// the gameplay frame tests, and the reset at the end of play.
#pragma once
#include <utility>
#include <vector>

#include "base/str.h"

namespace MV {
struct File;
}

struct Journal {
  static constexpr MV::Int PROFILES = 21, ENTRIES = 10;

  MV::Int profileProgress[PROFILES] = {};
  MV::Int profileMax[PROFILES] = {};
  MV::Int entries[ENTRIES] = {};
  std::vector<std::pair<MV::Int, MV::Int>> history; // the dialogue history: (category, number)
  MV::Str lastTip;
  MV::Bool visible = false; // its window is shown
  MV::Bool ownsNotebook = false; // the notebook item was taken: the journal opens through it

  void reset() { *this = Journal(); }

  // 21 progress values, 21 maxima, 10 entry states, Int n and n pairs, the
  // last tip text.
  void     save(MV::File& f) const;
  // Into the record only when all of it is there; a count beyond the bytes
  // left fails before anything is allocated.
  MV::Bool load(MV::File& f);
};

Journal& GetJournal();
// A character profile's journal progress (profiles 1..21; 0 for another
// number); SetProfileProgress raises it to the value when that is higher,
// with the journal's writing sound when asked.
MV::Int GetProfileProgress(MV::Int profile);
void    SetProfileProgress(MV::Int profile, MV::Int value, MV::Bool sound);

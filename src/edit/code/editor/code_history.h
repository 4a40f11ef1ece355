// The code editor's navigation history: the places the user left by jumps,
// behind and ahead of a position, like a web browser's.
#pragma once
#include "base/memc.h"
#include "base/uid.h"

namespace MV::Edit {
struct Source;

// A cursor's place: its column, the id of its line (zero below the last
// line) and the source; all zero for no source.
struct HistoryPlace {
  Int     x = 0;
  UID     line{};
  Source* source = null;

  Bool operator==(const HistoryPlace& p) const { return x == p.x && line == p.line && source == p.source; }
  Bool operator!=(const HistoryPlace& p) const { return !(*this == p); }
};

struct NavigationHistory {
  // At most this many places behind the position, and as many ahead.
  static constexpr Int LIMIT = 128;
  // A place this near (same line) to the last one only moves it.
  static constexpr Int MERGE_COLUMNS = 3;

  Memc<HistoryPlace> places;
  Int                pos = 0; // places before it are behind the user; from it on ahead

  // Records `here` as the rules say (the last place moved when near it, an
  // equal place ahead stepped over, the far ends trimmed).
  void push(const HistoryPlace& here);
  // Every place of the source goes; the position moves down for each one
  // before it.
  void remove(const Source* source);
};
} // namespace MV::Edit

// The pop-up list of completion candidates as the source document sees it:
// the code editor registers the widget that shows a source's suggestions,
// tells which entry its cursor is on and places it below the word. Without
// one the source keeps the list cursor itself and nothing is shown.
//
// Screen coordinates are the GUI's: y grows upwards, the screen's centre is
// 0 and its bottom edge -h.
#pragma once
#include "base/types.h"
#include "math/rect.h"

namespace MV::Edit {
struct Source;

// What the placement needs of the editor's view of a source.
struct SuggestionMetrics {
  Vec2 cell{0, 0};           // screen position (left, top) of the character cell below the word's start
  Flt  list_width = 0;       // width of the list's column
  Flt  scrollbar_width = 0;  // the source's scroll-bar width
  Flt  line_height = 0;      // of one text line
  Flt  screen_h = 1;         // half the screen's height (its bottom edge is at -screen_h)
};

// The pop-up hangs below the word's line, SUGGESTION_HEIGHT high; when its
// bottom would pass SUGGESTION_LOW_EDGE of the way from the screen's centre
// to its bottom edge it shows above the word instead.
inline constexpr Flt SUGGESTION_HEIGHT = 0.5f;
inline constexpr Flt SUGGESTION_LOW_EDGE = 0.95f;
Rect SuggestionRect(const SuggestionMetrics& m);

struct SuggestionPopup {
  virtual ~SuggestionPopup() {}
  // The list filled from source.suggestions, its cursor on suggest_cursor.
  virtual void fill(Source& source) = 0;
  // The list cursor moved to source.suggest_cursor; scroll to it.
  virtual void select(Source& source) = 0;
  // Whether the mouse is using the list (selecting by keys waits then).
  virtual Bool mouseOnList(const Source& source) = 0;
  // The view's measures for the cell at column source.suggest_pos.x of the
  // line below source.suggest_pos.y; false when the source is not shown.
  virtual Bool metrics(const Source& source, SuggestionMetrics& m) = 0;
  // Give the region the rectangle placeSuggestions worked out.
  virtual void place(Source& source, const Rect& rect) = 0;
  // The list emptied.
  virtual void clear(Source& source) = 0;
  // The entry (an index of source.suggestions) under the mouse; -1 none.
  virtual Int hovered(const Source&) { return -1; }
  // Rows the list shows at once: Page Up and Page Down move by them.
  virtual Int pageRows(const Source&) { return 1; }
};

SuggestionPopup* SetSuggestionPopup(SuggestionPopup* popup); // returns the previous one
SuggestionPopup* GetSuggestionPopup();
} // namespace MV::Edit

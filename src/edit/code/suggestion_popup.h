// The pop-up list of completion candidates as the source document sees it:
// the code editor registers the widget that shows a source's suggestions,
// tells which entry its cursor is on and places it below the word. Without
// one the source keeps the list cursor itself and nothing is shown.
#pragma once
#include "base/types.h"

namespace MV::Edit {
struct Source;

struct SuggestionPopup {
  virtual ~SuggestionPopup() {}
  // The list filled from source.suggestions, its cursor on suggest_cursor.
  virtual void fill(Source& source) = 0;
  // The list cursor moved to source.suggest_cursor; scroll to it.
  virtual void select(Source& source) = 0;
  // Whether the mouse is using the list (selecting by keys waits then).
  virtual Bool mouseOnList(const Source& source) = 0;
  // Position the region below (or above) source.suggest_pos.
  virtual void place(Source& source) = 0;
  // The list emptied.
  virtual void clear(Source& source) = 0;
};

SuggestionPopup* SetSuggestionPopup(SuggestionPopup* popup); // returns the previous one
SuggestionPopup* GetSuggestionPopup();
} // namespace MV::Edit

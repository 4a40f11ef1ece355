// The completion pop-up of the current source on the GUI: a region holding
// the suggestion list, placed below (or above) the word being completed.
#pragma once
#include "edit/code/source.h"
#include "edit/code/suggestion_popup.h"
#include "gui/list.h"
#include "gui/region.h"

namespace MV::Edit {
struct CodeEditor;

struct CodeSuggestPopup : SuggestionPopup {
  Region                   region;
  List<Source::Suggestion> list;
  Source*                  shown_for = null; // the source whose suggestions the list holds
  CodeEditor*              owner = null;

  void create(CodeEditor& owner);
  void fill(Source& source) override;
  void select(Source& source) override;
  Bool mouseOnList(const Source& source) override;
  Bool metrics(const Source& source, SuggestionMetrics& m) override;
  void place(Source& source, const Rect& rect) override;
  void clear(Source& source) override;
  Int  hovered(const Source& source) override;
  Int  pageRows(const Source& source) override;
};
} // namespace MV::Edit

// Edit::Find: the code editor's find bar at the top right of the screen (a
// text line, previous and next, case and whole-word toggles, the mode and
// scope tabs, the namespace toggle) and below it the result region, rebuilt
// whenever the text or an option changes. Previous and next step through
// the plain-text matches of the scope's sources.
//
// Index: find_window.cpp (widgets, layout, input, next and previous),
// find_search.cpp (the search text, the three modes, the result list).
#pragma once
#include "base/memc.h"
#include "base/memx.h"
#include "base/str.h"
#include "edit/code/symbol_ptr.h"
#include "gui/button.h"
#include "gui/list.h"
#include "gui/region.h"
#include "gui/tabs.h"
#include "gui/text_line.h"

namespace MV::Edit {
struct CodeEditor;
struct Source;

enum FIND_MODE : Int { FIND_SYMBOL_EXACT, FIND_SYMBOL_NEAREST, FIND_TEXT_IN_FILES };
enum FIND_SCOPE : Int { FIND_CURRENT_FILE, FIND_OPENED_FILES, FIND_PROJECT };

struct Find : Region {
  struct ResultRegion : Region {
    struct Result {
      Bool         opened = false; // children shown
      Str          text;           // headers, dashes and blank rows are results too
      Str          path;           // file opened on a click; empty for headers and symbols
      SymbolPtr    symbol;         // jumped to on a click
      Int          score = 0;      // "Symbol (nearest)" similarity
      Int          line = -1;      // shown after opening path; -1 none
      Memx<Result> children{32};   // the overloads of a function
    };
    // One shown row of the flattened tree.
    struct Row {
      Str     text;
      Result* result = null;
    };

    Memx<Result> results{32};
    Memc<Row>    rows;
    List<Row>    list;
    Find*        owner = null;

    void create(Find& owner);
    void rebuild(); // the tree flattened into the list (children of opened rows)
    void update(const GuiPC& gpc) override;
  };

  TextLine     text;
  Button       prev, next, case_sensitive, whole_words, skip_namespace;
  Tabs         mode, scope;
  ResultRegion results;
  CodeEditor*  owner = null;

  Find() = default;
  Find(const Find&) = delete;
  Find& operator=(const Find&) = delete;

  void    create(CodeEditor& owner);
  GuiObj& hide() override;
  GuiObj& show() override;
  GuiObj& activate() override;
  void    update(const GuiPC& gpc) override;
  void    toTop(); // the results, then the bar, to the top of their parents
  void    layout(); // for the screen

  void findNext();
  void findPrevious();
  void search();
  // The scope test of a source (also the searches of the build results).
  Bool inScope(const Source& source) const;
  Bool caseSensitive() const { return case_sensitive(); }
  Bool wholeWords() const { return whole_words(); }
};

// The search text as a symbol key ("::" to ".", backquotes removed, then
// key form); qualified when it holds a key separator.
Str  FindKey(const Str& text, Bool& qualified);
} // namespace MV::Edit

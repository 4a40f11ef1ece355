// What a source document needs of the program around it, as two small
// interfaces: the host (the code editor and the GUI: message boxes, the
// window title, re-parsing the project, the line widgets, the save dialog)
// and the parser (the preprocessor, the declaration parser, function bodies
// and the cached symbol records). The code editor and the declaration
// parser register their implementations; until then a source works alone:
// nothing is shown, and its token list is rebuilt without preprocessing.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "math/rect.h"

namespace MV {
struct File;
struct TextDS;
struct StrLibrary;
struct Symbol;
} // namespace MV

namespace MV::Edit {
struct Macro;
struct Source;

// Where a shown source lies: the code area, one character cell (advance,
// line height) in screen units, whether the view-mode lines are shown
// instead of the text, and whether the wheel scrolls at once. A zero cell:
// nothing is shown.
struct SourceLayout {
  Rect area{0, 0, 0, 0};
  Vec2 cell{0, 0};
  Bool view_mode = false, immediate_scroll = false;
  Bool view_bodies = false, view_private = false; // "Function Bodies", "Private Members"
};

// The code editor's editing options a source follows.
struct SourceEditOptions {
  Bool autocomplete_on_enter_only = false; // suggestions are accepted only by Enter
  Bool simple_edit = false;                // no typing aids
  Bool end_of_line_clip = true;            // clicks keep the cursor within its line
};

struct SourceHost {
  virtual ~SourceHost() {}

  virtual SourceLayout      layout() { return {}; }
  virtual SourceEditOptions editOptions() { return {}; }
  // The code text style (small: the second, smaller one); null: nothing is drawn.
  virtual const TextDS* codeStyle(Bool) { return null; }

  // --- the editor's navigation and searches (nothing without an editor) ---
  virtual void historyPush() {} // the place the user is at recorded
  virtual void navigateBackward() {}
  virtual void jumpToSymbol(Symbol*) {}
  virtual void jumpToMacro(const Macro&) {}
  virtual void findReferences(Symbol*) {}
  virtual void findAll(const Str&) {} // the word searched for whole
  virtual void fontSizeStep(Int) {}   // Ctrl with the wheel over a source
  // The find bar's text and options while it is shown with a text (its
  // matches are marked in the drawn lines); false otherwise.
  virtual Bool findText(Str&, Bool&, Bool&) { return false; }
  // Whether the source takes the keyboard when no widget has the focus
  // (the editor's code mode is on and the source is shown).
  virtual Bool keyboardWithoutFocus(const Source&) { return false; }

  virtual void msgBox(const Str& title, const Str& text) = 0;
  virtual void setTitle() = 0;                    // refresh the editor's window title
  virtual void reparse(Bool headers) = 0;         // re-parse the whole project
  virtual void layoutLines(Source& source) = 0;   // the line widgets after a parse
  virtual void viewLines(Source& source) = 0;     // rebuild the view-mode lines, when shown
  virtual void openSaveDialog(Source& source) = 0; // a source without a path asked to save
  virtual void detach(Source& source) = 0;         // the source is being destroyed
};

struct SourceParser {
  virtual ~SourceParser() {}

  // Preprocesses lines first .. first + count - 1 (count -1: all); ends by
  // rebuilding the source's token list (Source::listTokens).
  virtual void preprocess(Source& source, Int first, Int count) = 0;
  // The declarations of an active source, into its decls and symbols.
  virtual void parseDeclarations(Source& source) = 0;
  // The body of the function holding the cursor, so that its locals are known.
  virtual void parseFuncAtCursor(Source& source) = 0;
  // One symbol's cached record, with `source` as its declaring source;
  // false when the record is damaged.
  virtual Bool loadSymbol(Symbol& symbol, File& f, const StrLibrary& strings, Source& source) = 0;
  virtual Bool saveSymbol(const Symbol& symbol, File& f, const StrLibrary& strings) = 0;
};

// The registered implementations (null: none). Setting returns the previous one.
SourceHost*   SetSourceHost(SourceHost* host);
SourceHost*   GetSourceHost();
SourceParser* SetSourceParser(SourceParser* parser);
SourceParser* GetSourceParser();
} // namespace MV::Edit

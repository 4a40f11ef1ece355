// Edit::Line: one line of a source document: its text, the tokenization in
// force, the tokenization for the other comment start state, and the
// tokens the preprocessor made of it. Lines live in their source's Memx,
// so their addresses (which every token keeps) never change.
#pragma once
#include <memory>

#include "base/uid.h"
#include "edit/code/line_mode.h"

namespace MV {
struct GuiPC;
struct Text;
} // namespace MV

namespace MV::Edit {
struct Source;

// What each pass over a source's lines reads lies together after the mode
// in force: the flags, the place, the preprocessor's tokens.
struct Line : Str, LineMode {
  Bool        changed = true;       // the text changed since it was last tokenized
  Bool        text_valid = false;   // the coloured text of the line's widget is up to date
  Bool        preprocessed = false; // its tokens are preproc_tokens, not the mode's
  Bool        disabled = false;     // inside a block the preprocessor excluded
  Bool        consumed = false;     // a directive or macro invocation above took its tokens
  Bool        alt_valid = false;    // alt_mode was tokenized with the own mode
  Int         index = -1;           // place in the source's lines
  Source*     source = null;
  Memc<Token> preproc_tokens;

  std::unique_ptr<Text> widget; // shows the line; made when it is first drawn

  LineMode alt_mode; // the tokenization for the other comment start state
  UID      id;       // random; kept by undo, named by the navigation history

  Line();
  ~Line();
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  Bool cpp() const; // the source's C++ mode; script rules without a source

  // --- editing: each sets `changed` ---
  // text at x (clamped), with that many `type` entries in the types of both
  // modes, which the new characters carry until the next tokenizing.
  Line& insert(Int x, const Str& text, Byte type);
  Line& append(Char8 c);
  Line& append(Char c);
  Line& remove(Int x, Int n); // with the matching types; the range is clamped
  Line& clip(Int n);          // the first n characters (and types) stay
  // Text and both modes emptied (and the preprocessor's tokens), then text taken.
  Line& setText(const Str& text);
  Line& trimEnd(); // trailing spaces and their types go

  // --- queries; spaces are ' ' ---
  Int  textStart() const; // first non-space, 0 when blank
  Int  textEnd() const;   // after the last non-space, 0 when blank
  Bool blank() const;
  // The last non-space before x (clamped to the length) and its index; 0
  // and -1 when none.
  Char prevNonSpace(Int x, Int* at = null) const;
  // The first non-space at or after x and its index; 0 and -1 when none.
  Char nextNonSpace(Int x, Int* at = null) const;
  // x (clamped) moved left while the character before it is of the same
  // CodeCharType as the one at x and is no separator.
  Int wordStart(Int x) const;
  // The counterpart of wordStart: x (clamped) when at the end; else the
  // character at x and the run after it of its CodeCharType, separators
  // ending it; the index after the run.
  Int wordEnd(Int x) const;
  // From x, first left over positions typed as space (TOKEN_NONE or
  // TOKEN_RESERVED), then wordStart.
  Int wordStartBefore(Int x) const;

  // Tokenizes both modes when the text changed or the directive state from
  // the line above differs; otherwise swaps the modes when the comment state
  // from above is not the one the own mode was made for. Without both, the
  // other mode is left empty and the own one is tokenized again when the
  // comment state changes. True when the text or the directive state had
  // the tokens made anew, which leaves them without parse results; a
  // changed comment state alone answers false.
  Bool parse(Bool starts_in_comment, Bool preproc_in, Bool both = true);
  // The parse results of every token of both modes and of preproc_tokens.
  void clearSymbols();
  // --- drawing (source_draw.cpp) ---
  // The text marked up in runs of one colour: "[color=RRGGBBAA][nocode]"
  // before each, "[/nocode][/color]" between them (the last left open);
  // spaces never start a run; type, namespace and macro names take the
  // keyword colour (the function bodies the tokens lie in parsed first); a
  // disabled line is one run of the disabled colour.
  Str  coloredText();
  // The widget at its row of the source, when the row meets the clip; its
  // text rebuilt first when text_valid is false.
  void draw(const GuiPC& gpc, Int row);

  // The tokens in force: preproc_tokens when preprocessed, else the mode's.
  Memc<Token>& currentTokens() { return preprocessed ? preproc_tokens : tokens; }
};

// A random line id: system randomness, drawn in batches (a loaded file makes
// one per line).
UID NewLineId();
} // namespace MV::Edit

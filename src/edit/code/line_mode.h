// The tokenizer: one line's characters typed and grouped into tokens for one
// start state. A block comment may span lines, so each line is tokenized for
// both start states and its source only chooses which result is in force;
// changing one line never re-tokenizes its neighbours.
#pragma once
#include <atomic>

#include "base/memc.h"
#include "base/str.h"
#include "edit/code/line_types.h"
#include "edit/code/token.h"

namespace MV::Edit {
struct Line;

struct LineMode {
  Bool starts_in_comment = false; // input: the line starts inside a block comment
  Bool ends_in_comment = false;   // an unclosed block comment runs past the end
  Bool preproc = false;           // a directive line (continued from above, or a directive word met)
  Bool preproc_in = false;        // input: the line above continued a directive line
  Bool preproc_continues = false; // a directive line ending in '\'
  Bool spare_flag = false;        // stored and restored with the mode; the tokenizer never sets it
  LineTypes   types;              // one TOKEN_TYPE per character
  Memc<Token> tokens;             // in line order

  // Character types and tokens, in one pass. The line gives its source's
  // C++ mode and is stored in every token; `text` is the line's text, which
  // the token views point into.
  void parse(const Str& text, Line& line, Bool starts_in_comment, Bool preproc_in);
  // The tokens alone, over the types a parse left.
  void makeTokens(const Str& text, Line& line) { makeTokens(text, line, -1); }

  Byte type(Int i) const { return UInt(i) < UInt(types.elms()) ? types[i] : Byte(TOKEN_NONE); }

  // The six flags as bits 0..5, in field order (the cached form).
  Byte flagBits() const;
  void flagBits(Byte bits);

  void clear(); // flags false, both lists empty
  void swap(LineMode& other);

  // How many times tokens were made, over all modes: lets tests see how
  // much re-tokenizing an edit caused (a probe: exact while one thread
  // tokenizes).
  static std::atomic<ULong> MakeTokensRuns;

 private:
  // starts: at least the tokens the types make, which a line met for the
  // first time reserves room for; negative: counted here.
  void makeTokens(const Str& text, Line& line, Int starts);
};
} // namespace MV::Edit

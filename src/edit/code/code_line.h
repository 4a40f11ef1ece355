// Edit::CodeLine: a line of cells, each one character with the column it
// came from in its source line and its token type: the condensed lines of
// the view mode and the lines of the C++ export are built of them.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV::Edit {
struct CodeLine {
  // A plain record (cell arrays grow without a call per cell): whoever
  // makes one sets all three fields.
  struct Cell {
    Char c;
    Int  x;    // column in the source line; -1 for generated text
    Int  type; // TOKEN_TYPE
  };

  Int        line = -1; // the source line shown; -1 for a generated line
  Memc<Cell> chars;

  virtual ~CodeLine() {}

  // A cell's character and type; 0 outside.
  Char chr(Int i) const { return UInt(i) < UInt(chars.elms()) ? chars[i].c : Char(0); }
  Int  type(Int i) const { return UInt(i) < UInt(chars.elms()) ? chars[i].type : 0; }
  // The index of the last cell showing source column x; -1 when none does.
  Int  cellOf(Int x) const;
  // Same length and every character equal (case-sensitive).
  Bool equals(const Str& text) const;
  // The cells from pos spell word as one keyword: typed TOKEN_KEYWORD, with
  // no keyword cell directly before or after them.
  Bool keywordAt(Int pos, CChar8* word) const;

  // Generated text (column -1) of one type at the end or at pos (clamped).
  CodeLine& append(const Str& text, Int type);
  CodeLine& insert(Int pos, const Str& text, Int type);
  // The characters of every cell.
  Str text() const;
};
} // namespace MV::Edit

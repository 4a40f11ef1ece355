// Edit::CodeLine: a line of cells, each one character with the column it
// came from in its source line and its token type: the condensed lines of
// the view mode and the lines of the C++ export are built of them.
#pragma once
#include "base/memc.h"

namespace MV::Edit {
struct CodeLine {
  struct Cell {
    Char c = 0;
    Int  x = 0;    // column in the source line
    Int  type = 0; // TOKEN_TYPE
  };

  Int        line = -1; // the source line shown
  Memc<Cell> chars;

  virtual ~CodeLine() {}
};
} // namespace MV::Edit

/*
 * Resets what the parsers stored in a token and finds its line's index.
 */
#include "edit/code/token.h"

#include "edit/code/line.h"

namespace MV {
Token& Token::clearParse() {
  symbol.clear();
  parent = null;
  decl = mark = false;
  return *this;
}

Int Token::lineIndex() const { return line ? line->index : -1; }
} // namespace MV

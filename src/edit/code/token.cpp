#include "edit/code/token.h"

#include "edit/code/line.h"

namespace MV {
Token& Token::set(CChar* t, Int length, Int c, Edit::Line* l, TOKEN_TYPE tp) {
  text.setBorrowed(t, length);
  col = c;
  line = l;
  type = tp;
  return *this;
}

Token& Token::clearParse() {
  symbol.clear();
  parent = null;
  decl = mark = false;
  return *this;
}

Int Token::lineIndex() const { return line ? line->index : -1; }
} // namespace MV

// Copying a source's text into generated code lines: where a token range
// lies, and its characters with their columns and types.
#include "edit/code/source.h"

namespace MV::Edit {
namespace {
// A token from a macro is placed by macro_col and macro_line, not by its own column and line. In
// the result x is the column and y the line.
VecI2 TokenPos(const Token& t) { return t.fromMacro() ? VecI2(t.macro_col, t.macro_line) : VecI2(t.col, t.lineIndex()); }

Bool Before(const VecI2& a, const VecI2& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }
} // namespace

// Both ends are inclusive. The end is stepped back over characters typed none or comment, but not
// before the start. On false, from and to are left untouched.
Bool Source::tokenRangePos(Int first, Int last, VecI2& from, VecI2& to) const {
  // As UInt a negative index becomes huge, so one comparison rejects both ends of the range.
  if (UInt(first) >= UInt(tokens.elms()) || UInt(last) >= UInt(tokens.elms()) || last < first) return false;
  from = TokenPos(*tokens[first]);
  if (last + 1 < tokens.elms()) {
    to = TokenPos(*tokens[last + 1]);
    stepBack(to);
  } else {
    Int y = tokens[last]->lineIndex();
    Line* l = line(y);
    to.set(l ? l->length() - 1 : 0, y);
  }
  while (to.y >= 0 && Before(from, to) && (type(to) == TOKEN_NONE || type(to) == TOKEN_COMMENT)) stepBack(to);
  return true;
}

// Makes one CodeLine per source line, comments included. Spaces pad the first line so that a
// cell's index equals its column: from.x = 4 gives blanks at 0 to 3, then text from column 4.
void Source::appendLines(Memc<CodeLine>& out, VecI2 from, VecI2 to) const {
  if (from.y < 0) from.set(0, 0);
  for (Int y = from.y; y <= to.y && y < lines.elms(); y++) {
    const Line& l = lines[y];
    CodeLine&   o = out.New();
    o.line = y;
    Int start = y == from.y ? from.x : 0, end = y == to.y ? to.x : l.length() - 1;
    // An empty line gives end = -1, so no text is copied from it.
    if (end >= l.length()) end = l.length() - 1;
    for (Int x = 0; x < start; x++) {
      CodeLine::Cell& c = o.chars.New();
      c.c = u' ';
      c.x = x;
      c.type = TOKEN_NONE;
    }
    for (Int x = start < 0 ? 0 : start; x <= end; x++) {
      CodeLine::Cell& c = o.chars.New();
      c.c = l[x];
      c.x = x;
      c.type = l.type(x);
    }
  }
}

// Appends to the caller's single line with nothing between source lines. Cells keep their source
// columns, so x can drop back where a new line begins.
void Source::appendChars(CodeLine& o, VecI2 from, VecI2 to) const {
  if (from.y < 0) from.set(0, 0);
  for (Int y = from.y; y <= to.y && y < lines.elms(); y++) {
    const Line& l = lines[y];
    Int start = y == from.y ? from.x : 0, end = y == to.y ? to.x : l.length() - 1;
    if (end >= l.length()) end = l.length() - 1;
    for (Int x = start < 0 ? 0 : start; x <= end; x++) {
      if (l.type(x) == TOKEN_COMMENT) continue;
      CodeLine::Cell& c = o.chars.New();
      c.c = l[x];
      c.x = x;
      c.type = l.type(x);
    }
  }
}

Str Source::tokenRangeText(Int first, Int last) const {
  VecI2 from, to;
  Str   text;
  if (!tokenRangePos(first, last, from, to)) return text;
  Bool space = false;
  for (Int y = from.y; y <= to.y && y < lines.elms(); y++) {
    const Line& l = lines[y];
    Int start = y == from.y ? from.x : 0, end = y == to.y ? to.x : l.length() - 1;
    if (end >= l.length()) end = l.length() - 1;
    for (Int x = start < 0 ? 0 : start; x <= end; x++) {
      if (l.type(x) == TOKEN_COMMENT) continue;
      if (l[x] == u' ') {
        space = true;
        continue;
      }
      if (space && text.length()) text += u' ';
      space = false;
      text += l[x];
    }
    space = true; // a line break separates
  }
  return text;
}
} // namespace MV::Edit

// Generated code text: finding, clearing and tidying cell lines, the
// namespace writer and the literal conversion.
#include "edit/code/code_lines.h"

#include "base/reorder.h"
#include "edit/code/symbol.h"
#include "edit/code/token_type.h"

namespace MV {
using Edit::CodeLine;

namespace {
using Cell = CodeLine::Cell;

Bool Blank(Int type) { return type == TOKEN_NONE || type == TOKEN_RESERVED; }
Bool Word(Int type) { return type == TOKEN_NAME || type == TOKEN_KEYWORD; }

const Cell* CellAt(const CodeLine& l, Int x) { return UInt(x) < UInt(l.chars.elms()) ? &l.chars[x] : null; }

// The last cell not of type TOKEN_NONE, or null.
const Cell* LastNotNone(const CodeLine& l) {
  for (Int x = l.chars.elms() - 1; x >= 0; x--)
    if (l.chars[x].type != TOKEN_NONE) return &l.chars[x];
  return null;
}
const Cell* FirstNotNone(const CodeLine& l) {
  for (Int x = 0; x < l.chars.elms(); x++)
    if (l.chars[x].type != TOKEN_NONE) return &l.chars[x];
  return null;
}

Bool BlankedLine(const CodeLine& l) {
  Bool reserved = false;
  for (Int x = 0; x < l.chars.elms(); x++) {
    if (!Blank(l.chars[x].type)) return false;
    reserved |= l.chars[x].type == TOKEN_RESERVED;
  }
  return reserved;
}

void RemoveLine(Memc<CodeLine>& out, Int i) { out.remove(i, true); }
void RemoveCell(CodeLine& l, Int x) { l.chars.remove(x, true); }

// Step 1: lines left blank by cutting, walked from the last up. A blanked
// line goes; then, when the line above it ends in "{" or holds nothing, an
// empty line below goes too, or the empty line above when the one below
// starts with "}". The lines are unlinked from a list as they go and moved
// once at the end, so that a long output costs linear time.
void RemoveBlankedLines(Memc<CodeLine>& out) {
  const Int n = out.elms();
  if (!n) return;
  Memc<Int>  prev, next;
  Memc<Bool> gone;
  prev.setNum(n), next.setNum(n), gone.setNumZero(n);
  for (Int i = 0; i < n; i++) prev[i] = i - 1, next[i] = i + 1 < n ? i + 1 : -1;
  auto unlink = [&](Int i) {
    if (prev[i] >= 0) next[prev[i]] = next[i];
    if (next[i] >= 0) prev[next[i]] = prev[i];
    gone[i] = true;
  };
  for (Int i = n - 1; i >= 0;) {
    if (!BlankedLine(out[i])) {
      i = prev[i];
      continue;
    }
    const Int above = prev[i], below = next[i];
    unlink(i);
    if (above < 0 || below < 0) {
      i = above;
      continue;
    }
    const Cell* last = LastNotNone(out[above]);
    if (last && last->c != u'{') {
      i = above;
      continue;
    }
    const Cell* first = FirstNotNone(out[below]);
    if (!first) {
      unlink(below);
      i = above;
    } else if (first->c == u'}' && !last) {
      unlink(above);
      i = below; // the line that took the place examined next, as by index
    } else {
      i = above;
    }
  }
  RemoveCodeLines(out, gone);
}

// Whether the cell at x of a neighbouring line lets the run of a blanked
// column go on through it.
Bool RunContinues(const CodeLine& l, Int x, Bool upwards) {
  const Cell* c = CellAt(l, x);
  return c && c->type != TOKEN_COMMENT && !(upwards && c->c == u')');
}

// Step 2 for the blanked cell at x of line y: true when it was deleted
// there (the same column is then examined again).
Bool CloseBlankedColumn(Memc<CodeLine>& out, Int y, Int x) {
  Int top = y, bottom = y;
  while (top > 0 && RunContinues(out[top - 1], x, true)) top--;
  while (bottom + 1 < out.elms() && RunContinues(out[bottom + 1], x, false)) bottom++;
  if (top == bottom) {
    // The column is this line's alone: the run of blanked cells from x goes
    // at once, up to the first cell that would stay (the cell before them
    // is the same for each, the one after is the next of the run).
    CodeLine&   l = out[y];
    const Cell* before = CellAt(l, x - 1);
    if (before && before->c == u',') return false;
    Int end = x;
    for (; end < l.chars.elms() && l.chars[end].type == TOKEN_RESERVED; end++) {
      const Cell* after = CellAt(l, end + 1);
      if (after && after->c == u'{') break;
      if (before && after && Word(before->type) && Word(after->type)) break;
      if (before && !Blank(before->type) && after && after->type == TOKEN_COMMENT) break;
    }
    if (end == x) return false;
    l.chars.removeRange(x, end - x);
    return true;
  }
  for (Int k = top; k <= bottom; k++) {
    const CodeLine& l = out[k];
    const Cell*     at = CellAt(l, x);
    const Cell*     before = CellAt(l, x - 1);
    const Cell*     after = CellAt(l, x + 1);
    if (k != y && at && !Blank(at->type) && at->c != u' ') return false;
    if (before && before->c == u',') return false;
    if (after && after->c == u'{') return false;
    if (before && after && Word(before->type) && Word(after->type)) return false;
  }
  Bool deleted = false;
  for (Int k = top; k <= bottom; k++) {
    CodeLine&   l = out[k];
    const Cell* before = CellAt(l, x - 1);
    const Cell* after = CellAt(l, x + 1);
    if (before && !Blank(before->type) && after && after->type == TOKEN_COMMENT) continue;
    RemoveCell(l, x);
    if (k == y) deleted = true;
  }
  return deleted;
}

void CloseBlankedColumns(Memc<CodeLine>& out) {
  for (Int y = 0; y < out.elms(); y++) {
    Memc<Cell>& c = out[y].chars;
    for (Int x = 0; x < c.elms();) {
      if (c.data()[x].type == TOKEN_RESERVED && CloseBlankedColumn(out, y, x)) continue;
      x++;
    }
  }
}

// Step 3: "a ;" with a blanked cell between becomes "a; ".
void MoveSemicolons(Memc<CodeLine>& out) {
  for (Int y = 0; y < out.elms(); y++) {
    Memc<Cell>& c = out[y].chars;
    for (Int x = 0; x + 1 < c.elms();) {
      const Cell* d = c.data();
      if (d[x].type == TOKEN_RESERVED && d[x + 1].c == u';' && d[x + 1].type == TOKEN_OPERATOR) {
        Cell blank = c[x];
        c.remove(x, true);
        c.NewAt(x + 1) = blank;
        if (x) {
          x--;
          continue;
        }
      }
      x++;
    }
  }
}

CodeLine& IndentedLine(Memc<CodeLine>& out, Int depth) {
  CodeLine& l = out.New();
  for (Int i = 0; i < depth * 3; i++) l.append(u" ", TOKEN_NONE);
  return l;
}

// The cells before x (through earlier lines, spaces and blanks passed over)
// end `word` typed `type`.
Bool EndsWord(const Memc<CodeLine>& out, Int y, Int x, CChar8* word, Int type) {
  for (; y >= 0; y--, x = y >= 0 ? out[y].chars.elms() : 0) {
    const Memc<Cell>& c = out[y].chars;
    for (Int k = x - 1; k >= 0; k--) {
      if (Blank(c[k].type) || c[k].c == u' ') continue;
      Int n = 0;
      while (word[n]) n++;
      if (k + 1 < n) return false;
      for (Int j = 0; j < n; j++) {
        const Cell& w = c[k + 1 - n + j];
        if (w.type != type || w.c != Char(Byte(word[j]))) return false;
      }
      return true;
    }
  }
  return false;
}
} // namespace

void RemoveCodeLines(Memc<CodeLine>& out, const Memc<Bool>& gone) {
  Int kept = 0;
  for (Int i = 0; i < out.elms(); i++) {
    if (i < gone.elms() && gone[i]) continue;
    if (kept != i) Swap(&out[kept], &out[i], UInt(sizeof(CodeLine))); // lines move as they lie
    kept++;
  }
  out.setNum(kept);
}

Str CodeSeparator() {
  Str s = u"/";
  for (Int i = 0; i < 78; i++) s += u'*';
  s += u'/';
  return s;
}

// --- CodeLine ---

Int CodeLine::cellOf(Int x) const {
  for (Int i = chars.elms() - 1; i >= 0; i--)
    if (chars[i].x == x) return i;
  return -1;
}

Bool CodeLine::equals(const Str& text) const {
  if (text.length() != chars.elms()) return false;
  for (Int i = 0; i < chars.elms(); i++)
    if (chars[i].c != text[i]) return false;
  return true;
}

Bool CodeLine::keywordAt(Int pos, CChar8* word) const {
  if (pos < 0) return false;
  if (pos > 0 && pos <= chars.elms() && chars[pos - 1].type == TOKEN_KEYWORD) return false;
  Int n = 0;
  for (; word[n]; n++) {
    if (pos + n >= chars.elms()) return false;
    const Cell& c = chars[pos + n];
    if (c.type != TOKEN_KEYWORD || c.c != Char(Byte(word[n]))) return false;
  }
  return pos + n >= chars.elms() || chars[pos + n].type != TOKEN_KEYWORD;
}

CodeLine& CodeLine::append(const Str& text, Int type) { return insert(chars.elms(), text, type); }

CodeLine& CodeLine::insert(Int pos, const Str& text, Int type) {
  if (pos < 0) pos = 0;
  if (pos > chars.elms()) pos = chars.elms();
  for (Int i = 0; i < text.length(); i++) {
    Cell& c = chars.NewAt(pos + i);
    c.c = text[i];
    c.x = -1;
    c.type = type;
  }
  return *this;
}

Str CodeLine::text() const {
  Str s;
  for (Int i = 0; i < chars.elms(); i++) s += chars[i].c;
  return s;
}

// --- finding ---

CodeLine* FindCodeLine(Memc<CodeLine>& out, Int source_line) {
  for (Int i = out.elms() - 1; i >= 0; i--)
    if (out[i].line == source_line) return &out[i];
  return null;
}

CodeLine* FindCodeCell(Memc<CodeLine>& out, Int source_line, Int source_x, Int& cell) {
  Int y;
  if (!FindCodePos(out, source_line, source_x, y, cell)) return null;
  return &out[y];
}

Bool FindCodePos(Memc<CodeLine>& out, Int source_line, Int source_x, Int& line_index, Int& cell) {
  for (Int y = out.elms() - 1; y >= 0; y--) {
    if (out[y].line != source_line) continue;
    const Memc<Cell>& c = out[y].chars;
    for (Int x = c.elms() - 1; x >= 0; x--)
      if (c[x].x == source_x) {
        line_index = y;
        cell = x;
        return true;
      }
    break; // only the last line of that source line is searched
  }
  line_index = cell = -1;
  return false;
}

// --- clearing and tidying ---

void ClearCodeRange(Memc<CodeLine>& out, VecI2 from, VecI2 to, Bool remove) {
  if (from.y > to.y || (from.y == to.y && from.x > to.x)) return;
  if (from.y < 0 || to.y >= out.elms()) return;
  for (Int y = to.y - 1; y > from.y; y--) RemoveLine(out, y);
  if (to.y > from.y) to.y = from.y + 1;
  auto clear = [&](CodeLine& l, Int a, Int b) {
    if (a < 0) a = 0;
    if (b >= l.chars.elms()) b = l.chars.elms() - 1;
    if (remove) {
      for (Int x = b; x >= a; x--) RemoveCell(l, x);
    } else {
      for (Int x = a; x <= b; x++) l.chars[x] = Cell{u' ', -1, TOKEN_RESERVED};
    }
  };
  if (from.y == to.y) {
    clear(out[from.y], from.x, to.x);
  } else {
    clear(out[from.y], from.x, out[from.y].chars.elms() - 1);
    clear(out[to.y], 0, to.x);
  }
}

void CleanCodeLines(Memc<CodeLine>& out) {
  RemoveBlankedLines(out);
  CloseBlankedColumns(out);
  MoveSemicolons(out);
}

// --- namespaces ---

void WriteNamespaces(Memc<CodeLine>& out, Symbol*& current, Symbol* target) {
  while (target != current) {
    Symbol* inner = null;
    for (Symbol* s = target; s; s = s->parent())
      if (s->parent() == current) {
        inner = s;
        break;
      }
    if (inner) {
      current = inner;
      IndentedLine(out, inner->depth).append(u"namespace", TOKEN_KEYWORD).append(u" ", TOKEN_NONE).append(inner->name, TOKEN_NAME);
      IndentedLine(out, inner->depth).append(u"{", TOKEN_OPERATOR);
    } else {
      IndentedLine(out, current->depth)
          .append(u"}", TOKEN_OPERATOR)
          .append(u" ", TOKEN_NONE)
          .append(Str(u"// namespace ") + current->name, TOKEN_COMMENT);
      current = current->parent();
    }
  }
}

// --- literals ---

void ConvertLiterals(Memc<CodeLine>& out) {
  for (Int y = 0; y < out.elms(); y++) {
    Memc<Cell>& c = out[y].chars;
    for (Int x = 0; x < c.elms(); x++) {
      Int type = c[x].type;
      if (x && c[x - 1].type == type) continue;
      switch (type) {
        case TOKEN_TEXT8:
        case TOKEN_CHAR8:
          if (c[x].c == u'8') RemoveCell(out[y], x);
          break;
        case TOKEN_CHAR16:
          if (c[x].c == u'L') c[x].c = u'u';
          else if (c[x].c != u'u') out[y].insert(x, u"u", type);
          break;
        case TOKEN_TEXT16:
          if (EndsWord(out, y, x, "extern", TOKEN_KEYWORD) || EndsWord(out, y, x, "include", TOKEN_PREPROC)) break;
          if (c[x].c == u'L') c[x].c = u'u';
          else if (c[x].c != u'u') out[y].insert(x, u"u", type);
          break;
        default: break;
      }
    }
  }
}
} // namespace MV

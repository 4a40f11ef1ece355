// Cursor movement, selection, and scrolling the view to the cursor. A
// source that is not shown (no host, or a zero cell) moves its cursor alike
// and scrolls nothing.
#include "application/keyboard.h"
#include "edit/code/code_chars.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
constexpr Int RIGHT_MARGIN = 8; // columns kept in view right of the cursor
constexpr Flt EDGE = 0.001f;    // of a cell: rounding at the view's edges
} // namespace

// --- the view ----------------------------------------------------------------------------------
Vec2 Source::cellSize() const {
  SourceHost* host = GetSourceHost();
  // Cell sizes are either both positive or both zero, so callers may test one of them before
  // dividing.
  if (!host || !Is(this, GO_REGION)) return Vec2(0, 0);
  const SourceLayout l = host->layout();
  return l.cell.x > 0 && l.cell.y > 0 ? l.cell : Vec2(0, 0);
}

Bool Source::viewShown() const { return view_shown; }

// Gives the rows that lie wholly in view, both ends inclusive. Without a cell the range is 0 to
// -1, which counts as no rows.
void Source::visibleRows(Int& first, Int& last) const {
  const Vec2 c = cellSize();
  if (c.y <= 0) {
    first = 0, last = -1;
    return;
  }
  const Flt off = slidebar[1].offset(), h = clientSize().y;
  // With cells 20 high, an offset of 30 and a height of 100, first is Ceil(1.5) = 2 and last is
  // Floor(6.5) - 1 = 5. EDGE keeps a row that rounding puts a hair outside.
  first = Ceil(off / c.y - EDGE);
  last = Floor((off + h) / c.y + EDGE) - 1;
}

// Stores the scroll in cells rather than pixels, from the desired offsets, while visibleRows
// measures with the current ones.
void Source::refreshScroll() {
  const Vec2 c = cellSize();
  if (c.x <= 0) return;
  scroll.set(slidebar[0].offsetDesired() / c.x, slidebar[1].offsetDesired() / c.y);
}

Bool Source::cursorVisible() const {
  const Vec2 c = cellSize();
  if (c.x <= 0) return false;
  Int first, last;
  visibleRows(first, last);
  // Rows and columns on screen are view positions, so the cursor is mapped first when the view is
  // shown.
  const VecI2 p = viewShown() ? toView(cur) : cur;
  const Flt   off = slidebar[0].offset(), w = clientSize().x;
  const Int   col0 = Ceil(off / c.x - EDGE), col1 = Floor((off + w) / c.x + EDGE) - 1;
  return p.y >= first && p.y <= last && p.x >= col0 && p.x <= col1;
}

void Source::scrollToCursor(Bool centre, Bool immediate) {
  const Vec2 c = cellSize();
  if (c.x <= 0) return;
  const VecI2 p = viewShown() ? toView(cur) : cur;
  const Vec2  size = clientSize();
  const Flt   top = p.y * c.y, bottom = top + c.y;
  // Centring asks for half a view on either side of the row: row 10 of 20 pixel cells in a view
  // 100 high fits the span 150 to 270.
  if (centre) scrollFitY(top - size.y / 2, bottom + size.y / 2, immediate);
  else scrollFitY(top, bottom, immediate);
  const Flt off = slidebar[0].offset();
  const Int col0 = Ceil(off / c.x - EDGE), col1 = Floor((off + size.x) / c.x + EDGE) - 1;
  // Sideways the view moves only when the column is outside it. For column 50, cells 10 wide and a
  // width of 400, the offset becomes 59 * 10 - 400 = 190, which shows columns 19 to 58 and so
  // leaves 8 to the right.
  if (p.x < col0) scrollToX(p.x * c.x, true);
  else if (p.x > col1) scrollToX((p.x + RIGHT_MARGIN + 1) * c.x - size.x, true);
  refreshScroll();
}

// --- moves -------------------------------------------------------------------------------------
namespace {
// The selection as the moves keep it: dropped without Shift; with Shift
// begun where the cursor stands.
void ShiftSelect(Source& s) {
  // Must run before the cursor changes, or a new selection would begin at the destination instead
  // of the starting point.
  if (!Kb.shift()) s.dropSelection();
  else if (!s.hasSelection()) s.sel = s.cur;
}

// Called first by the cursor commands below, except gotoLine, so that undo_kind is reset and the
// suggestions are closed before the cursor moves.
void CursorCommand(Source& s) {
  s.undo_kind = 0;
  s.hideSuggestions();
}

// A sign the tokenizer made an operator: word moves take such characters one at a time.
Bool OperatorSign(const Line& l, Int x) { return CodeCharType(l[x]) == CHART_SIGN && l.type(x) == TOKEN_OPERATOR; }

// Reading order: the line decides, then the column. Equal positions are not before each other.
Bool PosBefore(const VecI2& a, const VecI2& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

// The type test leaves out braces that are not operators, such as those in a comment, so they
// don't upset the block counts.
Bool BraceAt(const Source& s, const VecI2& p, Char brace) { return s.chr(p) == brace && s.type(p) == TOKEN_OPERATOR; }
Bool AnyBraceAt(const Source& s, const VecI2& p) { return BraceAt(s, p, u'{') || BraceAt(s, p, u'}'); }
} // namespace

void Source::charLeft() {
  CursorCommand(*this);
  // Without Shift a selection collapses to its earlier end and the cursor takes no further step.
  // The selection must be read before it is dropped.
  if (hasSelection() && !Kb.shift()) {
    if (PosBefore(sel, cur)) cur = sel;
    dropSelection();
  } else {
    ShiftSelect(*this);
    cur.x = Max(0, cur.x - 1);
  }
  scrollToCursor(false, true);
}

void Source::charRight() {
  CursorCommand(*this);
  if (hasSelection() && !Kb.shift()) {
    if (PosBefore(cur, sel)) cur = sel;
    dropSelection();
  } else {
    ShiftSelect(*this);
    // There is no limit at the line's end: the cursor may stand in the empty space beyond it,
    // which wordLeftOf and wordRightOf allow for.
    cur.x++;
  }
  scrollToCursor(false, true);
}

void Source::lineUp() {
  CursorCommand(*this);
  if (hasSelection() && !Kb.shift()) {
    if (sel.y < cur.y) cur.y = sel.y;
    dropSelection();
  } else {
    ShiftSelect(*this);
  }
  cur.y = Max(0, cur.y - 1);
  scrollToCursor(false, true);
}

void Source::lineDown() {
  CursorCommand(*this);
  if (hasSelection() && !Kb.shift()) {
    if (sel.y > cur.y) cur.y = sel.y;
    dropSelection();
  } else {
    ShiftSelect(*this);
  }
  cur.y = Max(0, Min(cur.y + 1, lines.elms() - 1));
  scrollToCursor(false, true);
}

// Finds the start of the word before p. From column 0 it goes to the end of the previous line's
// text, and at the very start of the source it returns p unchanged.
VecI2 Source::wordLeftOf(VecI2 p) const {
  if (p.x <= 0) {
    if (p.y > 0) {
      p.y--;
      p.x = line(p.y) ? line(p.y)->textEnd() : 0;
    }
    return p;
  }
  const Line* l = line(p.y);
  if (!l) return VecI2(0, p.y);
  // Past the line's end the walk starts at it: what lies there is space.
  Int x = Min(p.x, l->length());
  // Stepping left first makes a cursor already at a word's start go to the word before. In "foo
  // bar" column 5 steps to 4, skips the spaces to 2, then walks to 0.
  if (x > 0) x--;
  while (x > 0 && CodeCharType((*l)[x]) != CHART_CHAR && CodeCharType((*l)[x]) != CHART_SIGN) x--;
  if (!OperatorSign(*l, x)) {
    const CHAR_TYPE kind = CodeCharType((*l)[x]);
    while (x > 0 && CodeCharType((*l)[x - 1]) == kind && !OperatorSign(*l, x - 1)) x--;
  }
  return VecI2(x, p.y);
}

// Skips the run of like characters under p and then the spaces after it: in "foo  bar" column 0
// goes to 3 and then 5. From the end of the text it goes to the next line's start, or stays put on
// the last line.
VecI2 Source::wordRightOf(VecI2 p) const {
  const Line* l = line(p.y);
  if (l && p.x < l->textEnd()) {
    Int             x = Max(0, p.x);
    const CHAR_TYPE kind = CodeCharType((*l)[x]);
    // The increment happens whichever way the test goes, so the walk gains at least one character;
    // an operator sign takes just that one.
    if (!OperatorSign(*l, x++))
      while (x < l->length() && CodeCharType((*l)[x]) == kind && !OperatorSign(*l, x)) x++;
    while (x < l->length() && (*l)[x] == u' ') x++;
    return VecI2(x, p.y);
  }
  if (p.y + 1 < lines.elms()) return VecI2(0, p.y + 1);
  return p;
}

void Source::wordLeft() {
  CursorCommand(*this);
  ShiftSelect(*this);
  cur = wordLeftOf(cur);
  scrollToCursor(false, true);
}

void Source::wordRight() {
  CursorCommand(*this);
  ShiftSelect(*this);
  cur = wordRightOf(cur);
  scrollToCursor(false, true);
}

void Source::home() {
  CursorCommand(*this);
  ShiftSelect(*this);
  const Int start = line(cur.y) ? line(cur.y)->textStart() : 0;
  // Toggles between the indentation and column 0: with text starting at 4, column 9 goes to 4,
  // then 0, then 4 again.
  cur.x = cur.x == start ? 0 : start;
  scrollToCursor(false, true);
}

void Source::end() {
  CursorCommand(*this);
  ShiftSelect(*this);
  cur.x = line(cur.y) ? line(cur.y)->length() : 0;
  scrollToCursor(false, true);
}

void Source::pageUp() {
  CursorCommand(*this);
  ShiftSelect(*this);
  Int first, last;
  visibleRows(first, last);
  // A view with no whole row still moves the cursor by one line.
  const Int  page = Max(1, last - first + 1);
  // Must be asked before the cursor moves. A visible cursor scrolls the view by the same page,
  // which holds its place on screen; otherwise the view is brought to the cursor.
  const Bool was_visible = cursorVisible();
  cur.y = Max(0, Min(cur.y - page, lines.elms() - 1));
  if (was_visible) {
    scrollY(-page * cellSize().y, true);
    refreshScroll();
  } else {
    scrollToCursor(false, true);
  }
}

void Source::pageDown() {
  CursorCommand(*this);
  ShiftSelect(*this);
  Int first, last;
  visibleRows(first, last);
  const Int  page = Max(1, last - first + 1);
  const Bool was_visible = cursorVisible();
  cur.y = Max(0, Min(cur.y + page, lines.elms() - 1));
  if (was_visible) {
    scrollY(page * cellSize().y, true);
    refreshScroll();
  } else {
    scrollToCursor(false, true);
  }
}

void Source::fileStart() {
  CursorCommand(*this);
  ShiftSelect(*this);
  cur.set(0, 0);
  // scrollToCursor is not used here, so the check for a shown source has to be made before
  // scrolling directly.
  if (cellSize().x > 0) {
    scrollToY(0, true);
    scrollToX(0, true);
  }
  refreshScroll();
}

void Source::fileEnd() {
  CursorCommand(*this);
  ShiftSelect(*this);
  const Int last = Max(0, lines.elms() - 1);
  cur.set(line(last) ? line(last)->length() : 0, last);
  scrollToCursor(false, true);
}

void Source::viewTop() {
  CursorCommand(*this);
  ShiftSelect(*this);
  Int first, last;
  visibleRows(first, last);
  cur.y = Max(0, first);
  scrollToCursor(false, true);
}

void Source::viewBottom() {
  CursorCommand(*this);
  ShiftSelect(*this);
  Int first, last;
  visibleRows(first, last);
  // The inner Max covers a view too low for a whole row, where last is less than first. The outer
  // limits stop at the last line when the text ends higher up, and at 0 when there is none.
  cur.y = Max(0, Min(Max(first, last), lines.elms() - 1));
  scrollToCursor(false, true);
}

void Source::selectAll() {
  CursorCommand(*this);
  // The host's history is pushed while the cursor is still at its old place.
  if (SourceHost* host = GetSourceHost()) host->historyPush();
  const Int last = lines.elms() - 1;
  sel.set(0, 0);
  cur.set(last >= 0 ? lines[last].length() : 0, Max(0, last));
  scrollToCursor(false, true);
}

void Source::selectWord() {
  CursorCommand(*this);
  Line* l = line(cur.y);
  if (!l) {
    dropSelection();
    return;
  }
  // The anchor is set first because the word's end is measured from it. If both fall on the same
  // column there is no word, and the selection is dropped.
  sel.set(l->wordStartBefore(cur.x), cur.y);
  cur.x = l->wordEnd(sel.x);
  if (cur.x == sel.x) dropSelection();
  scrollToCursor(false, true);
}

// The search begins one step before pos, so a brace at pos itself is not found again. With no
// brace left pos keeps its value, and prevBrace then leaves the cursor where it was.
Bool Source::braceBefore(VecI2& pos) const {
  for (VecI2 p = pos;;) {
    stepBack(p);
    if (p.y < 0) return false;
    if (AnyBraceAt(*this, p)) {
      pos = p;
      return true;
    }
  }
}

// Mirrors braceBefore: stepping past the last line ends the search with pos unchanged.
Bool Source::braceAfter(VecI2& pos) const {
  for (VecI2 p = pos;;) {
    stepForward(p);
    if (p.y >= lines.elms()) return false;
    if (AnyBraceAt(*this, p)) {
      pos = p;
      return true;
    }
  }
}

void Source::prevBrace() {
  CursorCommand(*this);
  ShiftSelect(*this);
  braceBefore(cur);
  scrollToCursor(false, true);
}

void Source::nextBrace() {
  CursorCommand(*this);
  ShiftSelect(*this);
  braceAfter(cur);
  scrollToCursor(false, true);
}

void Source::blockStart() {
  CursorCommand(*this);
  ShiftSelect(*this);
  // Walking back, '{' adds one and '}' takes one, and the walk ends above 0. From the end of "{ {
  // }" the count runs -1, 0, 1 and stops at the outer brace. Starting on '{' the 2 makes the first
  // brace met, of either kind, end the walk.
  Int count = BraceAt(*this, cur, u'{') ? 2 : 0;
  for (VecI2 p = cur;;) {
    stepBack(p);
    if (p.y < 0) break;
    if (BraceAt(*this, p, u'{')) count++;
    else if (BraceAt(*this, p, u'}')) count--;
    else continue;
    if (count > 0) {
      cur = p;
      break;
    }
  }
  scrollToCursor(false, true);
}

void Source::blockEnd() {
  CursorCommand(*this);
  ShiftSelect(*this);
  // The mirror of blockStart: the walk ends below 0, so inner pairs cancel out. Starting on '}'
  // the -2 stops it at the next brace of either kind. If none qualifies the cursor stays.
  Int count = BraceAt(*this, cur, u'}') ? -2 : 0;
  for (VecI2 p = cur;;) {
    stepForward(p);
    if (p.y >= lines.elms()) break;
    if (BraceAt(*this, p, u'{')) count++;
    else if (BraceAt(*this, p, u'}')) count--;
    else continue;
    if (count < 0) {
      cur = p;
      break;
    }
  }
  scrollToCursor(false, true);
}

void Source::gotoLine(Int y, Bool immediate) {
  dropSelection();
  // goto_line keeps the line as requested, even one outside the source; only the cursor is held to
  // existing lines.
  goto_line = y;
  goto_alpha = 1;
  cur.y = Max(0, Min(y, lines.elms() - 1));
  scrollToCursor(true, immediate);
}
} // namespace MV::Edit

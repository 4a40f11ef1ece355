// The editing commands: deleting, the clipboard, indentation, Enter and Tab.
// Each does nothing on a read-only source; each pushes its undo step, changes
// the lines, parses them and scrolls to the cursor.
#include "application/keyboard.h"
#include "base/os.h"
#include "base/text_compare.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"

namespace MV::Edit {
// Shared by all sources: it selects the block cursor when drawing and makes tab() replace
// characters instead of pushing them along.
Bool Overwrite = false;
// True when the last copy took a whole line because nothing was selected. paste() also compares
// the clipboard with CopiedLineText, since the clipboard may have been changed elsewhere in the
// meantime.
Bool CopiedLine = false;
Str  CopiedLineText;

Str IndentText(Int n) {
  Str s;
  for (Int i = 0; i < n; i++) s += u' ';
  return s;
}

namespace {
// The text between two ordered positions, lines joined by CR LF; positions
// past a line's end stand at it.
Str SelectedText(const Source& s, const VecI2& from, const VecI2& to) {
  Str out;
  for (Int y = from.y; y <= to.y; y++) {
    const Line* l = s.line(y);
    if (y > from.y) out += u"\r\n";
    if (!l) continue;
    // The first row starts at from.x, the last ends before to.x, and the rows between are taken
    // whole.
    const Int a = y == from.y ? Min(from.x, l->length()) : 0, b = y == to.y ? Min(to.x, l->length()) : l->length();
    for (Int x = a; x < b; x++) out += (*l)[x];
  }
  return out;
}

// Clipboard text as the editor takes it: tabs become spaces, CR goes, and so
// does every other control character but the line feed (reading a file
// drops them too, so what is pasted is what a reload shows).
Str ClipboardLines(const Str& text, Bool keep_lf) {
  // Dropping CR turns CR LF into a plain line feed. With keep_lf false the line feeds go too, so
  // the result is always a single line.
  Str out;
  for (Int i = 0; i < text.length(); i++) {
    const Char c = text[i];
    if (c == u'\t') out += u"   ";
    else if (c == u'\n' && keep_lf) out += c;
    else if (c >= 32) out += c;
  }
  return out;
}

// The type test leaves out brace characters that were not parsed as operators.
Bool BraceOperator(const Line& l, Int x, Char brace) { return l[x] == brace && l.type(x) == TOKEN_OPERATOR; }
} // namespace

void Source::insertLine(Int y, const Str& text) {
  while (lines.elms() < y) padLine(0, lines.elms());
  // There are at least y lines by now, so y is either an existing row, which moves down, or the
  // end.
  Line& l = lines.NewAt(y);
  l.source = this;
  l.setText(text);
}

// --- deleting ----------------------------------------------------------------------------------
void Source::delSelection(Bool undo, Bool hide) {
  if (read_only) return;
  // Pushed even when nothing is selected: paste() and enter() count on this call for their undo
  // step.
  if (undo) undoPush(0);
  if (hide) hideSuggestions();
  if (!hasSelection()) return;
  VecI2 from, to;
  selFromTo(from, to);
  deleteSelection();
  cur = from;
  // One line is enough, as whatever the selection spanned has closed up into the line where it
  // began.
  parse(from.y, 1);
  scrollToCursor(false, true);
}

void Source::delChar() {
  if (read_only) return;
  if (hasSelection()) return delSelection(true, true);
  Line* l = line(cur.y);
  if (!l) return;
  undoPush(2);
  if (cur.x < l->length()) {
    l->remove(cur.x, 1);
  } else if (Line* next = line(cur.y + 1)) {
    // The cursor may stand beyond the end of the line, so the line is first filled up to it and
    // the next line's text joins at the cursor.
    padLine(cur.x, cur.y);
    l->insert(l->length(), *next, TOKEN_NONE);
    removeLine(cur.y + 1);
  } else {
    return;
  }
  parse(cur.y, 1);
  scrollToCursor(false, true);
}

void Source::backspace() {
  if (read_only) return;
  if (hasSelection()) return delSelection(true, true);
  if (undo_kind == 3 && undo_pos > 0) {
    // The character that started automatic edits goes with everything they
    // added: back to the snapshot from before it.
    const Int before = undo_pos - 1;
    undoPush(2);
    undos[before].restore(*this);
    return;
  }
  undoPush(2);
  Line* l = line(cur.y);
  if (l && cur.x > 0) {
    // Beyond the end of the line there is no character to remove, so only the cursor moves.
    if (cur.x <= l->length()) l->remove(cur.x - 1, 1);
    cur.x--;
    parse(cur.y, 1);
    scrollToCursor(false, true);
    updateSuggestions(-1);
    return;
  }
  if (l && cur.y > 0) {
    Line& above = lines[cur.y - 1];
    // Measured before the join, because the cursor must land where the two texts meet.
    const Int end = above.length();
    above.insert(end, *l, TOKEN_NONE);
    removeLine(cur.y);
    cur.set(end, cur.y - 1);
    parse(cur.y, 1);
  } else if (!l && lines.elms()) {
    // A cursor below the last line jumps to the end of the text and changes nothing.
    cur.set(lines.last().length(), lines.elms() - 1);
  }
  scrollToCursor(false, true);
}

void Source::delWordRight() {
  if (read_only) return;
  if (!hasSelection()) {
    // The word becomes a selection, so delSelection() does the removing, the undo step and the
    // parsing.
    sel = cur;
    cur = wordRightOf(cur);
  }
  delSelection(true, true);
}

void Source::delWordLeft() {
  if (read_only) return;
  if (!hasSelection()) {
    sel = cur;
    cur = wordLeftOf(cur);
  }
  delSelection(true, true);
}

// --- the clipboard -----------------------------------------------------------------------------
void Source::copy() {
  if (hasSelection()) {
    VecI2 from, to;
    selFromTo(from, to);
    ClipSet(SelectedText(*this, from, to));
    CopiedLine = false;
  } else if (Line* l = line(cur.y)) {
    CopiedLineText = Str(*l) + u"\r\n";
    ClipSet(CopiedLineText);
    CopiedLine = true;
  } else {
    ClipSet(Str());
    CopiedLine = false;
  }
}

void Source::cut() {
  if (read_only) return;
  // Must come first: it needs the selection or line that is about to go, and it records whether a
  // whole line was taken.
  copy();
  if (hasSelection()) return delSelection(true, true);
  if (!line(cur.y)) return;
  undoPush(0);
  removeLine(cur.y);
  parse(cur.y, 1);
  scrollToCursor(false, true);
}

void Source::paste() {
  if (read_only) return;
  delSelection(true, true);
  const Str clip = ClipGet();
  if (!clip.is()) return;
  if (SourceHost* host = GetSourceHost()) host->historyPush();
  if (CopiedLine && Equal(clip(), CopiedLineText(), true)) {
    // The line goes in above the current one whatever the cursor's column, and the cursor then
    // moves down to stay on its own line.
    insertLine(cur.y, ClipboardLines(clip, false));
    cur.y++;
    parse(cur.y - 1, 1);
    scrollToCursor(false, true);
    return;
  }
  const Str text = ClipboardLines(clip, true);
  Memc<Str> pieces = Split(text, u'\n');
  // Guarantees a pieces[0] for the code below, even if nothing is left after filtering.
  if (!pieces.elms()) pieces.New();
  padLine(cur.x, cur.y);
  Line&     first = lines[cur.y];
  const Int y0 = cur.y;
  // The text after the cursor is kept aside and added behind the last piece. Pasting "x", line
  // feed, "y" between "ab" and "cd" gives "abx" and "ycd", with the cursor after the "y".
  Str       rest;
  for (Int x = cur.x; x < first.length(); x++) rest += first[x];
  first.clip(cur.x);
  first.insert(cur.x, pieces[0], TOKEN_NONE);
  for (Int i = 1; i < pieces.elms(); i++) insertLine(y0 + i, pieces[i]);
  Line& last = lines[y0 + pieces.elms() - 1];
  cur.set(last.length(), y0 + pieces.elms() - 1);
  last.insert(last.length(), rest, TOKEN_NONE);
  parse(y0, pieces.elms());
  scrollToCursor(false, true);
}

// --- indentation -------------------------------------------------------------------------------
void Source::indent(Bool shift) {
  if (read_only) return;
  undoPush(0);
  VecI2 from, to;
  selFromTo(from, to);
  // A selection that ends in column 0 does not take in that last row.
  const Int last = to.x > 0 ? to.y : to.y - 1;
  for (Int y = from.y; y <= last; y++) {
    Line* l = line(y);
    if (!l) break;
    if (shift) {
      Int n = 0;
      while (n < TAB_SIZE && n < l->length() && (*l)[n] == u' ') n++;
      l->remove(0, n);
    } else if (l->length()) {
      l->insert(0, IndentText(TAB_SIZE), TOKEN_NONE);
    }
  }
  for (VecI2* p : {&sel, &cur}) {
    if (shift) p->x = Max(0, p->x - TAB_SIZE);
    else if (p->x) p->x += TAB_SIZE;
  }
  // Both ends can meet after the shift, and a selection without extent is dropped.
  if (sel == cur) dropSelection();
  parse(from.y, to.y - from.y + 1);
}

void Source::tab() {
  if (read_only) return;
  SourceHost*             host = GetSourceHost();
  const SourceEditOptions options = host ? host->editOptions() : SourceEditOptions();
  if (!options.autocomplete_on_enter_only && suggestionHighlighted()) return acceptSuggestion(true, true, true, true);
  if (hasSelection()) {
    indent(Kb.shift());
    hideSuggestions();
    scrollToCursor(false, true);
    return;
  }
  undoPush(0);
  if (Kb.shift()) {
    if (Line* l = line(cur.y)) {
      if (cur.x > l->length()) {
        cur.x = l->length();
      } else {
        // The nearest tab stop to the left. If TAB_SIZE were 4, column 9 would go to 8 and column
        // 8 to 4. The loop below halts earlier at a character that is not a space.
        const Int stop = Max(0, TAB_SIZE * ((cur.x - 1) / TAB_SIZE));
        Int       x = cur.x;
        while (x > stop && (*l)[x - 1] == u' ') x--;
        l->remove(x, cur.x - x);
        cur.x = x;
      }
    } else {
      cur.x = 0;
    }
  } else {
    padLine(cur.x, cur.y);
    // The distance to the next stop, never zero: with a TAB_SIZE of 4, column 5 gets 3 spaces and
    // column 8 gets 4.
    const Int n = TAB_SIZE * ((cur.x + TAB_SIZE) / TAB_SIZE) - cur.x;
    Line&     l = lines[cur.y];
    if (Overwrite) l.remove(cur.x, n);
    l.insert(cur.x, IndentText(n), TOKEN_NONE);
    cur.x += n;
  }
  parse(cur.y, 1);
  hideSuggestions();
  scrollToCursor(false, true);
}

// --- Enter -------------------------------------------------------------------------------------
namespace {
Int LineIndent(const Line& l) { return l.blank() ? l.length() : l.textStart(); }

// After the moved text's first '}' that closes more braces than it opens;
// -1 when there is none.
Int UnmatchedClose(const Line& l, Int from) {
  // For "{x}} y" searched from 0 the depth runs 1, 0, -1, which gives index 3.
  Int depth = 0;
  for (Int x = from; x < l.length(); x++) {
    if (BraceOperator(l, x, u'{')) depth++;
    else if (BraceOperator(l, x, u'}') && --depth < 0) return x;
  }
  return -1;
}

Str LinePiece(const Line& l, Int from, Int to) {
  Str s;
  for (Int x = Max(0, from); x < to && x < l.length(); x++) s += l[x];
  return s;
}
} // namespace

void Source::enter() {
  if (read_only) return;
  // The suggestions are left open here because Enter may still accept the highlighted one below.
  delSelection(true, false);
  padLine(0, cur.y);
  const Bool ctrl = Kb.ctrl(), shift = Kb.shift(), alt = Kb.alt();
  if (ctrl && shift) {
    Str line_text(u"/");
    for (Int i = 0; i < 78; i++) line_text += u'*';
    line_text += u'/';
    insertLine(cur.y, line_text);
    cur.y++;
    parse(cur.y - 1, 1);
    hideSuggestions();
    scrollToCursor(false, true);
    return;
  }
  if (alt) {
    VecI2 p = cur;
    if (braceAfter(p)) cur.set(p.x + 1, p.y);
    padLine(0, cur.y);
  }
  if (suggestionHighlighted()) {
    acceptSuggestion(true, false, true, true);
    hideSuggestions();
    scrollToCursor(false, true);
    return;
  }
  Line&     l = lines[cur.y];
  const Int y = cur.y;
  // The brace the cursor stands next to, if any.
  Int  b = -1;
  Int  after_at = -1, before_at = -1;
  const Char after = l.nextNonSpace(cur.x, &after_at), before = l.prevNonSpace(cur.x, &before_at);
  // A brace after the cursor counts only if some text stands before it on the line; otherwise
  // Enter simply splits the line.
  if (after == u'{' && BraceOperator(l, after_at, u'{') && l.prevNonSpace(after_at)) b = after_at;
  else if (before == u'{' && BraceOperator(l, before_at, u'{')) b = before_at;
  SourceHost*             host = GetSourceHost();
  const SourceEditOptions options = host ? host->editOptions() : SourceEditOptions();
  if (options.simple_edit || b < 0) {
    // Limited to the cursor's column, so that Enter pressed inside the indentation does not indent
    // the rest further.
    const Int spaces = Min(LineIndent(l), cur.x);
    const Str tail = LinePiece(l, cur.x, l.length());
    l.clip(cur.x);
    insertLine(y + 1, IndentText(spaces) + tail);
    cur.set(spaces, y + 1);
    parse(y, 2);
  } else {
    // Rounded down to a whole number of tabs, so the new braces and text sit on tab stops.
    const Int  ind = LineIndent(l) / TAB_SIZE * TAB_SIZE;
    const Bool moved = l.prevNonSpace(b) != 0; // text before the brace: the brace goes down
    Int        from = b + 1;
    while (from < l.length() && l[from] == u' ') from++;
    // With "if (a) { b(); }" the rows become "if (a)", "{", the indented "b();" and "}", and the
    // cursor goes to the start of "b();". Without a closing brace on the line, no last row is
    // added.
    const Int close = UnmatchedClose(l, from);
    const Str moved_text = LinePiece(l, from, close >= 0 ? close : l.length());
    const Str closing = close >= 0 ? LinePiece(l, close, l.length()) : Str();
    Int       at = y + 1;
    if (moved) insertLine(at++, IndentText(ind) + u'{');
    insertLine(at, IndentText(ind + TAB_SIZE) + moved_text);
    cur.set(ind + TAB_SIZE, at);
    if (close >= 0) insertLine(++at, IndentText(ind) + closing);
    l.clip(moved ? b : b + 1);
    l.trimEnd();
    parse(y, 5);
  }
  hideSuggestions();
  scrollToCursor(false, true);
}
} // namespace MV::Edit

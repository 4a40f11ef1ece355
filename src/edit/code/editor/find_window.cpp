// The find bar's widgets and layout, its keys while it has the focus, the
// result region's clicks, and the previous and next commands over the
// plain-text matches of the scope's sources.
//
// Index: scope · widgets · showing · input · results · next and previous
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/text_compare.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/code/editor/find_window.h"
#include "edit/code/symbol.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- scope -------------------------------------------------------------------------------------
Bool Find::inScope(const Source& s) const {
  // Search modes and the previous and next commands share this test. The current file is compared
  // by address, so without a current source nothing is in scope; the project scope takes active
  // sources and headers, opened or not.
  switch (scope()) {
    case FIND_CURRENT_FILE: return owner && owner->cur == &s;
    case FIND_OPENED_FILES: return s.opened;
    default: return s.active || s.header;
  }
}

// --- widgets -----------------------------------------------------------------------------------
namespace {
void Search(Ptr f) { static_cast<Find*>(f)->search(); }

CChar* ModeTexts[] = {u"Symbol (exact)", u"Symbol (nearest)", u"Text in Files"};
CChar* ScopeTexts[] = {u"Current File", u"Opened Files", u"Project"};
// The letters must agree with the key table in Find::update, which carries out the shortcuts.
CChar* ModeTips[] = {u"Keyboard Shortcut: Alt+E", u"Keyboard Shortcut: Alt+N", u"Keyboard Shortcut: Alt+T"};
CChar* ScopeTips[] = {u"Keyboard Shortcut: Alt+F", u"Keyboard Shortcut: Alt+O", u"Keyboard Shortcut: Alt+P"};
} // namespace

void Find::create(CodeEditor& o) {
  owner = &o;
  Region::create();
  text.create().func(Search, this);
  prev.create(u"<").func([](Ptr f) { static_cast<Find*>(f)->findPrevious(); }, this);
  prev.desc(u"Previous Search Result\nKeyboard Shortcut: Ctrl+Shift+D");
  next.create(u">").func([](Ptr f) { static_cast<Find*>(f)->findNext(); }, this);
  next.desc(u"Next Search Result\nKeyboard Shortcut: Ctrl+D");
  case_sensitive.create(u"case sensitive").desc(u"Keyboard Shortcut: Alt+C");
  whole_words.create(u"whole words").desc(u"Keyboard Shortcut: Alt+W");
  skip_namespace.create(u"Skip \"MV\" namespace");
  for (Button* b : {&case_sensitive, &whole_words, &skip_namespace}) {
    b->mode = BUTTON_TOGGLE;
    b->func(Search, this);
  }
  // Set quietly, like the mode and scope below, so no search runs before the results region has
  // been created.
  skip_namespace.set(true, true);
  mode.create(ModeTexts, 3).func(Search, this);
  scope.create(ScopeTexts, 3).func(Search, this);
  for (Int i = 0; i < 3; i++) {
    mode.tab(i).desc(ModeTips[i]);
    scope.tab(i).desc(ScopeTips[i]);
  }
  mode.set(FIND_SYMBOL_EXACT, true);
  scope.set(FIND_PROJECT, true);
  for (GuiObj* g : std::initializer_list<GuiObj*>{&text, &prev, &next, &case_sensitive, &whole_words, &mode, &scope,
                                                  &skip_namespace})
    *this += *g;
  // The base version is called because Find::hide would also hide the results, which don't exist
  // yet.
  Region::hide();
  Gui += *this;
  // The results become a region of their own on the GUI, not a child of the bar, so showing,
  // hiding, stacking and mouse tests handle them separately.
  results.create(*this);
  layout();
}

void Find::layout() {
  if (!owner) return; // not created yet
  const Vec2 p = D.pixelToScreenSize(Vec2(1, 1));
  const Flt  mx = 4 * p.x, my = 4 * p.y, h = 17 * p.y, w = 270 * p.x;
  const Flt  right = D.w() - 0.12f, top = D.h();
  // Five rows with six margins: 5 * 17 + 6 * 4 = 109 pixels high. The last row ends at 105, which
  // leaves the bottom margin of 4.
  setRect(Rect(right - w, top - (5 * h + 6 * my), right, top));
  // Rows inside, from the top-left corner, y going down.
  auto row = [&](Int i) { return -(my + i * (h + my)); };
  // Multiplying by p.x / p.y converts the row height to horizontal units, so the buttons are 0.8 *
  // 17 = 13.6 pixels wide at any aspect ratio.
  const Flt bw = 0.8f * h * p.x / p.y, half = w / 2;
  next.setRect(Rect(w - mx - bw, row(0) - h, w - mx, row(0)));
  prev.setRect(Rect(w - mx - 2 * bw, row(0) - h, w - mx - bw, row(0)));
  text.setRect(Rect(mx, row(0) - h, w - mx - 2 * bw, row(0)));
  case_sensitive.setRect(Rect(mx, row(1) - h, half - mx / 2, row(1)));
  whole_words.setRect(Rect(half + mx / 2, row(1) - h, w - mx, row(1)));
  mode.setRect(Rect(mx, row(2) - h, w - mx, row(2)));
  scope.setRect(Rect(mx, row(3) - h, w - mx, row(3)));
  skip_namespace.setRect(Rect(half + mx / 2, row(4) - h, w - mx, row(4)));
  // The results: 0.7 of the screen's width ending 0.07 from its right edge,
  // 1.5 half-heights down from the bar.
  const Flt bottom = rect.min.y;
  results.setRect(Rect(D.w() - 0.07f - 0.7f * 2 * D.w(), bottom - 1.5f * D.h(), D.w() - 0.07f, bottom));
}

void Find::toTop() {
  if (!owner) return;
  // Results are raised first, so the bar ends up above them.
  results.moveToTop();
  moveToTop();
}

// --- showing -----------------------------------------------------------------------------------
GuiObj& Find::show() {
  if (hidden()) {
    Region::show();
    text.selectAll();
    text.activate();
    // Must come after Region::show, since a search on a hidden bar yields nothing.
    search();
  }
  return *this;
}

GuiObj& Find::hide() {
  if (!owner) return Region::hide();
  // Remembered before hiding, so that hiding a bar already hidden doesn't search again.
  const Bool was = visible();
  Region::hide();
  results.hide();
  if (was) search(); // hidden: no results
  return *this;
}

GuiObj& Find::activate() {
  // Only a hidden bar takes its text from the editor; activating a visible one keeps what was
  // typed.
  if (hidden() && owner && owner->cur) {
    Source&     s = *owner->cur;
    const Line* l = s.line(s.cur.y);
    if (l) {
      Int from, to;
      if (s.hasSelection() && s.sel.y == s.cur.y) {
        // A selection may run either way: an anchor at 9 with the cursor at 4 gives 4 to 9. One
        // that spans lines is ignored in favour of the word at the cursor.
        from = Min(s.sel.x, s.cur.x);
        to = Max(s.sel.x, s.cur.x);
      } else {
        from = l->wordStartBefore(s.cur.x);
        to = l->wordEnd(from);
      }
      const Byte type = s.type(VecI2(from, s.cur.y));
      // The token at the start decides: reserved words and places without a token leave the
      // previous search text alone.
      if (to > from && type != TOKEN_NONE && type != TOKEN_RESERVED) {
        Str word;
        for (Int i = from; i < to && i < l->length(); i++) word += (*l)[i];
        text.set(word); // not quietly: the search runs
      }
    }
  }
  show();
  toTop();
  text.activate();
  text.selectAll();
  return *this;
}

// --- input -------------------------------------------------------------------------------------
void Find::update(const GuiPC& gpc) {
  Region::update(gpc);
  // The keys below belong to the bar only while it or one of its widgets has the keyboard focus.
  if (visible() && Gui.kb() && contains(Gui.kb())) {
    if (Kb.bp(KB_ESC) || Kb.bp(SCAN_NAV_BACK)) {
      Kb.eat(KB_ESC);
      hide();
    } else if (Kb.bp(KB_ENTER) && !Kb.alt()) {
      findNext();
      hide();
      Kb.eat(KB_ENTER);
    } else if (Kb.alt()) {
      struct AltKey {
        KB_BUTTON key;
        void (*act)(Find&);
      };
      // The numbers are tab positions in ModeTexts and ScopeTexts, so Alt+T picks 2, "Text in
      // Files". The lambdas capture nothing, which lets them be stored as plain function pointers.
      static const AltKey keys[] = {
          {KB_C, [](Find& f) { f.case_sensitive.push(); }}, {KB_W, [](Find& f) { f.whole_words.push(); }},
          {KB_E, [](Find& f) { f.mode.set(0); }},           {KB_N, [](Find& f) { f.mode.set(1); }},
          {KB_T, [](Find& f) { f.mode.set(2); }},           {KB_F, [](Find& f) { f.scope.set(0); }},
          {KB_O, [](Find& f) { f.scope.set(1); }},          {KB_P, [](Find& f) { f.scope.set(2); }},
      };
      for (const AltKey& k : keys)
        if (Kb.bp(k.key)) {
          k.act(*this);
          Kb.eat(k.key);
        }
    }
  }
  // Results show only while the mouse is over the bar or them.
  GuiObj* over = Gui.ms();
  // Both are tested, because moving from the bar onto the results would otherwise hide them.
  if (over && (contains(over) || results.contains(over))) {
    results.show();
    if (Ms.bp(2)) hide();
  } else {
    results.hide();
  }
}

// --- results -----------------------------------------------------------------------------------
void Find::ResultRegion::create(Find& o) {
  owner = &o;
  Region::create();
  ListColumn column[1];
  column[0] = ListColumn(&Row::text, 0, u"text");
  list.create(column, 1);
  *this += list;
  Region::hide();
  Gui += *this;
}

void Find::ResultRegion::rebuild() {
  rows.clear();
  struct Walk {
    static void add(Memc<Row>& rows, Memx<Result>& list) {
      for (Int i = 0; i < list.elms(); i++) {
        Result& r = list[i];
        Row&    row = rows.New();
        row.text = r.text;
        row.result = &r;
        // Children follow their parent directly and only while it is opened, so a closed row takes
        // its whole subtree out of the list.
        if (r.opened) add(rows, r.children);
      }
    }
  };
  Walk::add(rows, results);
  // The code editor's text style: its line height and text size.
  if (owner && owner->owner && owner->owner->windows) {
    const CodeEditor& ce = *owner->owner;
    const Vec2        px = D.pixelToScreenSize(Vec2(1, 1));
    // A font size of 0 in the options falls back to 13.
    const Int         size = ce.options.fontSize() ? ce.options.fontSize() : 13;
    list.elmHeight(ce.lineHeight() * px.y).textSize(size * px.y, 0);
    list.columnWidth(0, rect.w());
  }
  list.setData(rows); // the list sets the region's scroll size
}

void Find::ResultRegion::update(const GuiPC& gpc) {
  Region::update(gpc);
  if (!Ms.bp(0) || Gui.ms() != &list || !owner || !owner->owner) return;
  const Int i = list.orderToElm(list.lit);
  // The unsigned cast turns a negative index into a huge one, so this single test rejects both "no
  // row" and an index past the end.
  if (UInt(i) >= UInt(rows.elms())) return;
  // Refers to the result tree, not to the list's rows, so it outlives the rebuild below.
  Result&     r = *rows[i].result;
  CodeEditor& ce = *owner->owner;
  if (r.symbol) {
    ce.jumpToSymbol(r.symbol());
  } else if (!r.path.is()) {
    // Rows with neither symbol nor path land here. For function lists this shows or hides the
    // overloads; headings and blank rows have no children, so nothing visible changes.
    r.opened = !r.opened;
    rebuild();
  } else {
    Source* was = ce.cur;
    // File rows of the exact mode carry line -1: they open the source and leave its cursor alone.
    if (ce.loadSource(r.path, false, false) && ce.cur && r.line >= 0) ce.cur->gotoLine(r.line, ce.cur != was);
  }
}

// --- next and previous -------------------------------------------------------------------------
namespace {
// Selects the occurrence in its source and makes that source current.
void Select(CodeEditor& ce, Source& s, Int y, Int x, Int length) {
  // Has to be worked out before setCurrent, after which the comparison would be false every time.
  const Bool other = ce.cur != &s;
  ce.setCurrent(&s);
  // In view mode the match is not selected; the source only goes to its line.
  if (ce.viewMode()) {
    s.gotoLine(y, other);
    return;
  }
  // The anchor goes to the start and the cursor to the end: a match of length 3 at column 8 sets 8
  // and 11. The next and previous commands rely on this to step past the current match.
  s.sel.set(x, y);
  s.cur.set(x + length, y);
  s.scrollToCursor(true, other);
}
} // namespace

void Find::findNext() {
  const Str& t = text();
  if (!t.is() || !owner) return;
  CodeEditor&   ce = *owner;
  Memc<Source*> list;
  Int           start = 0;
  for (Int i = 0; i < ce.sources.elms(); i++)
    if (&ce.sources[i] == ce.cur) start = i;
  for (Int k = 0; k < ce.sources.elms(); k++) {
    // Starts at the current source and wraps round: with 5 sources and start 3 the order is 3, 4,
    // 0, 1, 2. If none is current, it begins at the first.
    Source& s = ce.sources[(start + k) % ce.sources.elms()];
    if (inScope(s)) list.New() = &s;
  }
  if (!list.elms()) return;
  const Bool from_cursor = list[0] == ce.cur;
  // The current source is visited twice, first from the cursor down and at the end from the top to
  // the cursor's line, so the search wraps even with a single source.
  const Int  passes = list.elms() + (from_cursor ? 1 : 0);
  for (Int p = 0; p < passes; p++) {
    Source&    s = *list[p % list.elms()];
    const Bool first = from_cursor && p == 0, last = from_cursor && p == passes - 1;
    const Int  y0 = first ? Max(0, s.cur.y) : 0, y1 = last ? Min(s.cur.y, s.lines.elms() - 1) : s.lines.elms() - 1;
    for (Int y = y0; y <= y1; y++) {
      const Line& l = s.lines[y];
      for (Int i = 0;; i++) {
        // Here i counts occurrences within the line, and a negative result means there are no
        // more.
        const Int at = TextPosI(l, t, i, caseSensitive(), wholeWords());
        if (at < 0) break;
        // Skips matches that end at or before the cursor: with the cursor at 5, a match of length
        // 3 at column 2 is passed over, since 2 + 3 <= 5.
        if (first && y == s.cur.y && at + t.length() <= s.cur.x) continue;
        Select(ce, s, y, at, t.length());
        return;
      }
    }
  }
}

void Find::findPrevious() {
  const Str& t = text();
  if (!t.is() || !owner) return;
  CodeEditor&   ce = *owner;
  Memc<Source*> list;
  const Int     n = ce.sources.elms();
  Int           start = n - 1;
  for (Int i = 0; i < n; i++)
    if (&ce.sources[i] == ce.cur) start = i;
  for (Int k = 0; k < n; k++) {
    // Steps backwards with wrapping. C++ keeps the sign of a negative remainder, hence the added
    // n: start 1, k 3 and n 5 give -2, then 3.
    Source& s = ce.sources[((start - k) % n + n) % n];
    if (inScope(s)) list.New() = &s;
  }
  if (!list.elms()) return;
  const Bool from_cursor = list[0] == ce.cur;
  const Int  passes = list.elms() + (from_cursor ? 1 : 0);
  for (Int p = 0; p < passes; p++) {
    Source&    s = *list[p % list.elms()];
    const Bool first = from_cursor && p == 0, last = from_cursor && p == passes - 1;
    const Int  y0 = first ? Min(s.cur.y, s.lines.elms() - 1) : s.lines.elms() - 1, y1 = last ? Max(0, s.cur.y) : 0;
    Int        limit = s.cur.x; // the first pass's cursor line: occurrences starting before it
    // A match just selected has the cursor at its end, so the limit moves to its start; otherwise
    // the same match would be found again.
    if (s.hasSelection() && s.sel.y == s.cur.y) limit = Min(s.sel.x, s.cur.x);
    for (Int y = y0; y >= y1; y--) {
      const Line& l = s.lines[y];
      // Occurrences can be asked for only from the left, so the line's matches are collected and
      // then tried from the right.
      Memc<Int>   found;
      for (Int i = 0;; i++) {
        const Int at = TextPosI(l, t, i, caseSensitive(), wholeWords());
        if (at < 0) break;
        found.New() = at;
      }
      for (Int i = found.elms() - 1; i >= 0; i--) {
        // Applies to the first pass alone; the closing pass over the same source takes the
        // cursor's line whole, which lets a lone match be found again.
        if (first && y == s.cur.y && found[i] >= limit) continue;
        Select(ce, s, y, found[i], t.length());
        return;
      }
    }
  }
}
} // namespace MV::Edit

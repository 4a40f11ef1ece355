// The navigation history and the jumps that record the place they leave:
// going back and forward, to a line, to a macro's line, to a symbol's
// declaration.
#include "edit/code/editor/code_history.h"

#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/code/macro.h"
#include "edit/code/symbol.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- the list of places ------------------------------------------------------------------------
void NavigationHistory::push(const HistoryPlace& here) {
  // The place just behind the position is compared first. Moving its column lets small steps add
  // up in one entry: from 10 to 13 to 16 stays one place, while a step from 10 to 14 adds another.
  if (pos >= 1 && pos - 1 < places.elms()) {
    HistoryPlace& last = places[pos - 1];
    if (last == here) return;
    if (last.source == here.source && last.line == here.line && Abs(last.x - here.x) <= MERGE_COLUMNS) {
      last.x = here.x;
      return;
    }
  }
  // Stepping over an equal place ahead avoids a duplicate when the user goes back or forward.
  if (pos >= 0 && pos < places.elms() && places[pos] == here) {
    pos++;
    return;
  }
  // Places ahead are kept, not cut off; the new one goes in before them.
  places.NewAt(pos) = here;
  pos++;
  if (pos <= LIMIT) {
    if (places.elms() - pos > LIMIT) places.removeLast();
  } else {
    // At pos 129 the oldest place goes and pos returns to 128, still pointing between the same
    // neighbours.
    places.remove(0, true);
    pos--;
  }
}

void NavigationHistory::remove(const Source* source) {
  // Walked from the end, so a removal does not shift the indexes still to be visited. Places hold
  // bare pointers that historyGo follows, so none may outlive its source.
  for (Int i = places.elms() - 1; i >= 0; i--)
    if (places[i].source == source) {
      places.remove(i, true);
      if (i < pos) pos--;
    }
}

// --- the editor's places -----------------------------------------------------------------------
HistoryPlace CodeEditor::currentPlace() const {
  HistoryPlace p;
  if (!cur) return p;
  p.source = cur;
  p.x = cur->cur.x;
  // The line's id, unlike its index, still finds the line after others are inserted or removed
  // above it.
  if (const Line* l = cur->line(cur->cur.y)) p.line = l->id;
  else p.line.zero();
  return p;
}

void CodeEditor::historyPush() {
  if (cur) history.push(currentPlace());
}

void CodeEditor::historyGo(const HistoryPlace& place) {
  Source* s = place.source;
  if (!s) return;
  // Taken before setCurrent, which changes cur.
  const Bool changed = cur != s;
  setCurrent(s);
  s->dropSelection();
  // The start of the text is the fallback when the remembered line no longer exists.
  s->cur.set(0, 0);
  Int found = -1;
  for (Int i = 0; i < s->lines.elms() && found < 0; i++)
    if (s->lines[i].id == place.line) found = i;
  if (found >= 0) s->cur.set(place.x, found);
  if (!viewMode()) s->scrollToCursor(false, changed);
  else if (found >= 0) s->gotoLine(found, changed);
}

void CodeEditor::navigateBackward() {
  NavigationHistory& h = history;
  if (h.pos - 1 < 0 || h.pos - 1 >= h.places.elms()) return;
  historyPush();
  const HistoryPlace here = currentPlace();
  // The first step may land on the place just recorded, so stepping goes on until the cursor
  // really moves. With A, B behind and the user at C, the push gives A, B, C and pos 3; pos 2 is C
  // again, pos 1 is B.
  do {
    h.pos--;
    historyGo(h.places[h.pos]);
  } while (currentPlace() == here && h.pos - 1 >= 0);
}

void CodeEditor::navigateForward() {
  NavigationHistory& h = history;
  if (h.pos >= h.places.elms()) return;
  historyPush();
  // The push may have stepped over the last place ahead, leaving nowhere to go.
  if (h.pos >= h.places.elms()) return;
  const HistoryPlace here = currentPlace();
  do {
    historyGo(h.places[h.pos]);
    h.pos++;
  } while (currentPlace() == here && h.pos < h.places.elms());
}

// --- jumps -------------------------------------------------------------------------------------
void CodeEditor::jumpToLine(Source* source, Int line) {
  if (!source) return;
  // Recorded before the switch, while cur is still the place being left.
  historyPush();
  const Bool changed = cur != source;
  setCurrent(source);
  source->dropSelection();
  source->cur.set(0, 0);
  source->gotoLine(line, changed);
}

void CodeEditor::jumpToMacro(const Macro* macro) {
  if (macro) jumpToLine(macro->source, macro->line);
}

void CodeEditor::jumpToSymbol(Symbol* symbol) {
  Source* source = symbol && symbol->source ? symbol->source->editSource() : null;
  if (!source) return;
  historyPush();
  const Bool changed = cur != source;
  setCurrent(source);
  if (const Token* t = source->token(symbol->declToken)) {
    const Int y = t->lineIndex();
    source->gotoLine(y, changed);
    source->dropSelection();
    source->cur.set(t->col, y);
    // The arrival is recorded as well as the departure, so a later jump can return to the
    // declaration itself.
    historyPush();
  }
}

Bool CodeEditor::viewMode() const { return windows && windows->view_mode(); }
} // namespace MV::Edit

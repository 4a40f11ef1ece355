// A source's frame on the GUI: the Region's update, then the keyboard (the
// function keys, the Ctrl combinations, typed characters), the mouse, and
// the keys that scroll the view lines.
#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/app.h"
#include "base/time.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/suggestion_popup.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
constexpr Int XBUTTON2 = 4; // the second extra mouse button: Backspace

Bool SuggestionsShown(const Source& s) { return s.suggestions.elms() && s.suggest_region.visible(); }

void PressArrow(SlideBar& bar, Bool high) { bar.button[high ? SlideBar::HIGH : SlideBar::LOW].push(); }
} // namespace

// When some widget has the focus, only this source or something inside it counts. The host is
// asked only when nothing has the focus, so without a host an unfocused source gets no keys.
Bool Source::hasKeyboard() const {
  if (viewShown() || hidden() || !Is(this, GO_REGION)) return false;
  if (GuiObj* kb = Gui.kb()) return contains(kb);
  SourceHost* host = GetSourceHost();
  return host && host->keyboardWithoutFocus(*this);
}

Bool Source::mouseOverText() const {
  GuiObj* m = Gui.ms();
  if (!m || !contains(m)) return false;
  for (const SlideBar& b : slidebar)
    if (b.contains(m)) return false;
  return !corner.contains(m);
}

Rect Source::screenClient() const { return clientRect + (screenPos() - Vec2(rect.min.x, rect.max.y)); }

// The result is fractional, so callers choose between Floor and Round. Screen y grows upward,
// hence the division by -c.y: with a cell 16 high, a client top at 600, the mouse at 560 and an
// offset of 32, (560 - 600 - 32) / -16 gives 4.5, inside row 4. A zero cell returns (0, 0) instead
// of dividing by zero.
Vec2 Source::mouseCell() const {
  const Vec2 c = cellSize();
  if (c.x <= 0) return Vec2(0, 0);
  const Rect client = screenClient();
  const Vec2 m = Ms.pos();
  return Vec2((m.x - client.min.x + slidebar[0].offset()) / c.x, (m.y - client.max.y - slidebar[1].offset()) / -c.y);
}

void Source::update(const GuiPC& gpc) {
  SourceHost* host = GetSourceHost();
  // 1. Ctrl with the wheel: the font size.
  if (Kb.ctrl() && Ms.wheel() && Gui.ms() && contains(Gui.ms())) {
    if (host) host->fontSizeStep(Ms.wheel());
    // The wheel is eaten before Region::update runs, so the same step does not scroll the text as
    // well.
    Ms.eatWheel();
  }
  // 2.
  Region::update(gpc);
  if (hidden() || gpc.hidden) return;
  // 3. Scrolling by the arrows leaves the cursor in view.
  const SlideBar& v = slidebar[1];
  if ((v.button[SlideBar::LOW]() || v.button[SlideBar::HIGH]()) && !cursorVisible()) {
    undo_kind = 0;
    hideSuggestions();
    dropSelection();
    Int first, last;
    visibleRows(first, last);
    // The cursor goes to the nearest visible row: with rows 10 to 30 in view, row 5 becomes 10. An
    // empty range leaves it alone.
    if (last >= first) cur.y = Max(first, Min(cur.y, last));
  }
  // 4.
  goto_alpha = Max(0.f, goto_alpha - Time.d());
  // 5.
  if (hasKeyboard()) {
    // A key the source does not use stays this frame's for the menus'
    // shortcuts (updated after the source), the keys behind it for the next.
    for (Int k = Kb.f(); k; k = Kb.nextBufferedFunc())
      if (!functionKey(k)) break;
    if (Kb.ctrl()) {
      for (Char c = Kb.c(); c; c = Kb.nextBufferedChar()) {
        if (c == u'Z') redo();
        else if (c == u' ') updateSuggestions(1);
        else break;
      }
      if (!Kb.alt()) {
        if (Kb.b(KB_UP)) PressArrow(slidebar[1], false);
        else if (Kb.b(KB_DOWN)) PressArrow(slidebar[1], true);
      }
    } else if (!Kb.b(KB_LALT)) {
      // All characters of the frame are joined first, so typeChars() gets them as one piece. A
      // read-only source drops them and does not eat the keyboard.
      Str typed;
      for (Char c = Kb.c(); c; c = Kb.nextBufferedChar()) typed += c;
      if (typed.is() && !read_only) {
        typeChars(typed);
        Kb.eat();
      }
    }
  }
  // 6.
  mouse();
  // 7.
  if (viewShown() && Gui.kb() && contains(Gui.kb())) viewKeys();
  // 8.
  refreshScroll();
}

// Returns false for a key it leaves unused, which makes update() stop reading keys for the frame.
// Modifier tests run in order and the first match wins, so Shift+Del cuts even while Ctrl is held.
Bool Source::functionKey(Int k) {
  const Bool shift = Kb.shift(), ctrl = Kb.ctrl(), alt = Kb.alt();
  SuggestionPopup* popup = GetSuggestionPopup();
  const Bool       listed = SuggestionsShown(*this);
  const Int        page = Max(1, popup ? popup->pageRows(*this) : 1);
  switch (k) {
    case KBF_DEL:
      if (shift) cut();
      else if (alt) return false;
      else if (ctrl) delWordRight();
      else delChar();
      break;
    case KBF_BACK:
      if (shift || alt) return false;
      if (ctrl) delWordLeft();
      else backspace();
      break;
    case KBF_LEFT:
    case KBF_RIGHT:
      if (alt) return false;
      if (ctrl) k == KBF_LEFT ? wordLeft() : wordRight();
      else k == KBF_LEFT ? charLeft() : charRight();
      break;
    case KBF_HOME:
      if (alt) return false;
      if (ctrl) viewTop();
      else home();
      break;
    case KBF_END:
      if (alt) return false;
      if (ctrl) viewBottom();
      else end();
      break;
    case KBF_PGUP:
    case KBF_PGDN: {
      if (alt) return false;
      const Bool up = k == KBF_PGUP;
      if (ctrl) up ? fileStart() : fileEnd();
      else if (listed) selectSuggestion(suggest_cursor + (up ? -page : page));
      else up ? pageUp() : pageDown();
    } break;
    case KBF_INS:
      if (ctrl) copy();
      else if (shift) paste();
      else Overwrite = !Overwrite;
      break;
    case KBF_UP:
    case KBF_DOWN: {
      const Bool up = k == KBF_UP;
      if (ctrl && alt) up ? blockStart() : blockEnd();
      else if (alt) up ? prevBrace() : nextBrace();
      else if (ctrl) return false; // the scroll bar's buttons, below
      else if (listed) selectSuggestion(suggest_cursor + (up ? -1 : 1));
      else up ? lineUp() : lineDown();
    } break;
    case KBF_ESC: hideSuggestions(); break;
    case KBF_ENTER:
      if (ctrl && !shift) gotoDefinition(cur, alt);
      else enter();
      break;
    case KBF_TAB: tab(); break;
    // Shift, Ctrl and Alt: nothing to do, and the keys pressed with them
    // in the same frame are read on.
    case 0x10:
    case 0x11:
    case 0x12: break;
    default: return false;
  }
  return true;
}

void Source::mouse() {
  SourceHost*      host = GetSourceHost();
  SuggestionPopup* popup = GetSuggestionPopup();
  // Cleared before the App.active() test, so the reset also happens while the application is
  // inactive and no old drag is resumed.
  if (!Ms.b(0)) press.set(-1, -1);
  if (!App.active()) return;
  // Over the suggestion list.
  if (popup && SuggestionsShown(*this) && popup->mouseOnList(*this)) {
    // Each path from here returns, so a press on the list does not reach the text beneath it. A
    // negative row means no entry is under the mouse, and the chosen suggestion stays as it is.
    const Int hovered = popup->hovered(*this);
    if (Ms.bp(0)) {
      if (hovered >= 0) {
        suggest_cursor = hovered;
        acceptSuggestion(true, true, true, true);
      }
    } else if (Ms.b(1)) {
      if (hovered >= 0) {
        suggest_cursor = hovered;
        popup->select(*this);
      }
    } else if (Ms.bp(2)) {
      hideSuggestions();
    } else if (Ms.bp(XBUTTON2)) {
      backspace();
    }
    return;
  }
  const Vec2 cell = mouseCell();
  // A drag that began in the text follows the mouse wherever it goes.
  if (Ms.b(0) && !Ms.bp(0) && press.x >= 0) {
    // press is the fixed end of the selection and cur the moving one; when they meet there is no
    // selection. Past the top or bottom edge the bar's buttons are pushed as well, so the text
    // scrolls along.
    const Rect client = screenClient();
    if (Ms.pos().y > client.max.y) PressArrow(slidebar[1], false);
    else if (Ms.pos().y < client.min.y) PressArrow(slidebar[1], true);
    cur = clickPos(cell);
    sel = press;
    if (sel == cur) dropSelection();
    return;
  }
  if (!mouseOverText()) return;
  if (Ms.bp(1)) {
    if (host) host->navigateBackward();
    return;
  }
  if (viewShown()) {
    if (Ms.bp(0) || Ms.bp(2)) {
      VecI2 pos;
      const VecI2 view(Max(0, Floor(cell.x)), Max(0, Floor(cell.y)));
      if (fromView(view, pos)) gotoDefinition(pos, Kb.ctrl());
    }
    return;
  }
  // Floored to the character under the mouse, for words and definitions; clickPos() rounds x to
  // the nearest gap between characters. At 3.6 columns this gives 3 and clickPos() gives 4.
  const VecI2 at(Max(0, Floor(cell.x)), Max(0, Floor(cell.y)));
  if (Ms.bd(0)) {
    // Without this, holding the button after a double click would count as a drag and replace the
    // word's selection.
    press.set(-1, -1);
    cur = at;
    selectWord();
  } else if (Ms.bp(0)) {
    undo_kind = 0;
    hideSuggestions();
    if (Kb.shift() && !hasSelection()) sel = cur;
    cur = clickPos(cell);
    if (!Kb.shift()) {
      dropSelection();
      press = cur;
    }
    scrollToCursor(false, true);
  } else if (Ms.bp(2)) {
    dropSelection();
    press.set(-1, -1);
    cur = at;
    gotoDefinition(cur, Kb.ctrl());
  } else if (Ms.bp(XBUTTON2)) {
    backspace();
  }
}

// Clipping with no lines gives row 0 and column 0, since line(0) is then null. Without the option
// the cursor may land past the end of its line or below the last line.
VecI2 Source::clickPos(const Vec2& cell) const {
  VecI2 p(Max(0, Round(cell.x)), Max(0, Floor(cell.y)));
  SourceHost* host = GetSourceHost();
  if (host && host->editOptions().end_of_line_clip) {
    p.y = Max(0, Min(p.y, lines.elms() - 1));
    p.x = Min(p.x, line(p.y) ? line(p.y)->length() : 0);
  }
  return p;
}

void Source::viewKeys() {
  // The first two keys drive the horizontal bar and the others the vertical one; an odd index
  // means the high end. Arrows act while held, the keys below once a press.
  for (Int i = 0; i < 4; i++) {
    static const Int keys[] = {KB_LEFT, KB_RIGHT, KB_UP, KB_DOWN};
    if (Kb.b(keys[i])) PressArrow(slidebar[i < 2 ? 0 : 1], i & 1);
  }
  const Flt h = clientSize().y;
  if (Kb.bp(KB_PGUP)) scrollY(-h);
  if (Kb.bp(KB_PGDN)) scrollY(h);
  if (Kb.bp(KB_HOME)) scrollToY(0);
  if (Kb.bp(KB_END)) scrollToY(virtualSize().y);
}
} // namespace MV::Edit

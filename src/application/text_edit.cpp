/*
 * Applies one frame of keyboard input to a text and its cursor. EditText first brings cursor and
 * selection into range, then handles movement and deletion keys in a switch, then clipboard keys,
 * the overwrite toggle and typed characters in a chain of conditions. An Editor holds references
 * to the caller's text and TextEdit, so its helpers change them directly and collect in changed
 * whether the text was altered.
 */
#include "application/text_edit.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/char.h"
#include "base/os.h"

namespace MV {
namespace {
Str Part(const Str& text, Int from, Int to) {
  Str s;
  for (Int i = from; i < to; i++) s += text[i];
  return s;
}

struct Editor {
  Str&      text;
  TextEdit& e;
  Bool      changed = false;

  Int len() const { return text.length(); }

  // The selection's characters go, or the whole text without a selection.
  void deleteSelection() {
    // Cutting relies on this case: with nothing selected, Ctrl+X copies and clears the whole text.
    // Backspace, Delete, pasting and typing check for a selection before they call.
    if (e.sel < 0) {
      changed |= text.is();
      text.clear();
      e.cur = 0;
    } else {
      // The cursor may be at either end of the selection. For "abcdef" with cur 4 and sel 1, three
      // characters go from index 1, leaving "aef" and the cursor at 1.
      Int lo = Min(e.cur, e.sel), hi = Max(e.cur, e.sel);
      if (hi > lo) text.remove(lo, hi - lo), changed = true;
      e.cur = lo;
    }
    e.sel = -1;
  }
  void copy() const {
    ClipSet(e.sel < 0 ? text : Part(text, Min(e.cur, e.sel), Max(e.cur, e.sel)));
  }
  void startSelection(Bool shift) {
    if (shift) {
      // An existing anchor stays, so further Shift movements extend the same selection.
      if (e.sel < 0) e.sel = e.cur;
    } else e.sel = -1;
  }
};
} // namespace

Bool EditText(Str& text, TextEdit& edit) {
  Int k = Kb.f();
  if (Ms.bp(4)) k = KBF_BACK;
  if (!k && !Kb.c()) return false;
  Editor ed{text, edit};
  // The caller may have changed the text since the last call; a cursor out of range goes to the
  // end.
  if (edit.cur < 0 || edit.cur > ed.len()) edit.cur = ed.len();
  if (edit.sel > ed.len()) edit.sel = ed.len();
  Bool ctrl = Kb.ctrl(), shift = Kb.shift();

  switch (k) {
    case KBF_BACK:
      if (edit.sel >= 0) ed.deleteSelection();
      else if (edit.cur > 0) {
        Int from = edit.cur - 1;
        // With "ab  cd" and the cursor at the end, the first press removes "cd" and the next one
        // the two spaces, if letters form one class.
        if (ctrl) { // the run of the class of the character before the cursor
          CHAR_TYPE t = CharType(text[from]);
          while (from > 0 && CharType(text[from - 1]) == t) from--;
        }
        text.remove(from, edit.cur - from);
        edit.cur = from;
        ed.changed = true;
      }
      Kb.eat();
      break;

    case KBF_END:
    case KBF_HOME:
      ed.startSelection(shift);
      edit.cur = k == KBF_END ? ed.len() : 0;
      Kb.eat();
      break;

    case KBF_LEFT:
      // Without Shift, a selection collapses to its left end and the cursor goes no further: cur 5
      // and sel 2 give 2.
      if (edit.sel >= 0 && !shift) {
        edit.cur = Min(edit.cur, edit.sel);
        edit.sel = -1;
        Kb.eat();
        break;
      }
      if (shift && edit.sel < 0) edit.sel = edit.cur;
      if (edit.cur > 0) {
        CHAR_TYPE t = CharType(text[--edit.cur]);
        // From the end of "ab  cd " this skips the last space, then "cd", and stops at index 4,
        // the start of the word.
        if (ctrl)
          while (edit.cur > 0) {
            CHAR_TYPE before = CharType(text[edit.cur - 1]);
            if (before == t) edit.cur--;
            else if (t == CHART_SPACE) t = before, edit.cur--; // spaces go with the word before them
            else break;
          }
      }
      Kb.eat();
      break;

    case KBF_RIGHT:
      if (edit.sel >= 0 && !shift) {
        edit.cur = Max(edit.cur, edit.sel);
        edit.sel = -1;
        Kb.eat();
        break;
      }
      if (shift && edit.sel < 0) edit.sel = edit.cur;
      if (edit.cur < ed.len()) {
        CHAR_TYPE t = CharType(text[edit.cur++]);
        // Passes the rest of the run and then the spaces after it, to stop where the next word
        // begins: in "ab  cd" from 0 to 4.
        if (ctrl) {
          while (edit.cur < ed.len() && CharType(text[edit.cur]) == t) edit.cur++;
          while (edit.cur < ed.len() && CharType(text[edit.cur]) == CHART_SPACE) edit.cur++;
        }
      }
      Kb.eat();
      break;

    case KBF_DEL:
      // Leaves the key uneaten and the text untouched for the cut branch.
      if (shift) break; // Shift+Delete cuts, below
      if (edit.sel >= 0) ed.deleteSelection();
      else if (edit.cur < ed.len()) {
        Int to = edit.cur + 1;
        // In "ab  cd", deleting from 0 takes "ab" and both spaces and leaves "cd"; deleting from 2
        // takes the spaces and "cd" and leaves "ab".
        if (ctrl) {
          CHAR_TYPE t = CharType(text[edit.cur]);
          while (to < ed.len()) {
            CHAR_TYPE next = CharType(text[to]);
            if (next == t) to++;
            else if (t == CHART_SPACE) t = next, to++; // a run of spaces goes on into the word after it
            else break;
          }
          while (to < ed.len() && CharType(text[to]) == CHART_SPACE) to++;
        }
        text.remove(edit.cur, to - edit.cur);
        ed.changed = true;
      }
      Kb.eat();
      break;

    default: break;
  }

  // The order matters: the Insert combinations with Ctrl and Shift are tested before plain Insert,
  // which would otherwise toggle overwrite for them too.
  if (ctrl && (k == KBF_INS || Kb.c(Char('c')))) {
    if (!edit.password) ed.copy();
    Kb.eat();
  } else if ((shift && k == KBF_INS) || (ctrl && Kb.c(Char('v')))) {
    Str clip = ClipGet();
    if (edit.sel >= 0) ed.deleteSelection();
    // Pasting inserts even in overwrite mode; the characters after the cursor are kept.
    text.insert(edit.cur, clip);
    edit.cur += clip.length();
    ed.changed |= clip.is();
    Kb.eat();
  } else if ((shift && k == KBF_DEL) || (ctrl && Kb.c(Char('x')))) {
    if (!edit.password) {
      ed.copy();
      ed.deleteSelection();
    }
    Kb.eat();
  } else if (k == KBF_INS) {
    edit.overwrite = !edit.overwrite;
    Kb.eat();
  } else if (ctrl) {
    if (Kb.c(Char('a'))) {
      if (ed.len()) edit.sel = 0, edit.cur = ed.len();
      Kb.eat();
    }
  } else if (!Kb.b(KB_LALT)) {
    // Several characters may have been buffered within one frame; each is eaten before the next is
    // fetched. A selection is replaced by the first of them, since deleteSelection resets sel.
    while (Char c = Kb.c()) {
      if (edit.sel >= 0) ed.deleteSelection();
      if (edit.overwrite && edit.cur < ed.len()) text.remove(edit.cur, 1);
      text.insert(edit.cur, Str(c));
      edit.cur++;
      ed.changed = true;
      Kb.eat();
      Kb.nextBufferedChar();
    }
  }

  // An empty selection must not survive, as after Shift+Left at position 0: the next Backspace
  // would take the selection branch and remove nothing.
  if (edit.sel == edit.cur) edit.sel = -1;
  return ed.changed;
}
} // namespace MV

// TextLine: the GUI's one-line text field, as far as keyboard editing goes:
// it keeps its text and edit state (cursor, selection, overwrite,
// password), edits them with EditText while it has the keyboard focus,
// keeps the text within its maximum length and the cursor and selection
// within the text, and queues its change callback on the GUI (run after
// the GUI's update) whenever the text changed.
#pragma once
#include "application/text_edit.h"
#include "base/str.h"
#include "gui/gui.h"

namespace MV {
struct TextLine : GuiObj {
  TextEdit edit; // the text renderer draws the cursor and selection from it while focused

  TextLine() : GuiObj(GO_TEXTLINE) {}

  const Str& operator()() const { return _text; }
  // Cut to the maximum length first; a text different from the current one
  // (case counts) replaces it, lowers the cursor to its end where beyond,
  // drops the selection and, unless quiet, queues the callback. An equal
  // text changes nothing.
  TextLine& set(const Str& text, Bool quiet = false);
  TextLine& clear(Bool quiet = false) { return set(Str(), quiet); }
  // -1 (any negative) for no limit; a lower limit cuts the text and lowers
  // the cursor and selection to it, without the callback.
  TextLine& maxLength(Int n);
  Int       maxLength() const { return _maxLength; }
  TextLine& cursor(Int i); // clamped to 0 .. length
  Int       cursor() const { return edit.cur; }
  // The whole text selected (nothing for an empty text).
  TextLine& selectAll();
  // Reached by Tab: the text is selected, ready to be typed over.
  void      tabbedInto() override {
    if (!disabled()) selectAll();
  }
  // The change callback and its user pointer; null for none.
  TextLine& func(void (*func)(Ptr user), Ptr user = null);

  // Once a frame: while this field has the GUI's keyboard focus, this
  // frame's keys edit the text (see EditText).
  void update();

 private:
  Str  _text;
  Int  _maxLength = -1;
  Ptr  _user = null;
  void (*_func)(Ptr user) = null;

  void clip();    // the text to the maximum length, the cursor and selection with it
  void changed(); // queues the callback
};
} // namespace MV

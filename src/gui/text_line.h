// TextLine: the GUI's one-line text field. It keeps its text and edit
// state (cursor, selection, overwrite, password), edits them with EditText
// while it has the keyboard focus, places the cursor and selects with the
// mouse or a touch (a double click selects a word), scrolls its text so
// the cursor stays visible, keeps the text within its maximum length and
// the cursor and selection within the text, and queues its change callback
// on the GUI (run after the GUI's update) whenever the text changed.
#pragma once
#include "application/text_edit.h"
#include "base/str.h"
#include "gui/gui.h"
#include "math/color.h"

namespace MV {
struct TextLine : GuiObj {
  Bool     kbFrame = false;     // the focus frame shows around the field while focused
  Color    backColor{0, 0, 0, 0}; // fill; alpha 0: none
  Color    rectColor{0, 0, 0, 0}; // outline; alpha 0: none
  Color    textColor{0, 0, 0, 0}; // the text's colour; alpha 0: the style's
  Bool     mouseSelect = false; // a press may place the cursor and drag a selection
  Flt      offset = 0;          // horizontal scroll of the text, 0 or negative
  TextEdit edit; // the text renderer draws the cursor and selection from it while focused

  TextLine() : GuiObj(GO_TEXTLINE) {}
  ~TextLine() override { del(); }

  // White fill, faint outline, (0, -0.05) .. (0.4, 0), the text set quietly.
  TextLine& create(const Str& text = Str());
  TextLine& create(const Rect& rect, const Str& text = Str());
  // Copies the look, the limit, the callback and the text (not the
  // password flag, the scroll, the cursor or the selection).
  TextLine& create(const TextLine& src);

  const Str& operator()() const { return _text; }
  // Cut to the maximum length first; a text different from the current one
  // (case counts) replaces it, resets the scroll, lowers the cursor to its
  // end where beyond, drops the selection and, unless quiet, queues the
  // callback. An equal text changes nothing.
  TextLine& set(const Str& text, Bool quiet = false);
  TextLine& clear(Bool quiet = false) { return set(Str(), quiet); }
  // -1 (any negative) for no limit; a lower limit cuts the text and lowers
  // the cursor and selection to it, without the callback.
  TextLine& maxLength(Int n);
  Int       maxLength() const { return _maxLength; }
  TextLine& password(Bool on) { edit.password = on; return *this; }
  Bool      password() const { return edit.password; }
  // Clamped to 0 .. length, then the text scrolls so the cursor shows.
  TextLine& cursor(Int i);
  Int       cursor() const { return edit.cur; }
  TextLine& selectAll(); // the whole text (nothing for an empty text)
  TextLine& selectNone() { edit.sel = -1; return *this; }
  // The name without its extension: up to the first "." when it is not the
  // first character, else the whole text.
  TextLine& selectExtNot();
  // The change callback and its user pointer; null for none.
  TextLine& func(void (*func)(Ptr user), Ptr user = null);

  // The text as drawn: itself, or the GUI's shared password text of the
  // same length.
  const Str& shown() const;
  // The style the field draws and measures with for its current height.
  TextDS style() const;

  GuiObj& del() override;
  // Once a frame: keys edit while focused, then the mouse or a touch held
  // on the field places the cursor and selects.
  void    update(const GuiPC& gpc) override;
  void    update() { update(GuiPC()); }
  void    draw(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  Bool    tabbable() const override { return GuiObj::tabbable() && kbFrame; }
  // Reached by Tab: the text is selected, ready to be typed over.
  void    tabbedInto() override {
    if (!disabled()) selectAll();
  }
  void    copyCreate(const GuiObj& src) override { create(static_cast<const TextLine&>(src)); }

 private:
  Str  _text;
  Int  _maxLength = -1;
  Ptr  _user = null;
  void (*_func)(Ptr user) = null;

  void clip();      // the text to the maximum length, the cursor and selection with it
  void clampEdit(); // the cursor and selection into the text
  void changed(); // queues the callback
  void pointer(const GuiPC& gpc);
};

inline TextLine& GuiObj::asTextLine() { return static_cast<TextLine&>(*this); }
inline const TextLine& GuiObj::asTextLine() const { return static_cast<const TextLine&>(*this); }
} // namespace MV

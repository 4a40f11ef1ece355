#include "gui/text_line.h"

#include "base/text_compare.h"
#include "math/scalar.h"

namespace MV {
void TextLine::clip() {
  if (_maxLength >= 0 && _text.length() > _maxLength) _text.clip(_maxLength);
  const Int len = _text.length();
  edit.cur = Mid(edit.cur, 0, len);
  if (edit.sel > len) edit.sel = len;
  if (edit.sel < -1) edit.sel = -1;
}

void TextLine::changed() {
  if (_func) Gui.addFuncCall(_func, _user);
}

TextLine& TextLine::set(const Str& text, Bool quiet) {
  Str t = text;
  if (_maxLength >= 0 && t.length() > _maxLength) t.clip(_maxLength);
  if (Equal(t(), _text(), true)) return *this;
  _text = t;
  if (edit.cur > _text.length()) edit.cur = _text.length();
  edit.sel = -1;
  if (!quiet) changed();
  return *this;
}

TextLine& TextLine::maxLength(Int n) {
  if (n < 0) n = -1;
  if (n == _maxLength) return *this;
  _maxLength = n;
  clip();
  return *this;
}

TextLine& TextLine::cursor(Int i) {
  edit.cur = Mid(i, 0, _text.length());
  return *this;
}

TextLine& TextLine::selectAll() {
  if (_text.is()) {
    edit.sel = 0;
    edit.cur = _text.length();
  }
  return *this;
}

TextLine& TextLine::func(void (*f)(Ptr user), Ptr user) {
  _func = f;
  _user = user;
  return *this;
}

void TextLine::update() {
  if (Gui.kb() != this) return;
  const Bool text_changed = EditText(_text, edit);
  clip(); // typing past the limit still counts as a change
  if (text_changed) changed();
}
} // namespace MV

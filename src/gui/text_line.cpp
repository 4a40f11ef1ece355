// Sections: life · content · scrolling · update (keys, pointer) · draw ·
// stored form.
#include "gui/text_line.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/char.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "graphics/color.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/style_file.h"
#include "math/scalar.h"

namespace MV {
static constexpr Flt INNER_MARGIN = 0.005f; // the text area inside the rectangle
static constexpr Flt TEXT_INDENT = 0.0025f; // the text's start inside the text area
static constexpr Flt SCROLL_EDGE = 0.03f;   // the cursor this near the right edge scrolls
static constexpr Flt DRAG_SCROLL_SPEED = 2; // screen units a second while dragging past an end

// --- life -------------------------------------------------------------------------------------------
GuiObj& TextLine::del() {
  kbFrame = false;
  backColor = rectColor = Color(0, 0, 0, 0);
  mouseSelect = false;
  _maxLength = -1;
  offset = 0;
  _user = null;
  _func = null;
  _text.del();
  edit = TextEdit();
  return GuiObj::del();
}

TextLine& TextLine::create(const Str& text) {
  del();
  _type = GO_TEXTLINE;
  kbFrame = true;
  backColor = WHITE;
  rectColor = Color(0, 0, 0, 112);
  rect = Rect(0, -0.05f, 0.4f, 0);
  set(text, true);
  return *this;
}

TextLine& TextLine::create(const Rect& r, const Str& text) {
  create(text);
  setRect(r);
  return *this;
}

TextLine& TextLine::create(const TextLine& src) {
  if (!copyWanted(src)) return *this;
  create(Str());
  copyBase(src);
  kbFrame = src.kbFrame;
  backColor = src.backColor, rectColor = src.rectColor;
  _maxLength = src._maxLength;
  _user = src._user, _func = src._func;
  _text = src._text;
  return *this;
}

// --- content ----------------------------------------------------------------------------------------
void TextLine::clip() {
  if (_maxLength >= 0 && _text.length() > _maxLength) _text.clip(_maxLength);
  clampEdit();
}

void TextLine::clampEdit() {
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
  offset = 0;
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

TextLine& TextLine::selectAll() {
  if (_text.is()) {
    edit.sel = 0;
    edit.cur = _text.length();
  }
  return *this;
}

TextLine& TextLine::selectExtNot() {
  Int dot = -1;
  for (Int i = 0; i < _text.length(); i++)
    if (_text[i] == u'.') {
      dot = i;
      break;
    }
  if (dot > 0) {
    edit.sel = 0;
    edit.cur = dot;
  } else {
    selectAll();
  }
  return *this;
}

TextLine& TextLine::func(void (*f)(Ptr user), Ptr user) {
  _func = f;
  _user = user;
  return *this;
}

const Str& TextLine::shown() const {
  if (!edit.password) return _text;
  // One masked text serves every field: cut or extended to this length.
  Str&      p = Gui.passwordText;
  const Int len = _text.length();
  if (p.length() > len) p.clip(len);
  while (p.length() < len) p += Gui.passwordChar();
  return p;
}

// --- scrolling --------------------------------------------------------------------------------------
static Rect Inner(const Rect& r) { return Rect(r).extend(-INNER_MARGIN); }

TextDS TextLine::style() const {
  TextDS ds = Gui.textStyles[6];
  ds.edit = null;
  ds.scale *= Inner(rect).h();
  if (textColor.a) ds.color = textColor;
  return ds;
}

TextLine& TextLine::cursor(Int i) {
  edit.cur = Mid(i, 0, _text.length());
  const Flt w = style().textWidth(shown()(), edit.cur);
  const Flt h = offset + w;
  const Flt W = rect.w();
  if (h < 0) offset = Min(W * 0.5f - w, 0.f); // never right of the home position
  else if (h >= W - SCROLL_EDGE) offset -= h - W * 0.5f;
  return *this;
}

// --- update -----------------------------------------------------------------------------------------
void TextLine::update(const GuiPC& gpc) {
  if (disabled() || gpc.disabled) return;
  clampEdit(); // whatever the owner left, edits work inside the text
  if (Gui.kb() == this) {
    const Int  old_cursor = edit.cur;
    const Bool text_changed = EditText(_text, edit);
    clip(); // typing past the limit still counts as a change
    if (text_changed) changed();
    if (text_changed || edit.cur != old_cursor) cursor(edit.cur);
  }
  pointer(gpc);
}

void TextLine::pointer(const GuiPC& gpc) {
  Byte state = 0;
  Vec2 pos(0, 0);
  if (Gui.ms() == this && Ms.b(0)) {
    state = Ms.state(0);
    pos = Ms.pos();
  } else {
    for (Int i = Touches.elms() - 1; i >= 0; i--) { // the first in the list wins
      const Touch& t = Touches[i];
      if (t.guiObj() == this && t.on()) state = t._state, pos = t.pos();
    }
  }
  if (!_text.is() || !state) {
    mouseSelect = true;
    return;
  }
  const Str&   s = shown();
  const Int    len = s.length();
  const TextDS ds = style();
  const Rect   inner = Inner(rect + gpc.offset);
  const Bool   double_click = state & 8;
  const Int    i = Mid(ds.textPos(s(), pos.x - (inner.min.x + offset + TEXT_INDENT), !double_click), 0, len);
  if (double_click) {
    Int       a = i, b = i;
    const Int t = CharType(s[Min(i, len - 1)]); // the shown text: a password reveals no words
    while (a > 0 && CharType(s[a - 1]) == t) a--;
    while (b < len && CharType(s[b]) == t) b++;
    edit.sel = a == b ? -1 : a;
    edit.cur = b;
    mouseSelect = false; // the word stays while the button is held
    return;
  }
  if (!mouseSelect) return;
  if (state & 2) {
    edit.sel = -1;
    edit.cur = i;
  } else if (i != edit.cur) {
    if (edit.sel < 0) edit.sel = edit.cur;
    edit.cur = i;
  }
  const Flt h = offset + ds.textWidth(s(), edit.cur);
  const Flt W = rect.w();
  if (h < 0) offset = Min(offset + DRAG_SCROLL_SPEED * Time.d(), 0.f);
  else if (h >= W - SCROLL_EDGE) offset -= DRAG_SCROLL_SPEED * Time.d();
}

// --- draw -------------------------------------------------------------------------------------------
void TextLine::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  if (!Cuts(r, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  const Bool off = disabled() || gpc.disabled;
  if (backColor.a) {
    // Inside a combo box only the box's own state greys the field.
    const Bool greyed = Is(parent(), GO_COMBOBOX) ? gpc.disabled : off;
    DisplayDraw::rect(greyed ? ColorLerp(backColor, Color(128, 128, 128, backColor.a), 0.13f) : backColor, r);
  }
  if (rectColor.a) DisplayDraw::rectL(rectColor, r);
  const Rect inner = Inner(r);
  DisplayState::clip(inner & gpc.clip);
  TextDS ds = style();
  if (Gui.kb() == this && !off) ds.edit = &edit;
  DisplayDraw::text(ds, inner.min.x + offset + TEXT_INDENT, inner.centerY(), shown()());
  if (kbFrame && Gui.kb() == this) {
    DisplayState::clip(gpc.clip);
    Gui.drawKbLit(r);
  }
}

// --- stored form ------------------------------------------------------------------------------------
Bool TextLine::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(4);
  f.putByte(kbFrame);
  f << backColor << rectColor;
  f.putByte(edit.password);
  f.putInt(_maxLength);
  f.putStr(_text());
  return f.writeOK();
}

// The fields after the base block; false on anything missing or unknown.
static Bool LoadTextLine(TextLine& t, File& f, Str& text, Int& max_length) {
  UInt version;
  if (!t.GuiObj::load(f) || !StyleGetVersion(f, version) || version > 4) return false;
  Byte b[9]; // kbFrame, both colours
  if (!f.get(b, 9)) return false;
  t.kbFrame = b[0] != 0;
  // Versions before 4 stored the colours as b, g, r, a.
  t.backColor = version == 4 ? Color(b[1], b[2], b[3], b[4]) : Color(b[3], b[2], b[1], b[4]);
  t.rectColor = version == 4 ? Color(b[5], b[6], b[7], b[8]) : Color(b[7], b[6], b[5], b[8]);
  if (version >= 2) {
    Byte p;
    if (!f.get(&p, 1)) return false;
    t.edit.password = p != 0;
    if (version >= 3) {
      if (f.left() < 4) return false;
      max_length = Max(f.getInt(), -1);
    }
    if (!StyleGetStr(f, text)) return false;
  } else {
    if (f.left() < 4) return false;
    t.offset = f.getFlt();
    if (!(version == 1 ? StyleGetOldStr(f, text) : StyleGetStr8(f, text))) return false;
  }
  text = Str(text()); // up to a stored zero, as it is written
  return true;
}

Bool TextLine::load(File& f) {
  del();
  _type = GO_TEXTLINE;
  Str text;
  Int max_length = -1;
  if (LoadTextLine(*this, f, text, max_length)) {
    _text = text; // not cut to the limit, and no callback
    _maxLength = max_length;
    return true;
  }
  del();
  return false;
}
} // namespace MV

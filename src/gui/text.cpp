#include "gui/text.h"

#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "graphics/font.h"
#include "gui/gui.h"
#include "gui/style_file.h"

namespace MV {
// --- life -------------------------------------------------------------------------------------------
GuiObj& Text::del() {
  codes.del();
  autoLine = AUTO_LINE_NONE;
  tds = null;
  style = null;
  text.del();
  return GuiObj::del();
}

Text& Text::create(const Str& t, TextDS* ds) {
  del();
  _type = GO_TEXT;
  text = t;
  tds = ds ? ds : &Gui.textStyles[7];
  return *this;
}

Text& Text::create(const Rect& r, const Str& t, TextDS* ds) {
  create(t, ds);
  setRect(r);
  return *this;
}

Text& Text::create(const Vec2& p, const Str& t, TextDS* ds) {
  create(t, ds);
  return setPos(p);
}

Text& Text::setPos(const Vec2& p) {
  setRect(Rect(p.x, p.y, p.x, p.y));
  return *this;
}

Text& Text::create(const Text& src) {
  if (!copyWanted(src)) return *this;
  create(Str(), null);
  copyBase(src);
  autoLine = src.autoLine, tds = src.tds, style = src.style, text = src.text;
  // Records hold character indexes, so the copy's are valid for its own text.
  for (Int i = 0; i < src.codes.elms(); i++) codes.New() = src.codes[i];
  return *this;
}

// --- content ----------------------------------------------------------------------------------------
Text& Text::set(const Str& t) {
  codes.del();
  text = t;
  return *this;
}

Text& Text::code(const Str& c) {
  const Str source = c; // c may be this text
  ParseTextCode(source(), text, codes);
  return *this;
}

Str Text::code() const { return TextCodeMarkup(text, codes); }

Text& Text::clear() {
  codes.del();
  text.clear();
  return *this;
}

// --- drawing ----------------------------------------------------------------------------------------
void Text::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  DisplayState::clip(gpc.clip);
  if (Gui.textRectColor.a) DisplayDraw::rectL(Gui.textRectColor, r);
  if (style) style->draw(r);
  if (!text.is()) return;
  const TextDS& ds = tds ? *tds : Gui.textStyles[7];
  if (!codes.elms()) {
    DisplayDraw::textCode(ds, r, text(), autoLine, null, 0);
    return;
  }
  // The renderer takes records that point into the drawn text; made for
  // this one call from the kept indexes.
  Memc<TextCodeSpan> spans;
  const Int          len = text.length();
  for (Int i = 0; i < codes.elms(); i++) {
    const TextCodeData& d = codes[i];
    TextCodeSpan&       s = spans.New();
    s.shadowMode = d.shadowMode, s.colorMode = d.colorMode, s.shadow = d.shadow, s.color = d.color;
    s.pos = text() + Mid(d.pos, 0, len);
  }
  DisplayDraw::textCode(ds, r, text(), autoLine, spans.data(), spans.elms());
}

// --- stored form ------------------------------------------------------------------------------------
Bool Text::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(4);
  f.putByte(Byte(autoLine));
  f.putStr(text());
  CChar* ds_name = tds ? TextDSs.name(tds) : null;
  CChar* style_name = style ? GuiStyles.name(style) : null;
  f.putStr(ds_name ? ds_name : u"");
  f.putStr(style_name ? style_name : u"");
  f.putInt(codes.elms());
  for (Int i = 0; i < codes.elms(); i++) {
    const TextCodeData& d = codes[i];
    f.putByte(Byte(d.shadowMode)).putByte(Byte(d.colorMode)).putByte(Byte(d.nocodeMode)).putByte(d.shadow);
    f << d.color;
    f.putInt(d.pos);
  }
  return f.writeOK();
}

// The fields after the base block; false on anything missing or unknown.
static Bool LoadText(Text& t, File& f) {
  UInt version;
  if (!t.GuiObj::load(f) || !StyleGetVersion(f, version) || version > 4) return false;
  Str ds_name, style_name;
  if (version >= 2) {
    if (f.left() < 1) return false;
    t.autoLine = AUTO_LINE_MODE(f.getByte());
    if (!(StyleGetStr(f, t.text) && StyleGetStr(f, ds_name) && StyleGetStr(f, style_name))) return false;
  } else if (version == 1) {
    if (!(StyleGetOldStr(f, t.text) && StyleGetOldStr(f, ds_name) && StyleGetOldStr(f, style_name))) return false;
  } else {
    if (!(StyleGetStr8(f, t.text) && StyleGetStr8(f, ds_name) && StyleGetStr8(f, style_name))) return false;
  }
  t.text = Str(t.text()); // up to a stored zero, as it is written
  if (version >= 3) {
    const Int size = version == 4 ? 12 : 17;
    if (f.left() < 4) return false;
    const Int n = f.getInt();
    if (n < 0 || n > f.left() / size) return false;
    const Int len = t.text.length();
    for (Int i = 0; i < n; i++) {
      TextCodeData& d = t.codes.New();
      Byte          b[17];
      if (!f.get(b, size)) return false;
      if (version == 4) {
        d.shadowMode = b[0], d.colorMode = b[1], d.nocodeMode = b[2], d.shadow = b[3];
        d.color = Color(b[4], b[5], b[6], b[7]);
        d.pos = Int(UInt(b[8]) | UInt(b[9]) << 8 | UInt(b[10]) << 16 | UInt(b[11]) << 24);
      } else { // Int modes, of which the low byte counts
        d.shadowMode = b[0], d.colorMode = b[4], d.nocodeMode = CODE_DEFAULT, d.shadow = b[8];
        d.color = Color(b[9], b[10], b[11], b[12]);
        d.pos = Int(UInt(b[13]) | UInt(b[14]) << 8 | UInt(b[15]) << 16 | UInt(b[16]) << 24);
      }
      d.pos = Mid(d.pos, 0, len); // a position beyond the text is its end
    }
  }
  // Style names come from a user's file: one that does not load fails the
  // load instead of ending the program.
  if (ds_name.is() && !(t.tds = TextDSs.get(ds_name()))) return false;
  if (style_name.is() && !(t.style = GuiStyles.get(style_name()))) return false;
  if (!t.tds) t.tds = &Gui.textStyles[7];
  return true;
}

Bool Text::load(File& f) {
  del();
  _type = GO_TEXT;
  if (LoadText(*this, f)) return true;
  del();
  return false;
}
} // namespace MV

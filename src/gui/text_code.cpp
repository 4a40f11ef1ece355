/*
 * Turns tagged markup into plain text plus records, and writes such a pair back as markup. Parsing
 * is one left-to-right pass: ordinary characters go to the text, while a recognised tag adds a
 * record at the current text length. Stacks of open colours and shadows tell a closing tag which
 * value to return to. Writing walks the text and the records together, counting open tags to
 * decide which closings are due.
 */
#include "gui/text_code.h"

#include "base/text_compare.h"

namespace MV {
static Int HexDigit(Char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
static CChar* SkipBlanks(CChar* p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}
// Takes up to 8 hex digits and stops at the first other character. Single digits are scaled by 17,
// so "F80" gives 255, 136, 0; without alpha digits alpha is 255. Counts other than 3, 4, 6 or 8
// give white.
static Color ParseColor(CChar* p) {
  p = SkipBlanks(p);
  Int d[8], n = 0;
  for (; n < 8; n++) {
    const Int h = HexDigit(p[n]);
    if (h < 0) break;
    d[n] = h;
  }
  switch (n) {
    case 3: return Color(Byte(d[0] * 17), Byte(d[1] * 17), Byte(d[2] * 17), 255);
    case 4: return Color(Byte(d[0] * 17), Byte(d[1] * 17), Byte(d[2] * 17), Byte(d[3] * 17));
    case 6: return Color(Byte(d[0] * 16 + d[1]), Byte(d[2] * 16 + d[3]), Byte(d[4] * 16 + d[5]), 255);
    case 8:
      return Color(Byte(d[0] * 16 + d[1]), Byte(d[2] * 16 + d[3]), Byte(d[4] * 16 + d[5]), Byte(d[6] * 16 + d[7]));
    default: return Color(255, 255, 255, 255);
  }
}
// One digit is doubled ("8" gives 136), two are read as a byte, and no digit gives 255.
static Byte ParseShadow(CChar* p) {
  p = SkipBlanks(p);
  const Int a = HexDigit(p[0]);
  if (a < 0) return 255;
  const Int b = HexDigit(p[1]);
  return b < 0 ? Byte(a * 17) : Byte(a * 16 + b);
}
static CChar* Find(CChar* p, Char c) {
  for (; *p; p++)
    if (*p == c) return p;
  return null;
}

// The code must not lie in `text`, which is emptied before the code is read.
void ParseTextCode(CChar* code, Str& text, Memc<TextCodeData>& codes) {
  text.clear();
  codes.clear();
  if (!code) return;
  Memc<Color> colors;
  Memc<Byte>  shadows;
  Bool        nocode = false;
  // Each record starts as a copy of the previous one, its modes KEEP unless DEFAULT.
  auto add = [&]() -> TextCodeData& {
    TextCodeData d;
    if (codes.elms()) {
      d = codes.last();
      // SET and RESTORE mark a change at one record only; copied on, they would be written out as
      // further tags.
      if (d.shadowMode != CODE_DEFAULT) d.shadowMode = CODE_KEEP;
      if (d.colorMode != CODE_DEFAULT) d.colorMode = CODE_KEEP;
      if (d.nocodeMode != CODE_DEFAULT) d.nocodeMode = CODE_KEEP;
    }
    d.pos = text.length();
    return codes.New() = d;
  };
  for (CChar* c = code; *c;) {
    if (*c != '[') {
      text += *c++;
      continue;
    }
    CChar* p = c + 1;
    CChar* end = null; // the tag's "]" when one matched
    Bool   matched = true;
    if (!nocode && (Starts(p, u"col=") || Starts(p, u"color="))) {
      CChar* eq = Find(p, '=');
      const Color col = ParseColor(eq + 1);
      TextCodeData& d = add();
      d.colorMode = CODE_SET, d.color = col;
      colors.New() = col;
      end = Find(eq, ']');
    } else if (!nocode && (Starts(p, u"shd=") || Starts(p, u"shadow="))) {
      CChar* eq = Find(p, '=');
      const Byte s = ParseShadow(eq + 1);
      TextCodeData& d = add();
      d.shadowMode = CODE_SET, d.shadow = s;
      shadows.New() = s;
      end = Find(eq, ']');
    } else if (!nocode && Starts(p, u"/col")) {
      TextCodeData& d = add();
      // Drops the colour being closed, so the top is the enclosing one. In
      // "[col=F00]a[col=0F0]b[/col]c[/col]" the first closing restores red, the second finds the
      // stack empty and gives the default.
      if (colors.elms()) colors.removeLast();
      if (colors.elms()) d.colorMode = CODE_RESTORE, d.color = colors.last();
      else d.colorMode = CODE_DEFAULT, d.color = Color(255, 255, 255, 255);
      end = Find(p, ']');
    } else if (!nocode && Starts(p, u"/sh")) {
      TextCodeData& d = add();
      if (shadows.elms()) shadows.removeLast();
      if (shadows.elms()) d.shadowMode = CODE_RESTORE, d.shadow = shadows.last();
      else d.shadowMode = CODE_DEFAULT, d.shadow = 255;
      end = Find(p, ']');
    } else if (Starts(p, u"nocode")) {
      nocode = true;
      add().nocodeMode = CODE_SET;
      end = Find(p, ']');
    } else if (Starts(p, u"/nocode")) {
      nocode = false;
      add().nocodeMode = CODE_DEFAULT;
      end = Find(p, ']');
    } else matched = false;
    // Only the bracket is copied; what follows is scanned again as ordinary text.
    if (!matched) {
      text += Char('[');
      c = p;
      continue;
    }
    // The tag's record has already been added and stays.
    if (!end) return; // a tag without its "]" ends the code
    c = end + 1;
  }
}

// Two digits even for small values: 5 as "5" would be read back as 85.
static void PutHex(Str& s, Byte b) {
  static const char digits[] = "0123456789ABCDEF";
  s += Char(digits[b >> 4]);
  s += Char(digits[b & 15]);
}

Str TextCodeMarkup(const Str& text, const Memc<TextCodeData>& codes) {
  Str out;
  Int next = 0, colors = 0, shadows = 0, nocodes = 0;
  auto emit = [&](Int j) {
    for (; next < codes.elms() && codes[next].pos <= j; next++) {
      const TextCodeData& d = codes[next];
      if (d.colorMode == CODE_SET) {
        out += u"[color=";
        PutHex(out, d.color.r), PutHex(out, d.color.g), PutHex(out, d.color.b), PutHex(out, d.color.a);
        out += u"]";
        colors++;
      } else if (d.colorMode == CODE_RESTORE || (d.colorMode == CODE_DEFAULT && colors > 0)) {
        out += u"[/color]";
        colors--;
      }
      if (d.shadowMode == CODE_SET) {
        out += u"[shadow=";
        PutHex(out, d.shadow);
        out += u"]";
        shadows++;
      } else if (d.shadowMode == CODE_RESTORE || (d.shadowMode == CODE_DEFAULT && shadows > 0)) {
        out += u"[/shadow]";
        shadows--;
      }
      if (d.nocodeMode == CODE_SET) {
        out += u"[nocode]";
        nocodes++;
      } else if (d.nocodeMode == CODE_RESTORE || (d.nocodeMode == CODE_DEFAULT && nocodes > 0)) {
        out += u"[/nocode]";
        nocodes--;
      }
    }
  };
  for (Int j = 0; j < text.length(); j++) {
    emit(j);
    out += text[j];
  }
  // Records at the end of the text, such as a final closing tag, have no character to precede.
  emit(text.length());
  return out;
}
} // namespace MV

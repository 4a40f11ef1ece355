// Decoding a source file's characters into lines.
#include "edit/code/source.h"
#include "file/file_text.h"

namespace MV::Edit {
namespace {
// Whether the bytes from f's position to its end are well-formed UTF-8 (no
// overlong forms, surrogates or values past U+10FFFF); the position is kept.
Bool ValidUtf8(File& f) {
  const I64 start = f.pos();
  Byte      buf[65536];
  Int       need = 0; // continuation bytes still expected
  Byte      lo = 0x80, hi = 0xBF; // range of the next continuation byte
  Bool      ok = true;
  while (ok && !f.end()) {
    Int n = f.getReturnSize(buf, Int(f.left() < I64(sizeof(buf)) ? f.left() : I64(sizeof(buf))));
    if (n <= 0) break;
    for (Int i = 0; i < n; i++) {
      Byte b = buf[i];
      if (need) {
        if (b < lo || b > hi) {
          ok = false;
          break;
        }
        lo = 0x80, hi = 0xBF;
        need--;
        continue;
      }
      if (b < 0x80) continue;
      if (b >= 0xC2 && b <= 0xDF) need = 1;
      else if (b == 0xE0) need = 2, lo = 0xA0;
      else if (b == 0xED) need = 2, hi = 0x9F;
      else if (b >= 0xE1 && b <= 0xEF) need = 2;
      else if (b == 0xF0) need = 3, lo = 0x90;
      else if (b == 0xF4) need = 3, hi = 0x8F;
      else if (b >= 0xF1 && b <= 0xF3) need = 3;
      else {
        ok = false;
        break;
      }
    }
  }
  f.pos(start);
  return ok && !need;
}

// Characters of one line gathered before they become its text.
struct LineChars {
  Memc<Char> chars;
  void       add(Char c) { chars.New() = c; }
  void       flushTo(Line& line) {
    chars.New() = 0;
    static_cast<Str&>(line) = chars.data();
    chars.clear();
  }
};
} // namespace

Bool ReadSourceLines(FileText& text, Source& source) {
  // Without a mark the text is UTF-8 when it can be, so that a file written
  // by another editor in UTF-8 is neither shown nor saved as mojibake.
  if (text.encoding == ANSI && ValidUtf8(text.file)) text.encoding = UTF_8;
  LineChars cur;
  Line*     last = null;
  Bool      had_null = false;
  while (!text.end()) {
    Char c = text.getChar();
    if (!c) {
      had_null = true;
      break;
    }
    if (!last) last = &source.lines.New();
    if (c == u'\t') {
      cur.add(u' ');
      cur.add(u' ');
      cur.add(u' ');
    } else if (c == u'\n') {
      cur.flushTo(*last);
      last = &source.lines.New();
    } else if (c >= 32) {
      cur.add(c);
    }
  }
  if (last) cur.flushTo(*last);
  return had_null;
}
} // namespace MV::Edit

/*
 * Converts between UTF-16 and UTF-8, putting U+FFFD in place of what cannot be converted instead
 * of failing. Both ToUtf8 forms copy the leading ASCII run directly and hand the rest to
 * EncodeOne, one code point at a time. PairedUtf16 applies the same pairing test without
 * converting.
 */
#include "platform/utf.h"

namespace Platform {
namespace {
// The code point at s[i] (a pair taken whole, a lone surrogate as U+FFFD),
// written as UTF-8 at o; i moves past it, the result is the bytes written.
size_t EncodeOne(std::u16string_view s, size_t& i, char* o) {
  char32_t c = s[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
  } else if (c >= 0xD800 && c <= 0xDFFF) {
    c = 0xFFFD;
  }
  if (c < 0x80) { o[0] = char(c); return 1; }
  if (c < 0x800) { o[0] = char(0xC0 | (c >> 6)); o[1] = char(0x80 | (c & 0x3F)); return 2; }
  if (c < 0x10000) {
    o[0] = char(0xE0 | (c >> 12)); o[1] = char(0x80 | ((c >> 6) & 0x3F)); o[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  o[0] = char(0xF0 | (c >> 18)); o[1] = char(0x80 | ((c >> 12) & 0x3F)); o[2] = char(0x80 | ((c >> 6) & 0x3F));
  o[3] = char(0x80 | (c & 0x3F));
  return 4;
}
} // namespace

std::string ToUtf8(std::u16string_view s) {
  // Most text is ASCII: its run is written in place, a byte a unit.
  std::string out(s.size(), '\0');
  size_t      i = 0;
  for (char* o = out.data(); i < s.size() && s[i] < 0x80; i++) o[i] = char(s[i]);
  if (i == s.size()) return out;
  // Drops the unused zero bytes after the ASCII run, so that append continues right behind it.
  out.resize(i);
  char b[4];
  while (i < s.size()) out.append(b, EncodeOne(s, i, b));
  return out;
}

size_t ToUtf8(std::u16string_view s, char* out) {
  size_t n = 0, i = 0;
  for (; i < s.size() && s[i] < 0x80; i++) out[n++] = char(s[i]);
  while (i < s.size()) n += EncodeOne(s, i, out + n);
  return n;
}

bool PairedUtf16(std::u16string_view s) {
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) i++;
    else if (s[i] >= 0xD800 && s[i] <= 0xDFFF) return false;
  }
  return true;
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  // No sequence yields more units than it has bytes (four bytes make two units), so this capacity
  // is enough.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = s[i];
    char32_t c;
    int extra;
    if (b < 0x80) { c = b; extra = 0; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
    else { out += u'\uFFFD'; i++; continue; }
    if (extra && i + extra >= s.size()) { out += u'\uFFFD'; break; }
    bool ok = true;
    for (int k = 1; k <= extra; k++) {
      unsigned char n = s[i + k];
      if ((n & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (n & 0x3F);
    }
    // Only the lead byte is skipped, so the byte that broke the sequence is read again on its own:
    // E2 82 41 gives U+FFFD, U+FFFD, "A".
    if (!ok) { out += u'\uFFFD'; i++; continue; }
    i += extra + 1;
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // 0x1F600 leaves 0xF600 here, whose upper ten bits 0x3D and lower ten bits 0x200 make D83D
      // DE00.
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += u'\uFFFD';
    } else {
      out += char16_t(c);
    }
  }
  return out;
}
} // namespace Platform

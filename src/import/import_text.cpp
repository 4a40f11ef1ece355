// Text model files read whole, and the scanners over their bytes.
#include "import/import_text.h"

#include <cfloat>
#include <charconv>
#include <cstring>

#include "file/file_text.h"
#include "platform/utf.h"

namespace MV {
Bool ImportText::read(const Str& name) {
  bytes.clear();
  utf8 = false;
  FileText t;
  if (!t.read(name)) return false;
  if (t.encoding == UTF_16) {
    // Rare for model files: taken character by character, then kept as UTF-8.
    std::u16string wide;
    while (!t.end()) wide += t.getChar();
    std::string u = Platform::ToUtf8(wide);
    bytes.setNum(Int(u.size()));
    if (!u.empty()) std::memcpy(bytes.data(), u.data(), u.size());
    utf8 = true;
    return true;
  }
  utf8 = t.encoding == UTF_8;
  I64 left = t.file.left();
  if (left > 0x7FFFFFFF) return false;
  bytes.setNum(Int(left));
  return t.file.get(bytes.data(), Int(left));
}

Str ImportText::text(const Char8* b, const Char8* e) const {
  std::string s;
  s.reserve(size_t(e - b));
  for (const Char8* p = b; p < e; p++)
    if (Byte(*p) >= 32 || *p == '\t') s += *p;
  if (!utf8) return Str(s.c_str());
  std::u16string w = Platform::ToUtf16(s);
  return Str(w.c_str());
}

const Char8* ImportLineEnd(const Char8* p, const Char8* e) {
  const void* lf = p < e ? std::memchr(p, '\n', size_t(e - p)) : nullptr;
  return lf ? static_cast<const Char8*>(lf) : e;
}

namespace {
Bool Digit(Char8 c) { return c >= '0' && c <= '9'; }

// Whether a decimal number out of the float range lies above it (else below
// it): its decimal exponent, the place of its first non-zero digit plus the
// written exponent, is positive.
Bool TooLarge(const Char8* q, const Char8* e) {
  if (q < e && (*q == '-' || *q == '+')) q++;
  I64  exp10 = 0;
  Bool seen = false; // a non-zero digit
  for (; q < e && Digit(*q); q++)
    if (seen || *q != '0') seen = true, exp10++;
  if (q < e && *q == '.')
    for (q++; q < e && Digit(*q); q++)
      if (!seen) {
        if (*q != '0') seen = true;
        else exp10--;
      }
  if (!seen) return false;
  if (q < e && (*q == 'e' || *q == 'E')) {
    q++;
    const Bool neg = q < e && *q == '-';
    if (q < e && (*q == '-' || *q == '+')) q++;
    I64 x = 0;
    for (; q < e && Digit(*q); q++)
      if (x < (I64(1) << 40)) x = x * 10 + (*q - '0'); // far past any float exponent
    exp10 += neg ? -x : x;
  }
  return exp10 > 0;
}
} // namespace

Bool ImportReadFlt(const Char8*& p, const Char8* e, Flt& v) {
  const Char8* s = ImportSkipBlanks(p, e);
  const Char8* q = s;
  if (q < e && *q == '+') q++; // from_chars takes no plus sign
  if (q >= e || !((*q >= '0' && *q <= '9') || *q == '.' || *q == '-')) return false;
  if (*q == '-' && (q + 1 >= e || !((q[1] >= '0' && q[1] <= '9') || q[1] == '.'))) return false;
  Flt r = 0;
  auto res = std::from_chars(q, e, r, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Past the float range: an overflow reads as the largest float of its
    // sign, so that what is read is finite and writes back as the same
    // number; an underflow reads as zero of its sign.
    const Bool neg = *q == '-';
    r = TooLarge(q, res.ptr) ? (neg ? -FLT_MAX : FLT_MAX) : (neg ? -0.0f : 0.0f);
  } else if (res.ec != std::errc()) return false;
  v = r;
  p = res.ptr;
  return true;
}

Bool ImportReadInt(const Char8*& p, const Char8* e, Int& v) {
  const Char8* q = ImportSkipBlanks(p, e);
  Bool neg = false;
  if (q < e && (*q == '-' || *q == '+')) neg = *q++ == '-';
  if (q >= e || *q < '0' || *q > '9') return false;
  I64 r = 0;
  for (; q < e && *q >= '0' && *q <= '9'; q++)
    if (r <= 0x80000000LL) r = r * 10 + (*q - '0');
  if (neg) r = -r;
  v = r > 0x7FFFFFFF ? 0x7FFFFFFF : r < -0x7FFFFFFFLL - 1 ? Int(-0x7FFFFFFFLL - 1) : Int(r);
  p = q;
  return true;
}
} // namespace MV

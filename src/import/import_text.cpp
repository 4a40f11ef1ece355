// Text model files read whole, and the scanners over their bytes.
#include "import/import_text.h"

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

Bool ImportReadFlt(const Char8*& p, const Char8* e, Flt& v) {
  const Char8* s = ImportSkipBlanks(p, e);
  const Char8* q = s;
  if (q < e && *q == '+') q++; // from_chars takes no plus sign
  if (q >= e || !((*q >= '0' && *q <= '9') || *q == '.' || *q == '-')) return false;
  if (*q == '-' && (q + 1 >= e || !((q[1] >= '0' && q[1] <= '9') || q[1] == '.'))) return false;
  Flt r = 0;
  auto res = std::from_chars(q, e, r, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Past the float range: through a double, which gives the sign's
    // infinity or zero; past even the double range the number reads 0.
    Dbl d = 0;
    auto rd = std::from_chars(q, e, d, std::chars_format::general);
    if (rd.ec != std::errc() && rd.ec != std::errc::result_out_of_range) return false;
    r = Flt(d);
    res.ptr = rd.ptr;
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

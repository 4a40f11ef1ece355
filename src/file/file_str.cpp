// Strings in files: an Int count (bit 31 set for the UTF-16 form) and the
// characters without a terminator; the text takes the 8-bit form unless a
// character is 0x80 or above. Also the old terminated form, read only.
#include "base/char.h"
#include "base/str_ops.h"
#include "base/text_copy.h"
#include "file/file.h"

namespace MV {
constexpr UInt STR_UTF16 = 0x80000000u;
constexpr Int  STR_STEP = 4096; // characters converted per step

static Bool PutCount(File& f, Int n, Bool wide) {
  UInt c = UInt(n) | (wide ? STR_UTF16 : 0u);
  return f.put(&c, 4);
}

static Bool PutText(File& f, CChar8* t) {
  Int n = Length(t);
  if (!HasUnicode(t)) {
    Bool ok = PutCount(f, n, false);
    return f.put(t, n) && ok;
  }
  Bool ok = PutCount(f, n, true);
  Char w[STR_STEP];
  for (Int i = 0; i < n;) {
    Int c = n - i < STR_STEP ? n - i : STR_STEP;
    for (Int k = 0; k < c; k++) w[k] = Char8To16(t[i + k]);
    ok &= f.put(w, c * 2);
    i += c;
  }
  return ok;
}

static Bool PutText(File& f, CChar* t) {
  Int n = Length(t);
  if (HasUnicode(t)) {
    Bool ok = PutCount(f, n, true);
    return f.put(t, n * 2) && ok;
  }
  // Every unit is below 0x80: its byte is the same code.
  Bool  ok = PutCount(f, n, false);
  Char8 b[STR_STEP];
  for (Int i = 0; i < n;) {
    Int c = n - i < STR_STEP ? n - i : STR_STEP;
    for (Int k = 0; k < c; k++) b[k] = Char8(t[i + k]);
    ok &= f.put(b, c);
    i += c;
  }
  return ok;
}

File& File::putStr(CChar8* t) { PutText(*this, t); return *this; }
File& File::putStr(CChar* t) { PutText(*this, t); return *this; }

// The count of the record at the position, cut to the bytes left.
static Int StrCount(File& f, Bool& wide) {
  UInt c = f.getUInt();
  wide = c & STR_UTF16;
  I64 n = c & ~STR_UTF16, left = f.left();
  I64 fits = left <= 0 ? 0 : wide ? left / 2 : left;
  return Int(n < fits ? n : fits);
}

// n characters of the given width read into s (converted when the widths differ).
template <typename S, typename D> static void ReadChars(File& f, S& s, Int n, Bool wide) {
  _StrOps::SetRaw(s, n);
  if (n <= 0) return;
  D* d = _StrOps::Data(s);
  if (wide == (sizeof(D) == 2)) {
    f.get(d, n * Int(sizeof(D)));
    return;
  }
  for (Int i = 0; i < n;) {
    Int c = n - i < STR_STEP ? n - i : STR_STEP;
    if (wide) {
      Char w[STR_STEP];
      f.get(w, c * 2);
      for (Int k = 0; k < c; k++) d[i + k] = D(Char16To8(w[k]));
    } else {
      Char8 b[STR_STEP];
      f.get(b, c);
      for (Int k = 0; k < c; k++) d[i + k] = D(Char8To16(b[k]));
    }
    i += c;
  }
}

File& File::getStr(Str8& s) {
  Bool wide;
  Int  n = StrCount(*this, wide);
  ReadChars<Str8, Char8>(*this, s, n, wide);
  return *this;
}

File& File::getStr(Str& s) {
  Bool wide;
  Int  n = StrCount(*this, wide);
  ReadChars<Str, Char>(*this, s, n, wide);
  return *this;
}

Str File::getStr() {
  Str s;
  getStr(s);
  return s;
}

// The old form: count n, then n characters and a terminator. A count beyond
// the bytes left is cut like the current form's, so a corrupt count cannot
// ask for more memory than the File holds.
template <typename S, typename D> static void GetOldStr(File& f, S& s) {
  Int n = f.getInt();
  I64 left = f.left(), fits = left <= 0 ? 0 : left / I64(sizeof(D));
  if (n < 0) n = 0;
  Int take = Int(n < fits ? n : fits);
  _StrOps::SetRaw(s, take);
  if (take > 0) f.get(_StrOps::Data(s), take * Int(sizeof(D)));
  if (n < fits) f.skip(sizeof(D)); // the terminator
}

File& File::_getStr8(Str8& s) { GetOldStr<Str8, Char8>(*this, s); return *this; }
File& File::_getStr(Str& s) { GetOldStr<Str, Char>(*this, s); return *this; }

// --- the strings' own file forms ---

Bool Str::save(File& f) const { return PutText(f, (*this)()); }
Bool Str8::save(File& f) const { return PutText(f, (*this)()); }
Bool Str::load(File& f) { f.getStr(*this); return true; }
Bool Str8::load(File& f) { f.getStr(*this); return true; }
} // namespace MV

namespace MV {
Bool GetWholeStr(File& f, Str& s) {
  const I64 at = f.pos();
  UInt      c;
  if (!f.get(&c, 4)) return false;
  const I64 bytes = I64(c & ~STR_UTF16) * ((c & STR_UTF16) ? 2 : 1);
  if (bytes > f.left()) return false;
  f.pos(at);
  f.getStr(s);
  return true;
}
} // namespace MV

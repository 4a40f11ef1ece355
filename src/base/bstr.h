// BStr: a view of UTF-16 text that either borrows characters owned elsewhere
// (a token pointing into a source text, which must outlive the view) or owns
// a private copy. The text is not zero-terminated.
#pragma once
#include "base/char.h"
#include "base/str.h"

namespace MV {
struct BStr {
  BStr() = default;
  BStr(const BStr& src) { *this = src; }
  // An owned source is copied into a new owned copy, a borrowed one is
  // borrowed again (same characters and length).
  BStr& operator=(const BStr& src);
  ~BStr() {
    if (_owned) del(); // a borrowed view has nothing to free
  }

  // Releases an owned copy, then borrows text; a negative length means up to
  // its terminator. A borrowed view given its length (every token the
  // tokenizer makes) is set in place.
  BStr& setBorrowed(CChar* text, Int length = -1) {
    if (_owned || length < 0 || !text) return setBorrowedSlow(text, length);
    _data = length ? const_cast<Char*>(text) : null;
    _length = length;
    return *this;
  }
  // Releases, then owns a copy of the characters of s (empty s: an empty view).
  BStr& set(const Str& s);
  // Lengthens a borrowed view over its source text by n characters. An owned
  // copy has nothing beyond its end and stays as it is; the length never
  // goes below 0.
  BStr& extend(Int n);
  // Frees an owned copy; the view becomes empty and borrowed.
  BStr& del();

  Bool   owned() const { return _owned; }
  CChar* data() const { return _data; } // null when empty
  Int    length() const { return _length; }
  Bool   is() const { return _length > 0; }
  Char   operator[](Int i) const { return UInt(i) < UInt(_length) ? _data[i] : Char(0); } // 0 outside

  Str  asStr() const;       // the characters, 0 characters skipped
  void copyTo(Str& s) const; // s cleared, then the characters appended, 0 characters skipped

 private:
  BStr& setBorrowedSlow(CChar* text, Int length);

  // Pointer, length, flag: 16 bytes. Tokens and expression nodes each hold
  // one, and the compiler makes many of both.
  Char* _data = null;
  Int   _length = 0;
  Bool  _owned = false;
};
static_assert(sizeof(void*) != 8 || sizeof(BStr) == 16);

// Exact (case-sensitive) equality: the same length and the same units. An
// 8-bit text or character is widened with Char8To16; a C string must end
// right after the view's characters, and a null one equals only the empty view.
// The forms against a literal are inline: the parsers compare tokens with
// operator and keyword texts all the time.
Bool operator==(const BStr& a, const BStr& b);
Bool operator==(const BStr& a, const Str& b);
inline Bool operator==(const BStr& a, CChar* b) {
  if (!b) return !a.length();
  const Char* d = a.data();
  Int         n = a.length();
  for (Int i = 0; i < n; i++)
    if (!b[i] || d[i] != b[i]) return false;
  return !b[n];
}
Bool _EqualText8(const BStr& a, CChar8* b);
// Against a literal, whose length is known where it is compared, the length
// rules out nearly every text before a unit is read; other texts go the
// general way.
[[gnu::always_inline]] inline Bool operator==(const BStr& a, CChar8* b) {
  if (__builtin_constant_p(b != null) && b && __builtin_constant_p(__builtin_strlen(b))) {
    const Int n = Int(__builtin_strlen(b));
    if (a.length() != n) return false;
    const Char* d = a.data();
#pragma GCC unroll 16 // each unit then compares with a constant
    for (Int i = 0; i < n; i++)
      if (d[i] != Char8To16(b[i])) return false;
    return true;
  }
  return _EqualText8(a, b);
}
inline Bool operator==(const BStr& a, Char8 c) { return a.length() == 1 && a.data()[0] == Char8To16(c); }

// -1, 0 or 1 by code units: a's units (0 past its end) against b's; when
// they agree over b's length, 1 when a is longer, else 0.
Int Compare(const Str& a, const BStr& b);

Str& operator+=(Str& s, const BStr& b);
Str  operator+(const Str& s, const BStr& b);
} // namespace MV

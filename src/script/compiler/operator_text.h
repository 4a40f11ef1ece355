// An operator's text against one written in ASCII, compared inline: the
// typing of every operator asks which group its text belongs to, and ASCII
// reads the same in every code page.
#pragma once
#include "base/bstr.h"

namespace MV {
inline Bool IsAsciiText(const BStr& t, CChar8* ascii) {
  Int         n = t.length();
  const Char* d = t.data();
  for (Int i = 0; i < n; i++)
    if (!ascii[i] || d[i] != Char(Byte(ascii[i]))) return false;
  return !ascii[n];
}

// Up to three ASCII characters of an operator packed into one number (0 for
// a longer or non-ASCII text), so that a class of operators is one switch.
constexpr UInt OperatorKey(const char* t) {
  UInt key = 0;
  for (Int i = 0; t[i]; i++) key |= UInt(Byte(t[i])) << (8 * i);
  return key;
}
inline UInt OperatorKey(const BStr& t) {
  Int n = t.length();
  if (n < 1 || n > 3) return 0;
  UInt key = 0;
  for (Int i = 0; i < n; i++) {
    Char c = t[i];
    if (!c || c > 0x7F) return 0;
    key |= UInt(c) << (8 * i);
  }
  return key;
}
} // namespace MV

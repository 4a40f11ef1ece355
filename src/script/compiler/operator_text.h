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
} // namespace MV

// Text model files as bytes: the whole file in memory, in UTF-8 when it had
// a UTF-16 or UTF-8 mark and in the ANSI code page otherwise, with the
// number and name scanners the text readers share. Reading the bytes at
// once keeps large files fast; the text reader only detects the encoding.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct ImportText {
  Memc<Char8> bytes;
  Bool        utf8 = false; // names are UTF-8, else the ANSI code page

  const Char8* begin() const { return bytes.data(); }
  const Char8* end() const { return bytes.data() + bytes.elms(); }

  // Through the mounted paks and the disk; false when it cannot be read.
  Bool read(const Str& name);
  // The characters [b, e) as engine text, control characters dropped.
  Str text(const Char8* b, const Char8* e) const;
};

// Skips blanks and tabs (not line ends).
inline const Char8* ImportSkipBlanks(const Char8* p, const Char8* e) {
  while (p < e && (*p == ' ' || *p == '\t')) p++;
  return p;
}
// The end of the line at p: the position of its LF, or e.
const Char8* ImportLineEnd(const Char8* p, const Char8* e);

// A decimal number (optional sign, fraction, exponent; "inf"/"nan" are not
// numbers) after blanks and tabs: true with p moved past it, else false with
// p unchanged. A number past the float range reads as the largest float of
// its sign, one too small for it as 0 or the nearest float.
Bool ImportReadFlt(const Char8*& p, const Char8* e, Flt& v);
// A decimal integer with an optional sign after blanks and tabs, clamped to
// the Int range; false (p unchanged) without digits.
Bool ImportReadInt(const Char8*& p, const Char8* e, Int& v);
} // namespace MV

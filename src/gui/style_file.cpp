/*
 * Reads strings and versions from a file, refusing damaged data before it is used. Each string
 * reader peeks at the count, checks it against the bytes left, steps back four bytes and lets File
 * read the whole string, then compares the lengths.
 */
#include "gui/style_file.h"

#include <cstring>

namespace MV {
static constexpr UInt STR_WIDE = 0x80000000u;

Bool StyleGetStr(File& f, Str& s) {
  if (f.left() < 4) return false;
  const UInt c = f.getUInt();
  const Bool wide = c & STR_WIDE;
  const I64  n = c & ~STR_WIDE;
  // The count is 64-bit because doubling it for UTF-16 can pass 32 bits.
  if (n * (wide ? 2 : 1) > f.left()) return false;
  f.pos(f.pos() - 4);
  f.getStr(s);
  return s.length() == n;
}

Bool StyleGetStr8(File& f, Str& s) {
  if (f.left() < 4) return false;
  const Int n = f.getInt();
  if (n < 0 || I64(n) + 1 > f.left()) return false;
  f.pos(f.pos() - 4);
  Str8 s8;
  f._getStr8(s8);
  if (s8.length() != n) return false;
  s = Str(s8);
  return true;
}

Bool StyleGetOldStr(File& f, Str& s) {
  if (f.left() < 4) return false;
  const Int n = f.getInt();
  // The terminator counts as well: three characters need eight bytes after the count.
  if (n < 0 || (I64(n) + 1) * 2 > f.left()) return false;
  f.pos(f.pos() - 4);
  f._getStr(s);
  return s.length() == n;
}

Bool StyleGetVersion(File& f, UInt& version) {
  if (f.left() < 1) return false;
  f.decUIntV(version);
  // The encoded size is known only after decoding, so the position is checked afterwards.
  return f.pos() <= f.size();
}

Bool StyleHeader(File& f, const char (&tag)[5], UInt newest, UInt& version) {
  char got[4];
  if (!f.get(got, 4) || std::memcmp(got, tag, 4)) return false;
  return StyleGetVersion(f, version) && version <= newest;
}
} // namespace MV

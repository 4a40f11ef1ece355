// Strings inside mesh files, read only when every character is there.
#include "base/mems.h"
#include "base/str.h"
#include "file/file.h"
#include "mesh/mesh_file.h"

namespace MV {
Bool GetStrWhole(File& f, Str& s) {
  s.clear();
  if (f.left() < 4) return false;
  const I64  at = f.pos();
  const UInt c = f.getUInt();
  // The top bit of the count marks two-byte characters: 0x80000003 means 3 characters in 6 bytes.
  // 64-bit arithmetic keeps the doubling from overflowing.
  const I64  bytes = I64(c & 0x7FFFFFFFu) * ((c & 0x80000000u) ? 2 : 1);
  if (bytes > f.left()) return false;
  // Back to the count, because getStr starts from it.
  f.pos(at);
  f.getStr(s);
  return true;
}

Bool GetOldStr8Whole(File& f, Str& s) {
  s.clear();
  if (f.left() < 4) return false;
  const Int n = f.getInt();
  // The extra byte is the terminator, so even n = 0 needs one byte left.
  if (n < 0 || I64(n) + 1 > f.left()) return false;
  Mems<Char8> t;
  t.setNum(n + 1);
  f.get(t.data(), n + 1);
  t[n] = 0;
  s = t.data();
  return true;
}
} // namespace MV

#include "edit/code/checked_read.h"

#include "base/str_library.h"
#include "file/file.h"

namespace MV {
Bool GetStrChecked(File& f, Str& s) {
  if (f.left() < 4) return false;
  UInt c = f.getUInt();
  I64  bytes = I64(c & 0x7FFFFFFFu) * ((c & 0x80000000u) ? 2 : 1);
  if (bytes > f.left()) return false;
  f.skip(-4);
  f.getStr(s);
  // Texts never hold the character 0: one read raw from a file is damage.
  for (Int i = 0; i < s.length(); i++)
    if (!s[i]) return false;
  return true;
}

Bool GetStrChecked(File& f, const StrLibrary& strings, Str& s) {
  // The width of a reference follows from the library's size.
  Int  elms = strings.elms(), width = elms < 256 ? 1 : elms <= 0xFFFF ? 2 : elms > 0xFFFFFF ? 4 : 3;
  Byte b[4] = {};
  if (f.left() < width || !f.get(b, width)) return false;
  UInt pos = width == 4 ? UInt(b[0] | b[1] << 8 | b[2] << 16 | UInt(b[3]) << 24) : UInt(b[0] | b[1] << 8 | b[2] << 16);
  if (pos < UInt(elms)) {
    s = strings[Int(pos)];
    return true;
  }
  return GetStrChecked(f, s);
}

Bool GetUIntVChecked(File& f, UInt& v) {
  v = 0;
  for (Int shift = 0; shift < 35; shift += 7) {
    if (f.left() < 1) return false;
    Byte b = f.getByte();
    if (shift == 28) {
      v |= UInt(b) << 28;
      return true;
    }
    v |= UInt(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return true;
}
} // namespace MV

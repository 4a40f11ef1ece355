/*
 * Builds the list of script line numbers from generated code lines and stores or reads it as a
 * file; load must read the fields in the order save puts them.
 */
#include "edit/code/line_map.h"

#include "edit/code/checked_read.h"
#include "file/file.h"

namespace MV {
LineMap& LineMap::create(const Str& source_name, const Memc<Edit::CodeLine>& out) {
  source = source_name;
  lines.setNum(out.elms());
  for (Int i = 0; i < out.elms(); i++) lines[i] = out[i].line;
  return *this;
}

Bool LineMap::save(const Str& path) const {
  File f;
  if (!f.writeTry(path)) return false;
  f.putUInt(TAG);
  f.cmpUIntV(VERSION);
  f.putStr(source);
  f.putInt(lines.elms());
  for (Int i = 0; i < lines.elms(); i++) f.putInt(lines[i]);
  return f.close();
}

Bool LineMap::load(const Str& path) {
  File f;
  if (!f.readTry(path)) {
    source.clear();
    lines.clear();
    return false;
  }
  return load(f);
}

Bool LineMap::load(File& f) {
  source.clear();
  lines.clear();
  UInt version = 0;
  if (f.left() < 4 || f.getUInt() != TAG || !GetUIntVChecked(f, version) || version != VERSION) return false;
  Str name;
  if (!GetStrChecked(f, name) || f.left() < 4) return false;
  Int n = f.getInt();
  // Checked before the list is sized, so a damaged count cannot cause a huge allocation; 10
  // entries need 40 bytes left. The 64-bit product cannot overflow.
  if (n < 0 || I64(n) * 4 > f.left()) return false;
  lines.setNum(n);
  if (n && !f.get(lines.data(), n * 4)) {
    lines.clear();
    return false;
  }
  source = name;
  return true;
}
} // namespace MV

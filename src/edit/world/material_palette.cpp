/*
 * Maintains the list of materials that stored bytes index, and writes it in two forms: plain
 * names, or references into a shared string library. Both forms turn materials into names and back
 * through the same two functions, so a null entry travels as an empty name and keeps its position.
 * Positions are what the stored bytes mean, so whoever removes entries must also renumber those
 * bytes; clean supplies the table for it. The readers empty the palette before they read, so a
 * failed read does not bring the old entries back.
 */
#include "edit/world/material_palette.h"

#include "base/str.h"
#include "base/str_library.h"
#include "file/file.h"
#include "file/file_str_whole.h"

namespace MV::Edit {
// --- names ------------------------------------------------------------------------------------------
Str MaterialRecordName(const MaterialPtr& m) {
  if (!m) return Str();
  CChar* name = _Materials.name(m());
  return name ? Str(name) : Str();
}

MaterialPtr MaterialFromRecordName(const Str& name) {
  MaterialPtr m;
  // get, not require: a world that names a missing material still opens
  // (in the editor's tolerant mode the cache gives its empty element).
  if (name.is()) m.get(name());
  return m;
}

Bool GetLibraryStr(File& f, const StrLibrary& lib, Str& s) {
  const Int elms  = lib.elms();
  const Int width = lib.posBytes();
  if (f.left() < width) return false;
  const I64 at = f.pos();
  UInt      u  = 0;
  if (!f.get(&u, width)) return false;
  // The mark has all bits of the reference set: 255 for one byte, 65535 for two. Four bytes are
  // handled apart, because shifting a 32-bit value by 32 is undefined.
  const UInt inline_mark = width == 4 ? 0xFFFFFFFFu : (1u << (width * 8)) - 1;
  if (u == inline_mark) return GetWholeStr(f, s); // a text the library does not hold
  if (u >= UInt(elms)) return false;
  // The reference was read just to check it; getStr reads it again, so the position must go back
  // to its start.
  f.pos(at);
  lib.getStr(f, s);
  return true;
}

// --- entries ----------------------------------------------------------------------------------------
Int MaterialPalette::getMaterialIndex(const MaterialPtr& m) {
  for (Int i = _mtrls.elms() - 1; i >= 0; i--)
    if (_mtrls[i]() == m()) return i;
  if (_mtrls.elms() >= MAX) return -1;
  if (!_mtrls.elms()) {
    // The first real material of an empty palette therefore gets index 1, not 0.
    _mtrls.New(); // index 0: no material
    if (!m) return 0;
  }
  _mtrls.New() = m;
  return _mtrls.elms() - 1;
}

Bool MaterialPalette::append(const MaterialPtr& m) {
  if (_mtrls.elms() >= MAX) return false;
  _mtrls.New() = m;
  return true;
}

void MaterialPalette::remove(Int i) {
  if (i >= 1 && i < _mtrls.elms()) _mtrls.remove(i, true);
}

Bool MaterialPalette::clean(const Bool used[256], Byte remap[256]) {
  Bool all = true;
  for (Int i = 1; i < _mtrls.elms(); i++)
    if (!used[i]) all = false;
  if (all) return false;
  remap[0] = 0;
  Int next = 1;
  // The table is filled before anything is removed, while i still means the old index. With
  // entries 0 to 3 and entry 2 unused, remap[1] = 1 and remap[3] = 2.
  for (Int i = 1, n = _mtrls.elms(); i < n; i++)
    if (used[i]) remap[i] = Byte(next++);
  // Going down keeps the indices still to be visited valid after each removal.
  for (Int i = _mtrls.elms() - 1; i >= 1; i--)
    if (!used[i]) _mtrls.remove(i, true);
  return true;
}

MaterialPalette& MaterialPalette::del() {
  _mtrls.del();
  return *this;
}

void MaterialPalette::names(Memc<Str>& out) const {
  for (Int i = 0; i < _mtrls.elms(); i++) out.New() = MaterialRecordName(_mtrls[i]);
}

// --- records ----------------------------------------------------------------------------------------
Bool MaterialPalette::save(File& f) const {
  f.cmpUIntV(0);
  f.putByte(Byte(_mtrls.elms()));
  for (Int i = 0; i < _mtrls.elms(); i++) f.putStr(MaterialRecordName(_mtrls[i])());
  return f.writeOK();
}

Bool MaterialPalette::load(File& f) {
  del();
  UInt ver;
  if (!f.getUIntV(ver) || ver != 0) return false;
  Byte n;
  // Rejects a count that the rest of the file can't hold at four bytes per name, before the list
  // is sized.
  if (!f.get(&n, 1) || n > MAX || f.left() < I64(n) * 4) return false;
  _mtrls.setNum(n);
  for (Int i = 0; i < n; i++) {
    Str name;
    if (!GetWholeStr(f, name)) return false;
    _mtrls[i] = MaterialFromRecordName(name);
  }
  return true;
}

Bool MaterialPalette::compress(File& f, const StrLibrary& lib) const {
  f.putByte(Byte(_mtrls.elms()));
  for (Int i = 0; i < _mtrls.elms(); i++) lib.putPath(f, MaterialRecordName(_mtrls[i]));
  return f.writeOK();
}

Bool MaterialPalette::decompress(File& f, const StrLibrary& lib) {
  del();
  Byte n;
  if (!f.get(&n, 1) || n > MAX || f.left() < n) return false;
  _mtrls.setNum(n);
  for (Int i = 0; i < n; i++) {
    Str name;
    if (!GetLibraryStr(f, lib, name)) return false;
    _mtrls[i] = MaterialFromRecordName(name);
  }
  return true;
}
} // namespace MV::Edit

// StrLibrary: a sorted, de-duplicated table of strings written once into a
// file, after which every mention of one of its strings is written as a 1 to
// 4 byte position instead of the text. Strings without characters of 128 or
// above are pooled as 8-bit text.
//
// File form: version 0 (cmpUIntV), case_sensitive (1 byte), elms (Int),
// data_size (Int), elms Int offsets (bit 31: the entry is UTF-16), the pool.
#pragma once
#include "base/types.h"

namespace MV {
struct File;
struct Str;
template <typename T> struct Memc;

struct StrLibrary {
  StrLibrary() = default;
  StrLibrary(const Memc<Str>& strs, Bool case_sensitive) { create(strs, case_sensitive); }
  ~StrLibrary() { del(); }
  StrLibrary(const StrLibrary&) = delete;
  StrLibrary& operator=(const StrLibrary&) = delete;

  // The strings plus "" sorted by Compare(a, b, case_sensitive), equal
  // neighbours removed.
  StrLibrary& create(const Memc<Str>& strs, Bool case_sensitive);
  StrLibrary& del();

  Bool save(File& f) const; // true when f has taken every byte
  // False for any version but 0 and for a table that does not fit the data
  // left in f or points outside its pool; the table is then empty.
  Bool load(File& f);

  // A reference to s: its position in posBytes() bytes, or all bits set
  // followed by the text (File::putStr) when s is not in the library.
  void putStr(File& f, const Str& s) const;
  // The same, matching with ComparePath (separators alike, one trailing one ignored).
  void putPath(File& f, const Str& s) const;
  // Reads a reference written by putStr or putPath.
  void getStr(File& f, Str& s) const;

  Bool caseSensitive() const { return _caseSensitive; }
  Int  elms() const { return _elms; }
  Int  dataSize() const { return _dataSize; }
  // Bytes of a reference's position: 1 below 256 strings, 2 up to 0xFFFF, 3 up to 0xFFFFFF, else 4.
  Int  posBytes() const { return _elms < 256 ? 1 : _elms <= 0xFFFF ? 2 : _elms > 0xFFFFFF ? 4 : 3; }
  Str  operator[](Int i) const; // the i-th string in sorted order ("" outside)

 private:
  Bool  _caseSensitive = false;
  Int   _elms = 0;
  Int   _dataSize = 0;
  Int*  _index = null; // pool offset per string, + 0x80000000 for UTF-16 entries
  Byte* _data = null;

  Int  _find(const Str& s, Bool path) const;
  void _put(File& f, const Str& s, Bool path) const;
};
} // namespace MV

// Edit::MaterialPalette: the materials that the terrain's and the voxel
// blocks' material bytes index. Entry 0 stands for no material (a null
// reference once the palette is in use); every other material appears at
// most once; at most 255 entries.
#pragma once
#include "base/memc.h"
#include "mesh/material.h"

namespace MV {
struct File;
struct StrLibrary;

namespace Edit {
struct MaterialPalette {
  static constexpr Int MAX = 255; // indices 0 .. 254 fit one byte with room for none

  Int                elms() const { return _mtrls.elms(); }
  const MaterialPtr& operator[](Int i) const { return _mtrls[i]; }
  // Entry i, or null outside the palette (stored bytes may point anywhere).
  MaterialPtr        at(Int i) const { return InRange(i, _mtrls.elms()) ? _mtrls[i] : MaterialPtr(); }

  // The index of m, searched from the last entry; m appended when absent;
  // -1 when absent and the palette is full. An empty palette first gets its
  // entry for no material.
  Int  getMaterialIndex(const MaterialPtr& m);
  // Appends m as it is (readers and copies: stored indices keep their
  // meaning even when names repeat); false when full.
  Bool append(const MaterialPtr& m);
  void remove(Int i); // order kept; entry 0 stays
  // False, nothing changed, when every entry from 1 on is used. Otherwise
  // the unused ones are removed and remap[old] = new for each kept entry
  // (remap of removed entries left alone).
  Bool clean(const Bool used[256], Byte remap[256]);
  MaterialPalette& del();

  // version (cmpUIntV 0), Byte count, the material names (putStr, "" for none).
  Bool save(File& f) const;
  Bool load(File& f); // false for another version, a count above 255 or a short record
  // Byte count, then each name as a path reference of the library.
  Bool compress(File& f, const StrLibrary& lib) const;
  Bool decompress(File& f, const StrLibrary& lib); // false for a short record or a bad reference

  // The names the records write, for building the string library.
  void names(Memc<Str>& out) const;

 private:
  Memc<MaterialPtr> _mtrls;
  static Bool InRange(Int i, Int n) { return i >= 0 && i < n; }
};

// The name a record writes for a material ("" for none or one outside the cache).
Str MaterialRecordName(const MaterialPtr& m);
// The material of a stored name: null for "", the cache's answer otherwise.
// Never ends the program for a missing file (the editor keeps going).
MaterialPtr MaterialFromRecordName(const Str& name);
// A string reference of the library read with its bounds checked: false for
// a truncation or a position outside the library.
Bool GetLibraryStr(File& f, const StrLibrary& lib, Str& s);
} // namespace Edit
} // namespace MV

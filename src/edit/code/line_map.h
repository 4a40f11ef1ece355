// LineMap: for every line of a generated file, the script line it came
// from (-1 for generated lines), written beside the file with ".line"
// appended so that build errors can point back at the script.
//
// File: UInt tag "LINE", version (variable-length) 0, the source name
// (File string), Int count, count x Int.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "edit/code/code_line.h"

namespace MV {
struct LineMap {
  static constexpr UInt TAG = 0x454E494C; // "LINE"
  static constexpr UInt VERSION = 0;

  Str       source;
  Memc<Int> lines;

  LineMap& create(const Str& source_name, const Memc<Edit::CodeLine>& out);
  Bool save(const Str& path) const;
  // False for another tag or version, or data that ends early or holds
  // more lines than its bytes; the map is then empty.
  Bool load(const Str& path);
  Bool load(File& f);
};
} // namespace MV

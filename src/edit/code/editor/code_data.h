// "Code Editor.dat": the code editor's built-in sources, symbols, project
// items and macros, made from the engine's own headers by mvcodedecl.
//
// Form: "CDMV", version 1 (cmpUIntV), the string library, then four lists,
// each an Int count followed by its records: sources (Source records),
// symbol names (library strings), items (Byte constant, Byte opened, Byte
// type, full path, base name and icon file as library strings, a cmpUIntV
// child count, the children) and macros (Macro records).
#pragma once
#include "base/memc.h"
#include "base/memx.h"
#include "edit/code/editor/item.h"
#include "edit/code/macro.h"
#include "edit/code/source.h"
#include "edit/code/symbol_ptr.h"

namespace MV::Edit {
inline constexpr UInt CODE_DATA_VERSION = 1;
// Item records nested deeper than this make the file unreadable.
inline constexpr Int CODE_DATA_ITEM_DEPTH = 256;

// What the file holds, appended to the caller's containers.
struct CodeData {
  Memx<Source>&    sources;
  Memc<SymbolPtr>& symbols;
  Memx<Item>&      items;
  Memc<Macro>&     macros;
};

// Reads the whole file into `to`; false when anything is wrong (tag,
// version, library, a record cut short or past the bytes, items nested too
// deep, bytes left over), and then nothing is left appended.
Bool ReadCodeData(File& f, CodeData to);

// Writes what ReadCodeData reads; false when a record cannot be written.
// `names`: further strings for the library (every name the records refer
// to is added).
Bool WriteCodeData(File& f, const Memx<Source>& sources, const Memc<Symbol*>& symbols, const Memx<Item>& items,
                   const Memc<Macro>& macros, const Memc<Str>& names);
} // namespace MV::Edit

// The cached declaration records inside a source record of the code
// editor's data file: one symbol's declaration and a qualified type. Every
// name is a reference into the file's string library (an empty one: none).
// The readers take untrusted bytes: truncation, counts past the data and
// references outside the library fail, and a failed read changes nothing.
#pragma once
#include "edit/code/symbol.h"

namespace MV {
struct File;
struct StrLibrary;

// base Name, constBits byte, ptrs byte, flags UInt32, dims (UIntV count,
// each UIntV u read as Int(u + 2)), templateArgs (UIntV count, records),
// boundParam Name.
Bool ReadQualifiedType(File& f, const StrLibrary& strings, QualifiedType& t);
// False when a name is not in the library (the record is then unusable).
Bool WriteQualifiedType(File& f, const StrLibrary& strings, const QualifiedType& t);

// type, varType, depth, funcPtrLevels, pack (bytes), flags UInt32, five
// token indexes (IntV), two more with SYMF_HAS_INIT, value, funcs,
// templateParams, params, initMembers (UIntV count, Names), bases (UIntV
// count, records), parent Name. The symbol takes it (with source) only at
// its first declaration.
Bool ReadSymbolRecord(File& f, const StrLibrary& strings, Symbol& s, CodeSource* source);
Bool WriteSymbolRecord(File& f, const StrLibrary& strings, const Symbol& s);

// A name reference that must lie inside the library.
Bool GetLibraryName(File& f, const StrLibrary& strings, Str& s);
} // namespace MV

// Reads of strings from untrusted files that fail, instead of coming up
// short, when the data runs out.
#pragma once
#include "base/str.h"

namespace MV {
struct File;
struct StrLibrary;

// A File string (Int count with bit 31 for UTF-16, then the characters);
// false when the count passes the bytes left or a character is 0.
Bool GetStrChecked(File& f, Str& s);
// A reference written by StrLibrary::putStr; false when it or its inline
// text passes the bytes left.
Bool GetStrChecked(File& f, const StrLibrary& strings, Str& s);
// A variable-length unsigned integer; false when the data ends inside it.
Bool GetUIntVChecked(File& f, UInt& v);
} // namespace MV

// Length and bounded copies of zero-terminated texts. Buffer sizes count
// characters including the terminator; copies truncate silently.
#pragma once
#include "base/types.h"

namespace MV {
Int Length(CChar8* t); // 0 for null
Int Length(CChar* t);

inline Bool Is(CChar8* t) { return t && t[0]; }
inline Bool Is(CChar* t) { return t && t[0]; }

Bool HasUnicode(CChar8* t); // some byte is 0x80 or above
Bool HasUnicode(CChar* t);  // some unit is above 127

// Copy at most dest_elms - 1 characters and a terminator and return dest.
// A null dest or dest_elms <= 0 does nothing; a null src leaves dest empty.
Char8* Set(Char8* dest, CChar8* src, Int dest_elms);
Char*  Set(Char* dest, CChar8* src, Int dest_elms); // bytes through Char8To16
Char*  Set(Char* dest, CChar* src, Int dest_elms);
Char8* Set(Char8* dest, CChar* src, Int dest_elms); // units through Char16To8
// As Set, returning the number of characters copied.
Int SetLength(Char* dest, CChar* src, Int dest_elms);

// Append at most dest_elms - Length(dest) - 1 characters and a terminator.
// A null dest gives null; no room or a null src changes nothing.
Char8* Append(Char8* dest, CChar8* src, Int dest_elms);
Char*  Append(Char* dest, CChar8* src, Int dest_elms);
Char*  Append(Char* dest, CChar* src, Int dest_elms);
} // namespace MV

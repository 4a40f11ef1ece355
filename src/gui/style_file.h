// Checked reads shared by the readers of text styles, GUI styles and
// widgets: a string whose stored length runs past the bytes left fails the
// load instead of being cut short.
#pragma once
#include "base/str.h"
#include "file/file.h"

namespace MV {
// The current string form (an Int count, bit 31 for UTF-16, no terminator).
Bool StyleGetStr(File& f, Str& s);
// The old 8-bit form (an Int count, the characters and a terminator).
Bool StyleGetStr8(File& f, Str& s);
// The old UTF-16 form (an Int count, the characters and a terminator).
Bool StyleGetOldStr(File& f, Str& s);
// A version (File::cmpUIntV) that lies wholly inside the file.
Bool StyleGetVersion(File& f, UInt& version);
// The tag and the version (at most `newest`); false for anything else.
Bool StyleHeader(File& f, const char (&tag)[5], UInt newest, UInt& version);
} // namespace MV

// Reading a stored string only when all of its characters are in the file,
// so that a damaged count fails the read instead of taking what follows or
// asking for more than the file holds. Body: file_str.cpp.
#pragma once
#include "base/str.h"

namespace MV {
struct File;
// False when the count or the characters it names are not all there; else
// File::getStr.
Bool GetWholeStr(File& f, Str& s);
} // namespace MV

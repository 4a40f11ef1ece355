// Paks stored as versions of the repository, read whole into memory.
#pragma once
#include "base/mems.h"
#include "file/pak.h"

namespace MV {
// The pak in `stored` from its position to its end (a compression container
// when `compressed`), copied or decompressed into `memory`, which must live
// as long as the pak. False, with the pak empty, for anything that is not a
// whole pak, and for a pak larger than max_size bytes (at most 2 GiB),
// which is checked before anything is decompressed.
Bool VcLoadPak(File& stored, Bool compressed, Pak& pak, Mems<Byte>& memory, I64 max_size);
} // namespace MV

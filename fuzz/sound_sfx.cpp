// The engine's raw sound file reader: a hostile file must fail to open or read as
// what it holds, never crash, read outside the file, hang or allocate
// without bound.
#include "sound_stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return SoundFuzz::Run(data, size, "sfx"); }

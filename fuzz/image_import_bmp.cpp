// The engine's reader of BMP files: 8, 24 and 32 bits, colour tables, offsets and padding:
// any bytes import or fail cleanly.
#include "image_import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return MVFuzz::ImportFile("input.bmp", data, size);
}

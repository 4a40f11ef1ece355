// The engine's reader of TGA files: pixel depths, colour maps, raw rows and run packets carried across rows:
// any bytes import or fail cleanly.
#include "image_import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return MVFuzz::ImportFile("input.tga", data, size);
}

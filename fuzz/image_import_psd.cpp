// The engine's reader of Photoshop files: sections, colour modes, depths, raw and PackBits channels:
// any bytes import or fail cleanly.
#include "image_import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return MVFuzz::ImportFile("input.psd", data, size);
}

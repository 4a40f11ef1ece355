// The engine's reader of DDS files: the header, pixel formats and the computed pitch:
// any bytes import or fail cleanly.
#include "image_import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return MVFuzz::ImportFile("input.dds", data, size);
}

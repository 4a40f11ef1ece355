// ETC1 images: any stored blocks decode, differential offsets past the
// 5-bit range included.
#include "image_block_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const MV::IMAGE_TYPE types[] = {MV::IMAGE_ETC1};
  return ImageFuzz::Run(data, size, types, 1, MV::DecompressETC1);
}

// DXT1, DXT3 and DXT5 images: any stored blocks decode, and each texel read
// from the blocks equals the decoded image's pixel.
#include "image_block_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const MV::IMAGE_TYPE types[] = {MV::IMAGE_DXT1, MV::IMAGE_DXT3, MV::IMAGE_DXT5};
  return ImageFuzz::Run(data, size, types, 3, MV::DecompressDXT);
}

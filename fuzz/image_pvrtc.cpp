// PVRTC images of 2 and 4 bits a pixel: any stored words decode, with every
// modulation mode and the wrap-around at the level's edges.
#include "image_block_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const MV::IMAGE_TYPE types[] = {MV::IMAGE_PVRTC2, MV::IMAGE_PVRTC4};
  return ImageFuzz::Run(data, size, types, 2, MV::DecompressPVRTC);
}

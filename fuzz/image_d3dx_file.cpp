// The device stand-in's reading of PNG and JPEG files for D3DX: any bytes
// are refused or described within the side cap and then decode or fail.
#include <vector>

#include "fuzz_util.h"
#include "platform/d3d9/d3dx_image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace In = Platform::D3D9::Internal;
  MVFuzz::Setup();
  In::ImageFile file;
  if (!In::ProbeImage(data, size, file)) return 0;
  FUZZ_CHECK(file.width >= 1 && file.height >= 1 && file.width <= In::IMAGE_FILE_MAX_SIDE &&
             file.height <= In::IMAGE_FILE_MAX_SIDE);
  const In::FormatInfo* f = In::Format(file.format);
  FUZZ_CHECK(f && !f->block);
  // Large descriptions are only described: the decode of a few bytes into
  // gigabytes tells nothing more than a small one.
  if (uint64_t(file.width) * file.height > (1u << 22)) return 0;
  const size_t pitch = size_t(file.width) * f->bytes;
  std::vector<uint8_t> bits(pitch * file.height);
  (void)In::DecodeImage(data, size, file, bits.data(), pitch);
  return 0;
}

// Inside the D3DX image-file stand-in: the file formats themselves. PNG and
// JPEG are recognised, described and decoded; planes are encoded as PNG,
// JPEG, TGA and DDS files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3dx_image.h"

namespace Platform::D3D9::Internal {
constexpr uint32_t IMAGE_FILE_MAX_SIDE = 16384;

struct ImageFile {
  D3DXIMAGE_FILEFORMAT kind = 0;
  D3DFORMAT            format = 0; // L8, A8L8, X8R8G8B8 or A8R8G8B8
  uint32_t             width = 0, height = 0;
};

// A PNG or JPEG file with sides 1 .. IMAGE_FILE_MAX_SIDE; false otherwise.
bool ProbeImage(const uint8_t* data, size_t size, ImageFile& file);
// The probed file's pixels in its format into rows `pitch` bytes apart;
// false when the data is damaged.
bool DecodeImage(const uint8_t* data, size_t size, const ImageFile& file, uint8_t* bits, size_t pitch);

// Whole planes as files; false when the encoder fails.
bool EncodePng(const Plane& plane, std::vector<uint8_t>& out);
bool EncodeJpeg(const Plane& plane, int quality, std::vector<uint8_t>& out);
bool EncodeTga(const Plane& plane, std::vector<uint8_t>& out);
bool EncodeDds(const Plane& plane, std::vector<uint8_t>& out);

// A whole file for D3DX's file calls; false when it can't be read (or is
// beyond 2 GiB).
bool ReadWhole(const char16_t* name, std::vector<uint8_t>& out);
} // namespace Platform::D3D9::Internal

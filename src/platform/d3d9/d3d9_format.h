// Inside the Direct3D 9 stand-in: what it knows of each format (bytes per
// pixel or per 4 x 4 block, depth), the padded layout of one level, and the
// conversion of a pixel to and from float RGBA.
#pragma once
#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace Platform::D3D9::Internal {
struct FormatInfo {
  D3DFORMAT format;
  uint8_t   bytes;  // per pixel, or per 4 x 4 block
  bool      block;  // DXT1, DXT3, DXT5
  bool      depth;  // a depth(-stencil) format: no colour
  bool      colour; // converts to and from float RGBA
};
// Null for a format the stand-in does not make.
const FormatInfo* Format(D3DFORMAT format);

// One level's layout: bytes of a row (of blocks), rows (of blocks), and the
// padded row and slice pitches: a row's bytes rounded up to 64 and 32 more,
// a slice's rows and 64 bytes more when the level has depth.
struct Layout {
  uint32_t rowBytes, rows, pitch;
  uint64_t slicePitch, bytes;
};
Layout LevelLayout(const FormatInfo& f, uint32_t width, uint32_t height, uint32_t depth);

// One pixel of a non-block colour format; false for the others.
bool Decode(D3DFORMAT format, const uint8_t* pixel, float rgba[4]);
bool Encode(D3DFORMAT format, const float rgba[4], uint8_t* pixel);

// The depth (0..1) of one pixel of a depth format, and a depth written into
// one, its stencil bits kept; false for formats without a depth the stand-in
// keeps. The 24-bit formats hold the depth above the low byte.
bool DepthDecode(D3DFORMAT format, const uint8_t* pixel, float& depth);
bool DepthEncode(D3DFORMAT format, float depth, uint8_t* pixel);

float    HalfToFloat(uint16_t h);
uint16_t FloatToHalf(float f);
} // namespace Platform::D3D9::Internal

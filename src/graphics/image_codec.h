// The block-compressed codecs: DXT1/3/5 (S3TC), ETC1 and PVRTC (version 1,
// 2 and 4 bits per pixel). Decoders turn a whole block image into a soft
// image; encoders write the top level of an image already made in their
// type; the texel decoders serve pixel reads of DXT images.
#pragma once
#include "graphics/image.h"

namespace MV {
// Single texels (x, y in 0..3) and whole 4 x 4 blocks, written as blue,
// green, red, alpha bytes with rows `pitch` bytes apart.
Color DecodeDXT1Texel(const Byte* block, Int x, Int y);
Color DecodeDXT3Texel(const Byte* block, Int x, Int y);
Color DecodeDXT5Texel(const Byte* block, Int x, Int y);
void  DecodeDXT1Block(const Byte* block, Byte* out, Int pitch);
void  DecodeDXT3Block(const Byte* block, Byte* out, Int pitch);
void  DecodeDXT5Block(const Byte* block, Byte* out, Int pitch);
// An ETC1 block (its two words as read big-endian) into the red, green, blue
// pixels at (x, y) of an image `width` pixels wide.
void  DecodeETC1Block(UInt index_word, UInt colour_word, Byte* rgb, Int width, Int x, Int y);
// The eight ETC1 modifier tables, columns {-large, -small, +small, +large}.
extern const Int Etc1Modifiers[8][4];
// A level of PVRTC words (twiddled) into width x height red, green, blue,
// alpha pixels; width a multiple of the word width (8 for 2 bits, 4 for 4
// bits), nothing when height < 4.
void  PvrtcDecode(const Byte* words, Byte* pixels, Int width, Int height, Bool two_bits);
// The index of the word at (x, y) of a level of nx x ny words.
UInt  PvrtcTwiddle(UInt x, UInt y, UInt nx, UInt ny);

// Decoders: dest becomes a soft image of one level ("B8G8R8A8" for DXT,
// "R8G8B8A8" for PVRTC, "R8G8B8" for ETC1) with the source's visible size.
// False for a source of another type, when dest can't be made, and when
// the source can't be locked (dest made and sized, unfilled).
Bool DecompressDXT(const Image& src, Image& dest);
Bool DecompressPVRTC(const Image& src, Image& dest);
Bool DecompressETC1(const Image& src, Image& dest);

// Encoders into dest's top level. DXT: quality 0 range fit, 1 cluster fit,
// 2 iterative cluster fit (libsquish), perceptual or uniform metric, colour
// weighted by alpha; for a 2D source the device's conversion is tried first.
Bool CompressDXT(const Image& src, Image& dest, Int quality, Bool perceptual, Bool weight_by_alpha);
// Through CompressPVRTCFunc; false while none is installed.
Bool CompressPVRTC(const Image& src, Image& dest);
// Through the block encoders of Etc1BlockEncoders (graphics/image_etc1_encoder.h);
// quality limited to 0..2.
Bool CompressETC1(const Image& src, Image& dest, Int quality, Bool perceptual);

// The PVRTC compressor an application may install: width x height pixels of
// red, green, blue, alpha bytes, rows top to bottom, into a block of
// twiddled words allocated with malloc (the caller frees it) and its size.
extern Bool (*CompressPVRTCFunc)(Int width, Int height, const Byte* pixels, Bool two_bits_per_pixel, Byte** out_data,
                                 Int* out_size);

// What CompressDXT hands libsquish for a destination type: the flags (the
// DXT kind, the fit by quality - none of the three fits for other qualities,
// colour weighting by alpha) and the colour metric, which libsquish takes
// as weights: (0.2126, 0.7152, 0.0722) when perceptual, null (uniform) otherwise.
struct DxtSquishSetup {
  Int        flags;
  const Flt* metric;
};
DxtSquishSetup DxtSquishSettings(IMAGE_TYPE type, Int quality, Bool perceptual, Bool weight_by_alpha);
} // namespace MV

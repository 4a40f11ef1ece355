// The block codecs on soft images: DXT texels, blocks, whole images and the
// software encoder against libsquish; ETC1 blocks and the encoder's frame;
// PVRTC words, twiddling, wrap-around and modulation; the PVRTC hook.
#include <gtest/gtest.h>
#include <squish.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/color.h"
#include "graphics/color_print.h"
#include "graphics/image_codec.h"
#include "graphics/image_etc1_encoder.h"

using namespace MV;

namespace {
// --- DXT -----------------------------------------------------------------------------------------
void CodecPut16(Byte* p, UInt v) { p[0] = Byte(v), p[1] = Byte(v >> 8); }

TEST(ImageCodecTest, DxtTexelsFollowTheArithmeticRules) {
  Byte b[16] = {};
  // Equal colours (5-bit red 16): three colours, entry 3 transparent; 16 decodes to 131.
  CodecPut16(b, 0x8000);
  CodecPut16(b + 2, 0x8000);
  b[4] = 0xE4; // texels 0..3 take entries 0..3
  EXPECT_EQ(DecodeDXT1Texel(b, 0, 0), Color(131, 0, 0, 255));
  EXPECT_EQ(DecodeDXT1Texel(b, 2, 0), Color(131, 0, 0, 255));
  EXPECT_EQ(DecodeDXT1Texel(b, 3, 0), TRANSPARENT);
  // Colour 0 above colour 1: four colours, thirds rounded.
  CodecPut16(b, 0xFFFF);
  CodecPut16(b + 2, 0x0000 | (32 << 5)); // 6-bit green 32 -> 129
  EXPECT_EQ(DecodeDXT1Texel(b, 1, 0), Color(0, 129, 0, 255));
  EXPECT_EQ(DecodeDXT1Texel(b, 2, 0), Color(170, 213, 170, 255));
  EXPECT_EQ(DecodeDXT1Texel(b, 3, 0), Color(85, 171, 85, 255));

  // DXT3: alpha nibbles times 17; the colour block always has four colours.
  Byte d3[16] = {};
  d3[0] = 0x5F; // texel (0,0) alpha 15, texel (1,0) alpha 5
  CodecPut16(d3 + 8, 0x0000);
  CodecPut16(d3 + 10, 0xFFFF);
  d3[12] = 0xE4;
  EXPECT_EQ(DecodeDXT3Texel(d3, 0, 0), Color(0, 0, 0, 255));
  EXPECT_EQ(DecodeDXT3Texel(d3, 1, 0), Color(255, 255, 255, 85));
  EXPECT_EQ(DecodeDXT3Texel(d3, 2, 0).r, 85);
  EXPECT_EQ(DecodeDXT3Texel(d3, 3, 0).r, 170);

  // DXT5: eight alphas when alpha 0 is above alpha 1, else six with 0 and 255.
  Byte d5[16] = {};
  d5[0] = 200;
  d5[1] = 10;
  d5[2] = Byte(2 | (6 << 3) | (3 << 6)); // texel 0 -> entry 2, texel 1 -> 6, texel 2 -> 7 (bits 6..8)
  d5[3] = 1;
  EXPECT_EQ(DecodeDXT5Texel(d5, 0, 0).a, (6 * 200 + 10 + 3) / 7);
  EXPECT_EQ(DecodeDXT5Texel(d5, 1, 0).a, (2 * 200 + 5 * 10 + 3) / 7);
  d5[0] = d5[1] = 100;
  EXPECT_EQ(DecodeDXT5Texel(d5, 0, 0).a, 100);
  EXPECT_EQ(DecodeDXT5Texel(d5, 1, 0).a, 0);
  EXPECT_EQ(DecodeDXT5Texel(d5, 2, 0).a, 255);

  // The block decoders write what the texel decoders read, as blue, green, red, alpha.
  std::srand(7);
  for (Int n = 0; n < 200; n++) {
    Byte block[16];
    for (Byte& v : block) v = Byte(std::rand());
    Byte out[3][4 * 20];
    DecodeDXT1Block(block, out[0], 20);
    DecodeDXT3Block(block, out[1], 20);
    DecodeDXT5Block(block, out[2], 20);
    for (Int i = 0; i < 16; i++) {
      Int   x = i & 3, y = i >> 2;
      Color c[3] = {DecodeDXT1Texel(block, x, y), DecodeDXT3Texel(block, x, y), DecodeDXT5Texel(block, x, y)};
      for (Int k = 0; k < 3; k++) {
        const Byte* p = out[k] + y * 20 + x * 4;
        ASSERT_EQ(Color(p[2], p[1], p[0], p[3]), c[k]) << k << " " << i;
      }
    }
  }
}

TEST(ImageCodecTest, DxtImagesDecodeToTheirVisibleSize) {
  Image dxt, out;
  ASSERT_TRUE(dxt.createSoftTry(6, 6, 2, IMAGE_DXT1));
  EXPECT_EQ(dxt.pitch(), 16u);
  // Slice 1, block (1, 1): a solid colour (both colours equal: entry 0 everywhere).
  Byte* block = dxt.data() + dxt.pitch2() + dxt.pitch() + 8;
  CodecPut16(block, 0x07E0);
  CodecPut16(block + 2, 0x07E0);
  ASSERT_TRUE(DecompressDXT(dxt, out));
  EXPECT_EQ(out.type(), IMAGE_B8G8R8A8);
  EXPECT_EQ(out.mode(), IMAGE_SOFT);
  EXPECT_EQ(out.hwX(), 8);
  EXPECT_EQ(out.hwY(), 8);
  EXPECT_EQ(out.x(), 6);
  EXPECT_EQ(out.y(), 6);
  EXPECT_EQ(out.z(), 2);
  EXPECT_EQ(out.color3D(4, 4, 1), GREEN);
  EXPECT_EQ(out.color3D(5, 5, 1), GREEN);
  EXPECT_EQ(out.color3D(3, 4, 1), BLACK);
  EXPECT_EQ(out.color3D(6, 6, 1), TRANSPARENT); // beyond the visible size
  EXPECT_EQ(dxt.color3D(5, 5, 1), GREEN);       // texels read straight from the blocks
  EXPECT_EQ(dxt.color3D(5, 6, 1), TRANSPARENT);
  EXPECT_EQ(dxt.pixel3DF(4, 4, 1), 0.0f);

  // Wrong types fail and leave the output alone.
  Image etc;
  ASSERT_TRUE(etc.createSoftTry(4, 4, 1, IMAGE_ETC1));
  EXPECT_FALSE(DecompressDXT(etc, out));
  EXPECT_FALSE(DecompressETC1(dxt, out));
  EXPECT_FALSE(DecompressPVRTC(dxt, out));
  EXPECT_EQ(out.x(), 6);
  EXPECT_FALSE(CompressDXT(dxt, out, 0, true, false)); // out is not a DXT image
  EXPECT_FALSE(CompressETC1(dxt, out, 0, true));
  EXPECT_FALSE(CompressPVRTC(dxt, out));
  EXPECT_FALSE(DecompressDXT(dxt, dxt));
}

TEST(ImageCodecTest, TheLibsquishSettingsByQualityMetricAndAlpha) {
  struct Row { IMAGE_TYPE type; Int quality; Bool perceptual, alpha; Int flags; } rows[] = {
      {IMAGE_DXT1, 0, true, false, squish::kDxt1 | squish::kColourRangeFit},
      {IMAGE_DXT3, 1, false, false, squish::kDxt3 | squish::kColourClusterFit},
      {IMAGE_DXT5, 2, true, true, squish::kDxt5 | squish::kColourIterativeClusterFit | squish::kWeightColourByAlpha},
      {IMAGE_DXT5, 3, false, true, squish::kDxt5 | squish::kWeightColourByAlpha},
      {IMAGE_DXT1, -1, false, false, squish::kDxt1},
  };
  for (const Row& r : rows) {
    DxtSquishSetup s = DxtSquishSettings(r.type, r.quality, r.perceptual, r.alpha);
    EXPECT_EQ(s.flags, r.flags) << r.quality;
    if (r.perceptual) {
      ASSERT_NE(s.metric, nullptr);
      EXPECT_EQ(s.metric[0], 0.2126f);
      EXPECT_EQ(s.metric[1], 0.7152f);
      EXPECT_EQ(s.metric[2], 0.0722f);
    } else {
      EXPECT_EQ(s.metric, nullptr);
    }
  }
}

// A gradient with some texture, as RGBA.
Color CodecTestPixel(Int x, Int y) {
  return Color(Byte(x * 4), Byte(y * 4), Byte((x * y) & 255), Byte(255 - ((x + 2 * y) & 127)));
}

TEST(ImageCodecTest, SoftwareDxtMatchesLibsquishBlockForBlockAndRoundTrips) {
  // A 6 x 6 source into DXT1: four blocks, the right and bottom ones repeating the last column and row.
  Image src, dxt;
  ASSERT_TRUE(src.createSoftTry(6, 6, 1, IMAGE_R8G8B8A8));
  for (Int y = 0; y < 6; y++)
    for (Int x = 0; x < 6; x++) src.color(x, y, CodecTestPixel(x * 9, y * 7));
  ASSERT_TRUE(dxt.createSoftTry(6, 6, 1, IMAGE_DXT1));
  ASSERT_TRUE(CompressDXT(src, dxt, 1, true, false));
  DxtSquishSetup s = DxtSquishSettings(IMAGE_DXT1, 1, true, false);
  for (Int by = 0; by < 2; by++)
    for (Int bx = 0; bx < 2; bx++) {
      Color px[16];
      for (Int i = 0; i < 16; i++) px[i] = src.color(Min(bx * 4 + (i & 3), 5), Min(by * 4 + (i >> 2), 5));
      Byte want[8];
      squish::Compress(&px[0].r, want, s.flags, const_cast<Flt*>(s.metric));
      EXPECT_EQ(std::memcmp(dxt.data() + by * dxt.pitch() + bx * 8, want, 8), 0) << bx << "," << by;
    }

  // DXT5 of a smooth 64 x 64 image comes back above 35 dB.
  Image big, d5, back;
  ASSERT_TRUE(big.createSoftTry(64, 64, 1, IMAGE_B8G8R8A8));
  for (Int y = 0; y < 64; y++)
    for (Int x = 0; x < 64; x++) big.color(x, y, Color(Byte(x * 4), Byte(y * 4), Byte((x + y) * 2), Byte(255 - x * 2)));
  ASSERT_TRUE(d5.createSoftTry(64, 64, 1, IMAGE_DXT5));
  ASSERT_TRUE(CompressDXT(big, d5, 0, true, false));
  ASSERT_TRUE(DecompressDXT(d5, back));
  Dbl err = 0;
  for (Int y = 0; y < 64; y++)
    for (Int x = 0; x < 64; x++) {
      Color a = big.color(x, y), b = back.color(x, y);
      err += Sqr(Dbl(a.r) - b.r) + Sqr(Dbl(a.g) - b.g) + Sqr(Dbl(a.b) - b.b) + Sqr(Dbl(a.a) - b.a);
    }
  Dbl psnr = 10 * std::log10(255.0 * 255.0 / (err / (64 * 64 * 4)));
  EXPECT_GT(psnr, 35.0) << psnr;
  RecordProperty("psnr", std::to_string(psnr));
  // Our decoding of libsquish's blocks stays within the expansion's rounding of libsquish's own.
  Byte mine[64], theirs[64];
  for (Int i = 0; i < 16; i++) {
    Color c = back.color(i & 3, i >> 2);
    std::memcpy(mine + i * 4, &c, 4);
  }
  squish::Decompress(theirs, d5.data(), squish::kDxt5);
  for (Int i = 0; i < 64; i++) EXPECT_NEAR(mine[i], theirs[i], 2) << i;
}

// --- ETC1 -----------------------------------------------------------------------------------------
TEST(ImageCodecTest, Etc1BlocksInBothModes) {
  // Individual: (15, 8, 0) and (0, 1, 15) as 4-bit colours, tables 0 and 7, left and right halves.
  UInt colour = 0xF0810F1Cu, index = (1u << 6) | (1u << 22); // pixel (1, 2) takes index 3: the large negative step
  Byte rgb[4 * 4 * 3];
  DecodeETC1Block(index, colour, rgb, 4, 0, 0);
  auto px = [&](Int x, Int y) { const Byte* p = rgb + (y * 4 + x) * 3; return Color(p[0], p[1], p[2], 255); };
  EXPECT_EQ(px(0, 0), Color(255, 138, 2, 255));
  EXPECT_EQ(px(1, 2), Color(247, 128, 0, 255));
  EXPECT_EQ(px(3, 0), Color(47, 64, 255, 255));
  // Differential, flipped: red 16 widens to 132; offsets past 0..31 are formed in 8 bits.
  colour = (16u << 27) | (7u << 24) | (7u << 16) | (31u << 11) | (3u << 8) | (1u << 5) | (2u << 2) | 2 | 1;
  DecodeETC1Block(0, colour, rgb, 4, 0, 0);
  EXPECT_EQ(px(0, 0), Color(137, 5, 255, 255));
  EXPECT_EQ(px(3, 1), Color(137, 5, 255, 255));
  EXPECT_EQ(px(0, 3), Color(132, 255, 33, 255)); // second colour (15, 255 wrapped, 34) + 9

  // A whole image: words stored big-endian, output of the padded size with the visible one.
  Image etc, out;
  ASSERT_TRUE(etc.createSoftTry(6, 5, 1, IMAGE_ETC1));
  Byte* block = etc.data() + etc.pitch() + 8; // block (1, 1)
  const Byte bytes[8] = {0xF0, 0x81, 0x0F, 0x1C, 0, 0x40, 0, 0x40};
  std::memcpy(block, bytes, 8);
  ASSERT_TRUE(DecompressETC1(etc, out));
  EXPECT_EQ(out.type(), IMAGE_R8G8B8);
  EXPECT_EQ(out.hwX(), 8);
  EXPECT_EQ(out.x(), 6);
  EXPECT_EQ(out.y(), 5);
  EXPECT_EQ(out.color(4, 4), Color(255, 138, 2, 255));
  EXPECT_EQ(out.color(5, 6), BLACK); // outside: the raw 0 of a type without alpha
}

struct Etc1Call {
  Int q, p;
};
std::vector<Etc1Call> Etc1Calls;
Int                   Etc1Inits = 0;
template <Int Q, Int P>
void Etc1RecordingEncoder(const Byte* rgb, Byte* scratch, Int width, Int, Int x, Int y, UInt& colour, UInt& index) {
  ASSERT_NE(scratch, nullptr);
  Etc1Calls.push_back({Q, P});
  const Byte* p = rgb + (y * width + x) * 3;
  colour = 0x01020300u | p[0];
  index = (UInt(x) << 16) | UInt(y);
}

TEST(ImageCodecTest, TheEtc1EncoderFrame) {
  Image src, etc;
  ASSERT_TRUE(src.createSoftTry(3, 3, 1, IMAGE_B8G8R8A8));
  for (Int y = 0; y < 3; y++)
    for (Int x = 0; x < 3; x++) src.color(x, y, Color(Byte(10 * x + y), 0, 0, 255));
  ASSERT_TRUE(etc.createSoftTry(6, 6, 1, IMAGE_ETC1));
  std::memset(etc.data(), 0x77, etc.pitch2());
  // An emptied entry: false, nothing written.
  Etc1BlockEncoder saved[3][2];
  std::memcpy(saved, Etc1BlockEncoders, sizeof(saved));
  void (*saved_init)() = Etc1InitModifiers;
  Etc1BlockEncoders[0][1] = null;
  EXPECT_FALSE(CompressETC1(src, etc, 0, true));
  EXPECT_EQ(etc.data()[0], 0x77);

  Etc1BlockEncoders[0][0] = Etc1RecordingEncoder<0, 0>;
  Etc1BlockEncoders[0][1] = Etc1RecordingEncoder<0, 1>;
  Etc1BlockEncoders[1][0] = Etc1RecordingEncoder<1, 0>;
  Etc1BlockEncoders[1][1] = Etc1RecordingEncoder<1, 1>;
  Etc1BlockEncoders[2][0] = Etc1RecordingEncoder<2, 0>;
  Etc1BlockEncoders[2][1] = Etc1RecordingEncoder<2, 1>;
  Etc1Inits = 0;
  Etc1InitModifiers = [] { Etc1Inits++; };
  struct Row { Int quality; Bool perceptual; Int q, p; } rows[] = {{-5, true, 0, 1}, {1, false, 1, 0}, {7, true, 2, 1}};
  for (const Row& r : rows) {
    Etc1Calls.clear();
    ASSERT_TRUE(CompressETC1(src, etc, r.quality, r.perceptual));
    ASSERT_EQ(Etc1Calls.size(), 4u); // every block of the 8 x 8 work image
    EXPECT_EQ(Etc1Calls[0].q, r.q);
    EXPECT_EQ(Etc1Calls[0].p, r.p);
  }
  EXPECT_EQ(Etc1Inits, 3);
  // Block (1, 1): its first work pixel (4, 4) repeats the source's last pixel (2, 2).
  const Byte* block = etc.data() + etc.pitch() + 8;
  const Byte  want[8] = {0x01, 0x02, 0x03, 22, 0x00, 0x04, 0x00, 0x04};
  EXPECT_EQ(std::memcmp(block, want, 8), 0);
  std::memcpy(Etc1BlockEncoders, saved, sizeof(saved));
  Etc1InitModifiers = saved_init;
}

// --- PVRTC ----------------------------------------------------------------------------------------
TEST(ImageCodecTest, PvrtcWordsAreTwiddled) {
  const UInt four_by_two[8] = {PvrtcTwiddle(0, 0, 4, 2), PvrtcTwiddle(0, 1, 4, 2), PvrtcTwiddle(1, 0, 4, 2),
                               PvrtcTwiddle(1, 1, 4, 2), PvrtcTwiddle(2, 0, 4, 2), PvrtcTwiddle(2, 1, 4, 2),
                               PvrtcTwiddle(3, 0, 4, 2), PvrtcTwiddle(3, 1, 4, 2)};
  for (UInt i = 0; i < 8; i++) EXPECT_EQ(four_by_two[i], i);
  EXPECT_EQ(PvrtcTwiddle(0, 2, 2, 4), 4u);
  EXPECT_EQ(PvrtcTwiddle(1, 3, 2, 4), 7u);
  EXPECT_EQ(PvrtcTwiddle(2, 1, 4, 4), 9u);
  EXPECT_EQ(PvrtcTwiddle(3, 3, 4, 4), 15u);
}

void CodecPutWord(Byte* words, UInt index, UInt modulation, UInt colour) {
  for (Int i = 0; i < 4; i++) {
    words[index * 8 + i] = Byte(modulation >> (8 * i));
    words[index * 8 + 4 + i] = Byte(colour >> (8 * i));
  }
}

TEST(ImageCodecTest, PvrtcFourBitsPunchThroughAndWrapAround) {
  // Colour bit 0 set and modulation 2: the midpoint of A (red) and B (blue) with alpha 0.
  Image pvr, out;
  ASSERT_TRUE(pvr.createSoftTry(8, 8, 1, IMAGE_PVRTC4));
  for (UInt w = 0; w < 4; w++) CodecPutWord(pvr.data(), w, 0xAAAAAAAAu, 0x801F0000u | 0xFC01u);
  ASSERT_TRUE(DecompressPVRTC(pvr, out));
  EXPECT_EQ(out.type(), IMAGE_R8G8B8A8);
  for (Int y = 0; y < 8; y++)
    for (Int x = 0; x < 8; x++) ASSERT_EQ(out.color(x, y), Color(127, 0, 127, 0)) << x << "," << y;

  // Word column 0 white, column 1 black (A only): the left edge blends with the last column.
  for (UInt w = 0; w < 4; w++) CodecPutWord(pvr.data(), w, 0, w < 2 ? 0xFFFEu : 0x8000u);
  ASSERT_TRUE(DecompressPVRTC(pvr, out));
  EXPECT_EQ(out.color(2, 3), WHITE);                     // the centre of a white word
  EXPECT_EQ(out.color(6, 3), BLACK);                     // the centre of a black word
  EXPECT_EQ(out.color(0, 3), Color(127, 127, 127, 255)); // half of each: wrapped
  EXPECT_EQ(out.color(4, 3), Color(127, 127, 127, 255));
  EXPECT_EQ(out.color(1, 0), Color(191, 191, 191, 255));

  // Translucent A: 3-bit alpha doubled, 4-bit colours widened.
  for (UInt w = 0; w < 4; w++) CodecPutWord(pvr.data(), w, 0, (7u << 12) | (15u << 8) | (0u << 4) | (7u << 1));
  ASSERT_TRUE(DecompressPVRTC(pvr, out));
  EXPECT_EQ(out.color(3, 3), Color(255, 0, 255, 238)); // alpha 14 -> 14 x 17
}

TEST(ImageCodecTest, PvrtcTwoBitsInterpolateTheMissingPixels) {
  // Stored pixels of rows 0 and 2 are 8 (all B), of rows 1 and 3 are 0: a
  // missing pixel of row 0 is 4, 8 or 0 by the flags at bits 0 and 20.
  struct Row { UInt modulation; Byte red; } rows[] = {{0x00FF00FEu, 127}, {0x00EF00FFu, 255}, {0x00FF00FFu, 0}};
  for (const Row& r : rows) {
    Image pvr, out;
    ASSERT_TRUE(pvr.createSoftTry(16, 8, 1, IMAGE_PVRTC2));
    EXPECT_EQ(pvr.hwX(), 16);
    EXPECT_EQ(pvr.hwY(), 16); // from the larger side's power of two
    for (UInt w = 0; w < 8; w++) CodecPutWord(pvr.data(), w, r.modulation, 0xFFFF0000u | 0x8001u);
    ASSERT_TRUE(DecompressPVRTC(pvr, out));
    EXPECT_EQ(out.color(1, 0).r, r.red) << std::hex << r.modulation;
    EXPECT_EQ(out.color(0, 0).r, 255);
    EXPECT_EQ(out.color(1, 1).r, 0);
  }
  // Colour bit 0 clear: one bit per pixel, in row order.
  Image pvr, out;
  ASSERT_TRUE(pvr.createSoftTry(16, 8, 1, IMAGE_PVRTC2));
  for (UInt w = 0; w < 8; w++) CodecPutWord(pvr.data(), w, 0x00000002u, 0xFFFF0000u | 0x8000u);
  ASSERT_TRUE(DecompressPVRTC(pvr, out));
  EXPECT_EQ(out.color(1, 0).r, 255);
  EXPECT_EQ(out.color(0, 0).r, 0);
  EXPECT_EQ(out.color(9, 4).r, 255);
}

Int               PvrtcHookCalls = 0;
Int               PvrtcHookSize = 0;
std::vector<Byte> PvrtcHookFirst;
Bool PvrtcTestCompressor(Int width, Int height, const Byte* pixels, Bool two_bits, Byte** out, Int* size) {
  PvrtcHookCalls++;
  PvrtcHookFirst.assign(pixels, pixels + 8);
  Int bytes = PvrtcHookSize ? PvrtcHookSize : width * height * (two_bits ? 2 : 4) / 8;
  *out = static_cast<Byte*>(std::malloc(size_t(bytes)));
  for (Int i = 0; i < bytes; i++) (*out)[i] = Byte(i);
  *size = bytes;
  return width != 99;
}

TEST(ImageCodecTest, PvrtcEncodingGoesThroughTheInstalledCompressor) {
  Image src, pvr;
  ASSERT_TRUE(src.createSoftTry(1, 1, 1, IMAGE_B8G8R8A8));
  src.color(0, 0, Color(1, 2, 3, 4));
  ASSERT_TRUE(pvr.createSoftTry(8, 8, 1, IMAGE_PVRTC4));
  EXPECT_FALSE(CompressPVRTC(src, pvr)); // none installed
  PvrtcHookCalls = 0;
  CompressPVRTCFunc = PvrtcTestCompressor;
  ASSERT_TRUE(CompressPVRTC(src, pvr));
  EXPECT_EQ(PvrtcHookCalls, 1);
  EXPECT_EQ(PvrtcHookFirst, (std::vector<Byte>{1, 2, 3, 4, 1, 2, 3, 4})); // red, green, blue, alpha; the edge repeated
  for (Int i = 0; i < 32; i++) EXPECT_EQ(pvr.data()[i], Byte(i));
  // A block of the wrong size is not copied.
  std::memset(pvr.data(), 0, 32);
  PvrtcHookSize = 31;
  EXPECT_FALSE(CompressPVRTC(src, pvr));
  EXPECT_EQ(pvr.data()[5], 0);
  PvrtcHookSize = 0;
  CompressPVRTCFunc = null;
}
} // namespace

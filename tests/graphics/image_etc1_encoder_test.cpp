// The ETC1 block encoder: uniform and split blocks, the first of equal
// results kept, differential searches where quality 0 codes individually,
// the quantisers, and every encoder's words decoding to the error its table
// search measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/image.h"
#include "graphics/image_codec.h"
#include "graphics/image_etc1_encoder.h"

using namespace MV;

namespace image_etc1_encoder_test {
// One 4 x 4 block image of RGB bytes.
struct Block {
  Byte rgb[48] = {};
  Byte scratch[48] = {};
  void set(Int i, Int j, Int r, Int g, Int b) {
    Byte* p = rgb + (j * 4 + i) * 3;
    p[0] = Byte(r), p[1] = Byte(g), p[2] = Byte(b);
  }
};

struct Words {
  UInt colour = 0, index = 0;
  Bool diff() const { return colour & 2; }
  Bool flip() const { return colour & 1; }
};
Words Encode(Block& b, Etc1BlockEncoder encoder) {
  Words w;
  encoder(b.rgb, b.scratch, 4, 4, 0, 0, w.colour, w.index);
  return w;
}

// The base colours the colour word gives each half (8 bits a channel).
void Bases(UInt w, Int base[2][3]) {
  for (Int c = 0; c < 3; c++)
    if (w & 2) {
      const Int shift = 27 - 8 * c, v = Int((w >> shift) & 31);
      Int       d = Int((w >> (shift - 3)) & 7);
      if (d >= 4) d -= 8;
      base[0][c] = (v << 3) | (v >> 2);
      base[1][c] = ((v + d) << 3) | ((v + d) >> 2);
    } else {
      const Int shift = 28 - 8 * c;
      base[0][c] = Int((w >> shift) & 15) * 17;
      base[1][c] = Int((w >> (shift - 4)) & 15) * 17;
    }
}

class Etc1EncoderTest : public testing::Test {
 protected:
  void SetUp() override { Etc1InitModifiers(); }
};

TEST_F(Etc1EncoderTest, AUniformBlockIsDifferentialWithOffsetZero) {
  Block b;
  for (Int i = 0; i < 16; i++) b.set(i & 3, i >> 2, 90, 140, 30);
  for (Etc1BlockEncoder e : {Etc1CompressBlockFast, Etc1CompressBlockFastPerceptual}) {
    Words w = Encode(b, e);
    EXPECT_TRUE(w.diff());
    EXPECT_EQ(w.colour & 0x07070700u, 0u); // the three offsets
    EXPECT_FALSE(w.flip());
  }
}

TEST_F(Etc1EncoderTest, BlackAndWhiteHalvesAreIndividualUnflippedAndExact) {
  Block b;
  for (Int i = 0; i < 16; i++) b.set(i & 3, i >> 2, (i & 3) < 2 ? 0 : 255, (i & 3) < 2 ? 0 : 255, (i & 3) < 2 ? 0 : 255);
  for (Bool perceptual : {false, true}) {
    Words w = Encode(b, perceptual ? Etc1CompressBlockFastPerceptual : Etc1CompressBlockFast);
    EXPECT_FALSE(w.diff());
    EXPECT_FALSE(w.flip()); // split 1 is exact too, but comes second
    Int base[2][3];
    Bases(w.colour, base);
    EXPECT_EQ(base[0][0], 0);
    EXPECT_EQ(base[1][2], 255);
    EXPECT_EQ(Etc1BlockError(b.rgb, b.scratch, 4, 0, 0, w.colour, w.index, perceptual), 0);
  }
}

TEST_F(Etc1EncoderTest, HalvesFiveApartAreSearchedDifferentiallyAboveQualityZero) {
  // Rounded averages 10 and 15 (5 bits): quality 0 codes split 0 individually.
  Block b;
  for (Int i = 0; i < 16; i++) {
    const Int v = (i & 3) < 2 ? 82 : 123;
    b.set(i & 3, i >> 2, v, v, v);
  }
  Words fast = Encode(b, Etc1CompressBlockFast), medium = Encode(b, Etc1CompressBlockMedium),
        thorough = Encode(b, Etc1CompressBlockThorough);
  EXPECT_FALSE(fast.flip());
  EXPECT_FALSE(fast.diff());
  EXPECT_FALSE(medium.flip());
  EXPECT_TRUE(medium.diff());
  // Thorough takes the individual result only when strictly better.
  const Dbl em = Etc1BlockError(b.rgb, b.scratch, 4, 0, 0, medium.colour, medium.index, false),
            et = Etc1BlockError(b.rgb, b.scratch, 4, 0, 0, thorough.colour, thorough.index, false),
            ef = Etc1BlockError(b.rgb, b.scratch, 4, 0, 0, fast.colour, fast.index, false);
  EXPECT_LE(et, em);
  EXPECT_LE(em, ef);
}

TEST_F(Etc1EncoderTest, TheTableSearchKeepsTheFirstOfEqualResults) {
  Block b;
  for (Int i = 0; i < 16; i++) b.set(i & 3, i >> 2, 100, 100, 100);
  const Etc1Half h = Etc1GetHalf(b.rgb, 4, 0, 0, 0, 0);
  const Int base[3] = {100, 100, 100};
  const Etc1Table t = Etc1BestTable(h, base, false);
  EXPECT_EQ(t.table, 0); // +-2 is the least error
  EXPECT_EQ(t.error, 8 * 3 * 4);
  // Column -2 (index 2: msb 1, lsb 0) comes before +2 (index 0).
  EXPECT_EQ(t.msb, 0xFFu);
  EXPECT_EQ(t.lsb, 0u);
  // Perceptual errors are truncated: 8 * (0.299 + 0.587 + 0.114) * 4 = 32.
  const Int perceptual = Etc1BestTable(h, base, true).error;
  EXPECT_TRUE(perceptual == 31 || perceptual == 32) << perceptual;
  const Etc1Half top = Etc1GetHalf(b.rgb, 4, 0, 0, 1, 0);
  EXPECT_EQ(top.pos[1], 1);
  EXPECT_EQ(top.pos[2], 4);
}

TEST_F(Etc1EncoderTest, CombinedQuantisersPickTheLeastColourShift) {
  // Grey averages: every combination with equal channels shifts nothing; LLL comes first.
  const Flt grey[3] = {100, 100, 100};
  Int       q[3], e[3];
  Etc1QuantizeCombined555(grey, true, q, e);
  EXPECT_EQ(q[0], 12);
  EXPECT_EQ(q[2], 12);
  EXPECT_EQ(e[0], 99);
  // A colour whose red is just above a step: red high, green and blue low.
  const Flt c[3] = {107, 99, 99};
  Etc1QuantizeCombined555(c, false, q, e);
  EXPECT_EQ(q[0], 13);
  EXPECT_EQ(q[1], 12);
  Etc1QuantizeCombined444(c, true, q, e);
  EXPECT_EQ(q[0], 6);
  EXPECT_EQ(e[0], 102);
}

TEST_F(Etc1EncoderTest, EveryEncoderDecodesToTheErrorItMeasured) {
  std::mt19937 g(7);
  const Etc1BlockEncoder encoders[6] = {Etc1CompressBlockFast,     Etc1CompressBlockFastPerceptual,
                                        Etc1CompressBlockMedium,   Etc1CompressBlockMediumPerceptual,
                                        Etc1CompressBlockThorough, Etc1CompressBlockThoroughPerceptual};
  for (Int n = 0; n < 12; n++) {
    Block     b;
    const Int r0 = Int(g() % 256), g0 = Int(g() % 256), b0 = Int(g() % 256), spread = 8 + n * 20;
    for (Int i = 0; i < 16; i++)
      b.set(i & 3, i >> 2, Int(r0 + g() % spread) % 256, Int(g0 + g() % spread) % 256, Int(b0 + g() % spread) % 256);
    for (Int e = 0; e < (n < 3 ? 6 : 2); e++) { // the slow searches on a few blocks
      const Bool perceptual = e & 1;
      Words      w = Encode(b, encoders[e]);
      Int        base[2][3];
      Bases(w.colour, base);
      Int sum = 0;
      for (Int half = 0; half < 2; half++) {
        const Etc1Table t = Etc1BestTable(Etc1GetHalf(b.rgb, 4, 0, 0, w.flip(), half), base[half], perceptual);
        EXPECT_EQ(t.table, Int((w.colour >> (half ? 2 : 5)) & 7)) << n << " " << e;
        sum += t.error;
      }
      const Dbl measured = Etc1BlockError(b.rgb, b.scratch, 4, 0, 0, w.colour, w.index, perceptual);
      if (perceptual) { EXPECT_NEAR(measured, sum, 2.0) << n << " " << e; }
      else EXPECT_EQ(measured, Dbl(sum)) << n << " " << e;
    }
  }
}

TEST_F(Etc1EncoderTest, WholeImagesEncodeThroughTheCodec) {
  Image src, etc, back;
  ASSERT_TRUE(src.createSoftTry(10, 6, 1, IMAGE_R8G8B8));
  for (Int y = 0; y < 6; y++)
    for (Int x = 0; x < 10; x++) src.color(x, y, Color(Byte(x * 25), Byte(y * 40), 128, 255));
  ASSERT_TRUE(src.copyTry(etc, -1, -1, -1, IMAGE_ETC1));
  EXPECT_EQ(etc.hwType(), IMAGE_ETC1);
  // Block by block what the perceptual fast encoder gives for the 12 x 8 work image (edges repeated).
  std::vector<Byte> work(12 * 8 * 3), scratch(work.size());
  for (Int y = 0; y < 8; y++)
    for (Int x = 0; x < 12; x++) {
      const Color c = src.color(std::min(x, 9), std::min(y, 5));
      work[size_t(y * 12 + x) * 3] = c.r, work[size_t(y * 12 + x) * 3 + 1] = c.g, work[size_t(y * 12 + x) * 3 + 2] = c.b;
    }
  for (Int by = 0; by < 2; by++)
    for (Int bx = 0; bx < 3; bx++) {
      UInt colour, index;
      Etc1CompressBlockFastPerceptual(work.data(), scratch.data(), 12, 8, bx * 4, by * 4, colour, index);
      const Byte* block = etc.data() + by * etc.pitch() + bx * 8;
      EXPECT_EQ((UInt(block[0]) << 24) | (UInt(block[1]) << 16) | (UInt(block[2]) << 8) | block[3], colour);
      EXPECT_EQ((UInt(block[4]) << 24) | (UInt(block[5]) << 16) | (UInt(block[6]) << 8) | block[7], index);
    }
  ASSERT_TRUE(DecompressETC1(etc, back));
  EXPECT_EQ(back.x(), 10);
}
} // namespace image_etc1_encoder_test

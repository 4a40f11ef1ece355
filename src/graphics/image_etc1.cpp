// ETC1 (OES_compressed_ETC1_RGB8_texture): the block decoder, the
// whole-image decoder, and the frame of the encoder, whose block encoders
// are registered in Etc1BlockEncoders.
#include "base/integer.h"
#include "graphics/display.h"
#include "graphics/image_codec.h"
#include "graphics/image_read_lock.h"
#include "graphics/image_etc1_encoder.h"

namespace MV {
// Converts whole images to and from 8-byte ETC1 blocks, each a big-endian colour word followed by
// a big-endian index word. DecompressETC1 locks the source and has DecodeETC1Block write each
// block into a padded R8G8B8 image. CompressETC1 copies one slice at a time into a work image,
// lets the registered encoder produce the two words and stores them. The modifier table here
// serves the decoder directly, while the encoder works on a copy that Etc1InitModifiers must fill
// first.
const Int Etc1Modifiers[8][4] = {{-8, -2, 2, 8},       {-17, -5, 5, 17},    {-29, -9, 9, 29},     {-42, -13, 13, 42},
                                 {-60, -18, 18, 60},   {-80, -24, 24, 80},  {-106, -33, 33, 106}, {-183, -47, 47, 183}};

namespace {
// Pixel index (most significant plane bit x 2 + least) to the table's column.
const Int Etc1Column[4] = {2, 3, 1, 0};

UInt BigEndian(const Byte* p) { return (UInt(p[0]) << 24) | (UInt(p[1]) << 16) | (UInt(p[2]) << 8) | p[3]; }
void PutBigEndian(Byte* p, UInt v) {
  p[0] = Byte(v >> 24);
  p[1] = Byte(v >> 16);
  p[2] = Byte(v >> 8);
  p[3] = Byte(v);
}
// Differential colours: a 5-bit value (formed in 8 bits, so that an offset
// past 0..31 is not checked) widened in 8 bits.
Byte Widen5(Byte v) { return Byte((v << 3) | (v >> 2)); }
Byte ClampByte(Int v) { return Byte(v < 0 ? 0 : v > 255 ? 255 : v); }

} // namespace

// rgb is the start of the whole slice, and x, y is the block's top left pixel. Rows are taken to
// be exactly width * 3 bytes apart, as no pitch is passed.
void DecodeETC1Block(UInt index_word, UInt colour_word, Byte* rgb, Int width, Int x, Int y) {
  Byte base[2][3];
  if (colour_word & 2) { // differential
    for (Int c = 0; c < 3; c++) {
      Int  shift = 27 - 8 * c; // red 27..31, green 19..23, blue 11..15
      Byte v = Byte((colour_word >> shift) & 31);
      Int  d = Int((colour_word >> (shift - 3)) & 7);
      // The offset is a signed 3-bit number: 7 means -1 and 4 means -4.
      if (d >= 4) d -= 8;
      base[0][c] = Widen5(v);
      base[1][c] = Widen5(Byte(v + d));
    }
  } else { // individual
    for (Int c = 0; c < 3; c++) {
      Int shift = 28 - 8 * c; // red 28..31 and 24..27, green 20..23 and 16..19, blue 12..15 and 8..11
      base[0][c] = Byte(((colour_word >> shift) & 15) * 17);
      base[1][c] = Byte(((colour_word >> (shift - 4)) & 15) * 17);
    }
  }
  const Int  table[2] = {Int((colour_word >> 5) & 7), Int((colour_word >> 2) & 7)};
  const Bool flip = colour_word & 1;
  for (Int i = 0; i < 4; i++)
    for (Int j = 0; j < 4; j++) {
      // Without flip the halves are the left and right column pairs; with it, the upper and lower
      // row pairs.
      Int  half = flip ? j >= 2 : i >= 2;
      // Pixels are numbered down the columns: i = 1, j = 2 is bit 6 of the low plane and bit 22 of
      // the high one.
      Int  bit = 4 * i + j;
      Int  index = Int(((index_word >> (16 + bit)) & 1) * 2 + ((index_word >> bit) & 1));
      // Index 3 picks column 0, the strongest darkening, and index 1 picks column 3, the strongest
      // brightening.
      Int  m = Etc1Modifiers[table[half]][Etc1Column[index]];
      Byte* p = rgb + (IntPtr(y + j) * width + x + i) * 3;
      for (Int c = 0; c < 3; c++) p[c] = ClampByte(base[half][c] + m);
    }
}

Bool DecompressETC1(const Image& src, Image& dest) {
  if (src.hwType() != IMAGE_ETC1 || &src == &dest) return false;
  if (!dest.createTry(PaddedWidth(src.x(), src.y(), 0, IMAGE_ETC1), PaddedHeight(src.x(), src.y(), 0, IMAGE_ETC1),
                      src.z(), IMAGE_R8G8B8, IMAGE_SOFT, 1, true))
    return false;
  Bool ok = LockRead(src);
  if (ok) {
    const Int cols = dest.hwX() / 4, rows = dest.hwY() / 4;
    for (Int z = src.z(); --z >= 0;)
      for (Int row = rows; --row >= 0;)
        for (Int col = cols; --col >= 0;) {
          const Byte* block = src.data() + ULong(z) * src.pitch2() + ULong(row) * src.pitch() + ULong(col) * 8;
          DecodeETC1Block(BigEndian(block + 4), BigEndian(block), dest.data() + ULong(z) * dest.pitch2(), dest.hwX(),
                          col * 4, row * 4);
        }
    UnlockImage(src);
  }
  // This runs after a failed lock too, so dest then keeps the new size although false is returned.
  dest.setLogicalSize(src.x(), src.y(), src.z());
  return ok;
}

Bool CompressETC1(const Image& src, Image& dest, Int quality, Bool perceptual) {
  if (dest.hwType() != IMAGE_ETC1 || &src == &dest) return false;
  // Quality is clamped to 0..2 before it indexes the table.
  Etc1BlockEncoder encode = Etc1BlockEncoders[quality < 0 ? 0 : quality > 2 ? 2 : quality][perceptual ? 1 : 0];
  if (!encode) return false; // no encoder registered: nothing is written
  if (!LockRead(src)) return false;
  if (!dest.lock(LOCK_WRITE)) {
    UnlockImage(src);
    return false;
  }
  // This must come before the first encode call: until then the encoder's modifiers are all zero.
  if (Etc1InitModifiers) Etc1InitModifiers();
  Image     work, scratch;
  // Both work images cover whole blocks. scratch has the size of work because quality 0 decodes
  // its trial blocks there at the same position.
  const Int w = Int(Ceil4(UInt(dest.x()))), h = Int(Ceil4(UInt(dest.y())));
  Bool      ok = work.createTry(w, h, 1, IMAGE_R8G8B8, IMAGE_SOFT, 1, false) &&
                 scratch.createTry(w, h, 1, IMAGE_R8G8B8, IMAGE_SOFT, 1, false);
  if (ok) {
    const Int last_x = src.x() - 1, last_y = src.y() - 1;
    for (Int z = dest.z(); --z >= 0;) {
      for (Int y = 0; y < h; y++)
        for (Int x = 0; x < w; x++) {
          // Pixels beyond the source edge repeat its last column or row, so padding adds no
          // foreign colours to a block.
          Color c = src.color3D(x < last_x ? x : last_x, y < last_y ? y : last_y, z);
          Byte* p = work.data() + ULong(y) * work.pitch() + ULong(x) * 3;
          p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
      for (Int row = h / 4; --row >= 0;)
        for (Int col = w / 4; --col >= 0;) {
          UInt colour = 0, index = 0;
          // The encoder gets the width and no pitch, so it relies on the rows of work being w * 3
          // bytes apart.
          encode(work.data(), scratch.data(), w, h, col * 4, row * 4, colour, index);
          Byte* block = dest.data() + ULong(z) * dest.pitch2() + ULong(row) * dest.pitch() + ULong(col) * 8;
          PutBigEndian(block, colour);
          PutBigEndian(block + 4, index);
        }
    }
  }
  // Reached also when the work images could not be created, since both locks are held by then.
  dest.unlock();
  work.del();
  scratch.del();
  UnlockImage(src);
  return ok;
}
} // namespace MV

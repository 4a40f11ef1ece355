// PVRTC, version 1, 2 and 4 bits per pixel: the decoder (words in twiddled
// order, colours A and B upscaled bilinearly between word centres with
// wrap-around, modulation with punch-through and the 2-bit interpolated
// mode) and the encoder frame around CompressPVRTCFunc.
#include <cstdlib>
#include <cstring>

#include "base/mems.h"
#include "graphics/display.h"
#include "graphics/image_codec.h"

namespace MV {
// Converts images between PVRTC words and 8-bit RGBA, one depth slice at a time. Decompression
// locks the source, decodes each slice into a software image of the hardware size, then gives that
// image the source's logical size. Decoding needs its three passes in order: stored weights first,
// then the weights derived from them, then the colours those weights blend. Compression pads each
// slice into a scratch image and passes it to this hook; while the hook is null, compression
// returns false.
Bool (*CompressPVRTCFunc)(Int width, Int height, const Byte* pixels, Bool two_bits_per_pixel, Byte** out_data,
                          Int* out_size) = null;

namespace {
UInt Word32(const Byte* p) { return UInt(p[0]) | (UInt(p[1]) << 8) | (UInt(p[2]) << 16) | (UInt(p[3]) << 24); }
Bool Pow2(UInt v) { return v && !(v & (v - 1)); }

// A colour of a word as 5-bit red, green, blue and 4-bit alpha.
struct Colour5 {
  // Red, green and blue run 0 to 31, alpha 0 to 15, whichever bit layout the word used.
  Int r, g, b, a;
};
// Reads the low half of the colour word; bit 0 is left out because it is the modulation mode flag.
// Narrow channels repeat their top bits so that full stays full: 4-bit blue 15 becomes 30 | 1 =
// 31. Translucent alpha is 3 bits doubled, so it stops at 14 and only the opaque form gives 15.
Colour5 ColourA(UInt c) {
  if (c & 0x8000) { // opaque: 5, 5, 4 bits
    Int b = (c >> 1) & 15;
    return Colour5{Int((c >> 10) & 31), Int((c >> 5) & 31), (b << 1) | (b >> 3), 15};
  }
  Int r = (c >> 8) & 15, g = (c >> 4) & 15, b = (c >> 1) & 7, a = (c >> 12) & 7;
  return Colour5{(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 2) | (b >> 1), a * 2};
}
Colour5 ColourB(UInt c) {
  if (c & 0x80000000u) return Colour5{Int((c >> 26) & 31), Int((c >> 21) & 31), Int((c >> 16) & 31), 15};
  Int r = (c >> 24) & 15, g = (c >> 20) & 15, b = (c >> 16) & 15, a = (c >> 28) & 7;
  return Colour5{(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 1) | (b >> 3), a * 2};
}

// Weights run from 0 to 8, so this value can't be mistaken for one.
constexpr Byte PENDING = 0xFF; // a 2-bit pixel interpolated from its neighbours
const Byte Weights[4] = {0, 3, 5, 8}, PunchWeights[4] = {0, 4, 4, 8};

Bool LockRead(const Image& image) { return const_cast<Image&>(image).lock(LOCK_READ); }
void UnlockImage(const Image& image) { const_cast<Image&>(image).unlock(); }
} // namespace

// Interleaves the low k bits of both coordinates, y in the even positions and x in the odd ones, k
// being log2 of the shorter side. The longer side's remaining bits go on top. With nx = 8, ny = 4,
// x = 5, y = 2: k = 2, the interleaved part is 6, and x >> 2 = 1 adds 16, giving 22.
UInt PvrtcTwiddle(UInt x, UInt y, UInt nx, UInt ny) {
  UInt k = 0;
  for (UInt m = nx < ny ? nx : ny; m > 1; m >>= 1) k++;
  UInt index = 0;
  for (UInt i = 0; i < k; i++) index |= (((y >> i) & 1) << (2 * i)) | (((x >> i) & 1) << (2 * i + 1));
  return index | ((nx > ny ? x >> k : y >> k) << (2 * k));
}

void PvrtcDecode(const Byte* words, Byte* pixels, Int width, Int height, Bool two_bits) {
  const Int w = two_bits ? 8 : 4;
  if (height < 4 || width < w) return;
  const Int nx = width / w, ny = height / 4;
  // The twiddled index is made of whole coordinate bits, so other word counts return with the
  // pixels untouched.
  if (!Pow2(UInt(nx)) || !Pow2(UInt(ny))) return; // levels of whole powers of two only
  const Int W = nx * w, H = ny * 4;
  auto word = [&](Int x, Int y) { // wrapping around the level's edges
    x = (x + nx) % nx;
    y = (y + ny) % ny;
    return words + ULong(PvrtcTwiddle(UInt(x), UInt(y), UInt(nx), UInt(ny))) * 8;
  };

  // 1. Modulation weights in eighths of B, and punch-through.
  Mems<Byte> weight, punch;
  weight.setNum(W * H);
  punch.setNum(W * H);
  // Only the 4-bit branch below writes punch, so 2-bit images rely on these zeros.
  std::memset(punch.data(), 0, size_t(W) * H);
  for (Int y = 0; y < ny; y++)
    for (Int x = 0; x < nx; x++) {
      const Byte* p = word(x, y);
      const UInt  m = Word32(p), mode = Word32(p + 4) & 1;
      for (Int py = 0; py < 4; py++)
        for (Int px = 0; px < w; px++) {
          Int  at = (y * 4 + py) * W + x * w + px;
          Byte v;
          if (!two_bits) {
            UInt bits = (m >> (2 * (4 * py + px))) & 3;
            v = mode ? PunchWeights[bits] : Weights[bits];
            // Value 2 in this mode blends half and half like value 1, but also forces the pixel's
            // alpha to 0 in the last pass.
            punch[at] = mode && bits == 2;
          } else if (!mode) v = ((m >> (py * 8 + px)) & 1) ? 8 : 0;
          else if (((px + py) & 1) == 0) {
            // Only pixels with even px + py are stored, 16 per word: px = 3, py = 1 gives k = 5,
            // bits 10 and 11.
            Int  k = (py * 8 + px) / 2; // the stored pixels, in row order
            UInt bits = (m >> (2 * k)) & 3;
            // Multiplying the single remaining bit by 3 gives 0 or 3, hence weight 0 or 8.
            if (k == 0) bits = ((m >> 1) & 1) * 3; // bits 0 and 20 are flags: the value comes from bits 1 and 21
            else if (k == 10) bits = ((m >> 21) & 1) * 3;
            v = Weights[bits];
          } else v = PENDING;
          weight[at] = v;
        }
    }
  // 2. The 2-bit pixels left out: the average of their neighbours, across words.
  if (two_bits)
    for (Int y = 0; y < H; y++)
      for (Int x = 0; x < W; x++) {
        Int at = y * W + x;
        // Pending pixels have odd x + y, and since W and H are even this holds across words and
        // wrapped edges. Their four neighbours are therefore even pixels with weights from the
        // first pass, so filling in place never feeds one derived weight into another.
        if (weight[at] != PENDING) continue;
        UInt m = Word32(word(x / w, y / 4));
        auto n = [&](Int dx, Int dy) {
          Byte v = weight[((y + dy + H) % H) * W + (x + dx + W) % W];
          return Int(v == PENDING ? 0 : v);
        };
        // Flag bit 0 clear averages all four neighbours: 8, 8, 3 and 0 give (19 + 2) / 4 = 5. With
        // it set, bit 20 chooses the horizontal pair when clear, the vertical pair when set.
        if (!(m & 1)) weight[at] = Byte((n(-1, 0) + n(1, 0) + n(0, -1) + n(0, 1) + 2) / 4);
        else if (!(m & (1u << 20))) weight[at] = Byte((n(-1, 0) + n(1, 0) + 1) / 2);
        else weight[at] = Byte((n(0, -1) + n(0, 1) + 1) / 2);
      }
  // 3. Colours between the centres of the words P, Q, R, S, modulated.
  const Int div = 4 * w;
  for (Int y = 0; y < ny; y++)
    for (Int x = 0; x < nx; x++) {
      const UInt cp = Word32(word(x - 1, y - 1) + 4), cq = Word32(word(x, y - 1) + 4), cr = Word32(word(x - 1, y) + 4),
                 cs = Word32(word(x, y) + 4);
      const Colour5 a[4] = {ColourA(cp), ColourA(cq), ColourA(cr), ColourA(cs)};
      const Colour5 b[4] = {ColourB(cp), ColourB(cq), ColourB(cr), ColourB(cs)};
      for (Int j = 0; j < 4; j++)
        for (Int i = 0; i < w; i++) {
          // The four weights add up to 4 * w, which is div.
          const Int wt[4] = {(w - i) * (4 - j), i * (4 - j), (w - i) * j, i * j};
          auto      mix = [&](const Colour5* c, Int Colour5::*ch, Bool alpha) {
            Int sum = 0;
            for (Int k = 0; k < 4; k++) sum += wt[k] * (c[k].*ch);
            // Widens to 8 bits while dividing, so the interpolated fraction isn't lost early. Full
            // 5-bit colour gives 248 + 7 = 255, full 4-bit alpha 240 + 15 = 255.
            return alpha ? 16 * sum / div + sum / div : 8 * sum / div + sum / (4 * div);
          };
          // The interpolated cell starts at the centre of word P, half a word left of and above
          // word (x, y), so the first row and column of cells wrap to the far edges.
          const Int gx = (x * w - w / 2 + i + W) % W, gy = (y * 4 - 2 + j + H) % H, at = gy * W + gx;
          const Int m = weight[at];
          Byte*     out = pixels + (ULong(gy) * W + gx) * 4;
          out[0] = Byte((mix(a, &Colour5::r, false) * (8 - m) + mix(b, &Colour5::r, false) * m) / 8);
          out[1] = Byte((mix(a, &Colour5::g, false) * (8 - m) + mix(b, &Colour5::g, false) * m) / 8);
          out[2] = Byte((mix(a, &Colour5::b, false) * (8 - m) + mix(b, &Colour5::b, false) * m) / 8);
          out[3] = punch[at] ? 0 : Byte((mix(a, &Colour5::a, true) * (8 - m) + mix(b, &Colour5::a, true) * m) / 8);
        }
    }
}

Bool DecompressPVRTC(const Image& src, Image& dest) {
  const IMAGE_TYPE t = src.hwType();
  if (!ImageTypePvrtc(t) || &src == &dest) return false;
  if (!dest.createTry(src.hwX(), src.hwY(), src.z(), IMAGE_R8G8B8A8, IMAGE_SOFT, 1, true)) return false;
  Bool ok = LockRead(src);
  if (ok) {
    // The words of a slice lie one row of words after the other.
    const Bool dense = src.pitch() == ImagePitch(src.hwX(), src.hwY(), 0, t);
    for (Int z = src.z(); dense && --z >= 0;)
      PvrtcDecode(src.data() + ULong(z) * src.pitch2(), dest.data() + ULong(z) * dest.pitch2(), dest.hwX(), dest.hwY(),
                  t == IMAGE_PVRTC2);
    UnlockImage(src);
  }
  dest.setLogicalSize(src.x(), src.y(), src.z());
  return ok;
}

Bool CompressPVRTC(const Image& src, Image& dest) {
  const IMAGE_TYPE t = dest.hwType();
  if (!CompressPVRTCFunc || !ImageTypePvrtc(t) || &src == &dest) return false;
  if (!LockRead(src)) return false;
  // From here both images are locked, so later failures must reach the unlocks at the end instead
  // of returning.
  if (!dest.lock(LOCK_WRITE)) {
    UnlockImage(src);
    return false;
  }
  Image work;
  Bool  ok = work.createTry(PaddedWidth(dest.x(), dest.y(), 0, t), PaddedHeight(dest.x(), dest.y(), 0, t), 1,
                            IMAGE_R8G8B8A8, IMAGE_SOFT, 1, false);
  if (ok) {
    const Int  W = work.hwX(), H = work.hwY(), last_x = src.x() - 1, last_y = src.y() - 1;
    const Bool two_bits = t == IMAGE_PVRTC2;
    const Int  rows = ImageBlocksY(dest.x(), dest.y(), 0, t);
    // Rows may be padded differently in dest, so only the bytes both pitches hold are copied.
    const UInt row_bytes = ImagePitch(W, H, 0, t), copy = row_bytes < dest.pitch() ? row_bytes : dest.pitch();
    const Long expected = Long(W) * H * ImageTI[t].bitPP / 8;
    for (Int z = dest.z(); --z >= 0;) {
      for (Int y = 0; y < H; y++)
        for (Int x = 0; x < W; x++) {
          // Padding beyond the source repeats its last column and row.
          Color c = src.color3D(x < last_x ? x : last_x, y < last_y ? y : last_y, z);
          std::memcpy(work.data() + ULong(y) * work.pitch() + ULong(x) * 4, &c, 4);
        }
      Byte* block = null;
      Int   size = 0;
      Bool  done;
      {
        // The lock covers just the hook call, so calls made through here never overlap.
        CritSectLock guard(D.lock);
        done = CompressPVRTCFunc(W, H, work.data(), two_bits, &block, &size);
      }
      if (!done) {
        ok = false;
        break;
      }
      if (!block || size != expected) ok = false; // a block of the wrong size is not copied
      else
        for (Int row = 0; row < rows; row++)
          std::memcpy(dest.data() + ULong(z) * dest.pitch2() + ULong(row) * dest.pitch(), block + ULong(row) * row_bytes,
                      copy);
      // The hook's block is released with free, so it must come from malloc; null is fine.
      std::free(block);
    }
  }
  dest.unlock();
  UnlockImage(src);
  work.del();
  return ok;
}
} // namespace MV

// Small image files built byte by byte for the import tests and the import
// fuzz targets' seeds: BMP, TGA, DDS and Photoshop files, each with the
// texels the tests expect. Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "math/color.h"

namespace image_import_fixtures {
// Little- and big-endian writers.
struct Bytes {
  std::string s;
  Bytes& le(uint32_t v, int n) {
    for (int i = 0; i < n; i++) s += char(uint8_t(v >> (8 * i)));
    return *this;
  }
  Bytes& be(uint32_t v, int n) {
    for (int i = n - 1; i >= 0; i--) s += char(uint8_t(v >> (8 * i)));
    return *this;
  }
  Bytes& raw(std::initializer_list<int> bytes) {
    for (int b : bytes) s += char(uint8_t(b));
    return *this;
  }
  Bytes& text(const char* t) {
    s += t;
    return *this;
  }
  Bytes& zeros(size_t n) {
    s.append(n, '\0');
    return *this;
  }
};

// --- BMP ------------------------------------------------------------------------------------------
// The colour of texel (x, y), y counted from the top, of the 3 x 2 files.
inline MV::Color BmpTexel(int x, int y) {
  return MV::Color(MV::Byte(10 + x * 40), MV::Byte(20 + y * 60), MV::Byte(30 + x * 10 + y * 5), MV::Byte(200 + x));
}
// The 8-bit files' table entry i (b, g, r, reserved), and the index of texel (x, y).
inline MV::Color BmpEntry(int i) { return MV::Color(MV::Byte(i), MV::Byte(255 - i), MV::Byte(i * 2), MV::Byte(i / 2)); }
inline int BmpIndex(int x, int y) { return 1 + x + 3 * y; }

// A 3 x 2 file of 8, 24 or 32 bits; `gap` bytes lie between the table (or
// header) and the pixels, which the header's offset points past.
inline std::string Bmp3x2(int bits, int gap = 0) {
  const int w = 3, h = 2, row = w * bits / 8, padded = (row + 3) & ~3, table = bits == 8 ? 1024 : 0;
  const uint32_t offset = 54 + table + gap;
  Bytes b;
  b.le(19778, 2).le(offset + padded * h, 4).le(0, 4).le(offset, 4);
  b.le(40, 4).le(w, 4).le(h, 4).le(1, 2).le(bits, 2).le(0, 4).le(padded * h, 4).le(2834, 4).le(2834, 4).le(0, 4).le(0, 4);
  if (bits == 8)
    for (int i = 0; i < 256; i++) {
      MV::Color c = BmpEntry(i);
      b.raw({c.b, c.g, c.r, c.a});
    }
  b.zeros(size_t(gap));
  for (int y = h - 1; y >= 0; y--) { // bottom-up
    for (int x = 0; x < w; x++) {
      MV::Color c = BmpTexel(x, y);
      if (bits == 8) b.raw({BmpIndex(x, y)});
      else if (bits == 24) b.raw({c.b, c.g, c.r});
      else b.raw({c.b, c.g, c.r, c.a});
    }
    b.zeros(size_t(padded - row));
  }
  return b.s;
}

// --- TGA ------------------------------------------------------------------------------------------
inline Bytes TgaHeader(int image_type, int w, int h, int depth, int descriptor, int map_type = 0, int map_length = 0,
                       int map_entry = 0, int id_length = 0) {
  Bytes b;
  b.le(uint32_t(id_length), 1).le(uint32_t(map_type), 1).le(uint32_t(image_type), 1).le(0, 2);
  b.le(uint32_t(map_length), 2).le(uint32_t(map_entry), 1).le(0, 2).le(0, 2).le(uint32_t(w), 2).le(uint32_t(h), 2);
  b.le(uint32_t(depth), 1).le(uint32_t(descriptor), 1);
  return b;
}
// 2 x 1, 16 bits: the words 0x7FFF and 0x001F.
inline std::string Tga16() { return TgaHeader(2, 2, 1, 16, 0).le(0x7FFF, 2).le(0x001F, 2).s; }
// 2 x 2, 32 bits, bottom-up: file rows (1,2,3,4)(5,6,7,8) then (9..)(13..) as b, g, r, a.
inline std::string Tga32BottomUp() {
  Bytes b = TgaHeader(2, 2, 2, 32, 8);
  for (int i = 1; i <= 16; i++) b.raw({i});
  return b.s;
}
// 4 x 2, 24 bits, run-length, top row first: a raw packet of 2 (A, B), a
// run of 5 C starting 2 texels before the first row's end, then a raw D.
inline std::string TgaRleAcrossRows() {
  return TgaHeader(10, 4, 2, 24, 0x20)
      .raw({1, 1, 2, 3, 4, 5, 6})    // raw: A = (b1, g2, r3), B = (4, 5, 6)
      .raw({0x80 | 4, 7, 8, 9})      // run of 5 C = (7, 8, 9)
      .raw({0, 10, 11, 12})          // raw: D
      .s;
}
// 2 x 2, 32 bits, run-length, top row first: one raw packet of 4 pixels across both rows.
inline std::string TgaRleRawAcrossRows() {
  Bytes b = TgaHeader(10, 2, 2, 32, 0x28).raw({3});
  for (int i = 1; i <= 16; i++) b.raw({i * 10});
  return b.s;
}
// 3 x 1 grey with a colour map of 2 entries of 15 bits (2 bytes each) and a 1-byte id.
inline std::string TgaGreyWithMap() {
  return TgaHeader(3, 3, 1, 8, 0x20, 1, 2, 15, 1).raw({0x55}).raw({0xAA, 0xAA, 0xBB, 0xBB}).raw({0, 128, 255}).s;
}

// --- DDS ------------------------------------------------------------------------------------------
struct DdsPf {
  uint32_t flags, fourCC, bits, r, g, b, a;
};
inline std::string Dds(int w, int h, const DdsPf& pf, const std::string& data, uint32_t pitch_field = 0,
                       uint32_t caps2 = 0, uint32_t mip_maps = 1) {
  Bytes b;
  b.text("DDS ").le(124, 4).le(0x100F, 4).le(uint32_t(h), 4).le(uint32_t(w), 4).le(pitch_field, 4).le(0, 4).le(mip_maps, 4);
  b.zeros(44);
  b.le(32, 4).le(pf.flags, 4).le(pf.fourCC, 4).le(pf.bits, 4).le(pf.r, 4).le(pf.g, 4).le(pf.b, 4).le(pf.a, 4);
  b.le(0x1000, 4).le(caps2, 4).le(0, 4).le(0, 4).le(0, 4);
  b.s += data;
  return b.s;
}
inline uint32_t Four(const char* t) {
  return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 | uint32_t(uint8_t(t[3])) << 24;
}
// One DXT1 block of pure red (colour 0 red, colour 1 blue, every index 0).
inline std::string DxtRedBlock() { return Bytes().le(0xF800, 2).le(0x001F, 2).le(0, 4).s; }
inline std::string DdsDxt1() { return Dds(4, 4, {4, Four("DXT1"), 0, 0, 0, 0, 0}, DxtRedBlock()); }
// DXT5: alpha 0x80 everywhere, colour red.
inline std::string DdsDxt5() {
  return Dds(4, 4, {4, Four("DXT5"), 0, 0, 0, 0, 0}, Bytes().raw({0x80, 0x80}).zeros(6).s + DxtRedBlock());
}
// 3 x 2 "L8": texels 1..6; the header's pitch field says 0 and is not used.
inline std::string DdsL8() {
  return Dds(3, 2, {0x20000, 0, 8, 0xFF, 0, 0, 0}, Bytes().raw({1, 2, 3, 4, 5, 6}).s);
}
// 2 x 1 "R10G10B10A2": red 1023 alpha 3, then green 1023 alpha 0.
inline std::string DdsR10G10B10A2() {
  return Dds(2, 1, {0x41, 0, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
             Bytes().le(0x3FF | 0xC0000000u, 4).le(0x3FF << 10, 4).s);
}
inline std::string DdsCube() { return Dds(4, 4, {4, Four("DXT1"), 0, 0, 0, 0, 0}, DxtRedBlock(), 0, 0x200 | 0xFC00); }
inline std::string DdsDx10() { return Dds(4, 4, {4, Four("DX10"), 0, 0, 0, 0, 0}, std::string(20 + 8, '\0')); }

// --- Photoshop ----------------------------------------------------------------------------------
inline Bytes PsdHeader(int channels, int w, int h, int depth, int mode) {
  Bytes b;
  b.text("8BPS").be(1, 2).zeros(6).be(uint32_t(channels), 2).be(uint32_t(h), 4).be(uint32_t(w), 4);
  b.be(uint32_t(depth), 2).be(uint32_t(mode), 2);
  b.be(0, 4).be(4, 4).raw({1, 2, 3, 4}).be(0, 4); // colour data, 4 bytes of resources, no layers
  return b;
}
// Raw planes, each a list of samples of `depth` bits (big-endian).
inline std::string PsdRaw(int w, int h, int depth, int mode, const std::vector<std::vector<uint32_t>>& planes) {
  Bytes b = PsdHeader(int(planes.size()), w, h, depth, mode);
  b.be(0, 2);
  for (const auto& p : planes)
    for (uint32_t v : p) b.be(v, depth / 8);
  return b.s;
}
// 2 x 2 grey, 16 bits.
inline std::string PsdGrey16() { return PsdRaw(2, 2, 16, 1, {{0x1234, 0xFFFF, 0, 0x8000}}); }
// 2 x 1 grey with a second channel that the image must not take.
inline std::string PsdGreyTwoChannels() { return PsdRaw(2, 1, 8, 1, {{10, 20}, {200, 250}}); }
// 2 x 1 RGB with alpha.
inline std::string PsdRgba() { return PsdRaw(2, 1, 8, 3, {{255, 0}, {0, 128}, {10, 255}, {100, 200}}); }
// 2 x 1 CMYK (0 is full ink): white, then full cyan.
inline std::string PsdCmyk() { return PsdRaw(2, 1, 8, 4, {{255, 0}, {255, 255}, {255, 255}, {255, 255}}); }
// 2 x 1 Lab: black, then L 100 with a and b at their middle.
inline std::string PsdLab() { return PsdRaw(2, 1, 8, 9, {{0, 255}, {128, 128}, {128, 128}}); }
// 3 x 1 RGB, PackBits: red a run of 3 x 10, green literals 1, 2, 3, blue a run of 4 x 7 cut at 3.
inline std::string PsdRle() {
  Bytes b = PsdHeader(3, 3, 1, 8, 3);
  b.be(1, 2).be(2, 2).be(4, 2).be(2, 2);
  b.raw({254, 10}).raw({2, 1, 2, 3}).raw({253, 7});
  return b.s;
}
} // namespace image_import_fixtures

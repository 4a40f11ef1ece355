// The billboard atlases' pixel rules. The loops work on the atlas's bytes
// (B8G8R8A8: b, g, r, a in memory) and re-encode normals through a table of
// every (r, g) pair, because an atlas holds millions of pixels.
#include "edit/asset/billboard_atlas.h"

#include <cstring>

#include "base/mems.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
constexpr Byte BgrB = 0, BgrG = 1, BgrR = 2, BgrA = 3; // byte order of an atlas pixel

Byte ToByte(Flt unit) { return Byte(Mid(Round((unit + 1) * 0.5f * 255), 0, 255)); } // -1..1 to 0..255

// x and y of a facing normal (r and 255 - g), normalised in 2D.
void Normalised(Byte r, Byte g_flipped, Byte& x, Byte& y) {
  Flt       vx = r / 127.5f - 1, vy = g_flipped / 127.5f - 1;
  const Flt len = Sqrt(vx * vx + vy * vy); // never 0: 127.5 is no byte
  vx /= len, vy /= len;
  x = ToByte(vx), y = ToByte(vy);
}

// Normalised's results for every (r, 255 - g) pair: x then y.
struct NormalTable {
  Byte xy[256 * 256][2];
  NormalTable() {
    for (Int r = 0; r < 256; r++)
      for (Int g = 0; g < 256; g++) Normalised(Byte(r), Byte(g), xy[r << 8 | g][0], xy[r << 8 | g][1]);
  }
};
const NormalTable& Table() {
  static const NormalTable t;
  return t;
}

Bool NearGrey(Byte v) { return v >= 127 && v <= 129; }

// One captured pixel into atlas bytes.
inline void EncodeNormal(const Color& c, Byte* out, const NormalTable& t) {
  if (NearGrey(c.r) && NearGrey(c.g) && NearGrey(c.b)) {
    out[BgrR] = 0, out[BgrG] = 128, out[BgrB] = 0, out[BgrA] = 128;
    return;
  }
  const Byte gf = Byte(255 - c.g);
  out[BgrR] = c.a, out[BgrB] = 255;
  if (c.b > 128) {
    const Byte* xy = t.xy[c.r << 8 | gf];
    out[BgrA] = xy[0], out[BgrG] = xy[1];
  } else {
    out[BgrA] = c.r, out[BgrG] = gf;
  }
}

// A captured pixel as bytes. The renderer's normal target keeps 10 bits a
// channel and 2 of alpha (red lowest), which the image's byte reads do not
// convert: its bit fields are taken here.
inline Color Captured(const Image& c, Int x, Int y, Bool ten_bits) {
  if (!ten_bits) return c.color(x, y);
  const UInt v = c.pixel(x, y);
  auto       byte = [](UInt t) { return Byte(((t & 1023) * 255 + 511) / 1023); };
  return Color(byte(v), byte(v >> 10), byte(v >> 20), Byte((v >> 30) * 85));
}

// The captured place of view pixel i.
Int Sampled(Int i, Byte super_sample) {
  SuperSampleSize(i, super_sample);
  return i;
}
} // namespace

VecI2 BillboardCell(Int view, Int size) { return VecI2((view & 1) * size, (view >> 1) * size); }

Color BillboardNormal(const Color& c) {
  Byte out[4];
  EncodeNormal(c, out, Table());
  return Color(out[BgrR], out[BgrG], out[BgrB], out[BgrA]);
}

void BillboardColorsToAtlas(const Image& captured, Byte super_sample, Image& atlas, const VecI2& cell, Int size,
                            Int alpha) {
  for (Int y = 0; y < size; y++) {
    const Int sy = Sampled(y, super_sample), ay = cell.y + y;
    for (Int x = 0; x < size; x++) {
      Color c = captured.color(Sampled(x, super_sample), sy);
      if (UInt(alpha) <= 255u) c.a = Byte(alpha);
      atlas.color(cell.x + x, ay, c);
    }
  }
}

void BillboardNormalsToAtlas(const Image& captured, Byte super_sample, Image& atlas, const VecI2& cell, Int size) {
  const NormalTable& t = Table();
  const Bool         ten = captured.hwType() == IMAGE_R10G10B10A2;
  // Only the part of the cell inside the atlas is written.
  const Int w = Min(size, atlas.x() - cell.x), h = Min(size, atlas.y() - cell.y);
  if (cell.x < 0 || cell.y < 0 || !atlas.data() || atlas.hwType() != IMAGE_B8G8R8A8) return;
  // The usual capture: B8G8R8A8 read row by row where the view lies inside it.
  const Bool bytes = captured.hwType() == IMAGE_B8G8R8A8 && !super_sample && captured.data() && w <= captured.x();
  for (Int y = 0; y < h; y++) {
    const Int sy = Sampled(y, super_sample);
    Byte*     row = atlas.data() + ULong(cell.y + y) * atlas.pitch() + ULong(cell.x) * 4;
    if (bytes && sy < captured.y()) {
      const Byte* src = captured.data() + ULong(sy) * captured.pitch();
      for (Int x = 0; x < w; x++, src += 4) EncodeNormal(Color(src[BgrR], src[BgrG], src[BgrB], src[BgrA]), row + x * 4, t);
    } else if (!super_sample)
      for (Int x = 0; x < w; x++) EncodeNormal(Captured(captured, x, sy, ten), row + x * 4, t);
    else
      for (Int x = 0; x < w; x++) EncodeNormal(Captured(captured, Sampled(x, super_sample), sy, ten), row + x * 4, t);
  }
}

void DilateBillboardNormals(Image& atlas) {
  const Int w = atlas.x(), h = atlas.y();
  if (!atlas.data() || atlas.hwType() != IMAGE_B8G8R8A8 || w <= 0 || h <= 0) return;
  Byte* const base = atlas.data();
  const UInt  pitch = atlas.pitch();
  auto        at = [&](Int x, Int y) { return base + ULong(y) * pitch + ULong(x) * 4; };
  auto        mask = [&](Int x, Int y) { return at(x, y)[BgrB]; };
  auto        firstCovered = [&](Int x, Int y) -> const Byte* {
    for (Int ny = y - 1; ny <= y + 1; ny++)
      for (Int nx = x - 1; nx <= x + 1; nx++)
        if ((nx != x || ny != y) && UInt(nx) < UInt(w) && UInt(ny) < UInt(h) && mask(nx, ny)) return at(nx, ny);
    return nullptr;
  };
  // Per column, whether any of the three rows around y has coverage there:
  // a pixel with none in its three columns has nothing to take. Only pixels
  // of mask 0 are written and their mask stays 0, so the masks never change
  // and working in place reads what the atlas held before the pass.
  Mems<Byte> any;
  any.setNum(w + 2);
  for (Int y = 0; y < h; y++) {
    Byte* row = base + ULong(y) * pitch;
    any[0] = any[w + 1] = 0;
    for (Int x = 0; x < w; x++) any[x + 1] = row[x * 4 + BgrB];
    for (Int dy : {-1, 1}) {
      if (y + dy < 0 || y + dy >= h) continue;
      const Byte* near = base + ULong(y + dy) * pitch;
      for (Int x = 0; x < w; x++) any[x + 1] |= near[x * 4 + BgrB];
    }
    for (Int x = 0; x < w; x++) {
      Byte* p = row + x * 4;
      if (p[BgrB] || !(any[x] | any[x + 1] | any[x + 2])) continue;
      if (const Byte* n = firstCovered(x, y)) {
        std::memcpy(p, n, 4);
        p[BgrB] = 0;
      }
    }
  }
}
} // namespace MV::Edit

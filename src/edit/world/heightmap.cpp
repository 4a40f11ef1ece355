/*
 * Holds one area's terrain grid: a height, an optional colour, and up to three palette materials
 * with weights per vertex, and builds, resizes, splits, merges and stores it. Each vertex keeps
 * palette positions as bytes, so an index byte means something only beside the palette of its own
 * heightmap; code that moves vertices between heightmaps goes through translateIndex, while
 * copyFrom takes the palette along in order. The creation methods empty the object first and then
 * fill images of one common size. Loading checks a record's shape before the rest of the code may
 * index its images.
 */
#include "edit/world/heightmap.h"

#include <cstring>

#include "base/integer.h"
#include "base/str.h"
#include "file/file.h"
#include "file/file_str_whole.h"
#include "game/world_settings.h"
#include "graphics/color.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- resolution -------------------------------------------------------------------------------------
Int Heightmap::Resolution(Int v) {
  // A power of two plus one lets the grid be halved with a shared middle line. For example 33
  // gives 32 and then 33 again, so a valid size is left as it is.
  return Int(NearestPow2(UInt(Mid(v, 2, MAX_RES)))) + 1;
}

Bool Heightmap::ValidResolution(Int res) {
  // The bit test accepts only a power of two plus one: 33 gives 32 & 31 = 0, while 34 gives 33 &
  // 32 = 32 and is refused.
  return res >= MIN_RES && res <= MAX_RES && ((res - 1) & (res - 2)) == 0;
}

// --- vertex access ----------------------------------------------------------------------------------
namespace {
// The colour image as it starts: every vertex white.
void CreateWhite(Image& colors, Int x, Int y) {
  colors.createSoft(x, y, 1, IMAGE_R8G8B8);
  for (Int j = 0; j < colors.y(); j++)
    for (Int i = 0; i < colors.x(); i++) colors.color(i, j, WHITE);
}
} // namespace

Color Heightmap::color(Int x, Int y) const {
  if (x < 0 || y < 0 || x >= colors.x() || y >= colors.y()) return WHITE;
  return colors.color(x, y);
}

void Heightmap::color(Int x, Int y, const Color& c) {
  // Checked against the heights, not the colours, because the colour image may not exist until the
  // first non-white vertex is set.
  if (x < 0 || y < 0 || x >= heights.x() || y >= heights.y()) return;
  if (!colors.is()) {
    if (c.r == 255 && c.g == 255 && c.b == 255) return; // white costs nothing while there is no image
    CreateWhite(colors, heights.x(), heights.y());
  }
  colors.color(x, y, c);
}

// The four bytes are packed with x lowest and w highest; the setter below must keep the same
// order.
VecB4 Heightmap::index(Int x, Int y) const {
  UInt  u = mtrlIndex.pixel(x, y);
  VecB4 v;
  v.x = Byte(u), v.y = Byte(u >> 8), v.z = Byte(u >> 16), v.w = Byte(u >> 24);
  return v;
}
void Heightmap::index(Int x, Int y, const VecB4& i) {
  mtrlIndex.pixel(x, y, UInt(i.x) | UInt(i.y) << 8 | UInt(i.z) << 16 | UInt(i.w) << 24);
}
Vec Heightmap::blend(Int x, Int y) const {
  Vec4 c = mtrlBlend.colorF(x, y);
  return Vec(c.x, c.y, c.z);
}
void Heightmap::blend(Int x, Int y, const Vec& w) { mtrlBlend.colorF(x, y, Vec4(w.x, w.y, w.z, 1)); }

// Replaces the three materials of a vertex and scales their weights to a sum of 1. A slot without
// a material loses its weight before the scaling, so weights 2, 1, 2 with the middle material
// missing become 0.5, 0, 0.5. A vertex out of range is left alone.
void Heightmap::setMaterial(Int x, Int y, const MaterialPtr& m0, Flt w0, const MaterialPtr& m1, Flt w1,
                            const MaterialPtr& m2, Flt w2) {
  if (x < 0 || y < 0 || x >= mtrlIndex.x() || y >= mtrlIndex.y() || x >= mtrlBlend.x() || y >= mtrlBlend.y()) return;
  const MaterialPtr* m[3] = {&m0, &m1, &m2};
  Flt                w[3] = {w0, w1, w2};
  // Read first so that the fourth index byte, which no slot here writes, survives the write back.
  VecB4              i    = index(x, y);
  Byte*              b[3] = {&i.x, &i.y, &i.z};
  for (Int s = 0; s < 3; s++) {
    Int k = palette.getMaterialIndex(*m[s]);
    if (k < 0) k = 0; // full palette: no material
    *b[s] = Byte(k);
    if (!k) w[s] = 0;
  }
  Flt sum = w[0] + w[1] + w[2];
  // With no weight left the sum is 0 and the division is skipped, so the vertex stores three zero
  // weights.
  if (sum) w[0] /= sum, w[1] /= sum, w[2] /= sum;
  index(x, y, i);
  blend(x, y, Vec(w[0], w[1], w[2]));
}

// The result tells only whether the vertex lies inside both images. Out of range, every output is
// still cleared, so the caller never keeps stale values.
Bool Heightmap::getMaterial(Int x, Int y, MaterialPtr& m0, Flt& w0, MaterialPtr& m1, Flt& w1, MaterialPtr& m2,
                            Flt& w2) const {
  MaterialPtr* m[3] = {&m0, &m1, &m2};
  Flt*         w[3] = {&w0, &w1, &w2};
  if (x < 0 || y < 0 || x >= mtrlIndex.x() || y >= mtrlIndex.y() || x >= mtrlBlend.x() || y >= mtrlBlend.y()) {
    for (Int s = 0; s < 3; s++) m[s]->clear(), *w[s] = 0;
    return false;
  }
  VecB4 i = index(x, y);
  Vec   b = blend(x, y);
  Byte  k[3] = {i.x, i.y, i.z};
  Flt   v[3] = {b.x, b.y, b.z};
  for (Int s = 0; s < 3; s++) {
    // An index byte at or past the palette's size reads as no material with weight 0, whatever
    // weight is stored.
    if (k[s] < palette.elms()) *m[s] = palette[k[s]], *w[s] = v[s];
    else m[s]->clear(), *w[s] = 0;
  }
  return true;
}

// --- creation ---------------------------------------------------------------------------------------
Heightmap& Heightmap::del() {
  heights.del(), colors.del(), mtrlIndex.del(), mtrlBlend.del();
  palette.del();
  combos.del();
  return *this;
}

namespace {
// Vertex (x, y) of this resolution on a neighbour that may have another one.
VecI2 At(const Heightmap& n, Int x, Int y, Int res) {
  // Scales by the ratio of the grid steps and rounds to the nearest vertex; the ends map to the
  // ends. From 33 to 17 vertices, x = 5 gives (5 * 16 + 16) / 32 = 3. This is how create can take
  // borders from neighbours of a different resolution. A res below 2 returns early, as res - 1
  // would divide by zero.
  Int nr = n.resolution();
  if (nr == res || res < 2) return VecI2(x, y);
  return VecI2((x * (nr - 1) + (res - 1) / 2) / (res - 1), (y * (nr - 1) + (res - 1) / 2) / (res - 1));
}
Flt NeighbourHeight(const Heightmap& n, Int x, Int y, Int res) {
  VecI2 p = At(n, x, y, res);
  return n.height(p.x, p.y);
}
} // namespace

// Copies one vertex's materials from another heightmap. The same material may sit at another
// position in each palette, so the three bytes are looked up again by material; the fourth byte
// and the weights are carried over unchanged.
void Heightmap::translateIndex(const Heightmap& src, Int sx, Int sy, Int dx, Int dy) {
  VecB4 i = src.index(sx, sy);
  Byte* b[3] = {&i.x, &i.y, &i.z};
  for (Int s = 0; s < 3; s++) {
    Int k = palette.getMaterialIndex(src.material(*b[s])); // a byte past src's palette: no material
    *b[s] = Byte(k < 0 ? 0 : k);
  }
  index(dx, dy, i);
  blend(dx, dy, src.blend(sx, sy));
}

// Makes a flat grid of height h and one material, then fits it to the neighbours given. Heights
// follow them only when smooth is set; border materials are taken from them in either case. Null
// neighbours are allowed.
Heightmap& Heightmap::create(Int res, Flt h, const MaterialPtr& material, Bool smooth, const Heightmap* l,
                             const Heightmap* r, const Heightmap* b, const Heightmap* f, const Heightmap* lb,
                             const Heightmap* lf, const Heightmap* rb, const Heightmap* rf) {
  del();
  res = Resolution(res);
  heights.createSoft(res, res, 1, IMAGE_F32);
  mtrlIndex.createSoft(res, res, 1, IMAGE_B8G8R8A8);
  mtrlBlend.createSoft(res, res, 1, IMAGE_F32_3);
  const Int   m = palette.getMaterialIndex(material);
  const Int   i = m < 0 ? 0 : m;
  const VecB4 idx{Byte(i), 0, 0, 0};
  // Without a material the weights are all zero, matching what setMaterial stores for empty slots.
  const Vec   w = i ? Vec(1, 0, 0) : Vec(0, 0, 0);
  for (Int y = 0; y < res; y++)
    for (Int x = 0; x < res; x++) index(x, y, idx), blend(x, y, w), height(x, y, h);

  // Neighbours of another resolution, or without images, count as absent.
  auto usable = [&](const Heightmap* n) { return n && n->is() && n->mtrlIndex.is() && n->mtrlBlend.is() ? n : null; };
  // An area without its height or material images is treated like a missing one, so the code below
  // needs to test only for null.
  l = usable(l), r = usable(r), b = usable(b), f = usable(f);
  lb = usable(lb), lf = usable(lf), rb = usable(rb), rf = usable(rf);
  const Bool any = l || r || b || f || lb || lf || rb || rf;
  const Int  e   = res - 1;
  if (any && smooth) {
    for (Int k = 0; k < res; k++) {
      // Each border takes the neighbour's opposite edge: the left neighbour's last column becomes
      // column 0 here, so both sides of the seam agree.
      if (l) height(0, k, NeighbourHeight(*l, e, k, res));
      if (r) height(e, k, NeighbourHeight(*r, 0, k, res));
      if (b) height(k, 0, NeighbourHeight(*b, k, e, res));
      if (f) height(k, e, NeighbourHeight(*f, k, 0, res));
    }
    // Runs after the sides, so a diagonal neighbour decides the corner it touches. The corners
    // must be final here, because the missing sides are interpolated between them next.
    if (lb) height(0, 0, NeighbourHeight(*lb, e, e, res));
    if (lf) height(0, e, NeighbourHeight(*lf, e, 0, res));
    if (rb) height(e, 0, NeighbourHeight(*rb, 0, e, res));
    if (rf) height(e, e, NeighbourHeight(*rf, 0, 0, res));
    // Missing sides run straight between their corners.
    for (Int k = 1; k < e; k++) {
      // With e = 32, k = 8 gives t = 0.25, so corners of 10 and 14 put 11 there. The loop leaves
      // out both ends, keeping the corners as set.
      Flt t = Flt(k) / e;
      if (!l) height(0, k, height(0, 0) + (height(0, e) - height(0, 0)) * t);
      if (!r) height(e, k, height(e, 0) + (height(e, e) - height(e, 0)) * t);
      if (!b) height(k, 0, height(0, 0) + (height(e, 0) - height(0, 0)) * t);
      if (!f) height(k, e, height(0, e) + (height(e, e) - height(0, e)) * t);
    }
    // The inside leans on the nearest borders most.
    for (Int y = 1; y < e; y++)
      for (Int x = 1; x < e; x++) {
        // Weights are the inverse squared distances to the four borders; x and y stay within 1 to
        // e - 1, so none divides by zero. For e = 4, x = 1, y = 2 they are 1, 1/9, 1/4 and 1/4,
        // giving the left border about 62 percent. Only border heights are read, so the order of
        // the loop does not matter.
        Flt wl = 1 / Flt(x * x), wr = 1 / Flt((e - x) * (e - x)), wb = 1 / Flt(y * y), wf = 1 / Flt((e - y) * (e - y));
        Flt sum = height(0, y) * wl + height(e, y) * wr + height(x, 0) * wb + height(x, e) * wf;
        height(x, y, sum / (wl + wr + wb + wf));
      }
  }
  for (Int k = 0; k < res; k++) {
    VecI2 p;
    // The sides also write the corners, a later side over an earlier one; the diagonal neighbours
    // after the loop have the last word.
    if (l) p = At(*l, e, k, res), translateIndex(*l, p.x, p.y, 0, k);
    if (r) p = At(*r, 0, k, res), translateIndex(*r, p.x, p.y, e, k);
    if (b) p = At(*b, k, e, res), translateIndex(*b, p.x, p.y, k, 0);
    if (f) p = At(*f, k, 0, res), translateIndex(*f, p.x, p.y, k, e);
  }
  VecI2 p;
  if (lb) p = At(*lb, e, e, res), translateIndex(*lb, p.x, p.y, 0, 0);
  if (rb) p = At(*rb, 0, e, res), translateIndex(*rb, p.x, p.y, e, 0);
  if (lf) p = At(*lf, e, 0, res), translateIndex(*lf, p.x, p.y, 0, e);
  if (rf) p = At(*rf, 0, 0, res), translateIndex(*rf, p.x, p.y, e, e);
  return *this;
}

// Heights and colours may be interpolated, but index bytes may not: a value between two palette
// positions would name an unrelated material. The weights belong to those bytes slot by slot, so
// they are resized without a filter too. Here n is used exactly as given, unlike in resize.
void Heightmap::resizeImages(Int n) {
  if (heights.is()) heights.resize(n, n, FILTER_CUBIC, true);
  if (colors.is()) colors.resize(n, n, FILTER_CUBIC, true);
  if (mtrlIndex.is()) mtrlIndex.resize(n, n, FILTER_NONE, true);
  if (mtrlBlend.is()) mtrlBlend.resize(n, n, FILTER_NONE, true);
}

Heightmap& Heightmap::resize(Int res) {
  resizeImages(Resolution(res));
  return *this;
}

Heightmap& Heightmap::copyFrom(const Heightmap& src) {
  // Without this test del() would empty the source before it is copied.
  if (&src == this) return *this;
  del();
  if (src.heights.is()) src.heights.copy(heights);
  if (src.colors.is()) src.colors.copy(colors);
  if (src.mtrlIndex.is()) src.mtrlIndex.copy(mtrlIndex);
  if (src.mtrlBlend.is()) src.mtrlBlend.copy(mtrlBlend);
  // The order is kept, since the copied index bytes are positions in this palette.
  for (Int i = 0; i < src.palette.elms(); i++) palette.append(src.palette[i]);
  // Only the keys are taken over; anything else in a combo stays as New() leaves it.
  for (Int i = 0; i < src.combos.elms(); i++) combos.New().key = src.combos[i].key;
  return *this;
}

// Cuts one quarter out of src and stretches it to a whole area at the settings' resolution.
Heightmap& Heightmap::createFromQuarter(const Heightmap& src, Bool right, Bool forward,
                                        const Game::WorldSettings& s) {
  copyFrom(src);
  Image* images[4] = {&heights, &colors, &mtrlIndex, &mtrlBlend};
  for (Image* i : images)
    if (i->is()) {
      Int w = i->x(), h = i->y();
      // Quarters share the middle line: a width of 33 gives columns 0 to 16 or 16 to 32, 17 each,
      // so adjoining quarters still have equal borders.
      i->crop(*i, right ? (w - 1) / 2 : 0, forward ? (h - 1) / 2 : 0, 0, (w - 1) / 2 + 1, (h - 1) / 2 + 1, 1);
    }
  for (Int y = 0; y < heights.y(); y++)
    for (Int x = 0; x < heights.x(); x++) height(x, y, height(x, y) * 2); // heights are in area units
  return resize(s.hmRes());
}

// Merges four areas into one: a lands at the origin, b beside it in x, c beside it in y and d
// diagonally. A missing or incomplete quarter leaves its part at height 0 with no material.
Heightmap& Heightmap::createFromQuad(const Heightmap* a, const Heightmap* b, const Heightmap* c, const Heightmap* d,
                                     const Game::WorldSettings& s) {
  del();
  const Int R = Resolution(s.hmRes()), H = (R - 1) / 2;
  heights.createSoft(R, R, 1, IMAGE_F32).clear();
  mtrlIndex.createSoft(R, R, 1, IMAGE_B8G8R8A8).clear();
  mtrlBlend.createSoft(R, R, 1, IMAGE_F32_3).clear();
  const Heightmap* src[4] = {d, c, b, a}; // later ones overwrite the shared middle lines
  const VecI2      ofs[4] = {VecI2(H, H), VecI2(0, H), VecI2(H, 0), VecI2(0, 0)};
  // One coloured source is enough to need the image; starting it white gives the right colour to
  // quarters that have none.
  for (const Heightmap* q : src)
    if (q && q->colors.is() && !colors.is()) CreateWhite(colors, R, R);
  for (Int k = 0; k < 4; k++) {
    if (!src[k] || !src[k]->is() || !src[k]->mtrlIndex.is() || !src[k]->mtrlBlend.is()) continue;
    Heightmap t;
    // Works on a copy, so the sources keep their size. resize would not do here: for R = 3 each
    // quarter needs 2 vertices a side, and Resolution never goes below 3.
    t.copyFrom(*src[k]).resizeImages(H + 1);
    for (Int y = 0; y <= H; y++)
      for (Int x = 0; x <= H; x++) {
        Int dx = x + ofs[k].x, dy = y + ofs[k].y;
        // Stored heights are divided by the area size, and the merged area is twice as wide, so
        // the same world height is half the number.
        height(dx, dy, t.height(x, y) * 0.5f);
        if (t.colors.is()) colors.color(dx, dy, t.colors.color(x, y));
        translateIndex(t, x, y, dx, dy);
      }
  }
  return *this;
}

// --- records ----------------------------------------------------------------------------------------
namespace {
// The row loops below walk raw bytes by pitch, which needs an image in memory whose actual layout
// is the expected type, with a single level.
Bool OneSoftLevel(const Image& i, IMAGE_TYPE type) {
  return i.data() && i.type() == type && i.hwType() == type && i.mode() == IMAGE_SOFT && i.mipMaps() == 1 && i.z() == 1;
}

// The blend weights between their working form (F32_3) and their stored one
// (R8G8B8) row by row: the same values as the image copy's per-pixel
// conversion (through Color both ways), without its per-pixel dispatch.
// False when the images are not of those types: the copy handles the rest.
Bool WeightsToBytes(const Image& src, Image& dest) {
  if (!OneSoftLevel(src, IMAGE_F32_3)) return false;
  Image t;
  if (!t.createTry(src.x(), src.y(), 1, IMAGE_R8G8B8, IMAGE_SOFT, 1, false) || !OneSoftLevel(t, IMAGE_R8G8B8))
    return false;
  for (Int y = 0; y < src.y(); y++) {
    const Byte* s = src.data() + ULong(y) * src.pitch();
    Byte*       d = t.data() + ULong(y) * t.pitch();
    for (Int x = 0; x < src.x(); x++, s += 12, d += 3) {
      Flt v[3];
      // A weight triple is 12 bytes of floats on one side and 3 bytes on the other; the alpha of 1
      // serves only the colour conversion and is not stored.
      std::memcpy(v, s, 12);
      const Color c(Vec4(v[0], v[1], v[2], 1));
      d[0] = c.r, d[1] = c.g, d[2] = c.b;
    }
  }
  // dest changes only here, after every row is converted, so on a false return the caller can
  // still use the general copy.
  Swap(t, dest);
  return true;
}

Bool WeightsFromBytes(Image& i) {
  if (!OneSoftLevel(i, IMAGE_R8G8B8)) return false;
  Image t;
  if (!t.createTry(i.x(), i.y(), 1, IMAGE_F32_3, IMAGE_SOFT, 1, false) || !OneSoftLevel(t, IMAGE_F32_3)) return false;
  for (Int y = 0; y < i.y(); y++) {
    const Byte* s = i.data() + ULong(y) * i.pitch();
    Byte*       d = t.data() + ULong(y) * t.pitch();
    for (Int x = 0; x < i.x(); x++, s += 3, d += 12) {
      const Vec4 c = Color(s[0], s[1], s[2], 255).asVec4();
      const Flt  v[3] = {c.x, c.y, c.z};
      std::memcpy(d, v, 12);
    }
  }
  // As above, the image is replaced only on success; on false it is untouched and load tries Soft
  // on it.
  Swap(i, t);
  return true;
}
} // namespace

// The order of the fields is the one load reads: version, heights, colours, indices, weights,
// palette count and names. An absent image is written too, so that the following ones stay in
// place. The combos are not stored.
Bool Heightmap::save(File& f) const {
  f.cmpUIntV(0);
  heights.saveData(f);
  if (colors.is() && colors.type() != IMAGE_R8G8B8) {
    Image c;
    colors.copy(c, -1, -1, -1, IMAGE_R8G8B8, IMAGE_SOFT, 1);
    c.saveData(f);
  } else {
    colors.saveData(f);
  }
  mtrlIndex.saveData(f);
  Image w; // each weight quantised to 8 bits
  if (mtrlBlend.is() && !WeightsToBytes(mtrlBlend, w)) mtrlBlend.copy(w, -1, -1, -1, IMAGE_R8G8B8, IMAGE_SOFT, 1);
  w.saveData(f);
  f.putInt(palette.elms());
  for (Int i = 0; i < palette.elms(); i++) f.putStr(MaterialRecordName(palette[i])());
  return f.writeOK();
}

namespace {
// A loaded image as one soft level of the type the heightmap works on.
Bool Soft(Image& i, IMAGE_TYPE type) {
  // An absent image passes, which is how a record without colours is accepted. On failure the
  // image is left as it was.
  if (!i.is() || (i.type() == type && i.mode() == IMAGE_SOFT && i.mipMaps() == 1)) return true;
  if (i.z() != 1) return false;
  Image t;
  if (!i.copyTry(t, -1, -1, 1, type, IMAGE_SOFT, 1)) return false;
  Swap(i, t);
  return true;
}
} // namespace

// The old contents are gone even when loading fails. The result is true only once the last palette
// name is read.
Bool Heightmap::load(File& f) {
  del();
  UInt ver;
  if (!f.getUIntV(ver) || ver != 0) return false;
  if (!heights.loadData(f) || !colors.loadData(f) || !mtrlIndex.loadData(f) || !mtrlBlend.loadData(f)) return false;
  // Everything below guards the mesh build's fixed tables and the per-pixel
  // access: a record of another shape is dropped whole.
  const Int res = heights.x();
  auto      fits = [&](const Image& i) { return i.x() == res && i.y() == res && i.z() == 1; };
  // The sizes are tested before any conversion, so an ill-shaped record is refused without
  // converting its images. Colours may be absent, but if present must match the other images.
  if (!fits(heights) || !ValidResolution(res) || !fits(mtrlIndex) || !fits(mtrlBlend) ||
      (colors.is() && !fits(colors)) || !Soft(heights, IMAGE_F32) || !Soft(colors, IMAGE_R8G8B8) ||
      !Soft(mtrlIndex, IMAGE_B8G8R8A8) || !(WeightsFromBytes(mtrlBlend) || Soft(mtrlBlend, IMAGE_F32_3))) {
    del();
    return false;
  }
  // A bad count keeps the images read, as a failing image keeps those before
  // it: their bytes past the (empty) palette read as no material.
  Int n;
  // The last test allows at least 4 bytes for each name: a count of 10 with 30 bytes left is
  // refused before the loop starts.
  if (!f.get(&n, 4) || n < 0 || n > MaterialPalette::MAX || I64(n) * 4 > f.left()) return false;
  for (Int i = 0; i < n; i++) {
    Str name;
    if (!GetWholeStr(f, name)) return false;
    // Appended in the stored order, which the index bytes loaded above refer to.
    palette.append(MaterialFromRecordName(name));
  }
  return true;
}
} // namespace MV::Edit

// The terrain mesh build: the vertex pass (positions, normals across the
// area borders, roughness, ambient occlusion), then per level the material
// combinations of its quads and stitching triangles, one part per
// combination, the vertices and the indices.
//
// Section index: sampling helpers; combinations; normals; build; unused
// combinations; normal and box refresh.
#include "edit/world/heightmap_build.h"

#include <cmath>
#include <memory>

#include "graphics/color.h"
#include "graphics/lock_mode.h"
#include "graphics/vtx_pack.h"
#include "math/scalar.h"
#include "mesh/mesh.h"

namespace MV::Edit {
namespace {
// Row length of the workspace tables, whatever the area's own resolution: vertex (x, z) lies at x
// + z * RES, even when the grid is only 3 wide. Code that fills a table and code that reads it
// must both use RES, while the images are addressed by x and y.
constexpr Int RES = Heightmap::Workspace::RES;

// --- sampling helpers -------------------------------------------------------------------------------
// The neighbours that share this resolution, in the order l, r, b, f, lb, lf, rb, rf.
struct Around {
  const Heightmap* n[8];
  const Heightmap* at(Int sx, Int sz) const { // sx, sz in -1 .. 1
    // Maps a direction to the order of n. For example sx = 1, sz = -1 reads table[0][2] = 6, which
    // is rb; the centre is -1 because the area itself is no neighbour.
    static const Int table[3][3] = {{4, 2, 6}, {0, -1, 1}, {5, 3, 7}}; // [sz + 1][sx + 1]
    Int i = table[sz + 1][sx + 1];
    return i < 0 ? null : n[i];
  }
};

// HeightAround reads a neighbour with this area's own last index, so one of a different resolution
// would be read at the wrong pixels. Turning it into null here leaves the rest of the build with a
// single case to handle, the missing neighbour.
Around Usable(Int res, const Heightmap* const (&h)[8]) {
  Around a;
  for (Int i = 0; i < 8; i++) a.n[i] = h[i] && h[i]->resolution() == res && h[i]->mtrlIndex.is() ? h[i] : null;
  return a;
}

// Height at (x, z), reaching into the neighbour that holds it; false when
// that neighbour is missing or the point lies beyond it.
Bool HeightAround(const Heightmap& hm, const Around& a, Int x, Int z, Flt& h) {
  const Int e  = hm.resolution() - 1;
  // The border vertices themselves (0 and e) count as inside, so a neighbour is asked only for
  // points past them.
  Int       sx = x < 0 ? -1 : x > e ? 1 : 0, sz = z < 0 ? -1 : z > e ? 1 : 0;
  if (!sx && !sz) {
    h = hm.height(x, z);
    return true;
  }
  const Heightmap* n = a.at(sx, sz);
  // Shifts by e and not by the resolution, because the border vertex is shared. With e = 128, x =
  // -1 becomes 127 in the left neighbour, and x = 129 becomes 1 in the right one. In a small area
  // a far point can still fall outside after the shift, and then counts as having no height.
  x -= sx * e, z -= sz * e;
  if (!n || x < 0 || z < 0 || x > e || z > e) return false;
  h = n->height(x, z);
  return true;
}

// The material byte of a slot as the build reads it: past the palette, none.
inline Byte SafeIndex(Byte i, Int palette) { return i < palette ? i : 0; }

// --- combinations -----------------------------------------------------------------------------------
struct ComboBuilder {
  Heightmap&            hm;
  Heightmap::Workspace& ws;
  UInt                  lastKey = 0;
  Int                   lastCombo = -1;
  Flt                   sum[256] = {}; // per palette index; every entry a primitive fills is cleared as it is ranked

  Int comboIndex(UInt key) {
    // Combinations are appended and never removed while levels are being built, so an index handed
    // out earlier, including lastCombo, stays valid.
    for (Int i = hm.combos.elms() - 1; i >= 0; i--)
      if (hm.combos[i].key == key) return i;
    hm.combos.New().key = key;
    return hm.combos.elms() - 1;
  }

  // The key of the corners' weights: the three largest sums, pruned, in
  // descending index order.
  UInt key(const VecI2* corner, Int corners) {
    // Four corners with three slots each give at most 12 entries.
    Int order[12];
    Int entries = 0;
    for (Int c = 0; c < corners; c++) {
      const Int    at = corner[c].x + corner[c].y * RES;
      const VecB4& i = ws.mtrlIndex[at];
      const Vec&   w = ws.mtrlWeight[at];
      const Byte   b[3] = {i.x, i.y, i.z};
      const Flt    v[3] = {w.x, w.y, w.z};
      for (Int s = 0; s < 3; s++) {
        sum[b[s]] += v[s];
        order[entries++] = b[s];
      }
    }
    Int rankI[3] = {0, 0, 0};
    Flt rankW[3] = {0, 0, 0};
    Int ranked = 0;
    // Clearing the sum on the first visit makes a repeated index rank only once, and leaves the
    // table empty for the next primitive. Entries are walked backwards and the comparison below is
    // strict, so of two equal sums the one met later in the corner list ranks first.
    for (Int e = entries - 1; e >= 0; e--) {
      Int idx = order[e];
      Flt w   = sum[idx];
      sum[idx] = 0;
      if (!idx || !(w != 0)) continue; // no material ranks nothing
      Int at = ranked;
      while (at > 0 && w > rankW[at - 1]) at--;
      if (at >= 3) continue;
      // Moves lower ranks down to open a place; with three already ranked, the last one falls out.
      for (Int k = (ranked < 3 ? ranked : 2); k > at; k--) rankI[k] = rankI[k - 1], rankW[k] = rankW[k - 1];
      rankI[at] = idx, rankW[at] = w;
      if (ranked < 3) ranked++;
    }
    // Drops materials too weak to matter, so fewer combinations arise. With sums 3.8 and 0.2 the
    // limit is 0.055 * 3.8 = 0.209, so the second goes, and any third with it. Otherwise a third
    // must exceed 5.5% of the first two together.
    if (ranked >= 2 && rankW[1] <= 0.055f * rankW[0]) ranked = 1;
    else if (ranked == 3 && rankW[2] <= 0.055f * (rankW[0] + rankW[1])) ranked = 2;
    // Sorting makes the key independent of which material weighs more: materials 2 and 5 give
    // 0x0205 either way, so both cases share one part. Unused entries are 0 and end up last, which
    // lets the build test byte 1 alone to see whether a part blends.
    Int k[3] = {ranked > 0 ? rankI[0] : 0, ranked > 1 ? rankI[1] : 0, ranked > 2 ? rankI[2] : 0};
    // descending
    if (k[0] < k[1]) std::swap(k[0], k[1]);
    if (k[1] < k[2]) std::swap(k[1], k[2]);
    if (k[0] < k[1]) std::swap(k[0], k[1]);
    return UInt(k[0]) | UInt(k[1]) << 8 | UInt(k[2]) << 16;
  }

  void registerVtx(const VecI2& p, UShort combo) {
    const Int      v = p.x + p.y * RES;
    // The slots form a list closed by END. Only slot 0 is reset per level, so each append must
    // close the list again behind itself or stale entries of the previous level would be read. The
    // number is the combination's running vertex count: a grid vertex used by two combinations
    // becomes one vertex in each part.
    VtxComboSlots& s = ws.slots[v];
    for (Int i = 0; i < VtxComboSlots::SLOTS; i++) {
      if (s.slot[i].combo == combo) return;
      if (s.slot[i].combo == VtxComboSlots::END) {
        s.slot[i].combo = combo;
        s.slot[i].vtx   = UShort(hm.combos[combo].vtxs++);
        if (i + 1 < VtxComboSlots::SLOTS) s.slot[i + 1].combo = VtxComboSlots::END;
        return;
      }
    }
    // Every slot taken: the vertex keeps its further combinations aside
    // rather than ending the program.
    for (Int i = 0; i < ws.overflow.elms(); i++)
      if (ws.overflow[i].vtx == v && ws.overflow[i].combo == combo) return;
    Heightmap::Workspace::Overflow& o = ws.overflow.New();
    o.vtx = v, o.combo = combo, o.num = UShort(hm.combos[combo].vtxs++);
  }

  UShort primitive(const VecI2* corner, Int corners, const VecI2* reg) {
    UInt k = key(corner, corners);
    // Neighbouring primitives often share a key, so the last result is tried before the search
    // through all combinations.
    Int  c = (lastCombo >= 0 && k == lastKey) ? lastCombo : comboIndex(k);
    lastKey = k, lastCombo = c;
    for (Int i = 0; i < corners; i++) registerVtx(reg[i], UShort(c));
    return UShort(c);
  }
  UShort quad(Int x0, Int z0, Int x1, Int z1) {
    // The two orders serve different ends: corner decides which material wins a tie in key(), reg
    // decides the order in which vertices are numbered. Changing either changes the mesh produced.
    VecI2  corner[4] = {VecI2(x0, z1), VecI2(x1, z1), VecI2(x1, z0), VecI2(x0, z0)};
    VecI2  reg[4]    = {VecI2(x0, z0), VecI2(x1, z0), VecI2(x0, z1), VecI2(x1, z1)};
    UShort c         = primitive(corner, 4, reg);
    hm.combos[c].quads++;
    return c;
  }
  UShort tri(const VecI2* corner) {
    UShort c = primitive(corner, 3, corner);
    hm.combos[c].tris++;
    return c;
  }
};

// The vertex number of grid vertex p in combination c.
UShort VtxNumber(const Heightmap::Workspace& ws, const VecI2& p, UShort c) {
  const Int            v = p.x + p.y * RES;
  const VtxComboSlots& s = ws.slots[v];
  for (Int i = 0; i < VtxComboSlots::SLOTS && s.slot[i].combo != VtxComboSlots::END; i++)
    if (s.slot[i].combo == c) return s.slot[i].vtx;
  for (Int i = 0; i < ws.overflow.elms(); i++)
    if (ws.overflow[i].vtx == v && ws.overflow[i].combo == c) return ws.overflow[i].num;
  return 0; // never: every primitive registered its corners
}

// --- normals ----------------------------------------------------------------------------------------
// Height differences across (x, z) along x and z, with the side neighbours
// at the borders; get(x, z, h) gives a height, false where none exists.
template <typename Get>
void Slopes(const Get& get, Int e, Int x, Int z, Flt& dx, Flt& dz, Flt* rough, Int* rough_n) {
  Flt h = 0, hl = 0, hr = 0, hb = 0, hf = 0;
  get(x, z, h);
  // Within the grid both sides exist, so a missing side means a border without a usable neighbour.
  const Bool l = get(x - 1, z, hl), r = get(x + 1, z, hr), b = get(x, z - 1, hb), f = get(x, z + 1, hf);
  auto at = [&](Int px, Int pz) {
    Flt v = 0;
    get(px, pz, v);
    return v;
  };
  // The normal case spans two cells. At an open border only one cell is available, so its
  // difference is doubled to keep the same scale: heights 0.5 and 0.4 at x = 0 and 1 give 0.2.
  dx = (l && r) ? hl - hr : !l ? 2 * (at(0, z) - at(1, z)) : 2 * (at(e - 1, z) - at(e, z));
  dz = (b && f) ? hb - hf : !b ? 2 * (at(x, 0) - at(x, 1)) : 2 * (at(x, e - 1) - at(x, e));
  // Adds how far the vertex lies from the middle of its two neighbours, per axis; an even slope
  // adds nothing. Axes with a missing side are left out of both the sum and the count.
  if (rough) {
    if (l && r) *rough += std::fabs(h - (hl + hr) / 2), ++*rough_n;
    if (b && f) *rough += std::fabs(h - (hb + hf) / 2), ++*rough_n;
  }
}

Vec NormalOf(Flt dx, Flt dz, Int res) {
  // Positions run from 0 to 1, so two cells span 2 / (res - 1). Scaling the whole vector by that
  // leaves 2 for y: with res 129 and a drop of 1/64 along x, the result is (2, 2, 0) before
  // normalising, a 45 degree tilt.
  Vec n(dx * (res - 1), 2, dz * (res - 1));
  n.normalize();
  return n;
}

// Smooths the normals along the four borders, using only vertices on the border itself. The
// neighbouring area holds these too, so equal normals there stay equal on both sides. It works in
// place, and the next coarser level starts from the result.
void SmoothBorderNormals(Vec* nrm, Int res, Int step) {
  const Int e = res - 1;
  const Int count = e / step + 1;
  Vec       copy[4][RES];
  auto      at = [&](Int line, Int k) -> Vec& { // line 0: x = 0, 1: x = e, 2: z = 0, 3: z = e
    Int p = k * step;
    return line == 0 ? nrm[p * RES] : line == 1 ? nrm[e + p * RES] : line == 2 ? nrm[p] : nrm[p + e * RES];
  };
  for (Int pass = 0; pass < 2; pass++) {
    // All four lines are copied before any is changed, so each pass reads only the values of the
    // pass before and the order of lines and vertices has no effect.
    for (Int line = 0; line < 4; line++)
      for (Int k = 0; k < count; k++) copy[line][k] = at(line, k);
    // Corners stay: each lies on two borders, and smoothing it along either
    // would use vertices that one of the four areas sharing it lacks.
    for (Int line = 0; line < 4; line++)
      for (Int k = 1; k + 1 < count; k++) {
        Vec s = copy[line][k] + copy[line][k - 1] + copy[line][k + 1];
        s.normalize();
        at(line, k) = s;
      }
  }
}

// The weights of vertex (x, z) for one part, in the order of that part's key. Materials the key
// left out are dropped and the rest scaled to sum to 1, so the same grid vertex can carry
// different weights in different parts.
VecB4 ComboBlend(const Heightmap::Workspace& ws, Int x, Int z, UInt key) {
  const VecB4& i = ws.mtrlIndex[x + z * RES];
  const Vec&   w = ws.mtrlWeight[x + z * RES];
  const Byte   b[3] = {i.x, i.y, i.z};
  const Flt    v[3] = {w.x, w.y, w.z};
  Flt          s[3] = {0, 0, 0};
  for (Int c = 0; c < 3; c++) {
    Byte k = Byte(key >> (8 * c));
    if (k)
      for (Int j = 0; j < 3; j++)
        if (b[j] == k) s[c] += v[j];
  }
  Flt sum = s[0] + s[1] + s[2];
  if (sum) s[0] /= sum, s[1] /= sum, s[2] /= sum;
  auto byte = [](Flt f) { return Mid(Round(f * 255), 0, 255); };
  // The first weight takes what the others leave, so rounding cannot break the sum: 0.5, 0.25,
  // 0.25 gives 64 and 64, then 127. A vertex holding none of the key's materials gets 255 for the
  // first. Max catches two halves that both round up.
  Int b2 = byte(s[2]), b1 = byte(s[1]);
  Int b0 = (!b1 && !b2) ? 255 : Max(255 - b1 - b2, 0);
  return VecB4(Byte(b0), Byte(b1), Byte(b2), 0);
}
} // namespace

// --- build ------------------------------------------------------------------------------------------
Bool Heightmap::build(Mesh& mesh, Int quality, Flt texScale, Bool ambientOcclusion, const Heightmap* l,
                      const Heightmap* r, const Heightmap* b, const Heightmap* f, const Heightmap* lb,
                      const Heightmap* lf, const Heightmap* rb, const Heightmap* rf) {
  // Lives on the heap because its tables cover the full 129 x 129 grid.
  std::unique_ptr<Workspace> ws(new Workspace);
  return build(mesh, quality, texScale, ambientOcclusion, true, true, ws.get(), l, r, b, f, lb, lf, rb, rf);
}

Bool Heightmap::build(Mesh& mesh, Int quality, Flt texScale, Bool ambientOcclusion, Bool removeUnused,
                      Bool createBase, Workspace* wsp, const Heightmap* l, const Heightmap* r, const Heightmap* b,
                      const Heightmap* f, const Heightmap* lb, const Heightmap* lf, const Heightmap* rb,
                      const Heightmap* rf) {
  const Int res = resolution();
  // An empty or single-vertex heightmap has no cell to build; the mesh is left as it was and this
  // is no failure.
  if (res < 2) return true;
  // The tables hold 129 x 129; a loaded record is checked, an image set by
  // hand may not be.
  if (res > RES || !mtrlIndex.is() || !mtrlBlend.is() || mtrlIndex.x() != res || mtrlBlend.x() != res ||
      mtrlIndex.y() != res || mtrlBlend.y() != res || heights.y() != res)
    return false;
  std::unique_ptr<Workspace> own;
  if (!wsp) own.reset(wsp = new Workspace);
  Workspace& ws = *wsp;
  ws.overflow.clear();
  // The quality picks the finest vertex spacing: 0, 1, 2 give step0 = 1, 2, 4. Tables are filled
  // only at multiples of step0, so everything below must stay on that grid.
  quality = Mid(quality, 0, 2);
  const Int step0 = 1 << quality, e = res - 1, paletteSize = palette.elms();
  const Heightmap* const nb[8] = {l, r, b, f, lb, lf, rb, rf};
  const Around           a = Usable(res, nb);

  // Vertex pass, on the heights with their ring from the neighbours read once.
  constexpr Int M = Workspace::MARGIN, RM = Workspace::RES_MARGIN;
  // The margin has to cover the occlusion taps, which reach 6 vertices past the border in both
  // directions and so also need the diagonal neighbours.
  for (Int z = -M; z <= e + M; z++)
    for (Int x = -M; x <= e + M; x++) {
      const Int k = (z + M) * RM + (x + M);
      ws.haveHeight[k] = HeightAround(*this, a, x, z, ws.height[k]);
    }
  auto get = [&](Int x, Int z, Flt& h) {
    const Int k = (z + M) * RM + (x + M);
    if (!ws.haveHeight[k]) return false;
    h = ws.height[k];
    return true;
  };
  Flt tapWeight[5][5]; // by the tap's distance from the vertex
  for (Int i = 0; i < 5; i++)
    for (Int j = 0; j < 5; j++) {
      const Int di = 3 * i - 6, dj = 3 * j - 6;
      Flt       dist = std::sqrt(Flt(di * di + dj * dj)) / 6, wr = 1 - dist * dist;
      // Falls from 1 at the vertex itself to 0.3 at distance 6 and beyond. A tap 3 away on one
      // axis has dist 0.5 and gets 0.75 * 0.7 + 0.3 = 0.825; a corner tap would go negative and is
      // held at 0.3.
      if (wr < 0) wr = 0;
      tapWeight[i][j] = wr * 0.7f + 0.3f;
    }
  Flt  rough = 0, ymin = 0, ymax = 0;
  Int  roughN = 0;
  Bool first = true;
  for (Int z = 0; z < res; z += step0)
    for (Int x = 0; x < res; x += step0) {
      const Int v = x + z * RES;
      const Flt h = ws.height[(z + M) * RM + (x + M)];
      ws.pos[v] = Vec(Flt(x) / e, h, Flt(z) / e);
      Flt dx, dz;
      Slopes(get, e, x, z, dx, dz, &rough, &roughN);
      ws.nrm[v] = NormalOf(dx, dz, res);
      const VecB4 i = index(x, z);
      // The combination keys and the blend weights both read this copy, so an index past the
      // palette counts as no material in both.
      ws.mtrlIndex[v]  = VecB4(SafeIndex(i.x, paletteSize), SafeIndex(i.y, paletteSize), SafeIndex(i.z, paletteSize), 0);
      ws.mtrlWeight[v] = blend(x, z);
      if (ambientOcclusion) {
        const Flt s = 0.13f * e, gx = dx * s, gz = dz * s;
        Flt       sumO = 0, sumW = 3.5e-5f;
        for (Int i = -6; i <= 6; i += 3)
          for (Int j = -6; j <= 6; j += 3) {
            Flt hs;
            // A tap without a height is skipped from both sums, so a missing neighbour neither
            // darkens nor lightens the border. The centre tap is present for every vertex, with
            // weight 1 and no occlusion.
            if (!get(x + j, z + i, hs)) continue;
            Flt d = (hs - h) * s, o, wd;
            // Ground far below counts fully as open. Ground far above, with d at 1 or more, loses
            // its weight instead, so a distant cliff does not darken the vertex.
            if (d <= -1) o = 0, wd = 1;
            else {
              o  = Sat(d + j * gx + i * gz);
              wd = 1 - d * d;
              if (wd < 0) wd = 0;
            }
            Flt w = tapWeight[(i + 6) / 3][(j + 6) / 3] * wd;
            sumO += w * o, sumW += w;
          }
        ws.occlusion[v] = Byte(Mid(Round((1 - sumO / sumW) * 255), 0, 255));
      }
      if (first) ymin = ymax = h, first = false;
      else ymin = Min(h, ymin), ymax = Max(h, ymax);
    }
  const Flt m     = roughN ? rough / roughN : 0;
  // Rougher ground gets larger level distances. A mean deviation of 0.0014 gives about 1, flat
  // ground the lower limit 0.6, and 2 is the most.
  const Flt rdist = Mid(std::pow(m * 714.2857f, 0.33f), 0.6f, 2.0f);

  Image col;
  if (colors.is()) {
    colors.copy(col, -1, -1, -1, IMAGE_R8G8B8, IMAGE_SOFT, 1);
    // Halving keeps one pixel per vertex of the finest level: 129 becomes 65, then 33. The level
    // loop goes on halving, which is why writeVtx can address colours by x / si.
    for (Int q = 0; q < quality; q++) col.resize(col.x() / 2 + 1, col.y() / 2 + 1, FILTER_LINEAR, true);
  }

  // Levels whose ring of stitching cells would not fit the grid are left out.
  Int levels = 4 - quality < 1 ? 1 : 4 - quality;
  // A level needs at least two cells per side. With res 9 and quality 0, levels 1 and 2 have 4 and
  // 2 cells and level 3 would have 1, so three levels remain.
  for (Int i = 1; i < levels; i++)
    if (e / (1 << (quality + i)) < 2) {
      levels = i;
      break;
    }
  mesh.setLods(levels);
  mesh.box        = Box(Vec(0, ymin, 0), Vec(1, ymax, 1));
  mesh.lod_center = (mesh.box.min + mesh.box.max) * 0.5f;
  // Combinations of earlier builds stay in the list and keep their indices; those no level touches
  // this time remain unmarked and can be removed at the end.
  for (Int i = 0; i < combos.elms(); i++) combos[i].used = false;

  Bool ok = true;
  for (Int lvl = 0; lvl < levels; lvl++) {
    const Int si = 1 << (quality + lvl), n = e / si;
    for (Int v = 0; v < Workspace::VTXS; v++) ws.slots[v].slot[0].combo = VtxComboSlots::END;
    ws.overflow.clear();
    for (Int i = 0; i < combos.elms(); i++) combos[i].vtxs = combos[i].tris = combos[i].quads = 0;
    ComboBuilder cb{*this, ws};

    // The finest level covers the whole grid with quads. Coarser ones leave out the outer ring of
    // cells, which the stitching fills; with n = 2 that ring is all there is.
    const Int lo = lvl ? 1 : 0, hi = lvl ? n - 1 : n;
    for (Int z = lo; z < hi; z++)
      for (Int x = lo; x < hi; x++) ws.quadCombo[z * RES + x] = cb.quad(x * si, z * si, (x + 1) * si, (z + 1) * si);
    Int stitches = 0;
    if (lvl) {
      const Int c = si, R = e;
      // Each stitching triangle is keyed as it is added, so its corners are registered before the
      // buffers are sized. The most are needed at e = 128, si = 2, step0 = 1: 4 * 128 + 4 * 62 =
      // 760.
      auto add = [&](VecI2 p0, VecI2 p1, VecI2 p2) {
        ws.stitch[stitches][0] = p0, ws.stitch[stitches][1] = p1, ws.stitch[stitches][2] = p2;
        ws.stitchCombo[stitches] = cb.tri(ws.stitch[stitches]);
        stitches++;
      };
      // Every level keeps the border vertices of the finest one, so areas of the same quality meet
      // without cracks whatever level each shows. Each fine border segment is joined to the
      // nearest vertex of the inner ring: with si = 4 and R = 16, k = 5 goes to 4 and k = 6 to 8.
      // The corner order differs per side to keep the winding of the quads.
      for (Int k = 0; k < R; k += step0) {
        const Int mm = Mid((k + si / 2) / si * si, c, R - c);
        add(VecI2(k + step0, 0), VecI2(k, 0), VecI2(mm, c));
        add(VecI2(k, R), VecI2(k + step0, R), VecI2(mm, R - c));
        add(VecI2(0, k), VecI2(0, k + step0), VecI2(c, mm));
        add(VecI2(R, k + step0), VecI2(R, k), VecI2(R - c, mm));
      }
      // Where the fan above switches from one inner vertex to the next, at the middle of a coarse
      // cell, a triangle stays open between the two and the border. These fill it; em lies on the
      // fine grid because si is at least 2 * step0 here.
      for (Int j = 1; j <= n - 2; j++) {
        Int c0 = j * si, c1 = (j + 1) * si, em = c0 + si / 2;
        add(VecI2(c0, c), VecI2(c1, c), VecI2(em, 0));
        add(VecI2(c1, R - c), VecI2(c0, R - c), VecI2(em, R));
        add(VecI2(c, c1), VecI2(c, c0), VecI2(0, em));
        add(VecI2(R - c, c0), VecI2(R - c, c1), VecI2(R, em));
      }
    }

    MeshLod& lod = mesh.lod(lvl);
    // Done only after all quads and stitches have their keys, since each may have added a
    // combination. One first met on a coarser level gets an index past the parts of the finer
    // levels.
    lod.parts.setNum(combos.elms());
    // With rdist 1 the distances of the four levels are 1, 2, 4 and 12, stored squared.
    lod.dist2 = Flt(1 << lvl) * (lvl == 3 ? 1.5f : 1.0f) * rdist;
    lod.dist2 *= lod.dist2;
    for (Int k = 0; k < combos.elms(); k++) {
      Combo&      cmb  = combos[k];
      MeshRender& rnd  = lod.parts[k].render;
      lod.parts[k].base.del(); // an earlier build's editable data
      UInt        flag = VTX_POS | VTX_NRM;
      if (ambientOcclusion || colors.is()) flag |= VTX_COLOR;
      if ((cmb.key >> 8) & 0xFF) flag |= VTX_MATERIAL;
      const Int tris = cmb.tris + 2 * cmb.quads;
      // Buffers of an earlier build are reused when counts and components agree. A failed creation
      // marks the result but does not stop the other parts.
      if (rnd.vtxs() != cmb.vtxs || rnd.tris() != tris || rnd.vtx_flag != flag || !rnd.vb.is())
        if (!rnd.create(cmb.vtxs, tris, flag, true)) ok = false;
      cmb.vtxData = cmb.indData = null;
      cmb.written = 0;
      if (cmb.vtxs) cmb.used = true;
      if (rnd.vb.is() && rnd.ib.is() && cmb.vtxs && tris) {
        cmb.vtxData = static_cast<Byte*>(rnd.vb.lock(LOCK_WRITE));
        cmb.indData = static_cast<Byte*>(rnd.ib.lock(LOCK_WRITE));
        // Both buffers are needed, so if one lock fails the other is released. A null pointer then
        // makes writeVtx and writeTri skip this part.
        if (!cmb.vtxData || !cmb.indData) {
          if (cmb.vtxData) rnd.vb.unlock();
          if (cmb.indData) rnd.ib.unlock();
          cmb.vtxData = cmb.indData = null;
          ok = false;
        }
      }
      // The layout is read back after creation rather than assumed; a negative offset means the
      // component is absent, and storage bit 0 that normals take 4 bytes instead of a Vec.
      cmb.vtxSize   = rnd.vb.vtxSize();
      cmb.bit16     = rnd.ib.bit16();
      cmb.packedNrm = rnd.storage & 1;
      cmb.ofsPos = rnd.vtxOfs(VTX_POS), cmb.ofsNrm = rnd.vtxOfs(VTX_NRM), cmb.ofsColor = rnd.vtxOfs(VTX_COLOR);
      cmb.ofsMaterial = rnd.vtxOfs(VTX_MATERIAL), cmb.ofsTex0 = -1, cmb.ofsTex1 = -1;
      rnd.tri_count = 0;
    }

    // Vertices: the level's grid and the fine border its stitching keeps,
    // each normal packed once however many parts share the vertex.
    for (Int z = 0; z < res; z += si)
      for (Int x = 0; x < res; x += si) ws.nrmPacked[x + z * RES] = NrmToUByte4(ws.nrm[x + z * RES]);
    if (lvl)
      for (Int k = 0; k < res; k += step0) {
        ws.nrmPacked[k] = NrmToUByte4(ws.nrm[k]), ws.nrmPacked[k + e * RES] = NrmToUByte4(ws.nrm[k + e * RES]);
        ws.nrmPacked[k * RES] = NrmToUByte4(ws.nrm[k * RES]), ws.nrmPacked[e + k * RES] = NrmToUByte4(ws.nrm[e + k * RES]);
      }
    auto writeVtx = [&](Int x, Int z, UShort c, UShort num) {
      Combo& cmb = combos[c];
      if (!cmb.vtxData) return;
      Byte*     p = cmb.vtxData + Int(num) * cmb.vtxSize;
      const Int v = x + z * RES;
      if (cmb.ofsPos >= 0) std::memcpy(p + cmb.ofsPos, &ws.pos[v], sizeof(Vec));
      if (cmb.ofsNrm >= 0) {
        if (cmb.packedNrm) {
          std::memcpy(p + cmb.ofsNrm, &ws.nrmPacked[v], 4);
        } else {
          std::memcpy(p + cmb.ofsNrm, &ws.nrm[v], sizeof(Vec));
        }
      }
      if (cmb.ofsMaterial >= 0) {
        VecB4 bl = ComboBlend(ws, x, z, cmb.key);
        std::memcpy(p + cmb.ofsMaterial, &bl, 4);
      }
      if (cmb.ofsColor >= 0) {
        Color c4;
        Byte  o = ws.occlusion[v];
        if (col.is() && ambientOcclusion) c4 = ColorBrightness(col.color(x / si, z / si), o / 255.0f);
        else if (ambientOcclusion) c4 = Color(o, o, o, 255);
        else c4 = col.is() ? col.color(x / si, z / si) : WHITE;
        std::memcpy(p + cmb.ofsColor, &c4, 4);
      }
    };
    for (Int z = 0; z < res; z += si)
      for (Int x = 0; x < res; x += si) {
        const VtxComboSlots& s = ws.slots[x + z * RES];
        // Covers vertices on the coarse grid only. Those between them on the fine border follow
        // with the stitches, and combinations beyond the slots with the overflow.
        for (Int i = 0; i < VtxComboSlots::SLOTS && s.slot[i].combo != VtxComboSlots::END; i++)
          writeVtx(x, z, s.slot[i].combo, s.slot[i].vtx);
      }
    // Stitching corners lie on the fine border grid (step0), not only on si.
    for (Int k = 0; k < stitches; k++)
      for (Int c = 0; c < 3; c++) {
        const VecI2& p = ws.stitch[k][c];
        // A border vertex shared by several triangles is written more than once, each time with
        // the same data and number.
        if (p.x % si || p.y % si) writeVtx(p.x, p.y, ws.stitchCombo[k], VtxNumber(ws, p, ws.stitchCombo[k]));
      }
    for (Int i = 0; i < ws.overflow.elms(); i++) {
      const Workspace::Overflow& o = ws.overflow[i];
      // Undoes v = x + z * RES: the remainder is x, the quotient z.
      writeVtx(o.vtx % RES, o.vtx / RES, o.combo, o.num);
    }

    // Indices.
    auto writeTri = [&](UShort c, const VecI2& p0, const VecI2& p1, const VecI2& p2) {
      Combo& cmb = combos[c];
      if (!cmb.indData) return;
      UInt i[3] = {VtxNumber(ws, p0, c), VtxNumber(ws, p1, c), VtxNumber(ws, p2, c)};
      for (Int k = 0; k < 3; k++) {
        Int at = cmb.written * 3 + k;
        if (cmb.bit16) {
          UShort s = UShort(i[k]);
          std::memcpy(cmb.indData + at * 2, &s, 2);
        } else {
          std::memcpy(cmb.indData + at * 4, &i[k], 4);
        }
      }
      cmb.written++;
    };
    for (Int z = lo; z < hi; z++)
      for (Int x = lo; x < hi; x++) {
        UShort c = ws.quadCombo[z * RES + x];
        Int    x0 = x * si, x1 = (x + 1) * si, z0 = z * si, z1 = (z + 1) * si;
        // Both triangles share the diagonal from (x0, z0) to (x1, z1). Two per quad match the tri
        // count the buffers were created with.
        writeTri(c, VecI2(x0, z0), VecI2(x0, z1), VecI2(x1, z1));
        writeTri(c, VecI2(x1, z1), VecI2(x1, z0), VecI2(x0, z0));
      }
    for (Int k = 0; k < stitches; k++) writeTri(ws.stitchCombo[k], ws.stitch[k][0], ws.stitch[k][1], ws.stitch[k][2]);

    for (Int k = 0; k < combos.elms(); k++) {
      Combo&    cmb  = combos[k];
      MeshPart& part = lod.parts[k];
      if (cmb.vtxData) part.render.vb.unlock();
      if (cmb.indData) part.render.ib.unlock();
      // Only a part whose buffers could be locked gets a triangle count; the others stay at 0.
      part.render.tri_count = cmb.indData ? cmb.written : 0;
      cmb.vtxData = cmb.indData = null;
      part.tex_scale = texScale;
      part.setMaterial(palette.at(cmb.key & 0xFF), palette.at((cmb.key >> 8) & 0xFF),
                       palette.at((cmb.key >> 16) & 0xFF), palette.at(cmb.key >> 24), lvl);
    }
    // Must come after this level's vertices are written: the smoothing prepares the normals of the
    // next level. updateNormals repeats the same sequence and has to change along with it.
    SmoothBorderNormals(ws.nrm, res, si);
    if (col.is()) col.resize(col.x() / 2 + 1, col.y() / 2 + 1, FILTER_LINEAR, true);
  }

  // Has to run before the base step, which drops parts per level and sorts them: removing
  // combinations relies on part k still belonging to combination k.
  if (removeUnused) removeUnusedCombos(mesh);
  if (createBase) {
    for (Int lvl = mesh.lods() - 1; lvl >= 0; lvl--) {
      MeshLod& lod = mesh.lod(lvl);
      // Goes backwards so that removing a part does not move those still to be visited. Parts
      // without geometry or without a first material are dropped.
      for (Int k = lod.parts.elms() - 1; k >= 0; k--) {
        MeshPart& part = lod.parts[k];
        if (part.render.is() && part.material(0)) part.base.create(part.render, ~0u);
        else lod.parts.remove(k);
      }
    }
    mesh.sortMultiMaterials();
  }
  return ok;
}

// --- unused combinations ----------------------------------------------------------------------------
void Heightmap::remapVtxMaterials(Int removed) {
  const Int res = resolution();
  for (Int z = 0; z < res; z++)
    for (Int x = 0; x < res; x++) {
      VecB4 i = index(x, z);
      Vec   w = blend(x, z);
      // Pointers into i, so the loop below changes i itself; the fourth byte is renumbered too but
      // has no weight.
      Byte* b[4] = {&i.x, &i.y, &i.z, &i.w};
      Flt   v[3] = {w.x, w.y, w.z};
      for (Int s = 0; s < 4; s++) {
        if (*b[s] == removed) {
          *b[s] = 0;
          if (s < 3) v[s] = 0;
        } else if (*b[s] > removed) {
          --*b[s];
        }
      }
      // Used slots first, weights moving with them.
      Byte nb[3] = {0, 0, 0};
      Flt  nv[3] = {0, 0, 0};
      Int  used = 0;
      // With entry 2 removed, bytes (2, 5, 1) and weights (0.2, 0.5, 0.3) become (0, 4, 1) and
      // then (4, 1, 0) with (0.5, 0.3, 0). A slot without a material loses its weight as well.
      for (Int s = 0; s < 3; s++)
        if (*b[s]) nb[used] = *b[s], nv[used] = v[s], used++;
      index(x, z, VecB4(nb[0], nb[1], nb[2], i.w));
      blend(x, z, Vec(nv[0], nv[1], nv[2]));
    }
}

void Heightmap::removeUnusedCombos(Mesh& mesh) {
  // Goes from the end so that the indices still to be checked stay valid.
  for (Int k = combos.elms() - 1; k >= 0; k--)
    if (!combos[k].used) {
      combos.remove(k, true);
      for (Int lvl = 0; lvl < mesh.lods(); lvl++) mesh.lod(lvl).parts.remove(k);
    }
  // Entry 0 means no material and is kept. Going downwards, a removal shifts only entries already
  // checked.
  for (Int p = palette.elms() - 1; p >= 1; p--) {
    Bool held = false;
    for (Int k = 0; k < combos.elms() && !held; k++)
      for (Int c = 0; c < 3; c++)
        if (Int((combos[k].key >> (8 * c)) & 0xFF) == p) held = true;
    if (held) continue;
    palette.remove(p);
    for (Int k = 0; k < combos.elms(); k++) {
      Byte kb[3], out[3] = {0, 0, 0};
      Int  used = 0;
      for (Int c = 0; c < 3; c++) {
        kb[c] = Byte(combos[k].key >> (8 * c));
        // No key holds p itself, so lowering the larger bytes keeps distinct keys distinct and in
        // descending order: removing 3 turns 0x0205 into 0x0204. The vertex bytes must follow
        // through remapVtxMaterials, or they would point at other materials.
        if (kb[c] > p) kb[c]--;
        if (kb[c]) out[used++] = kb[c];
      }
      combos[k].key = UInt(out[0]) | UInt(out[1]) << 8 | UInt(out[2]) << 16;
    }
    remapVtxMaterials(p);
  }
}

// --- normal and box refresh -------------------------------------------------------------------------
void Heightmap::updateNormals(Mesh& mesh, Int quality, const Heightmap* l, const Heightmap* r, const Heightmap* b,
                              const Heightmap* f) const {
  const Int res = resolution();
  if (res < 2 || res > RES) return;
  quality = Mid(quality, 0, 2);
  // The diagonals are not needed: a slope leaves the grid along one axis at a time.
  const Heightmap* const nb[8] = {l, r, b, f, null, null, null, null};
  const Around           a = Usable(res, nb);
  std::unique_ptr<Vec[]> nrm(new Vec[RES * RES]);
  // The quality must be the one the mesh was built with. Another would leave normals of some of
  // its vertices uncomputed and smooth the borders at the wrong spacing.
  const Int              step0 = 1 << quality;
  for (Int z = 0; z < res; z += step0)
    for (Int x = 0; x < res; x += step0) {
      Flt dx, dz;
      Slopes([&](Int px, Int pz, Flt& h) { return HeightAround(*this, a, px, pz, h); }, res - 1, x, z, dx, dz, null,
             null);
      nrm[x + z * RES] = NormalOf(dx, dz, res);
    }
  for (Int lvl = 0; lvl < mesh.lods(); lvl++) {
    MeshLod& lod = mesh.lod(lvl);
    for (Int k = 0; k < lod.parts.elms(); k++) {
      MeshRender& rnd = lod.parts[k].render;
      Int         op = rnd.vtxOfs(VTX_POS), on = rnd.vtxOfs(VTX_NRM);
      if (op < 0 || on < 0 || !rnd.vtxs()) continue;
      Byte* data = static_cast<Byte*>(rnd.vb.lock(LOCK_READ_WRITE));
      if (!data) continue;
      for (Int v = 0; v < rnd.vtxs(); v++) {
        Byte* p = data + v * rnd.vb.vtxSize();
        Vec   pos;
        std::memcpy(&pos, p + op, sizeof(Vec));
        // Positions were stored as x / (res - 1), so multiplying and rounding recovers the grid
        // vertex; with res 129, 0.25 gives 32. No combination data is needed for this.
        const Int x = Mid(Round(pos.x * (res - 1)), 0, res - 1), z = Mid(Round(pos.z * (res - 1)), 0, res - 1);
        const Vec& n = nrm[x + z * RES];
        if (rnd.storage & 1) {
          VecB4 n4 = NrmToUByte4(n);
          std::memcpy(p + on, &n4, 4);
        } else {
          std::memcpy(p + on, &n, sizeof(Vec));
        }
      }
      rnd.vb.unlock();
    }
    SmoothBorderNormals(nrm.get(), res, 1 << (quality + lvl));
  }
}

void Heightmap::updateBox(Mesh& mesh) const {
  Bool first = true;
  // Reads every fourth vertex, 33 x 33 for a resolution of 129, which includes the far border.
  // Only the height range changes; x and z keep the extent set by the build.
  for (Int z = 0; z < heights.y(); z += 4)
    for (Int x = 0; x < heights.x(); x += 4) {
      Flt h = height(x, z);
      if (first) mesh.box.min.y = mesh.box.max.y = h, first = false;
      else mesh.box.min.y = Min(h, mesh.box.min.y), mesh.box.max.y = Max(h, mesh.box.max.y);
    }
  mesh.lod_center = (mesh.box.min + mesh.box.max) * 0.5f;
}
} // namespace MV::Edit

// The height brush's per-area work on worker threads: gathering the level
// of Level, Flatten and Average, and changing the heights of one area with
// its mesh preview and the objects standing on it.
//
// Soften reads its neighbours across area borders. Those border lines are
// copied before the workers start and read only from the copy, so that no
// worker reads heights another worker is changing and a stroke gives the
// same heights whatever the number of workers.
//
// Section index: the closed forms; border copies; gathering; applying.
#include <cmath>
#include <cstring>

#include "edit/shell/main_menu.h"
#include "edit/world/brush.h"
#include "edit/world/brush_workers.h"
#include "edit/world/height_brush.h"
#include "edit/world/obj.h"
#include "edit/world/world_editor.h"
#include "math/scalar.h"
#include "mesh/mesh.h"

namespace MV::Edit {
// --- the closed forms ----------------------------------------------------------------------------
Flt HeightStep(HEIGHT_MODE mode, Flt h, Flt p, Flt s, Flt target, Flt n) {
  switch (mode) {
    case HEIGHT_DOWN_UP: return h + p * s;
    case HEIGHT_FLATTEN: return h + Mid(target - h, -s, s) * p;
    case HEIGHT_LEVEL:
    case HEIGHT_AVERAGE:
    case HEIGHT_SOFTEN: return target + (h - target) * Pow(1 - p / 2, s);
    case HEIGHT_NOISE: return h + (2 * n - 1) * p * s;
    default: return h;
  }
}

namespace {
Flt* HeightRow(const Image& heights, Int j) {
  return reinterpret_cast<Flt*>(heights.data() + ULong(UInt(j)) * heights.pitch());
}

// --- border copies -------------------------------------------------------------------------------
// Rows 0, 1, r - 2 and r - 1 and columns 1 and r - 2 of one area's heights:
// every height a neighbouring area's Soften reads.
struct HeightBorder {
  Area* area = null;
  Int   res = 0;
  Flt   rows[4][Heightmap::MAX_RES];
  Flt   cols[2][Heightmap::MAX_RES];

  void take(Area& a) {
    area = &a;
    const Heightmap& hm = *a.heightmap();
    res = hm.resolution();
    const Int at[4] = {0, 1, res - 2, res - 1};
    for (Int k = 0; k < 4; k++) std::memcpy(rows[k], HeightRow(hm.heights, at[k]), sizeof(Flt) * res);
    for (Int j = 0; j < res; j++) {
      cols[0][j] = hm.height(1, j);
      cols[1][j] = hm.height(res - 2, j);
    }
  }
  // Only the copied lines.
  Flt at(Int row, Int col) const {
    if (row == 0) return rows[0][col];
    if (row == 1) return rows[1][col];
    if (row == res - 2) return rows[2][col];
    if (row == res - 1) return rows[3][col];
    return cols[col == 1 ? 0 : 1][row];
  }
};

struct HeightBorders {
  Memc<HeightBorder> list;
  // Of every area with a heightmap of resolution res in the rectangle.
  void take(const RectI& rect, Int res) {
    list.clear();
    for (Int z = rect.min.y; z <= rect.max.y; z++)
      for (Int x = rect.min.x; x <= rect.max.x; x++)
        if (Area* a = World.area(VecI2(x, z)))
          if (a->loaded && a->heightmap() && a->heightmap()->resolution() == res && res >= 3) list.New().take(*a);
  }
  const HeightBorder* of(const Area* a) const {
    if (a)
      for (Int i = 0; i < list.elms(); i++)
        if (list[i].area == a) return &list[i];
    return null;
  }
};

// What one frame's call gives every worker.
struct HeightApplyCall {
  HeightBrush*       brush;
  HEIGHT_MODE        mode;
  Flt                speed;
  Bool               left, right;
  Bool               objects; // "Heightmap/Affect Objects"
  const HeightBorders*     borders; // Soften only
};

// --- gathering -----------------------------------------------------------------------------------
// Each area's share, combined on the calling thread in the areas' order so
// that the level does not depend on which worker finished first (float sums
// in another order differ in their last bits).
struct HeightGathered {
  VecI2 xz;
  Flt   bestD, bestH; // Level, Flatten: the nearest vertex (bestD < 0: none)
  Flt   sumPH, sumP;  // Average
};
struct HeightGatherCall {
  HeightBrush*         brush;
  Bool                 average;
  Memc<HeightGathered> results;
};

Int CompareGathered(const HeightGathered& a, const HeightGathered& b) {
  if (a.xz.y != b.xz.y) return a.xz.y < b.xz.y ? -1 : 1;
  return a.xz.x < b.xz.x ? -1 : a.xz.x > b.xz.x ? 1 : 0;
}

void HeightAreaGather(Area& a, Ptr user) {
  HeightGatherCall& c = *static_cast<HeightGatherCall*>(user);
  const Area::Heightmap* hm = a.heightmap();
  if (!hm || !Brush.affected(a.xz())) return;
  const Int   r = hm->resolution();
  const Flt   s = World.areaSize(), step = s / Flt(r - 1);
  const Vec2  origin = a.pos2D();
  const BrushStroke& st = Brush.work;
  HeightGathered g{a.xz(), -1, 0, 0, 0};
  for (Int j = r - 1; j >= 0; j--) {
    const Flt* row = HeightRow(hm->heights, j);
    for (Int i = r - 1; i >= 0; i--) {
      const Vec2 p(origin.x + Flt(i) * step, origin.y + Flt(j) * step);
      if (c.average) {
        const Flt w = st.power(p, false);
        g.sumPH += w * row[i];
        g.sumP += w;
      } else {
        const Flt d = Dist(p, st.edge);
        if (g.bestD < 0 || d < g.bestD) g.bestD = d, g.bestH = row[i];
      }
    }
  }
  CritSectLock lock(c.brush->paintLock);
  c.results.New() = g;
}

// --- applying ------------------------------------------------------------------------------------
// Soften's neighbour of (row j, column i) across a border: from the
// adjacent area's copy, else the diagonal one's for a corner, else the
// vertex itself.
struct SoftenAround {
  const HeightBorder *l, *r, *b, *f, *lb, *lf, *rb, *rf;
};

Flt SoftenTarget(const SoftenAround& n, const Flt* const* rows, Int r, Int j, Int i) {
  const Int e = r - 1;
  const Flt h = rows[j][i];
  Flt       left, right, back, front;
  if (i > 0) left = rows[j][i - 1];
  else if (n.l) left = n.l->at(j, r - 2);
  else if (j == 0 && n.lb) left = n.lb->at(e, r - 2);
  else if (j == e && n.lf) left = n.lf->at(0, r - 2);
  else left = h;
  if (i < e) right = rows[j][i + 1];
  else if (n.r) right = n.r->at(j, 1);
  else if (j == 0 && n.rb) right = n.rb->at(e, 1);
  else if (j == e && n.rf) right = n.rf->at(0, 1);
  else right = h;
  if (j > 0) back = rows[j - 1][i];
  else if (n.b) back = n.b->at(r - 2, i);
  else if (i == 0 && n.lb) back = n.lb->at(r - 2, e);
  else if (i == e && n.rb) back = n.rb->at(r - 2, 0);
  else back = h;
  if (j < e) front = rows[j + 1][i];
  else if (n.f) front = n.f->at(1, i);
  else if (i == 0 && n.lf) front = n.lf->at(1, e);
  else if (i == e && n.rf) front = n.rf->at(1, 0);
  else front = h;
  return (left + right + back + front) / 4;
}

// The mesh shows the new heights at once; normals and bounds wait for the rebuild.
void PreviewHeights(Area::Heightmap& hm) {
  const Int r = hm.resolution();
  for (Int lvl = 0; lvl < hm.mesh.lods(); lvl++) {
    MeshLod& lod = hm.mesh.lod(lvl);
    for (Int k = 0; k < lod.parts.elms(); k++) {
      MeshRender& rnd = lod.parts[k].render;
      const Int   op = rnd.vtxOfs(VTX_POS);
      if (op < 0 || !rnd.vtxs()) continue;
      Byte* data = static_cast<Byte*>(rnd.vb.lock(LOCK_READ_WRITE));
      if (!data) continue;
      for (Int v = 0; v < rnd.vtxs(); v++) {
        Byte* p = data + v * rnd.vb.vtxSize() + op;
        Vec   pos;
        std::memcpy(&pos, p, sizeof(Vec));
        const Int x = Mid(Round(pos.x * Flt(r - 1)), 0, r - 1), z = Mid(Round(pos.z * Flt(r - 1)), 0, r - 1);
        pos.y = hm.height(x, z);
        std::memcpy(p, &pos, sizeof(Vec));
      }
      rnd.vb.unlock();
    }
  }
}

Int NoiseWrap(Int v) { return ((v % 256) + 256) % 256; }

void HeightAreaApply(Area& a, Ptr user) {
  const HeightApplyCall& c = *static_cast<const HeightApplyCall*>(user);
  Area::Heightmap* hm = a.heightmap();
  if (!hm || !Brush.affected(a.xz())) return;
  HeightBrush& b = *c.brush;
  // 1. The undo record first (on this thread); the marks that others read under the lock.
  a.setUndo();
  {
    CritSectLock lock(b.paintLock);
    a.setChanged(false, null);
    Bool listed = false;
    for (Int k = 0; k < b.changedAreas.elms() && !listed; k++) listed = b.changedAreas[k] == &a;
    if (!listed) b.changedAreas.New() = &a;
  }
  // 2. Before any height changes.
  Memc<Obj*> standing;
  if (c.objects)
    for (Int k = 0; k < a.objsNum(); k++)
      if (Obj* o = a.obj(k); o && o->onHeightmap()) standing.New() = o;
  // 3.
  Flt s = c.speed;
  if (c.mode == HEIGHT_DOWN_UP && c.left) s = -s;
  const Image& noise = b.noiseImages[c.right ? 1 : 0];
  // 4. The noise continues from one area into the next.
  const Int  r = hm->resolution();
  const Flt  size = World.areaSize(), step = size / Flt(r - 1);
  const Flt  e = 2 * size / Flt(r - 1), f = e < 1 ? e : 1;
  const Bool cubic = e < 0.999965f;
  const Flt  ox = Flt(NoiseWrap(Round(Dbl(f) * (r - 1) * a.xz().x))), oz = Flt(NoiseWrap(Round(Dbl(f) * (r - 1) * a.xz().y)));
  SoftenAround     n{};
  if (c.borders) {
    n = {c.borders->of(a.l()), c.borders->of(a.r()),  c.borders->of(a.b()),  c.borders->of(a.f()),
         c.borders->of(a.lb()), c.borders->of(a.lf()), c.borders->of(a.rb()), c.borders->of(a.rf())};
  }
  Flt* rows[Heightmap::MAX_RES];
  for (Int j = 0; j < r; j++) rows[j] = HeightRow(hm->heights, j);
  // 5.
  const BrushStroke& st = Brush.work;
  const Vec2         origin = a.pos2D();
  for (Int j = r - 1; j >= 0; j--)
    for (Int i = r - 1; i >= 0; i--) {
      const Flt p = st.power(Vec2(origin.x + Flt(i) * step, origin.y + Flt(j) * step), true);
      if (p == 0) continue;
      Flt& h = rows[j][i];
      Flt  target = b.level, sample = 0;
      if (c.mode == HEIGHT_SOFTEN) target = SoftenTarget(n, rows, r, j, i);
      if (c.mode == HEIGHT_NOISE) {
        const Flt u = f * Flt(i) + ox, v = f * Flt(j) + oz;
        sample = cubic ? noise.pixelFIC(u, v, false) : noise.pixelFI(u, v, false);
      }
      h = HeightStep(c.mode, h, p, s, target, sample);
    }
  // 6.
  PreviewHeights(*hm);
  // 7. Marked changed on the main thread after the call.
  if (standing.elms()) {
    for (Int k = 0; k < standing.elms(); k++) standing[k]->matrix.pos.y = a.hmHeight(standing[k]->matrix.pos);
    CritSectLock lock(b.paintLock);
    for (Int k = 0; k < standing.elms(); k++) b.movedObjs.New() = standing[k];
  }
}
} // namespace

void HeightBrush::gather(Bool average) {
  HeightGatherCall c{this, average, {}};
  AreasWork(Brush.affectedArea(), HeightAreaGather, &c);
  c.results.sort(CompareGathered);
  for (Int i = 0; i < c.results.elms(); i++) {
    const HeightGathered& g = c.results[i];
    if (average) {
      level += g.sumPH;
      levelKey += g.sumP;
    } else if (g.bestD >= 0 && (levelKey < 0 || levelKey > g.bestD)) {
      level = g.bestH;
      levelKey = g.bestD;
    }
  }
}

void HeightBrush::apply(const Input& in) {
  const HEIGHT_MODE m = mode();
  const RectI       rect = Brush.affectedArea();
  HeightBorders           borders;
  if (m == HEIGHT_SOFTEN) {
    RectI ring = rect;
    ring.extend(1);
    borders.take(ring, World.hmRes());
  }
  HeightApplyCall c{this, m, Brush.speed(), in.left, in.right, MainMenu(Str(u"Heightmap/Affect Objects")),
              m == HEIGHT_SOFTEN ? &borders : null};
  AreasWork(rect, HeightAreaApply, &c);
  // The objects' own marks, their areas' lists and the windows that show
  // them belong to this thread.
  for (Int k = 0; k < movedObjs.elms(); k++) movedObjs[k]->setChanged(true);
  movedObjs.clear();
}
} // namespace MV::Edit

// The material brush's per-area work on worker threads: painting a
// material with the slope limiter, and thinning the vertices' materials out
// ("Max 2", "Max 1"). Each worker changes only its own area's indices,
// weights and mesh; the neighbours' heights it reads stay unchanged while
// the brush paints.
//
// Section index: one vertex; the slope; the areas; the frame's call.
#include <cmath>

#include "base/crit_sect.h"
#include "edit/world/brush.h"
#include "edit/world/brush_workers.h"
#include "edit/world/heightmap_build.h"
#include "edit/world/material_brush.h"
#include "edit/world/world_editor.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- one vertex ----------------------------------------------------------------------------------
namespace {
void NormaliseWeights(Flt w[3]) {
  const Flt sum = w[0] + w[1] + w[2];
  if (sum == 0) return;
  for (Int k = 0; k < 3; k++) w[k] /= sum;
}
} // namespace

Flt MaterialScaleFactor(Flt d) { return d >= 0 ? 1 + d : 1 / (1 - d); }

void MaterialBlend(Byte index[3], Flt weight[3], Byte v, Flt m) {
  Int at = -1;
  for (Int k = 0; k < 3 && at < 0; k++)
    if (index[k] == v) at = k;
  if (at >= 0) {
    weight[at] += m;
  } else {
    Int weakest = 0;
    for (Int k = 1; k < 3; k++)
      if (weight[k] < weight[weakest]) weakest = k;
    index[weakest] = v;
    weight[weakest] = m;
  }
  NormaliseWeights(weight);
}

void MaterialReduce(Flt weight[3], Flt g, Bool max1) {
  Int k = 0;
  for (Int i = 1; i < 3; i++)
    if (weight[i] > weight[k]) k = i;
  const Int a = (k + 1) % 3, b = (k + 2) % 3;
  // The smaller of the two others loses first (the second on a tie).
  const Int first = weight[a] < weight[b] ? a : b, other = first == a ? b : a;
  const Flt taken = Min(weight[first], g);
  weight[first] -= taken;
  if (max1) weight[other] -= Min(weight[other], g - taken);
  NormaliseWeights(weight);
}

Flt SlopeFactor(Flt w, Flt limit, Bool below) {
  const Flt c = limit * limit;
  return Mid(below ? 0.5f - 5 * (w - c) : 0.5f - 5 * (c - w), 0.0f, 1.0f);
}

// --- the slope -----------------------------------------------------------------------------------
namespace {
// Height differences across vertex (i, j) along x and z: the neighbour over
// a border from the adjacent area, twice the one-sided difference at the
// world's edge.
struct SlopeAreas {
  const Heightmap *l, *r, *b, *f;
};

const Heightmap* SameRes(const Heightmap* n, Int res) { return n && n->resolution() == res ? n : null; }

Flt SlopeW(const Heightmap& hm, const SlopeAreas& n, Int i, Int j) {
  const Int r = hm.resolution(), e = r - 1;
  const Flt h = hm.height(i, j);
  Flt       left, right, back, front;
  Bool      has_l = true, has_r = true, has_b = true, has_f = true;
  if (i > 0) left = hm.height(i - 1, j);
  else if (n.l) left = n.l->height(r - 2, j);
  else left = h, has_l = false;
  if (i < e) right = hm.height(i + 1, j);
  else if (n.r) right = n.r->height(1, j);
  else right = h, has_r = false;
  if (j > 0) back = hm.height(i, j - 1);
  else if (n.b) back = n.b->height(i, r - 2);
  else back = h, has_b = false;
  if (j < e) front = hm.height(i, j + 1);
  else if (n.f) front = n.f->height(i, 1);
  else front = h, has_f = false;
  Flt dx = left - right, dz = back - front;
  if (has_l != has_r) dx *= 2;
  if (has_b != has_f) dz *= 2;
  Vec nrm(Flt(r) * dx, 2, Flt(r) * dz);
  nrm.normalize();
  return 1 - nrm.y;
}

// --- the areas -----------------------------------------------------------------------------------
struct MaterialCall {
  MaterialBrush* brush;
  MaterialPtr    material;
  Flt            speed;
  Bool           slope, below, max1;
  Flt            limit;
};

// Marks the area changed with its undo record; the world's mark is shared
// by the workers, so it is set under the brush's lock.
void MarkPainted(Area& a, MaterialBrush& b) {
  a.setUndo();
  CritSectLock lock(b.paintLock);
  a.setChanged(false, null);
}

void MaterialPaintArea(Area& a, HeightmapWorkspace& ws, Ptr user) {
  const MaterialCall& c = *static_cast<const MaterialCall*>(user);
  Area::Heightmap*    hm = a.heightmap();
  if (!hm || !Brush.affected(a.xz())) return;
  // 1. A full palette leaves the area alone.
  const Int v = hm->palette.getMaterialIndex(c.material);
  if (v < 0) return;
  // 2.
  MarkPainted(a, *c.brush);
  // 3.
  const Int          r = hm->resolution();
  const Flt          step = World.areaSize() / Flt(r - 1);
  const Vec2         origin = a.pos2D();
  const BrushStroke& st = Brush.work;
  const SlopeAreas   n{SameRes(a.hmL(), r), SameRes(a.hmR(), r), SameRes(a.hmB(), r), SameRes(a.hmF(), r)};
  for (Int j = r - 1; j >= 0; j--)
    for (Int i = r - 1; i >= 0; i--) {
      const Flt p = st.power(Vec2(origin.x + Flt(i) * step, origin.y + Flt(j) * step), true);
      if (p == 0) continue;
      Flt m = c.speed * p;
      VecB4 idx = hm->index(i, j);
      // 4.
      if (!c.material) {
        hm->index(i, j, VecB4(Byte(v), Byte(v), Byte(v), idx.w));
        hm->blend(i, j, Vec(0, 0, 0));
        continue;
      }
      // 5.
      if (c.slope) m *= SlopeFactor(SlopeW(*hm, n, i, j), c.limit, c.below);
      // 6.
      Byte      ind[3] = {idx.x, idx.y, idx.z};
      const Vec bw = hm->blend(i, j);
      Flt       w[3] = {bw.x, bw.y, bw.z};
      MaterialBlend(ind, w, Byte(v), m);
      hm->index(i, j, VecB4(ind[0], ind[1], ind[2], idx.w));
      hm->blend(i, j, Vec(w[0], w[1], w[2]));
    }
  // 7.
  a.hmBuild(World.hmAmbientOcclusion, false, false, &ws);
}

void MaterialReduceArea(Area& a, HeightmapWorkspace& ws, Ptr user) {
  const MaterialCall& c = *static_cast<const MaterialCall*>(user);
  Area::Heightmap*    hm = a.heightmap();
  if (!hm || !Brush.affected(a.xz())) return;
  MarkPainted(a, *c.brush);
  const Int          r = hm->resolution();
  const Flt          step = World.areaSize() / Flt(r - 1);
  const Vec2         origin = a.pos2D();
  const BrushStroke& st = Brush.work;
  for (Int j = r - 1; j >= 0; j--)
    for (Int i = r - 1; i >= 0; i--) {
      const Flt p = st.power(Vec2(origin.x + Flt(i) * step, origin.y + Flt(j) * step), true);
      if (p == 0) continue;
      const Vec bw = hm->blend(i, j);
      Flt       w[3] = {bw.x, bw.y, bw.z};
      MaterialReduce(w, c.speed * p, c.max1);
      hm->blend(i, j, Vec(w[0], w[1], w[2]));
    }
  a.hmBuild(World.hmAmbientOcclusion, true, false, &ws);
}
} // namespace

// --- the frame's call ----------------------------------------------------------------------------
void MaterialBrush::paintAreas() {
  MaterialCall c{this, MaterialPtr(), Brush.speed(), slopeEnable(), slopeBelow, max1(), slopeLimit};
  if (selectedSlot >= 0) {
    c.material = slotMaterials[selectedSlot];
    AreasWork(Brush.affectedArea(), MaterialPaintArea, &c);
  } else {
    AreasWork(Brush.affectedArea(), MaterialReduceArea, &c);
  }
}
} // namespace MV::Edit

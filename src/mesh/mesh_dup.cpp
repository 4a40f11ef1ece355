// Duplicate vertices: setVtxDup, setVtxDup2D and SetVtxDupPos share one grid
// search. The points are sorted by cell (cells in z, y, x order, each cell's
// points by index) and visited in that order; each is compared with the
// points already visited in its own cell and in the half of the neighbouring
// cells visited before it, so every pair of neighbours meets once.
#include <cmath>

#include "base/mems.h"
#include "math/box_partition.h"
#include "math/rect.h"
#include "mesh/mesh_arrays.h"
#include "mesh/vtx_dup_pos.h"

namespace MV {
namespace {
// A cell narrower than the tolerance would let points within it lie two
// cells apart, out of each other's search: the counts are capped so that
// every cell is at least the tolerance wide (with a margin for rounding).
Int CapCells(Int cells, Flt size, Flt eps) {
  if (!(eps > 0)) return cells;
  Flt most = size / (eps * 1.01f);
  return most < Flt(cells) ? Max(1, Int(most)) : cells; // NaN and infinity keep the count
}

// The neighbour cells searched, in list order; they are searched from the
// last to the first, the own cell (first) only before the visited point.
constexpr Int NEAR3[14][3] = {{0, 0, 0},   {-1, 0, 0},  {1, -1, 0},  {0, -1, 0},  {-1, -1, 0},
                              {1, 1, -1},  {0, 1, -1},  {-1, 1, -1}, {1, 0, -1},  {0, 0, -1},
                              {-1, 0, -1}, {1, -1, -1}, {0, -1, -1}, {-1, -1, -1}};
constexpr Int NEAR2[5][2] = {{0, 0}, {-1, 0}, {1, -1}, {0, -1}, {-1, -1}};

// Points per cell the grids are sized for: a few per cell keep the cell
// table small enough to stay in cache while a cell's list stays short.
constexpr Int POINTS_PER_CELL = 4;

// The cell of a coordinate on one axis (clamped; an undefined value, from
// an axis of zero size or a non-finite position, is cell 0). By the inverse
// cell size, so that it costs no division; it grows with the coordinate.
inline Int CellOf(Flt p, Flt min, Flt inv_size, Int cells) {
  const Flt q = (p - min) * inv_size;
  if (q >= 0 && q < Flt(cells)) return Mid(Int(q), 0, cells - 1); // inside the grid: no range checks
  return std::isfinite(q) ? Mid(Trunc(q), 0, cells - 1) : 0;
}
// Whether a point of cell `at` moved down (up) to p lies in another cell:
// CellOf(p, ...) != at. A point that stays inside the grid and inside the
// cell's bounds is answered from the scaled coordinate alone (moving down
// cannot pass the cell's top, nor moving up its bottom).
inline Bool LeavesDown(Flt p, Flt min, Flt inv_size, Int cells, Int at) {
  const Flt q = (p - min) * inv_size;
  if (q >= Flt(at) && q < Flt(cells)) return false;
  return CellOf(p, min, inv_size, cells) != at;
}
inline Bool LeavesUp(Flt p, Flt min, Flt inv_size, Int cells, Int at) {
  const Flt q = (p - min) * inv_size;
  if (q >= 0 && q < Flt(at + 1)) return false;
  return CellOf(p, min, inv_size, cells) != at;
}
inline Flt Inverse(Flt size) { return size > 0 ? 1 / size : 0; } // no size: every coordinate in cell 0

// The points of cell c are order[start[c] .. start[c + 1]).
struct CellLists {
  Mems<Int> start, order, reps; // reps: per cell, zero after build
  // cell_of(i) gives point i's cell; placed(i, k) tells that it went to slot k.
  template <typename CellOf, typename Placed> void build(Int n, Int cells, CellOf cell_of, Placed placed) {
    start.setNum(cells + 1);
    for (Int c = 0; c <= cells; c++) start[c] = 0;
    // Each point's cell is computed once and kept for the second pass: the
    // three coordinate conversions cost more than reading it back.
    Mems<Int> cell_at;
    cell_at.setNum(n);
    for (Int i = 0; i < n; i++) start[(cell_at[i] = cell_of(i)) + 1]++;
    for (Int c = 0; c < cells; c++) start[c + 1] += start[c];
    order.setNum(n);
    Mems<Int>& at = reps; // the fill positions, then the representatives' counts
    at.setNum(cells);
    for (Int c = 0; c < cells; c++) at[c] = start[c];
    for (Int i = 0; i < n; i++) {
      Int k = at[cell_at[i]]++;
      order[k] = i;
      placed(i, k);
    }
    for (Int c = 0; c < cells; c++) reps[c] = 0;
  }
};

// pos(i) gives point i's position, same(v, w) compares its other values;
// dup[i] receives the representative of point i.
template <typename Pos, typename Same> void Search3(Int n, const Box& box, Flt eps, Pos pos, Same same, Int* dup) {
  if (n <= 0) return;
  BoxPartition part;
  part.create(box, Max(1, n / POINTS_PER_CELL));
  Vec size = box.size();
  part.set(box, VecI(CapCells(part.cells.x, size.x, eps), CapCells(part.cells.y, size.y, eps),
                     CapCells(part.cells.z, size.z, eps)));
  const Int nx = part.cells.x, ny = part.cells.y, nz = part.cells.z;
  const Vec lo_corner = part.box.min, cell(Inverse(part.cellSize.x), Inverse(part.cellSize.y), Inverse(part.cellSize.z));
  const Bool near = eps > 0; // without a tolerance only equal positions match, always in one cell
  auto      coords = [&](VecI& out, const Vec& p) {
    out.set(CellOf(p.x, lo_corner.x, cell.x, nx), CellOf(p.y, lo_corner.y, cell.y, ny),
            CellOf(p.z, lo_corner.z, cell.z, nz));
  };
  // Only representatives can be matched, so each visited cell keeps just its
  // representatives (in their order) at the front of its stretch of order:
  // reps[c] of them.
  CellLists lists;
  lists.build(
      n, nx * ny * nz,
      [&](Int i) {
        VecI c;
        coords(c, pos(i));
        return c.x + nx * (c.y + ny * c.z);
      },
      [](Int, Int) {});
  Mems<Int>& reps = lists.reps;
  // The slot in order of the last representative of cell cc (by position
  // and values) that matches point v, or -1.
  auto scan = [&](Int cc, Int v, const Vec& p) {
    for (Int first = lists.start[cc], m = first + reps[cc] - 1; m >= first; m--)
      if (Equal(pos(lists.order[m]), p, eps) && same(v, lists.order[m])) return m;
    return -1;
  };
  for (Int z = 0, c = 0; z < nz; z++)
    for (Int y = 0; y < ny; y++)
      for (Int x = 0; x < nx; x++, c++)
        for (Int k = lists.start[c], end = lists.start[c + 1]; k < end; k++) {
          const Int  v = lists.order[k];
          const Vec  p = pos(v);
          // A neighbour cell can hold a match only when the point lies within
          // eps of the border towards it: cells are skipped when moving the
          // point by eps stays in its own cell (cell coordinates grow with
          // the position, so nothing beyond can be that near). Cells above in
          // z are never searched, so that border is not looked at.
          Int  found = -1;
          Bool down[3] = {false, false, false}, up[2] = {false, false};
          if (near) {
            down[0] = LeavesDown(p.x - eps, lo_corner.x, cell.x, nx, x);
            down[1] = LeavesDown(p.y - eps, lo_corner.y, cell.y, ny, y);
            down[2] = LeavesDown(p.z - eps, lo_corner.z, cell.z, nz, z);
            up[0] = LeavesUp(p.x + eps, lo_corner.x, cell.x, nx, x);
            up[1] = LeavesUp(p.y + eps, lo_corner.y, cell.y, ny, y);
          }
          if (!(down[0] || down[1] || down[2] || up[0] || up[1])) found = scan(c, v, p); // the usual case
          else
            for (Int o = 13; o >= 0 && found < 0; o--) {
              const Int dx = NEAR3[o][0], dy = NEAR3[o][1], dz = NEAR3[o][2];
              if ((dx < 0 && !down[0]) || (dx > 0 && !up[0]) || (dy < 0 && !down[1]) || (dy > 0 && !up[1]) ||
                  (dz < 0 && !down[2]))
                continue;
              Int cx = x + dx, cy = y + dy, cz = z + dz;
              if (cx < 0 || cy < 0 || cz < 0 || cx >= nx || cy >= ny) continue;
              found = scan(cx + nx * (cy + ny * cz), v, p);
            }
          if (found >= 0) {
            dup[v] = lists.order[found];
          } else {
            dup[v] = v;
            lists.order[lists.start[c] + reps[c]++] = v;
          }
        }
}

template <typename Same> void Search2(Int n, const Rect& rect, Flt eps, const Vec* pos, Same same, Int* dup) {
  if (n <= 0) return;
  RectPartition part;
  part.create(rect, Max(1, n / POINTS_PER_CELL));
  Vec2 size = rect.size();
  part.create(rect, VecI2(CapCells(part.cells.x, size.x, eps), CapCells(part.cells.y, size.y, eps)));
  const Int  nx = part.cells.x, ny = part.cells.y;
  const Vec2 lo_corner = part.rect.min, cell(Inverse(part.cellSize.x), Inverse(part.cellSize.y));
  const Bool near = eps > 0; // as in Search3
  auto       coords = [&](const Vec2& p) {
    return VecI2(CellOf(p.x, lo_corner.x, cell.x, nx), CellOf(p.y, lo_corner.y, cell.y, ny));
  };
  CellLists lists;
  lists.build(
      n, nx * ny,
      [&](Int i) {
        VecI2 c = coords(pos[i].xy());
        return c.x + nx * c.y;
      },
      [](Int, Int) {});
  Mems<Int>& reps = lists.reps; // as in Search3
  for (Int y = 0, c = 0; y < ny; y++)
    for (Int x = 0; x < nx; x++, c++)
      for (Int k = lists.start[c], end = lists.start[c + 1]; k < end; k++) {
        const Int   v = lists.order[k];
        const Vec2  p = pos[v].xy();
        const VecI2 lo = near ? coords(p - Vec2(eps)) : VecI2(x, y), hi = near ? coords(p + Vec2(eps)) : VecI2(x, y);
        const Bool  down[2] = {lo.x != x, lo.y != y}, up = hi.x != x;
        Int         found = -1;
        for (Int o = (down[0] || down[1] || up) ? 4 : 0; o >= 0 && found < 0; o--) {
          const Int dx = NEAR2[o][0], dy = NEAR2[o][1];
          if ((dx < 0 && !down[0]) || (dx > 0 && !up) || (dy < 0 && !down[1])) continue;
          Int cx = x + dx, cy = y + dy;
          if (cx < 0 || cy < 0 || cx >= nx) continue;
          Int cc = cx + nx * cy;
          for (Int first = lists.start[cc], m = first + reps[cc] - 1; m >= first; m--)
            if (Equal(pos[lists.order[m]].xy(), p, eps) && same(v, lists.order[m])) {
              found = m;
              break;
            }
        }
        if (found >= 0) {
          dup[v] = lists.order[found];
        } else {
          dup[v] = v;
          lists.order[lists.start[c] + reps[c]++] = v;
        }
      }
}

// Whether two vertices agree on the values named by flag (that the mesh has).
struct SameValues {
  const MeshVtxs& v;
  UInt            flag;
  Bool operator()(Int a, Int b) const {
    if ((flag & VTX_NRM) && !Equal(v.nrm(a), v.nrm(b))) return false;
    if ((flag & VTX_TAN) && !Equal(v.tan(a), v.tan(b))) return false;
    if ((flag & VTX_BIN) && !Equal(v.bin(a), v.bin(b))) return false;
    if ((flag & VTX_HLP) && !Equal(v.hlp(a), v.hlp(b))) return false;
    if ((flag & VTX_TEX0) && !Equal(v.tex0(a), v.tex0(b))) return false;
    if ((flag & VTX_TEX1) && !Equal(v.tex1(a), v.tex1(b))) return false;
    if ((flag & VTX_TEX2) && !Equal(v.tex2(a), v.tex2(b))) return false;
    if ((flag & VTX_SIZE) && !Equal(v.size(a), v.size(b))) return false;
    if ((flag & VTX_BLEND) && !Equal(v.blend(a), v.blend(b))) return false;
    if ((flag & VTX_MATRIX) && v.matrix(a) != v.matrix(b)) return false;
    if ((flag & VTX_MATERIAL) && v.material(a) != v.material(b)) return false;
    if ((flag & VTX_COLOR) && v.color(a) != v.color(b)) return false;
    if ((flag & VTX_FLAG) && v.flag(a) != v.flag(b)) return false;
    return true;
  }
};
constexpr UInt COMPARED = VTX_NRM | VTX_TAN | VTX_BIN | VTX_HLP | VTX_TEX0 | VTX_TEX1 | VTX_TEX2 | VTX_SIZE |
                          VTX_BLEND | VTX_MATRIX | VTX_MATERIAL | VTX_COLOR | VTX_FLAG;

// The bounds of the positions in one pass without branches (a NaN
// coordinate leaves the bounds alone unless it comes first).
Box Bounds(const Vec* p, Int n) {
  Vec lo = p[0], hi = p[0];
  for (Int i = 1; i < n; i++) {
    const Vec& q = p[i];
    lo.set(q.x < lo.x ? q.x : lo.x, q.y < lo.y ? q.y : lo.y, q.z < lo.z ? q.z : lo.z);
    hi.set(q.x > hi.x ? q.x : hi.x, q.y > hi.y ? q.y : hi.y, q.z > hi.z ? q.z : hi.z);
  }
  return Box(lo, hi);
}

// Every vertex its own duplicate: the answer without positions.
void SelfDup(MeshBase& m) {
  for (Int i = 0; i < m.vtxs(); i++) m.vtx.dup(i) = i;
}
} // namespace

MeshBase& MeshBase::setVtxDup(UInt flag, Flt pos_eps) {
  include(VTX_DUP);
  const UInt compared = flag & this->flag() & COMPARED;
  const Vec* p = vtx.pos();
  if (!p || !vtxs()) { SelfDup(*this); return *this; }
  const Box box = Bounds(p, vtxs());
  auto pos = [p](Int i) -> const Vec& { return p[i]; };
  if (compared) Search3(vtxs(), box, pos_eps, pos, SameValues{vtx, compared}, vtx.dup());
  else Search3(vtxs(), box, pos_eps, pos, [](Int, Int) { return true; }, vtx.dup());
  return *this;
}

MeshBase& MeshBase::setVtxDup2D(UInt flag, Flt pos_eps) {
  include(VTX_DUP);
  const UInt compared = flag & this->flag() & COMPARED;
  const Vec* p = vtx.pos();
  Rect       rect;
  if (!p || !getRect(rect)) { SelfDup(*this); return *this; }
  if (compared) Search2(vtxs(), rect, pos_eps, p, SameValues{vtx, compared}, vtx.dup());
  else Search2(vtxs(), rect, pos_eps, p, [](Int, Int) { return true; }, vtx.dup());
  return *this;
}

void SetVtxDupPos(VtxDupPos* data, Int num, const Box& box, Flt eps) {
  if (!data || num <= 0) return;
  Mems<Int> dup;
  dup.setNum(num);
  Search3(num, box, eps, [data](Int i) -> const Vec& { return data[i].pos; }, [](Int, Int) { return true; },
          dup.data());
  for (Int i = 0; i < num; i++) data[i].dup = dup[i];
}
} // namespace MV

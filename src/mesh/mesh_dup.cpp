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

// The points of cell c are sorted[start[c] .. start[c + 1]).
struct CellLists {
  Mems<Int> start, order;
  template <typename CellOf> void build(Int n, Int cells, CellOf cell_of) {
    start.setNum(cells + 1);
    for (Int c = 0; c <= cells; c++) start[c] = 0;
    Mems<Int> cell;
    cell.setNum(n);
    for (Int i = 0; i < n; i++) start[(cell[i] = cell_of(i)) + 1]++;
    for (Int c = 0; c < cells; c++) start[c + 1] += start[c];
    order.setNum(n);
    Mems<Int> at;
    at.setNum(cells);
    for (Int c = 0; c < cells; c++) at[c] = start[c];
    for (Int i = 0; i < n; i++) order[at[cell[i]]++] = i;
  }
};

// pos(i) gives point i's position, same(v, w) compares its other values;
// dup[i] receives the representative of point i.
template <typename Pos, typename Same> void Search3(Int n, const Box& box, Flt eps, Pos pos, Same same, Int* dup) {
  if (n <= 0) return;
  BoxPartition part;
  part.create(box, n);
  Vec size = box.size();
  part.set(box, VecI(CapCells(part.cells.x, size.x, eps), CapCells(part.cells.y, size.y, eps),
                     CapCells(part.cells.z, size.z, eps)));
  const Int nx = part.cells.x, ny = part.cells.y, nz = part.cells.z;
  CellLists lists;
  lists.build(n, nx * ny * nz, [&](Int i) {
    VecI c;
    part.coords(c, pos(i));
    return c.x + nx * (c.y + ny * c.z);
  });
  // Positions in visiting order, and whether each stands for itself.
  Mems<Vec>  sorted;
  Mems<Bool> rep;
  sorted.setNum(n);
  rep.setNum(n);
  for (Int k = 0; k < n; k++) sorted[k] = pos(lists.order[k]);
  for (Int z = 0, c = 0; z < nz; z++)
    for (Int y = 0; y < ny; y++)
      for (Int x = 0; x < nx; x++, c++)
        for (Int k = lists.start[c], end = lists.start[c + 1]; k < end; k++) {
          const Vec& p = sorted[k];
          const Int  v = lists.order[k];
          Int        found = -1;
          for (Int o = 13; o >= 0 && found < 0; o--) {
            Int cx = x + NEAR3[o][0], cy = y + NEAR3[o][1], cz = z + NEAR3[o][2];
            if (cx < 0 || cy < 0 || cz < 0 || cx >= nx || cy >= ny) continue;
            Int cc = cx + nx * (cy + ny * cz);
            for (Int m = (o ? lists.start[cc + 1] : k) - 1, first = lists.start[cc]; m >= first; m--)
              if (rep[m] && Equal(sorted[m], p, eps) && same(v, lists.order[m])) {
                found = m;
                break;
              }
          }
          rep[k] = found < 0;
          dup[v] = found < 0 ? v : lists.order[found];
        }
}

template <typename Same> void Search2(Int n, const Rect& rect, Flt eps, const Vec* pos, Same same, Int* dup) {
  if (n <= 0) return;
  RectPartition part;
  part.create(rect, n);
  Vec2 size = rect.size();
  part.create(rect, VecI2(CapCells(part.cells.x, size.x, eps), CapCells(part.cells.y, size.y, eps)));
  const Int nx = part.cells.x, ny = part.cells.y;
  CellLists lists;
  lists.build(n, nx * ny, [&](Int i) {
    VecI2 c = part.coords(pos[i].xy());
    return c.x + nx * c.y;
  });
  Mems<Bool> rep;
  rep.setNum(n);
  for (Int y = 0, c = 0; y < ny; y++)
    for (Int x = 0; x < nx; x++, c++)
      for (Int k = lists.start[c], end = lists.start[c + 1]; k < end; k++) {
        const Int  v = lists.order[k];
        const Vec2 p = pos[v].xy();
        Int        found = -1;
        for (Int o = 4; o >= 0 && found < 0; o--) {
          Int cx = x + NEAR2[o][0], cy = y + NEAR2[o][1];
          if (cx < 0 || cy < 0 || cx >= nx) continue;
          Int cc = cx + nx * cy;
          for (Int m = (o ? lists.start[cc + 1] : k) - 1, first = lists.start[cc]; m >= first; m--)
            if (rep[m] && Equal(pos[lists.order[m]].xy(), p, eps) && same(v, lists.order[m])) {
              found = m;
              break;
            }
        }
        rep[k] = found < 0;
        dup[v] = found < 0 ? v : lists.order[found];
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

// Every vertex its own duplicate: the answer without positions.
void SelfDup(MeshBase& m) {
  for (Int i = 0; i < m.vtxs(); i++) m.vtx.dup(i) = i;
}
} // namespace

MeshBase& MeshBase::setVtxDup(UInt flag, Flt pos_eps) {
  include(VTX_DUP);
  const UInt compared = flag & this->flag() & COMPARED;
  const Vec* p = vtx.pos();
  Box        box;
  if (!p || !getBox(box)) { SelfDup(*this); return *this; }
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

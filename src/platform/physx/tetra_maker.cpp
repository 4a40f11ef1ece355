// The tetrahedra maker: the surface step and the volume maker (see the header).
#include "platform/physx/tetra_maker.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/physx/bt_convert.h"

namespace Platform::PhysX::Detail {
namespace {
// Makes surfaces coarser or finer and fills closed surfaces with tetrahedra, working in doubles on
// copies of the caller's points. TetraSurfaceStep merges points by grid cell and then splits long
// edges. TetraVolume lays a grid over the bounds, finds the inside cells with TmInside, cuts them
// into tetrahedra and moves their outer nodes onto the surface, drawing back where an element
// would become too flat. Both go through TmValid first, so the later steps can index points freely
// and divide by the extents.
struct TmVec {
  double x = 0, y = 0, z = 0;
  TmVec() = default;
  TmVec(double a, double b, double c) : x(a), y(b), z(c) {}
  explicit TmVec(const NxVec3& v) : x(v.x), y(v.y), z(v.z) {}
  TmVec     operator+(const TmVec& o) const { return {x + o.x, y + o.y, z + o.z}; }
  TmVec     operator-(const TmVec& o) const { return {x - o.x, y - o.y, z - o.z}; }
  TmVec     operator*(double s) const { return {x * s, y * s, z * s}; }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  NxVec3 nx() const { return NxVec3(NxReal(x), NxReal(y), NxReal(z)); }
};
double TmDot(const TmVec& a, const TmVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TmVec     TmCross(const TmVec& a, const TmVec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Positive when b, c, d turn counter-clockwise seen from the side away from a's corner of the
// solid angle, as with a at the origin and b, c, d on the x, y and z axes, where unit lengths give
// 1 for a volume of 1/6.
double TmVolume6(const TmVec& a, const TmVec& b, const TmVec& c, const TmVec& d) { return TmDot(b - a, TmCross(c - a, d - a)); }

// A usable closed surface: triangles naming existing, finite points, with
// extent on every axis. Gives the bounds.
bool TmValid(const std::vector<NxVec3>& points, const std::vector<Tri>& tris, TmVec& lo, TmVec& hi) {
  if (tris.empty() || points.empty()) return false;
  for (const NxVec3& p : points)
    if (!Finite(p)) return false;
  for (const Tri& t : tris)
    for (NxU32 v : t.v)
      if (v >= points.size()) return false;
  // The bounds start from a point in use and cover only points the triangles name, so stray points
  // do not enlarge the grid.
  lo = hi = TmVec(points[tris[0].v[0]]);
  for (const Tri& t : tris)
    for (NxU32 v : t.v) {
      const TmVec p(points[v]);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  const TmVec e = hi - lo;
  const double most = std::max(e.x, std::max(e.y, e.z));
  // Flat input is refused relative to its size: with a longest extent of 10, the shortest must be
  // above 0.00001. A later division by a cell's side depends on this.
  return most > 0 && std::min(e.x, std::min(e.y, e.z)) > most * 1e-6;
}

double TmLength(const TmVec& a) { return std::sqrt(TmDot(a, a)); }

// The closest point of triangle abc to p.
TmVec TmClosest(const TmVec& p, const TmVec& a, const TmVec& b, const TmVec& c) {
  // The signs of d1 to d6 tell whether p lies beyond a corner, beside an edge or over the face.
  // Corners are tested before the edges that meet there, so the edge formulas divide by a length
  // that is not 0 for a proper triangle.
  const TmVec ab = b - a, ac = c - a, ap = p - a;
  const double d1 = TmDot(ab, ap), d2 = TmDot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const TmVec bp = p - b;
  const double d3 = TmDot(ab, bp), d4 = TmDot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const TmVec cp = p - c;
  const double d5 = TmDot(ab, cp), d6 = TmDot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const double den = va + vb + vc;
  if (!(std::fabs(den) > 0)) return a; // a degenerate triangle
  // p is over the face: vb / den and vc / den are its weights along ab and ac, and the result is p
  // dropped onto the triangle's plane.
  return a + ab * (vb / den) + ac * (vc / den);
}

// Six times the volume the triangles bound (signed by their winding).
double TmSolidVolume(const std::vector<TmVec>& pts, const std::vector<Tri>& tris) {
  // Adds up the signed tetrahedra between the origin and the triangles. The parts outside cancel
  // only if the surface is closed and wound one way; a cube of side 2 then gives 48 or -48.
  double v = 0;
  for (const Tri& t : tris) v += TmDot(pts[t.v[0]], TmCross(pts[t.v[1]], pts[t.v[2]]));
  return v;
}

// --- the surface step -------------------------------------------------------------------------------
// Vertices merged per grid cell (at their mean); collapsed triangles dropped.
void TmCluster(double cell, const TmVec& lo, std::vector<TmVec>& pts, std::vector<Tri>& tris) {
  std::map<std::tuple<long long, long long, long long>, NxU32> of_cell;
  // Maps an old point to its cluster number. Points that no triangle uses keep 0, which does no
  // harm as they are never looked up.
  std::vector<NxU32> to(pts.size());
  std::vector<TmVec>    sum;
  std::vector<int>   count;
  // Only the points the triangles use, in the order they are first used.
  std::vector<bool> used(pts.size(), false);
  std::vector<NxU32> order;
  for (const Tri& t : tris)
    for (NxU32 v : t.v)
      if (!used[v]) {
        used[v] = true;
        order.push_back(v);
      }
  for (NxU32 v : order) {
    // With lo 0 and a cell of 0.5, x = 1.3 gives 2.6 and falls in cell 2. Points on one side of a
    // cell border merge, while close neighbours across it do not.
    const TmVec q = (pts[v] - lo) * (1 / cell);
    auto key = std::make_tuple((long long)std::floor(q.x), (long long)std::floor(q.y), (long long)std::floor(q.z));
    auto it = of_cell.find(key);
    if (it == of_cell.end()) {
      it = of_cell.emplace(key, NxU32(sum.size())).first;
      sum.push_back(TmVec());
      count.push_back(0);
    }
    to[v] = it->second;
    sum[it->second] = sum[it->second] + pts[v];
    count[it->second]++;
  }
  std::vector<Tri> kept;
  for (const Tri& t : tris) {
    // A triangle with two corners in one cell has become a line or a point, and is left out.
    Tri n{{to[t.v[0]], to[t.v[1]], to[t.v[2]]}};
    if (n.v[0] != n.v[1] && n.v[1] != n.v[2] && n.v[0] != n.v[2]) kept.push_back(n);
  }
  // The old points were needed for the sums until here; from now on the indices in kept refer to
  // clusters.
  pts.resize(sum.size());
  for (size_t i = 0; i < sum.size(); i++) pts[i] = sum[i] * (1.0 / count[i]);
  tris = std::move(kept);
}

// Edges longer than `most` split at their middles, the same point for both
// sides of an edge, until none is; at most `rounds` times.
void TmSplitLong(double most, int rounds, std::vector<TmVec>& pts, std::vector<Tri>& tris) {
  for (int round = 0; round < rounds; round++) {
    std::map<std::pair<NxU32, NxU32>, NxU32> mid;
    auto split = [&](NxU32 a, NxU32 b) -> NxU32 {
      // The answer depends only on the edge, not on its direction or triangle, so both neighbours
      // split it or neither does and no crack opens. All ones means the edge is short enough.
      if (TmLength(pts[a] - pts[b]) <= most) return ~NxU32(0);
      std::pair<NxU32, NxU32> key(std::min(a, b), std::max(a, b));
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      NxU32 m = NxU32(pts.size());
      pts.push_back((pts[a] + pts[b]) * 0.5);
      mid.emplace(key, m);
      return m;
    };
    std::vector<Tri> next;
    bool             any = false;
    for (const Tri& t : tris) {
      const NxU32 a = t.v[0], b = t.v[1], c = t.v[2];
      const NxU32 none = ~NxU32(0);
      NxU32 ab = split(a, b), bc = split(b, c), ca = split(c, a);
      int   n = (ab != none) + (bc != none) + (ca != none);
      any |= n > 0;
      // The number of split edges decides the pieces: none keeps the triangle, one gives 2, two
      // give 3 and three give 4, all in the old winding.
      if (n == 0) next.push_back(t);
      else if (n == 3) {
        next.push_back({{a, ab, ca}});
        next.push_back({{ab, b, bc}});
        next.push_back({{ca, bc, c}});
        next.push_back({{ab, bc, ca}});
      } else {
        // Rotate so that the split edges come first from corner a.
        NxU32 v[3] = {a, b, c}, m[3] = {ab, bc, ca};
        // r is the corner from which the split edges follow each other. If only b-c and c-a are
        // split, m[0] is none and r is 1, so p, q, s are b, c, a, with pq on b-c and qs on c-a.
        int   r = 0;
        if (n == 1) r = m[0] != none ? 0 : m[1] != none ? 1 : 2;
        else r = m[2] == none ? 0 : m[0] == none ? 1 : 2; // the unsplit edge is the third
        const NxU32 p = v[r], q = v[(r + 1) % 3], s = v[(r + 2) % 3];
        const NxU32 pq = m[r], qs = m[(r + 1) % 3];
        if (n == 1) {
          next.push_back({{p, pq, s}});
          next.push_back({{pq, q, s}});
        } else {
          next.push_back({{p, pq, s}});
          next.push_back({{pq, q, qs}});
          next.push_back({{pq, qs, s}});
        }
      }
    }
    tris = std::move(next);
    // A round without a split means that no edge is over the limit, so further rounds would change
    // nothing.
    if (!any) return;
  }
}
} // namespace

double TetraVolume6(const NxVec3& a, const NxVec3& b, const NxVec3& c, const NxVec3& d) {
  return TmVolume6(TmVec(a), TmVec(b), TmVec(c), TmVec(d));
}

bool TetraSurfaceStep(NxReal factor, const std::vector<NxVec3>& points, const std::vector<Tri>& tris,
                      std::vector<NxVec3>& out_points, std::vector<Tri>& out_tris) {
  out_points.clear();
  out_tris.clear();
  TmVec lo, hi;
  if (!TmValid(points, tris, lo, hi)) return false;
  const double f = Finite(factor) ? std::min(1.0, std::max(0.0, double(factor))) : 0;
  // The longest edge wanted, as a share of the bounds' diagonal: for a diagonal of 10, factor 0
  // gives 5 and factor 1 gives 0.5. A higher factor therefore means a finer surface, and one that
  // is not finite counts as 0.
  const double target = TmLength(hi - lo) * (0.5 - 0.45 * f);
  std::vector<TmVec> pts(points.size());
  for (size_t i = 0; i < points.size(); i++) pts[i] = TmVec(points[i]);
  std::vector<Tri> t = tris;
  // Clustering that loses half the volume (thin parts folding flat) is not used.
  std::vector<TmVec>  clustered = pts;
  std::vector<Tri> ct = tris;
  // The cluster cells are a third of the target, so merging removes detail finer than the edges
  // wanted without reaching across a whole edge length.
  TmCluster(target / 3, lo, clustered, ct);
  if (std::fabs(TmSolidVolume(clustered, ct)) >= std::fabs(TmSolidVolume(pts, t)) / 2) {
    pts = std::move(clustered);
    t = std::move(ct);
  }
  // Runs after the merging, since moved points can stretch edges past the target. The 16 rounds
  // are a cap that ends the work even if some edge is still long.
  TmSplitLong(target, 16, pts, t);
  if (t.empty()) return false;
  out_points.resize(pts.size());
  for (size_t i = 0; i < pts.size(); i++) out_points[i] = pts[i].nx();
  out_tris = std::move(t);
  return true;
}

namespace {
constexpr int    TM_MOST_CELLS = 48; // along the diagonal
constexpr double TM_CELL_PER_EDGE = 0.7;

// A box of n cells per axis with sides h, starting at lo. Cells and nodes are numbered with x
// running fastest, and there is one more node than cells on each axis: with n = {2, 3, 4}, cell
// (1, 1, 1) is 1 + 2 * (1 + 3) = 9 and node (1, 1, 1) is 1 + 3 * (1 + 4) = 16. cellOf clamps, so a
// point on the far border or beyond belongs to the last cell.
struct TmGrid {
  TmVec     lo, h;
  int    n[3];
  TmVec     node(int i, int j, int k) const { return {lo.x + i * h.x, lo.y + j * h.y, lo.z + k * h.z}; }
  size_t nodeId(int i, int j, int k) const { return size_t(i) + size_t(n[0] + 1) * (size_t(j) + size_t(n[1] + 1) * size_t(k)); }
  size_t cellId(int i, int j, int k) const { return size_t(i) + size_t(n[0]) * (size_t(j) + size_t(n[1]) * size_t(k)); }
  size_t cells() const { return size_t(n[0]) * size_t(n[1]) * size_t(n[2]); }
  size_t nodes() const { return size_t(n[0] + 1) * size_t(n[1] + 1) * size_t(n[2] + 1); }
  int    cellOf(int axis, double v) const {
    int c = int(std::floor((v - lo[axis]) / h[axis]));
    return std::min(std::max(c, 0), n[axis] - 1);
  }
};

// Which cells have their centre inside: per row of cells along x, the
// crossings of a line through the row (nudged off the grid's planes) with
// the triangles, counted by parity.
std::vector<char> TmInside(const TmGrid& g, const std::vector<TmVec>& pts, const std::vector<Tri>& tris) {
  const int ny = g.n[1], nz = g.n[2];
  // Triangles are listed under the rows their y-z box touches, so a row tests only those near it.
  // The box is widened by one cell, which keeps rounding from dropping a triangle at a row's edge.
  std::vector<std::vector<NxU32>> rows(size_t(ny) * size_t(nz));
  for (NxU32 t = 0; t < tris.size(); t++) {
    const TmVec &a = pts[tris[t].v[0]], &b = pts[tris[t].v[1]], &c = pts[tris[t].v[2]];
    int j0 = g.cellOf(1, std::min(a.y, std::min(b.y, c.y)) - g.h.y), j1 = g.cellOf(1, std::max(a.y, std::max(b.y, c.y)) + g.h.y);
    int k0 = g.cellOf(2, std::min(a.z, std::min(b.z, c.z)) - g.h.z), k1 = g.cellOf(2, std::max(a.z, std::max(b.z, c.z)) + g.h.z);
    for (int k = k0; k <= k1; k++)
      for (int j = j0; j <= j1; j++) rows[size_t(j) + size_t(ny) * size_t(k)].push_back(t);
  }
  std::vector<char>   inside(g.cells(), 0);
  std::vector<double> xs;
  for (int k = 0; k < nz; k++)
    for (int j = 0; j < ny; j++) {
      // Without the nudge, a line through the centres could run exactly through an edge or corner
      // of a regular mesh and count one crossing twice, which would turn the rest of the row
      // inside out.
      const double y = g.lo.y + (j + 0.5 + 1.3e-4) * g.h.y, z = g.lo.z + (k + 0.5 + 0.7e-4) * g.h.z;
      xs.clear();
      for (NxU32 t : rows[size_t(j) + size_t(ny) * size_t(k)]) {
        const TmVec &a = pts[tris[t].v[0]], &b = pts[tris[t].v[1]], &c = pts[tris[t].v[2]];
        // The line's point in the triangle's projection on y-z.
        const double d = (b.y - a.y) * (c.z - a.z) - (c.y - a.y) * (b.z - a.z);
        // A triangle seen edge-on from x has no area in y-z and cannot be crossed at a single
        // point.
        if (d == 0) continue;
        const double u = ((y - a.y) * (c.z - a.z) - (c.y - a.y) * (z - a.z)) / d;
        const double v = ((b.y - a.y) * (z - a.z) - (y - a.y) * (b.z - a.z)) / d;
        if (u < 0 || v < 0 || u + v > 1) continue;
        xs.push_back(a.x + u * (b.x - a.x) + v * (c.x - a.x));
      }
      std::sort(xs.begin(), xs.end());
      // One sweep serves the row, as centres and crossings both ascend. With crossings at 1 and 4,
      // a centre at 0.5 has passed none, one at 2.5 has passed one and is inside, and one at 4.5
      // has passed two and is outside.
      size_t at = 0;
      for (int i = 0; i < g.n[0]; i++) {
        const double x = g.lo.x + (i + 0.5) * g.h.x;
        while (at < xs.size() && xs[at] < x) at++;
        inside[g.cellId(i, j, k)] = char(at & 1);
      }
    }
  return inside;
}

// The five tetrahedra of a cell by corner numbers (bit 0 x, bit 1 y, bit 2
// z): the middle one and the four at the other corners; odd cells mirrored.
constexpr int TM_EVEN[5][4] = {{0, 3, 5, 6}, {1, 0, 3, 5}, {2, 0, 3, 6}, {4, 0, 5, 6}, {7, 3, 5, 6}};
// The mirroring makes neighbours cut their shared face along the same diagonal: an even cell joins
// corners 3 and 5 on its +x face, and the odd cell beyond joins 2 and 4 on its -x face, which are
// the same two grid nodes.
constexpr int TM_ODD[5][4] = {{1, 2, 4, 7}, {0, 1, 2, 4}, {3, 1, 2, 7}, {5, 1, 4, 7}, {6, 2, 4, 7}};
} // namespace

bool TetraVolume(const std::vector<NxVec3>& points, const std::vector<Tri>& tris, std::vector<NxVec3>& out_points,
                 std::vector<Tetra>& out_tetras) {
  // The outputs are cleared before the input is read, so they must not be the same vectors.
  out_points.clear();
  out_tetras.clear();
  TmVec lo, hi;
  if (!TmValid(points, tris, lo, hi)) return false;
  std::vector<TmVec> pts(points.size());
  for (size_t i = 0; i < points.size(); i++) pts[i] = TmVec(points[i]);

  // The grid: cells as long as the longest edge, fitted to the bounds.
  const TmVec     ext = hi - lo;
  // The diagonal limits the cell size both ways, to between 1/48 and 1/2 of it. With a diagonal of
  // 3 and a longest edge of 1, the cell is 0.7, well between 0.0625 and 1.5.
  const double diag = TmLength(ext);
  double       longest = 0;
  for (const Tri& t : tris)
    for (int e = 0; e < 3; e++) longest = std::max(longest, TmLength(pts[t.v[e]] - pts[t.v[(e + 1) % 3]]));
  // Cells a little shorter than the edges, so that outer nodes outnumber
  // surface vertices; halved while no cell is inside.
  double cell = std::min(std::max(longest * TM_CELL_PER_EDGE, diag / TM_MOST_CELLS), diag / 2);
  TmGrid            g;
  std::vector<char> inside;
  for (;;) {
    g.lo = lo;
    double hs[3];
    for (int a = 0; a < 3; a++) {
      // Whole cells must fill the bounds exactly, so the size is rounded per axis: an extent of 2
      // at 0.7 gives 2.86, hence 3 cells of 0.667. A thin axis still gets one cell.
      g.n[a] = std::max(1, int(std::lround(ext[a] / cell)));
      hs[a] = ext[a] / g.n[a];
    }
    g.h = TmVec(hs[0], hs[1], hs[2]);
    inside = TmInside(g, pts, tris);
    if (std::find(inside.begin(), inside.end(), 1) != inside.end()) break;
    // Thin parts can slip between the centres, so smaller cells are tried; at the smallest size
    // the search ends in failure and the loop cannot run on.
    if (cell <= diag / TM_MOST_CELLS) return false;
    cell = std::max(cell / 2, diag / TM_MOST_CELLS);
  }
  // Positions beyond the grid count as not inside, so faces on the grid's border come out as outer
  // without a special case.
  auto in = [&](int i, int j, int k) {
    return i >= 0 && j >= 0 && k >= 0 && i < g.n[0] && j < g.n[1] && k < g.n[2] && inside[g.cellId(i, j, k)];
  };

  // Nodes of inside cells, numbered in grid order; nodes on the outside of the cells.
  const NxU32       none = ~NxU32(0);
  // Filled in two passes: nodes of inside cells are first marked 0, then given their real numbers
  // in grid order. The rest keep none and get no point in the output.
  std::vector<NxU32> number(g.nodes(), none);
  std::vector<char>  outer(g.nodes(), 0);
  for (int k = 0; k < g.n[2]; k++)
    for (int j = 0; j < g.n[1]; j++)
      for (int i = 0; i < g.n[0]; i++) {
        if (!in(i, j, k)) continue;
        for (int c = 0; c < 8; c++) number[g.nodeId(i + (c & 1), j + (c >> 1 & 1), k + (c >> 2 & 1))] = 0;
        // A face without an inside neighbour: its four nodes are outer.
        for (int axis = 0; axis < 3; axis++)
          for (int side = 0; side < 2; side++) {
            int d[3] = {0, 0, 0};
            d[axis] = side ? 1 : -1;
            if (in(i + d[0], j + d[1], k + d[2])) continue;
            for (int c = 0; c < 8; c++)
              if ((c >> axis & 1) == side) outer[g.nodeId(i + (c & 1), j + (c >> 1 & 1), k + (c >> 2 & 1))] = 1;
          }
      }
  std::vector<TmVec>     at;     // grid positions of the numbered nodes
  std::vector<size_t> nodeOf; // their grid node
  for (int k = 0; k <= g.n[2]; k++)
    for (int j = 0; j <= g.n[1]; j++)
      for (int i = 0; i <= g.n[0]; i++) {
        size_t id = g.nodeId(i, j, k);
        if (number[id] == none) continue;
        number[id] = NxU32(at.size());
        at.push_back(g.node(i, j, k));
        nodeOf.push_back(id);
      }
  if (at.empty()) return false;

  // Tetrahedra, positive on the grid.
  std::vector<Tetra> tets;
  for (int k = 0; k < g.n[2]; k++)
    for (int j = 0; j < g.n[1]; j++)
      for (int i = 0; i < g.n[0]; i++) {
        if (!in(i, j, k)) continue;
        // Parity alternates along all three axes, so cells that share a face are of different
        // kinds, as the two tables need.
        const auto& split = (i + j + k) & 1 ? TM_ODD : TM_EVEN;
        for (const auto& s : split) {
          Tetra t;
          for (int c = 0; c < 4; c++) {
            int corner = s[c];
            t.v[c] = number[g.nodeId(i + (corner & 1), j + (corner >> 1 & 1), k + (corner >> 2 & 1))];
          }
          // Swapping two corners flips the sign. The volume checks further down compare against a
          // positive limit and count on this order.
          if (TmVolume6(at[t.v[0]], at[t.v[1]], at[t.v[2]], at[t.v[3]]) < 0) std::swap(t.v[2], t.v[3]);
          tets.push_back(t);
        }
      }

  // Snap targets: surface vertices claim outer nodes within half a cell,
  // nearest pairs first.
  const size_t      count = at.size();
  const double      hmin = std::min(g.h.x, std::min(g.h.y, g.h.z));
  // A node without a better place keeps its grid position as its target, so it does not move.
  std::vector<TmVec>   target = at;
  std::vector<char> claimed(count, 0), moves(count, 0);
  std::vector<NxU32> surface; // the vertices the triangles use, in order
  {
    std::vector<bool> seen(pts.size(), false);
    for (const Tri& t : tris)
      for (NxU32 v : t.v)
        if (!seen[v]) {
          seen[v] = true;
          surface.push_back(v);
        }
  }
  struct Claim {
    double d;
    NxU32  vertex, node;
  };
  std::vector<Claim> claims;
  for (NxU32 v : surface) {
    const TmVec& p = pts[v];
    // Looks at the eight corners of the vertex's own cell. cellOf stops at the last cell, so ci +
    // 1 is still a node of the grid.
    const int ci = g.cellOf(0, p.x), cj = g.cellOf(1, p.y), ck = g.cellOf(2, p.z);
    for (int k = ck; k <= ck + 1; k++)
      for (int j = cj; j <= cj + 1; j++)
        for (int i = ci; i <= ci + 1; i++) {
          const size_t id = g.nodeId(i, j, k);
          if (!outer[id]) continue;
          const NxU32  n = number[id];
          const double d = TmLength(at[n] - p);
          if (d <= hmin / 2) claims.push_back({d, v, n});
        }
  }
  // Equal distances are settled by vertex and then node number, so the same input gives the same
  // mesh.
  std::sort(claims.begin(), claims.end(), [](const Claim& x, const Claim& y) {
    return x.d != y.d ? x.d < y.d : x.vertex != y.vertex ? x.vertex < y.vertex : x.node < y.node;
  });
  {
    std::vector<char> placed(pts.size(), 0);
    for (const Claim& c : claims) {
      // One node per vertex and one vertex per node; as the list is sorted, a pair lost here has
      // lost to one at least as near.
      if (claimed[c.node] || placed[c.vertex]) continue;
      claimed[c.node] = moves[c.node] = placed[c.vertex] = 1;
      target[c.node] = pts[c.vertex];
    }
  }
  // The other outer nodes: the nearest surface point within reach, found
  // among the triangles near the node's cell.
  const double reach = 2 * std::max(g.h.x, std::max(g.h.y, g.h.z));
  // A node is a corner of the cell it is looked up in, half a cell diagonal from the centre. A
  // triangle within reach of the node is thus within this distance of the centre and cannot be
  // missed.
  const double cellReach = reach + TmLength(g.h) / 2; // from a cell's centre
  std::vector<std::vector<NxU32>> near(g.cells());
  for (NxU32 t = 0; t < tris.size(); t++) {
    const TmVec &a = pts[tris[t].v[0]], &b = pts[tris[t].v[1]], &c = pts[tris[t].v[2]];
    int r0[3], r1[3];
    for (int axis = 0; axis < 3; axis++) {
      r0[axis] = g.cellOf(axis, std::min(a[axis], std::min(b[axis], c[axis])) - reach);
      r1[axis] = g.cellOf(axis, std::max(a[axis], std::max(b[axis], c[axis])) + reach);
    }
    // A large triangle goes only to the cells it passes near, or it would fill every list.
    const bool large = (r1[0] - r0[0] + 1) * (r1[1] - r0[1] + 1) * (r1[2] - r0[2] + 1) > 216;
    for (int k = r0[2]; k <= r1[2]; k++)
      for (int j = r0[1]; j <= r1[1]; j++)
        for (int i = r0[0]; i <= r1[0]; i++) {
          const TmVec centre(g.lo.x + (i + 0.5) * g.h.x, g.lo.y + (j + 0.5) * g.h.y, g.lo.z + (k + 0.5) * g.h.z);
          if (!large || TmLength(TmClosest(centre, a, b, c) - centre) <= cellReach) near[g.cellId(i, j, k)].push_back(t);
        }
  }
  for (size_t n = 0; n < count; n++) {
    if (claimed[n] || !outer[nodeOf[n]]) continue;
    const TmVec&   p = at[n];
    const auto& list = near[g.cellId(g.cellOf(0, p.x), g.cellOf(1, p.y), g.cellOf(2, p.z))];
    // Squared distances are compared, so no root is needed. If nothing is nearer than reach, the
    // node stays on the grid.
    double      bestD = reach * reach;
    for (NxU32 t : list) {
      TmVec     q = TmClosest(p, pts[tris[t].v[0]], pts[tris[t].v[1]], pts[tris[t].v[2]]);
      double d = TmDot(q - p, q - p);
      if (d < bestD) {
        bestD = d;
        target[n] = q;
        moves[n] = 1;
      }
    }
  }

  // The part of the way from grid position to target a node really goes: 1 is a full snap, 0 none.
  std::vector<double> share(count, 1.0);
  std::vector<TmVec>     pos = target;
  auto place = [&] {
    for (size_t n = 0; n < count; n++) pos[n] = at[n] + (target[n] - at[n]) * share[n];
  };
  // Snaps made smaller where a tetrahedron would be too flat: the free
  // nodes' first, then the claimed ones', then undone.
  const double      minVol6 = g.h.x * g.h.y * g.h.z * 0.05;
  std::vector<char> halved(count);
  // The loop has to end: a flat tetrahedron has a node that moved, the shares drop to 0 from round
  // 12 on, and with all its nodes back on the grid it is full enough.
  for (int round = 0;; round++) {
    bool bad = false;
    std::fill(halved.begin(), halved.end(), 0);
    for (const Tetra& t : tets) {
      if (TmVolume6(pos[t.v[0]], pos[t.v[1]], pos[t.v[2]], pos[t.v[3]]) >= minVol6) continue;
      bad = true;
      bool freeMoving = false;
      for (NxU32 v : t.v) freeMoving |= !claimed[v] && share[v] > 0 && moves[v];
      for (NxU32 v : t.v) {
        // Claimed nodes wait while a free one in the same tetrahedron can still give way, since
        // they carry the real surface vertices. halved stops a node in several flat tetrahedra
        // from being cut more than once a round.
        if (!moves[v] || share[v] == 0 || (freeMoving && claimed[v]) || halved[v]) continue;
        halved[v] = 1;
        share[v] = round < 12 ? share[v] * 0.5 : 0;
      }
    }
    if (!bad) break;
    // Positions change only after the whole pass, so the result of a round does not depend on the
    // order of the tetrahedra.
    place();
  }

  // Surface vertices still outside every tetrahedron pull the nearest
  // outer node onto themselves where its tetrahedra stay full enough.
  std::vector<std::vector<NxU32>> tetsOfNode(count);
  for (NxU32 t = 0; t < tets.size(); t++)
    for (NxU32 n : tets[t].v) tetsOfNode[n].push_back(t);
  auto vol6 = [&](const Tetra& t) { return TmVolume6(pos[t.v[0]], pos[t.v[1]], pos[t.v[2]], pos[t.v[3]]); };
  auto coveredBy = [&](const TmVec& p, NxU32 t) {
    const Tetra& q = tets[t];
    const TmVec &a = pos[q.v[0]], &b = pos[q.v[1]], &c = pos[q.v[2]], &d = pos[q.v[3]];
    // A little below 0, in proportion to the element's size, so that a point on a face or corner
    // counts as covered despite rounding.
    const double slack = -1e-6 * std::fabs(TmVolume6(a, b, c, d));
    return TmVolume6(p, b, c, d) >= slack && TmVolume6(a, p, c, d) >= slack && TmVolume6(a, b, p, d) >= slack &&
           TmVolume6(a, b, c, p) >= slack;
  };
  for (NxU32 v : surface) {
    const TmVec& p = pts[v];
    const int ci = g.cellOf(0, p.x), cj = g.cellOf(1, p.y), ck = g.cellOf(2, p.z);
    std::vector<std::pair<double, NxU32>> nodes;
    bool inside_any = false;
    // Covers the cell's corners and one more ring of nodes, as snapping may have moved the
    // covering tetrahedron's nodes. The search stops once one covers the vertex.
    for (int k = ck - 1; k <= ck + 2 && !inside_any; k++)
      for (int j = cj - 1; j <= cj + 2 && !inside_any; j++)
        for (int i = ci - 1; i <= ci + 2 && !inside_any; i++) {
          if (i < 0 || j < 0 || k < 0 || i > g.n[0] || j > g.n[1] || k > g.n[2]) continue;
          const size_t id = g.nodeId(i, j, k);
          if (number[id] == none) continue;
          const NxU32 n = number[id];
          for (NxU32 t : tetsOfNode[n])
            if (coveredBy(p, t)) inside_any = true;
          if (outer[id] && !claimed[n]) nodes.emplace_back(TmLength(pos[n] - p), n);
        }
    if (inside_any) continue;
    std::sort(nodes.begin(), nodes.end());
    for (const auto& c : nodes) {
      const NxU32 n = c.second;
      const TmVec    was = pos[n];
      // Tried in place, because vol6 reads pos; if a tetrahedron around the node gets too flat,
      // the old position returns and the next nearest node is tried.
      pos[n] = p;
      bool full = true;
      for (NxU32 t : tetsOfNode[n]) full = full && vol6(tets[t]) >= minVol6;
      if (full) {
        // Claimed from now on, so a later vertex cannot take the same node away again.
        claimed[n] = 1;
        break;
      }
      pos[n] = was;
    }
  }

  // The numbers in the tetrahedra are positions in this list, so points and elements must keep the
  // same order.
  out_points.resize(count);
  for (size_t n = 0; n < count; n++) out_points[n] = pos[n].nx();
  out_tetras = std::move(tets);
  return true;
}
} // namespace Platform::PhysX::Detail

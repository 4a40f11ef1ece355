// simplify on 100k-triangle meshes - a smooth sphere and a bumpy "scan-like"
// sphere (radius noise of 1%) - against meshoptimizer's meshopt_simplify and
// OpenMesh's quadric decimater brought to the triangle count ours reached.
// Counters: "vs_meshopt" and "vs_openmesh" are our time over theirs; the
// "hausdorff_*" counters are the symmetric Hausdorff distances between the
// input and each result, measured on 100k surface samples per side.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>
#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench_util.h"
#include "mesh/mesh_base.h"

namespace {

// Builds a sphere as plain position and index arrays, simplifies it three ways and measures both
// the time taken and how far each result strays from the input. Run drives it: the engine's
// simplifier goes first, and the triangle count it reaches becomes the target for the other two.
// Each result is brought back to the same array form, so one distance routine serves all three.
// That routine samples points on one surface and looks up the nearest triangle of the other
// through a uniform grid, in both directions. Random seeds are fixed, so meshes and sample points
// repeat between runs.
struct Soup {
  std::vector<float>    pos; // x, y, z per vertex
  std::vector<unsigned> ind; // three per triangle
};

// A sphere of about 100k triangles, its radius perturbed by `noise`.
Soup Sphere(float noise) {
  // Gives 2 + 223 * 224 = 49954 vertices and 2 * 224 + 222 * 224 * 2 = 99904 triangles.
  const int      rings = 224, segs = 224;
  Soup           s;
  std::mt19937   rng(7);
  std::uniform_real_distribution<float> jitter(-noise, noise);
  auto add = [&](double x, double y, double z) {
    float r = 1 + jitter(rng);
    s.pos.push_back(float(x * r));
    s.pos.push_back(float(y * r));
    s.pos.push_back(float(z * r));
  };
  // The poles must be added first: the index formula below counts ring vertices from 2, and the
  // fans refer to the poles as 0 and 1.
  add(0, 1, 0);
  add(0, -1, 0);
  for (int i = 1; i < rings; i++)
    for (int k = 0; k < segs; k++) {
      double a = 3.141592653589793 * i / rings, b = 6.283185307179586 * k / segs;
      add(std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b));
    }
  // Valid for rings 1 to rings - 1. The modulo closes each ring, so at(1, 224) is at(1, 0) = 2,
  // with no duplicate vertices along the seam.
  auto at = [&](int i, int k) { return unsigned(2 + (i - 1) * segs + (k % segs)); };
  for (int k = 0; k < segs; k++) {
    s.ind.insert(s.ind.end(), {0, at(1, k + 1), at(1, k)});
    s.ind.insert(s.ind.end(), {1, at(rings - 1, k), at(rings - 1, k + 1)});
  }
  for (int i = 1; i < rings - 1; i++)
    for (int k = 0; k < segs; k++) {
      s.ind.insert(s.ind.end(), {at(i, k), at(i, k + 1), at(i + 1, k + 1)});
      s.ind.insert(s.ind.end(), {at(i, k), at(i + 1, k + 1), at(i + 1, k)});
    }
  // The sign tested equals that of the determinant of the three corners. Radius noise only scales
  // corners by positive factors, so it cannot flip the result, and neighbouring triangles end up
  // wound consistently.
  for (size_t t = 0; t < s.ind.size(); t += 3) { // outwards
    const float* p[3] = {&s.pos[3 * s.ind[t]], &s.pos[3 * s.ind[t + 1]], &s.pos[3 * s.ind[t + 2]]};
    float u[3], v[3], n[3];
    for (int c = 0; c < 3; c++) u[c] = p[1][c] - p[0][c], v[c] = p[2][c] - p[0][c];
    n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
    if (n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2] < 0) std::swap(s.ind[t + 1], s.ind[t + 2]);
  }
  return s;
}

// --- distances between surfaces ---------------------------------------------------------------
struct V3 {
  double x, y, z;
};
V3     Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3     Mad(V3 a, V3 b, double s) { return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s}; }

// The closest point of triangle abc to p (by the triangle's Voronoi regions).
V3 Closest(V3 p, V3 a, V3 b, V3 c) {
  // d1 to d6 are the projections of p, seen from each corner, on the two edges leaving a. The
  // corner and edge regions are ruled out in turn, so the last return is reached only when p
  // projects inside the triangle.
  V3     ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  V3     bp = Sub(p, b);
  double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  double vc = d1 * d4 - d3 * d2;
  // With a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-1,0), d1 = 4, d3 = -12 and vc = -64, so
  // the step along ab is 4 / 16 and the answer is (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return Mad(a, ab, d1 / (d1 - d3));
  V3     cp = Sub(p, c);
  double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return Mad(a, ac, d2 / (d2 - d6));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return Mad(b, Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // va, vb and vc are unnormalised barycentric weights. Dividing by their sum gives the shares of
  // b and c, and a implicitly takes the rest.
  double den = 1 / (va + vb + vc);
  return Mad(Mad(a, ab, vb * den), ac, vc * den);
}

// Triangles bucketed in a uniform grid by their boxes, for nearest-surface queries.
struct SurfaceGrid {
  // Not owned: the soup must outlive the grid and keep its triangles unchanged, since the cells
  // hold only triangle numbers.
  const Soup*                    s;
  double                         lo[3], cell;
  int                            n[3];
  std::vector<std::vector<int>> cells;

  explicit SurfaceGrid(const Soup& soup, int per_axis = 64) : s(&soup) {
    double hi[3];
    for (int c = 0; c < 3; c++) lo[c] = 1e30, hi[c] = -1e30;
    for (size_t i = 0; i < soup.pos.size(); i += 3)
      for (int c = 0; c < 3; c++) lo[c] = std::min(lo[c], double(soup.pos[i + c])), hi[c] = std::max(hi[c], double(soup.pos[i + c]));
    // Cells are cubes sized by the longest side of the box. The small addition keeps the size
    // above zero when all vertices coincide, and keeps the longest axis at per_axis cells: for a
    // side of 2 the quotient falls just below 64, giving 63 + 1.
    cell = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / per_axis + 1e-9;
    for (int c = 0; c < 3; c++) n[c] = int((hi[c] - lo[c]) / cell) + 1;
    cells.resize(size_t(n[0]) * n[1] * n[2]);
    for (size_t t = 0; t < soup.ind.size(); t += 3) {
      int a[3], b[3];
      for (int c = 0; c < 3; c++) {
        double mn = 1e30, mx = -1e30;
        for (int k = 0; k < 3; k++) mn = std::min(mn, double(soup.pos[3 * soup.ind[t + k] + c])), mx = std::max(mx, double(soup.pos[3 * soup.ind[t + k] + c]));
        a[c] = coord(mn, c), b[c] = coord(mx, c);
      }
      // A triangle is listed in every cell its box overlaps, even ones it does not itself touch.
      // Queries may test it several times, which cannot change a minimum.
      for (int x = a[0]; x <= b[0]; x++)
        for (int y = a[1]; y <= b[1]; y++)
          for (int z = a[2]; z <= b[2]; z++) cells[(size_t(z) * n[1] + y) * n[0] + x].push_back(int(t / 3));
    }
  }
  // Clamping sends points outside the box to a border cell, so a query may start from anywhere,
  // and the upper border itself stays in the last cell.
  int coord(double v, int c) const { return std::clamp(int((v - lo[c]) / cell), 0, n[c] - 1); }
  V3  vtx(unsigned i) const { return {s->pos[3 * i], s->pos[3 * i + 1], s->pos[3 * i + 2]}; }

  // Distance from p to the surface: rings of cells grow until the best found lies within them.
  double dist(V3 p) const {
    int    c[3] = {coord(p.x, 0), coord(p.y, 1), coord(p.z, 2)};
    // Kept as a squared distance; the root is taken only for the stopping test and the return.
    double best = 1e30;
    for (int r = 0; r < std::max({n[0], n[1], n[2]}); r++) {
      for (int x = c[0] - r; x <= c[0] + r; x++)
        for (int y = c[1] - r; y <= c[1] + r; y++)
          for (int z = c[2] - r; z <= c[2] + r; z++) {
            // Visits just the outer shell of the cube, as the inner cells were covered by smaller
            // r.
            if (std::max({std::abs(x - c[0]), std::abs(y - c[1]), std::abs(z - c[2])}) != r) continue;
            if (x < 0 || y < 0 || z < 0 || x >= n[0] || y >= n[1] || z >= n[2]) continue;
            for (int t : cells[(size_t(z) * n[1] + y) * n[0] + x]) {
              V3     q = Closest(p, vtx(s->ind[3 * t]), vtx(s->ind[3 * t + 1]), vtx(s->ind[3 * t + 2]));
              V3     d = Sub(p, q);
              best = std::min(best, Dot(d, d));
            }
          }
      // Cells not yet visited are more than r cell widths from p, so nothing in them can beat a
      // distance within that. With cells of 0.03 and a best of 0.05, the search goes on at r = 1
      // and ends at r = 2. Stopping at the first hit instead could miss a closer triangle in the
      // next shell.
      if (best < 1e30 && std::sqrt(best) <= r * cell) break;
    }
    return std::sqrt(best);
  }
};

// The largest distance from `samples` area-uniform points of a to b.
double OneSided(const Soup& a, const SurfaceGrid& b, int samples) {
  std::vector<double> area(a.ind.size() / 3);
  double              total = 0;
  auto P = [&](unsigned i) { return V3{a.pos[3 * i], a.pos[3 * i + 1], a.pos[3 * i + 2]}; };
  for (size_t t = 0; t < area.size(); t++) {
    V3 u = Sub(P(a.ind[3 * t + 1]), P(a.ind[3 * t])), v = Sub(P(a.ind[3 * t + 2]), P(a.ind[3 * t]));
    V3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    total += std::sqrt(Dot(n, n));
    // Stores the running total, not the single area, which makes the array sorted for the binary
    // search. The values are twice the areas, a factor that cancels out.
    area[t] = total;
  }
  std::mt19937                           rng(11);
  std::uniform_real_distribution<double> unit(0, 1);
  double                                 worst = 0;
  for (int i = 0; i < samples; i++) {
    // Picks triangles in proportion to area: with running totals 1 and 4, a draw of 0.5 becomes 2
    // and selects the second triangle.
    size_t t = std::lower_bound(area.begin(), area.end(), unit(rng) * total) - area.begin();
    t = std::min(t, area.size() - 1);
    // The square root evens out the density, which would otherwise crowd towards corner A. The
    // three weights below add up to 1; r1 = r2 = 0.5 gives 0.5, 0.25 and 0.25.
    double r1 = std::sqrt(unit(rng)), r2 = unit(rng);
    V3     A = P(a.ind[3 * t]), B = P(a.ind[3 * t + 1]), C = P(a.ind[3 * t + 2]);
    V3     p = Mad(Mad(Mad(V3{0, 0, 0}, A, 1 - r1), B, r1 * (1 - r2)), C, r1 * r2);
    worst = std::max(worst, b.dist(p));
  }
  return worst;
}
// Both directions are needed: a result that lost a part of the input may still lie close to it
// everywhere, and only the samples taken on the input reveal the gap.
double Hausdorff(const Soup& a, const Soup& b) {
  SurfaceGrid ga(a), gb(b);
  return std::max(OneSided(a, gb, 100000), OneSided(b, ga, 100000));
}

// --- the three simplifiers --------------------------------------------------------------------
Soup FromMesh(const MV::MeshBase& m) {
  Soup s;
  // Reads the positions as one run of floats, so it relies on them being packed in threes and on
  // the mesh having a vertex 0.
  s.pos.assign(&m.vtx.pos(0).x, &m.vtx.pos(0).x + 3 * m.vtxs());
  for (int i = 0; i < m.tris(); i++) s.ind.insert(s.ind.end(), {unsigned(m.tri.ind(i).x), unsigned(m.tri.ind(i).y), unsigned(m.tri.ind(i).z)});
  return s;
}

using OMesh = OpenMesh::TriMesh_ArrayKernelT<>;
Soup OpenMeshDecimate(const Soup& in, size_t target_tris, double& seconds) {
  OMesh om;
  std::vector<OMesh::VertexHandle> vh;
  for (size_t i = 0; i < in.pos.size(); i += 3) vh.push_back(om.add_vertex(OMesh::Point(in.pos[i], in.pos[i + 1], in.pos[i + 2])));
  for (size_t t = 0; t < in.ind.size(); t += 3) om.add_face(vh[in.ind[t]], vh[in.ind[t + 1]], vh[in.ind[t + 2]]);
  // The clock starts after the half-edge mesh is built and stops before the result is copied out,
  // so neither conversion counts.
  auto t0 = MVBench::ThreadSeconds();
  OpenMesh::Decimater::DecimaterT<OMesh>                  dec(om);
  OpenMesh::Decimater::ModQuadricT<OMesh>::Handle          quadric;
  dec.add(quadric);
  dec.initialize();
  // A vertex limit of 0 is never reached first, leaving the face count as the effective limit.
  dec.decimate_to_faces(0, target_tris);
  // Decimation only marks elements as deleted. Compacting them here makes v.idx() match the order
  // in which positions are written below.
  om.garbage_collection();
  seconds = MVBench::ThreadSeconds() - t0;
  Soup out;
  for (auto v : om.vertices()) {
    auto p = om.point(v);
    out.pos.insert(out.pos.end(), {p[0], p[1], p[2]});
  }
  for (auto f : om.faces())
    for (auto v : om.fv_range(f)) out.ind.push_back(unsigned(v.idx()));
  return out;
}

void Run(benchmark::State& state, float noise, float normal_cos, float normal_distance) {
  // Built on the first call and shared by both benchmarks, outside any timed section.
  static const Soup smooth = Sphere(0), bumpy = Sphere(0.01f);
  const Soup&       in = noise > 0 ? bumpy : smooth;
  MV::MeshBase      src(int(in.pos.size() / 3), 0, int(in.ind.size() / 3), 0, 0);
  std::copy(in.pos.begin(), in.pos.end(), &src.vtx.pos(0).x);
  for (int i = 0; i < src.tris(); i++) src.tri.ind(i).set(int(in.ind[3 * i]), int(in.ind[3 * i + 1]), int(in.ind[3 * i + 2]));

  double       ours = 0, opt = 0, om = 0;
  MV::MeshBase result;
  Soup         opt_out;
  size_t       target = 0;
  for (auto _ : state) {
    // simplify works in place, so each iteration needs a fresh copy, made before the clock starts.
    MV::MeshBase m(src);
    auto         t0 = MVBench::ThreadSeconds();
    m.simplify(normal_cos, 0, normal_distance);
    auto t1 = MVBench::ThreadSeconds();
    target = size_t(m.tris());
    // Sized for the full input because meshopt_simplify may need that much room, whatever the
    // target; the call returns the number of indices actually kept.
    std::vector<unsigned> ind(in.ind.size());
    float                 err = 0;
    size_t n = meshopt_simplify(ind.data(), in.ind.data(), in.ind.size(), in.pos.data(), in.pos.size() / 3,
                                3 * sizeof(float), target * 3, 1.0f, 0, &err);
    auto t2 = MVBench::ThreadSeconds();
    ind.resize(n);
    // The returned indices still refer to the input vertices, so all positions are kept, including
    // unused ones.
    opt_out.pos = in.pos;
    opt_out.ind = ind;
    // Only the engine's time is reported as the benchmark's own; meshoptimizer's enters through
    // the ratio.
    state.SetIterationTime((t1 - t0));
    ours += (t1 - t0), opt += (t2 - t1);
    result.swap(m);
  }
  double om_seconds = 0;
  Soup   om_out = OpenMeshDecimate(in, target, om_seconds);
  // OpenMesh runs once, so its time is scaled to match the sum in ours: over 3 iterations, 0.3 s
  // against a single 0.2 s gives 0.3 / 0.6 = 0.5.
  om = om_seconds * double(state.iterations());
  const Soup ours_out = FromMesh(result);
  state.counters["triangles_in"] = double(in.ind.size() / 3);
  state.counters["triangles_out"] = double(target);
  state.counters["meshopt_tris"] = double(opt_out.ind.size() / 3);
  state.counters["openmesh_tris"] = double(om_out.ind.size() / 3);
  state.counters["vs_meshopt"] = ours / opt;
  state.counters["vs_openmesh"] = ours / om;
  state.counters["hausdorff_ours"] = Hausdorff(in, ours_out);
  state.counters["hausdorff_meshopt"] = Hausdorff(in, opt_out);
  state.counters["hausdorff_openmesh"] = Hausdorff(in, om_out);
}

// A smooth sphere: faces within about 8 degrees of the merged normals, and
// targets within 0.002 of the tangent planes.
void BM_MeshSimplifySphere(benchmark::State& state) { Run(state, 0, 0.99f, 0.002f); }
// The bumpy sphere, with looser limits that still leave its bumps.
void BM_MeshSimplifyScan(benchmark::State& state) { Run(state, 0.01f, 0.8f, 0.02f); }
// Manual timing is required here, as Run sets each iteration's time itself.
MV_BENCHMARK(BM_MeshSimplifySphere)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
MV_BENCHMARK(BM_MeshSimplifyScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

// Triangle queries against what a user would write by hand: the closest
// point by Voronoi regions (the textbook form) for the point distance,
// Moller-Trumbore for the ray hit, and barycentric signs for containment.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "math/tri.h"

#include "bench_util.h"

using namespace MV;
using MVBench::SumPairs;

namespace {
constexpr Int kTris = 256, kPoints = 256;

struct Sample {
  std::vector<Tri> tris;
  std::vector<Vec> points;
};
Sample MakeSample() {
  Sample s;
  std::mt19937 rng(7);
  std::uniform_real_distribution<Flt> c(-10, 10), off(-2, 2);
  while (Int(s.tris.size()) < kTris) {
    Vec a(c(rng), c(rng), c(rng));
    Tri t(a, a + Vec(off(rng), off(rng), off(rng)), a + Vec(off(rng), off(rng), off(rng)));
    if (t.valid()) s.tris.push_back(t);
  }
  for (Int i = 0; i < kPoints; i++) s.points.push_back(s.tris[i % kTris].center() + Vec(off(rng), off(rng), off(rng)));
  return s;
}

void BM_TriDist_Engine(benchmark::State& state) {
  Sample s = MakeSample();
  SumPairs<Flt>(state, s.tris, s.points, [](const Tri& t, const Vec& p) { return Dist(p, t); });
}
MV_BENCHMARK(BM_TriDist_Engine);

// The closest point on a triangle by its Voronoi regions, then the distance.
Flt ClosestPointDist(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
  Vec ab = b - a, ac = c - a, ap = p - a;
  Flt d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return Dist(p, a);
  Vec bp = p - b;
  Flt d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return Dist(p, b);
  Flt vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return Dist(p, a + ab * (d1 / (d1 - d3)));
  Vec cp = p - c;
  Flt d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return Dist(p, c);
  Flt vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return Dist(p, a + ac * (d2 / (d2 - d6)));
  Flt va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return Dist(p, b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))));
  Flt denom = 1 / (va + vb + vc);
  return Dist(p, a + ab * (vb * denom) + ac * (vc * denom));
}

void BM_TriDist_HandWritten(benchmark::State& state) {
  Sample s = MakeSample();
  SumPairs<Flt>(state, s.tris, s.points,
                [](const Tri& t, const Vec& p) { return ClosestPointDist(p, t.p[0], t.p[1], t.p[2]); });
}
MV_BENCHMARK(BM_TriDist_HandWritten);

// Moves from each point towards the triangle's centre, twice as far.
void BM_TriSweep_Engine(benchmark::State& state) {
  Sample s = MakeSample();
  SumPairs<Int>(state, s.tris, s.points, [](const Tri& t, const Vec& p) {
    Flt frac;
    return SweepPointTri(p, (t.center() - p) * 2, t, &frac);
  });
}
MV_BENCHMARK(BM_TriSweep_Engine);

// Moller-Trumbore, front faces only, within the move.
Bool RayTri(const Vec& o, const Vec& d, const Vec& a, const Vec& b, const Vec& c, Flt& frac) {
  Vec e1 = b - a, e2 = c - a, pv = Cross(d, e2);
  Flt det = Dot(e1, pv);
  if (det <= 1e-12f) return false;
  Flt inv = 1 / det;
  Vec tv = o - a;
  Flt u = Dot(tv, pv) * inv;
  if (u < 0 || u > 1) return false;
  Vec qv = Cross(tv, e1);
  Flt v = Dot(d, qv) * inv;
  if (v < 0 || u + v > 1) return false;
  frac = Dot(e2, qv) * inv;
  return frac >= 0 && frac <= 1;
}

void BM_TriSweep_MollerTrumbore(benchmark::State& state) {
  Sample s = MakeSample();
  SumPairs<Int>(state, s.tris, s.points, [](const Tri& t, const Vec& p) {
    Flt frac;
    return RayTri(p, (t.center() - p) * 2, t.p[0], t.p[1], t.p[2], frac);
  });
}
MV_BENCHMARK(BM_TriSweep_MollerTrumbore);

// The triangles of the sample projected on the XY plane.
std::vector<Tri2> Flat(const Sample& s) {
  std::vector<Tri2> tris;
  for (const Tri& t : s.tris) tris.emplace_back(t.p[0].xy(), t.p[1].xy(), t.p[2].xy());
  return tris;
}

void BM_TriCuts2D_Engine(benchmark::State& state) {
  Sample s = MakeSample();
  std::vector<Tri2> tris = Flat(s);
  SumPairs<Int>(state, tris, s.points, [](const Tri2& t, const Vec& p) { return Cuts(p.xy(), t); });
}
MV_BENCHMARK(BM_TriCuts2D_Engine);

// Three edge functions with the same sign as the triangle's area.
void BM_TriCuts2D_HandWritten(benchmark::State& state) {
  Sample s = MakeSample();
  std::vector<Tri2> tris = Flat(s);
  SumPairs<Int>(state, tris, s.points, [](const Tri2& t, const Vec& v) {
    Vec2 p = v.xy();
    Flt e0 = Cross(t.p[1] - t.p[0], p - t.p[0]), e1 = Cross(t.p[2] - t.p[1], p - t.p[1]),
        e2 = Cross(t.p[0] - t.p[2], p - t.p[2]);
    return e0 <= 0 && e1 <= 0 && e2 <= 0;
  });
}
MV_BENCHMARK(BM_TriCuts2D_HandWritten);
} // namespace

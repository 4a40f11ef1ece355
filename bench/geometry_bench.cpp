// Edge tests and the grid walk against what a user would write by hand:
// point-on-segment tests that normalise the segment on every call, and the
// textbook grid traversal (Amanatides-Woo) of a segment.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "math/edge.h"
#include "math/edge_walker.h"

#include "bench_util.h"

using namespace MV;
using MVBench::SumPairs;

namespace {
// Every point against every edge, as welding and clipping do: 256 edges
// (precomputed once, outside the timing) by 256 points near them.
constexpr Int kEdges = 256, kPoints = 256;

struct Sample {
  std::vector<Edge2> edges;
  std::vector<Vec2> points;
};
Sample MakeSample() {
  Sample s;
  std::mt19937 rng(3);
  std::uniform_real_distribution<Flt> c(-10, 10), t(-0.1f, 1.1f), off(-0.0001f, 0.0001f);
  for (Int i = 0; i < kEdges; i++) s.edges.emplace_back(Vec2(c(rng), c(rng)), Vec2(c(rng), c(rng)));
  for (Int i = 0; i < kPoints; i++) s.points.push_back(s.edges[i % kEdges].lerp(t(rng)) + Vec2(off(rng), off(rng)));
  return s;
}

void BM_PointOnEdge_Precomputed(benchmark::State& state) {
  Sample s = MakeSample();
  std::vector<Edge2_I> edges;
  for (const Edge2& e : s.edges) edges.emplace_back(e);
  SumPairs<Int>(state, edges, s.points, [](const Edge2_I& e, const Vec2& p) { return CutsPointEdge(p, e); });
}
MV_BENCHMARK(BM_PointOnEdge_Precomputed);

// The same test written by hand, the edge normalised once beforehand as the
// engine's side does.
struct HandEdge {
  float ax, ay, dx, dy, len;
};
void BM_PointOnEdge_HandWritten(benchmark::State& state) {
  Sample s = MakeSample();
  std::vector<HandEdge> edges;
  for (const Edge2& e : s.edges) {
    float dx = e.p[1].x - e.p[0].x, dy = e.p[1].y - e.p[0].y, len = std::sqrt(dx * dx + dy * dy);
    edges.push_back({e.p[0].x, e.p[0].y, dx / len, dy / len, len});
  }
  SumPairs<Int>(state, edges, s.points, [](const HandEdge& e, const Vec2& p) {
    float px = p.x - e.ax, py = p.y - e.ay, side = px * e.dy - py * e.dx, t = px * e.dx + py * e.dy;
    return std::fabs(side) <= EPS && t >= -EPS && t <= e.len + EPS;
  });
}
MV_BENCHMARK(BM_PointOnEdge_HandWritten);

void BM_DistPointEdge(benchmark::State& state) {
  Sample s = MakeSample();
  SumPairs<Flt>(state, s.edges, s.points, [](const Edge2& e, const Vec2& p) { return Dist(p, e); });
}
MV_BENCHMARK(BM_DistPointEdge);

// Grid walks over random segments of about 60 cells.
std::vector<Edge2> Segments() {
  std::mt19937 rng(4);
  std::uniform_real_distribution<Flt> c(-30, 30);
  std::vector<Edge2> v(1024);
  for (Edge2& e : v) e.set(Vec2(c(rng), c(rng)), Vec2(c(rng), c(rng)));
  return v;
}

// The engine's walk of a whole segment, as its own callers walk.
void BM_GridWalk_EdgeWalker(benchmark::State& state) {
  std::vector<Edge2> segs = Segments();
  Long cells = 0;
  for (auto _ : state) {
    Int sum = 0;
    for (const Edge2& e : segs)
      EdgeWalker::Walk(e.p[0], e.p[1], [&](const VecI2& c) { sum += c.x ^ c.y; cells++; });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(cells);
}
MV_BENCHMARK(BM_GridWalk_EdgeWalker);

// The same cells one step() at a time, the walker kept in its record as
// scripts hold it.
void BM_GridWalk_EdgeWalkerSteps(benchmark::State& state) {
  std::vector<Edge2> segs = Segments();
  Long cells = 0;
  for (auto _ : state) {
    Int sum = 0;
    for (const Edge2& e : segs)
      for (EdgeWalker w(e.p[0], e.p[1]); w.active(); w.step()) { sum += w.pos().x ^ w.pos().y; cells++; }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(cells);
}
MV_BENCHMARK(BM_GridWalk_EdgeWalkerSteps);

// Amanatides-Woo: steps to whichever cell border comes next along the segment.
void BM_GridWalk_AmanatidesWoo(benchmark::State& state) {
  std::vector<Edge2> segs = Segments();
  Long cells = 0;
  for (auto _ : state) {
    Int sum = 0;
    for (const Edge2& e : segs) {
      float x0 = e.p[0].x, y0 = e.p[0].y, dx = e.p[1].x - x0, dy = e.p[1].y - y0;
      int x = int(std::floor(x0)), y = int(std::floor(y0)), ex = int(std::floor(e.p[1].x)), ey = int(std::floor(e.p[1].y));
      int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
      float tdx = dx != 0 ? std::fabs(1 / dx) : INFINITY, tdy = dy != 0 ? std::fabs(1 / dy) : INFINITY;
      float tx = dx != 0 ? ((sx > 0 ? x + 1 - x0 : x0 - x) * tdx) : INFINITY;
      float ty = dy != 0 ? ((sy > 0 ? y + 1 - y0 : y0 - y) * tdy) : INFINITY;
      int n = std::abs(ex - x) + std::abs(ey - y);
      sum += x ^ y; cells++;
      for (int i = 0; i < n; i++) {
        if (tx < ty) { x += sx; tx += tdx; } else { y += sy; ty += tdy; }
        sum += x ^ y; cells++;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(cells);
}
MV_BENCHMARK(BM_GridWalk_AmanatidesWoo);
} // namespace

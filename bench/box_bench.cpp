// Box tests against what a user would write by hand: the slab test of a
// point moving against a box, the oriented-box overlap test written over a
// rotation matrix (the usual OBB-OBB form with one box axis-aligned), and
// bucketing points into grid cells with floor and clamps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "math/box_partition.h"
#include "math/obox.h"

#include "bench_util.h"

using namespace MV;
using MVBench::SumEach;

namespace {
constexpr Int kItems = 1024;

struct Rays {
  std::vector<Box> boxes;
  std::vector<Vec> starts, moves;
};
Rays MakeRays() {
  Rays r;
  std::mt19937 rng(5);
  std::uniform_real_distribution<Flt> c(-4, 4), s(0.2f, 2);
  for (Int i = 0; i < kItems; i++) {
    Vec lo(c(rng), c(rng), c(rng));
    r.boxes.emplace_back(lo, lo + Vec(s(rng), s(rng), s(rng)));
    Vec p(c(rng) * 2, c(rng) * 2, c(rng) * 2);
    r.starts.push_back(p);
    r.moves.push_back((r.boxes.back().center() + Vec(c(rng), c(rng), c(rng)) * 0.3f - p) * s(rng));
  }
  return r;
}

void BM_SweepPointBox(benchmark::State& state) {
  Rays r = MakeRays();
  SumEach<Flt>(state, kItems, [&](Int i) {
    Flt f;
    return SweepPointBox(r.starts[i], r.moves[i], r.boxes[i], &f) ? f : 0;
  });
}
MV_BENCHMARK(BM_SweepPointBox);

// The slab test: the entry and exit fractions on each axis, intersected.
void BM_SweepPointBox_HandWrittenSlabs(benchmark::State& state) {
  Rays r = MakeRays();
  SumEach<Flt>(state, kItems, [&](Int i) {
    const Vec &p = r.starts[i], &m = r.moves[i];
    const Box& b = r.boxes[i];
    float t0 = 0, t1 = 1;
    bool ok = true;
    for (int a = 0; a < 3 && ok; a++) {
      if (m[a] == 0) { ok = p[a] >= b.min[a] && p[a] <= b.max[a]; continue; }
      float inv = 1 / m[a], ta = (b.min[a] - p[a]) * inv, tb = (b.max[a] - p[a]) * inv;
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      ok = t0 <= t1;
    }
    return ok ? t0 : 0;
  });
}
MV_BENCHMARK(BM_SweepPointBox_HandWrittenSlabs);

struct Pairs {
  std::vector<Box> boxes;
  std::vector<OBox> oboxes;
};
Pairs MakePairs() {
  Pairs p;
  std::mt19937 rng(6);
  std::uniform_real_distribution<Flt> c(-2, 2), s(0.2f, 1.5f), a(-3.2f, 3.2f);
  for (Int i = 0; i < kItems; i++) {
    Vec lo(c(rng), c(rng), c(rng));
    p.boxes.emplace_back(lo, lo + Vec(s(rng), s(rng), s(rng)));
    Matrix m;
    m.setRotate(!Vec(c(rng), c(rng), c(rng)), a(rng));
    m.pos.set(c(rng), c(rng), c(rng));
    Vec h(s(rng), s(rng), s(rng));
    p.oboxes.emplace_back(Box(-h * 0.5f, h * 0.5f), m);
  }
  return p;
}

void BM_CutsBoxOBox(benchmark::State& state) {
  Pairs p = MakePairs();
  SumEach<Int>(state, kItems, [&](Int i) { return Cuts(p.boxes[i], p.oboxes[i]); });
}
MV_BENCHMARK(BM_CutsBoxOBox);

// The usual OBB-OBB overlap test with the first box's axes the world axes:
// the rotation R[i][j] = Dot(A_i, B_j) and its absolute values, the
// translation in A's frame, then the fifteen axes.
void BM_CutsBoxOBox_HandWrittenOBB(benchmark::State& state) {
  Pairs p = MakePairs();
  SumEach<Int>(state, kItems, [&](Int i) {
    const Box& a = p.boxes[i];
    const OBox& o = p.oboxes[i];
    const Vec* B[3] = {&o.matrix.x, &o.matrix.y, &o.matrix.z};
    float ea[3], eb[3], R[3][3], AR[3][3], t[3];
    Vec ca = a.center(), cb = o.center();
    for (int k = 0; k < 3; k++) {
      ea[k] = (a.max[k] - a.min[k]) * 0.5f;
      eb[k] = (o.box.max[k] - o.box.min[k]) * 0.5f;
      t[k] = cb[k] - ca[k];
    }
    for (int r = 0; r < 3; r++)
      for (int c = 0; c < 3; c++) { R[r][c] = (*B[c])[r]; AR[r][c] = std::fabs(R[r][c]) + 1e-6f; }
    bool sep = false;
    for (int k = 0; k < 3 && !sep; k++)
      sep = std::fabs(t[k]) > ea[k] + eb[0] * AR[k][0] + eb[1] * AR[k][1] + eb[2] * AR[k][2];
    for (int k = 0; k < 3 && !sep; k++)
      sep = std::fabs(t[0] * R[0][k] + t[1] * R[1][k] + t[2] * R[2][k]) >
            ea[0] * AR[0][k] + ea[1] * AR[1][k] + ea[2] * AR[2][k] + eb[k];
    for (int r = 0; r < 3 && !sep; r++) {
      int r1 = (r + 1) % 3, r2 = (r + 2) % 3;
      for (int c = 0; c < 3 && !sep; c++) {
        int c1 = (c + 1) % 3, c2 = (c + 2) % 3;
        sep = std::fabs(t[r2] * R[r1][c] - t[r1] * R[r2][c]) >
              ea[r1] * AR[r2][c] + ea[r2] * AR[r1][c] + eb[c1] * AR[r][c2] + eb[c2] * AR[r][c1];
      }
    }
    return !sep;
  });
}
MV_BENCHMARK(BM_CutsBoxOBox_HandWrittenOBB);

std::vector<Vec> Points() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<Flt> c(-12, 12);
  std::vector<Vec> v(4096);
  for (Vec& p : v) p.set(c(rng), c(rng), c(rng));
  return v;
}

void BM_BoxPartitionCoords(benchmark::State& state) {
  std::vector<Vec> pts = Points();
  BoxPartition part;
  part.create(Box(Vec(-10, -10, -10), Vec(10, 10, 10)), 4096);
  VecI c;
  SumEach<Int>(state, Int(pts.size()), [&](Int i) { return part.coords(c, pts[i]).x + c.y + c.z; });
}
MV_BENCHMARK(BM_BoxPartitionCoords);

// floor of the scaled offset, clamped into the grid.
void BM_BoxPartitionCoords_HandWritten(benchmark::State& state) {
  std::vector<Vec> pts = Points();
  const int cells = 16;
  const float lo = -10, inv = cells / 20.0f;
  SumEach<Int>(state, Int(pts.size()), [&](Int i) {
    Int sum = 0;
    for (int k = 0; k < 3; k++) sum += std::clamp(int(std::floor((pts[i][k] - lo) * inv)), 0, cells - 1);
    return sum;
  });
}
MV_BENCHMARK(BM_BoxPartitionCoords_HandWritten);
} // namespace

// Vector and matrix products of the math library against plain hand-written
// float loops. The "allocs" counter counts heap allocations per iteration
// (operator new is counted below): the products must stay at 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "math/matrix4.h"
#include "math/vec_arrays.h"
#include "bench_util.h"

// The counting operator new is malloc underneath, so freeing with free() is right.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Times point transforms, matrix products and inverses, each library routine beside a hand-written
// float version where one exists. The replaced global operator new bumps this counter for the
// whole program. Each benchmark first builds its inputs, then reads the counter, runs its loop and
// passes the earlier reading to CountAllocs, which reports the difference per iteration. Reading
// the counter before the inputs are built would charge their allocations to the loop. The
// increment is relaxed because only the total matters and no other data is ordered by it.
std::atomic<long> g_allocs{0};
}
void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be taken for a failed allocation here, while operator
  // new must give a non-null pointer even for size 0. Asking for one byte avoids that.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form must be replaced along with the plain one, so that whichever the compiler picks
// ends in free().
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace MV;

namespace {
constexpr Int kPoints = 1000000;

std::vector<Vec> Points() {
  // The fixed seed gives every transform benchmark the same million points.
  std::mt19937 rng(1);
  std::uniform_real_distribution<Flt> d(-100, 100);
  std::vector<Vec> v(kPoints);
  for (Vec& p : v) p.set(d(rng), d(rng), d(rng));
  return v;
}
Matrix SampleMatrix(Flt a) {
  Matrix m;
  // The axis is normalized before use. The uniform 1.5 scale leaves the matrix axes perpendicular
  // but no longer of unit length, so an inverse has to undo the scale as well as the rotation.
  m.setRotate(!Vec(1, 2, 3), a).scaleOrn(1.5f);
  m.pos.set(1, -2, 3);
  return m;
}
void CountAllocs(benchmark::State& state, long before) {
  // kAvgIterations divides the difference by the iteration count: a single allocation in each pass
  // reports 1, and none at all reports 0.
  state.counters["allocs"] = benchmark::Counter(Dbl(g_allocs.load() - before), benchmark::Counter::kAvgIterations);
}

// 10^6 points by a Matrix: Vec * Matrix in a loop, and the array function.
void BM_TransformPoints_VecTimesMatrix(benchmark::State& state) {
  std::vector<Vec> src = Points(), dst(kPoints);
  Matrix m = SampleMatrix(0.3f);
  long before = g_allocs.load();
  for (auto _ : state) {
    for (Int i = 0; i < kPoints; i++) dst[i] = src[i] * m;
    benchmark::DoNotOptimize(dst.data());
    // Makes the compiler assume that the memory behind dst is read, so the stores can't be dropped
    // as unused.
    benchmark::ClobberMemory();
  }
  CountAllocs(state, before);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
MV_BENCHMARK(BM_TransformPoints_VecTimesMatrix)->Unit(benchmark::kMillisecond);

void BM_TransformPoints_TransformArray(benchmark::State& state) {
  std::vector<Vec> v = Points();
  Matrix m = SampleMatrix(0.3f);
  long before = g_allocs.load();
  for (auto _ : state) {
    // Works in place, reading and writing one buffer, where the loop above streams from src to a
    // separate dst.
    Transform(v.data(), m, kPoints);
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
  }
  CountAllocs(state, before);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
MV_BENCHMARK(BM_TransformPoints_TransformArray)->Unit(benchmark::kMillisecond);

// What a user would write by hand: a float[12] row-vector matrix and xyz triples.
void BM_TransformPoints_PlainFloatLoop(benchmark::State& state) {
  std::vector<Vec> pts = Points();
  std::vector<float> src(kPoints * 3), dst(kPoints * 3);
  for (Int i = 0; i < kPoints; i++) { src[i * 3] = pts[i].x; src[i * 3 + 1] = pts[i].y; src[i * 3 + 2] = pts[i].z; }
  Matrix mm = SampleMatrix(0.3f);
  // Row order: elements 0-2 are the x axis, 3-5 the y axis, 6-8 the z axis and 9-11 the position.
  const float m[12] = {mm.x.x, mm.x.y, mm.x.z, mm.y.x, mm.y.y, mm.y.z, mm.z.x, mm.z.y, mm.z.z, mm.pos.x, mm.pos.y, mm.pos.z};
  long before = g_allocs.load();
  for (auto _ : state) {
    const float* s = src.data();
    float* d = dst.data();
    for (Int i = 0; i < kPoints; i++, s += 3, d += 3) {
      // Each output coordinate is the point times one matrix column, hence the stride of 3 (m[0],
      // m[3], m[6]), plus the matching position element.
      d[0] = s[0] * m[0] + s[1] * m[3] + s[2] * m[6] + m[9];
      d[1] = s[0] * m[1] + s[1] * m[4] + s[2] * m[7] + m[10];
      d[2] = s[0] * m[2] + s[1] * m[5] + s[2] * m[8] + m[11];
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  CountAllocs(state, before);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
MV_BENCHMARK(BM_TransformPoints_PlainFloatLoop)->Unit(benchmark::kMillisecond);

// Inverse transform of the points (division by a matrix).
void BM_TransformPoints_VecDivMatrix(benchmark::State& state) {
  std::vector<Vec> src = Points(), dst(kPoints);
  Matrix m = SampleMatrix(0.3f);
  long before = g_allocs.load();
  for (auto _ : state) {
    for (Int i = 0; i < kPoints; i++) dst[i] = src[i] / m;
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  CountAllocs(state, before);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
MV_BENCHMARK(BM_TransformPoints_VecDivMatrix)->Unit(benchmark::kMillisecond);

// Chains of matrix products.
void BM_MatrixMul(benchmark::State& state) {
  Matrix a = SampleMatrix(0.3f), b = SampleMatrix(-0.2f);
  b.scaleOrn(1 / 2.25f);
  long before = g_allocs.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    // The result is the next iteration's input, so the products form a dependent chain and can't
    // overlap freely.
    a = a * b;
    benchmark::DoNotOptimize(a);
  }
  CountAllocs(state, before);
}
MV_BENCHMARK(BM_MatrixMul);

void BM_MatrixMul_PlainFloatLoop(benchmark::State& state) {
  // The same product on a float[4][3] with an implicit (0, 0, 0, 1) column.
  Matrix ma = SampleMatrix(0.3f), mb = SampleMatrix(-0.2f);
  mb.scaleOrn(1 / 2.25f);
  float a[4][3], b[4][3];
  // Relies on Matrix storing its 12 floats as x, y, z and position rows without gaps, matching
  // float[4][3].
  std::memcpy(a, &ma, sizeof a);
  std::memcpy(b, &mb, sizeof b);
  long before = g_allocs.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    // The product goes to a temporary because every element of a row of a is needed for all three
    // results of that row. Only row 3, the position, adds b[3], since the implicit fourth column
    // is 0 for the axes and 1 for the position.
    float r[4][3];
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 3; j++) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + (i == 3 ? b[3][j] : 0);
    std::memcpy(a, r, sizeof a);
    benchmark::DoNotOptimize(a);
  }
  CountAllocs(state, before);
}
MV_BENCHMARK(BM_MatrixMul_PlainFloatLoop);

void BM_Matrix4Mul(benchmark::State& state) {
  Matrix4 a(SampleMatrix(0.3f)), b(SampleMatrix(-0.2f));
  long before = g_allocs.load();
  for (auto _ : state) {
    // Neither operand changes here, so without this the compiler could compute the product once
    // and move it out of the loop.
    benchmark::DoNotOptimize(a);
    Matrix4 r = a * b;
    benchmark::DoNotOptimize(r);
  }
  CountAllocs(state, before);
}
MV_BENCHMARK(BM_Matrix4Mul);

void BM_Matrix4Mul_PlainFloatLoop(benchmark::State& state) {
  Matrix4 ma(SampleMatrix(0.3f)), mb(SampleMatrix(-0.2f));
  float a[4][4], b[4][4];
  std::memcpy(a, &ma, sizeof a);
  std::memcpy(b, &mb, sizeof b);
  long before = g_allocs.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    float r[4][4];
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    benchmark::DoNotOptimize(r);
  }
  CountAllocs(state, before);
}
MV_BENCHMARK(BM_Matrix4Mul_PlainFloatLoop);

// Inverses: the transpose with squared-length division, the adjugate form and the 4x4 adjugate.
void BM_MatrixInverse(benchmark::State& state) {
  Matrix a = SampleMatrix(0.3f), r;
  long before = g_allocs.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    // Transposing is enough for perpendicular axes once the scale is undone. With scale 1.5 the
    // squared length is 2.25, and 1.5 / 2.25 gives the inverse scale of 0.667.
    a.inverse(r, false);
    benchmark::DoNotOptimize(r);
  }
  CountAllocs(state, before);
}
MV_BENCHMARK(BM_MatrixInverse);

void BM_MatrixInverseNonOrthogonal(benchmark::State& state) {
  Matrix a = SampleMatrix(0.3f), r;
  long before = g_allocs.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    a.inverseNonOrthogonal(r);
    benchmark::DoNotOptimize(r);
  }
  CountAllocs(state, before);
}
MV_BENCHMARK(BM_MatrixInverseNonOrthogonal);

void BM_Matrix4Inverse(benchmark::State& state) {
  Matrix4 a(SampleMatrix(0.3f));
  long before = g_allocs.load();
  for (auto _ : state) {
    // inverse() overwrites its object, so each iteration inverts a fresh copy and the copy is part
    // of the time.
    Matrix4 r = a;
    benchmark::DoNotOptimize(r);
    r.inverse();
    benchmark::DoNotOptimize(r);
  }
  CountAllocs(state, before);
}
MV_BENCHMARK(BM_Matrix4Inverse);

// A plain Gauss-Jordan elimination with partial pivoting on float[4][4].
void BM_Matrix4Inverse_PlainGaussJordan(benchmark::State& state) {
  Matrix4 ma(SampleMatrix(0.3f));
  float src[4][4];
  std::memcpy(src, &ma, sizeof src);
  long before = g_allocs.load();
  for (auto _ : state) {
    // Left half is the matrix, right half the identity. The row operations that turn the left half
    // into the identity leave the inverse in columns 4 to 7.
    float a[4][8];
    benchmark::DoNotOptimize(src);
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 8; j++) a[i][j] = j < 4 ? src[i][j] : (j - 4 == i ? 1.0f : 0.0f);
    for (int c = 0; c < 4; c++) {
      // Picks the row at or below c with the largest entry in this column, which avoids dividing
      // by a zero or tiny pivot.
      int p = c;
      for (int i = c + 1; i < 4; i++)
        if (std::abs(a[i][c]) > std::abs(a[p][c])) p = i;
      if (p != c)
        for (int j = 0; j < 8; j++) std::swap(a[c][j], a[p][j]);
      // Taken before the row is scaled, because the scaling turns a[c][c] itself into 1.
      float inv = 1 / a[c][c];
      for (int j = 0; j < 8; j++) a[c][j] *= inv;
      for (int i = 0; i < 4; i++)
        if (i != c) {
          // Saved first for the same reason: the step at j == c sets a[i][c] to zero, and the
          // later columns still need the old factor.
          float f = a[i][c];
          for (int j = 0; j < 8; j++) a[i][j] -= f * a[c][j];
        }
    }
    benchmark::DoNotOptimize(a);
  }
  CountAllocs(state, before);
}
MV_BENCHMARK(BM_Matrix4Inverse_PlainGaussJordan);
} // namespace

// Frustum culling of many boxes and balls against what a user would write by
// hand: the six planes of the view, each tested with a dot product (a box by
// its centre and its extent along the plane's absolute normal).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "math/ball.h"
#include "math/box.h"
#include "bench_util.h"

using namespace MV;

namespace {
constexpr Int kItems = 4096;

struct Scene {
  std::vector<Box>  boxes;
  std::vector<Ball> balls;
  Scene() {
    D.viewFov(1.2f, FOV_Y).viewRange(100);
    Matrix m;
    m.setRotateXY(0.2f, 0.7f).move(Vec(3, 1, -2));
    Camera c;
    c.set(m).set(); // builds Frustum
    std::mt19937 rng(9);
    std::uniform_real_distribution<Flt> p(-120, 120), s(0.2f, 6);
    for (Int i = 0; i < kItems; i++) {
      Vec a(p(rng), p(rng) * 0.3f, p(rng));
      boxes.emplace_back(a, a + Vec(s(rng), s(rng), s(rng)));
      balls.emplace_back(s(rng), a);
    }
  }
};

// The far, near and side planes with their absolute normals, tested one by one.
struct HandPlanes {
  Plane plane[6];
  Vec   abs_n[6];
  explicit HandPlanes(const FrustumClass& f) {
    for (Int i = 0; i < 6; i++) {
      plane[i] = f.plane[i];
      abs_n[i] = Abs(plane[i].normal);
    }
  }
  Bool box(const Box& b) const {
    Vec c = b.center(), e = b.size() * 0.5f;
    for (Int i = 0; i < 6; i++)
      if (Dot(c - plane[i].pos, plane[i].normal) > Dot(e, abs_n[i])) return false;
    return true;
  }
  Bool ball(const Ball& b) const {
    for (Int i = 0; i < 6; i++)
      if (Dot(b.pos - plane[i].pos, plane[i].normal) > b.r) return false;
    return true;
  }
};

// Counts the items the test lets through, every iteration.
template <typename T, typename Test>
void CountVisible(benchmark::State& state, const std::vector<T>& items, Test&& test) {
  for (auto _ : state) {
    Int n = 0;
    for (const T& t : items) n += test(t);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_FrustumBoxes(benchmark::State& state) {
  Scene s;
  CountVisible(state, s.boxes, [](const Box& b) { return Frustum(b); });
}
MV_BENCHMARK(BM_FrustumBoxes);

void BM_FrustumBoxes_HandWrittenPlanes(benchmark::State& state) {
  Scene s;
  HandPlanes h(Frustum);
  CountVisible(state, s.boxes, [&](const Box& b) { return h.box(b); });
}
MV_BENCHMARK(BM_FrustumBoxes_HandWrittenPlanes);

void BM_FrustumBalls(benchmark::State& state) {
  Scene s;
  CountVisible(state, s.balls, [](const Ball& b) { return Frustum(b); });
}
MV_BENCHMARK(BM_FrustumBalls);

void BM_FrustumBalls_HandWrittenPlanes(benchmark::State& state) {
  Scene s;
  HandPlanes h(Frustum);
  CountVisible(state, s.balls, [&](const Ball& b) { return h.ball(b); });
}
MV_BENCHMARK(BM_FrustumBalls_HandWrittenPlanes);
} // namespace

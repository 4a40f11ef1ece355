// Limiting 10^4 lights to the 32 that matter, with their fade-in, against
// what a user would write: the same priorities through std::partial_sort
// and the fades kept in a std::unordered_map by source pointer. Both sides
// start each round from the same submitted list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <unordered_map>
#include <vector>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/light_draw.h"
#include "bench_util.h"

using namespace MV;

namespace {
// Two benchmarks run on identical input: Fill copies a prebuilt list of 10,000 lights into the
// global FrameLights, and the timed body cuts it down to 32. One side leaves that to LimitLights,
// the other ranks, copies and fades by hand. The list, the camera position and the light limit are
// all set when the first Fill builds the shared Submitted object. Because the reduction shortens
// FrameLights, every iteration has to refill it, and the cost of that copy is in both timings.
constexpr Int kLights = 10000, kKept = 32;

struct Submitted {
  std::vector<Light> lights;
  std::vector<int>   sources;
  Submitted() : sources(kLights) {
    std::mt19937                        rng(5);
    std::uniform_real_distribution<Flt> p(-200, 200), c(0.1f, 1);
    // Index 0 and every 50th after it become directional, which gives 200 directional and 9,800
    // point lights.
    for (Int i = 0; i < kLights; i++) {
      Light l = i % 50 ? Light(LightPoint(c(rng) * 20, Vec(p(rng), p(rng) * 0.2f, p(rng)), Vec(c(rng), c(rng), c(rng)), 0, 0))
                       : Light(LightDir(Vec(0, -1, 0), Vec(c(rng), c(rng), c(rng)), 0, 0, 0));
      // The address of an int in sources is the light's identity across frames. The vector gets
      // its full size up front and never grows, so these addresses stay valid and distinct.
      l.light_src = &sources[size_t(i)];
      lights.push_back(l);
    }
    Cam.at.set(3, 0, 7);
    D.maxLights(kKept);
  }
};
const Submitted& Lights() {
  static const Submitted s;
  return s;
}

void Fill() {
  const Submitted& s = Lights();
  FrameLights.setNum(kLights);
  std::memcpy(static_cast<void*>(FrameLights.data()), s.lights.data(), sizeof(Light) * kLights);
}

void BM_LightsLimit_Engine(benchmark::State& state) {
  for (auto _ : state) {
    Fill();
    LimitLights();
    benchmark::DoNotOptimize(FrameLights.data());
  }
  state.SetItemsProcessed(state.iterations() * kLights);
}
MV_BENCHMARK(BM_LightsLimit_Engine);

void BM_LightsLimit_PartialSortUnorderedMap(benchmark::State& state) {
  std::vector<std::pair<Flt, Int>> order(kLights);
  std::vector<Light>               kept(kKept);
  std::unordered_map<Ptr, Flt>     fades, next;
  const Flt                        grow = 0.05f;
  for (auto _ : state) {
    Fill();
    const Vec at = Cam.at;
    for (Int i = 0; i < kLights; i++) {
      const Light& l = FrameLights[i];
      // Smaller keys win. A directional light whose brightest channel is 0.7 gets 0.3, while a
      // point light 3 units away gets 9 + 1 = 10. The + 1 keeps point lights at 1 or more, behind
      // any directional light with a positive colour.
      order[size_t(i)] = {l.kind == LIGHT_DIR ? 1 - l.dir.color.max() : Dist2(at, l.pos()) + 1, i};
    }
    std::partial_sort(order.begin(), order.begin() + kKept, order.end());
    // The winners may sit anywhere in FrameLights, including its first 32 slots, so they are
    // copied out before the list is shortened and overwritten.
    for (Int i = 0; i < kKept; i++) kept[size_t(i)] = FrameLights[order[size_t(i)].second];
    FrameLights.setNum(kKept);
    next.clear();
    for (Int i = kKept - 1; i >= 0; i--) {
      Light& l = FrameLights[i];
      l = kept[size_t(i)];
      auto      it = fades.find(l.light_src);
      // A source seen for the first time starts at 0.05 and gains 0.05 each round it stays
      // selected, so it reaches full strength after about 20 rounds.
      const Flt fade = Sat(grow + (it == fades.end() ? 0 : it->second));
      if (l.kind == LIGHT_DIR) l.dir.color *= fade;
      else l.point.power *= fade;
      next[l.light_src] = fade;
    }
    // Only this round's winners are in next, so the swap forgets the fade of any light that
    // dropped out.
    fades.swap(next);
    benchmark::DoNotOptimize(FrameLights.data());
  }
  state.SetItemsProcessed(state.iterations() * kLights);
}
MV_BENCHMARK(BM_LightsLimit_PartialSortUnorderedMap);
} // namespace

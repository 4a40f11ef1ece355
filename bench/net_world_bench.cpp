// Moving the objects of a networked world: the cost per object should stay
// flat from 1,000 to 10,000 objects at the same density.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "net/net_obj.h"
#include "bench_util.h"

namespace {
using namespace MV;

void BM_NetObjPos(benchmark::State& state) {
  const Int n = Int(state.range(0));
  // The same density for every count: about 20 neighbours each.
  const Flt extent = std::sqrt(Flt(n) * 3.14159f * 64 * 64 / 20);
  Net::World w;
  std::vector<Net::Obj> objs(static_cast<size_t>(n));
  UInt seed = 1;
  auto rnd = [&](Flt lo, Flt hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * Flt(seed >> 8) / Flt(1 << 24);
  };
  for (Net::Obj& o : objs) o.setWorld(&w, Vec(rnd(0, extent), 0, rnd(0, extent))).enterGame();
  Long links = 0;
  for (auto _ : state) {
    for (Net::Obj& o : objs) {
      Vec p = o.pos() + Vec(rnd(-4, 4), 0, rnd(-4, 4));
      p.x = p.x < 0 ? 0 : p.x > extent ? extent : p.x; // kept inside: the density stays
      p.z = p.z < 0 ? 0 : p.z > extent ? extent : p.z;
      o.pos(p);
    }
  }
  for (Net::Obj& o : objs) links += o.neighbors();
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["neighbours"] = Dbl(links) / n;
}
MV_BENCHMARK(BM_NetObjPos)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace

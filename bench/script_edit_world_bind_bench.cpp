// The world editor's height query through its binding against the same C++
// call: "Flt MV.Edit.WorldEditor.hmHeight(const MV.Vec&,Bool*)" at 64 points
// spread over a plain 4 x 4 grid of areas (area size 64, 65 x 65 heights,
// a rolling surface), 1,563 rounds of the 64 an iteration (100,032
// queries), against Edit::WorldEditor::hmHeight at the same points (goal:
// ratio at most 1.2). Blocks of 64 binding instructions from the binding
// table, dispatched as the machine's run loop does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "base/cache_loader.h"
#include "bench_util.h"
#include "edit/world/world_editor.h"
#include "edit_area_heights.h"
#include "mesh/material.h"
#include "script_bind_harness.h"
#include "temp_files.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;
using MVBench::BindStackRef;

constexpr Int CALLS = MVBench::BIND_BLOCK_CALLS;
constexpr Int ROUNDS = 1563; // 100,032 queries an iteration
constexpr Int AREAS = 4, AREA_SIZE = 64, HM_RES = 65;
// The frame: the world, the found flag's pointer and the flag, then the
// results and the points.
constexpr Int OBJ = 0, FOUND_PTR = 8, FOUND = 16, RESULTS = 32, POINTS = RESULTS + 4 * CALLS;

// The world editor with its areas' heightmaps, emptied again when done.
struct HeightWorld {
  std::string folder = MVBench::MakeTempFolder("mv-bench-heights");
  HeightWorld() {
    InitMaterial();
    ResourceLoader<Material> = [](Material& m, const Str&) {
      m.reset();
      return true;
    };
    const std::string session = folder + "/Session", edit = folder + "/World/Edit";
    std::filesystem::create_directories(session + "/Area");
    std::filesystem::create_directories(edit + "/Area");
    Edit::World.delAreas();
    Edit::World.setDirs(Str((folder + "/World").c_str()), Str(session.c_str()));
    Edit::World.settings.reset().areaSize(AREA_SIZE).hmRes(HM_RES);
    for (Int z = 0; z < AREAS; z++)
      for (Int x = 0; x < AREAS; x++)
        MVBench::AreaWithHeights(VecI2(x, z), HM_RES, [&](Int i, Int j) {
          return 0.1f * std::sin(0.2f * Flt(x * (HM_RES - 1) + i)) * std::cos(0.3f * Flt(z * (HM_RES - 1) + j));
        });
  }
  ~HeightWorld() {
    Edit::World.delAreas();
    Edit::World.setDirs(S, S);
    Edit::World.settings.reset().areaSize(64);
    ResourceLoader<Material> = nullptr;
  }
};

void BM_WorldHeightQueriesBound(benchmark::State& state) {
  HeightWorld world;
  Vec points[CALLS];
  for (Int i = 0; i < CALLS; i++) {
    // Spread over the 16 areas, off the height samples.
    const Flt span = Flt(AREAS * AREA_SIZE);
    points[i] = Vec(std::fmod(17.37f * Flt(i) + 3.1f, span), 5, std::fmod(29.71f * Flt(i) + 7.9f, span));
  }
  BindBlock block(POINTS + 12 * CALLS);
  block.put<Ptr>(OBJ, &Edit::World);
  block.put<Bool*>(FOUND_PTR, &block.obj<Bool>(FOUND));
  for (Int i = 0; i < CALLS; i++) {
    block.put<Vec>(POINTS + 12 * i, points[i]);
    block.add("Flt MV.Edit.WorldEditor.hmHeight(const MV.Vec&,Bool*)",
              {BindStack(RESULTS + 4 * i), BindStackRef(OBJ), BindStack(POINTS + 12 * i), BindStack(FOUND_PTR)});
  }
  Flt  direct[CALLS];
  Bool found = false;
  MVBench::CompareBindBlock(state, block, ROUNDS, "ns_overhead", [&] {
    for (Int i = 0; i < CALLS; i++) direct[i] = Edit::World.hmHeight(points[i], &found);
    benchmark::DoNotOptimize(direct);
  });
  // Both sides answered alike, from the areas' heightmaps.
  for (Int i = 0; i < CALLS; i++)
    if (block.obj<Flt>(RESULTS + 4 * i) != direct[i]) state.SkipWithError("the bound and direct heights differ");
  if (!found || !block.obj<Bool>(FOUND)) state.SkipWithError("a point found no heightmap");
}
BENCHMARK(BM_WorldHeightQueriesBound)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

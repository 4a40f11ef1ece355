// The block grid's material cleaning through its binding against the
// direct call: "void MV.Edit.Blocks.cleanMaterials()" on a 256-resolution
// grid of four levels whose eight materials are all in use (each call scans
// every cell, finds nothing to drop and leaves the grid as it was, so every
// call does the same work), against Edit::Blocks::cleanMaterials itself
// (goal: ratio at most 1.05). Blocks of 64 binding instructions from the
// binding table, dispatched as the machine's run loop does.
#include <benchmark/benchmark.h>

#include "base/cache_loader.h"
#include "bench_materials.h"
#include "bench_util.h"
#include "edit/world/blocks.h"
#include "mesh/material.h"
#include "script_bind_harness.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStackRef;

constexpr Int CALLS = MVBench::BIND_BLOCK_CALLS;
constexpr Int RES = 256, LEVELS = 4, MATERIALS = 8;

using MVBench::Mtrl;

void BM_BlocksCleanMaterialsBound(benchmark::State& state) {
  InitMaterial();
  ResourceLoader<Material> = [](Material& m, const Str&) {
    m.reset();
    return true;
  };
  {
    Edit::Blocks grid;
    grid.create(RES);
    for (Int y = 0; y < LEVELS; y++)
      for (Int z = 0; z < RES; z++)
        for (Int x = 0; x < RES; x++) grid.set(x, y, z, Mtrl(1 + (x + z + y) % MATERIALS));
    BindBlock block(16);
    block.put<Ptr>(0, &grid);
    for (Int i = 0; i < CALLS; i++) block.add("void MV.Edit.Blocks.cleanMaterials()", {BindStackRef(0)});
    MVBench::CompareBindBlock(state, block, 1, null, [&] {
      for (Int i = 0; i < CALLS; i++) grid.cleanMaterials();
    });
    if (grid.palette.elms() != MATERIALS + 1) state.SkipWithError("the grid changed");
  }
  ResourceLoader<Material> = nullptr;
}
BENCHMARK(BM_BlocksCleanMaterialsBound)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

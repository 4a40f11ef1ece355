// Cutting a destructible mesh: DestructMesh::create on a cube sphere of
// 10,092 triangles with normals and texture coordinates, 4 and 8 random
// cuts (each cut splitting every piece, and only the biggest one), the
// generator seeded the same for every iteration. The whole operation is
// timed: the splits with their caps, islands, render buffers on the display
// stand-in, hull cooking on the physics stand-in and the joint search.
// There is no reference library doing the same work; "pieces" and "joints"
// tell the size of the result.
#include <benchmark/benchmark.h>

#include "bench_display.h"
#include "graphics/display.h"
#include "math/ball.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "physics/destruct_mesh.h"
#include "physics/physics_world.h"
#include "bench_util.h"

namespace {
using namespace MV;

void BM_DestructCreate(benchmark::State& state) {
  const Int  cuts = Int(state.range(0));
  const Bool biggest = state.range(1) != 0;
  MVBench::BenchDisplay display(false);
  // No shader files here: the technique choice answers none.
  D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; })
      .setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; })
      .setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) {
    state.SkipWithError("no physics world");
    return;
  }
  {
    Mesh ball;
    MeshBase sphere;
    sphere.create(Ball(1, Vec(0, 0, 0)), VTX_NRM | VTX_TEX0, 30); // 6 * 29^2 quads
    ball.add(sphere);
    ball.setBox();
    Int pieces = 0, joints = 0;
    for (auto _ : state) {
      Random = Randomizer(1, 2, 3);
      DestructMesh d;
      d.create(ball, cuts, MaterialPtr(), 1, 0, biggest);
      pieces = d.parts(), joints = d.joints();
      benchmark::DoNotOptimize(pieces);
    }
    state.counters["tris"] = Dbl(sphere.trisTotal());
    state.counters["pieces"] = pieces;
    state.counters["joints"] = joints;
  }
  Physics.del();
  D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
}
MV_BENCHMARK(BM_DestructCreate)
    ->ArgNames({"cuts", "biggest"})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({4, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);
} // namespace

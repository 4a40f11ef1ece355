// A skinned, animated model imported whole by ours (mesh, skeleton,
// animation, materials, indexes) against assimp reading the same file:
// "vs_assimp", and the triangles ours made as "tris".
#pragma once
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/str.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "versus_clock.h"
#include "bench_util.h"

namespace MVBench {
// `import` is called as import(name, mesh, skeleton, animation, materials,
// indexes) and says whether the file was read as expected.
template <class Import>
void SkinnedImportVersusAssimp(benchmark::State& state, const std::string& path, const char* what, Import import) {
  const MV::Str name(path.c_str());
  VersusClock   clock;
  long          tris = 0;
  for (auto _ : state) {
    clock.start();
    MV::Mesh                mesh;
    MV::Skeleton            skeleton;
    MV::Animation           animation;
    MV::Memc<MV::XMaterial> materials;
    MV::Memc<MV::Int>       indexes;
    if (!import(name, mesh, skeleton, animation, materials, indexes)) {
      std::fprintf(stderr, "%s import failed\n", what);
      MVBench::Fail();
    }
    clock.oursDone();
    Assimp::Importer importer;
    const aiScene*   scene = importer.ReadFile(path, 0);
    if (!scene || !scene->mNumMeshes) {
      std::fprintf(stderr, "assimp: %s\n", importer.GetErrorString());
      MVBench::Fail();
    }
    clock.theirsDone(state);
    tris = mesh.tris();
    benchmark::DoNotOptimize(scene->mMeshes[0]->mNumFaces);
  }
  clock.report(state, "vs_assimp");
  state.counters["tris"] = double(tris);
}
} // namespace MVBench

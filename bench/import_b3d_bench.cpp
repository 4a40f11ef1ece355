// B3D import of a skinned 200k-triangle file against assimp reading the same
// file ("vs_assimp"): a 256 x 256 grid with normals and one UV set, its
// triangles in two lists, 16 bone nodes in a chain, each weighting the
// vertices nearest to it, with position and rotation keys. The file is
// written once to a temporary folder; times are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/str.h"
#include "import/import_b3d.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "skinned_import_versus.h"
#include "temp_files.h"
#include "testing/b3d_bytes.h"
#include "bench_util.h"

namespace {
using namespace MV;
using namespace MVTest;

constexpr int B3D_SIDE = 256, B3D_TRIS = 200000, B3D_BONES = 16, B3D_KEYS = 30;

std::string B3dBenchFile() {
  static std::string path = [] {
    const std::string folder = MVBench::MakeTempFolder("mv-b3d-bench");

    std::vector<float> vertices;
    for (int y = 0; y < B3D_SIDE; y++)
      for (int x = 0; x < B3D_SIDE; x++)
        vertices.insert(vertices.end(), {float(x), float(y), 0.1f * std::sin(0.2f * float(x + y)), 0, 0, 1,
                                         float(x) / B3D_SIDE, float(y) / B3D_SIDE});
    std::vector<int32_t> front, back;
    for (int y = 0; y + 1 < B3D_SIDE; y++)
      for (int x = 0; x + 1 < B3D_SIDE; x++) {
        const int32_t a = y * B3D_SIDE + x, b = a + 1, c = a + B3D_SIDE, d = c + 1;
        front.insert(front.end(), {a, b, d, a, d, c});
      }
    for (size_t i = 0; front.size() + back.size() < size_t(3 * B3D_TRIS); i += 3)
      back.insert(back.end(), {front[i + 2], front[i + 1], front[i]});
    const std::string mesh = B3dMeshChunk(B3dVrtsChunk(1, 1, 2, vertices) + B3dTrisChunk(0, front) + B3dTrisChunk(0, back));

    // Bone k weights the columns around x = k * 16, its neighbour the rest.
    std::string bones;
    for (int k = B3D_BONES - 1; k >= 0; k--) {
      std::vector<B3dWeightRec> weights;
      for (int y = 0; y < B3D_SIDE; y++)
        for (int x = k * B3D_SIDE / B3D_BONES; x < (k + 1) * B3D_SIDE / B3D_BONES; x++) {
          const float f = float(x % (B3D_SIDE / B3D_BONES)) / (B3D_SIDE / B3D_BONES);
          weights.push_back({y * B3D_SIDE + x, 1 - f});
          if (k + 1 < B3D_BONES) weights.push_back({y * B3D_SIDE + x + B3D_SIDE / B3D_BONES, f});
        }
      std::vector<B3dKeyRec> keys;
      for (int f = 0; f < B3D_KEYS; f++) {
        const float h = 0.01f * float(f);
        keys.push_back({f, {k ? float(B3D_SIDE) / B3D_BONES : 0, 0, 0, std::cos(h), 0, 0, std::sin(h)}});
      }
      bones = B3dNodeChunk("Bone" + std::to_string(k), {k ? float(B3D_SIDE) / B3D_BONES : 0, 0, 0}, {1, 1, 1},
                           {1, 0, 0, 0}, B3dBoneChunk(weights) + B3dKeysChunk(5, keys) + bones);
    }
    const std::string file = B3dFile(B3dTexsChunk({{"grid.png", 0}}) +
                                     B3dBrusChunk(1, {{"grid", {1, 1, 1, 1}, 0, 0, {0}}}) +
                                     B3dPlainNodeChunk("root", mesh + bones + B3dAnimChunk(B3D_KEYS, 30)));
    const std::string p = folder + "/grid.b3d";
    MVBench::WriteWholeFile(p, file);
    return p;
  }();
  return path;
}

void BM_ImportB3D(benchmark::State& state) {
  MVBench::SkinnedImportVersusAssimp(state, B3dBenchFile(), "B3D",
                                     [](const Str& name, Mesh& mesh, Skeleton& skeleton, Animation& animation,
                                        Memc<XMaterial>& materials, Memc<Int>& indexes) {
                                       return ImportB3D(name, &mesh, &skeleton, &animation, &materials, &indexes) &&
                                              skeleton.bones.elms() == B3D_BONES;
                                     });
}
MV_BENCHMARK(BM_ImportB3D)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

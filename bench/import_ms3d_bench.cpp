// MS3D import of a skinned, animated model of 200,000 triangles against
// assimp reading the same file ("vs_assimp"; ours also skins every corner
// through SetSkin, builds the skeleton and animation and mirrors them).
// The format counts triangles in 16 bits (and assimp takes a group's
// triangle indexes from 32,768 on for negative), so its 32,258 triangles
// are listed by four groups of 50,000 faces each, as a file reusing
// triangles across groups does. The file is written once to a temporary folder; times
// are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/str.h"
#include "import/import_ms3d.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "skinned_import_versus.h"
#include "temp_files.h"
#include "testing/ms3d_bytes.h"
#include "bench_util.h"

namespace {
using namespace MV;

constexpr int MS3D_SIDE = 128, MS3D_GROUPS = 4, MS3D_GROUP_FACES = 50000, MS3D_JOINTS = 16, MS3D_KEYS = 30;

const std::string& Ms3dBenchFile() {
  static std::string path = [] {
    MVTest::Ms3dModel m;
    std::vector<MVTest::Ms3dExtraWeights> extra;
    for (int y = 0; y < MS3D_SIDE; y++)
      for (int x = 0; x < MS3D_SIDE; x++) {
        const float at = float(x) / MS3D_SIDE * (MS3D_JOINTS - 1);
        const int   b = int(at);
        m.vertices.push_back({{float(x), float(y), 0.1f * std::sin(0.2f * float(x + y))}, int8_t(b)});
        const uint8_t w = uint8_t(100 * (1 - (at - float(b))));
        extra.push_back({{int8_t(b + 1 < MS3D_JOINTS ? b + 1 : b), int8_t(0), int8_t(-1)}, {w, uint8_t(90 - w > 0 ? 90 - w : 0), 0}});
      }
    for (int y = 0; y + 1 < MS3D_SIDE; y++)
      for (int x = 0; x + 1 < MS3D_SIDE; x++) {
        const uint16_t a = uint16_t(y * MS3D_SIDE + x), b = uint16_t(a + 1), c = uint16_t(a + MS3D_SIDE), d = uint16_t(c + 1);
        MVTest::Ms3dTriangleRec t1{{a, b, d}}, t2{{a, d, c}};
        m.triangles.push_back(t1);
        m.triangles.push_back(t2);
      }
    const size_t tris = m.triangles.size();
    for (int g = 0; g < MS3D_GROUPS; g++) {
      MVTest::Ms3dGroupRec group{"part" + std::to_string(g), {}, int8_t(g % 2)};
      for (int j = 0; j < MS3D_GROUP_FACES; j++) group.triangles.push_back(uint16_t((size_t(g) * MS3D_GROUP_FACES + size_t(j)) % tris));
      m.groups.push_back(group);
    }
    m.materials.resize(2);
    m.materials[0].name = "Skin";
    m.materials[1].name = "Cloth";
    for (int i = 0; i < MS3D_JOINTS; i++) {
      MVTest::Ms3dJointRec j;
      j.name = "Bone" + std::to_string(i);
      j.parent = i ? "Bone" + std::to_string(i - 1) : "";
      j.position[0] = i ? float(MS3D_SIDE) / MS3D_JOINTS : 0;
      for (int k = 0; k < MS3D_KEYS; k++) {
        const float t = float(k) / 24;
        j.rotations.push_back({t, {0.1f * std::sin(0.3f * float(k + i)), 0, 0.2f * std::cos(0.2f * float(k))}});
        j.positions.push_back({t, {0, 0.01f * float(k), 0}});
      }
      m.joints.push_back(j);
    }
    m.group_comments.emplace();
    m.vertex_extra = extra;
    const std::string p = MVBench::MakeTempFolder("mv-ms3d-bench") + "/grid.ms3d";
    MVBench::WriteWholeFile(p, m.bytes());
    return p;
  }();
  return path;
}

void BM_ImportMS3D(benchmark::State& state) {
  MVBench::SkinnedImportVersusAssimp(state, Ms3dBenchFile(), "MS3D",
                                     [](const Str& name, Mesh& mesh, Skeleton& skeleton, Animation& animation,
                                        Memc<XMaterial>& materials, Memc<Int>& indexes) {
                                       return ImportMS3D(name, &mesh, &skeleton, &animation, &materials, &indexes);
                                     });
}
MV_BENCHMARK(BM_ImportMS3D)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

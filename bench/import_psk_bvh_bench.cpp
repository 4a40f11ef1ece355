// PSK import of a skinned 200k-triangle mesh against a plain read of its
// sections into arrays ("vs_plain_read": ours also builds the skeleton,
// skins through SetSkin, welds, computes normals and splits by material),
// and BVH import of 10,000 frames of 60 joints against assimp reading the
// same file ("vs_assimp"). Files are written once to a temporary folder;
// times are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/str.h"
#include "temp_files.h"
#include "versus_clock.h"
#include "import/import_bvh.h"
#include "import/import_psk.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/psk_bytes.h"
#include "bench_util.h"

namespace {
using namespace MV;

std::string BenchFolder() {
  static const std::string folder = MVBench::MakeTempFolder("mv-psk-bvh-bench");
  return folder;
}

// --- PSK: a 256 x 256 grid of points (one wedge each), its 130,050 front
// triangles and 69,950 of them again facing back, on two materials; 16 bones
// in a chain along x, every point weighted to its two nearest ----------------------------------
constexpr int SIDE = 256, PSK_TRIS = 200000, PSK_BONES = 16;

const std::string& PskFile() {
  static std::string path = [] {
    MVTest::PskModel m;
    for (int y = 0; y < SIDE; y++)
      for (int x = 0; x < SIDE; x++) {
        m.points.push_back({float(x), float(y), 0.1f * std::sin(0.2f * float(x + y))});
        m.wedges.push_back({uint16_t(y * SIDE + x), float(x) / SIDE, float(y) / SIDE});
        const float at = float(x) / SIDE * (PSK_BONES - 1);
        const int   b = int(at);
        m.weights.push_back({1 - (at - float(b)), y * SIDE + x, b});
        if (b + 1 < PSK_BONES) m.weights.push_back({at - float(b), y * SIDE + x, b + 1});
      }
    for (int y = 0; y + 1 < SIDE; y++)
      for (int x = 0; x + 1 < SIDE; x++) {
        const uint16_t a = uint16_t(y * SIDE + x), b = uint16_t(a + 1), c = uint16_t(a + SIDE), d = uint16_t(c + 1);
        const uint8_t  mat = y < SIDE / 2 ? 0 : 1;
        m.faces.push_back({a, b, d, mat});
        m.faces.push_back({a, d, c, mat});
      }
    for (size_t i = 0; m.faces.size() < size_t(PSK_TRIS); i++) {
      const MVTest::PskFaceRec f = m.faces[i];
      m.faces.push_back({f.c, f.b, f.a, f.material});
    }
    m.materials = {"Skin", "Cloth"};
    for (int i = 0; i < PSK_BONES; i++)
      m.bones.push_back({"Bone" + std::to_string(i), i ? i - 1 : 0, {0, 0, 0, 1}, {i ? float(SIDE) / PSK_BONES : 0, 0, 0}});
    std::string p = BenchFolder() + "/grid.psk";
    MVBench::WriteWholeFile(p, m.bytes());
    return p;
  }();
  return path;
}

// The reference: every section's records copied into arrays of plain records.
struct PlainPsk {
  struct Point { float x, y, z; };
  struct Wedge { uint16_t point; float u, v; };
  struct Face { uint16_t w[3]; uint8_t material; };
  struct Material { char name[64]; };
  struct Bone { char name[64]; int32_t parent; float quat[4], pos[3]; };
  struct Weight { float weight; int32_t point, bone; };
  std::vector<Point>    points;
  std::vector<Wedge>    wedges;
  std::vector<Face>     faces;
  std::vector<Material> materials;
  std::vector<Bone>     bones;
  std::vector<Weight>   weights;

  bool read(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    std::vector<unsigned char> b(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    const bool ok = std::fread(b.data(), 1, b.size(), f) == b.size();
    std::fclose(f);
    if (!ok) return false;
    size_t at = 32;
    auto section = [&](auto& out, int32_t size, auto fill) {
      int32_t n;
      std::memcpy(&n, &b[at + 28], 4);
      at += 32;
      out.resize(size_t(n));
      for (int32_t i = 0; i < n; i++, at += size_t(size)) fill(out[size_t(i)], &b[at]);
    };
    section(points, 12, [](Point& p, const unsigned char* r) { std::memcpy(&p, r, 12); });
    section(wedges, 16, [](Wedge& w, const unsigned char* r) {
      std::memcpy(&w.point, r, 2);
      std::memcpy(&w.u, r + 4, 8);
    });
    section(faces, 12, [](Face& fc, const unsigned char* r) {
      std::memcpy(fc.w, r, 6);
      fc.material = r[6];
    });
    section(materials, 88, [](Material& m, const unsigned char* r) { std::memcpy(m.name, r, 64); });
    section(bones, 120, [](Bone& bn, const unsigned char* r) {
      std::memcpy(bn.name, r, 64);
      std::memcpy(&bn.parent, r + 72, 32);
    });
    section(weights, 12, [](Weight& w, const unsigned char* r) { std::memcpy(&w, r, 12); });
    return true;
  }
};

void BM_ImportPSK(benchmark::State& state) {
  const std::string&   path = PskFile();
  const Str            name(path.c_str());
  MVBench::VersusClock clock;
  long                 tris = 0;
  { // one untimed round of each first: the process heap's first growth is neither side's work
    Mesh mesh;
    if (!ImportPSK(name, &mesh, null, null, null)) MVBench::Fail();
    PlainPsk plain;
    if (!plain.read(path)) MVBench::Fail();
  }
  for (auto _ : state) {
    // Each side's results are freed before the other side runs, so that
    // neither starts on memory the other has just given back.
    {
      clock.start();
      Mesh            mesh;
      Skeleton        skeleton;
      Memc<XMaterial> materials;
      Memc<Int>       indexes;
      if (!ImportPSK(name, &mesh, &skeleton, &materials, &indexes)) MVBench::Fail();
      clock.oursDone();
      tris = mesh.tris();
    }
    {
      clock.theirsStart();
      PlainPsk plain;
      if (!plain.read(path)) MVBench::Fail();
      clock.theirsDone(state);
      benchmark::DoNotOptimize(plain.faces.data());
    }
  }
  clock.report(state, "vs_plain_read");
  state.counters["plain_read_ms"] = 1000 * clock.theirsSeconds() / double(state.iterations());
  state.counters["tris"] = double(tris);
}
MV_BENCHMARK(BM_ImportPSK)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// --- BVH: a root with six channels and 59 joints of three rotation
// channels in five limbs, 10,000 frames --------------------------------------------------------
constexpr int BVH_JOINTS = 60, BVH_FRAMES = 10000;

const std::string& BvhFile() {
  static std::string path = [] {
    std::string t = "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0.0000 0.0000 0.0000\n"
                    "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n";
    const int limbs = 5, per_limb = (BVH_JOINTS - 1) / limbs; // 5 x 11 + 4 more on the last
    int       made = 1;
    for (int l = 0; l < limbs; l++) {
      const int n = l + 1 < limbs ? per_limb : BVH_JOINTS - made;
      for (int k = 0; k < n; k++, made++) {
        char line[160];
        std::snprintf(line, sizeof(line), "JOINT Limb%d_%d\n{\n\tOFFSET %.4f %.4f %.4f\n\tCHANNELS 3 Zrotation Xrotation Yrotation\n",
                      l, k, 0.1 * (l - 2), k ? 0.25 : 0.1, 0.05 * l);
        t += line;
      }
      t += "End Site\n{\n\tOFFSET 0.0000 0.2000 0.0000\n}\n";
      for (int k = 0; k < n; k++) t += "}\n";
    }
    t += "}\nMOTION\nFrames: " + std::to_string(BVH_FRAMES) + "\nFrame Time: 0.008333\n";
    char num[32];
    for (int f = 0; f < BVH_FRAMES; f++) {
      for (int c = 0; c < 3 + 3 * BVH_JOINTS; c++) {
        std::snprintf(num, sizeof(num), c ? " %.4f" : "%.4f", 30.0 * std::sin(0.01 * f + 0.37 * c));
        t += num;
      }
      t += "\n";
    }
    std::string p = BenchFolder() + "/dance.bvh";
    MVBench::WriteWholeFile(p, t);
    return p;
  }();
  return path;
}

void BM_ImportBVH(benchmark::State& state) {
  const std::string&   path = BvhFile();
  const Str            name(path.c_str());
  MVBench::VersusClock clock;
  for (auto _ : state) {
    clock.start();
    Skeleton  skeleton;
    Animation animation;
    if (!ImportBVH(name, &skeleton, &animation) || animation.bones.elms() != BVH_JOINTS) MVBench::Fail();
    clock.oursDone();
    Assimp::Importer importer;
    const aiScene*   scene = importer.ReadFile(path, 0);
    if (!scene || !scene->mNumAnimations) MVBench::Fail();
    clock.theirsDone(state);
    benchmark::DoNotOptimize(scene->mAnimations[0]->mNumChannels);
  }
  clock.report(state, "vs_assimp");
}
MV_BENCHMARK(BM_ImportBVH)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

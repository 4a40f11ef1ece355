// OGRE XML import of a 100k-triangle mesh (one 224 x 224 grid of quads split
// into triangles, with normals and texture coordinates; with argument 1 also
// one bone assignment per vertex) against assimp reading the same mesh XML
// ("vs_assimp"). Ours reads it through a scene file placing it once, and
// does its usual work (the part copy, unused vertexes removed, the node
// transform); assimp is asked for no post-processing. Times are the
// thread's CPU time.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "temp_files.h"
#include "versus_clock.h"
#include "base/str.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "import/import_ogre.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "bench_util.h"

namespace {
using namespace MV;
constexpr int N = 224; // 2 x 224 x 224 = 100,352 triangles

std::string Folder() {
  static const std::string folder = MVBench::MakeTempFolder("mv-ogre-bench");
  return folder;
}

// The scene file and the mesh file beside it, without or with bone
// assignments; the mesh file's path goes to `mesh_xml`.
std::string MakeFiles(bool bones, std::string& mesh_xml) {
  const std::string dir = Folder(), tag = bones ? "skinned" : "plain";
  mesh_xml = dir + "/" + tag + ".mesh.xml";
  FILE*             f = std::fopen(mesh_xml.c_str(), "wb");
  if (!f) MVBench::Fail();
  const int nv = (N + 1) * (N + 1);
  std::fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mesh>\n    <submeshes>\n"
                  "        <submesh material=\"Grid\" usesharedvertices=\"false\" use32bitindexes=\"true\" "
                  "operationtype=\"triangle_list\">\n            <faces count=\"%d\">\n", 2 * N * N);
  for (int y = 0; y < N; y++)
    for (int x = 0; x < N; x++) {
      const int a = y * (N + 1) + x, b = a + 1, c = a + N + 1, d = c + 1;
      std::fprintf(f, "                <face v1=\"%d\" v2=\"%d\" v3=\"%d\" />\n", a, b, d);
      std::fprintf(f, "                <face v1=\"%d\" v2=\"%d\" v3=\"%d\" />\n", a, d, c);
    }
  std::fprintf(f, "            </faces>\n            <geometry vertexcount=\"%d\">\n"
                  "                <vertexbuffer positions=\"true\" normals=\"true\" texture_coords=\"1\" "
                  "texture_coord_dimensions_0=\"2\">\n", nv);
  for (int y = 0; y <= N; y++)
    for (int x = 0; x <= N; x++) {
      const double h = 0.1 * std::sin(0.3 * x) * std::cos(0.2 * y);
      std::fprintf(f, "                    <vertex>\n                        <position x=\"%.6f\" y=\"%.6f\" "
                      "z=\"%.6f\" />\n                        <normal x=\"0\" y=\"0\" z=\"1\" />\n"
                      "                        <texcoord u=\"%.6f\" v=\"%.6f\" />\n                    </vertex>\n",
                   double(x), double(y), h, double(x) / N, double(y) / N);
    }
  std::fprintf(f, "                </vertexbuffer>\n            </geometry>\n");
  if (bones) {
    std::fprintf(f, "            <boneassignments>\n");
    for (int v = 0; v < nv; v++)
      std::fprintf(f, "                <vertexboneassignment vertexindex=\"%d\" boneindex=\"%d\" weight=\"1\" />\n",
                   v, v % 2);
    std::fprintf(f, "            </boneassignments>\n");
  }
  std::fprintf(f, "        </submesh>\n    </submeshes>\n</mesh>\n");
  if (std::fclose(f)) MVBench::Fail();
  MVBench::WriteWholeFile(dir + "/" + tag + ".scene", "<scene><nodes><node name=\"n\"><position x=\"0\" y=\"0\" z=\"0\"/>"
                                    "<entity name=\"grid\" meshFile=\"" + tag + ".mesh\"/></node></nodes></scene>\n");
  return dir + "/" + tag + ".scene";
}

void BM_ImportOgre(benchmark::State& state) {
  std::string          mesh_xml;
  const Str            name(MakeFiles(state.range(0) != 0, mesh_xml).c_str());
  MVBench::VersusClock clock;
  long                 tris = 0;
  for (auto _ : state) {
    clock.start();
    Mesh            mesh;
    Memc<XMaterial> materials;
    Memc<Int>       indexes;
    if (!ImportOgre(name, &mesh, nullptr, nullptr, &materials, &indexes)) MVBench::Fail();
    clock.oursDone();
    Assimp::Importer importer;
    const aiScene*   scene = importer.ReadFile(mesh_xml, 0);
    if (!scene || !scene->mNumMeshes) MVBench::Fail();
    clock.theirsDone(state);
    tris = mesh.tris();
    benchmark::DoNotOptimize(scene->mNumMeshes);
  }
  clock.report(state, "vs_assimp");
  state.counters["tris"] = double(tris);
}
MV_BENCHMARK(BM_ImportOgre)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

// COLLADA import of a generated 200k-triangle document (a 317 x 317 grid of
// quads as triangles with normals and texture coordinates, skinned to a
// chain of 16 joints with two influences per vertex, every joint animated
// by a 30-key matrix channel, one material) against assimp reading the same
// file ("vs_assimp"), reading against reading: ours reads the records,
// builds mesh, skeleton, animation and materials, welds and converts the
// axes (its usual work, which it cannot leave out); assimp is asked for no
// post-processing (joining identical vertices would be almost all of its
// time). Times are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "bench_util.h"
#include "versus_clock.h"
#include "import/import_dae.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace {
using namespace MV;
// N counts quads along a side, so a side has N + 1 = 318 vertices, and loops over vertices run to
// N inclusive while loops over quads stop before it.
constexpr int N = 317, JOINTS = 16, KEYS = 30; // 2 x 317^2 = 200,978 triangles

// The static local runs its lambda on the first call only, so the document is written once per
// process and later calls return the same string. Sections refer to each other by id, even
// forwards: the animation channels target nodes written near the end. An id changed in one format
// string must change in the others too.
const std::string& DaeFile() {
  static const std::string path = [] {
    // The process id in the name keeps two runs at the same time from writing to one file.
    std::string p = MVBench::RemoveAtExit("/tmp/mv-bench-dae-" + std::to_string(getpid()) + ".dae");
    FILE*       f = std::fopen(p.c_str(), "wb");
    if (!f) MVBench::Fail();
    // 318 x 318 = 101,124 vertices; positions, texture coordinates and skin weights all have this
    // many entries in the same order.
    const int v = (N + 1) * (N + 1);
    std::fprintf(f, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/"
                    "COLLADASchema\" version=\"1.4.1\">\n<asset><unit meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n");
    std::fprintf(f, "<library_animations>\n");
    for (int j = 0; j < JOINTS; j++) {
      std::fprintf(f, "<animation id=\"a%d\"><source id=\"a%d-t\"><float_array id=\"a%d-ta\" count=\"%d\">", j, j, j, KEYS);
      for (int k = 0; k < KEYS; k++) std::fprintf(f, "%g ", k / 30.0);
      std::fprintf(f, "</float_array><technique_common><accessor source=\"#a%d-ta\" count=\"%d\" stride=\"1\">"
                      "<param name=\"TIME\" type=\"float\"/></accessor></technique_common></source>\n", j, KEYS);
      std::fprintf(f, "<source id=\"a%d-o\"><float_array id=\"a%d-oa\" count=\"%d\">", j, j, KEYS * 16);
      // Matrices are written row by row, so the fourth and eighth numbers are the x and y
      // translation. The x values repeat those of the joint nodes, and y is 0 at key 0, so the
      // first key equals the rest pose; by the last key each joint has risen 0.29 above its
      // parent.
      for (int k = 0; k < KEYS; k++)
        std::fprintf(f, "1 0 0 %g 0 1 0 %g 0 0 1 0 0 0 0 1 ", j == 0 ? 0.0 : 1.0, 0.01 * k);
      std::fprintf(f, "</float_array><technique_common><accessor source=\"#a%d-oa\" count=\"%d\" stride=\"16\">"
                      "<param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source>\n", j, KEYS);
      // The channel target is a node id followed by the sid of its matrix, so "j3/transform"
      // drives the matrix of joint 3.
      std::fprintf(f, "<sampler id=\"a%d-s\"><input semantic=\"INPUT\" source=\"#a%d-t\"/>"
                      "<input semantic=\"OUTPUT\" source=\"#a%d-o\"/></sampler>"
                      "<channel source=\"#a%d-s\" target=\"j%d/transform\"/></animation>\n", j, j, j, j, j);
    }
    std::fprintf(f, "</library_animations>\n<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"c\">"
                    "<phong><diffuse><color>0.8 0.8 0.8 1</color></diffuse></phong></technique></profile_COMMON>"
                    "</effect></library_effects>\n<library_materials><material id=\"mat\" name=\"mat\">"
                    "<instance_effect url=\"#fx\"/></material></library_materials>\n");
    std::fprintf(f, "<library_geometries><geometry id=\"g\" name=\"grid\"><mesh>\n<source id=\"g-p\">"
                    "<float_array id=\"g-pa\" count=\"%d\">", v * 3);
    // Row by row, so the vertex at column x of row y has index y * (N + 1) + x, which the
    // triangles and weights below rely on. The grid spans 0 to 15.85 along x, the stretch covered
    // by joints standing at 0 to 15.
    for (int y = 0; y <= N; y++)
      for (int x = 0; x <= N; x++) std::fprintf(f, "%g %g %g ", x * 0.05, (x * y % 7) * 0.01, y * 0.05);
    std::fprintf(f, "</float_array><technique_common><accessor source=\"#g-pa\" count=\"%d\" stride=\"3\">"
                    "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
                    "</accessor></technique_common></source>\n", v);
    // A single normal serves the whole grid, so every corner below gives normal index 0.
    std::fprintf(f, "<source id=\"g-n\"><float_array id=\"g-na\" count=\"3\">0 1 0</float_array><technique_common>"
                    "<accessor source=\"#g-na\" count=\"1\" stride=\"3\"><param name=\"X\" type=\"float\"/>"
                    "<param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common>"
                    "</source>\n<source id=\"g-u\"><float_array id=\"g-ua\" count=\"%d\">", v * 2);
    for (int y = 0; y <= N; y++)
      for (int x = 0; x <= N; x++) std::fprintf(f, "%g %g ", double(x) / N, double(y) / N);
    std::fprintf(f, "</float_array><technique_common><accessor source=\"#g-ua\" count=\"%d\" stride=\"2\">"
                    "<param name=\"S\" type=\"float\"/><param name=\"T\" type=\"float\"/></accessor></technique_common>"
                    "</source>\n<vertices id=\"g-v\"><input semantic=\"POSITION\" source=\"#g-p\"/></vertices>\n"
                    "<triangles material=\"M\" count=\"%d\"><input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/>"
                    "<input semantic=\"NORMAL\" source=\"#g-n\" offset=\"1\"/>"
                    "<input semantic=\"TEXCOORD\" source=\"#g-u\" offset=\"2\" set=\"0\"/><p>", v, 2 * N * N);
    for (int y = 0; y < N; y++)
      for (int x = 0; x < N; x++) {
        // For the first quad a, b, c, d are 0, 1, 318, 319, giving triangles 0 319 1 and 0 318
        // 319. This winding faces +Y, in agreement with the shared normal.
        const int a = y * (N + 1) + x, b = a + 1, c = a + N + 1, d = c + 1;
        // Each corner is three indexes in offset order: position, normal, texture coordinate.
        // Position and texture coordinate share a number because both arrays follow the same
        // vertex order.
        std::fprintf(f, "%d 0 %d %d 0 %d %d 0 %d %d 0 %d %d 0 %d %d 0 %d ", a, a, d, d, b, b, a, a, c, c, d, d);
      }
    std::fprintf(f, "</p></triangles>\n</mesh></geometry></library_geometries>\n");
    std::fprintf(f, "<library_controllers><controller id=\"c\"><skin source=\"#g\"><bind_shape_matrix>1 0 0 0 0 1 0 0 "
                    "0 0 1 0 0 0 0 1</bind_shape_matrix>\n<source id=\"c-j\"><Name_array id=\"c-ja\" count=\"%d\">", JOINTS);
    for (int j = 0; j < JOINTS; j++) std::fprintf(f, "j%d ", j);
    std::fprintf(f, "</Name_array><technique_common><accessor source=\"#c-ja\" count=\"%d\" stride=\"1\">"
                    "<param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>\n"
                    "<source id=\"c-b\"><float_array id=\"c-ba\" count=\"%d\">", JOINTS, JOINTS * 16);
    // Inverse of the joint's rest position: each joint stands 1 along x from its parent, so joint
    // 3 is at x = 3 and its inverse bind matrix moves by -3.
    for (int j = 0; j < JOINTS; j++) std::fprintf(f, "1 0 0 %d 0 1 0 0 0 0 1 0 0 0 0 1 ", -j);
    std::fprintf(f, "</float_array><technique_common><accessor source=\"#c-ba\" count=\"%d\" stride=\"16\">"
                    "<param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source>\n"
                    "<source id=\"c-w\"><float_array id=\"c-wa\" count=\"3\">1 0.75 0.25</float_array><technique_common>"
                    "<accessor source=\"#c-wa\" count=\"3\" stride=\"1\"><param name=\"WEIGHT\" type=\"float\"/></accessor>"
                    "</technique_common></source>\n<joints><input semantic=\"JOINT\" source=\"#c-j\"/>"
                    "<input semantic=\"INV_BIND_MATRIX\" source=\"#c-b\"/></joints>\n<vertex_weights count=\"%d\">"
                    "<input semantic=\"JOINT\" source=\"#c-j\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#c-w\" "
                    "offset=\"1\"/><vcount>", JOINTS, v);
    // Two influences per vertex, which must match the two joint and weight pairs written for each
    // vertex below.
    for (int i = 0; i < v; i++) std::fprintf(f, "2 ");
    std::fprintf(f, "</vcount><v>");
    for (int i = 0; i < v; i++) {
      // The column picks the joint at or just below it in x: column 100 lies at x = 5 and gives
      // 100 * 16 / 319 = 5. The last column, 317, gives 15, so j stays below JOINTS.
      const int j = (i % (N + 1)) * JOINTS / (N + 2);
      // Weight indexes 1 and 2 select 0.75 and 0.25, which sum to 1. The last joint has no
      // successor and is listed twice, taking the full weight.
      std::fprintf(f, "%d 1 %d 2 ", j, j + 1 < JOINTS ? j + 1 : j);
    }
    std::fprintf(f, "</v></vertex_weights></skin></controller></library_controllers>\n<library_visual_scenes>"
                    "<visual_scene id=\"s\" name=\"s\">");
    // Nodes are only opened here and closed together by the next loop, which nests each joint in
    // the one before and makes the chain.
    for (int j = 0; j < JOINTS; j++)
      std::fprintf(f, "<node id=\"j%d\" name=\"j%d\" sid=\"j%d\" type=\"JOINT\"><matrix sid=\"transform\">1 0 0 %d 0 1 0 0 "
                      "0 0 1 0 0 0 0 1</matrix>", j, j, j, j ? 1 : 0);
    for (int j = 0; j < JOINTS; j++) std::fprintf(f, "</node>");
    // Written after all joint nodes are closed, so the body is a sibling of the chain. The symbol
    // M ties the triangles' material name to the material "mat".
    std::fprintf(f, "<node id=\"body\" name=\"body\"><instance_controller url=\"#c\"><skeleton>#j0</skeleton>"
                    "<bind_material><technique_common><instance_material symbol=\"M\" target=\"#mat\"/>"
                    "</technique_common></bind_material></instance_controller></node>"
                    "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#s\"/></scene>\n"
                    "</COLLADA>\n");
    // Closing flushes what is still buffered, so a failed write may show only here; it must also
    // come before any importer opens the path.
    if (std::fclose(f)) MVBench::Fail();
    return p;
  }();
  return path;
}

void BM_ImportDAE(benchmark::State& state) {
  // Fetched before the loop, so generating the document is not part of the measured time.
  const std::string&   path = DaeFile();
  const Str            name(path.c_str());
  MVBench::VersusClock clock;
  long                 tris = 0, bones = 0;
  for (auto _ : state) {
    clock.start();
    // Declared inside the loop so that each iteration imports into fresh objects; they are
    // destroyed at the end of the body, after theirsDone.
    Mesh            mesh;
    Skeleton        skel;
    Animation       anim;
    Memc<XMaterial> materials;
    Memc<Int>       indexes;
    if (!ImportDAE(name, &mesh, &skel, &anim, &materials, &indexes)) MVBench::Fail();
    clock.oursDone();
    Assimp::Importer importer;
    // The importer owns the scene, so the pointer is good only while the importer lives, which
    // covers its last use below.
    const aiScene*   scene = importer.ReadFile(path, 0);
    if (!scene) MVBench::Fail();
    clock.theirsDone(state);
    // Copied out because the mesh and skeleton end with the iteration; the counters show the last
    // one's values.
    tris = mesh.tris();
    bones = skel.bones.elms();
    benchmark::DoNotOptimize(scene->mNumMeshes);
  }
  clock.report(state, "vs_assimp");
  state.counters["tris"] = double(tris);
  state.counters["bones"] = double(bones);
}
MV_BENCHMARK(BM_ImportDAE)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

// OBJ files: ImportOBJ of a generated 1M-triangle grid (positions, texture
// coordinates and normals, every corner p/t/n) against tinyobjloader's
// LoadObj of the same file ("vs_tinyobj"; ours also welds, mirrors and sets
// the box), and ExportOBJ of the read mesh against writing the same lines
// with fprintf ("vs_fprintf"). Times are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <tiny_obj_loader.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench_util.h"
#include "versus_clock.h"
#include "import/import_obj.h"
#include "mesh/mesh.h"

namespace {
using namespace MV;

// n x n cells of two triangles each over (n + 1)^2 corners.
const std::string& GridFile() {
  // The lambda runs on the first call and its result is kept, so both benchmarks read one file
  // that is written once per process. The process id in the name keeps runs at the same time
  // apart.
  static const std::string path = [] {
    std::string p = MVBench::RemoveAtExit("/tmp/mv-bench-obj-" + std::to_string(getpid()) + ".obj");
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) MVBench::Fail();
    const int n = 707; // ~1M triangles
    // Positions and texture coordinates are written in the same row order, so one number in a face
    // serves as both indices.
    for (int y = 0; y <= n; y++)
      for (int x = 0; x <= n; x++) std::fprintf(f, "v %d %.4f %d\n", x, 0.1 * std::sin(x * 0.3), y);
    for (int y = 0; y <= n; y++)
      for (int x = 0; x <= n; x++) std::fprintf(f, "vt %.5f %.5f\n", double(x) / n, double(y) / n);
    std::fprintf(f, "vn 0 1 0\n");
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++) {
        // OBJ counts from 1. The first cell has a = 1, b = 2, c = 709 and d = 710, a row being 708
        // corners long; its two triangles share the diagonal a-d.
        const int a = y * (n + 1) + x + 1, b = a + 1, c = a + n + 1, d = c + 1;
        std::fprintf(f, "f %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, b, b, d, d);
        std::fprintf(f, "f %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, d, d, c, c);
      }
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_ImportOBJ(benchmark::State& state) {
  const std::string&   file = GridFile();
  const Str            name(file.c_str());
  MVBench::VersusClock clock;
  Int                  tris = 0;
  for (auto _ : state) {
    // Both results live until the end of the iteration, so freeing them falls after theirsDone and
    // in neither side's interval.
    clock.start();
    Mesh mesh;
    if (!ImportOBJ(name, &mesh, null, null)) MVBench::Fail();
    clock.oursDone();
    tinyobj::attrib_t                attrib;
    std::vector<tinyobj::shape_t>    shapes;
    std::vector<tinyobj::material_t> materials;
    std::string                      warn, err;
    // The last argument turns triangulation off: the file holds nothing but triangles.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, file.c_str(), nullptr, false)) MVBench::Fail();
    clock.theirsDone(state);
    tris = mesh.parts[0].base.tris();
    benchmark::DoNotOptimize(shapes.data());
  }
  clock.report(state, "vs_tinyobj");
  state.counters["tris"] = tris;
}
MV_BENCHMARK(BM_ImportOBJ)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The writer's lines by hand, number for number.
void WriteByHand(const MeshBase& b, const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (!f) MVBench::Fail();
  const Int n = b.vtxs();
  std::fprintf(f, "g 0\r\n");
  // The x of positions and normals is negated, which mirrors the mesh and would turn its faces
  // inside out; the face loop makes up for it by writing the corners in reverse.
  for (Int i = 0; i < n; i++) std::fprintf(f, "v %.9f %.9f %.9f\r\n", -b.vtx.pos(i).x, b.vtx.pos(i).y, b.vtx.pos(i).z);
  // The second texture coordinate is flipped: 0.25 is written as 0.75.
  for (Int i = 0; i < n; i++) std::fprintf(f, "vt %.9f %.9f\r\n", b.vtx.tex0(i).x, 1 - b.vtx.tex0(i).y);
  for (Int i = 0; i < n; i++) std::fprintf(f, "vn %.9f %.9f %.9f\r\n", -b.vtx.nrm(i).x, b.vtx.nrm(i).y, b.vtx.nrm(i).z);
  for (Int i = 0; i < b.tris(); i++) {
    const VecI& t = b.tri.ind(i);
    // Indices go from 0-based to 1-based and from last to first: (0, 1, 2) becomes "f 3/3/3 2/2/2
    // 1/1/1".
    std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\r\n", t.z + 1, t.z + 1, t.z + 1, t.y + 1, t.y + 1, t.y + 1, t.x + 1,
                 t.x + 1, t.x + 1);
  }
  std::fclose(f);
}

void BM_ExportOBJ(benchmark::State& state) {
  Mesh mesh;
  // Reading the mesh is setup and stays outside the timed loop.
  if (!ImportOBJ(Str(GridFile().c_str()), &mesh, null, null)) MVBench::Fail();
  const std::string out = MVBench::RemoveAtExit("/tmp/mv-bench-obj-out-" + std::to_string(getpid()) + ".obj");
  const std::string ref = MVBench::RemoveAtExit("/tmp/mv-bench-obj-ref-" + std::to_string(getpid()) + ".obj");
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const double t0 = MVBench::ThreadSeconds();
    if (!ExportOBJ(Str(out.c_str()), mesh)) MVBench::Fail();
    const double t1 = MVBench::ThreadSeconds();
    WriteByHand(mesh.parts[0].base, ref.c_str());
    const double t2 = MVBench::ThreadSeconds();
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, theirs += t2 - t1;
  }
  // A ratio of summed times, so above 1 means ExportOBJ took longer than fprintf.
  state.counters["vs_fprintf"] = ours / theirs;
}
MV_BENCHMARK(BM_ExportOBJ)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

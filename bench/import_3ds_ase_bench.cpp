// 3DS and ASE import of 200k triangles (ten 100 x 100 grids of quads split
// into triangles, with texture coordinates and two materials) against
// assimp reading the same file ("vs_assimp"). Each side does its usual
// work: ours converts the axes, splits by material and computes normals
// (ASE also welds); assimp is asked for the matching steps (smooth normals,
// and for ASE joined vertices). Files are read from a temporary folder;
// times are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "temp_files.h"
#include "versus_clock.h"
#include "base/str.h"
#include "import/import_3ds.h"
#include "import/import_ase.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "bench_util.h"

namespace {
using namespace MV;
// The 3DS counts and indices are 16-bit, which bounds N: a grid has (N + 1)² = 10,201 vertices and
// 2N² = 20,000 faces, and the face count would pass 65,535 from N = 182. N must also stay even, or
// the two materials no longer get half the faces each.
constexpr int GRIDS = 10, N = 100; // 10 x 2 x 100 x 100 = 200k triangles

// Made on the first call and kept, so both generated files land in the same folder.
std::string Folder() {
  static const std::string folder = MVBench::MakeTempFolder("mv-import-bench");
  return folder;
}

// Both writers take their heights from here, so the two formats describe the same surface. Adding
// g to x shifts the wave, so the grids differ from each other.
Flt Height(int g, int x, int y) { return 0.1f * std::sin(0.3f * Flt(x + g)) * std::cos(0.2f * Flt(y)); }

// --- 3DS -----------------------------------------------------------------------------------------
struct Bytes {
  std::string b;
  // Low byte first, whatever the host's byte order. Bits above the sixteenth are dropped silently.
  void u16(unsigned v) { b += char(v & 255), b += char((v >> 8) & 255); }
  void u32(unsigned v) { u16(v & 0xFFFF), u16(v >> 16); }
  // Copies the float's bit pattern into an integer, so it goes out in the same byte order as the
  // other numbers.
  void f32(float v) {
    unsigned u;
    std::memcpy(&u, &v, 4);
    u32(u);
  }
  void text(const char* t) { b += t, b += '\0'; }
  // The stored length counts the 6-byte header (2 for the id, 4 for the length) as well as the
  // body: the name "Red" with its terminator is 4 bytes, so its chunk says 10. The body is copied
  // in with its length, so it must be finished first; that is why the file is built from the
  // innermost chunk outwards.
  void chunk(unsigned id, const Bytes& body) {
    u16(id), u32(unsigned(6 + body.b.size()));
    b += body.b;
  }
};

// The file is written once, on the first call; later calls return the stored path.
const std::string& File3DS() {
  static std::string path = [] {
    Bytes editor;
    for (const char* name : {"Red", "Blue"}) {
      Bytes mat, col, rgb;
      Bytes n;
      n.text(name);
      mat.chunk(0xA000, n);
      // The explicit length of 3 keeps a terminator out of the body.
      rgb.b = std::string("\x80\x40\x20", 3);
      col.chunk(0x0011, rgb);
      mat.chunk(0xA020, col);
      editor.chunk(0xAFFF, mat);
    }
    for (int g = 0; g < GRIDS; g++) {
      Bytes mesh, vl, fl, map, red, blue;
      const int nv = (N + 1) * (N + 1), nf = 2 * N * N;
      vl.u16(nv), map.u16(nv);
      for (int y = 0; y <= N; y++)
        for (int x = 0; x <= N; x++) {
          // A grid is 100 units wide but starts 101 after the one before (0 to 100, then 101 to
          // 201), so neighbours never share a position.
          vl.f32(Flt(x + g * (N + 1))), vl.f32(Flt(y)), vl.f32(Height(g, x, y));
          map.f32(Flt(x) / N), map.f32(Flt(y) / N);
        }
      fl.u16(nf);
      red.text("Red"), blue.text("Blue");
      // The count goes in before the indices, so it must match what the loop below adds: 50 rows x
      // 100 quads x 2 = 10,000 for each material.
      red.u16(nf / 2), blue.u16(nf / 2);
      // f numbers the faces in the order they are written, two per quad, so the material lists
      // refer to the right ones.
      for (int y = 0, f = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
          // Corners of one quad, with vertices stored row by row: x = 2, y = 1 gives a = 103, b =
          // 104, c = 204, d = 205. Both triangles share the diagonal a-d and wind the same way.
          const unsigned a = y * (N + 1) + x, b = a + 1, c = a + N + 1, d = c + 1;
          fl.u16(a), fl.u16(b), fl.u16(d), fl.u16(0);
          fl.u16(a), fl.u16(d), fl.u16(c), fl.u16(0);
          (y < N / 2 ? red : blue).u16(f++), (y < N / 2 ? red : blue).u16(f++);
        }
      // The material lists are nested in the face chunk and must follow the complete face array.
      fl.chunk(0x4130, red), fl.chunk(0x4130, blue);
      mesh.chunk(0x4110, vl), mesh.chunk(0x4120, fl), mesh.chunk(0x4140, map);
      Bytes object;
      object.text(("Grid" + std::to_string(g)).c_str());
      object.chunk(0x4100, mesh);
      editor.chunk(0x4000, object);
    }
    Bytes main, file;
    main.chunk(0x3D3D, editor);
    file.chunk(0x4D4D, main);
    std::string p = Folder() + "/grid.3ds";
    MVBench::WriteWholeFile(p, file.b);
    return p;
  }();
  return path;
}

// --- ASE -----------------------------------------------------------------------------------------
const std::string& FileASE() {
  static std::string path = [] {
    std::string p = Folder() + "/grid.ase";
    FILE*       f = std::fopen(p.c_str(), "wb");
    if (!f) MVBench::Fail();
    // One parent material with two submaterials; each face picks one through its MESH_MTLID.
    std::fprintf(f, "*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n"
                    "\t\t*MATERIAL_NAME \"Multi\"\n\t\t*MATERIAL_DIFFUSE 0.5\t0.5\t0.5\n\t\t*NUMSUBMTLS 2\n"
                    "\t\t*SUBMATERIAL 0 {\n\t\t\t*MATERIAL_NAME \"Red\"\n\t\t\t*MATERIAL_DIFFUSE 1.0\t0.0\t0.0\n\t\t}\n"
                    "\t\t*SUBMATERIAL 1 {\n\t\t\t*MATERIAL_NAME \"Blue\"\n\t\t\t*MATERIAL_DIFFUSE 0.0\t0.0\t1.0\n\t\t}\n"
                    "\t}\n}\n");
    const int nv = (N + 1) * (N + 1), nf = 2 * N * N;
    for (int g = 0; g < GRIDS; g++) {
      // The node's matrix is the identity, so the vertices below are already in their final place.
      std::fprintf(f, "*GEOMOBJECT {\n\t*NODE_NAME \"Grid%d\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"Grid%d\"\n"
                      "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\n"
                      "\t\t*TM_ROW2 0.0000\t0.0000\t1.0000\n\t\t*TM_ROW3 0.0000\t0.0000\t0.0000\n\t}\n"
                      "\t*MESH {\n\t\t*TIMEVALUE 0\n\t\t*MESH_NUMVERTEX %d\n\t\t*MESH_NUMFACES %d\n\t\t*MESH_VERTEX_LIST {\n",
                   g, g, nv, nf);
      for (int y = 0, v = 0; y <= N; y++)
        for (int x = 0; x <= N; x++, v++)
          std::fprintf(f, "\t\t\t*MESH_VERTEX %5d\t%.4f\t%.4f\t%.4f\n", v, double(x + g * (N + 1)), double(y),
                       double(Height(g, x, y)));
      std::fprintf(f, "\t\t}\n\t\t*MESH_FACE_LIST {\n");
      for (int y = 0, i = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
          // The same split as in the 3DS file: rows 0 to 49 use Red, 50 to 99 Blue.
          const int a = y * (N + 1) + x, b = a + 1, c = a + N + 1, d = c + 1, id = y < N / 2 ? 0 : 1;
          std::fprintf(f, "\t\t\t*MESH_FACE %5d:    A: %5d B: %5d C: %5d AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID %d\n", i++, a, b, d, id);
          std::fprintf(f, "\t\t\t*MESH_FACE %5d:    A: %5d B: %5d C: %5d AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID %d\n", i++, a, d, c, id);
        }
      // Texture vertices are listed in the same order as the positions, so the texture faces below
      // can repeat the corner indices of the mesh faces.
      std::fprintf(f, "\t\t}\n\t\t*MESH_NUMTVERTEX %d\n\t\t*MESH_TVERTLIST {\n", nv);
      for (int y = 0, v = 0; y <= N; y++)
        for (int x = 0; x <= N; x++, v++)
          std::fprintf(f, "\t\t\t*MESH_TVERT %d\t%.4f\t%.4f\t0.0000\n", v, double(x) / N, double(y) / N);
      std::fprintf(f, "\t\t}\n\t\t*MESH_NUMTVFACES %d\n\t\t*MESH_TFACELIST {\n", nf);
      for (int y = 0, i = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
          const int a = y * (N + 1) + x, b = a + 1, c = a + N + 1, d = c + 1;
          std::fprintf(f, "\t\t\t*MESH_TFACE %d\t%d\t%d\t%d\n", i++, a, b, d);
          std::fprintf(f, "\t\t\t*MESH_TFACE %d\t%d\t%d\t%d\n", i++, a, d, c);
        }
      std::fprintf(f, "\t\t}\n\t}\n\t*MATERIAL_REF 0\n}\n");
    }
    // Output still buffered is written here, so a full disk may show only in this result.
    if (std::fclose(f)) MVBench::Fail();
    return p;
  }();
  return path;
}

// The caller's path argument is evaluated before the call, so generating the file is not timed. In
// each iteration the clock needs start, oursDone and theirsDone in that order, around our import
// and then assimp's.
template <typename Ours>
void Compare(benchmark::State& state, const std::string& path, Ours ours, unsigned assimp_flags) {
  const Str            name(path.c_str());
  MVBench::VersusClock clock;
  long                 tris = 0;
  for (auto _ : state) {
    clock.start();
    Mesh mesh;
    if (!ours(name, mesh)) MVBench::Fail();
    clock.oursDone();
    Assimp::Importer importer;
    // The importer owns the scene, so the pointer is valid only while importer lives. A null
    // result means the read failed.
    const aiScene*   scene = importer.ReadFile(path, assimp_flags);
    if (!scene) MVBench::Fail();
    clock.theirsDone(state);
    tris = mesh.tris();
    benchmark::DoNotOptimize(scene->mNumMeshes);
  }
  clock.report(state, "vs_assimp");
  state.counters["tris"] = double(tris);
}

void BM_Import3DS(benchmark::State& state) {
  Compare(state, File3DS(),
          [](const Str& name, Mesh& mesh) {
            // Local to the callback, so freeing these two falls within our time, whereas the mesh
            // outlives both clock marks.
            Memc<XMaterial> materials;
            Memc<Int>       indexes;
            return Import3DS(name, &mesh, &materials, &indexes);
          },
          aiProcess_GenSmoothNormals);
}
MV_BENCHMARK(BM_Import3DS)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportASE(benchmark::State& state) {
  Compare(state, FileASE(),
          [](const Str& name, Mesh& mesh) {
            Memc<XMaterial> materials;
            Memc<Int>       indexes;
            return ImportASE(name, &mesh, &materials, &indexes);
          },
          aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals);
}
MV_BENCHMARK(BM_ImportASE)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

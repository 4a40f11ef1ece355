// Path meshes ("PathMesh" chunks): the first byte picks the input's form.
//   0: a whole path-mesh file. One that loads saves to the same bytes (never
//      rebuilt), goes into a path world and answers queries, and is rebuilt
//      with an obstacle (unpacking its heightfield, which may fail and empty
//      it).
//   1: a raw heightfield, stored in the container and given a good tile, so
//      that its own checks and the build over it are reached without LZMA
//      in the way.
// One that fails to load is empty. Any first byte but 1 is form 0.
#include <cstring>
#include <string>

#include "file/file.h"
#include "fuzz_util.h"
#include "written_bytes.h"
#include "game/path_mesh.h"
#include "game/path_settings.h"
#include "game/path_world.h"
#include "math/shape.h"
#include "mesh/mesh_base.h"
#include "misc/compress.h"

using namespace MV;

static std::string PathMeshBytes(const PathMesh& m) {
  return MVFuzz::WrittenBytes([&](File& f) { return m.save(f); });
}

// The tile bytes of a small floor, made once.
static const std::string& GoodTile() {
  static const std::string tile = [] {
    MeshBase floor(4, 0, 0, 1, 0);
    floor.vtx.pos(0) = Vec(-2, 0, -2), floor.vtx.pos(1) = Vec(-2, 0, 6);
    floor.vtx.pos(2) = Vec(6, 0, 6), floor.vtx.pos(3) = Vec(6, 0, -2);
    floor.quad.ind(0) = VecI4(0, 1, 2, 3);
    PathMesh m;
    FUZZ_CHECK(m.create(floor, VecI2(0, 0), PathSettings().areaSize(4).cellSize(0.25f)) && m.is());
    std::string s = PathMeshBytes(m);
    Int n;
    std::memcpy(&n, s.data() + 1, 4);
    return s.substr(5, size_t(n));
  }();
  return tile;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  if (!size) return 0;
  std::string file;
  if (data[0] == 1) {
    File raw(data + 1, UInt(size - 1)), packed;
    packed.writeMem();
    FUZZ_CHECK(Compress(raw, packed, COMPRESS_NONE, 0, false));
    std::string p(size_t(packed.size()), '\0');
    packed.pos(0);
    packed.get(p.data(), Int(p.size()));
    Int n = Int(GoodTile().size()), m = Int(p.size());
    file = std::string(1, '\0') + std::string(reinterpret_cast<const char*>(&n), 4) + GoodTile() +
           std::string(reinterpret_cast<const char*>(&m), 4) + p;
  } else {
    file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  File f(file.data(), UInt(file.size()));
  PathMesh mesh;
  if (!mesh.load(f)) {
    FUZZ_CHECK(!mesh.is());
    return 0;
  }
  // Never rebuilt: the bytes read come back, after the version (which may
  // have been written in a longer form than needed).
  File version(file.data(), UInt(file.size()));
  version.decUIntV();
  const std::string saved = PathMeshBytes(mesh);
  FUZZ_CHECK(saved.substr(1) == file.substr(size_t(version.pos()), size_t(f.pos() - version.pos())));
  PathWorld world;
  FUZZ_CHECK(world.create(4));
  world.set(&mesh, mesh.area());
  PathObstacle o;
  o.create(Shape(Box(Vec(1, -1, 1), Vec(2, 1, 2))), &world);
  Memc<Vec> path;
  world.find(Vec(0.5f, 0, 0.5f), Vec(3.5f, 0, 3.5f), path);
  const Shape ball(Ball(0.5f, Vec(2, 0, 2)));
  mesh.rebuild(&ball, 1, 0.2f, 1, 0.3f); // unpacks; a damaged heightfield empties the mesh
  world.find(Vec(0.5f, 0, 0.5f), Vec(3.5f, 0, 3.5f), path);
  return 0;
}

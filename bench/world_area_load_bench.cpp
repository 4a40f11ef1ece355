// Area loading: opening a 16 x 16-area world in the full mode and its first
// update (every area read, its objects made, its ground actor, path tile and
// walkability grid taken in), against the same content taken directly: each
// area file's bytes read whole, its path tile added to a raw dtNavMesh and
// its objects made in a plain vector. "ratio" is the world's time over the
// direct work's, both on this thread's CPU time.
//
// Each area holds a 65 x 65 heightmap, a ground body (one box), the path
// mesh of its flat floor (the tile and the LZMA-packed heightfield), a 32 x
// 32 walkability grid and 50 static objects. The world keeps the packed
// heightfield packed until an obstacle needs it, so neither side decodes it
// here; "lzma" gives the direct side's time with the liblzma decoding of
// every packed heightfield added, as a reader that unpacked at load would
// spend it (the counter "ratio_lzma" is ours over that).
#include <benchmark/benchmark.h>
#include <lzma.h>

#include <DetourNavMesh.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "game/area_path.h"
#include "game/game_static.h"
#include "game/obj_container.h"
#include "game/path_mesh.h"
#include "game/path_mesh_data.h"
#include "game/path_settings.h"
#include "game/world_manager.h"
#include "math/box.h"
#include "mesh/mesh_base.h"
#include "physics/physics_world.h"
#include "versus_clock.h"
#include "world_bench_types.h"

using namespace MV;

namespace {
constexpr Int SIDE = 16, OBJS = 50, STATIC_TYPE = 1; // OBJ_STATIC of the shared enumeration
constexpr Flt AREA = 32;
constexpr size_t LZMA_PROPS_SIZE_FIX = 5; // lc/lp/pb byte and the dictionary size

// Where the direct side finds each area's tile and packed heightfield in
// the file's bytes (found once, when the world is made).
struct AreaBytes {
  std::string file;
  size_t      tileAt = 0, tileSize = 0, packedAt = 0, packedSize = 0;
};

size_t Find(const std::vector<char>& hay, const Byte* needle, size_t n) {
  for (size_t i = 0; i + n <= hay.size(); i++)
    if (!std::memcmp(hay.data() + i, needle, n)) return i;
  return size_t(-1);
}

std::vector<char> ReadWhole(const std::string& name) {
  std::vector<char> bytes;
  if (FILE* f = std::fopen(name.c_str(), "rb")) {
    std::fseek(f, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    std::fclose(f);
  }
  return bytes;
}

struct LoadWorld {
  Str                    path;
  std::vector<AreaBytes> areas;
};

const LoadWorld& MakeWorld() {
  static const LoadWorld world = [] {
    LoadWorld         w;
    const std::string dir = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-area-load-bench"));
    w.path = Str(dir.c_str());
    MVBench::WorldTypes();
    Game::WorldManager::Create(w.path, Game::WorldSettings()); // area 32, 65 heights, 32 cells
    for (Int z = 0; z < SIDE; z++)
      for (Int x = 0; x < SIDE; x++) {
        Game::Area       area(VecI2(x, z), null);
        Game::Area::Data d(area);
        d._height.createSoft(65, 65, 1, IMAGE_F32);
        for (Int y = 0; y < 65; y++)
          for (Int i = 0; i < 65; i++) d._height.pixelF(i, y, 0.0f);
        d._phys.parts.New().create(Box(Vec(x * AREA, -1, z * AREA), Vec((x + 1) * AREA, 0, (z + 1) * AREA)));
        MeshBase floor;
        floor.create(4, 0, 0, 1, QUAD_FLAG);
        floor.vtx.pos(0) = Vec(x * AREA, 0, z * AREA);
        floor.vtx.pos(1) = Vec(x * AREA, 0, (z + 1) * AREA);
        floor.vtx.pos(2) = Vec((x + 1) * AREA, 0, (z + 1) * AREA);
        floor.vtx.pos(3) = Vec((x + 1) * AREA, 0, z * AREA);
        floor.quad.ind(0) = VecI4(0, 1, 2, 3);
        floor.quad.flag(0) = 1;
        d._pathMesh = new PathMesh;
        d._pathMesh->create(floor, VecI2(x, z), PathSettings());
        d._path = new Game::AreaPath;
        d._path->create(32);
        d._path->build();
        for (Int i = 0; i < OBJS; i++) {
          Game::AreaObj& o = d.objs.New();
          o.type(true, "OBJ_STATIC");
          o.matrix = Matrix(Vec(x * AREA + Flt(i % 8) * 4, 0, z * AREA + Flt(i / 8) * 4));
          o.id.randomize();
        }
        // The tile and packed heightfield as the file holds them.
        File mem;
        mem.writeMem();
        d._pathMesh->save(mem);
        const PathMeshData& pm = *d._pathMesh->data();
        File f;
        f.write(w.path + "/Game/Area/" + VecI2(x, z));
        d.save(f);
        f.close();
        AreaBytes a;
        a.file = dir + "/Game/Area/" + std::to_string(x) + ", " + std::to_string(z);
        const std::vector<char> bytes = ReadWhole(a.file);
        // The tile after its header (whose user id the file keeps as made).
        const size_t header = sizeof(dtMeshHeader);
        a.tileSize = size_t(pm.tileData.elms());
        const size_t body = Find(bytes, pm.tileData.data() + header, a.tileSize - header);
        a.tileAt = body - header;
        // The packed heightfield as the mesh's form holds it: version byte,
        // Int tile size, the tile, Int packed size, the packed bytes.
        std::vector<Byte> form(size_t(mem.size()));
        mem.pos(0);
        mem.get(form.data(), Int(form.size()));
        const size_t packedFrom = 1 + 4 + a.tileSize + 4;
        a.packedSize = form.size() > packedFrom ? form.size() - packedFrom : 0;
        a.packedAt = a.packedSize ? Find(bytes, form.data() + packedFrom, a.packedSize) : size_t(-1);
        if (body == size_t(-1) || a.packedAt == size_t(-1)) a.tileSize = 0;
        w.areas.push_back(a);
      }
    return w;
  }();
  return world;
}

// The packed heightfield: the engine's compression container (cmpUIntV
// form 0, the method byte, cmpUIntV raw size, UInt32 packed size) around a
// raw LZMA stream (5 property bytes, then the data up to its end mark).
size_t LzmaDecode(const Byte* packed, size_t n, std::vector<Byte>& out) {
  size_t at = 0;
  auto   uintV = [&](UInt& v) {
    v = 0;
    for (Int shift = 0; at < n; shift += 7) {
      const Byte b = packed[at++];
      v |= UInt(b & 0x7F) << shift;
      if (!(b & 0x80) || shift == 28) return true;
    }
    return false;
  };
  UInt form, raw;
  if (!uintV(form) || form != 0 || at >= n) return 0;
  at++; // the method
  if (!uintV(raw) || at + 4 + LZMA_PROPS_SIZE_FIX > n) return 0;
  at += 4;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_properties_decode(&filters[0], nullptr, packed + at, LZMA_PROPS_SIZE_FIX) != LZMA_OK) return 0;
  at += LZMA_PROPS_SIZE_FIX;
  lzma_stream s = LZMA_STREAM_INIT;
  const lzma_ret init = lzma_raw_decoder(&s, filters);
  free(filters[0].options);
  if (init != LZMA_OK) return 0;
  out.resize(raw);
  s.next_in = packed + at, s.avail_in = n - at;
  s.next_out = out.data(), s.avail_out = out.size();
  const lzma_ret r = lzma_code(&s, LZMA_RUN);
  const size_t   made = out.size() - s.avail_out;
  lzma_end(&s);
  return (r == LZMA_STREAM_END || r == LZMA_OK) && made == raw ? made : 0;
}

void BM_WorldAreaLoad(benchmark::State& state) {
  const LoadWorld& world = MakeWorld();
  for (const AreaBytes& a : world.areas)
    if (!a.tileSize) {
      state.SkipWithError("an area file does not hold its tile");
      return;
    }
  Physics.createTry(CSS_NONE, false, u"physx/");
  Game::ObjMemx<Game::Static> statics;
  MVBench::VersusClock        clock;
  Dbl                         lzma = 0, ours = 0;
  Long                        made = 0;
  for (auto _ : state) {
    Game::World.init(Game::WORLD_FULL, 0);
    Game::World.setObjType(statics, STATIC_TYPE);
    clock.start();
    const Dbl t0 = MVBench::ThreadSeconds();
    if (!Game::World.NewTry(world.path)) {
      state.SkipWithError("the world did not open");
      return;
    }
    Game::World.update(Vec2(0, 0));
    ours += MVBench::ThreadSeconds() - t0;
    clock.oursDone();
    made = statics.elms();

    // The direct work: the bytes, the tiles, the objects.
    clock.theirsStart();
    dtNavMesh*      nav = dtAllocNavMesh();
    dtNavMeshParams p;
    std::memset(&p, 0, sizeof(p));
    p.tileWidth = p.tileHeight = AREA;
    p.maxTiles = 1 << 12;
    p.maxPolys = PATH_TILE_POLYS;
    nav->init(&p);
    std::vector<std::unique_ptr<Game::Static>> objs;
    objs.reserve(size_t(SIDE * SIDE * OBJS));
    Game::AreaObj params;
    params.type(true, "OBJ_STATIC");
    std::vector<std::vector<char>> files;
    files.reserve(world.areas.size());
    for (Int i = 0; i < Int(world.areas.size()); i++) {
      const AreaBytes& a = world.areas[size_t(i)];
      files.push_back(ReadWhole(a.file));
      const std::vector<char>& bytes = files.back();
      Byte* tile = static_cast<Byte*>(dtAlloc(Int(a.tileSize), DT_ALLOC_PERM));
      std::memcpy(tile, bytes.data() + a.tileAt, a.tileSize);
      nav->addTile(tile, Int(a.tileSize), DT_TILE_FREE_DATA, 0, nullptr);
      for (Int o = 0; o < OBJS; o++) {
        params.matrix = Matrix(Vec((i % SIDE) * AREA + Flt(o % 8) * 4, 0, (i / SIDE) * AREA + Flt(o / 8) * 4));
        objs.push_back(std::make_unique<Game::Static>());
        objs.back()->create(params);
      }
    }
    const Dbl l0 = MVBench::ThreadSeconds();
    std::vector<Byte> raw;
    size_t            rawBytes = 0;
    for (const AreaBytes& a : world.areas)
      rawBytes += LzmaDecode(reinterpret_cast<const Byte*>(files[&a - world.areas.data()].data()) + a.packedAt,
                             a.packedSize, raw);
    lzma += MVBench::ThreadSeconds() - l0;
    clock.theirsDone(state);
    if (!rawBytes) {
      state.SkipWithError("liblzma did not decode the packed heightfields");
      return;
    }
    dtFreeNavMesh(nav);
    benchmark::DoNotOptimize(objs.data());
    Game::World.del();
  }
  clock.report(state, "ratio_lzma");
  state.counters["ratio"] = ours / (clock.theirsSeconds() - lzma);
  state.counters["lzma_ms"] = lzma * 1e3 / Dbl(state.iterations());
  state.counters["objects"] = Dbl(made);
  Game::World.init(Game::WORLD_STREAM, 0);
}
BENCHMARK(BM_WorldAreaLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

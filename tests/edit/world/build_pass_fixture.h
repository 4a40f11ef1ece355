// The world build's later passes on their own: a build record over the
// world editor fixture's world (area size 32) with its game folder, meshes
// and physical bodies made by name, and the game area files read back with
// the game's own reader, with a physics world and a display over the
// stand-ins and the "Water" effect group in a data folder.
//
// Meshes (all with normals): "rock.mesh" the box (-1, -1, -1) .. (1, 1, 1);
// "lod.mesh" the same with a second level of detail; "grid<n>x<len>.mesh"
// a flat grid of n x n vertices, len metres a side, from the origin.
// Bodies: "rock.phys" the rock's box as a triangle mesh and a ball of
// radius 0.1 at (-0.8, 0, 0); "wall.phys" the box (-1, 0, -1) .. (1, 4, 1)
// as a triangle mesh; "floor.phys" the square (0, 0) .. (32, 32) at y 0.
#pragma once
#include <fstream>
#include <iterator>

#include "base/cache_loader.h"
#include "edit/world/area.h"
#include "edit/world/build_passes.h"
#include "edit/world/build_state.h"
#include "file/data_path.h"
#include "graphics/effect_groups.h"
#include "graphics/shader.h"
#include "game/game_area.h"
#include "math/ball.h"
#include "mesh/mesh_group.h"
#include "mesh/meshes.h"
#include "physics/phys_mesh.h"
#include "physics/physics_world.h"
#include "mvshdr/engine_shaders.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"
#include "platform/physx/harness.h"
#include "terrain_mesh_fixture.h"
#include "world_editor_fixture.h"

namespace build_pass_test {
using namespace MV;

inline void Grid(MeshBase& m, Int n, Flt len) {
  m.create(n * n, 0, 0, (n - 1) * (n - 1), 0);
  for (Int z = 0; z < n; z++)
    for (Int x = 0; x < n; x++) m.vtx.pos(x + z * n).set(Flt(x) * len / Flt(n - 1), 0, Flt(z) * len / Flt(n - 1));
  Int q = 0;
  for (Int z = 0; z + 1 < n; z++)
    for (Int x = 0; x + 1 < n; x++) {
      const Int i = x + z * n;
      m.quad.ind(q++).set(i, i + n, i + n + 1, i + 1);
    }
}

inline Bool LoadMesh(Mesh& m, const Str& name) {
  const std::string n = std::string(Str8(name)());
  m.create(1);
  if (n == "rock.mesh" || n == "lod.mesh") {
    m.parts[0].base.create(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), 0, 2);
    if (n == "lod.mesh") {
      m.setLods(2);
      m.lod(1).create(1);
      m.lod(1).parts[0].base.create(Box(Vec(-1, -1, -1), Vec(1, 1, 1)));
      m.lod(1).dist2 = 100;
    }
  } else if (Int cells, len; std::sscanf(n.c_str(), "grid%dx%d.mesh", &cells, &len) == 2) {
    Grid(m.parts[0].base, cells, Flt(len));
  } else {
    return false;
  }
  for (Int l = 0; l < m.lods(); l++) m.lod(l).setNormals();
  m.setBox();
  return true;
}

inline Bool LoadBody(PhysBody& b, const Str& name) {
  const std::string n = std::string(Str8(name)());
  MeshBase m;
  if (n == "rock.phys") {
    m.create(Box(Vec(-1, -1, -1), Vec(1, 1, 1)));
    b.parts.New().createMesh(m);
    b.parts.New().create(Ball(0.1f, Vec(-0.8f, 0, 0)), 1);
  } else if (n == "wall.phys") {
    m.create(Box(Vec(-1, 0, -1), Vec(1, 4, 1)));
    b.parts.New().createMesh(m);
  } else if (n == "floor.phys") {
    Grid(m, 2, 32);
    b.parts.New().createMesh(m);
  } else {
    return false;
  }
  return true;
}

class BuildPassTest : public world_editor_test::WorldEditorTest {
 protected:
  Edit::BuildState         b;
  world_test::MeshDisplay* display = nullptr; // the passes make render buffers
  MVTest::TempDir          data;              // with the "Water" effect group water areas load
  Str                      savedPath;

  void SetUp() override {
    WorldEditorTest::SetUp();
    display = new world_test::MeshDisplay();
    std::string error;
    ASSERT_TRUE(EngineShaderWrite(data.path(), D.shaderModel(), "Water", EngineGroupText("Water"), error)) << error;
    savedPath = DataPath();
    DataPath(Str((data.path() + "/").c_str()));
    // Physical mesh parts are made over the physics stand-in.
    Platform::PhysX::Harness::Reset();
    ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<PhysBody> = LoadBody;
    b.world = &Edit::World;
    b.start.game = Str((dir.file("World") + "/Game/").c_str());
    std::filesystem::create_directories(dir.file("World") + "/Game/Area");
  }
  void TearDown() override {
    b.clearLists();
    _Meshes.del();
    _PhysBodies.del();
    ResourceLoader<Mesh> = nullptr;
    ResourceLoader<PhysBody> = nullptr;
    EXPECT_EQ(PhysMeshes.elms(), 0) << "every physical mesh released";
    Physics.del();
    Platform::PhysX::Harness::Reset();
    Edit::World.delAreas();
    Shaders.del();
    EffectGroupsReset();
    DataPath(savedPath);
    delete display;
    WorldEditorTest::TearDown();
  }

  std::string gamePath(const VecI2& xz) const { return areaPath(dir.file("World") + "/Game", xz); }
  std::string gameBytes(const VecI2& xz) const {
    std::ifstream in(gamePath(xz), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The chunk names of the area's game file, in order.
  std::vector<std::string> chunkNames(const VecI2& xz) const {
    std::vector<std::string> names;
    for (const auto& c : world_editor_test::Chunks(gameBytes(xz))) names.push_back(c.name);
    return names;
  }
  // The area's game file as the game reads it.
  void gameRead(const VecI2& xz, Game::Area::Data& d) const {
    File f;
    ASSERT_TRUE(f.readTry(Str(gamePath(xz).c_str())));
    ASSERT_TRUE(d.load(f));
  }
  // The game area file written with the game's own writer, as the build
  // leaves it: without the list's end byte, so that later passes append.
  void gameWrite(const VecI2& xz, Game::Area::Data& d) const {
    File f;
    f.writeMem();
    ASSERT_TRUE(d.save(f));
    std::string bytes = MVTest::WrittenString(f);
    ASSERT_EQ(bytes.back(), '\0');
    bytes.pop_back();
    std::ofstream out(gamePath(xz), std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // An embed record of the named mesh and body at the matrix.
  Int embed(const char16_t* mesh, const char16_t* phys, const Matrix& m, const MaterialPtr& material = MaterialPtr()) {
    Edit::BuildEmbed& e = b.embeds.New();
    if (mesh) e.mesh.get(mesh);
    if (phys) e.phys.get(phys);
    e.material = material;
    e.matrix = m;
    return b.embeds.elms() - 1;
  }
};
} // namespace build_pass_test

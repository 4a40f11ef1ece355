// The world build end to end on the 3 x 3-area fixture world: the game
// files it writes read back by the game's own world manager, the chunks of
// each area file in order, the same files with one worker and with eight,
// and the guards (a stop, an area size change, duplicate ids and waypoint
// names, waypoint names that would leave their folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "application/state.h"
#include "base/cache_loader.h"
#include "base/multi_threaded_call.h"
#include "base/thread.h"
#include "edit/world/area.h"
#include "edit/world/build.h"
#include "edit/world/build_messages.h"
#include "edit/world/build_state.h"
#include "edit/world/obj_class.h"
#include "edit/world/obj_decal.h"
#include "base/enum.h"
#include "file/data_path.h"
#include "graphics/effect_groups.h"
#include "graphics/shader.h"
#include "mvshdr/engine_shaders.h"
#include "game/obj_params.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_commands.h"
#include "edit_data.h"
#include "game/area_path.h"
#include "game/game_area.h"
#include "game/path_walker.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "gui/msg_box.h"
#include "mesh/meshes.h"
#include "physics/physics_world.h"
#include "platform/physx/harness.h"
#include "platform/win32/api_log.h"
#include "terrain_mesh_fixture.h"
#include "testing/msg_lines.h"
#include "world_editor_fixture.h"
#include "world_frame.h"

using namespace MV;
namespace fs = std::filesystem;

namespace build_test {
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
Str         P(const std::string& s) { return Str(s.c_str()); }
// The message boxes asked for, as "title: text" lines (Heard makes and closes them).
constexpr auto Heard = MVTest::HearMsgBoxes;
constexpr auto Told = MVTest::MsgLines;
std::string Read(const fs::path& p) {
  std::ifstream     in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Every file under the folder, by its path relative to it.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).generic_string()] = Read(e.path());
  return out;
}

// Each mesh a closed box, its half size by its name.
Flt HalfSize(const Str& name) {
  const std::string n = U8(name);
  return n == "tree.mesh" ? 1.0f : n == "rock.mesh" ? 4.0f : n == "grass.mesh" ? 0.25f : 0.5f;
}

class BuildTest : public world_editor_test::WorldEditorTest {
 protected:
  Str oldData;
  // The terrain meshes' render buffers are made on the workers, on the stand-in display.
  world_test::MeshDisplay display;
  void SetUp() override {
    ResourceLoader<Mesh> = [](Mesh& m, const Str& name) {
      const Flt s = HalfSize(name);
      const Box b(Vec(-s, 0, -s), Vec(s, 2 * s, s));
      m.create(1);
      m.parts[0].base.create(b).quadToTri(2);
      m.box = b;
      return true;
    };
    WorldEditorTest::SetUp();
    Platform::Win32::Reset();
    Platform::PhysX::Harness::Reset();
    ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/")); // the terrain's physical parts are cooked
    Heard();
    // The decal types, for their companions.
    oldData = DataPath();
    fs::create_directories(dir.file("Data"));
    world_test::WriteObjTypes(dir.file("Data"), "   OBJ_STATIC,\n   OBJ_MESH_OVERLAY,\n   OBJ_DECAL,\n");
    // The water areas' effect group.
    std::string error;
    ASSERT_TRUE(EngineShaderWrite(dir.file("Data"), D.shaderModel(), "Water", EngineGroupText("Water"), error)) << error;
    DataPath(P(dir.file("Data") + "/"));
    Edit::InstallObjDecal();
    Edit::World.hmQuality = 0;
    MVEditData::FillBuildWorld();
  }
  void TearDown() override {
    Heard();
    MVEditData::ClearGlobals();
    WorldEditorTest::TearDown();
    for (const char* t : {"OBJ_DECAL", "OBJ_MESH_OVERLAY"}) Edit::SetObjClassFactory(t, nullptr);
    Shaders.del();
    EffectGroupsReset();
    DataPath(oldData);
    Physics.del();
    Platform::PhysX::Harness::Reset();
    Platform::Win32::Reset();
    _Meshes.del();
    ResourceLoader<Mesh> = nullptr;
  }
  std::string game() const { return dir.file("World") + "/Game"; }
  std::string gameArea(const VecI2& xz) const { return areaPath(game(), xz); }

  // The build as the build state runs it, on this thread: false when the
  // start refused it.
  bool build(bool clean, const RectI* rect, Int workers = 0) {
    MultiThreadedCallThreadsScope threads(workers);
    Edit::BuildState& b = Edit::WorldBuild;
    if (!b.start.prepare(Edit::World, clean, rect)) return false;
    b.world = &Edit::World;
    Edit::BuildBegin(b);
    Thread t;
    t.user = &b;
    Edit::BuildThread(t);
    Edit::BuildEnd(b);
    MsgBoxesUpdate();
    return true;
  }
  std::vector<std::string> chunkNames(const VecI2& xz) const {
    std::vector<std::string> names;
    for (const world_editor_test::ChunkSeen& c : world_editor_test::Chunks(Read(gameArea(xz))))
      names.push_back(c.name + " " + std::to_string(c.version));
    return names;
  }
};

UID FixtureId(Byte b) {
  UID id;
  for (Int i = 0; i < 16; i++) id.b[i] = Byte(b + i);
  return id;
}

// The areas as the game's world manager holds them once it has read their
// files around a position.
struct GameWorld {
  Game::WorldManager w;
  explicit GameWorld(const std::string& world) {
    w.init(Game::WORLD_MANUAL, 0);
    EXPECT_TRUE(w.NewTry(P(world)));
  }
  Game::Area::Data* around(const VecI2& centre, const VecI2& xz) {
    Memc<Game::WorldManager::AreaState> states;
    for (Int y = centre.y - 1; y <= centre.y + 1; y++)
      for (Int x = centre.x - 1; x <= centre.x + 1; x++) states.New().set(VecI2(x, y), Game::AREA_LOAD); // read here: the loader thread would wait for the display lock this thread holds
    w.areaSetState(states, true);
    Game::Area* a = w.areaGrid(xz, false);
    return a ? a->getData() : nullptr;
  }
};

TEST_F(BuildTest, TheGameStreamsTheWholeBuiltWorldAtTheCentreAndACorner) {
  ASSERT_TRUE(build(true, nullptr));
  EXPECT_EQ(Told(), "");
  EXPECT_EQ(Edit::World.areasLoaded.elms(), 0) << "the build's end unloads every area";
  EXPECT_FALSE(fs::exists(game() + "/" + U8(Edit::BuildStart::MARKER))) << "a complete build removes its marker";
  Game::WorldSettings settings;
  ASSERT_TRUE(settings.load(P(game() + "/Settings")));
  EXPECT_TRUE(settings.compatible(Edit::World.settings.world));
  for (Int z = 0; z < 3; z++)
    for (Int x = 0; x < 3; x++) EXPECT_TRUE(fs::exists(gameArea(VecI2(x, z)))) << x << ", " << z;

  GameWorld g(dir.file("World"));
  for (const VecI2 centre : {VecI2(1, 1), VecI2(0, 0)}) {
    SCOPED_TRACE(testing::Message() << "streamed around " << centre.x << ", " << centre.y);
    for (Int z = Max(0, centre.y - 1); z <= centre.y + 1; z++)
      for (Int x = Max(0, centre.x - 1); x <= centre.x + 1; x++) {
        Game::Area::Data* d = g.around(centre, VecI2(x, z));
        ASSERT_NE(d, nullptr);
        // Heights in metres at every sample (quality 0: every height).
        const Int res = Edit::World.hmRes();
        ASSERT_EQ(d->height().x(), res);
        for (Int y = 0; y < res; y++)
          for (Int i = 0; i < res; i++)
            EXPECT_NEAR(d->height().pixelF(i, y), MVEditData::BuildFixtureHeight(VecI2(x, z), i, y) * 32, 1e-4f);
        EXPECT_GT(d->mesh.meshes.elms(), 0) << "the terrain mesh";
        EXPECT_GT(d->phys().parts.elms(), 0) << "the terrain's physical part";
      }
  }
  Game::Area::Data* centre = g.around(VecI2(1, 1), VecI2(1, 1));
  ASSERT_NE(centre, nullptr);
  // The material of the largest weight, named back from the last index down.
  const Int at = Int(centre->materialMap.pixel(1, 1));
  ASSERT_LT(at, centre->materials.elms());
  EXPECT_EQ(U8(_Materials.name(centre->materials[at]())), "m3.mtrl");
  ASSERT_EQ(centre->constObjs.elms(), 1);
  EXPECT_EQ(centre->constObjs[0].id, FixtureId(MVEditData::BUILD_CONST_ID));
  ASSERT_EQ(centre->embedObjs.elms(), 1) << "the small tree stays a record of its area";
  EXPECT_EQ(U8(_Meshes.name(centre->embedObjs[0].mesh())), "tree.mesh");
  EXPECT_NEAR(centre->embedBox.max.y, 2.0f, 1e-4f);

  Game::Area::Data* corner = g.around(VecI2(0, 0), VecI2(0, 0));
  ASSERT_NE(corner, nullptr);
  ASSERT_EQ(corner->objs.elms(), 1);
  EXPECT_EQ(corner->objs[0].id, FixtureId(MVEditData::BUILD_DYNAMIC_ID));
  EXPECT_EQ(corner->embedObjs.elms(), 0);

  Game::Area::Data* grass = g.around(VecI2(1, 1), VecI2(2, 2));
  ASSERT_NE(grass, nullptr);
  ASSERT_EQ(grass->grassObjs.elms(), 1) << "one group for one mesh";
  EXPECT_EQ(grass->grassObjs[0].instances.elms(), 3);
  EXPECT_TRUE(grass->grassObjs[0].fade) << "its material does not bend like grass";

  Game::Area::Data* walk = g.around(VecI2(1, 1), VecI2(1, 0));
  ASSERT_NE(walk, nullptr);
  ASSERT_NE(walk->path(), nullptr);
  EXPECT_TRUE(walk->path()->walkable(0, 0));
  EXPECT_FALSE(walk->path()->walkable(Edit::World.path2DRes() - 1, 0));

  Game::Waypoint* road = g.w.findWaypoint(u"Road");
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->points.elms(), 2);
}

// The walkability grids of areas (0, 0) (all walkable) and (1, 0), whose
// blocked right half keeps a gap along its top row: the game's walker goes
// from one area into the other's blocked half only through that gap, and
// the navigation meshes carry a path across three areas.
TEST_F(BuildTest, PathsOverTheStreamedWorldCrossAreasAndAvoidTheBlockedRegion) {
  const Int cells = Edit::World.path2DRes();
  const Flt size = Edit::World.areaSize(), cell = size / Flt(cells);
  Edit::Area& open = *Edit::World.areaGet(VecI2(0, 0));
  open.path2DCreate();
  open.data()->path()->build();
  Game::AreaPath& walk = *Edit::World.areaGet(VecI2(1, 0))->data()->path();
  for (Int x = cells / 2; x < cells; x++) walk.walkable(x, cells - 1, true);
  walk.build();
  ASSERT_TRUE(build(true, nullptr));
  EXPECT_EQ(Told(), "");

  GameWorld g(dir.file("World"));
  ASSERT_NE(g.around(VecI2(1, 1), VecI2(1, 1)), nullptr);
  Memc<Game::WorldManager::AreaState> states;
  for (Int z = 0; z < 3; z++)
    for (Int x = 0; x < 3; x++) states.New().set(VecI2(x, z), Game::AREA_ACTIVE);
  g.w.areaSetState(states, true);
  ASSERT_TRUE(g.w.pathBuild());

  // The walker hands out one stretch at a time, its end first.
  const Vec from(8, 0, 8), to(size + 0.75f * size, 0, size - 0.5f * cell);
  ASSERT_TRUE(g.w.pathWalkable(from));
  ASSERT_TRUE(g.w.pathWalkable(to));
  EXPECT_FALSE(g.w.pathWalkable(Vec(size + 0.75f * size, 0, 0.5f * size))) << "the blocked half";
  Game::PathWalker walker;
  walker.graph = &g.w.path_graph;
  EXPECT_FALSE(walker.find(from, Vec(size + 0.75f * size, 0, 0.5f * size))) << "no way ends in the blocked half";
  Vec       at = from;
  Memc<Vec> points;
  for (Int stretch = 0; stretch < 64 && (Sqr(at.x - to.x) + Sqr(at.z - to.z)) > 0.01f; stretch++) {
    ASSERT_TRUE(walker.find(at, to)) << "stretch " << stretch << " from " << at.x << ", " << at.z;
    ASSERT_GT(walker.path.elms(), 0);
    for (Int i = walker.path.elms() - 1; i >= 0; i--) points.New() = Vec(walker.path[i].x, 0, walker.path[i].y);
    at = points.last();
  }
  ASSERT_NEAR(at.x, to.x, 0.1f);
  ASSERT_NEAR(at.z, to.z, 0.1f);
  Bool crossed = false;
  Flt  high = 0; // the furthest z the way reaches inside the blocked half's columns
  for (Int i = 0; i < points.elms(); i++) {
    const Vec& p = points[i];
    crossed |= p.x >= size;
    if (p.x >= size + 0.5f * size) high = Max(high, p.z);
  }
  EXPECT_TRUE(crossed);
  EXPECT_GE(high, size - cell) << "into the blocked half only along the gap";
  // Every step of the way on walkable cells, sampled at a quarter cell.
  Vec prev = from;
  for (Int i = 0; i < points.elms(); i++) {
    const Vec& p = points[i];
    const Int  n = Max(1, Int(Dist(prev, p) / (0.25f * cell)));
    for (Int k = 1; k <= n; k++) {
      const Vec q = prev + (p - prev) * (Flt(k) / Flt(n));
      EXPECT_TRUE(g.w.pathWalkable(q)) << q.x << ", " << q.z;
    }
    prev = p;
  }

  // The navigation meshes: from the first area to the third, through the second.
  const auto ground = [&](Flt x, Flt z) {
    const VecI2 area(Floor(x / size), Floor(z / size));
    const Int   res = Edit::World.hmRes();
    const Int   i = Mid(Int((x / size - area.x) * (res - 1) + 0.5f), 0, res - 1),
              y = Mid(Int((z / size - area.y) * (res - 1) + 0.5f), 0, res - 1);
    return Vec(x, MVEditData::BuildFixtureHeight(area, i, y) * size, z);
  };
  Memc<Vec> way;
  ASSERT_TRUE(g.w.path().find(ground(8, 16), ground(2 * size + 24, 16), way));
  ASSERT_GE(way.elms(), 2);
  EXPECT_NEAR(way.last().x, 2 * size + 24, 0.5f);
  EXPECT_NEAR(way.last().z, 16, 0.5f);
  EXPECT_NEAR(way[0].x, 8, 0.5f);
  states.clear();
  g.w.areaSetState(states, true);
}

TEST_F(BuildTest, EachAreaFileHoldsItsChunksInTheirOrder) {
  ASSERT_TRUE(build(true, nullptr));
  const std::vector<std::string> terrain = {"Heightmap 0", "Mesh 0", "Phys 0"};
  struct Row {
    VecI2                    xz;
    std::vector<std::string> after; // what follows the terrain's three
  } rows[] = {
      {VecI2(0, 0), {"Object 1", "PathMesh 0"}},
      // The tree stays a record; the rock, scaled unevenly, is clipped into its area and this one.
      {VecI2(1, 1), {"Const Object 1", "Embed Object 1", "Mesh 0", "Phys 0", "PathMesh 0"}},
      {VecI2(0, 1), {"Mesh 0", "Phys 0", "PathMesh 0"}},
      {VecI2(2, 2), {"Grass Object 0", "PathMesh 0"}},
      {VecI2(1, 0), {"AreaPath 0", "PathMesh 0"}},
      {VecI2(2, 1), {"Decal 0", "PathMesh 0"}},
      {VecI2(1, 2), {"Mesh Overlay 0", "PathMesh 0"}}, // never a "Decal"
      {VecI2(2, 0), {"Water 0", "PathMesh 0"}},        // the lake
      {VecI2(0, 2), {"Water 0", "PathMesh 0"}},        // the river
  };
  for (const Row& r : rows) {
    std::vector<std::string> want = terrain;
    want.insert(want.end(), r.after.begin(), r.after.end());
    EXPECT_EQ(chunkNames(r.xz), want) << r.xz.x << ", " << r.xz.y;
  }
}

TEST_F(BuildTest, OneWorkerAndEightWriteTheSameFiles) {
  ASSERT_TRUE(build(true, nullptr, 1));
  const std::map<std::string, std::string> one = Files(game());
  ASSERT_GE(one.size(), 10u);
  ASSERT_TRUE(build(true, nullptr, 8));
  const std::map<std::string, std::string> eight = Files(game());
  ASSERT_EQ(one.size(), eight.size());
  for (const auto& [name, bytes] : one) {
    ASSERT_TRUE(eight.count(name)) << name;
    EXPECT_TRUE(eight.at(name) == bytes) << name << " differs";
  }
}

TEST_F(BuildTest, AStopDuringTheTerrainLeavesNoLaterChunksAndAsksForACleanBuildNext) {
  // The stop comes as the terrain stage loads its first block.
  static Bool stopped;
  stopped = false;
  Edit::World.areaData = [](Edit::Area::Data*& slot, Edit::Area& a) {
    if (!stopped && Edit::World.progressText() == Edit::BuildStageText(Edit::BUILD_TERRAIN)) {
      Edit::WorldBuild.stop = true;
      stopped = true;
    }
    Edit::WorldEditor::AreaDataDefault(slot, a);
  };
  ASSERT_TRUE(build(true, nullptr));
  ASSERT_TRUE(stopped);
  EXPECT_EQ(Edit::World.progressText(), Edit::BuildStageText(Edit::BUILD_TERRAIN)) << "no later stage began";
  EXPECT_TRUE(fs::exists(game() + "/" + U8(Edit::BuildStart::MARKER)));
  EXPECT_FALSE(fs::exists(game() + "/Waypoint"));
  for (const auto& [name, bytes] : Files(game() + "/Area"))
    for (const world_editor_test::ChunkSeen& c : world_editor_test::Chunks(bytes))
      EXPECT_TRUE(c.name != "Water" && c.name != "PathMesh" && c.name != "Mesh Overlay") << name << ": " << c.name;
  Heard();
  Edit::World.areaData = Edit::WorldEditor::AreaDataDefault;
  const RectI visible(0, 0, 1, 1);
  EXPECT_FALSE(build(false, &visible));
  EXPECT_EQ(Told(), U8(Edit::BuildErrorTitle()) + ": " + U8(Edit::BuildCleanFirstText()) + "\n");
}

TEST_F(BuildTest, UpdateVisibleAfterAnAreaSizeChangeAsksForACleanBuildAndDeletesNothing) {
  ASSERT_TRUE(build(true, nullptr));
  const std::map<std::string, std::string> before = Files(game());
  Heard();
  Edit::World.settings.areaSize(64);
  Edit::World.visibleRect.set(0, 0, 1, 1);
  Edit::WorldCmd::BuildUpdateVisible();
  MsgBoxesUpdate();
  EXPECT_EQ(Told(), U8(Edit::BuildErrorTitle()) + ": " + U8(Edit::BuildCleanFirstText()) + "\n");
  EXPECT_EQ(StateNext == &Edit::StateBuild, false);
  EXPECT_TRUE(Files(game()) == before);
}

TEST_F(BuildTest, DuplicateIdsAndWaypointFileNamesAreToldOnceAtTheEnd) {
  // Another dynamic object with the first one's id, in another area.
  Edit::Obj& twin = Edit::World.objs.New();
  twin.type(true, "OBJ_STATIC");
  twin.access(true, Game::OBJ_ACCESS_DYNAMIC);
  twin.matrix = Matrix(Vec(2.5f * 32, 0, 0.5f * 32));
  twin.id = FixtureId(MVEditData::BUILD_DYNAMIC_ID);
  twin.attach(false);
  Edit::Waypoint& again = Edit::World.waypoints.New();
  again.name = u"Road";
  again.waypoint.New(Vec(1, 0, 1));
  again.setArea();
  ASSERT_TRUE(build(true, nullptr));
  const std::string told = Told();
  EXPECT_EQ(told.rfind("Error: Multiple objects with same UID were found.\nWaypoints not saved:\n\"Road\" (", 0), 0u)
      << told;
  EXPECT_NE(told.find("the same file name as " + U8(Edit::World.waypoints[0].id.asText())), std::string::npos) << told;
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n') > 0 && told.find("\nError") == std::string::npos, true)
      << "one message: " << told;
  Game::Waypoint first;
  ASSERT_TRUE(first.load(P(game() + "/Waypoint/Road")));
  EXPECT_EQ(first.points.elms(), 2) << "the first waypoint of the name keeps its file";
}

TEST_F(BuildTest, WaypointNamesNeverWriteOutsideTheirFolder) {
  MVEditData::ClearGlobals();
  const char16_t* names[] = {u"..", u".", u"../Outside", u"..\\..\\Far", u"a/../../b"};
  for (const char16_t* n : names) {
    Edit::Waypoint& w = Edit::World.waypoints.New();
    w.name = n; // as a pak may hold it, not cleaned by the editor's own rules
    w.waypoint.New(Vec(1, 0, 1));
    w.setArea();
  }
  ASSERT_TRUE(build(true, nullptr));
  const fs::path world = dir.file("World");
  for (const auto& e : fs::recursive_directory_iterator(dir.file("")))
    if (e.is_regular_file()) {
      const std::string rel = fs::relative(e.path(), world).generic_string();
      const bool        known = rel.rfind("Edit/", 0) == 0 || rel.rfind("Game/Area/", 0) == 0 ||
                         rel.rfind("Game/Waypoint/", 0) == 0 || rel == "Game/Settings" || rel.rfind("../Session/", 0) == 0 ||
                         rel.rfind("../Data/", 0) == 0; // the test's own data folder
      EXPECT_TRUE(known) << rel;
    }
  std::vector<std::string> saved;
  for (const auto& e : fs::directory_iterator(game() + "/Waypoint")) saved.push_back(e.path().filename().string());
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, (std::vector<std::string>{"....Far", "..Outside", "a....b"}));
  const std::string told = Told();
  EXPECT_NE(told.find("\"..\" ("), std::string::npos) << told;
  EXPECT_NE(told.find("\".\" ("), std::string::npos) << told;
}

} // namespace build_test

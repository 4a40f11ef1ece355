/*
 * Builds areas, objects and records with fixed content and turns them into bytes or files through
 * the engine's savers. The fill functions put their data into the shared Edit::World; the byte
 * functions save into a memory file and return what it holds; WriteFixtures and WriteSeeds combine
 * both and write to disk. Because the world is shared, order counts: FillGlobals has to run before
 * GlobalObjectBytes and RiverBadEdgesBytes, which index its containers directly, and the world's
 * resolutions have to be set before areas are filled.
 */
#include "edit_data.h"

#include <filesystem>
#include <fstream>

#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_editor.h"
#include "file/chunk.h"
#include "file/file.h"
#include "game/area_path.h"
#include "graphics/water_params.h"

using namespace MV;

namespace MVEditData {
namespace {
// Fixed ids and times, so that the files are the same at every run.
UID FixedId(Byte b) {
  // Sixteen consecutive byte values from b on: FixedId(1) holds 1 to 16 and FixedId(17) holds 17
  // to 32. Values past 255 wrap to 0.
  UID id;
  for (Int i = 0; i < 16; i++) id.b[i] = Byte(b + i);
  return id;
}
DateTime FixedTime(Int day) {
  DateTime t;
  t.year = 2020, t.month = 5, t.day = Byte(day), t.hour = 12, t.minute = 30, t.second = 15;
  return t;
}

std::string Bytes(File& f) {
  // The size is taken first, then the file is rewound, because the saver leaves the position at
  // the end.
  std::string s(size_t(f.size()), '\0');
  f.pos(0);
  f.get(s.data(), Int(s.size()));
  return s;
}

// Objects stand a quarter of an area apart on the centre row. In area (1, 0) with size 64, i = 2
// gives x = 1.75 * 64 = 112 and z = 32. An i of 3 would already land on the border of the next
// area.
Vec ObjPos(const VecI2& xz, Int i) {
  const Flt s = Edit::World.areaSize();
  return Vec((Flt(xz.x) + 0.25f + 0.25f * Flt(i)) * s, 0, (Flt(xz.y) + 0.5f) * s);
}

bool Write(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// A global object of no particular kind: the base record only.
struct Marker : Edit::ObjGlobal {
  Bool is() const override { return true; }
  void setArea() override { setAreaRect(); }
};
} // namespace

const char* const UnknownChunkName = "Weather";
// The length is given because the fourth byte is zero; made from the bare literal, the string
// would end after three bytes.
std::string       UnknownChunkBytes() { return std::string("\x01\x02\x03\x00\xFFrain", 9); }

// Unloading first drops what an earlier fill left in the area, so a repeated call starts from an
// empty one. The heightmap and the path grid are each created before they are written to.
Edit::Area& FillArea(const VecI2& xz) {
  Edit::Area& a = *Edit::World.areaGet(xz);
  a.unload(true);
  a.load();
  a.hmCreate(false, false);
  a.heightmap()->height(1, 2, 0.5f);
  for (Int i = 0; i < 3; i++) {
    Edit::Obj& o = Edit::World.objs.New();
    o.type(true, "OBJ_STATIC");
    o.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    o.matrix = Matrix(ObjPos(xz, i));
    o.id = FixedId(Byte(16 * i + 1));
    o.attach(false);
    if (i == 1) {
      // The selection is held twice, in the object's flag and in the world's objSel list, and both
      // are set so that they agree.
      o.selected = true;
      Edit::World.objSel.include(&o);
    }
  }
  a.path2DCreate();
  a.data()->path()->walkable(1, 1, false);
  a.data()->path()->build();
  Edit::Area::Data::Chunk& k = a.data()->chunks.New();
  k.name = UnknownChunkName;
  k.version = 3;
  const std::string b = UnknownChunkBytes();
  k.data.setNum(Int(b.size()));
  for (size_t i = 0; i < b.size(); i++) k.data[Int(i)] = Byte(b[i]);
  Edit::World.delUndo(); // the making is no user's step
  return a;
}

std::string AreaBytes(Edit::Area& area, bool all) {
  File f;
  f.writeMem();
  area.save(f, all);
  return Bytes(f);
}

// The objects are bare Game::ObjParams, without the id and selection FillArea gives its own.
// ObjPos keeps them inside the area for up to three; the callers here ask for two.
std::string LegacyAreaBytes(const VecI2& xz, Int objects) {
  File f;
  f.writeMem();
  {
    // The inner block destroys the chunk writer before Bytes reads the file.
    ChunkWriter cw(f);
    File&       c = *cw.beginChunk(u"Object", 0);
    c.putUInt(UInt(objects));
    for (Int i = 0; i < objects; i++) {
      Game::ObjParams o;
      o.type(true, "OBJ_STATIC");
      o.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
      o.matrix = Matrix(ObjPos(xz, i));
      o.saveData(c);
    }
    Edit::Heightmap h;
    h.create(Edit::World.hmRes(), 0.25f, MaterialPtr(), false, null, null, null, null, null, null, null, null);
    h.save(*cw.beginChunk(u"Heightmap", 0));
  }
  return Bytes(f);
}

// Any version other than 0 gives the version 1 record. The two differ in area size (48 and 32) and
// path resolution (24 and 16), so a reader's result shows which form it took. Both use local
// records and leave the world's settings alone.
std::string WorldSettingsBytes(Int version) {
  File f;
  f.writeMem();
  if (version == 0) {
    Game::WorldSettings w;
    w.areaSize(48).hmRes(33).path2DRes(24);
    w.save(f);
  } else {
    Edit::WorldSettings s;
    s.areaSize(32).hmRes(33).path2DRes(16);
    s.ctrlRadius(0.5f).ctrlHeight(1.75f).maxClimb(0.4f).maxSlope(0.6f).cellSize(0.25f);
    for (Int i = 0; i < Edit::WorldSettings::TIMES; i++) s.time[i] = FixedTime(i + 1);
    // Has to follow the loop, which stamps this entry as well.
    s.time[Edit::WorldSettings::CELL_HEIGHT].zero(); // never changed
    s.save(f);
  }
  return Bytes(f);
}

std::string GlobalRecordBytes(Int version, const std::string& extra) {
  File f;
  f.writeMem();
  if (version == 0) {
    // The older record held the rectangle of areas.
    f.cmpUIntV(0).putInt(2).putInt(3).putInt(2).putInt(3);
  } else {
    // With areas of 64, x from 144 to 176 is 2.25 to 2.75 areas and y from 208 to 240 is 3.25 to
    // 3.75, so the rectangle lies inside area (2, 3), the one the version 0 branch names as both
    // corners.
    Marker m;
    m.rect = Rect(144, 208, 176, 240);
    m.save(f);
  }
  f.put(extra.data(), Int(extra.size()));
  return Bytes(f);
}

// Appends without clearing. GlobalObjectBytes finds the records by index, so the containers should
// be empty before this runs.
void FillGlobals() {
  Edit::WorldEditor& w = Edit::World;
  Edit::Waypoint&    patrol = w.waypoints.New();
  patrol.name = u"Patrol";
  for (const Vec& p : {Vec(10, 1, 10), Vec(20, 2, 10), Vec(20, 3, 30)}) patrol.waypoint.New(p);
  patrol.waypoint.loopMode = Game::WAYPOINT_LOOP;
  Edit::Waypoint& guard = w.waypoints.New();
  guard.name = u"Guard Walk";
  for (const Vec& p : {Vec(-5, 0, 40), Vec(5, 0.5f, 40)}) guard.waypoint.New(p);
  guard.waypoint.loopMode = Game::WAYPOINT_PING_PONG;
  Edit::Lake& lake = w.lakes.New();
  lake.depth = 4;
  Memc<Vec>& square = lake.polys.New();
  for (const Vec& p : {Vec(0, 2, 0), Vec(10, 2, 0), Vec(10, 2, 10), Vec(0, 2, 10)}) square.New() = p;
  // Two points enclose no surface, which gives the lake a degenerate polygon beside the regular
  // one.
  Memc<Vec>& pair = lake.polys.New();
  pair.New() = Vec(20, 2, 0);
  pair.New() = Vec(25, 2, 5);
  Edit::River& river = w.rivers.New();
  river.depth = 2;
  const Flt radii[4] = {3, 2, 1.5f, 1};
  const Vec pos[4] = {Vec(0, 0, 50), Vec(10, 0, 50), Vec(20, 0, 55), Vec(10, 0, 60)};
  for (Int i = 0; i < 4; i++) river.vtxs.New() = Edit::River::Vtx{radii[i], pos[i]};
  river.edges.New() = VecI2(0, 1);
  river.edges.New() = VecI2(1, 2);
  river.edges.New() = VecI2(1, 3);
  // The addresses are taken after all the records were added, and patrol is used again although
  // guard followed it, so the container must not move its elements as it grows. setArea() comes
  // after the points it has to cover.
  Edit::ObjGlobal* objs[4] = {&patrol, &guard, &lake, &river};
  for (Int i = 0; i < 4; i++) {
    objs[i]->setArea();
    objs[i]->id = FixedId(Byte(100 + 16 * i));
    objs[i]->time = FixedTime(10 + i);
  }
}

void ClearGlobals() {
  Edit::World.waypoints.clear();
  Edit::World.lakes.clear();
  Edit::World.rivers.clear();
}

// 0 and 1 index the waypoints, 2 is the first lake, and any other value gives the first river. The
// casts give the branches one common pointer type.
std::string GlobalObjectBytes(int which) {
  Edit::WorldEditor& w = Edit::World;
  const Edit::ObjGlobal* o = which < 2 ? static_cast<const Edit::ObjGlobal*>(&w.waypoints[which])
                             : which == 2 ? static_cast<const Edit::ObjGlobal*>(&w.lakes[0])
                                          : static_cast<const Edit::ObjGlobal*>(&w.rivers[0]);
  File f;
  f.writeMem();
  o->save(f);
  return Bytes(f);
}

std::string WaypointV0Bytes() {
  Game::Waypoint wp;
  wp.New(Vec(150, 0, 210)).New(Vec(170, 1, 230));
  File f;
  f.writeMem();
  // The same single area as in GlobalRecordBytes. With areas of 64 both points lie in it: x 150
  // and 170 are 2.34 and 2.66 areas, z 210 and 230 are 3.28 and 3.59.
  f.cmpUIntV(0).putInt(2).putInt(3).putInt(2).putInt(3);
  f.putStr(u"Old Road");
  wp.saveData(f);
  return Bytes(f);
}

std::string RiverBadEdgesBytes() {
  // A copy, so the world's river keeps its valid edges. FillGlobals gives it four vertices, 0 to
  // 3, which puts 99 out of range.
  Edit::River r = Edit::World.rivers[0];
  r.edges.New() = VecI2(2, 99);
  r.edges.New() = VecI2(1, 1);
  File f;
  f.writeMem();
  r.save(f);
  return Bytes(f);
}

bool WriteWaterFiles(const std::string& folder) {
  std::filesystem::create_directories(folder);
  WaterParams calm, murky;
  calm.density_underwater = 0.1f;
  murky.density_underwater = 0.9f;
  murky.color = Vec(0.3f, 0.35f, 0.2f);
  return calm.save(Str((folder + "/calm.water").c_str())) && murky.save(Str((folder + "/murky.water").c_str()));
}

bool WriteFixtures(const std::string& folder) {
  // The world's folders are kept here and put back at the end, since the fixtures are made with
  // the world pointed at the target folder.
  const Str saveTemp = Edit::World.dirTemp, saveSave = Edit::World.dirSave;
  Edit::World.setDirs(S, Str(folder.c_str()));
  std::filesystem::create_directories(std::filesystem::path(folder) / "Area");
  Edit::Area& a = FillArea(VecI2(0, 0));
  bool        ok = a.save(folder.c_str());
  // Write stands before "&& ok", so each file is still tried after an earlier one failed, while
  // the failure stays in ok.
  ok = Write(std::filesystem::path(folder) / "Area" / "1, 0", LegacyAreaBytes(VecI2(1, 0), 2)) && ok;
  ok = Write(std::filesystem::path(folder) / "Settings", WorldSettingsBytes(1)) && ok;
  ok = Write(std::filesystem::path(folder) / "Settings0", WorldSettingsBytes(0)) && ok;
  ok = Write(std::filesystem::path(folder) / "Global-1", GlobalRecordBytes(1)) && ok;
  ok = Write(std::filesystem::path(folder) / "Global-0", GlobalRecordBytes(0)) && ok;
  Edit::World.delAreas();
  Edit::World.setDirs(saveSave, saveTemp);
  return ok;
}

bool WriteSeeds(const std::string& fuzz_folder) {
  const std::filesystem::path corpus = std::filesystem::path(fuzz_folder) / "corpus";
  bool                        ok = true;
  auto seed = [&](const char* target, const char* what, const std::string& bytes) {
    ok = Write(corpus / target / (std::string("seed-") + what), bytes) && ok;
  };
  // Set before any area is loaded: FillArea and LegacyAreaBytes size their heightmaps by it, and 5
  // samples a side keep the seeds short.
  Edit::World.settings.hmRes(5).path2DRes(8);
  Edit::Area& empty = *Edit::World.areaGet(VecI2(3, 3));
  empty.load();
  seed("edit_area_file", "empty", AreaBytes(empty, true));
  Edit::Area& a = FillArea(VecI2(0, 0));
  seed("edit_area_file", "all", AreaBytes(a, true));
  seed("edit_area_file", "unselected", AreaBytes(a, false));
  seed("edit_area_file", "legacy", LegacyAreaBytes(VecI2(0, 0), 2));
  Edit::World.delAreas();
  // The settings change only once the areas built on the old ones are gone.
  Edit::World.settings.reset().areaSize(64);
  seed("edit_world_settings", "version1", WorldSettingsBytes(1));
  seed("edit_world_settings", "version0", WorldSettingsBytes(0));
  seed("edit_global_records", "version1", GlobalRecordBytes(1, std::string("\x02\x00\x00\x00", 4)));
  seed("edit_global_records", "version0", GlobalRecordBytes(0, std::string("\x01\x00\x00\x00", 4)));
  // The waypoint, lake and river records: a first byte chooses the kind.
  FillGlobals();
  const char* names[4] = {"patrol", "guard", "lake", "river"};
  // The kind byte is not the index: both waypoints are 0, so the river, index 3, is written with a
  // 2 in front.
  const char  kinds[4] = {0, 0, 1, 2};
  for (int i = 0; i < 4; i++) seed("edit_global_object_records", names[i], std::string(1, kinds[i]) + GlobalObjectBytes(i));
  seed("edit_global_object_records", "waypoint0", std::string(1, '\0') + WaypointV0Bytes());
  seed("edit_global_object_records", "river_bad_edges", std::string(1, '\2') + RiverBadEdgesBytes());
  // Only now, because RiverBadEdgesBytes still copies the world's river.
  ClearGlobals();
  return ok;
}

// --- the world build's fixture -------------------------------------------------------------------
Flt BuildFixtureHeight(const VecI2& area, Int x, Int y) {
  // An area has one interval fewer than samples. With 33 samples, x = 32 in area (0, 0) and x = 0
  // in area (1, 0) are both global sample 32 and get height 0.32.
  const Int res = Edit::World.hmRes() - 1;
  // Global sample coordinates: neighbours agree on their shared border.
  return 0.01f * Flt(area.x * res + x) + 0.02f * Flt(area.y * res + y);
}

namespace {
Edit::Obj& BuildObj(const VecI2& xz, const Vec& at, Game::OBJ_ACCESS access, const char16_t* mesh, Byte id) {
  // at.x and at.z are fractions of an area and at.y is a plain world height: 0.9 in area (0, 1) of
  // size 64 gives x = 57.6. A null mesh leaves the object without one.
  const Flt  s = Edit::World.areaSize();
  Edit::Obj& o = Edit::World.objs.New();
  o.type(true, "OBJ_STATIC");
  o.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  o.access(true, access);
  if (mesh) o.mesh(true, MeshPtr().get(mesh));
  o.matrix = Matrix(Vec((Flt(xz.x) + at.x) * s, at.y, (Flt(xz.y) + at.z) * s));
  o.id = FixedId(id);
  o.attach(false);
  return o;
}
} // namespace

void FillBuildWorld() {
  Edit::WorldEditor& w = Edit::World;
  const MaterialPtr  m1 = MaterialPtr().get(u"m1.mtrl"), m2 = MaterialPtr().get(u"m2.mtrl"),
                    m3 = MaterialPtr().get(u"m3.mtrl");
  for (Int z = 0; z < 3; z++)
    for (Int x = 0; x < 3; x++) {
      Edit::Area& a = *w.areaGet(VecI2(x, z));
      a.unload(true);
      a.load();
      a.hmCreate(false, false);
      Edit::Heightmap& h = *a.heightmap();
      for (Int y = 0; y < h.resolution(); y++)
        for (Int i = 0; i < h.resolution(); i++) {
          h.height(i, y, BuildFixtureHeight(a.xz(), i, y));
          h.setMaterial(i, y, m1, 1, MaterialPtr(), 0, MaterialPtr(), 0);
        }
    }
  // After the loop, which would otherwise paint m1 over it. The weights 0.3, 0.6 and 0.1 add up to
  // 1.
  w.areaGet(VecI2(1, 1))->heightmap()->setMaterial(1, 1, m2, 0.3f, m3, 0.6f, m1, 0.1f);
  BuildObj(VecI2(0, 0), Vec(0.5f, 0, 0.5f), Game::OBJ_ACCESS_DYNAMIC, u"box.mesh", BUILD_DYNAMIC_ID);
  BuildObj(VecI2(1, 1), Vec(0.25f, 0, 0.5f), Game::OBJ_ACCESS_CONST, null, BUILD_CONST_ID);
  BuildObj(VecI2(1, 1), Vec(0.5f, 0, 0.5f), Game::OBJ_ACCESS_EMBED, u"tree.mesh", 0x60);
  Edit::Obj& rock = BuildObj(VecI2(0, 1), Vec(0.9f, 0, 0.5f), Game::OBJ_ACCESS_EMBED, u"rock.mesh", 0x70);
  rock.scale(true, Vec(2, 1, 1)); // an override: a scale of the matrix alone does not survive a load
  for (Int i = 0; i < 3; i++)
    BuildObj(VecI2(2, 2), Vec(0.25f + 0.25f * Flt(i), 0, 0.5f), Game::OBJ_ACCESS_GRASS, u"grass.mesh", Byte(0x80 + 16 * i));
  // Decals take their companion when the caller installed its factory.
  Edit::Obj& decal = BuildObj(VecI2(2, 1), Vec(0.5f, 0, 0.5f), Game::OBJ_ACCESS_DYNAMIC, null, 0x90);
  decal.type(true, "OBJ_DECAL").material(true, m1).scale(true, Vec(4, 4, 4));
  // Called last, when type, material and scale hold their final values; BuildObj had made the
  // object an "OBJ_STATIC".
  decal.setClass();
  // At the terrain's height in the middle of its area, which it covers.
  const Int  mid = (w.hmRes() - 1) / 2;
  // BuildFixtureHeight counts in areas and BuildObj takes a world height, hence the factor. With
  // 33 samples mid is 16, the height is 0.01 * 48 + 0.02 * 80 = 2.08, and areas of 64 make that
  // 133.12.
  Edit::Obj& overlay = BuildObj(VecI2(1, 2), Vec(0.5f, BuildFixtureHeight(VecI2(1, 2), mid, mid) * w.areaSize(), 0.5f),
                                Game::OBJ_ACCESS_DYNAMIC, null, 0x98);
  overlay.type(true, "OBJ_MESH_OVERLAY").material(true, m2).scale(true, Vec(4, 4, 4));
  overlay.setClass();
  const Flt   size = w.areaSize();
  Edit::Lake& lake = w.lakes.New();
  lake.depth = 2;
  Memc<Vec>& shore = lake.polys.New();
  for (const Vec2& p : {Vec2(2.25f, 0.25f), Vec2(2.25f, 0.75f), Vec2(2.75f, 0.75f), Vec2(2.75f, 0.25f)})
    shore.New() = Vec(p.x * size, 1, p.y * size);
  Edit::River& river = w.rivers.New();
  river.depth = 1;
  river.vtxs.New() = Edit::River::Vtx{2, Vec(0.2f * size, 1, 2.5f * size)};
  river.vtxs.New() = Edit::River::Vtx{2, Vec(0.8f * size, 1, 2.5f * size)};
  river.edges.New() = VecI2(0, 1);
  // Both rectangles are worked out once the shore and the vertices are in place.
  lake.setArea();
  river.setArea();
  lake.id = FixedId(0xB0);
  river.id = FixedId(0xC0);
  Edit::Area& walk = *w.areaGet(VecI2(1, 0));
  walk.path2DCreate();
  // Blocking starts at cells / 2: of 16 columns, 8 to 15 are closed. build() follows when all
  // cells are set.
  const Int cells = w.path2DRes();
  for (Int y = 0; y < cells; y++)
    for (Int x = cells / 2; x < cells; x++) walk.data()->path()->walkable(x, y, false);
  walk.data()->path()->build();
  Edit::Waypoint& road = w.waypoints.New();
  road.name = u"Road";
  road.waypoint.New(Vec(0.5f * size, 0, 0.5f * size));
  road.waypoint.New(Vec(2.5f * size, 0, 2.5f * size));
  road.setArea();
  road.id = FixedId(0xA0);
  w.delUndo();
}
} // namespace MVEditData

// The gameplay worlds. "World/world.world": a small house on a flat plot of
// four areas. Each area has its heightmap and material map, a ground mesh
// and its physical body, a path mesh and a walkability grid; the house
// (walls, floor, furniture, a door, items and lights) stands in area (0, 0),
// and the waypoint "start" is inside it. "World/tutorialroom.world": one
// area with a closed room, its bed and the waypoints "start" and
// "Cut_tutorial_vedrin". Object models are boxes saved as
// mesh and physical-body files under "Obj/", with their materials under
// "Mtrl/".
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "game/area_path.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/path_mesh.h"
#include "game/path_settings.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "game_data.h"
#include "game_data_parts.h"
#include "ground_kinds.h"
#include "placed_objects.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "animation/skeleton.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr Flt  AREA_SIZE = WORLD_AREA_SIZE;
constexpr Int  HM_RES = 33, PATH_RES = 32;
constexpr char WORLD[] = "World/world.world";
constexpr char TUTORIAL_ROOM[] = "World/tutorialroom.world";
const VecI2    AREAS[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// --- models ------------------------------------------------------------------------------------

struct Model {
  const char* name; // under "Obj/", without extension
  const char* material;
  Box         box;
};
// The house is 8 m square with 2.6 m walls; the door opening is in the
// south wall (z = 0), whose two halves leave 1 m between them.
const Model MODELS[] = {
    {"House/wall_long", "Mtrl/House/wall.mtrl", Box(Vec(-4, 0, -0.1f), Vec(4, 2.6f, 0.1f))},
    {"House/wall_half", "Mtrl/House/wall.mtrl", Box(Vec(-1.75f, 0, -0.1f), Vec(1.75f, 2.6f, 0.1f))},
    {"House/floor", "Mtrl/House/wood.mtrl", Box(Vec(-4, 0, -4), Vec(4, 0.05f, 4))},
    {"House/table", "Mtrl/House/wood.mtrl", Box(Vec(-0.6f, 0, -0.4f), Vec(0.6f, 0.75f, 0.4f))},
    {"House/bed", "Mtrl/House/cloth.mtrl", Box(Vec(-1, 0, -0.45f), Vec(1, 0.5f, 0.45f))},
    {"House/door", "Mtrl/House/wood.mtrl", Box(Vec(-0.5f, 0, -0.04f), Vec(0.5f, 2.1f, 0.04f))},
    {"Items/cup", "Mtrl/House/cloth.mtrl", Box(Vec(-0.05f, 0, -0.05f), Vec(0.05f, 0.1f, 0.05f))},
    {"Items/key", "Mtrl/House/wall.mtrl", Box(Vec(-0.05f, 0, -0.03f), Vec(0.05f, 0.02f, 0.03f))},
    {"Items/crate", "Mtrl/House/wood.mtrl", Box(Vec(-0.2f, 0, -0.2f), Vec(0.2f, 0.35f, 0.2f))},
    {"Items/notebook", "Mtrl/House/cloth.mtrl", Box(Vec(-0.1f, 0, -0.07f), Vec(0.1f, 0.03f, 0.07f))},
    {"House/lamp", "Mtrl/House/wall.mtrl", Box(Vec(-0.1f, -0.2f, -0.1f), Vec(0.1f, 0, 0.1f))},
    {"Special/fireball", "Mtrl/House/cloth.mtrl", Box(Vec(-0.1f, -0.1f, -0.1f), Vec(0.1f, 0.1f, 0.1f))},
};

struct MaterialDef {
  const char* name;
  Vec4        color;
  const char* groundKind; // the material user type the footsteps read
};
const MaterialDef MATERIALS[] = {
    {"Mtrl/ground.mtrl", Vec4(0.35f, 0.5f, 0.25f, 1), "grass"},
    {"Mtrl/House/wall.mtrl", Vec4(0.85f, 0.82f, 0.75f, 1), "concrete"},
    {"Mtrl/House/wood.mtrl", Vec4(0.55f, 0.38f, 0.22f, 1), "wood"},
    {"Mtrl/House/cloth.mtrl", Vec4(0.5f, 0.55f, 0.7f, 1), "carpet"},
};

bool WriteMaterials(Out& out) {
  for (const MaterialDef& d : MATERIALS) {
    Material m;
    m.color = d.color;
    m.user_type_name = d.groundKind;
    if (!out.done(d.name, m.save(out.path(d.name)))) return false;
  }
  return true;
}

// A box mesh with normals, saved with its render form: loading builds none,
// and a part without one gets no technique and is never drawn.
void BoxMesh(Mesh& m, const Box& box, const char* material) {
  m.create(1);
  m.parts[0].base.create(box).setNormals();
  MaterialPtr mp;
  mp.require(Str(material));
  m.parts[0].setMaterial(mp);
  m.parts[0].render.create(m.parts[0].base, ~0u, true, true); // the techniques are chosen by the loader
  m.setBox();
}

bool WriteModel(Out& out, const Model& md) {
  const std::string base = std::string("Obj/") + md.name;
  Mesh              m;
  BoxMesh(m, md.box, md.material);
  PhysBody b;
  b.parts.New().create(md.box);
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", b.save(out.path(base + ".phys")));
}

bool WriteModels(Out& out) {
  for (const Model& md : MODELS)
    if (!WriteModel(out, md)) return false;
  return true;
}

// --- objects -----------------------------------------------------------------------------------


// The house's objects, in area (0, 0) around the house centre (8, 0, 8).
// The area of the world holding a point; points off the world's edge go to
// the nearest area.
VecI2 AreaUnder(const Vec& pos) {
  const auto cell = [](Flt v) { return Max(0, Min(1, Int(std::floor(v / AREA_SIZE)))); };
  return VecI2(cell(pos.x), cell(pos.z));
}

std::vector<Game::AreaObj> HouseObjects() {
  const Vec c(8, 0, 8);
  std::vector<Game::AreaObj> v;
  Int n = 0;
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_long", c + Vec(0, 0, 4)));
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_long", c + Vec(-4, 0, 0), PI_2));
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_long", c + Vec(4, 0, 0), PI_2));
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_half", c + Vec(-2.25f, 0, -4)));
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_half", c + Vec(2.25f, 0, -4)));
  v.push_back(Placed(++n, "OBJ_STATIC", "House/floor", c));
  v.push_back(Placed(++n, "OBJ_STATIC", "House/table", c + Vec(1.5f, 0.05f, 1)));
  v.push_back(Placed(++n, "OBJ_STATIC", "House/bed", c + Vec(-2.5f, 0.05f, 2.8f)));
  // The entrance, the first leaf of its double door (the second stands
  // beside it, scenes_01_07_data.cpp).
  v.push_back(WithText(Placed(++n, "OBJ_DOOR", "House/door", c + Vec(0, 0.05f, -4)), u"name", u"maindoor01"));
  // The items on and by the table, from their templates.
  v.push_back(FromTemplate(++n, "Obj/Items/cup.obj", c + Vec(1.3f, 0.8f, 0.7f)));
  v.push_back(FromTemplate(++n, "Obj/Items/key.obj", c + Vec(1.0f, 0.8f, 0.76f)));
  v.push_back(FromTemplate(++n, "Obj/Items/crate.obj", c + Vec(-1.5f, 0.05f, -1.5f)));
  // The player at the waypoint "start" by the north wall, facing the door.
  v.push_back(FromTemplate(++n, "Obj/Characters/vedrin.obj", Vec(8.5f, 0.05f, 10.8f), PI));
  for (Int i = 0; i < 2; i++) {
    Game::AreaObj lamp = Placed(++n, "OBJ_LIGHT_CONE", "House/lamp", c + Vec(i ? 2.0f : -2.0f, 2.5f, 0));
    NewParam(lamp, u"color", PARAM_VEC).value.v = Vec(1, 0.9f, 0.7f);
    NewParam(lamp, u"angle", PARAM_FLT).value.f = 1.2f;
    NewParam(lamp, u"falloff", PARAM_FLT).value.f = 0.5f;
    lamp.sortParams();
    v.push_back(lamp);
  }
  HouseDoorsAndCharacters(v, n);
  // The notebook on the table beside the cup (after the others: their ids stay).
  v.push_back(FromTemplate(++n, "Obj/Items/notebook.obj", c + Vec(1.6f, 0.8f, 0.75f)));
  HouseCameraMarkers(v, n);
  HouseWalkers(v, n);
  HouseSceneryAndRooms(v, n);
  HouseItemKinds(v, n);
  HouseUsables(v, n);
  HouseWorldObjects(v, n);
  HouseKitchen(v, n);
  HouseGuest01(v, n);
  HouseFurnishings(v, n);
  HouseDecor(v, n);
  HouseChoresProps(v, n);
  HouseWeather(v, n);
  HouseJanitor(v, n);
  HouseButcher(v, n);
  HouseTom(v, n);
  HouseAgnes(v, n);
  HouseMaid02(v, n);
  HouseButler(v, n);
  HouseMaid03naked(v, n);
  HouseTutor(v, n);
  HouseMaid03(v, n);
  HouseDriver(v, n);
  HouseGrandfather(v, n);
  HouseGuest02(v, n);
  HouseMother(v, n);
  HouseGardener(v, n);
  HouseScenes08To13(v, n);
  HouseScenes19To21(v, n);
  HousePolice02(v, n);
  HouseMechanic(v, n);
  HouseScenes31To34(v, n);
  HousePolice01(v, n);
  HouseScenes01To07(v, n);
  HouseFog(v, n);
  HouseScenes14To18(v, n);
  HouseGuest01Wine(v, n);
  HouseFather(v, n);
  HouseScenes22(v, n);
  HouseScenes27To30(v, n);
  return v;
}

// --- areas -------------------------------------------------------------------------------------

// The tutorial room: a closed room of the house's walls with a bed, in one
// area; the player arrives at "start" in its middle and wakes up on the bed
// at "Cut_tutorial_vedrin".
std::vector<Game::AreaObj> TutorialRoomObjects() {
  const Vec c(8, 0, 8);
  std::vector<Game::AreaObj> v;
  Int n = 100;
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_long", c + Vec(0, 0, 4)));
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_long", c + Vec(0, 0, -4)));
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_long", c + Vec(-4, 0, 0), PI_2));
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_long", c + Vec(4, 0, 0), PI_2));
  v.push_back(Placed(++n, "OBJ_STATIC", "House/floor", c));
  v.push_back(Placed(++n, "OBJ_STATIC", "House/bed", c + Vec(-2.5f, 0.05f, 2.8f)));
  TutorialRoomLessons(v, n);
  return v;
}

// The cells of an 8 m room's walls around (8, 8), with an opening in the
// south wall when `door`.
void BlockRoomWalls(Game::AreaPath& path, bool door) {
  for (Int i = 4; i <= 12; i++) {
    path.walkable(4, i, false), path.walkable(12, i, false), path.walkable(i, 12, false);
    if (!door || i < 7 || i > 8) path.walkable(i, 4, false);
  }
}

bool WriteArea(Out& out, const std::string& world, const VecI2& xz, const PathSettings& ps,
               const std::vector<Game::AreaObj>& objs, bool door) {
  Game::Area       area(xz, nullptr);
  Game::Area::Data d(area);
  d._height.createSoft(HM_RES, HM_RES, 1, IMAGE_F32);
  d.materialMap.createSoft(HM_RES, HM_RES, 1, IMAGE_I8);
  for (Int y = 0; y < HM_RES; y++)
    for (Int x = 0; x < HM_RES; x++) {
      d._height.pixelF(x, y, 0);
      d.materialMap.pixel(x, y, 0);
    }
  d.materials.New().require(u"Mtrl/ground.mtrl");
  PaintGroundKinds(d, xz);

  // The ground: a slab whose top is the terrain at height 0.
  const Vec lo(Flt(xz.x) * AREA_SIZE, -1, Flt(xz.y) * AREA_SIZE);
  const Box ground(lo, lo + Vec(AREA_SIZE, 1, AREA_SIZE));
  BoxMesh(d.mesh.meshes.New(), ground, "Mtrl/ground.mtrl");
  d.mesh.setBox();
  d._phys.parts.New().create(ground);

  MeshBase floor;
  floor.create(ground);
  d._pathMesh = new PathMesh;
  if (!d._pathMesh->create(floor, xz, ps)) {
    out.error = "the path mesh of area " + std::to_string(xz.x) + ", " + std::to_string(xz.y) + " could not be made";
    return false;
  }
  d._path = new Game::AreaPath;
  d._path->create(PATH_RES);
  if (!objs.empty()) {
    for (const Game::AreaObj& o : objs) d.objs.New() = o;
    // The walls block their cells of the grid (one cell a metre), a door's
    // cells stay open.
    if (xz == VecI2(0, 0)) BlockRoomWalls(*d._path, door);
  }
  d._path->build();

  const std::string name = world + "/Game/Area/" + std::to_string(xz.x) + ", " + std::to_string(xz.y);
  File              f;
  if (!f.writeTry(out.path(name))) return out.done(name, false);
  const bool saved = d.save(f);
  return out.done(name, f.close() && saved);
}

bool WriteWaypoint(Out& out, const std::string& world, const char* name, std::initializer_list<Vec> points) {
  Game::Waypoint w;
  for (const Vec& p : points) w.New(p);
  const std::string file = world + "/Game/Waypoint/" + name;
  return out.done(file, w.save(out.path(file)));
}

bool WriteSettings(Out& out, const std::string& world) {
  Game::WorldSettings s;
  s.areaSize(AREA_SIZE).hmRes(HM_RES).path2DRes(PATH_RES);
  const std::string settings = world + "/Game/Settings";
  return out.done(settings, s.save(out.path(settings)));
}

bool WriteTutorialRoom(Out& out) {
  PathSettings ps;
  ps.areaSize(AREA_SIZE);
  return WriteSettings(out, TUTORIAL_ROOM) &&
         WriteArea(out, TUTORIAL_ROOM, VecI2(0, 0), ps, TutorialRoomObjects(), false) &&
         WriteWaypoint(out, TUTORIAL_ROOM, "start", {Vec(8, 0.1f, 7), Vec(8, 0.1f, 8)}) &&
         WriteWaypoint(out, TUTORIAL_ROOM, "Cut_tutorial_vedrin", {Vec(5.5f, 0.6f, 10.8f), Vec(6.5f, 0.6f, 10.8f)});
}
} // namespace

bool WriteWorldSettings(Out& out, const std::string& world) { return WriteSettings(out, world); }
bool WriteBoxModel(Out& out, const char* name, const char* material, const Box& box) {
  return WriteModel(out, Model{name, material, box});
}
bool WriteWorldArea(Out& out, const std::string& world, const VecI2& xz, const PathSettings& ps,
                    const std::vector<Game::AreaObj>& objs, bool door) {
  return WriteArea(out, world, xz, ps, objs, door);
}

bool WriteWalk(Out& out, const std::string& world, const char* name, std::span<const Vec> points, Int mode) {
  Game::Waypoint w;
  for (const Vec& p : points) w.New(p);
  w.loopMode = mode;
  w.updateTotalLengths();
  const std::string file = world + "/Game/Waypoint/" + name;
  return out.done(file, w.save(out.path(file)));
}

Game::AreaObj FromTemplate(Int n, const char* file, const Vec& pos, Flt angle) {
  Game::AreaObj o;
  o.id = FixedId(n);
  Game::ObjParams::ObjParamsPtr base;
  base.require(Str(file));
  o.base(base);
  o.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  Matrix m;
  m.setRotateY(angle);
  m.pos = pos;
  o.matrix = m;
  return o;
}

// The number in the first four bytes keeps every object's id its own (a
// pattern of n * 16 + i alone repeats every 16 objects, and objects sharing
// an id are found, saved and removed as one); the rest a fixed pattern.
UID FixedId(Int n) {
  UID id;
  for (Int i = 0; i < 16; i++) id.b[i] = Byte(0x40 + i);
  for (Int i = 0; i < 4; i++) id.b[i] = Byte(UInt(n) >> (8 * i));
  return id;
}

Param& NewParam(Game::ObjParams& o, CChar* name, PARAM_TYPE type) {
  Param& p = o.params.New();
  p.name = name;
  p.type = type;
  return p;
}

Game::AreaObj WithText(Game::AreaObj o, CChar* param, const Str& value) {
  NewParam(o, param, PARAM_STR).text = value;
  o.sortParams();
  return o;
}

Game::AreaObj Placed(Int n, const char* type, const char* model, const Vec& pos, Flt angle) {
  Game::AreaObj o;
  o.id = FixedId(n);
  o.type(true, type);
  o.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  Matrix m;
  m.setRotateY(angle);
  m.pos = pos;
  o.matrix = m;
  if (model) {
    const std::string base = std::string("Obj/") + model;
    MeshPtr     mesh;
    PhysBodyPtr phys;
    mesh.require(Str((base + ".mesh").c_str()));
    phys.require(Str((base + ".phys").c_str()));
    o.mesh(true, mesh);
    o.phys(true, phys);
  }
  return o;
}

std::vector<std::string> WorldAreaFiles() {
  std::vector<std::string> v;
  for (const VecI2& xz : AREAS) v.push_back(std::to_string(xz.x) + ", " + std::to_string(xz.y));
  return v;
}

bool WriteWorld(Out& out) {
  if (!WritePlayer(out) || !WriteMaterials(out) || !WriteModels(out) || !WriteItemTemplates(out) ||
      !WriteItemKinds(out) ||
      !WritePowerTemplates(out) || !WriteCharacters(out) || !WriteCutsceneAnimations(out) ||
      !WriteCameraEnums(out) || !WriteSceneryModels(out) || !WriteUsableModels(out) ||
      !WriteWorldObjectModels(out) || !WriteKitchen(out) || !WriteTutorialModels(out) ||
      !WriteFurnishingModels(out) || !WriteChoresPropsModels(out) || !WriteWeatherModels(out))
    return false;
  if (!WriteDecorModels(out)) return false;
  if (!WriteMaid02Models(out)) return false;
  if (!WriteButlerModels(out)) return false;
  if (!WriteGardenerModels(out)) return false;
  if (!WritePriestModels(out)) return false;
  if (!WriteGroundKinds(out) || !WritePhotoTemplate(out)) return false;
  if (!WriteSettings(out, WORLD) || !WriteWalks(out, WORLD)) return false;
  if (!WriteJanitorModels(out, WORLD)) return false;
  if (!WriteButcherModels(out) || !WriteButcherWaypoint(out, WORLD)) return false;
  if (!WriteTomModels(out, WORLD) || !WriteAgnesModels(out)) return false;
  if (!WriteGuest01Models(out, WORLD)) return false;
  if (!WriteMaid03nakedModels(out, WORLD)) return false;
  if (!WriteTutorModels(out, WORLD)) return false;
  if (!WriteMaid03Models(out)) return false;
  if (!WriteDriverModels(out, WORLD)) return false;
  if (!WriteGrandfatherModels(out, WORLD)) return false;
  if (!WriteGuest02Models(out, WORLD)) return false;
  if (!WriteScenes08To13(out)) return false;
  if (!WriteScenes14To18(out)) return false;
  if (!WriteScenes19To21(out)) return false;
  if (!WriteScenes22(out)) return false;
  if (!WriteScenes23To26(out)) return false;
  if (!WritePolice02Models(out, WORLD)) return false;
  if (!WriteMotherModels(out, WORLD)) return false;
  if (!WriteMechanicModels(out)) return false;
  if (!WritePolice01Models(out, WORLD)) return false;
  if (!WriteScenes01To07(out)) return false;
  if (!WriteFatherModels(out, WORLD)) return false;
  if (!WriteScenes27To30(out)) return false;
  if (!WriteScenes31To34(out)) return false;
  PathSettings ps;
  ps.areaSize(AREA_SIZE);
  // Each object goes into the area under it: the house fills the first
  // area, the characters' places beyond it lie in the others.
  const std::vector<Game::AreaObj> house = HouseObjects();
  if (!WriteScenes08To13Places(out, WORLD, house)) return false;
  for (const VecI2& xz : AREAS) {
    std::vector<Game::AreaObj> objs;
    for (const Game::AreaObj& o : house)
      if (AreaUnder(o.matrix.pos) == xz) objs.push_back(o);
    if (!WriteArea(out, WORLD, xz, ps, objs, true)) return false;
  }
  return WriteWaypoint(out, WORLD, "start", {Vec(8.5f, 0.1f, 10.8f), Vec(8.5f, 0.1f, 9.8f)}) && WriteTutorialRoom(out);
}
} // namespace MVGameData

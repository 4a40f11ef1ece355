// Static objects and room markers on the physics stand-in: the weather
// gate, the crime day (and its saved state), the range by doors, the lamp's
// glowing part, the season's mesh, the saved record and its damaged forms;
// rooms linking their objects, the quarter-second visibility, the player's
// room with its neighbours, and a room's saved record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "game/chr_fixtures.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/room_object.h"
#include "objects/static_object.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "player/effects_manager.h"
#include "vedrin_files.h"

using namespace MV;

namespace static_objects_test {
using MVTest::IntParam;
using VedrinTest::Hidden;

// Meshes with named parts: "tree.mesh" and "tree_snow.mesh" (leaves, snow),
// "lamp.mesh" (three parts, the glow last), "bulb.mesh" (one part); any
// other name a plain box without parts.
Bool LoadPartMesh(Mesh& m, const Str& name) {
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f));
  if (Equal(name(), u"tree.mesh") || Equal(name(), u"tree_snow.mesh"))
    VedrinTest::NameParts(m, {"trunk", "leaves", "snow"});
  else if (Equal(name(), u"lamp.mesh")) VedrinTest::NameParts(m, {"stand", "shade", "glow"});
  else if (Equal(name(), u"bulb.mesh")) VedrinTest::NameParts(m, {"glow"});
  return true;
}

class Statics : public MVTest::ChrTest {
 protected:
  GameGlobals& g = GetGameGlobals();
  Player*      player = nullptr;

  void SetUp() override {
    ChrTest::SetUp();
    ResourceLoader<Mesh> = LoadPartMesh;
    Game::World.setObjType(g.statics, 0);
    Game::World.setObjType(g.rooms, 31);
    player = &static_cast<Player&>(g.players.objNew());
    player->floor = 1; // statics at height 0 are on floor 1
    player->pos(Vec(5, 0, 5));
    GetCameraControl().reset();
  }
  void TearDown() override {
    GetEnvironmentPresets().weatherKind = 0;
    GetWorldTime().day = 0;
    GetEffectsManager().blackout = false;
    GetEffectsManager().elecOn = false;
    GetCameraControl().reset();
    g.statics.clear();
    g.rooms.clear();
    g.doors.clear();
    g.players.objClear();
    ChrTest::TearDown();
  }
  static Game::ObjParams Template(const Vec& at, const char16_t* mesh = u"prop.mesh",
                                  const char16_t* body = u"box.phys") {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    if (mesh) p.mesh(true, MeshPtr().require(mesh));
    if (body) p.phys(true, PhysBodyPtr().require(body));
    return p;
  }
  StaticObject& make(Game::ObjParams p) {
    return MVTest::PlaceObj(g.statics, p, 0);
  }
  RoomObject& room(const Vec& at, Int id, const char16_t* visible) {
    Game::ObjParams p = Template(at, nullptr); // a 2 m box about its centre
    IntParam(p, u"roomid", id);
    if (visible) MVTest::TextParam(p, u"visible", visible);
    return MVTest::PlaceObj(g.rooms, p, 31);
  }
  // Placing objects in areas makes the next frame's step 0 (a world update
  // skips it): Settle takes that frame first.
  void Settle() { Tick(); }
};

TEST_F(Statics, ParametersInOrderAndDefaults) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  MVTest::TextParam(p, u"name", u"Chair01");
  MVTest::BoolParam(p, u"chair", true);
  MVTest::BoolParam(p, u"chairturn", true);
  MVTest::TextParam(p, u"chairAnim", u"Anim/sit.anim");
  MVTest::TextParam(p, u"chairLoopAnim", u"Anim/sitloop.anim");
  MVTest::BoolParam(p, u"ignoreEnemys", false);
  MVTest::BoolParam(p, u"lightMesh", true);
  MVTest::FltParam(p, u"distance", 12);
  IntParam(p, u"crime", 4);
  StaticObject& s = make(p);
  EXPECT_EQ(std::u16string(s.name()()), u"Chair01");
  EXPECT_TRUE(s.chair && s.chairTurn);
  EXPECT_EQ(std::u16string(s.chairAnim()), u"Anim/sit.anim");
  EXPECT_EQ(std::u16string(s.chairLoopAnim()), u"Anim/sitloop.anim");
  EXPECT_EQ(s.actor().group(), 25) << "ignoreEnemys by its presence, even false";
  EXPECT_TRUE(s.lampMesh && s.lightOn);
  EXPECT_EQ(s.distance, 12);
  EXPECT_TRUE(s.crimeDaySet);
  EXPECT_EQ(s.crimeDay, 4);
  EXPECT_TRUE(s.shadows && s.visible());
  EXPECT_EQ(s.weatherType, 5);
  EXPECT_EQ(s.floor, 1);
  EXPECT_FALSE(s.tree || s.ignoreHeight || s.outside);
  s.visible(false);
  EXPECT_FALSE(s.visible());
  StaticObject& plain = make(Template(Vec(9, 0, 9)));
  EXPECT_EQ(plain.actor().group(), 30) << "the engine's group";
  EXPECT_FALSE(plain.lampMesh);
  EXPECT_TRUE(plain.lightOn);
  EXPECT_EQ(plain.distance, 30);
}

// A weather-bound prop neither collides, takes rays, updates further nor
// draws in another weather; any-weather props always do.
TEST_F(Statics, WeatherGate) {
  const struct {
    Int  type, kind;
    Bool exists;
  } rows[] = {{5, 0, true}, {5, 3, true}, {1, 1, true}, {1, 0, false}, {4, 2, false}};
  for (const auto& r : rows) {
    Game::ObjParams p = Template(Vec(5, 0, 5));
    IntParam(p, u"WeatherType", r.type);
    IntParam(p, u"crime", 0); // today: the crime step shows it when reached
    MVTest::BoolParam(p, u"visible", false);
    StaticObject& s = make(p);
    GetEnvironmentPresets().weatherKind = r.kind;
    ASSERT_TRUE(s.update());
    EXPECT_EQ(s.actor().ray(), r.exists) << r.type << " in " << r.kind;
    EXPECT_EQ(s.actor().collision(), r.exists) << r.type << " in " << r.kind;
    EXPECT_EQ(s.crimeShown, r.exists) << "the update stops at the weather";
    if (!r.exists) {
      EXPECT_EQ(s.drawPrepare(), 0u);
      GetEnvironmentPresets().weatherKind = r.type;
      s.update();
      EXPECT_TRUE(s.actor().ray() && s.actor().collision()) << "back in its weather";
    }
    g.statics.clear();
  }
}

// A crime object exists on its day only; the shown state survives a save.
TEST_F(Statics, CrimeDayAndItsSave) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  IntParam(p, u"crime", 3);
  MVTest::BoolParam(p, u"visible", false);
  StaticObject& s = make(p);
  GetWorldTime().day = 2;
  s.update();
  EXPECT_FALSE(s.visible());
  GetWorldTime().day = 3;
  s.update();
  EXPECT_TRUE(s.visible() && s.crimeShown && s.actor().collision());

  File f;
  f.writeMem();
  ASSERT_TRUE(s.save(f));
  f.pos(0);
  StaticObject& back = g.statics.New();
  ASSERT_TRUE(back.load(f));
  EXPECT_TRUE(back.crimeShown);
  EXPECT_TRUE(back.visible()) << "saved, not the template's false";
  EXPECT_EQ(back.crimeDay, 3);
  GetWorldTime().day = 4;
  back.update();
  EXPECT_FALSE(back.visible() || back.crimeShown || back.actor().collision());

  // Saved while hidden: loaded without collisions.
  File h;
  h.writeMem();
  ASSERT_TRUE(back.save(h));
  h.pos(0);
  StaticObject& hidden = g.statics.New();
  ASSERT_TRUE(hidden.load(h));
  EXPECT_FALSE(hidden.visible() || hidden.actor().collision());
}

TEST_F(Statics, DamagedRecordsFail) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  MVTest::TextParam(p, u"name", u"Vase");
  StaticObject& s = make(p);
  File f;
  f.writeMem();
  ASSERT_TRUE(s.save(f));
  File engine;
  engine.writeMem();
  s.Game::Static::save(engine);
  const Long base = engine.size(), all = f.size();
  for (Long keep : {Long(0), base / 2, base, base + 3, all - 2, all - 1, all}) {
    File cut;
    cut.writeMem();
    f.pos(0);
    f.copy(cut, 0, null, keep);
    cut.pos(0);
    EXPECT_EQ(g.statics.New().load(cut), keep == all) << keep << " of " << all;
  }
}

// Its own range only while every door it names is shut; a name without a
// door is skipped.
TEST_F(Statics, RangeByDoors) {
  const auto door = [&](const char16_t* name) -> DoorsObject& {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(3, 0, 3));
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    DoorsObject& d = g.doors.New();
    d.create(p);
    return d;
  };
  DoorsObject& a = door(u"Hall");
  door(u"Kitchen");
  Game::ObjParams p = Template(Vec(5, 0, 15));
  MVTest::FltParam(p, u"distance", 5);
  MVTest::TextParam(p, u"door01", u"hall");
  MVTest::TextParam(p, u"door03", u"KITCHEN");
  MVTest::TextParam(p, u"door04", u"Cellar");
  StaticObject& s = make(p);
  ASSERT_TRUE(Game::World.updated());
  Settle();
  Tick(600);
  s.update();
  ASSERT_EQ(s.doors.elms(), 2) << "the cellar has no door";
  EXPECT_TRUE(s.allDoorsClosed);
  EXPECT_FALSE(s.near) << "10 away, beyond its own 5";
  a.open();
  Tick(600);
  s.update();
  EXPECT_FALSE(s.allDoorsClosed);
  EXPECT_TRUE(s.near) << "a door open: 30";
}

TEST_F(Statics, LampPartsFollowTheLight) {
  const struct {
    const char16_t* mesh;
    Bool lamp, on, blackout, sparks, shown;
    Int  parts;
  } rows[] = {
      {u"lamp.mesh", true, true, false, false, true, 3},  {u"lamp.mesh", true, false, false, false, true, 2},
      {u"lamp.mesh", true, true, true, false, true, 2},   {u"lamp.mesh", true, true, false, true, true, 2},
      {u"bulb.mesh", true, true, true, false, true, 0},   {u"lamp.mesh", false, true, true, false, true, 3},
      {u"lamp.mesh", false, true, false, false, false, 0}, {u"lamp.mesh", true, true, false, false, false, 3},
  };
  for (const auto& r : rows) {
    Game::ObjParams p = Template(Vec(5, 0, 5), r.mesh);
    MVTest::BoolParam(p, u"lightMesh", r.lamp);
    StaticObject& s = make(p);
    s.lightOn = r.on;
    s.visible(r.shown);
    GetEffectsManager().blackout = r.blackout;
    GetEffectsManager().elecOn = r.sparks;
    EXPECT_EQ(s.partsToDraw(), r.parts) << r.lamp << r.on << r.blackout << r.sparks << r.shown;
    g.statics.clear();
  }
}

// A tree takes its winter mesh when the file is there and goes back after;
// every static object shows snow parts in snow and leaves otherwise.
TEST_F(Statics, SeasonSwapsTheTreeAndItsParts) {
  VedrinTest::GameFolder folder;
  std::filesystem::create_directories(folder.path("data"));
  for (const char* f : {"data/tree.mesh", "data/tree_snow.mesh"}) std::ofstream(folder.path(f)) << "x";
  Game::ObjParams p = Template(Vec(5, 0, 5), u"tree.mesh");
  MVTest::BoolParam(p, u"Tree", true);
  StaticObject& tree = make(p);
  Game::ObjParams q = Template(Vec(9, 0, 9), u"tree.mesh");
  MVTest::BoolParam(q, u"Tree", true);
  StaticObject& same = make(q);
  tree.applySeason(WEATHER_SNOW);
  EXPECT_TRUE(tree.snowMeshLoaded);
  EXPECT_EQ(std::u16string(_Meshes.name(tree.mesh()())), u"tree_snow.mesh");
  EXPECT_TRUE(Hidden(*tree.mesh(), 1) && !Hidden(*tree.mesh(), 2)) << "leaves hidden, snow shown";
  tree.applySeason(WEATHER_RAIN);
  EXPECT_FALSE(tree.snowMeshLoaded);
  EXPECT_EQ(std::u16string(_Meshes.name(tree.mesh()())), u"tree.mesh");
  EXPECT_TRUE(!Hidden(*tree.mesh(), 1) && Hidden(*tree.mesh(), 2));
  (void)same;

  // Without the file the mesh stays, but the tree counts as in winter.
  std::filesystem::remove(folder.path("data/tree_snow.mesh"));
  tree.applySeason(WEATHER_SNOW);
  EXPECT_TRUE(tree.snowMeshLoaded);
  EXPECT_EQ(std::u16string(_Meshes.name(tree.mesh()())), u"tree.mesh");
}
} // namespace static_objects_test

namespace static_objects_test {
// The first update links the rooms its text names (a repeated id twice)
// and the static objects inside its box scaled by 1.2 about the origin.
TEST_F(Statics, RoomsLinkOnTheFirstUpdate) {
  RoomObject& a = room(Vec(10, 1, 10), 1, u"2:3:2");
  RoomObject& b = room(Vec(20, 1, 10), 2, nullptr);
  room(Vec(30, 1, 10), 3, u"");
  // The box (9..11) scaled about the origin covers 10.8..13.2.
  StaticObject& inside = make(Template(Vec(10.2f, 0.5f, 10.2f), u"prop.mesh", nullptr));
  StaticObject& scaled = make(Template(Vec(11.8f, 0.5f, 11.8f), u"prop.mesh", nullptr));
  StaticObject& away = make(Template(Vec(16, 0.5f, 10), u"prop.mesh", nullptr));
  EXPECT_EQ(a.actor().group(), 20);
  EXPECT_TRUE(a.visible);
  a.update();
  EXPECT_TRUE(a.linked);
  ASSERT_EQ(a.visibleRooms.elms(), 3);
  EXPECT_EQ(a.visibleRooms[0].get(), &b);
  EXPECT_EQ(a.visibleRooms[2].get(), &b);
  EXPECT_EQ(a.visibleRooms[1].get()->roomId, 3);
  EXPECT_EQ(inside.room.get(), nullptr) << "inside the box, outside the scaled one";
  EXPECT_EQ(scaled.room.get(), &a);
  EXPECT_EQ(away.room.get(), nullptr);
  b.update();
  EXPECT_TRUE(b.visibleRooms.elms() == 0 && b.linked) << "no text: no neighbours";
}

// A room is visible for a quarter second after creation or a reveal; its
// objects then neither update nor draw. The player's room and the rooms
// seen from it stay visible; the camera detached reveals every room.
TEST_F(Statics, VisibilityWindowAndThePlayersRoom) {
  player->pos(Vec(5, 0.5f, 5));
  RoomObject& mine = room(Vec(5, 1, 5), 1, u"2");
  RoomObject& next = room(Vec(8, 1, 5), 2, u"");
  RoomObject& far = room(Vec(20, 1, 5), 3, u"");
  StaticObject& chair = make(Template(Vec(23, 0.5f, 5.2f), u"prop.mesh", nullptr));
  Settle();
  for (int i = 0; i < 3; i++) {
    Tick();
    for (RoomObject* r : {&mine, &next, &far}) r->update();
  }
  EXPECT_EQ(chair.room.get(), &far);
  Tick(100);
  far.update();
  EXPECT_TRUE(far.visible) << "0.16 s";
  Tick(100);
  far.update();
  EXPECT_FALSE(far.visible) << "past 0.25 s";
  for (int i = 0; i < 20; i++) {
    Tick(50);
    for (RoomObject* r : {&mine, &next, &far}) r->update();
  }
  EXPECT_TRUE(mine.visible && next.visible) << "the player's room and its neighbour";
  EXPECT_FALSE(far.visible);
  chair.removeRequest = true;
  EXPECT_TRUE(chair.update()) << "a hidden room's object does nothing";
  EXPECT_EQ(chair.drawPrepare(), 1u);
  far.reveal(true);
  EXPECT_TRUE(far.visible);
  EXPECT_FALSE(chair.update()) << "visible again: the removal goes through";

  GetCameraControl().cinematic = true;
  player->pos(Vec(100, 0, 100));
  for (int i = 0; i < 20; i++) {
    Tick(50);
    for (RoomObject* r : {&mine, &next, &far}) r->update();
  }
  EXPECT_TRUE(mine.visible && next.visible && far.visible);
}

TEST_F(Statics, RoomRecordRoundTrip) {
  RoomObject& r = room(Vec(5, 1, 5), 7, u"1:2");
  File f;
  f.writeMem();
  ASSERT_TRUE(r.save(f));
  f.pos(0);
  RoomObject& back = g.rooms.New();
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back.roomId, 7);
  EXPECT_EQ(std::u16string(back.visibleText()), u"1:2");
  EXPECT_FALSE(back.linked) << "rebuilt by the first update";
  f.pos(0);
  File cut;
  cut.writeMem();
  f.copy(cut, 0, null, f.size() - 1);
  cut.pos(0);
  EXPECT_FALSE(g.rooms.New().load(cut));
}
} // namespace static_objects_test

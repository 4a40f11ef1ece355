// Game framework bindings performed one instruction at a time: the virtual
// operations reached through a base's text and the class's own run the
// dynamic class's override (recording subclasses), a base's destructor text
// runs the base's only, the template comparison and the character's grab
// reads; the world manager's and the mini map's conversions as tables,
// objGet against objGetAdd's contract, the settings' clamp and the area's
// unchecked object read stopping the script.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

#include "bind_machine.h"
#include "game/game_area.h"
#include "game/game_chr.h"
#include "game/game_door.h"
#include "game/game_item.h"
#include "game/game_obj.h"
#include "game/mini_map.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "game/world_settings.h"
#include "math/ball.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec_int.h"
#include "script/script_fault.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_game_test {
constexpr Int OBJ_PTR = 0, A = 16, B = 48, RESULT = 96;

// Each override records its class's bit and answers what the base would not.
struct RecChr : Game::Chr {
  UInt hits = 0;
  Bool update() override { hits |= 1; return false; }
  UInt drawPrepare() override { hits |= 2; return 0x51; }
  void disable() override { hits |= 4; }
};
struct RecItem : Game::Item {
  UInt hits = 0;
  Bool update() override { hits |= 1; return false; }
  UInt drawPrepare() override { hits |= 2; return 0x52; }
  void disable() override { hits |= 4; }
};
struct RecDoor : Game::Door {
  UInt hits = 0;
  Bool update() override { hits |= 1; return false; }
  UInt drawPrepare() override { hits |= 2; return 0x53; }
  void disable() override { hits |= 4; }
  void open() override { hits |= 8; }
};

template <typename T> void DispatchThrough(const char* own) {
  T           o;
  BindMachine m;
  m.put<Ptr>(OBJ_PTR, static_cast<Game::Obj*>(&o));
  const std::string cls = own;
  for (const std::string& scope : {std::string("MV.Game.Obj"), cls}) {
    o.hits = 0;
    m.put<Bool>(RESULT, true);
    m.perform("Bool " + scope + ".update()", {BStack(RESULT), BStackRef(OBJ_PTR)});
    EXPECT_FALSE(m.get<Bool>(RESULT)) << scope;
    m.perform("UInt " + scope + ".drawPrepare()", {BStack(RESULT), BStackRef(OBJ_PTR)});
    EXPECT_EQ(m.get<UInt>(RESULT) & 0xF0, 0x50u) << scope;
    m.perform("void " + scope + ".disable()", {BStackRef(OBJ_PTR)});
    EXPECT_EQ(o.hits, 7u) << scope;
  }
}

TEST(BindGameObjTest, VirtualOperationsRunTheDynamicClasssOverride) {
  DispatchThrough<RecChr>("MV.Game.Chr");
  DispatchThrough<RecItem>("MV.Game.Item");
  DispatchThrough<RecDoor>("MV.Game.Door");

  RecDoor     d;
  BindMachine m;
  m.put<Ptr>(OBJ_PTR, &d);
  m.perform("void MV.Game.Door.open()", {BStackRef(OBJ_PTR)});
  EXPECT_EQ(d.hits, 8u);
  d.hits = 0;
  m.perform("void MV.Game.Door.toggle()", {BStackRef(OBJ_PTR)}); // not opened: through the override of open
  EXPECT_EQ(d.hits, 8u);
}

// A bare object whose destructor tells whether it ran.
struct Marked : Game::Obj {
  Int* destroyed;
  explicit Marked(Int* d) : destroyed(d) {}
  ~Marked() override { ++*destroyed; }
  void   create(Game::ObjParams&) override {}
  void   pos(const Vec&) override {}
  Vec    pos() override { return Vec(0, 0, 0); }
  void   matrix(const Matrix&) override {}
  Matrix matrix() override { return Matrix(Vec(0, 0, 0)); }
  Bool   update() override { return true; }
  UInt   drawPrepare() override { return 0; }
};

TEST(BindGameObjTest, ABasesDestructorTextRunsTheBasesOnly) {
  alignas(Marked) Byte storage[sizeof(Marked)];
  Int         destroyed = 0;
  Marked*     o = ::new (storage) Marked(&destroyed);
  BindMachine m;
  m.put<Ptr>(OBJ_PTR, static_cast<Game::Obj*>(o));
  m.perform("void MV.Game.Obj.~Obj()", {BStackRef(OBJ_PTR)});
  EXPECT_EQ(destroyed, 0); // not the derived class's destructor
}

TEST(BindGameObjTest, GrabReadsAndTheItemsHolder) {
  Game::Chr   c;
  Game::Item  i;
  BindMachine m;
  m.put<Ptr>(OBJ_PTR, &c);
  m.put<Bool>(RESULT, true);
  m.perform("Bool MV.Game.Chr.grabIs()", {BStack(RESULT), BStackRef(OBJ_PTR)});
  EXPECT_FALSE(m.get<Bool>(RESULT));
  m.put<Ptr>(RESULT, &c);
  m.perform("MV.Actor* MV.Game.Chr.grabbedActor()", {BStack(RESULT), BStackRef(OBJ_PTR)});
  EXPECT_EQ(m.get<Ptr>(RESULT), nullptr);

  // The holder is the character's grabber part, and null clears it.
  m.put<Ptr>(8, &i);
  m.put<Game::Chr*>(A, &c);
  m.perform("void MV.Game.Item.grabber(MV.Game.Chr*)", {BStackRef(8), BStack(A)});
  EXPECT_EQ(i.grabber, static_cast<Game::ItemGrabber*>(&c));
  m.put<Game::Chr*>(A, null);
  m.perform("void MV.Game.Item.grabber(MV.Game.Chr*)", {BStackRef(8), BStack(A)});
  EXPECT_EQ(i.grabber, nullptr);
}

TEST(BindGameObjTest, TemplatesDifferExactlyWhenTheyAreNotEqual) {
  Game::ObjParams a, b;
  BindMachine     m;
  m.put<Ptr>(OBJ_PTR, &a), m.put<Ptr>(8, &b);
  for (Int round = 0; round < 2; round++) {
    m.perform("Bool MV.Game.ObjParams.operator==(const MV.Game.ObjParams&)const", {BStack(RESULT), BStackRef(OBJ_PTR), BStackRef(8)});
    m.perform("Bool MV.Game.ObjParams.operator!=(const MV.Game.ObjParams&)const", {BStack(RESULT + 1), BStackRef(OBJ_PTR), BStackRef(8)});
    EXPECT_EQ(m.get<Bool>(RESULT), round == 0);
    EXPECT_NE(m.get<Bool>(RESULT), m.get<Bool>(RESULT + 1));
    b.access(true, Game::OBJ_ACCESS(1)); // now they differ
  }
}

// --- world ---------------------------------------------------------------------------------
TEST(BindGameWorldTest, AreaConversionsRoundDownAndIgnoreTheHeight) {
  Game::WorldManager w; // settings of area size 32
  BindMachine        m;
  m.put<Ptr>(OBJ_PTR, &w);
  const Flt big = 1e30f, nan = std::numeric_limits<Flt>::quiet_NaN();
  const struct {
    Vec2  pos;
    VecI2 area;
  } rows[] = {
      {{-0.5f, 31.9f}, {-1, 0}}, {{0, 0}, {0, 0}},      {{32, -32}, {1, -1}},  {{-32, 64}, {-1, 2}},
      {{-32.01f, 63.99f}, {-2, 1}}, {{big, -big}, {INT_MAX, INT_MIN}}, {{nan, 1}, {0, 0}},
  };
  for (const auto& r : rows) {
    m.put<Vec2>(A, r.pos);
    m.perform("MV.VecI2 MV.Game.WorldManager.worldToAreaPos(const MV.Vec2&)", {BStack(RESULT), BStackRef(OBJ_PTR), BStack(A)});
    EXPECT_EQ(m.get<VecI2>(RESULT), r.area) << r.pos.x << "," << r.pos.y;
    m.put<Vec>(A, Vec(r.pos.x, 1000, r.pos.y));
    m.perform("MV.VecI2 MV.Game.WorldManager.worldToAreaPos(const MV.Vec&)", {BStack(RESULT), BStackRef(OBJ_PTR), BStack(A)});
    EXPECT_EQ(m.get<VecI2>(RESULT), r.area) << r.pos.x << "," << r.pos.y;
  }
  m.put<VecI2>(A, VecI2(2, -3));
  m.perform("MV.Vec2 MV.Game.WorldManager.areaToWorldPos(const MV.VecI2&)", {BStack(RESULT), BStackRef(OBJ_PTR), BStack(A)});
  EXPECT_EQ(m.get<Vec2>(RESULT), Vec2(64, -96));

  m.put<Bool>(RESULT, true);
  m.perform("Bool MV.Game.WorldManager.loaded()const", {BStack(RESULT), BStackRef(OBJ_PTR)});
  EXPECT_FALSE(m.get<Bool>(RESULT));

  m.fill(A, 16, 0xCD);
  m.perform("MV.Game.WorldManager.AreaState MV.Game.WorldManager.AreaState.AreaState()", {BStack(A)});
  EXPECT_EQ(m.get<VecI2>(A), VecI2(0, 0));
  EXPECT_EQ(m.get<Int>(A + 8), 0);
}

TEST(BindGameWorldTest, SettingsKeepAPositiveAreaSize) {
  BindMachine m;
  m.fill(B, sizeof(Game::WorldSettings), 0xCD);
  m.perform("MV.Game.WorldSettings MV.Game.WorldSettings.WorldSettings()", {BStack(B)});
  Game::WorldSettings& s = m.obj<Game::WorldSettings>(B);
  EXPECT_EQ(s.areaSize(), 32);
  EXPECT_EQ(s.hmRes(), Game::WorldSettings().hmRes());
  m.put<Ptr>(OBJ_PTR, &s);
  const struct {
    Flt in, stored;
  } rows[] = {{64, 64}, {0, 3.5e-5f}, {-5, 3.5e-5f}, {std::numeric_limits<Flt>::quiet_NaN(), 3.5e-5f}, {1e-3f, 1e-3f}};
  for (const auto& r : rows) {
    m.put<Flt>(A, r.in);
    m.perform("MV.Game.WorldSettings& MV.Game.WorldSettings.areaSize(Flt)", {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(A)});
    m.perform("Flt MV.Game.WorldSettings.areaSize()const", {BStack(A + 4), BStackRef(OBJ_PTR)});
    EXPECT_NEAR(m.get<Flt>(A + 4), r.stored, r.stored * 1e-6f) << r.in;
  }
}

TEST(BindGameWorldTest, AnUnloadedMiniMapsConversionsAreNotFinite) {
  Game::MiniMap map;
  BindMachine   m;
  m.put<Ptr>(OBJ_PTR, &map);
  m.put<Vec2>(A, Vec2(3, -2));
  for (const char* text : {"MV.Vec2 MV.Game.MiniMap.worldToArea(const MV.Vec2&)const",
                           "MV.Vec2 MV.Game.MiniMap.areaToImage(const MV.Vec2&)const",
                           "MV.Vec2 MV.Game.MiniMap.worldToImage(const MV.Vec2&)const"}) {
    m.perform(text, {BStack(RESULT), BStackRef(OBJ_PTR), BStack(A)});
    const Vec2 v = m.get<Vec2>(RESULT);
    EXPECT_FALSE(std::isfinite(v.x) || std::isfinite(v.y)) << text;
  }
  m.perform("MV.Vec2 MV.Game.MiniMap.imageToWorld(const MV.Vec2&)const", {BStack(RESULT), BStackRef(OBJ_PTR), BStack(A)});
  EXPECT_EQ(m.get<Vec2>(RESULT).x, 0); // times a factor of 0 (-0 for y)
  EXPECT_EQ(m.get<Vec2>(RESULT).y, 0);
}

TEST(BindGameWorldTest, AnAreasObjectOutsideItsListStopsTheScript) {
  Game::Area  a(VecI2(1, 2), null);
  BindMachine m;
  m.put<Ptr>(OBJ_PTR, &a);
  m.perform("MV.VecI2 MV.Game.Area.xz()const", {BStack(RESULT), BStackRef(OBJ_PTR)});
  EXPECT_EQ(m.get<VecI2>(RESULT), VecI2(1, 2));
  m.put<Ptr>(RESULT, &a);
  m.perform("MV.Game.Area.Data* MV.Game.Area.data()", {BStack(RESULT), BStackRef(OBJ_PTR)});
  EXPECT_EQ(m.get<Ptr>(RESULT), nullptr); // read, not created
  for (Int i : {0, -1, 1}) {
    m.put<Int>(A, i);
    EXPECT_THROW(m.perform("MV.Game.Obj& MV.Game.Area.obj(Int)const", {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(A)}),
                 ScriptFault)
        << i;
  }
}

TEST(BindGameWorldTest, ObjGetKeepsOnlyWhatTheQueryFound) {
  Game::WorldManager w;
  Memc<Game::Obj*>   list;
  Game::Item         stale;
  list.New() = &stale;
  BindMachine m;
  m.put<Ptr>(OBJ_PTR, &w), m.put<Ptr>(8, &list);
  m.put<Ball>(A, Ball(5, Vec(0, 0, 0))), m.put<Int>(B, -1);
  m.perform("MV.Game.WorldManager& MV.Game.WorldManager.objGetAdd(MV.Memc<MV.Game.Obj*>&,const MV.Ball&,Int)",
            {BStackRef(RESULT), BStackRef(OBJ_PTR), BStackRef(8), BStack(A), BStack(B)});
  EXPECT_EQ(list.elms(), 1); // an empty world adds nothing, the old entry stays
  m.perform("MV.Game.WorldManager& MV.Game.WorldManager.objGet(MV.Memc<MV.Game.Obj*>&,const MV.Ball&,Int)",
            {BStackRef(RESULT), BStackRef(OBJ_PTR), BStackRef(8), BStack(A), BStack(B)});
  EXPECT_EQ(list.elms(), 0);
  EXPECT_EQ(m.get<Ptr>(RESULT), &w);
}
} // namespace bind_game_test

namespace bind_game_test {
TEST(BindGameWorldTest, TheGlobalsAreTheEngineObjects) {
  EXPECT_EQ(FindScriptGlobal(MVTest::P("MV.Game.World")), &Game::World);
  EXPECT_EQ(FindScriptGlobal(MVTest::P("MV.Game.Waypoints")), &Game::Waypoints);
  EXPECT_EQ(FindScriptGlobal(MVTest::P("MV.Game.Objs")), &Game::Objs);
  EXPECT_EQ(FindScriptGlobal(MVTest::P("MV.Game.ObjParams._Objs")), &Game::ObjParams::_Objs);
}
} // namespace bind_game_test

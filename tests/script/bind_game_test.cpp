// Game framework bindings performed one instruction at a time: the virtual
// operations reached through a base's text and the class's own run the
// dynamic class's override (recording subclasses), a base's destructor text
// runs the base's only, the template comparison and the character's grab
// reads; the world manager's and the mini map's conversions as tables,
// objGet against objGetAdd's contract, the settings' clamp and the area's
// unchecked object read stopping the script; item containers as lists of
// base objects, destructible joints saved by their partner's id, the time
// interpolator on the manual clock and the object a cloth carries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "animation/cloth.h"
#include "animation/cloth_mesh.h"
#include "base/time.h"
#include "bind_machine.h"
#include "file/file.h"
#include "game/game_area.h"
#include "game/game_chr.h"
#include "game/game_destructible.h"
#include "game/game_door.h"
#include "game/game_item.h"
#include "game/game_obj.h"
#include "game/interpolator_time.h"
#include "game/mini_map.h"
#include "game/obj_container.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_fixtures.h"
#include "game/world_manager.h"
#include "game/world_settings.h"
#include "graphics/display.h"
#include "math/ball.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec_int.h"
#include "mesh/mesh_base.h"
#include "physics/world_fixture.h"
#include "script/compile_and_run.h"
#include "script/script_fault.h"
#include "testing/manual_clock.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_game_test {
// Byte offsets into the machine's memory. A slot at 8 takes a second pointer, so two 8-byte
// pointers end where A begins. BStack names a slot that holds the value itself, while BStackRef
// names a slot that holds the address of the operand. That is why objects are put as pointers
// first, and a returned reference is read back as a Ptr.
constexpr Int OBJ_PTR = 0, A = 16, B = 48, RESULT = 96;

// Each override records its class's bit and answers what the base would not.
struct RecChr : Game::Chr {
  // Bits are ORed in, not counted: a set bit says that the override ran at least once since the
  // last reset, and a second call would not show.
  UInt hits = 0;
  Bool update() override { hits |= 1; return false; }
  // The high digit 5 is common to the three recording classes and the low digit differs, so one
  // template can check them all with the mask 0xF0.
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
  // Does not call the base's open, so the door's own state is not changed through it; bit 8 alone
  // tells that the call arrived here.
  void open() override { hits |= 8; }
};

// Runs the same three operations twice on one object, first by the texts of Obj and then by those
// of the class named in own, which must be the script name of T's direct base.
template <typename T> void DispatchThrough(const char* own) {
  T           o;
  BindMachine m;
  // The one stored address is that of the Obj part, and it is handed to the own class's texts too.
  // This relies on the Obj part lying at the start of the class.
  m.put<Ptr>(OBJ_PTR, static_cast<Game::Obj*>(&o));
  const std::string cls = own;
  for (const std::string& scope : {std::string("MV.Game.Obj"), cls}) {
    // Without this reset the bits left by the Obj round would satisfy the check of the second
    // round.
    o.hits = 0;
    // The override answers false, so the slot starts as true; a call that stored no result would
    // otherwise pass unnoticed.
    m.put<Bool>(RESULT, true);
    m.perform("Bool " + scope + ".update()", {BStack(RESULT), BStackRef(OBJ_PTR)});
    EXPECT_FALSE(m.get<Bool>(RESULT)) << scope;
    m.perform("UInt " + scope + ".drawPrepare()", {BStack(RESULT), BStackRef(OBJ_PTR)});
    EXPECT_EQ(m.get<UInt>(RESULT) & 0xF0, 0x50u) << scope;
    m.perform("void " + scope + ".disable()", {BStackRef(OBJ_PTR)});
    // 1 | 2 | 4 = 7: update, drawPrepare and disable have all reached the override in this round.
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
  // Exactly 8, so open ran and none of the other three recorded operations did.
  EXPECT_EQ(d.hits, 8u);
  d.hits = 0;
  m.perform("void MV.Game.Door.toggle()", {BStackRef(OBJ_PTR)}); // not opened: through the override of open
  EXPECT_EQ(d.hits, 8u);
}

// A bare object whose destructor tells whether it ran.
struct Marked : Game::Obj {
  // The counter lives outside the object, so it can still be read after the destructor text has
  // run on the storage.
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
  // Raw storage with placement new, because a plain local would be destroyed again at the end of
  // the scope, after its Obj part is already gone. Here the compiler adds no destructor call, so
  // the counter can change only through the text performed below.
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
  // Starts as a non-null pointer, since null is the expected answer and has to be written by the
  // call.
  m.put<Ptr>(RESULT, &c);
  m.perform("MV.Actor* MV.Game.Chr.grabbedActor()", {BStack(RESULT), BStackRef(OBJ_PTR)});
  EXPECT_EQ(m.get<Ptr>(RESULT), nullptr);

  // The holder is the character's grabber part, and null clears it.
  m.put<Ptr>(8, &i);
  // The argument is the pointer's value, not the character itself, so it lies in the slot and is
  // passed with BStack; the item is passed by the address kept at 8.
  m.put<Game::Chr*>(A, &c);
  m.perform("void MV.Game.Item.grabber(MV.Game.Chr*)", {BStackRef(8), BStack(A)});
  // The cast moves the address to the ItemGrabber part of the character. A binding that stored the
  // Chr address unchanged would fail here wherever that part does not come first.
  EXPECT_EQ(i.grabber, static_cast<Game::ItemGrabber*>(&c));
  m.put<Game::Chr*>(A, null);
  m.perform("void MV.Game.Item.grabber(MV.Game.Chr*)", {BStackRef(8), BStack(A)});
  EXPECT_EQ(i.grabber, nullptr);
}

TEST(BindGameObjTest, TemplatesDifferExactlyWhenTheyAreNotEqual) {
  // Two default templates compare equal, which is what round 0 expects; the change at the end of
  // that round makes round 1 expect the opposite.
  Game::ObjParams a, b;
  BindMachine     m;
  m.put<Ptr>(OBJ_PTR, &a), m.put<Ptr>(8, &b);
  for (Int round = 0; round < 2; round++) {
    m.perform("Bool MV.Game.ObjParams.operator==(const MV.Game.ObjParams&)const", {BStack(RESULT), BStackRef(OBJ_PTR), BStackRef(8)});
    // The second answer goes into the byte next to the first, so both can be compared after the
    // two calls.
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
  // Division by 32 rounds toward minus infinity, not toward zero: -0.5 / 32 = -0.016 gives -1,
  // -32.01 / 32 = -1.0003 gives -2, and 63.99 / 32 = 1.9997 gives 1, while the exact borders 32
  // and -32 give 1 and -1. Values beyond Int stop at its limits, and a NaN gives 0.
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
    // The flat y of the row becomes z, and the height 1000 must leave the result the same as in
    // the Vec2 form.
    m.put<Vec>(A, Vec(r.pos.x, 1000, r.pos.y));
    m.perform("MV.VecI2 MV.Game.WorldManager.worldToAreaPos(const MV.Vec&)", {BStack(RESULT), BStackRef(OBJ_PTR), BStack(A)});
    EXPECT_EQ(m.get<VecI2>(RESULT), r.area) << r.pos.x << "," << r.pos.y;
  }
  // The way back multiplies by the area size: 2 * 32 = 64 and -3 * 32 = -96, the corner of the
  // area with the lowest coordinates.
  m.put<VecI2>(A, VecI2(2, -3));
  m.perform("MV.Vec2 MV.Game.WorldManager.areaToWorldPos(const MV.VecI2&)", {BStack(RESULT), BStackRef(OBJ_PTR), BStack(A)});
  EXPECT_EQ(m.get<Vec2>(RESULT), Vec2(64, -96));

  m.put<Bool>(RESULT, true);
  m.perform("Bool MV.Game.WorldManager.loaded()const", {BStack(RESULT), BStackRef(OBJ_PTR)});
  EXPECT_FALSE(m.get<Bool>(RESULT));

  // The pattern makes the zeros below proof that the constructor wrote them: 8 bytes of VecI2 and
  // the Int after it.
  m.fill(A, 16, 0xCD);
  m.perform("MV.Game.WorldManager.AreaState MV.Game.WorldManager.AreaState.AreaState()", {BStack(A)});
  EXPECT_EQ(m.get<VecI2>(A), VecI2(0, 0));
  EXPECT_EQ(m.get<Int>(A + 8), 0);
}

TEST(BindGameWorldTest, SettingsKeepAPositiveAreaSize) {
  BindMachine m;
  // The settings are built in the machine's own memory over a byte pattern, so a member the
  // constructor left alone would not read as its default by chance.
  m.fill(B, sizeof(Game::WorldSettings), 0xCD);
  m.perform("MV.Game.WorldSettings MV.Game.WorldSettings.WorldSettings()", {BStack(B)});
  Game::WorldSettings& s = m.obj<Game::WorldSettings>(B);
  EXPECT_EQ(s.areaSize(), 32);
  EXPECT_EQ(s.hmRes(), Game::WorldSettings().hmRes());
  // From here on the texts reach the same object through its address, so the setter and the getter
  // work on what the constructor text built.
  m.put<Ptr>(OBJ_PTR, &s);
  // Zero, negative and NaN sizes are all stored as 3.5e-5, so the size stays above zero and can be
  // divided by. 1e-3 is small but above that limit and is kept as given.
  const struct {
    Flt in, stored;
  } rows[] = {{64, 64}, {0, 3.5e-5f}, {-5, 3.5e-5f}, {std::numeric_limits<Flt>::quiet_NaN(), 3.5e-5f}, {1e-3f, 1e-3f}};
  for (const auto& r : rows) {
    m.put<Flt>(A, r.in);
    m.perform("MV.Game.WorldSettings& MV.Game.WorldSettings.areaSize(Flt)", {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(A)});
    // Read into the four bytes after the input, so the getter's answer does not overwrite the
    // argument.
    m.perform("Flt MV.Game.WorldSettings.areaSize()const", {BStack(A + 4), BStackRef(OBJ_PTR)});
    // The tolerance scales with the value, about 6.4e-5 for 64 and 3.5e-11 for 3.5e-5; a fixed one
    // that suits 64 would let a wrong small size pass.
    EXPECT_NEAR(m.get<Flt>(A + 4), r.stored, r.stored * 1e-6f) << r.in;
  }
}

TEST(BindGameWorldTest, AnUnloadedMiniMapsConversionsAreNotFinite) {
  Game::MiniMap map;
  BindMachine   m;
  m.put<Ptr>(OBJ_PTR, &map);
  // Both coordinates differ from zero, so the finite result of imageToWorld further down must come
  // from the factor and not from the input.
  m.put<Vec2>(A, Vec2(3, -2));
  for (const char* text : {"MV.Vec2 MV.Game.MiniMap.worldToArea(const MV.Vec2&)const",
                           "MV.Vec2 MV.Game.MiniMap.areaToImage(const MV.Vec2&)const",
                           "MV.Vec2 MV.Game.MiniMap.worldToImage(const MV.Vec2&)const"}) {
    m.perform(text, {BStack(RESULT), BStackRef(OBJ_PTR), BStack(A)});
    const Vec2 v = m.get<Vec2>(RESULT);
    // Holds only if both coordinates are infinite or NaN; one finite coordinate is enough to fail.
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
  // The area's own address serves as a non-null start value, so the null below has to come from
  // the call.
  m.put<Ptr>(RESULT, &a);
  m.perform("MV.Game.Area.Data* MV.Game.Area.data()", {BStack(RESULT), BStackRef(OBJ_PTR)});
  EXPECT_EQ(m.get<Ptr>(RESULT), nullptr); // read, not created
  // The area holds no objects, so even index 0 is outside; -1 and 1 cover both sides of it. The
  // fault leaves perform as a C++ exception of type ScriptFault.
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
  // An entry from an earlier query, which tells the two calls apart: objGetAdd must keep it and
  // objGet must drop it, though both find nothing.
  list.New() = &stale;
  BindMachine m;
  m.put<Ptr>(OBJ_PTR, &w), m.put<Ptr>(8, &list);
  // The ball is a const reference argument, yet it lies in its slot by value and is passed with
  // BStack; its 16 bytes at A end at 32, well before B.
  m.put<Ball>(A, Ball(5, Vec(0, 0, 0))), m.put<Int>(B, -1);
  m.perform("MV.Game.WorldManager& MV.Game.WorldManager.objGetAdd(MV.Memc<MV.Game.Obj*>&,const MV.Ball&,Int)",
            {BStackRef(RESULT), BStackRef(OBJ_PTR), BStackRef(8), BStack(A), BStack(B)});
  EXPECT_EQ(list.elms(), 1); // an empty world adds nothing, the old entry stays
  m.perform("MV.Game.WorldManager& MV.Game.WorldManager.objGet(MV.Memc<MV.Game.Obj*>&,const MV.Ball&,Int)",
            {BStackRef(RESULT), BStackRef(OBJ_PTR), BStackRef(8), BStack(A), BStack(B)});
  EXPECT_EQ(list.elms(), 0);
  // A returned reference arrives as an address in the slot, and it is the world's own, so calls
  // can be chained.
  EXPECT_EQ(m.get<Ptr>(RESULT), &w);
}
} // namespace bind_game_test

namespace bind_game_test {
TEST(BindGameWorldTest, TheGlobalsAreTheEngineObjects) {
  // Addresses are compared, not contents: the script's name must lead to the engine's object
  // itself, or a script would change a copy the engine never reads.
  EXPECT_EQ(FindScriptGlobal(MVTest::P("MV.Game.World")), &Game::World);
  EXPECT_EQ(FindScriptGlobal(MVTest::P("MV.Game.Waypoints")), &Game::Waypoints);
  EXPECT_EQ(FindScriptGlobal(MVTest::P("MV.Game.Objs")), &Game::Objs);
  EXPECT_EQ(FindScriptGlobal(MVTest::P("MV.Game.ObjParams._Objs")), &Game::ObjParams::_Objs);
}
} // namespace bind_game_test

namespace bind_game_test {
// --- item containers, destructible joints, cloth -------------------------------------------
// An item that holds items of its own class, one whose items do not start
// with their Obj part, and a plain item (which holds none).
struct Bag : Game::Item {
  Game::ObjMemx<Game::Item> items;
  Game::ObjContainer* itemContainer() override { return &items; }
};
// As the first base it puts a virtual table pointer and an Int ahead of the Item part, so an Obj
// pointer to a TaggedItem differs from the address of the whole element.
struct Tag {
  virtual ~Tag() = default;
  Int tag = 7;
};
struct TaggedItem : Tag, Game::Item {};
struct TaggedBag : Game::Item {
  Game::ObjMemx<TaggedItem> items;
  Game::ObjContainer* itemContainer() override { return &items; }
};

// The script's list type steps over elements as if each began with its Obj part. The text may
// therefore hand the container out only where that is true, and gives null otherwise.
TEST(BindGameObjTest, AnItemContainerIsGivenOnlyAsAListOfBaseObjects) {
  Bag       bag;
  TaggedBag tagged;
  Game::Item plain;
  // Two items, so that the step from one element to the next is checked and not just the start of
  // the list.
  bag.items.New(), bag.items.New();
  tagged.items.New();
  BindMachine m;
  const char* text = "MV.Memx<MV.Game.Obj>* MV.Game.Obj.itemContainer()";
  m.put<Ptr>(OBJ_PTR, static_cast<Game::Obj*>(&bag));
  // A non-null start value, because null is a real answer of this text and must be told from no
  // answer.
  m.put<Ptr>(RESULT, &m);
  m.perform(text, {BStack(RESULT), BStackRef(OBJ_PTR)});
  const _Memx* list = m.get<_Memx*>(RESULT);
  ASSERT_EQ(list, static_cast<_Memx*>(&bag.items));
  // Walked by its element size, each element is an object's Obj part.
  ASSERT_EQ(list->elms(), 2);
  // The left side steps through raw memory by the element size, the right side goes through the
  // typed container. Equal addresses show that a script can read the elements as Obj.
  for (Int i = 0; i < list->elms(); i++) EXPECT_EQ((*list)[i], static_cast<Game::Obj*>(&bag.items[i])) << i;

  // Two reasons for null: tagged has a container whose elements do not start with Obj, and plain
  // has no container.
  for (Game::Obj* o : {static_cast<Game::Obj*>(&tagged), static_cast<Game::Obj*>(&plain)}) {
    m.put<Ptr>(OBJ_PTR, o);
    m.put<Ptr>(RESULT, &m);
    m.perform(text, {BStack(RESULT), BStackRef(OBJ_PTR)});
    EXPECT_EQ(m.get<Ptr>(RESULT), nullptr) << typeid(*o).name();
  }
  // Checks the fixture itself. If the two addresses were equal, the null given for tagged would no
  // longer be explained by the layout.
  EXPECT_NE(static_cast<Ptr>(static_cast<Game::Obj*>(&tagged.items[0])), static_cast<Ptr>(&tagged.items[0]))
      << "the fixture's items do not start with their Obj part";
}

TEST(BindGameObjTest, ADestructiblesJointIsSavedAsItsPartnersIdAndLoadedUnlinked) {
  Game::Destructible         partner;
  Game::Destructible::Joint  a, b;
  a.otherId.randomize();
  a.other = &partner;
  // The second joint starts with another id and a partner set, so a load that skipped either
  // member would be seen.
  b.otherId.randomize();
  b.other = &partner;
  File f;
  f.writeMem();
  BindMachine m;
  m.put<Ptr>(OBJ_PTR, &a), m.put<Ptr>(8, &f);
  m.perform("void MV.Game.Destructible.Joint.save(MV.File&)", {BStackRef(OBJ_PTR), BStackRef(8)});
  // Only the 16 bytes of the id are written; the partner's pointer would mean nothing in a later
  // run.
  EXPECT_EQ(f.size(), 16);
  // Back to the start, since saving left the position behind the id.
  f.pos(0);
  m.put<Ptr>(OBJ_PTR, &b);
  m.put<Bool>(RESULT, false);
  m.perform("Bool MV.Game.Destructible.Joint.load(MV.File&)", {BStack(RESULT), BStackRef(OBJ_PTR), BStackRef(8)});
  EXPECT_TRUE(m.get<Bool>(RESULT));
  EXPECT_EQ(b.otherId, a.otherId);
  EXPECT_EQ(b.other, nullptr) << "found again once the partner is loaded";

  // Cut short: no partner, a joint to the world.
  const Byte part[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // 10 bytes where an id needs 16, so the read fails partway. The joint must end with no valid id,
  // not with the first 10 bytes mixed into the old one.
  File       cut(part, sizeof(part));
  m.put<Ptr>(8, &cut);
  m.perform("Bool MV.Game.Destructible.Joint.load(MV.File&)", {BStack(RESULT), BStackRef(OBJ_PTR), BStackRef(8)});
  // The slot still holds true from the successful load above, so false shows that this call wrote
  // it.
  EXPECT_FALSE(m.get<Bool>(RESULT));
  EXPECT_FALSE(b.otherId.valid());
}

// The time interpolator on the manual clock, through its five texts.
TEST(BindGameTimeTest, TheInterpolatorFollowsStepsOnTheRealClock) {
  // Stands before Time.create, so that the time starts from the manual clock and moves only by
  // advanceMs.
  MVTest::ManualClock clock;
  Time.create();
  Time.update(), Time.update(); // real time 0, frame delta 0
  BindMachine m;
  m.fill(B, sizeof(InterpolatorTime), 0xCD);
  m.perform("MV.InterpolatorTime MV.InterpolatorTime.InterpolatorTime()", {BStack(B)});
  // The three Flt members lie one after another, 4 bytes apart, and each must have replaced the
  // byte pattern.
  for (Int i = 0; i < 3; i++) EXPECT_EQ(m.get<Flt>(B + 4 * i), 0) << "member " << i;
  m.put<Ptr>(OBJ_PTR, m.at(B));
  // Reads the answer as a Byte, because 0xCD is not a valid bool value; a result of 0 or 1 shows
  // that the call wrote the slot.
  auto first = [&] {
    m.put<Byte>(RESULT, 0xCD);
    m.perform("bool MV.InterpolatorTime.first()const", {BStack(RESULT), BStackRef(OBJ_PTR)});
    const Byte b = m.get<Byte>(RESULT);
    EXPECT_LE(b, 1) << "written";
    return b == 1;
  };
  // Updates before it reads, as the call operator only returns what the last update worked out.
  // The start value -1 is outside the expected results.
  auto fraction = [&] {
    m.perform("void MV.InterpolatorTime.update()", {BStackRef(OBJ_PTR)});
    m.put<Flt>(RESULT, -1);
    m.perform("Flt MV.InterpolatorTime.operator()()const", {BStack(RESULT), BStackRef(OBJ_PTR)});
    return m.get<Flt>(RESULT);
  };
  EXPECT_TRUE(first());
  EXPECT_EQ(fraction(), 0) << "no step: unchanged";
  // The fraction is the time since the last step divided by the interval. Row 2: 0.05 / 0.1 = 0.5.
  // Row 3 steps 0.2 after the first step, 0.1 later than expected, and lengthens the interval to
  // 0.19. Row 4: 0.095 / 0.19 = 0.5. Row 5: 0.285 / 0.19 = 1.5, cut to 1.25.
  const struct {
    uint64_t frame_ms; // before the call
    Bool     step;     // else update
    Flt      fraction;
  } rows[] = {
      {100, true, 0},      // the first step: interval 0.1, the frame delta
      {50, false, 0.5f},   //
      {150, true, 0},      // late by 0.1: interval 0.1 + 0.09 = 0.19
      {95, false, 0.5f},   //
      {190, false, 1.25f}, // past the next expected step: held at 1.25
  };
  for (const auto& r : rows) {
    // The clock moves first and Time.update takes it over; only then can a step or an update see
    // the new time.
    clock.advanceMs(r.frame_ms);
    Time.update();
    if (r.step) m.perform("void MV.InterpolatorTime.step()", {BStackRef(OBJ_PTR)});
    EXPECT_NEAR(fraction(), r.fraction, 1e-5f) << r.frame_ms;
    // Even the first row steps, so the interpolator must not report being fresh after it.
    EXPECT_FALSE(first());
  }
}
} // namespace bind_game_test

namespace bind_game_test {
// A small cloth tied to a game object: the object is stored with the
// simulated cloth, so an unsimulated one keeps none.
class BindGameClothTest : public PhysicsTest::LiveWorldTest {
 protected:
  void SetUp() override {
    LiveWorldTest::SetUp();
    // No shader files here: the cloth mesh chooses no technique.
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; });
    D.setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; });
  }
  void TearDown() override {
    // The display outlives this test, so both functions are taken out again before the base class
    // shuts its world down.
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr);
    LiveWorldTest::TearDown();
  }
};

TEST_F(BindGameClothTest, AClothCarriesItsObjectOnlyWhileItIsSimulated) {
  MeshBase g;
  // Four vertices and two triangles with texture coordinates; the zeros leave out edges and quads.
  g.create(4, 0, 2, 0, VTX_TEX0);
  const Vec corners[] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 0, 1), Vec(1, 0, 1)};
  for (Int i = 0; i < 4; i++) g.vtx.pos(i) = corners[i], g.vtx.tex0(i) = corners[i].xz();
  // The two triangles share the edge between corners 1 and 2 and wind the same way, so they form
  // one square facing one side.
  g.tri.ind(0).set(0, 1, 2);
  g.tri.ind(1).set(2, 1, 3);
  ClothMesh mesh;
  mesh.create(g, MaterialPtr(), null);
  Cloth        simulated, bare;
  Cloth::Param p;
  // Only this cloth is created; bare stays as constructed, which makes it the unsimulated case.
  ASSERT_TRUE(simulated.create(mesh, Matrix(Vec(0, 2, 0)), p));
  Game::Item item;
  BindMachine m;
  // The order matters: the simulated cloth leaves the item's address in slot B, so the null
  // expected for bare has to be written over it.
  for (Cloth* c : {&simulated, &bare}) {
    m.put<Ptr>(OBJ_PTR, c);
    m.put<Game::Obj*>(A, &item);
    m.perform("MV.Cloth& MV.Cloth.obj(MV.Game.Obj*)", {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(A)});
    EXPECT_EQ(m.get<Ptr>(RESULT), c) << "chains";
    m.perform("MV.Game.Obj* MV.Cloth.obj()const", {BStack(B), BStackRef(OBJ_PTR)});
    EXPECT_EQ(m.get<Game::Obj*>(B), c == &simulated ? &item : nullptr);
  }
  m.put<Ptr>(OBJ_PTR, &simulated);
  m.put<Game::Obj*>(A, null);
  m.perform("MV.Cloth& MV.Cloth.obj(MV.Game.Obj*)", {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(A)});
  EXPECT_EQ(simulated.obj(), nullptr);
  // The cloth is deleted before the mesh it was created from, and both while the fixture's world
  // still stands.
  simulated.del();
  mesh.del();
}
} // namespace bind_game_test

namespace bind_game_test {
// A script drives a small world: the world (written with the framework's
// writers) streams in around the position the script gives and makes the
// area's objects, two of a class and one of a subclass that may not be
// saved; the script walks the active area's objects and runs their virtual
// operations by the base's texts, moves one, and reads a new interpolator.
TEST(BindGameScriptTest, AScriptDrivesTheObjectsOfASmallWorld) {
  using MVTest::Template;
  MVTest::WorldFolder folder;
  // The x and z of all three objects lie between 0 and 32, so they belong to area (0, 0), the one
  // the script asks for.
  MVTest::WriteArea(folder, 0, 0,
                    {Template("OBJ_STATIC", Vec(5, 0, 5), 3), Template("OBJ_STATIC", Vec(9, 0, 20), 4),
                     Template("OBJ_CHR", Vec(30, 0, 1))});
  MVTest::OpenWorld ow(folder, Game::WORLD_STREAM, 0);
  ASSERT_TRUE(ow.ok);
  Memc<ScriptSourceText> texts;
  ScriptSourceText&      h = texts.New();
  h.path = u"game.h";
  // Marks the text as an engine header: it holds declarations without bodies, and the calls in the
  // script are carried out by the engine's bindings.
  h.engineHeader = true;
  // The members of Vec, VecI2, Matrix and InterpolatorTime are spelled out because the script
  // keeps such values itself and passes them to the engine, so their order and types must match
  // it. Obj, Area and WorldManager are reached only by pointer or reference and need no members
  // here.
  h.text = u"typedef bool Bool;\ntypedef int Int;\ntypedef float Flt;\n"
           u"namespace MV\n{\n"
           u"   struct Vec { Flt x, y, z; Vec(Flt x, Flt y, Flt z); };\n"
           u"   struct VecI2 { Int x, y; VecI2(Int x, Int y); };\n"
           u"   struct Matrix { Vec x, y, z, pos; Matrix(const Vec &pos); };\n"
           u"   struct InterpolatorTime\n   {\n      Flt fraction, interval, lastStep;\n"
           u"      InterpolatorTime();\n      bool first()const;\n      Flt operator()()const;\n   };\n"
           u"   namespace Game\n   {\n"
           u"      struct Obj\n      {\n"
           u"         Int type();\n         Bool update();\n         Bool canBeSaved();\n"
           u"         Vec pos();\n         Matrix matrix();\n         void matrix(const Matrix &m);\n"
           u"      };\n"
           u"      struct Area\n      {\n         Int objs()const;\n         Obj& obj(Int i)const;\n      };\n"
           u"      struct WorldManager\n      {\n"
           u"         Bool loaded()const;\n         void update(const Vec &pos);\n"
           u"         VecI2 worldToAreaPos(const Vec &pos);\n         Area* areaActive(const VecI2 &xz);\n"
           u"      };\n"
           u"      extern WorldManager World;\n"
           u"   }\n"
           u"}\n";
  ScriptSourceText& s = texts.New();
  s.path = u"main.cpp";
  // The order carries the results: loaded is read before the update, and the area is asked for
  // after it, once its objects exist. sumX adds a position before the object of type 2 is moved,
  // so it counts the old x. The second loop reads the matrix back through the area. The counters
  // rely on globals starting at zero.
  s.text = u"bool loaded; int areaX; int areaZ; int objs; int types; int saveable; int kept; flt sumX; flt movedZ;\n"
           u"bool fresh; flt fraction;\n"
           u"void Main()\n{\n"
           u"   loaded=MV.Game.World.loaded();\n"
           u"   areaX=MV.Game.World.worldToAreaPos(MV.Vec(16, -400, 16)).x;\n"
           u"   areaZ=MV.Game.World.worldToAreaPos(MV.Vec(16, -400, 16)).y;\n"
           u"   MV.Game.World.update(MV.Vec(16, 1000, 16));\n"
           u"   MV.Game.Area* area=MV.Game.World.areaActive(MV.Game.World.worldToAreaPos(MV.Vec(16, 0, 16)));\n"
           u"   objs=area->objs();\n"
           u"   for(int i=0; i<objs; ++i)\n   {\n"
           u"      MV.Game.Obj& o=area->obj(i);\n"
           u"      types+=o.type();\n"
           u"      if(o.canBeSaved())++saveable;\n"
           u"      if(o.update())++kept;\n"
           u"      sumX+=o.pos().x;\n"
           u"      if(o.type()==2)o.matrix(MV.Matrix(MV.Vec(30, 0, 7)));\n"
           u"   }\n"
           u"   for(int i=0; i<objs; ++i)if(area->obj(i).type()==2)movedZ=area->obj(i).matrix().pos.z;\n"
           u"   MV.InterpolatorTime t;\n"
           u"   fresh=t.first(); fraction=t();\n"
           u"}\n";
  ScriptRunReport report;
  RunScriptTexts(texts, true, report);
  // The report's lines are gathered for the failure messages, so a script that does not build
  // shows why.
  std::string out;
  for (Int i = 0; i < report.lines.elms(); i++) out += MVTest::Txt(report.lines[i]) + "\n";
  ASSERT_TRUE(report.built) << out;
  EXPECT_TRUE(report.completed) << out << MVTest::Txt(report.log);
  // The sums come from the three objects: types 1 + 1 + 2 = 4, sumX 5 + 9 + 30 = 44. Two may be
  // saved, while all three updates answer true. movedZ is the 7 given to the object of type 2.
  std::vector<std::pair<std::string, std::string>> want = {
      {"loaded", "true"}, {"areaX", "0"},     {"areaZ", "0"},      {"objs", "3"},         {"types", "4"},
      {"saveable", "2"},  {"kept", "3"},      {"sumX", "44.000"},  {"movedZ", "7.000"},   {"fresh", "true"},
      {"fraction", "0.000"}};
  for (const auto& w : want) {
    // A name the report does not hold keeps this text and fails with it, instead of passing by
    // default.
    std::string got = "(missing)";
    for (Int i = 0; i < report.afterMain.elms(); i++)
      if (MVTest::Txt(report.afterMain[i].name) == w.first) got = MVTest::Txt(report.afterMain[i].value);
    EXPECT_EQ(got, w.second) << w.first << "\n" << out;
  }
  // The world's update and the script's each ran every object's own update.
  ASSERT_EQ(ow.things.elms(), 2);
  // The counts are asserted first because the checks below index both lists.
  ASSERT_EQ(ow.unsaved.elms(), 1);
  for (Int i = 0; i < ow.things.elms(); i++) EXPECT_EQ(ow.things[i].updates, 2) << i;
  EXPECT_EQ(ow.unsaved[0].updates, 2);
  // The move made by the script through Obj's matrix text has reached the subclass's own position.
  EXPECT_EQ(ow.unsaved[0].p, Vec(30, 0, 7));
}
} // namespace bind_game_test

// World editor and area bindings performed one instruction at a time: the
// cursor's construction and reads, an area's Vec queries against its Vec2
// ones, neighbours and objects, its undo record, the brush's working values,
// the editor's world settings, the world editor's reads, conversions and
// selection, the plain reads of other classes as a table; and a script that
// reaches the world editor through its global.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/memb.h"
#include "base/meml.h"
#include "base/str.h"
#include "bind_machine.h"
#include "edit/asset/material_editor.h"
#include "edit/shell/prop_win.h"
#include "edit/world/area.h"
#include "edit/world/material_palette.h"
#include "edit/world/brush.h"
#include "edit/world/cursor.h"
#include "edit/world/heightmap.h"
#include "edit/world/obj.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_materials.h" // tests/edit/world: materials named "m..." load
#include "edit/world/world_settings.h"
#include "base/app.h"
#include "edit/world/world_sessions.h"
#include "application/state.h"
#include "edit/shell/editor.h"
#include "edit/world/mini_map.h"
#include "file/file.h"
#include "gui/button.h"
#include "script/script_fault.h"
#include "gui/tabs.h"
#include "gui/window.h"
#include "math/edge_walker.h"
#include "mesh/mesh_base.h"
#include "net/version_control_server.h"
#include "script/compile_and_run.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_edit_world_test {
// Byte places of the operands in the machine's memory. put and get work on a slot directly. As an
// operand, BStack(X) means the value lies in slot X itself, and BStackRef(X) means slot X holds
// the address of the object or, for a returned reference, receives it. A text's operands go in the
// order result, object, arguments.
constexpr Int OBJ = 0, A = 16, B = 32, C = 48, RESULT = 96;

// A world of 32-metre areas in a temporary folder, like the editor's own
// tests use; nothing of it outlives the test.
class BindEditWorldTest : public world_test::WorldMaterials {
 protected:
  // gtest builds a new fixture object for each test, so the tests do not share a folder.
  MVTest::TempDir dir;
  void SetUp() override {
    WorldMaterials::SetUp();
    const std::string session = dir.file("Session"), edit = dir.file("World") + "/Edit";
    std::filesystem::create_directories(session + "/Area");
    std::filesystem::create_directories(edit + "/Area");
    // Edit::World is one global used by all these tests, so areas left from earlier work go before
    // the folders are switched under them.
    Edit::World.delAreas();
    Edit::World.setDirs(Str(dir.file("World").c_str()), Str(session.c_str()));
    // Five height samples span the 32 metres, so neighbouring samples stand 8 metres apart: sample
    // (3, 1) lies at x 24, z 8. The points and materials in the tests below count on this spacing.
    Edit::World.settings.reset().areaSize(32).hmRes(5).path2DRes(8);
  }
  // Undoes SetUp in reverse: the areas go while their folders are still set, and the base class is
  // torn down last. The settings are reset too, since the global world lives on into the next
  // test.
  void TearDown() override {
    Edit::World.delAreas();
    Edit::World.setDirs(S, S);
    Edit::World.settings.reset().areaSize(64);
    WorldMaterials::TearDown();
  }
};

// --- cursor ------------------------------------------------------------------------------------
// Built over garbage by its text, the cursor is cleared, its coordinates
// too; the reads give its members.
TEST(BindEditCursorTest, TheConstructorClearsItAndTheReadsGiveItsMembers) {
  alignas(Edit::Cursor) Byte storage[sizeof(Edit::Cursor)];
  // A member the constructor failed to set would keep the 0xA5 bytes and miss the zeroes and nulls
  // expected below.
  std::memset(storage, 0xA5, sizeof(storage));
  BindMachine m;
  // A constructor's only operand is the place to build at, given as an address in the result slot;
  // there is no object in OBJ yet.
  m.put<const void*>(RESULT, storage);
  m.perform("MV.Edit.Cursor MV.Edit.Cursor.Cursor()", {BStackRef(RESULT)});
  Edit::Cursor& c = *reinterpret_cast<Edit::Cursor*>(storage);
  EXPECT_FALSE(c.onView || c.isValid || c.onHeightmap);
  EXPECT_EQ(c.obj, nullptr);
  EXPECT_EQ(c.position, Vec(0, 0, 0));
  EXPECT_EQ(c.areaPos, VecI2(0, 0));
  EXPECT_EQ(c.cell, VecI2(0, 0));

  // The three members get different values with mixed signs, so a read wired to the wrong member
  // or with swapped coordinates cannot match. area() gives areaPos and xz() gives cell.
  c.position = Vec(1.5f, -2, 7);
  c.areaPos = VecI2(-3, 4);
  c.cell = VecI2(11, -12);
  m.put<const void*>(OBJ, &c);
  m.perform("MV.Vec MV.Edit.Cursor.pos()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Vec>(RESULT), Vec(1.5f, -2, 7));
  m.perform("MV.VecI2 MV.Edit.Cursor.area()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<VecI2>(RESULT), VecI2(-3, 4));
  m.perform("MV.VecI2 MV.Edit.Cursor.xz()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<VecI2>(RESULT), VecI2(11, -12));
  // The first two rows set the flags apart, which catches one read returning the other's flag; the
  // last has both true.
  const struct {
    Bool onView, valid;
  } flags[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& f : flags) {
    c.onView = f.onView;
    c.isValid = f.valid;
    // The slot starts as the opposite of the expected answer, so a call that writes nothing fails
    // the check. Other tests here preset RESULT for the same reason.
    m.put<Bool>(RESULT, !f.onView);
    m.perform("Bool MV.Edit.Cursor.onViewport()", {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Bool>(RESULT), f.onView);
    m.put<Bool>(RESULT, !f.valid);
    m.perform("Bool MV.Edit.Cursor.valid()", {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Bool>(RESULT), f.valid);
  }
}

// --- areas -------------------------------------------------------------------------------------
// A point given as a Vec is queried by its x and z: the height plays no part.
TEST_F(BindEditWorldTest, AnAreasVecQueriesGiveTheVec2AnswersOfTheirXAndZ) {
  // areaGet makes the area when the grid has none there yet.
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  a.load();
  a.hmCreate(false, false);
  // A slope and a bump, so that heights and normals differ from point to point.
  for (Int y = 0; y < 5; y++)
    for (Int x = 0; x < 5; x++) a.heightmap()->height(x, y, 0.05f * Flt(x) + (x == 2 && y == 3 ? 0.2f : 0));
  BindMachine m;
  m.put<const void*>(OBJ, &a);
  // All three lie within the 32 metres of area (0, 0), so they mean the same place to the area and
  // to the whole world.
  const Vec2 points[] = {{3, 5}, {17, 22}, {30.5f, 1}};
  for (const Vec2& p : points) {
    const Vec2 flat = p;
    // The flat point's y becomes the raised point's z: (3, 5) turns into (3, 100, 5). Passing y
    // straight through would query z 100, outside the area.
    const Vec  raised(p.x, 100, p.y);
    m.put<Vec2>(A, flat);
    m.put<Vec>(B, raised);
    m.put<Flt>(C, 6);
    m.perform("Flt MV.Edit.Area.hmHeight(const MV.Vec2&)", {BStack(RESULT), BStackRef(OBJ), BStack(A)});
    // Copied out at once, because the Vec form writes its answer to the same slot.
    const Flt h2 = m.get<Flt>(RESULT);
    m.perform("Flt MV.Edit.Area.hmHeight(const MV.Vec&)", {BStack(RESULT), BStackRef(OBJ), BStack(B)});
    EXPECT_EQ(m.get<Flt>(RESULT), h2) << p.x;
    // The two texts agreeing is not enough, as both could be wrong alike; the direct C++ call
    // settles the value.
    EXPECT_EQ(h2, a.hmHeight(p));
    m.perform("MV.Vec MV.Edit.Area.hmNormal(const MV.Vec2&)", {BStack(RESULT), BStackRef(OBJ), BStack(A)});
    const Vec n2 = m.get<Vec>(RESULT);
    m.perform("MV.Vec MV.Edit.Area.hmNormal(const MV.Vec&)", {BStack(RESULT), BStackRef(OBJ), BStack(B)});
    EXPECT_EQ(m.get<Vec>(RESULT), n2) << p.x;
    EXPECT_EQ(n2, a.hmNormal(p));
    // C holds the 6 put at the top of the loop. It has to be put again on each pass because the
    // world queries below reuse C for a pointer.
    m.perform("MV.Vec MV.Edit.Area.hmNormalAvg(const MV.Vec2&,Flt)",
              {BStack(RESULT), BStackRef(OBJ), BStack(A), BStack(C)});
    const Vec v2 = m.get<Vec>(RESULT);
    m.perform("MV.Vec MV.Edit.Area.hmNormalAvg(const MV.Vec&,Flt)",
              {BStack(RESULT), BStackRef(OBJ), BStack(B), BStack(C)});
    EXPECT_EQ(m.get<Vec>(RESULT), v2) << p.x;
    EXPECT_EQ(v2, a.hmNormalAvg(p, 6));
    // A separate flag for each form, so that one call finding the heightmap cannot hide the other
    // failing to report it.
    Bool found2 = false, found3 = false;
    Bool* f2 = &found2;
    Bool* f3 = &found3;
    // The same questions now go to the world editor, so OBJ changes from the area to Edit::World;
    // the end of the loop changes it back for the next point.
    m.put<const void*>(OBJ, &Edit::World);
    // The parameter is itself a pointer, so the slot holds the flag's address as a plain value and
    // is passed with BStack.
    m.put<Bool*>(C, f2);
    m.perform("Flt MV.Edit.WorldEditor.hmHeight(const MV.Vec2&,Bool*)",
              {BStack(RESULT), BStackRef(OBJ), BStack(A), BStack(C)});
    EXPECT_EQ(m.get<Flt>(RESULT), h2);
    m.put<Bool*>(C, f3);
    m.perform("Flt MV.Edit.WorldEditor.hmHeight(const MV.Vec&,Bool*)",
              {BStack(RESULT), BStackRef(OBJ), BStack(B), BStack(C)});
    EXPECT_EQ(m.get<Flt>(RESULT), h2);
    EXPECT_TRUE(found2 && found3);
    m.put<const void*>(OBJ, &a);
  }
  // Guards against a flat heightmap making the comparisons above empty. x 3 lies between samples 0
  // and 1, set to 0 and 0.05; x 30.5 lies between samples 3 and 4, set to 0.15 and 0.2. Both
  // points have z below 8, away from the bump in row 3.
  EXPECT_NE(a.hmHeight(Vec2(3, 5)), a.hmHeight(Vec2(30.5f, 1)));
  m.put<Vec2>(A, Vec2(16, 16));
  // The position is the corner where the area begins, not its centre, which for 32 metres would be
  // (16, 16).
  m.perform("MV.Vec2 MV.Edit.Area.pos2D()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Vec2>(RESULT), Vec2(0, 0));
}

// The neighbour reads are the links the grid made; the object reads walk
// the area's list.
TEST_F(BindEditWorldTest, AnAreasNeighboursAndObjectsAreItsOwn) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(3, -2));
  // Each row pairs a text with the grid place it must lead to. Seen from (3, -2) the steps are (0,
  // -1), (-1, -1), (-1, 1) and (1, 1), so no two rows can be mistaken for each other.
  const struct {
    const char* text;
    VecI2       at;
  } links[] = {{"MV.Edit.Area* MV.Edit.Area.b()", {3, -3}},
               {"MV.Edit.Area* MV.Edit.Area.lb()", {2, -3}},
               {"MV.Edit.Area* MV.Edit.Area.lf()", {2, -1}},
               {"MV.Edit.Area* MV.Edit.Area.rf()", {4, -1}}};
  BindMachine m;
  m.put<const void*>(OBJ, &a);
  for (const auto& l : links) {
    // A non-null address goes in first, so the null expected next must have been written by the
    // call.
    m.put<const void*>(RESULT, &a);
    m.perform(l.text, {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Ptr>(RESULT), nullptr) << l.text << ": no such area yet";
    // Making the neighbour is enough to link it to the existing area: the same text, performed
    // again with nothing else changed, now finds it.
    Edit::Area* n = Edit::World.areaGet(l.at);
    m.perform(l.text, {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(n)) << l.text;
  }
  Edit::Obj first, second;
  // The area's list holds pointers only; the objects themselves are locals of this test.
  a.objs().New() = &first;
  a.objs().New() = &second;
  m.perform("Int MV.Edit.Area.objs()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Int>(RESULT), 2);
  for (Int i = 0; i < 2; i++) {
    m.put<Int>(A, i);
    m.perform("MV.Edit.Obj& MV.Edit.Area.obj(Int)", {BStackRef(RESULT), BStackRef(OBJ), BStack(A)});
    EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(i ? &second : &first)) << i;
  }
  // The locals die when the test body ends, while TearDown deletes the area afterwards. Emptying
  // the list here keeps the area from holding pointers to dead objects.
  a.objs().clear();
}

// Changes through the texts reach the area; the undo record taken before
// brings the heightmap back.
TEST_F(BindEditWorldTest, AreaChangesAndTheirUndoRecordReachTheArea) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(1, 1));
  a.load();
  BindMachine m;
  m.put<const void*>(OBJ, &a);
  m.put<Bool>(A, false);
  m.put<Bool>(B, false);
  m.perform("void MV.Edit.Area.hmCreate(Bool,Bool)", {BStackRef(OBJ), BStack(A), BStack(B)});
  // Stops the test here on failure, since without a heightmap the record would have nothing to
  // bring back.
  ASSERT_NE(a.heightmap(), nullptr);
  alignas(Edit::AreaUndo) Byte storage[sizeof(Edit::AreaUndo)];
  // Built by hand in raw storage because its destructor is run below through the text; an ordinary
  // local would be destroyed a second time at the end of the scope.
  Edit::AreaUndo& undo = *new (storage) Edit::AreaUndo;
  m.put<const void*>(C, &undo);
  // The record has to be taken before hmDel, while the heightmap is still there. C holds the
  // record's address and OBJ the area's.
  m.perform("void MV.Edit.AreaUndo.create(MV.Edit.Area&)", {BStackRef(C), BStackRef(OBJ)});
  m.perform("void MV.Edit.Area.hmDel()", {BStackRef(OBJ)});
  EXPECT_EQ(a.heightmap(), nullptr);
  m.perform("void MV.Edit.AreaUndo.undo()", {BStackRef(C)});
  EXPECT_NE(a.heightmap(), nullptr);
  m.perform("void MV.Edit.AreaUndo.~AreaUndo()", {BStackRef(C)});
  // The steps above may already have marked the area, so the flag is cleared for setChanged alone
  // to raise.
  a.changed = false;
  m.perform("void MV.Edit.Area.setChanged()", {BStackRef(OBJ)});
  EXPECT_TRUE(a.changed);
}

// --- brush -------------------------------------------------------------------------------------
TEST(BindEditBrushTest, TheReadsGiveTheWorkingValuesAndTheTestsTheBrushsAnswers) {
  Edit::BrushClass b;
  // Three different values that a float holds exactly, so the reads can be compared with plain
  // equality and a mix-up between them shows.
  b.workSize = 3.5f, b.workSpeed = 0.25f, b.workSoft = 0.75f;
  b.affectedRect = RectI(-1, 2, 3, 4);
  BindMachine m;
  m.put<const void*>(OBJ, &b);
  const struct {
    const char* text;
    Flt         want;
  } reads[] = {{"Flt MV.Edit.BrushClass.size()", 3.5f},
               {"Flt MV.Edit.BrushClass.speed()", 0.25f},
               {"Flt MV.Edit.BrushClass.soft()", 0.75f}};
  for (const auto& r : reads) {
    m.put<Flt>(RESULT, -1);
    m.perform(r.text, {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Flt>(RESULT), r.want) << r.text;
  }
  m.perform("MV.RectI MV.Edit.BrushClass.affectedArea()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<RectI>(RESULT), RectI(-1, 2, 3, 4));
  // With x from -1 and y from 2, these places lie inside the rectangle, beyond its right side, on
  // its left edge and beyond its left side. The answers are compared with the class's own
  // affected(), so the edge rule is not repeated here.
  const VecI2 areas[] = {{0, 3}, {5, 3}, {-1, 4}, {-2, 2}};
  for (const VecI2& at : areas) {
    m.put<VecI2>(A, at);
    m.perform("Bool MV.Edit.BrushClass.affected(const MV.VecI2&)", {BStack(RESULT), BStackRef(OBJ), BStack(A)});
    EXPECT_EQ(m.get<Bool>(RESULT), b.affected(at)) << at.x;
  }
  // The position and the flag are passed in A and B; the expected power comes from the direct
  // call, so changing the falloff formula does not break this test.
  m.put<Vec2>(A, Vec2(0.5f, 0));
  m.put<Bool>(B, false);
  m.perform("Flt MV.Edit.BrushClass.power(const MV.Vec2&,Bool)",
            {BStack(RESULT), BStackRef(OBJ), BStack(A), BStack(B)});
  EXPECT_EQ(m.get<Flt>(RESULT), b.power(Vec2(0.5f, 0), false));
}

// --- world settings ----------------------------------------------------------------------------
// Built over garbage by its text, the settings hold what reset gives.
TEST(BindEditWorldSettingsTest, TheConstructorGivesTheResetValuesAndTheSizeRoundTrips) {
  alignas(Edit::WorldSettings) Byte storage[sizeof(Edit::WorldSettings)];
  std::memset(storage, 0xA5, sizeof(storage));
  BindMachine m;
  m.put<const void*>(RESULT, storage);
  m.perform("MV.Edit.WorldSettings MV.Edit.WorldSettings.WorldSettings()", {BStackRef(RESULT)});
  Edit::WorldSettings& s = *reinterpret_cast<Edit::WorldSettings*>(storage);
  Edit::WorldSettings fresh;
  // The reference object is first moved off its values, so what it holds afterwards comes from
  // reset. Had reset skipped a member, the 33 or the 8 would remain and differ from the
  // constructed object.
  fresh.hmRes(33).areaSize(8);
  fresh.reset();
  EXPECT_EQ(s.areaSize(), fresh.areaSize());
  EXPECT_EQ(s.hmRes(), fresh.hmRes());
  EXPECT_EQ(s.path2DRes(), fresh.path2DRes());
  EXPECT_EQ(s.path.cellSize(), fresh.path.cellSize());
  m.put<const void*>(OBJ, &s);
  m.put<Flt>(A, 24);
  // The setter and the getter share a name and are told apart by the argument and the const in the
  // text. The setter returns the settings themselves, so the result slot must hold the address of
  // s.
  m.perform("MV.Edit.WorldSettings& MV.Edit.WorldSettings.areaSize(Flt)", {BStackRef(RESULT), BStackRef(OBJ), BStack(A)});
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(&s));
  m.perform("Flt MV.Edit.WorldSettings.areaSize()const", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Flt>(RESULT), 24);
  // Written through the text whose result scripts drop, read back.
  File f;
  f.writeMem();
  m.put<const void*>(A, &f);
  m.perform("void MV.Edit.WorldSettings.save(MV.File&)const", {BStackRef(OBJ), BStackRef(A)});
  // Writing leaves the position at the end of the data, so the file is rewound before load reads
  // it.
  f.pos(0);
  Edit::WorldSettings back;
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back.areaSize(), 24);
  // The size is 24 at this point, so getting the fresh value back shows that reset reached this
  // object.
  m.perform("MV.Edit.WorldSettings& MV.Edit.WorldSettings.reset()", {BStackRef(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(s.areaSize(), fresh.areaSize());
  // The object was built in raw storage, so nothing else runs its destructor.
  s.~WorldSettings();
}

// --- world editor ------------------------------------------------------------------------------
TEST_F(BindEditWorldTest, TheWorldEditorsReadsAndConversionsGiveItsMembers) {
  Edit::WorldEditor& w = Edit::World;
  // Replaces the fixture's 32 metres, so the conversions here count in steps of 64; TearDown
  // resets the settings.
  w.settings.areaSize(64);
  BindMachine m;
  m.put<const void*>(OBJ, &w);
  m.put<VecI2>(A, VecI2(2, -1));
  // Each coordinate is multiplied by the area size: 2 * 64 = 128 and -1 * 64 = -64.
  m.perform("MV.Vec2 MV.Edit.WorldEditor.areaToWorldPos(const MV.VecI2&)const", {BStack(RESULT), BStackRef(OBJ), BStack(A)});
  EXPECT_EQ(m.get<Vec2>(RESULT), Vec2(128, -64));
  m.perform("Flt MV.Edit.WorldEditor.areaSize()const", {BStack(RESULT), BStackRef(OBJ)});
  const Flt size = m.get<Flt>(RESULT);
  m.perform("const MV.Edit.WorldSettings& MV.Edit.WorldEditor.settings()const", {BStackRef(RESULT), BStackRef(OBJ)});
  // The address is compared, not the contents, so a returned copy would fail. The check is an
  // ASSERT because the next line reads through the pointer.
  ASSERT_EQ(m.get<Ptr>(RESULT), Ptr(&w.settings));
  EXPECT_EQ(size, static_cast<const Edit::WorldSettings*>(m.get<Ptr>(RESULT))->areaSize());
  m.perform("const MV.Str& MV.Edit.WorldEditor.dirSave()const", {BStackRef(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(&w.dirSave));

  // align and alignRound get opposite values, and the numbers and rectangles differ among
  // themselves, so a read of a neighbouring member is noticed.
  w.cursorAlign = true, w.cursorAlignRound = false, w.cursorAlignSize = 0.5f;
  w.miniMapImageSize = 128, w.miniMapAreasPerImage = 4;
  w.miniMapAreasUpdate = RectI(-2, -3, 5, 6);
  w.visibleRect = RectI(1, 2, 3, 4);
  m.perform("Bool MV.Edit.WorldEditor.align()const", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_TRUE(m.get<Bool>(RESULT));
  m.put<Bool>(RESULT, true);
  m.perform("Bool MV.Edit.WorldEditor.alignRound()const", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_FALSE(m.get<Bool>(RESULT));
  m.perform("Flt MV.Edit.WorldEditor.alignSize()const", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Flt>(RESULT), 0.5f);
  // The first two numbers were set above; the last two are whatever the world itself answers, so
  // they follow the fixture's settings.
  const struct {
    const char* text;
    Int         want;
  } ints[] = {{"Int MV.Edit.WorldEditor.miniMapImageSize()const", 128},
              {"Int MV.Edit.WorldEditor.miniMapAreasPerImage()const", 4},
              {"Int MV.Edit.WorldEditor.hmRes()const", w.hmRes()},
              {"Int MV.Edit.WorldEditor.path2DRes()const", w.path2DRes()}};
  for (const auto& i : ints) {
    m.put<Int>(RESULT, -1);
    m.perform(i.text, {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Int>(RESULT), i.want) << i.text;
  }
  const struct {
    const char* text;
    RectI       want;
  } rects[] = {{"MV.RectI MV.Edit.WorldEditor.miniMapAreasUpdate()const", RectI(-2, -3, 5, 6)},
               {"MV.RectI MV.Edit.WorldEditor.visibleArea()const", RectI(1, 2, 3, 4)}};
  for (const auto& r : rects) {
    m.perform(r.text, {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<RectI>(RESULT), r.want) << r.text;
  }
  m.put<const void*>(RESULT, &w);
  m.perform("MV.Edit.EnvironmentOptions* MV.Edit.WorldEditor.environmentOptions()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(w.environmentOptions()));
  // x 130 / 64 is just over 2 and gives area 2. z -1 / 64 is just below 0 and must round down to
  // -1, where cutting off the fraction would give 0. The height of -900 must not matter.
  m.put<Vec>(A, Vec(130, -900, -1));
  m.perform("MV.VecI2 MV.Edit.WorldEditor.worldToAreaPos(const MV.Vec&)const", {BStack(RESULT), BStackRef(OBJ), BStack(A)});
  EXPECT_EQ(m.get<VecI2>(RESULT), VecI2(2, -1));
}

// The selection texts change the editor's selection as its own calls do.
TEST_F(BindEditWorldTest, TheSelectionTextsIncludeExcludeToggleAndClear) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj          x, y;
  BindMachine        m;
  m.put<const void*>(OBJ, &w);
  // These texts take the object as a pointer and return nothing, so the pointer goes into A by
  // value and there is no result operand.
  const auto call = [&](const char* text, Edit::Obj* o) {
    m.put<Edit::Obj*>(A, o);
    m.perform(text, {BStackRef(OBJ), BStack(A)});
  };
  call("void MV.Edit.WorldEditor.objSelInclude(MV.Edit.Obj*)", &x);
  // Toggling an object that is not selected selects it; the other direction is not tried here.
  call("void MV.Edit.WorldEditor.objSelToggle(MV.Edit.Obj*)", &y);
  EXPECT_TRUE(x.selected && y.selected);
  EXPECT_EQ(w.objSel.elms(), 2);
  call("void MV.Edit.WorldEditor.objSelExclude(MV.Edit.Obj*)", &x);
  EXPECT_FALSE(x.selected);
  // Select replaces the whole selection: before it only y is selected, after it only x.
  call("void MV.Edit.WorldEditor.objSelSelect(MV.Edit.Obj*)", &x);
  EXPECT_TRUE(x.selected);
  EXPECT_FALSE(y.selected);
  // Besides being checked, this leaves the global editor with no pointers to x and y, which die
  // with the test.
  m.perform("void MV.Edit.WorldEditor.objSelClear()", {BStackRef(OBJ)});
  EXPECT_FALSE(x.selected);
  EXPECT_EQ(w.objSel.elms(), 0);
}

// The heightmap read is the area's own; the material at a Vec is the one at
// its (x, z).
TEST_F(BindEditWorldTest, AnAreasHeightmapAndItsMaterialAtAVecPoint) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  a.load();
  BindMachine m;
  m.put<const void*>(OBJ, &a);
  m.put<const void*>(RESULT, &a);
  // A loaded area with nothing saved has no heightmap, so the read gives null until hmCreate.
  m.perform("MV.Edit.Area.Heightmap* MV.Edit.Area.heightmap()", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), nullptr);
  a.hmCreate(false, false);
  m.perform("MV.Edit.Area.Heightmap* MV.Edit.Area.heightmap()", {BStack(RESULT), BStackRef(OBJ)});
  ASSERT_EQ(m.get<Ptr>(RESULT), Ptr(a.heightmap()));
  const MaterialPtr m1 = world_test::Mtrl(1), m2 = world_test::Mtrl(2);
  // Sample (3, 1) is given m2 at full weight, with m1 in the remaining places at weight 0, so m2
  // is the one to be found there.
  a.heightmap()->setMaterial(3, 1, m2, 1, m1, 0, m1, 0);
  // Samples stand 8 metres apart, so x 24, z 8 is exactly sample (3, 1). The first two rows differ
  // only in height and must agree; x -40 lies outside the area, which begins at 0, and gives an
  // empty pointer.
  const struct {
    Vec         at;
    MaterialPtr want;
  } cases[] = {{Vec(24, 500, 8), m2}, {Vec(24, -500, 8), m2}, {Vec(-40, 0, 8), MaterialPtr()}};
  for (const auto& c : cases) {
    m.put<Vec>(A, c.at);
    m.perform("MV.MaterialPtr MV.Edit.Area.hmMaterial(const MV.Vec&)", {BStack(RESULT), BStackRef(OBJ), BStack(A)});
    // The call builds the returned pointer in the slot, so got is a live object in raw memory. It
    // is destroyed by hand before the next pass builds another one over it, or its reference to
    // the material would be lost.
    MaterialPtr& got = m.obj<MaterialPtr>(RESULT);
    EXPECT_EQ(got, c.want) << c.at.x;
    got.~MaterialPtr();
  }
  m.put<const void*>(OBJ, a.heightmap());
  // The palette decides the order of its materials, so the index is asked for and not assumed.
  const Int index = a.heightmap()->palette.getMaterialIndex(m2);
  m.put<Int>(A, index);
  m.perform("MV.MaterialPtr MV.Edit.Heightmap.material(Int)const", {BStack(RESULT), BStackRef(OBJ), BStack(A)});
  MaterialPtr& got = m.obj<MaterialPtr>(RESULT);
  EXPECT_EQ(got, m2);
  got.~MaterialPtr();
}

// The editor's objects by valid index (outside them the script fault), and the mini-map folder: empty
// before a build, then the world folder with one separator and "MiniMap\".
TEST_F(BindEditWorldTest, TheEditorsObjectsAndItsMiniMapFolder) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj&         first = w.objs.New();
  Edit::Obj&         second = w.objs.New();
  BindMachine        m;
  m.put<const void*>(OBJ, &w);
  m.perform("Int MV.Edit.WorldEditor.objs()const", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Int>(RESULT), 2);
  for (Int i = 0; i < 2; i++) {
    m.put<Int>(A, i);
    m.perform("MV.Edit.Obj& MV.Edit.WorldEditor.obj(Int)", {BStackRef(RESULT), BStackRef(OBJ), BStack(A)});
    EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(i ? &second : &first)) << i;
  }
  // With two objects the valid indices are 0 and 1; 2 is the first one past the end and -1 the
  // nearest below.
  for (Int i : {2, -1}) {
    m.put<Int>(A, i);
    EXPECT_THROW(m.perform("MV.Edit.Obj& MV.Edit.WorldEditor.obj(Int)", {BStackRef(RESULT), BStackRef(OBJ), BStack(A)}),
                 ScriptFault)
        << i;
  }
  w.objs.clear();

  // The Str comes back by value in the slot, so its text is copied out before it is destroyed,
  // leaving the slot free for the next call.
  const auto path = [&] {
    m.perform("MV.Str MV.Edit.WorldEditor.miniMapPath()const", {BStack(RESULT), BStackRef(OBJ)});
    Str& got = m.obj<Str>(RESULT);
    const std::string text = MVTest::Txt(got);
    got.~Str();
    return text;
  };
  w.miniMapPath.clear();
  EXPECT_EQ(path(), "");
  // A harmless state takes the place of the mini-map state while buildMiniMap is called. It is a
  // local, so StateNext and StateMiniMaps are both put back below before it dies.
  State building{[] { return true; }, nullptr};
  State* const next = StateNext;
  Edit::StateMiniMaps = &building;
  const std::string world = dir.file("World");
  // One row for each ending of the folder: none, where a backslash is added, then a slash and a
  // backslash, which are kept without a second separator.
  const struct {
    std::string folder, want;
  } cases[] = {{world, world + "\\MiniMap\\"}, {world + "/", world + "/MiniMap\\"}, {world + "\\", world + "\\MiniMap\\"}};
  const RectI visible(0, 0, 0, 0);
  for (const auto& c : cases) {
    w.dirSave = Str(c.folder.c_str());
    w.buildMiniMap(false, &visible);
    EXPECT_EQ(path(), c.want) << c.folder;
  }
  StateNext = next;
  Edit::StateMiniMaps = nullptr;
  // The rows left dirSave with a trailing separator; the fixture's own folder is restored.
  w.dirSave = Str(world.c_str());
}

// A palette's del empties it; the material editor's name is the cached
// material's, none for its own; a drop with no row under the mouse takes
// nothing.
TEST_F(BindEditWorldTest, APalettesDelTheMaterialEditorsNameAndAPanelsDrop) {
  Edit::MaterialPalette palette;
  const MaterialPtr     m1 = world_test::Mtrl(1), m2 = world_test::Mtrl(2);
  palette.append(m1);
  palette.append(m2);
  ASSERT_EQ(palette.elms(), 2);
  BindMachine m;
  m.put<const void*>(OBJ, &palette);
  m.perform("void MV.Edit.MaterialPalette.del()", {BStackRef(OBJ)});
  EXPECT_EQ(palette.elms(), 0);

  Edit::MaterialEditor editor;
  m.put<const void*>(OBJ, &editor);
  // Reads the name afresh each time; the returned Str is destroyed here, since it lives in the
  // machine's slot.
  const auto name = [&] {
    m.perform("MV.Str MV.Edit.MaterialEditor.materialName()", {BStack(RESULT), BStackRef(OBJ)});
    Str& got = m.obj<Str>(RESULT);
    const std::string text = MVTest::Txt(got);
    got.~Str();
    return text;
  };
  // A new editor works on its own material, which has no file name.
  EXPECT_EQ(name(), "");
  // editedRef holds the reference and edited is the plain pointer to the same material, so the two
  // are set together.
  editor.editedRef = m2;
  editor.edited = &*m2;
  EXPECT_EQ(name(), "m2.mtrl");
  // edited is turned back to the editor's own material before the reference is let go, so it does
  // not point at a material the editor no longer holds.
  editor.edited = &editor.ownMaterial;
  editor.editedRef = MaterialPtr();

  Edit::PropWin panel;
  Str           target;
  m.put<const void*>(OBJ, &panel);
  // The parameter is a Str by value, so a real Str is built inside the slot and passed with
  // BStack. The call leaves it to the caller, who destroys it at the end.
  Str& dropped = m.make<Str>(C, Str(u"stone.mtrl"));
  m.put<Ptr>(B, &target);
  m.put<Bool>(RESULT, true);
  m.perform("Bool MV.Edit.PropWin.drop(MV.Str,Ptr)", {BStack(RESULT), BStackRef(OBJ), BStack(C), BStack(B)});
  EXPECT_FALSE(m.get<Bool>(RESULT));
  // A refused drop must leave the target untouched as well as return false.
  EXPECT_FALSE(target.is());
  dropped.~Str();
}

// Saving and opening worlds through the texts: an unnamed world saved into
// a folder becomes that world; another world opened by either form becomes
// the open one.
TEST_F(BindEditWorldTest, WorldsSavedAndOpenedThroughTheTexts) {
  MVTest::TempDir root, trash;
  const Str       savedExe = App.exePath;
  std::filesystem::create_directories(root.file("exe"));
  App.exePath = Str((root.file("exe") + "/Editor").c_str());
  const char*       xdg = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the text that getenv pointed to. Afterwards xdg
  // serves only to tell whether the variable was set at all.
  const std::string savedXdg = xdg ? xdg : "";
  setenv("XDG_DATA_HOME", trash.path().c_str(), 1); // anything trashed stays in the test's folder
  Edit::World.setDirs(S, S);
  std::filesystem::create_directories(root.file("Plain"));
  Edit::World.load(Str(root.file("Plain").c_str()), S); // an unnamed world in a session
  // An empty dirSave is what makes the world unnamed; without it the save below would be a
  // different case.
  ASSERT_FALSE(Edit::World.dirSave.is());

  BindMachine m;
  m.put<const void*>(OBJ, &Edit::World);
  const std::string first = root.file("First.world"), second = root.file("Second.world");
  Str& name = m.make<Str>(C, Str(first.c_str()));
  m.put<Bool>(RESULT, false);
  m.perform("Bool MV.Edit.WorldEditor.save(MV.Str)", {BStack(RESULT), BStackRef(OBJ), BStack(C)});
  EXPECT_TRUE(m.get<Bool>(RESULT));
  EXPECT_EQ(MVTest::Txt(Edit::World.dirSave), first);
  // The name alone could change with nothing written, so the settings file is looked for on disk.
  EXPECT_TRUE(std::filesystem::exists(first + "/Edit/Settings"));
  // Destroyed before the slot is given another Str further down.
  name.~Str();

  // A second world, saved the same way from a fresh unnamed one.
  Edit::World.load(Str(root.file("Plain").c_str()), S);
  // Saving leaves the second world open, so loading the first one next is a real change that
  // dirSave can show.
  ASSERT_TRUE(Edit::World.save(Str(second.c_str())));
  Str& back = m.make<Str>(C, Str(first.c_str()));
  // The second argument is empty, but it still has to be a constructed Str in its slot, destroyed
  // after the call like the other.
  m.make<Str>(A, Str());
  m.perform("void MV.Edit.WorldEditor.load(MV.Str,MV.Str)", {BStackRef(OBJ), BStack(C), BStack(A)});
  EXPECT_EQ(MVTest::Txt(Edit::World.dirSave), first);
  back.~Str();
  m.obj<Str>(A).~Str();
  Str& again = m.make<Str>(C, Str(second.c_str()));
  // Slot A held a Str for the previous form, destroyed just above, and now holds a Bool. The two
  // load texts differ only in the type of this argument.
  m.put<Bool>(A, false);
  m.perform("void MV.Edit.WorldEditor.load(MV.Str,Bool)", {BStackRef(OBJ), BStack(C), BStack(A)});
  EXPECT_EQ(MVTest::Txt(Edit::World.dirSave), second);
  again.~Str();

  // The global state is put back by hand, as the fixture knows nothing of the session rows, the
  // program path or the environment variable.
  Edit::Sessions.clearRows();
  Edit::World.delAreas();
  Edit::World.setDirs(S, S);
  App.exePath = savedExe;
  // A variable that was not set before is removed again, because an empty one is not the same as
  // none.
  if (xdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

// --- other classes' reads ----------------------------------------------------------------------
TEST(BindEditWorldReadsTest, EachReadGivesTheMemberOfItsObject) {
  const Str  text = u"torch";
  const Str8 text8 = "oil lamp";
  Meml<Int>  list;
  list.New() = 1, list.New() = 2;
  _Memb    blocks(sizeof(Int), 7); // rounded up to a power of two
  MeshBase mesh(4, 3, 0, 0, 0);
  Tabs     tabs;
  CChar8*  names[] = {"a", "b", "c"};
  // Three tabs with the last one chosen: the expected 2 is the chosen index and differs from the
  // count.
  tabs.create(names, 3).set(2).layout(TABS_VERTICAL);
  Window window;
  Button button;
  window.create();
  // Adding the button to the window gives it a parent for the check below.
  window += button.create(u"x");
  EdgeWalker walk(VecI2(0, 0), VecI2(3, 1));
  walk.step();
  VersionControlServer server;
  // One table serves the results read as Int, the unsigned count and the layout enum among them.
  // The list is converted to _Meml before its address becomes a plain pointer, because that is the
  // class the text names.
  const struct {
    const char* text;
    const void* obj;
    Int         want;
  } ints[] = {
      {"Int MV.Str.length()const", &text, 5},
      {"Int MV.Str8.length()const", &text8, 8},
      {"Int MV._Meml.elms()const", static_cast<const _Meml*>(&list), 2},
      {"UInt MV._Memb.blockElms()const", &blocks, 8},
      {"Int MV.MeshBase.edges()const", &mesh, 3},
      {"Int MV.Tabs.operator()()const", &tabs, 2},
      {"MV.TABS_LAYOUT MV.Tabs.layout()const", &tabs, Int(TABS_VERTICAL)},
      {"Int MV.VersionControlServer.clients()const", &server, 0},
  };
  BindMachine m;
  for (const auto& i : ints) {
    m.put<const void*>(OBJ, i.obj);
    m.put<Int>(RESULT, -99);
    m.perform(i.text, {BStack(RESULT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Int>(RESULT), i.want) << i.text;
  }
  m.put<const void*>(OBJ, &button);
  m.perform("MV.GuiObj* MV.GuiObj.parent()const", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(RESULT), Ptr(button.parent()));
  // Without this the check before it would also pass with two nulls.
  EXPECT_NE(button.parent(), nullptr);
  m.put<const void*>(OBJ, &walk);
  m.perform("MV.VecI2 MV.EdgeWalker.pos()const", {BStack(RESULT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<VecI2>(RESULT), walk.pos());
}

// --- a script --------------------------------------------------------------------------------
// A script reaches the world editor through its global: the area-to-world
// conversion, the size the settings give and the selection texts.
TEST_F(BindEditWorldTest, AScriptConvertsCoordinatesAndSelectsThroughTheWorldEditor) {
  Edit::World.settings.areaSize(64);
  // Two texts are compiled together: a header declaring the engine's side, then the script itself.
  Memc<ScriptSourceText> texts;
  ScriptSourceText&      h = texts.New();
  h.path = u"engine.h";
  h.engineHeader = true;
  // Only what the script uses is declared, and the functions have no bodies, so the calls must be
  // answered by the bindings.
  h.text = u"typedef bool Bool;\ntypedef int Int;\ntypedef float Flt;\n"
           u"namespace MV\n{\n"
           u"   struct Vec2 { Flt x, y; };\n"
           u"   struct VecI2 { Int x, y; VecI2(Int x, Int y); };\n"
           u"   namespace Edit\n   {\n"
           u"      struct WorldSettings { Flt areaSize()const; };\n"
           u"      struct WorldEditor\n      {\n"
           u"         Vec2 areaToWorldPos(const VecI2 &a)const;\n"
           u"         Flt areaSize()const;\n"
           u"         const WorldSettings& settings()const;\n"
           u"         Bool align()const;\n"
           u"         void objSelClear();\n"
           u"      };\n"
           u"      extern WorldEditor World;\n"
           u"   }\n"
           u"}\n";
  ScriptSourceText& s = texts.New();
  s.path = u"main.cpp";
  // Each answer is stored in a global variable, which the report lists by name after Main. The
  // world's z arrives in the y of the Vec2, hence wz.
  s.text = u"flt wx; flt wz; flt size; flt settingsSize; bool aligned;\n"
           u"void Main()\n{\n"
           u"   wx=MV.Edit.World.areaToWorldPos(MV.VecI2(2, -1)).x;\n"
           u"   wz=MV.Edit.World.areaToWorldPos(MV.VecI2(2, -1)).y;\n"
           u"   size=MV.Edit.World.areaSize();\n"
           u"   settingsSize=MV.Edit.World.settings().areaSize();\n"
           u"   aligned=MV.Edit.World.align();\n"
           u"   MV.Edit.World.objSelClear();\n"
           u"}\n";
  Edit::Obj x;
  // Something is selected beforehand, so the script's objSelClear has an effect that can be seen
  // from C++.
  Edit::World.objSelInclude(&x);
  Edit::World.cursorAlign = true;
  ScriptRunReport report;
  RunScriptTexts(texts, true, report);
  // The report's lines are gathered to go with the failure messages.
  std::string out;
  for (Int i = 0; i < report.lines.elms(); i++) out += MVTest::Txt(report.lines[i]) + "\n";
  ASSERT_TRUE(report.built) << out;
  EXPECT_TRUE(report.completed) << out << MVTest::Txt(report.log);
  // Values are compared as the text the report gives, with three decimals: area 2 * 64 is
  // "128.000" and -1 * 64 is "-64.000".
  const std::vector<std::pair<std::string, std::string>> want = {
      {"wx", "128.000"}, {"wz", "-64.000"}, {"size", "64.000"}, {"settingsSize", "64.000"}, {"aligned", "true"}};
  for (const auto& w : want) {
    // Stays in place if no variable has the wanted name, so a lost one fails with a clear message.
    std::string got = "(missing)";
    for (Int i = 0; i < report.afterMain.elms(); i++)
      if (MVTest::Txt(report.afterMain[i].name) == w.first) got = MVTest::Txt(report.afterMain[i].value);
    EXPECT_EQ(got, w.second) << w.first << "\n" << out;
  }
  // The script's call changed the same editor object the test holds, not a copy.
  EXPECT_FALSE(x.selected);
  EXPECT_EQ(Edit::World.objSel.elms(), 0);
  Edit::World.cursorAlign = false;
}
} // namespace bind_edit_world_test

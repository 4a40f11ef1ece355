// Path-finding bindings performed one instruction at a time: the grid
// finder's active rectangle before and after border (minimum in, maximum
// out, limits clamped to the map), a search through its text, the settings'
// constructor and getters, an obstacle made and destroyed through its texts,
// and the world's queries reached through their const forms.
#include <gtest/gtest.h>

#include "bind_machine.h"
#include "game/path_find.h"
#include "game/path_settings.h"
#include "game/path_world.h"
#include "math/box.h"
#include "math/shape.h"
#include "math/vec.h"
#include "math/vec_int.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_game_path_test {
// Byte offsets into the machine's frame, shared by the tests below. The object under test occupies
// the bytes from 0, an 8-byte pointer to it sits at 200, four 4-byte argument slots follow at 208
// to 220, and RESULT at 224 has room for a returned reference, so the next free slot is 232.
constexpr Int OBJ = 0, OBJ_PTR = 200, A = 208, B = 212, C = 216, D = 220, RESULT = 224;

// Performs the bound query and returns the Bool it stored. It overwrites A, B and RESULT, so a
// caller has to fill those slots again afterwards. The operands go result first, then the object,
// then the arguments in the order of the text.
Bool ValidPos(BindMachine& m, Int x, Int y) {
  m.put<Int>(A, x), m.put<Int>(B, y);
  m.perform("Bool MV.PathFind.validPos(Int,Int)const", {BStack(RESULT), BStackRef(OBJ_PTR), BStack(A), BStack(B)});
  return m.get<Bool>(RESULT);
}

TEST(BindPathFindTest, ValidPosFollowsTheActiveRectangle) {
  // An object reaching past byte 200 would be overwritten as soon as its own address is stored in
  // OBJ_PTR.
  static_assert(sizeof(PathFind) <= OBJ_PTR);
  BindMachine m;
  PathFind&   f = m.make<PathFind>(OBJ);
  m.put<Ptr>(OBJ_PTR, &f);
  m.put<Int>(A, 8), m.put<Int>(B, 6);
  m.perform("MV.PathFind& MV.PathFind.create(Int,Int)", {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(A), BStack(B)});
  EXPECT_EQ(m.get<Ptr>(RESULT), &f);

  // The rectangle takes in its minimum and leaves out its maximum. After border(2, 1, 5, 99) x
  // runs from 2 to 4 and y from 1 to 5: (4,5) is inside, (5,3) is out because x equals the
  // maximum, and (4,6) is out because 99 became the height 6.
  const struct {
    Int  x, y;
    Bool whole, bordered; // on the whole 8 x 6 map; after border(2, 1, 5, 99)
  } cases[] = {
      {0, 0, true, false},  {-1, 0, false, false}, {0, -1, false, false}, {7, 5, true, false},
      {8, 0, false, false}, {0, 6, false, false},  {2, 1, true, true},    {1, 1, true, false},
      {4, 5, true, true},   {5, 3, true, false},   {4, 6, false, false},  {2, 0, true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidPos(m, c.x, c.y), c.whole) << c.x << "," << c.y;

  // The maximum y beyond the map is clamped to its height.
  m.put<Int>(A, 2), m.put<Int>(B, 1), m.put<Int>(C, 5), m.put<Int>(D, 99);
  m.perform("MV.PathFind& MV.PathFind.border(Int,Int,Int,Int)",
            {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(A), BStack(B), BStack(C), BStack(D)});
  for (const auto& c : cases) EXPECT_EQ(ValidPos(m, c.x, c.y), c.bordered) << c.x << "," << c.y;

  // A search through the bound text walks the grid the bindings painted.
  m.put<Int>(A, 0), m.put<Int>(B, 0), m.put<Int>(C, 8), m.put<Int>(D, 6);
  // Opens the rectangle to the whole 8 x 6 map again; otherwise column 1, where the search starts,
  // would stay outside it.
  m.perform("MV.PathFind& MV.PathFind.border(Int,Int,Int,Int)",
            {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(A), BStack(B), BStack(C), BStack(D)});
  // Slot C held the Int 8 for border, so the flag may be written only after that call. It then
  // serves all eight passes of the loop, which rewrites just A and B.
  m.put<Bool>(C, true);
  for (Int x = 0; x < 8; x++) {
    m.put<Int>(A, x), m.put<Int>(B, 2);
    m.perform("MV.PathFind& MV.PathFind.pixelWalkable(Int,Int,Bool)",
              {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(A), BStack(B), BStack(C)});
  }
  // The list lives outside the frame and only its address goes into a slot. The points take 8
  // bytes each, at 240 and 248, which leaves 256 for the Int and 264 for the address.
  Memc<VecI2> path;
  m.put<Ptr>(264, &path);
  m.put<VecI2>(240, VecI2(1, 2)), m.put<VecI2>(248, VecI2(6, 2)), m.put<Int>(256, -1);
  m.perform("Bool MV.PathFind.find(const MV.VecI2&,const MV.VecI2&,MV.Memc<MV.VecI2>&,Int)",
            {BStack(RESULT), BStackRef(OBJ_PTR), BStack(240), BStack(248), BStackRef(264), BStack(256)});
  EXPECT_TRUE(m.get<Bool>(RESULT));
  // Stops the test here if the path is too short, so that path[0] is not read from an empty list.
  ASSERT_GE(path.elms(), 2);
  EXPECT_EQ(path[0], VecI2(6, 2)); // from the goal back
  // Row 2 is the only one painted, and x = 4 lies between the start at 1 and the goal at 6, so
  // closing this one cell leaves no way round.
  m.put<Int>(A, 4), m.put<Int>(B, 2), m.put<Bool>(C, false); // the row cut
  m.perform("MV.PathFind& MV.PathFind.pixelWalkable(Int,Int,Bool)",
            {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(A), BStack(B), BStack(C)});
  m.perform("Bool MV.PathFind.find(const MV.VecI2&,const MV.VecI2&,MV.Memc<MV.VecI2>&,Int)",
            {BStack(RESULT), BStackRef(OBJ_PTR), BStack(240), BStack(248), BStackRef(264), BStack(256)});
  EXPECT_FALSE(m.get<Bool>(RESULT));
  // The finder was built in place in the frame, so its destructor is run explicitly, here through
  // its own text.
  m.perform("void MV.PathFind.~PathFind()", {BStackRef(OBJ_PTR)});
}

TEST(BindPathSettingsTest, TheConstructorResetsAndTheGettersReadTheSetValues) {
  static_assert(sizeof(PathSettings) <= OBJ_PTR);
  BindMachine m;
  // With stray bytes underneath, a setting the constructor failed to write would differ from the
  // one in fresh.
  m.fill(OBJ, sizeof(PathSettings), 0xCD);
  m.perform("MV.PathSettings MV.PathSettings.PathSettings()", {BStack(OBJ)});
  PathSettings& s = m.obj<PathSettings>(OBJ);
  const PathSettings fresh;
  m.put<Ptr>(OBJ_PTR, &s);
  const struct {
    const char* set;
    const char* get;
    Flt         fresh, value;
  } rows[] = {
      {"MV.PathSettings& MV.PathSettings.ctrlRadius(Flt)", "Flt MV.PathSettings.ctrlRadius()const", fresh.ctrlRadius(), 0.5f},
      {"MV.PathSettings& MV.PathSettings.ctrlHeight(Flt)", "Flt MV.PathSettings.ctrlHeight()const", fresh.ctrlHeight(), 1.75f},
      {"MV.PathSettings& MV.PathSettings.maxClimb(Flt)", "Flt MV.PathSettings.maxClimb()const", fresh.maxClimb(), 0.25f},
      {"MV.PathSettings& MV.PathSettings.maxSlope(Flt)", "Flt MV.PathSettings.maxSlope()const", fresh.maxSlope(), 0.5f},
      {"MV.PathSettings& MV.PathSettings.cellSize(Flt)", "Flt MV.PathSettings.cellSize()const", fresh.cellSize(), 0.2f},
      {"MV.PathSettings& MV.PathSettings.cellHeight(Flt)", "Flt MV.PathSettings.cellHeight()const", fresh.cellHeight(), 0.05f},
  };
  // Each default is read before its own setter runs. The values set here stay in the object for
  // the next loop, which starts only after the last setter, so a later setter that changed an
  // earlier row's value would show there.
  for (const auto& r : rows) {
    m.perform(r.get, {BStack(A), BStackRef(OBJ_PTR)});
    EXPECT_EQ(m.get<Flt>(A), r.fresh) << r.get;
    m.put<Flt>(B, r.value);
    m.perform(r.set, {BStackRef(RESULT), BStackRef(OBJ_PTR), BStack(B)});
    EXPECT_EQ(m.get<Ptr>(RESULT), &s) << r.set;
  }
  // Each getter reads its own member: all values differ.
  for (const auto& r : rows) {
    m.perform(r.get, {BStack(A), BStackRef(OBJ_PTR)});
    EXPECT_EQ(m.get<Flt>(A), r.value) << r.get;
  }
  // All six settings hold the values from the table by now, so the getters below show that reset
  // brings back the constructor's defaults.
  m.perform("MV.PathSettings& MV.PathSettings.reset()", {BStackRef(RESULT), BStackRef(OBJ_PTR)});
  for (const auto& r : rows) {
    m.perform(r.get, {BStack(A), BStackRef(OBJ_PTR)});
    EXPECT_EQ(m.get<Flt>(A), r.fresh) << r.get;
  }
}

TEST(BindPathObstacleTest, MadeThroughItsTextsAndGoneWithItsDestructor) {
  static_assert(sizeof(PathObstacle) <= OBJ_PTR);
  BindMachine m;
  // These slots lie clear of the shared ones: WORLD_PTR directly follows the 8 bytes of RESULT,
  // and SHAPE comes last because it holds the largest value.
  constexpr Int WORLD_PTR = 232, SHAPE = 280;
  PathWorld     w; // larger than the frame's slots
  m.put<Ptr>(WORLD_PTR, &w);
  m.put<Flt>(A, 16);
  m.perform("Bool MV.PathWorld.create(Flt)", {BStack(RESULT), BStackRef(WORLD_PTR), BStack(A)});
  ASSERT_TRUE(m.get<Bool>(RESULT));

  m.fill(OBJ, sizeof(PathObstacle), 0xCD);
  m.perform("MV.PathObstacle MV.PathObstacle.PathObstacle()", {BStack(OBJ)});
  PathObstacle& o = m.obj<PathObstacle>(OBJ);
  m.put<Ptr>(OBJ_PTR, &o);
  // The shape is returned by value, so its operand is the address where the result is built, not a
  // slot for a pointer.
  m.perform("MV.Shape MV.PathObstacle.shape()", {BStack(SHAPE), BStackRef(OBJ_PTR)});
  EXPECT_EQ(m.get<Shape>(SHAPE).type, SHAPE_NONE); // no obstacle yet

  m.put<Shape>(SHAPE, Shape(Box(Vec(-1, 0, -1), Vec(1, 2, 1))));
  // The world is a pointer parameter, so BStack hands over the address stored in the slot. Where
  // the world is the object of a call, BStackRef follows that same slot instead.
  m.perform("Bool MV.PathObstacle.create(const MV.Shape&,const MV.PathWorld*)",
            {BStack(RESULT), BStackRef(OBJ_PTR), BStack(SHAPE), BStack(WORLD_PTR)});
  EXPECT_TRUE(m.get<Bool>(RESULT));
  EXPECT_EQ(o.shape().type, SHAPE_BOX);
  // Runs while w still exists, since w is a local that lasts until the end of the test.
  m.perform("void MV.PathObstacle.~PathObstacle()", {BStackRef(OBJ_PTR)});
  EXPECT_EQ(o.shape().type, SHAPE_NONE); // the destructor deleted it

  // A query of an empty world through its const form finds nothing.
  Memc<Vec> path;
  m.put<Ptr>(264, &path);
  // The shape is no longer needed, so its slot now holds the two points, 12 bytes each at 280 and
  // 292. A held the Flt given to create and has to be written again as an Int.
  m.put<Vec>(SHAPE, Vec(0, 0, 0)), m.put<Vec>(SHAPE + 12, Vec(5, 0, 5)), m.put<Int>(A, 0), m.put<UInt>(B, 3);
  m.perform("Bool MV.PathWorld.find(const MV.Vec&,const MV.Vec&,MV.Memc<MV.Vec>&,Int,UInt)const",
            {BStack(RESULT), BStackRef(WORLD_PTR), BStack(SHAPE), BStack(SHAPE + 12), BStackRef(264), BStack(A), BStack(B)});
  EXPECT_FALSE(m.get<Bool>(RESULT));
  EXPECT_EQ(path.elms(), 0);
}
} // namespace bind_game_path_test

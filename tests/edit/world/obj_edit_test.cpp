// Editing world editor objects: the position window's typed positions and
// pending offset, the transform steps (wheel factor, snapping with its
// remainder, refused matrices), object creation with its undo step, and
// the "Object" menu's quarter turns.
#include <gtest/gtest.h>

#include <cmath>

#include "edit/world/object_pos.h"
#include "edit/world/world_commands.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace obj_edit_test {
using world_editor_test::WorldEditorTest;

// Each test starts with nine loaded areas and three text rows in the position window. objAt puts
// objects into the world and type fills the rows as a user would, so a test only has to select,
// type and check.
class ObjEditTest : public WorldEditorTest {
 protected:
  void SetUp() override {
    WorldEditorTest::SetUp();
    // Areas -1 to 1 on both axes are active and loaded before any object exists, so positions on
    // either side of zero have an area to attach to.
    Edit::World.areaActive = RectI(-1, -1, 1, 1);
    for (Int z = -1; z <= 1; z++)
      for (Int x = -1; x <= 1; x++) Edit::World.areaGet(VecI2(x, z))->load();
    // The three rows the window types into.
    Edit::ObjPos.props.del();
    // The order matters: type() reaches the rows by index, 0 for X, 1 for Y and 2 for Z.
    for (CChar* n : {u"X", u"Y", u"Z"}) Edit::ObjPos.props.New().create(MemberDesc(DATA_REAL, 0, 4), n);
  }
  void TearDown() override {
    // The window is a global, so an offset left pending here would reach the next test.
    Edit::ObjPos.offset.zero();
    Edit::ObjPos.props.del();
    WorldEditorTest::TearDown();
  }
  Edit::Obj& objAt(const Vec& p) {
    Edit::Obj& o = Edit::World.objs.New();
    // The matrix is set before attach, which files the object under an area by its position.
    o.matrix = Matrix(p);
    o.attach(false);
    return o;
  }
  // Fills all three rows first and calls typed() once, so the offset is worked out from a complete
  // position.
  static void type(const char16_t* x, const char16_t* y, const char16_t* z) {
    Edit::ObjPos.props[0].textline.set(x, true);
    Edit::ObjPos.props[1].textline.set(y, true);
    Edit::ObjPos.props[2].textline.set(z, true);
    Edit::ObjPos.typed();
  }
};

// The object included first is the reference: typing 10, 1, 2 against a at (4, 1, 2) gives the
// offset (6, 0, 0), which takes b from x -3 to 3.
TEST_F(ObjEditTest, ATypedPositionMovesEverySelectedObjectByTheFirstOnesOffset) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj &a = objAt(Vec(4, 1, 2)), &b = objAt(Vec(-3, 0, -5)), &c = objAt(Vec(7, 0, 7));
  w.objSelInclude(&a);
  w.objSelInclude(&b);
  type(u"10", u"1", u"2");
  // matrix.pos is the stored position, while pos() adds the pending offset for selected objects.
  EXPECT_EQ(a.matrix.pos.x, 4) << "nothing moves before it is applied";
  EXPECT_EQ(a.pos().x, 10) << "but the selection shows it";
  EXPECT_EQ(b.pos().x, 3);
  EXPECT_EQ(c.pos().x, 7) << "unselected objects do not";
  Edit::ObjPos.apply();
  EXPECT_EQ(a.matrix.pos, Vec(10, 1, 2));
  EXPECT_EQ(b.matrix.pos, Vec(3, 0, -5));
  EXPECT_EQ(c.matrix.pos, Vec(7, 0, 7));
  EXPECT_EQ(Edit::ObjPos.offset, Vec(0, 0, 0));
  // At x -3 the object stood in column -1; x 3 is in column 0, and z -5 keeps it in row -1.
  EXPECT_EQ(b.area, w.area(VecI2(0, -1))) << "moved into the area under it";
}

TEST_F(ObjEditTest, TextThatIsNotANumberLeavesTheOffset) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj&         a = objAt(Vec(4, 0, 0));
  w.objSelInclude(&a);
  type(u"6", u"0", u"0");
  // Besides text that is no number, this covers trailing letters, a value too large for a float,
  // and words that some parsers accept as non-finite numbers. The offset stays at 6 - 4 = 2.
  for (const char16_t* bad : {u"", u"abc", u"1x", u"1e99", u"nan", u"inf"}) {
    type(bad, u"0", u"0");
    EXPECT_EQ(Edit::ObjPos.offset, Vec(2, 0, 0)) << std::u16string(bad).size();
  }
  // Blanks around a number are accepted. The offset is measured from the stored x of 4, not from
  // the pending 6: -1.5 - 4 = -5.5.
  type(u" -1.5 ", u"0", u"0");
  EXPECT_EQ(Edit::ObjPos.offset, Vec(-5.5f, 0, 0));
}

TEST_F(ObjEditTest, CancelLeavesObjectsAndAnotherSelectionAppliesThePendingOffsetFirst) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj &a = objAt(Vec(4, 0, 0)), &b = objAt(Vec(8, 0, 0));
  w.objSelSelect(&a);
  type(u"10", u"0", u"0");
  Edit::ObjPos.cancelPressed();
  EXPECT_EQ(a.matrix.pos.x, 4);
  EXPECT_EQ(a.pos().x, 4);
  type(u"10", u"0", u"0");
  // Changing the selection first applies the pending 10 - 4 = 6 to a, then clears it so that b
  // starts without an offset.
  w.objSelSelect(&b);
  EXPECT_EQ(a.matrix.pos.x, 10) << "moved before it left the selection";
  EXPECT_EQ(b.matrix.pos.x, 8) << "the new selection does not take the old offset";
  EXPECT_EQ(b.pos().x, 8);
  // Including an object already selected changes nothing, but its batch
  // refreshes the window: the typed offset is applied, not dropped.
  type(u"9", u"0", u"0");
  w.objSelInclude(&b);
  EXPECT_EQ(b.matrix.pos.x, 9);
  EXPECT_EQ(Edit::ObjPos.offset, Vec(0, 0, 0));
}

TEST_F(ObjEditTest, WheelStepsScaleByTenPercentEachWay) {
  struct Case {
    Int w;
    // Steps add up rather than compound: 3 gives 1 + 3 x 0.1 = 1.3, not 1.1 cubed, and a negative
    // count gives the reciprocal.
    Flt f;
  } cases[] = {{0, 1}, {1, 1.1f}, {-1, 1 / 1.1f}, {3, 1.3f}, {-3, 1 / 1.3f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Edit::WorldEditor::WheelScale(c.w), c.f) << c.w;
  EXPECT_FLOAT_EQ(Edit::WorldEditor::WheelScale(1) * Edit::WorldEditor::WheelScale(-1), 1) << "a step back undoes it";
}

TEST_F(ObjEditTest, SnappingTakesWholeStepsAndKeepsTheRemainder) {
  const Flt deg = 0.017453292f, S = Edit::WorldEditor::SNAP_ANGLE;
  struct Case {
    Flt acc, step, taken, left;
  } cases[] = {
      {20 * deg, S, S, 5 * deg},            // 20 degrees turns 15 and keeps 5
      {10 * deg, S, 0, 10 * deg},           // below one step: nothing
      {-20 * deg, S, -S, -5 * deg},         // toward zero both ways
      {47 * deg, S, 3 * S, 2 * deg},
      {2.6f, 1, 2, 0.6f},                   // a move with align size 1
      {0.7f, 0, 0.7f, 0},                   // no snapping: everything
  };
  for (const Case& c : cases) {
    // SnapTake changes its first argument, leaving the remainder there, so it gets a copy. For 47
    // degrees it returns 45 and leaves 2.
    Flt acc = c.acc;
    EXPECT_NEAR(Edit::WorldEditor::SnapTake(acc, c.step), c.taken, 1e-5f) << c.acc;
    EXPECT_NEAR(acc, c.left, 1e-5f) << c.acc;
  }
}

// One zero or non-finite axis is enough to refuse a matrix, while a uniform scale as small as
// 0.001 still passes.
TEST_F(ObjEditTest, ZeroAndNonFiniteMatricesAreRefused) {
  const Flt inf = INFINITY;
  struct Case {
    Matrix3 m;
    Bool    ok;
  } cases[] = {
      {Matrix3(1), true},
      {Matrix3(0.001f), true},
      {Matrix3(0), false},
      {Matrix3(Vec(1, 0, 1)), false},
      {Matrix3(Vec(1, inf, 1)), false},
      {Matrix3(Vec(NAN, 1, 1)), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Edit::WorldEditor::SoundMatrix(c.m), c.ok) << c.m.x.x << c.m.y.y << c.m.z.z;
}

TEST_F(ObjEditTest, CreatingEmptiesUndoAndOneUndoRestoresTheAreasAsTheyWere) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj&         old = objAt(Vec(1, 0, 1));
  // An earlier step that the creation must drop.
  w.delUndo();
  old.moveTo(Vec(2, 0, 2));
  Game::ObjParams p;
  // Only the scale of 2 comes from the parameters; the position is the one passed to objCreate.
  p.matrix = Matrix(Matrix3(2));
  w.objCreate(Vec(-5, 0, 3), &p);
  ASSERT_EQ(w.objs.elms(), 2);
  ASSERT_EQ(w.objSel.elms(), 1);
  Edit::Obj& made = *w.objSel[0];
  EXPECT_EQ(made.matrix.pos, Vec(-5, 0, 3));
  EXPECT_FLOAT_EQ(made.scale(), 2);
  EXPECT_EQ(made.area, w.area(VecI2(-1, 0)));
  EXPECT_TRUE(w.objListRefresh);
  // One undo takes back the creation alone. Had the earlier move been undone with it, old would be
  // at (1, 0, 1) again.
  w.undo();
  EXPECT_EQ(w.objs.elms(), 1) << "the new object is gone";
  EXPECT_EQ(old.matrix.pos, Vec(2, 0, 2)) << "the earlier move stays";
}

TEST_F(ObjEditTest, WithoutParametersTheSelectionIsCopiedAroundTheCursor) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj &a = objAt(Vec(1, 0, 1)), &b = objAt(Vec(3, 2, 5));
  w.objSelInclude(&a);
  w.objSelInclude(&b);
  // The shift is the cursor minus the selection's centre, (-12, -1, -13), the same for both
  // copies, so they keep their spacing.
  w.objCreate(Vec(-10, 0, -10));
  ASSERT_EQ(w.objs.elms(), 4);
  ASSERT_EQ(w.objSel.elms(), 2);
  EXPECT_FALSE(a.selected) << "the originals are deselected";
  EXPECT_FALSE(b.selected);
  EXPECT_EQ(a.matrix.pos, Vec(1, 0, 1)) << "and stay";
  // The centre (2, 1, 3) moves to the cursor: copies at (-11, -1, -12) and (-9, 1, -8).
  EXPECT_EQ(w.objSel[0]->matrix.pos, Vec(-11, -1, -12));
  EXPECT_EQ(w.objSel[1]->matrix.pos, Vec(-9, 1, -8));
  EXPECT_FALSE(w.objSel[0]->id == a.id) << "each copy has its own id";
}

TEST_F(ObjEditTest, FourQuarterTurnsComeBackToTheStart) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj&         a = objAt(Vec(1, 0, 1));
  Matrix3            m(1);
  // A start turned by 0.3 radians is off the world axes, so coming back to it differs from a plain
  // reset to identity.
  m.rotateY(0.3f);
  a.matrix.orn() = m;
  w.objSelInclude(&a);
  for (void (*turn)() : {Edit::WorldCmd::ObjectRotateX, Edit::WorldCmd::ObjectRotateY, Edit::WorldCmd::ObjectRotateZ}) {
    turn();
    // Two axes are summed because a turn about Y leaves the object's y axis where it was; only x
    // shows that turn.
    EXPECT_GT(Dist(a.matrix.orn().y, m.y) + Dist(a.matrix.orn().x, m.x), 0.1f) << "one turn changes it";
    // Three more turns complete 360 degrees, so the next command starts from m again, within
    // rounding.
    for (Int i = 0; i < 3; i++) turn();
    EXPECT_NEAR(Dist(a.matrix.orn().x, m.x), 0, 1e-5f);
    EXPECT_NEAR(Dist(a.matrix.orn().y, m.y), 0, 1e-5f);
    EXPECT_NEAR(Dist(a.matrix.orn().z, m.z), 0, 1e-5f);
  }
  // The object still has its 0.3 radian turn here, so the reset has something to remove.
  Edit::WorldCmd::ObjectResetRotation();
  EXPECT_NEAR(Dist(a.matrix.orn().x, Vec(1, 0, 0)), 0, 1e-6f);
}
} // namespace obj_edit_test

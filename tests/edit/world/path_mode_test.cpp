// The path mode through the editor's input: the "2D" toggle with the
// "Path" menu and "Path Settings", the steppers with their tolerances, the
// typed settings held to their limits, and 2D strokes - free or by slope
// on two ramps either side of the limit, a brush of one cell, one undo
// step per stroke.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "edit/world/area.h"
#include "edit/world/edit_mode_path.h"
#include "edit/world/heightmap.h"
#include "base/text_scan.h"
#include "game/area_path.h"
#include "global_mode_fixture.h"

namespace world_gesture_test {
using namespace MV;

class PathModeTest : public GlobalModeTest {
 protected:
  void SetUp() override {
    GlobalModeTest::SetUp();
    Edit::World.settings.reset().areaSize(32).hmRes(5).path2DRes(8);
    enter(4);
    // The readouts follow settings the editor loads; these were set here, so
    // they are shown as a load shows them, not as an earlier test left them.
    if (Edit::PathProps.created()) Edit::PathProps.toGui();
  }
  void TearDown() override {
    Edit::PathModeWindow.twoD.set(false, true);
    Edit::MainMenu(Str(u"Path/Slope Based"), false, true);
    Edit::World.pathSelSize = 0;
    GlobalModeTest::TearDown();
  }
  void twoD(bool on) {
    Edit::PathModeWindow.twoD.set(on);
    frame();
  }
  // A stroke: the button held while the mouse goes through the points.
  void stroke(int b, std::initializer_list<Vec> at) {
    mouseTo(screen(*at.begin()));
    frame();
    button(b, true);
    for (const Vec& p : at) {
      mouseTo(screen(p));
      frame();
    }
    button(b, false);
    frame();
  }
  static const Game::AreaPath* grid(const VecI2& xz) {
    const Edit::Area* a = Edit::World.area(xz);
    return a && a->data() ? a->data()->path() : nullptr;
  }
  static int blocked(const VecI2& xz) {
    const Game::AreaPath* g = grid(xz);
    int                   n = 0;
    if (g)
      for (Int z = 0; z < g->res(); z++)
        for (Int x = 0; x < g->res(); x++) n += !g->walkable(x, z);
    return n;
  }
  // A heightmap rising along x by `rise` area sizes across the area.
  static void ramp(const VecI2& xz, Flt rise) {
    heights(xz, [rise](Flt x, Flt) { return rise * x; });
  }
};

TEST_F(PathModeTest, TwoDTogglesThePathMenuAndSwapsThePathSettingsOut) {
  Edit::WorldEditor& w = Edit::World;
  EXPECT_TRUE(Edit::PathModeWindow.visible());
  EXPECT_TRUE(Edit::PathProps.visible());
  EXPECT_FALSE(menuOn("Path"));
  twoD(true);
  EXPECT_TRUE(menuOn("Path"));
  EXPECT_FALSE(Edit::PathProps.visible());
  // Hidden, the mode leaves its menu off whatever "2D" says.
  w.mode(1);
  frame();
  EXPECT_FALSE(menuOn("Path"));
  EXPECT_FALSE(Edit::PathModeWindow.visible());
  EXPECT_FALSE(Edit::PathProps.visible());
  w.mode(4);
  frame();
  EXPECT_TRUE(menuOn("Path"));
  EXPECT_FALSE(Edit::PathProps.visible());
  twoD(false);
  EXPECT_FALSE(menuOn("Path"));
  EXPECT_TRUE(Edit::PathProps.visible());
}

TEST_F(PathModeTest, SteppersMoveByHalfCellsPerMetreAndWholeRadiusCells) {
  using P = Edit::PathMeshProps;
  const Flt third = 1.0f / 3;
  const struct {
    const char* what;
    Flt         got, expect;
  } cases[] = {
      {"cells > from 3", P::CellSizeInc(third), 1 / 3.5f},
      {"cells < from 3", P::CellSizeDec(third), 1 / 2.5f},
      {"cells < at 0.5", P::CellSizeDec(2), 2},
      {"cells < from 0.75", P::CellSizeDec(1 / 0.75f), 2},
      {"cells > from 0.75", P::CellSizeInc(1 / 0.75f), 1},
      {"radius > from 0.33", P::RadiusInc(0.33f, third), third},
      {"radius > from one cell", P::RadiusInc(third, third), 2 * third},
      {"radius < from 0.33", P::RadiusDec(0.33f, third), 0},
      {"radius < from two cells", P::RadiusDec(2 * third, third), third},
      {"radius < at 0", P::RadiusDec(0, third), 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.expect, c.got, 1e-6f) << c.what;

  // Through the buttons: each sets the world settings, marks the world
  // changed and refreshes the readouts.
  Edit::WorldEditor& w = Edit::World;
  const auto pushed = [&](MV::Button& b) {
    const Vec2 at = b.screenPos() + Vec2(b.size().x / 2, -b.size().y / 2);
    mouseTo(at);
    frame();
    EXPECT_EQ(&b, Gui.ms());
    click(at);
    frame();
  };
  EXPECT_EQ("3.00", Utf8(Edit::PathProps.cellsValue.text));
  EXPECT_EQ("1", Utf8(Edit::PathProps.radiusValue.text));
  w.changed = false;
  pushed(Edit::PathProps.cellsInc);
  EXPECT_NEAR(1 / 3.5f, w.settings.path.cellSize(), 1e-6f);
  EXPECT_EQ("3.50", Utf8(Edit::PathProps.cellsValue.text));
  EXPECT_TRUE(w.changed);
  pushed(Edit::PathProps.cellsDec);
  pushed(Edit::PathProps.cellsDec);
  EXPECT_EQ("2.50", Utf8(Edit::PathProps.cellsValue.text));
  pushed(Edit::PathProps.radiusInc);
  EXPECT_NEAR(0.4f, w.settings.path.ctrlRadius(), 1e-6f);
  EXPECT_EQ("1", Utf8(Edit::PathProps.radiusValue.text));
  pushed(Edit::PathProps.radiusInc);
  EXPECT_EQ("2", Utf8(Edit::PathProps.radiusValue.text));
}

TEST_F(PathModeTest, TypedSettingsAreHeldToTheirLimitsAndTheSlopeIsInDegrees) {
  Edit::WorldEditor& w = Edit::World;
  Memx<Property>&    rows = Edit::PathProps.props;
  using T = Edit::WorldSettings;
  ASSERT_EQ(5, rows.elms());
  const struct {
    Int             row, stamp;
    const char16_t* typed;
    Flt (*value)(const PathSettings&);
    Flt expect;
  } cases[] = {
      {0, T::CELL_SIZE, u"0.5", [](const PathSettings& p) { return p.cellSize(); }, 0.5f},
      // No number: 0, held to the row's minimum.
      {0, T::CELL_SIZE, u"abc", [](const PathSettings& p) { return p.cellSize(); }, 0.01f},
      {1, T::CTRL_RADIUS, u"-3", [](const PathSettings& p) { return p.ctrlRadius(); }, 0},
      {2, T::CTRL_HEIGHT, u"1.8", [](const PathSettings& p) { return p.ctrlHeight(); }, 1.8f},
      {3, T::MAX_SLOPE, u"45", [](const PathSettings& p) { return p.maxSlope(); }, PI / 4},
      {3, T::MAX_SLOPE, u"120", [](const PathSettings& p) { return p.maxSlope(); }, PI / 2},
      {4, T::MAX_CLIMB, u"x", [](const PathSettings& p) { return p.maxClimb(); }, 0},
  };
  for (const auto& c : cases) {
    w.changed = false;
    w.settings.time[c.stamp].zero();
    rows[c.row].textline.set(c.typed);
    frame();
    const std::string at = std::to_string(c.row) + " " + std::string(Str8(c.typed)());
    EXPECT_NEAR(c.expect, c.value(w.settings.path), 1e-5f) << at;
    EXPECT_TRUE(w.changed) << at;
    EXPECT_TRUE(w.settings.time[c.stamp].valid()) << at; // stamped through the world settings
  }
  // The slope row shows degrees, and the readouts follow the cell size.
  Edit::PathProps.toGui();
  EXPECT_NEAR(90, TextDbl(rows[3].textline()()), 1e-3);
  EXPECT_EQ("100.00", Utf8(Edit::PathProps.cellsValue.text));
}

TEST_F(PathModeTest, FreeStrokesPaintOneCellPerAreaWithABrushOfZero) {
  Edit::WorldEditor& w = Edit::World;
  twoD(true);
  // The cursor in area (0, 0): cells of 4 m, so (13, 0, 9) is cell (3, 2).
  stroke(1, {Vec(13, 0, 9)});
  ASSERT_NE(nullptr, grid(VecI2(0, 0)));
  EXPECT_EQ(1, blocked(VecI2(0, 0)));
  EXPECT_FALSE(grid(VecI2(0, 0))->walkable(3, 2));
  EXPECT_EQ(nullptr, grid(VecI2(1, 0)));
  EXPECT_TRUE(w.area(VecI2(0, 0))->changed);
  // The left button makes it walkable again.
  stroke(0, {Vec(13, 0, 9)});
  EXPECT_EQ(0, blocked(VecI2(0, 0)));
  // A brush of 1 reaches the next area from the border: three cells there.
  w.pathSelSize = 1;
  stroke(1, {Vec(31, 0, 9)});
  EXPECT_EQ(6, blocked(VecI2(0, 0))); // columns 6, 7 of rows 1 .. 3
  EXPECT_EQ(3, blocked(VecI2(1, 0))); // column 0
  // Without "2D" the buttons paint nothing.
  twoD(false);
  w.pathSelSize = 8;
  stroke(1, {Vec(13, 0, 9)});
  EXPECT_EQ(6, blocked(VecI2(0, 0)));
}

TEST_F(PathModeTest, AStrokeIsOneUndoStepAndTheNextStartsAnother) {
  twoD(true);
  stroke(1, {Vec(6, 0, 6)});
  ASSERT_EQ(1, blocked(VecI2(0, 0)));
  // One stroke over two areas.
  stroke(1, {Vec(10, 0, 10), Vec(20, 0, 10), Vec(40, 0, 10)});
  const int first = blocked(VecI2(0, 0)), second = blocked(VecI2(1, 0));
  EXPECT_GT(first, 1);
  EXPECT_GT(second, 0);
  run("WE Edit/Undo");
  EXPECT_EQ(1, blocked(VecI2(0, 0))); // the earlier stroke stays
  EXPECT_EQ(nullptr, grid(VecI2(1, 0)));
  run("WE Edit/Undo"); // redo
  EXPECT_EQ(first, blocked(VecI2(0, 0)));
  EXPECT_EQ(second, blocked(VecI2(1, 0)));
}

TEST_F(PathModeTest, SlopeStrokesBlockOnlySteepCellsAndOpenOnlyFlatOnes) {
  Edit::WorldEditor& w = Edit::World;
  // Area (0, 0) rises one area size across (normal y 0.71, steep), area
  // (1, 0) half that (0.89, walkable); area (0, 1) has no heightmap.
  ramp(VecI2(0, 0), 1);
  ramp(VecI2(1, 0), 0.5f);
  twoD(true);
  w.pathSelSize = 64;
  const Vec at(32, 0, 28);
  // Everything blocked first (free), then opened by slope.
  stroke(1, {at});
  const int all = 8 * 8;
  ASSERT_EQ(all, blocked(VecI2(0, 0)));
  ASSERT_EQ(all, blocked(VecI2(1, 0)));
  ASSERT_EQ(all, blocked(VecI2(0, 1)));
  Edit::MainMenu(Str(u"Path/Slope Based"), true, true);
  stroke(0, {at});
  EXPECT_EQ(all, blocked(VecI2(0, 0)));
  EXPECT_EQ(0, blocked(VecI2(1, 0)));
  // Free again to open all, then block by slope: the steep ramp alone.
  Edit::MainMenu(Str(u"Path/Slope Based"), false, true);
  stroke(0, {at});
  ASSERT_EQ(0, blocked(VecI2(0, 1)));
  Edit::MainMenu(Str(u"Path/Slope Based"), true, true);
  w.area(VecI2(0, 1))->changed = false;
  stroke(1, {at});
  EXPECT_EQ(all, blocked(VecI2(0, 0)));
  EXPECT_EQ(0, blocked(VecI2(1, 0)));
  // Without a heightmap an area is left alone and not marked changed.
  EXPECT_EQ(0, blocked(VecI2(0, 1)));
  EXPECT_FALSE(w.area(VecI2(0, 1))->changed);
}

TEST(PathSlopeTest, TheSmallestNormalOfBothDiagonalsDecides) {
  using M = Edit::EditModePath;
  const Flt e = 0.25f;
  const struct {
    Flt  h00, h10, h01, h11;
    bool steep;
  } cases[] = {
      {0, 0, 0, 0, false},
      {0, 0.25f, 0, 0.25f, true},    // 45 degrees along x
      {0, 0.125f, 0, 0.125f, false}, // about 27 degrees
      {0, 0, 0, 0.25f, true},        // one corner raised: a diagonal's triangle is steep
      {0, 0.2f, 0.2f, 0.4f, true},   // both ways at once
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.steep, M::SquareNormalY(c.h00, c.h10, c.h01, c.h11, e, e) < M::STEEP)
        << c.h00 << " " << c.h10 << " " << c.h01 << " " << c.h11;
}
} // namespace world_gesture_test

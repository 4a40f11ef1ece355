// The waypoint mode through the editor's input: Insert after the selected
// point, the point lit within 0.1 on screen (ties to the later point of the
// later waypoint), Delete and Ctrl+Delete with the selection shifting, the
// right-button drag by its modifiers (heightmap aligning, a camera looking
// straight down), the order commands and "Waypoint Properties" with its
// undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "edit/world/area.h"
#include "edit/world/edit_mode_waypoint.h"
#include "edit/world/heightmap.h"
#include "edit/world/waypoint.h"
#include "global_mode_fixture.h"
#include "math/scalar.h"

namespace world_gesture_test {
using namespace MV;

class WaypointModeTest : public GlobalModeTest {
 protected:
  void SetUp() override {
    GlobalModeTest::SetUp();
    enter(2);
  }
  // A waypoint of the world with the points, as loaded from its pak.
  static Edit::Waypoint& waypoint(std::initializer_list<Vec> points) {
    Edit::Waypoint& w = static_cast<Edit::Waypoint&>(group(Edit::World.waypoints)->New());
    for (const Vec& p : points) w.waypoint.New(p);
    w.setArea();
    w.includeVisible();
    return w;
  }
  static std::vector<Vec> points(const Edit::Waypoint& w) {
    std::vector<Vec> out;
    for (Int i = 0; i < w.points(); i++) out.push_back(w.point(i));
    return out;
  }
  static void expectPoints(const std::vector<Vec>& expect, const Edit::Waypoint& w, Flt tolerance = 0.05f) {
    ASSERT_EQ(expect.size(), size_t(w.points()));
    for (size_t i = 0; i < expect.size(); i++) {
      EXPECT_NEAR(expect[i].x, w.point(Int(i)).x, tolerance) << i;
      EXPECT_NEAR(expect[i].y, w.point(Int(i)).y, tolerance) << i;
      EXPECT_NEAR(expect[i].z, w.point(Int(i)).z, tolerance) << i;
    }
  }
};

TEST_F(WaypointModeTest, InsertAddsAPointAfterTheSelectedOneAndAClickSelects) {
  Edit::WorldEditor& w = Edit::World;
  const Vec a(12, 0, 14), b(20, 0, 14), c(16, 0, 20);
  // No selection: a new waypoint whose first point is point 0.
  pressAt(KEY_INSERT, a);
  ASSERT_EQ(1, w.waypoints.elms());
  ASSERT_EQ(&w.waypoints[0], w.waypointSel);
  EXPECT_EQ(0, w.waypointSelPoint);
  EXPECT_TRUE(w.changed);
  // After the last point: appended.
  pressAt(KEY_INSERT, b);
  EXPECT_EQ(1, w.waypointSelPoint);
  expectPoints({a, b}, w.waypoints[0]);
  EXPECT_NEAR(8, w.waypoints[0].waypoint.points[1].totalLength, 0.1f);
  // A click on the first point selects it and shows the window; Insert goes right after it.
  click(screen(a));
  frame();
  EXPECT_EQ(0, w.waypointSelPoint);
  EXPECT_TRUE(Edit::WaypointProps.visible());
  pressAt(KEY_INSERT, c);
  EXPECT_EQ(1, w.waypointSelPoint);
  expectPoints({a, c, b}, w.waypoints[0]);
  EXPECT_EQ(1, w.waypoints.elms());
  // A click where no point is near deselects and hides the window.
  click(screen(Vec(30, 0, 8)));
  frame();
  EXPECT_EQ(nullptr, w.waypointSel);
  EXPECT_FALSE(Edit::WaypointProps.visible());
}

TEST_F(WaypointModeTest, UndoOfANewWaypointLeavesItsRemovalAndRedoBringsItBack) {
  Edit::WorldEditor& w = Edit::World;
  pressAt(KEY_INSERT, Vec(14, 0, 12));
  ASSERT_EQ(1, w.waypoints.elms());
  const UID id = w.waypoints[0].id;
  run("WE Edit/Undo");
  EXPECT_EQ(0, w.waypoints.elms());
  EXPECT_EQ(nullptr, w.waypointSel);
  const Edit::ObjGlobalGroup& g = *group(w.waypoints);
  ASSERT_EQ(1, g.removed.elms()); // saving and synchronising see the deletion
  EXPECT_EQ(id, g.removed[0].id);
  run("WE Edit/Undo");
  ASSERT_EQ(1, w.waypoints.elms());
  EXPECT_EQ(id, w.waypoints[0].id);
  EXPECT_EQ(1, w.waypoints[0].points());
  EXPECT_EQ(0, g.removed.elms());
}

TEST_F(WaypointModeTest, ThePointLitIsWithinATenthAndTiesGoToTheLaterPointOfTheLaterWaypoint) {
  Edit::WorldEditor& w = Edit::World;
  const Vec p(16, 0, 14), q(10, 0, 10), r(22, 0, 10);
  waypoint({p, q});
  Edit::Waypoint& later = waypoint({p, r, p});
  click(screen(p));
  EXPECT_EQ(&later, w.waypointSel);
  EXPECT_EQ(2, w.waypointSelPoint);

  const struct {
    Flt  offset; // screen units from q
    bool lit;
  } cases[] = {{0.0f, true}, {0.095f, true}, {0.105f, false}, {0.2f, false}};
  for (const auto& c : cases) {
    mouseTo(screen(q) + Vec2(c.offset, 0));
    frame();
    EXPECT_EQ(c.lit, w.waypointLit != nullptr) << c.offset;
    if (c.lit) {
      EXPECT_EQ(1, w.waypointLitPoint);
    }
  }
  // Outside the waypoint mode nothing is lit.
  w.mode(1);
  mouseTo(screen(q));
  frame();
  EXPECT_EQ(nullptr, w.waypointLit);
}

TEST_F(WaypointModeTest, DeletingShiftsTheSelectionAndTheLastPointTakesTheWaypoint) {
  Edit::WorldEditor& w = Edit::World;
  const struct {
    Int         points, selected, removed;
    Int         pointsAfter, selectedAfter; // pointsAfter 0: the waypoint is gone
  } cases[] = {
      {3, 2, 0, 2, 1},  // before the selected point: the same point stays selected
      {3, 0, 2, 2, 0},  // after it
      {3, 1, 1, 2, 0},  // the selected point itself
      {3, 0, 0, 2, 0},  // not below 0
      {2, 0, 0, 1, 0},  // one point left
      {1, 0, 0, 0, -1}, // the last point
      {3, 1, -1, 0, -1}, // no index: the whole waypoint
      {3, 1, 7, 0, -1},
  };
  for (const auto& c : cases) {
    std::vector<Vec> pts;
    for (Int i = 0; i < c.points; i++) pts.push_back(Vec(10 + 4 * i, 0, 12));
    Edit::Waypoint& wp = waypoint({});
    for (const Vec& v : pts) wp.waypoint.New(v);
    wp.setArea();
    w.waypointSel = &wp;
    w.waypointSelPoint = c.selected;
    const UID id = wp.id;
    w.waypointDelete(&wp, c.removed);
    const std::string at = std::to_string(c.points) + " " + std::to_string(c.selected) + " " + std::to_string(c.removed);
    if (!c.pointsAfter) {
      EXPECT_EQ(0, w.waypoints.elms()) << at;
      EXPECT_EQ(nullptr, w.waypointSel) << at;
      EXPECT_TRUE(group(w.waypoints)->removed.elms() && group(w.waypoints)->removed.last().id == id) << at;
      continue;
    }
    ASSERT_EQ(c.pointsAfter, wp.points()) << at;
    EXPECT_EQ(c.selectedAfter, w.waypointSelPoint) << at;
    pts.erase(pts.begin() + c.removed);
    expectPoints(pts, wp);
    MVEditData::ClearGlobals();
  }
  // Through the keys: Delete the selected point, Ctrl+Delete the waypoint.
  const Vec a(12, 0, 12), b(18, 0, 12), c(24, 0, 12);
  Edit::Waypoint& wp = waypoint({a, b, c});
  click(screen(b));
  ASSERT_EQ(1, w.waypointSelPoint);
  press(KEY_DELETE, screen(Vec(30, 0, 8)));
  expectPoints({a, c}, wp);
  EXPECT_EQ(0, w.waypointSelPoint);
  press(KEY_DELETE, screen(Vec(30, 0, 8)), {KEY_LCTRL});
  EXPECT_EQ(0, w.waypoints.elms());
  // Nothing selected or lit: nothing to delete.
  Edit::Waypoint& other = waypoint({a, b});
  press(KEY_DELETE, screen(Vec(30, 0, 8)));
  EXPECT_EQ(2, other.points());
  // The lit point when nothing is selected.
  press(KEY_DELETE, screen(a));
  expectPoints({b}, other);
}

TEST_F(WaypointModeTest, TheRightDragMovesByTheModifiersAsOneUndoStep) {
  Edit::WorldEditor& w = Edit::World;
  const Vec a(12, 1, 12), b(18, 2, 12), c(24, 3, 12);
  struct Case {
    std::initializer_list<int> mods;
    bool                       horizontal[3], vertical[3]; // which points move so
  };
  const Case cases[] = {
      {{}, {false, true, false}, {false, false, false}},
      {{KEY_LSHIFT}, {true, true, true}, {false, false, false}},
      {{KEY_LCTRL}, {false, false, false}, {false, true, false}},
      {{KEY_LCTRL, KEY_LSHIFT}, {false, false, false}, {true, true, true}},
  };
  for (const Case& k : cases) {
    MVEditData::ClearGlobals();
    Edit::Waypoint& wp = waypoint({a, b, c});
    click(screen(b));
    ASSERT_EQ(1, w.waypointSelPoint);
    const std::vector<Vec> before = points(wp);
    rightDrag(screen(b), 6, 9, 4, k.mods);
    ASSERT_EQ(3, wp.points());
    Vec moved_by(0, 0, 0);
    for (Int i = 0; i < 3; i++) {
      const Vec  d = wp.point(i) - before[size_t(i)];
      const Flt  flat = Vec2(d.x, d.z).length();
      EXPECT_EQ(k.horizontal[i], flat > 0.01f) << i << " " << k.mods.size();
      EXPECT_EQ(k.vertical[i], std::fabs(d.y) > 0.01f) << i << " " << k.mods.size();
      if (k.horizontal[i]) {
        if (moved_by.length() == 0) moved_by = d;
        EXPECT_NEAR(0, (d - moved_by).length(), 1e-3f) << i; // all by the same offset
      }
    }
    // One step: undo puts every point back (into the waypoint the undo record becomes).
    run("WE Edit/Undo");
    ASSERT_EQ(1, w.waypoints.elms());
    expectPoints(before, w.waypoints[0], 1e-4f);
  }
}

TEST_F(WaypointModeTest, DraggingWithAligningTakesTheHeightmapHeight) {
  Edit::WorldEditor& w = Edit::World;
  heights(VecI2(0, 0), [](Flt, Flt) { return 0.25f; }); // 8 m with areas of 32
  Edit::Waypoint& wp = waypoint({Vec(12, 0, 12), Vec(18, 0, 12)});
  Edit::MainMenu(Str(u"Waypoint/Heightmap Aligning"), true, true);
  click(screen(Vec(18, 0, 12)));
  ASSERT_EQ(1, w.waypointSelPoint);
  rightDrag(screen(Vec(18, 0, 12)), 4, 0, 2);
  EXPECT_NEAR(8, wp.point(1).y, 1e-3f);
  EXPECT_FLOAT_EQ(0, wp.point(0).y);
  Edit::MainMenu(Str(u"Waypoint/Heightmap Aligning"), false, true);
}

TEST_F(WaypointModeTest, ADragWithTheCameraStraightDownStillMovesThePoint) {
  Edit::WorldEditor& w = Edit::World;
  w.v4.view[2].camera.setSpherical(Vec(16, 0, 16), 0, Flt(-PI_2), 0, 34);
  frame();
  Edit::Waypoint& wp = waypoint({Vec(14, 0, 14)});
  click(screen(Vec(14, 0, 14)));
  ASSERT_EQ(&wp, w.waypointSel);
  rightDrag(screen(Vec(14, 0, 14)), 0, 10, 3);
  EXPECT_GT(Vec2(wp.point(0).x - 14, wp.point(0).z - 14).length(), 0.1f);
  EXPECT_FLOAT_EQ(0, wp.point(0).y);
}

TEST_F(WaypointModeTest, InTheFirstPersonCameraTheDragScalesWithThePointsDistanceAtThePress) {
  Edit::WorldEditor& w = Edit::World;
  w.v4.fppOn = true;
  frame();
  // The same mouse motion moves a point twice as far away about twice as far.
  const Vec  eye = w.v4.view[2].camera.matrix.pos;
  const Vec  near_p = eye + (Vec(14, 0, 14) - eye) * 0.25f, far_p = eye + (Vec(14, 0, 14) - eye) * 0.5f;
  Flt        moved[2];
  const Vec* at[2] = {&near_p, &far_p};
  for (int i = 0; i < 2; i++) {
    MVEditData::ClearGlobals();
    Edit::Waypoint& wp = waypoint({*at[i]});
    click(screen(*at[i]));
    ASSERT_EQ(&wp, w.waypointSel) << i;
    rightDrag(screen(*at[i]), 6, 0, 3);
    moved[i] = Dist(w.waypoints[0].point(0), *at[i]);
    EXPECT_NEAR(0.75f * Dist(eye, *at[i]), w.waypointDragScale, 1e-3f) << i;
  }
  EXPECT_GT(moved[0], 0.01f);
  EXPECT_NEAR(2, moved[1] / moved[0], 0.05f);
}

TEST_F(WaypointModeTest, OrderCommandsTurnTheSelectedWaypointAsOneStep) {
  Edit::WorldEditor& w = Edit::World;
  const Vec a(12, 0, 12), b(18, 0, 12), c(24, 0, 12);
  const struct {
    const char*      entry;
    std::vector<Vec> after;
  } cases[] = {
      {"Waypoint/Rotate Left", {b, c, a}},
      {"Waypoint/Rotate Right", {c, a, b}},
      {"Waypoint/Reverse", {c, b, a}},
  };
  for (const auto& k : cases) {
    MVEditData::ClearGlobals();
    Edit::Waypoint& wp = waypoint({a, b, c});
    run(k.entry); // nothing selected: nothing turns
    expectPoints({a, b, c}, wp, 0);
    w.waypointSel = &wp;
    w.waypointSelPoint = 0;
    w.changed = false;
    run(k.entry);
    expectPoints(k.after, wp, 0);
    EXPECT_TRUE(w.changed) << k.entry;
    EXPECT_FLOAT_EQ(0, wp.waypoint.points[0].totalLength);
    run("WE Edit/Undo");
    ASSERT_EQ(1, w.waypoints.elms());
    expectPoints({a, b, c}, w.waypoints[0], 0);
  }
}

TEST_F(WaypointModeTest, PropertiesCleanTheTypedNameAndEveryEditIsAnUndoStep) {
  Edit::WorldEditor& w = Edit::World;
  waypoint({Vec(14, 0, 14), Vec(20, 0, 14)}).name = u"Gate";
  const auto select = [&] {
    click(screen(Vec(14, 0, 14)));
    ASSERT_TRUE(w.waypointSel);
    ASSERT_TRUE(Edit::WaypointProps.visible());
  };
  select();
  EXPECT_EQ("Gate", Utf8(Edit::WaypointProps.name()));
  w.delUndo();
  w.changed = false;
  // Typed key by key: the separators go, and the whole name is one step.
  Edit::WaypointProps.name.kbSet();
  tap(0xCF); // End
  frame();
  for (Char ch : std::u16string(u"/../Road:2")) {
    type(ch);
    frame();
  }
  EXPECT_EQ("Gate..Road2", Utf8(w.waypointSel->name));
  EXPECT_TRUE(w.changed); // offered for saving
  run("WE Edit/Undo");
  ASSERT_EQ(1, w.waypoints.elms());
  EXPECT_EQ("Gate", Utf8(w.waypoints[0].name));
  // The loop mode is a step of its own.
  select();
  Edit::WaypointProps.loop.set(2);
  frame();
  EXPECT_EQ(2, w.waypointSel->waypoint.loopMode);
  EXPECT_EQ("Gate", Utf8(w.waypointSel->name));
  run("WE Edit/Undo");
  EXPECT_EQ(0, w.waypoints[0].waypoint.loopMode);
  // A name of dots only is no file name.
  select();
  Edit::WaypointProps.name.set(u"..");
  frame();
  EXPECT_EQ("", Utf8(w.waypointSel->name));
}
} // namespace world_gesture_test

// The water mode through the editor's input: lake points and river
// vertices by Insert and Ctrl+Insert (levelled lakes, new branches,
// continued rivers, an edge to the lit vertex), deletion with its
// renumbering and -1 forms, what is lit (a river vertex only within 0.06),
// the drag tables with their limits, the tools of the water parameters
// editor with their undo steps, and its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edit/world/edit_mode_water.h"
#include "edit/world/water_areas.h"
#include "edit/world/water_params_editor.h"
#include "edit/world/world_file_dialogs.h"
#include "global_mode_fixture.h"
#include "math/scalar.h"
#include "edit/shell/water_image_rows.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "mesh/water.h"

namespace world_gesture_test {
using namespace MV;

class WaterModeTest : public GlobalModeTest {
 protected:
  void SetUp() override {
    GlobalModeTest::SetUp();
    enter(3);
    kind(Edit::WaterEdit::LAKE);
  }
  void TearDown() override {
    Edit::WaterParamsEdit.tools.set(-1, true);
    Edit::WaterParamsEdit.newParams();
    GlobalModeTest::TearDown();
  }
  static Edit::Lake& lake(std::initializer_list<std::initializer_list<Vec>> polys) {
    Edit::Lake& l = static_cast<Edit::Lake&>(group(Edit::World.lakes)->New());
    for (auto& poly : polys) {
      Memc<Vec>& p = l.polys.New();
      for (const Vec& v : poly) p.New() = v;
    }
    l.setArea();
    l.includeVisible();
    return l;
  }
  static Edit::River& river(std::initializer_list<Edit::River::Vtx> vtxs, std::initializer_list<VecI2> edges) {
    Edit::River& r = static_cast<Edit::River&>(group(Edit::World.rivers)->New());
    for (const auto& v : vtxs) r.vtxs.New() = v;
    for (const VecI2& e : edges) r.edges.New() = e;
    r.setArea();
    r.includeVisible();
    return r;
  }
  static std::string edges(const Edit::River& r) {
    std::string s;
    for (Int i = 0; i < r.edges.elms(); i++) s += std::to_string(r.edges[i].x) + "-" + std::to_string(r.edges[i].y) + " ";
    return s;
  }
  static Vec2 ground(const Vec& p) { return Vec2(p.x, p.z); }
  // The "Water Modes" tab, as a click on it chooses it.
  void kind(Int k) {
    Edit::WaterModes.kind.set(k);
    frame();
  }
};

TEST_F(WaterModeTest, LakePointsFollowTheSelectedOneAndStayLevelWithTheFirst) {
  Edit::WorldEditor& w = Edit::World;
  pressAt(KEY_INSERT, Vec(12, 0, 12));
  ASSERT_EQ(1, w.lakes.elms());
  Edit::Lake& l = w.lakes[0];
  ASSERT_EQ(&l, w.lakeSel);
  ASSERT_EQ(1, l.polys.elms());
  EXPECT_NEAR(0, (ground(l.polys[0][0]) - Vec2(12, 12)).length(), 0.05f);
  EXPECT_NEAR(w.cursor.position.y, l.polys[0][0].y, 1e-4f); // the first keeps the cursor's height
  l.polys[0][0].y = 5;
  pressAt(KEY_INSERT, Vec(20, 0, 12));
  pressAt(KEY_INSERT, Vec(20, 0, 20));
  ASSERT_EQ(3, l.polys[0].elms());
  EXPECT_EQ(2, w.lakeSelPoint);
  for (Int i = 1; i < 3; i++) EXPECT_FLOAT_EQ(5, l.polys[0][i].y) << i;
  // Ctrl+Insert: a new polygon, still at the first point's height.
  pressAt(KEY_INSERT, Vec(14, 0, 18), {KEY_LCTRL});
  ASSERT_EQ(2, l.polys.elms());
  EXPECT_EQ(1, w.lakeSelPoly);
  EXPECT_EQ(0, w.lakeSelPoint);
  EXPECT_FLOAT_EQ(5, l.polys[1][0].y);
  EXPECT_EQ(1, w.lakes.elms());
}

TEST_F(WaterModeTest, RiverVerticesContinueBranchAndLinkToTheLitVertex) {
  Edit::WorldEditor& w = Edit::World;
  kind(Edit::WaterEdit::RIVER);
  pressAt(KEY_INSERT, Vec(12, 0, 12));
  ASSERT_EQ(1, w.rivers.elms());
  Edit::River& r = w.rivers[0];
  ASSERT_EQ(1, r.vtxs.elms());
  EXPECT_FLOAT_EQ(3, r.vtxs[0].radius); // a new branch
  EXPECT_NEAR(w.cursor.position.y + r.depth / 2, r.vtxs[0].pos.y, 1e-4f);
  EXPECT_EQ("", edges(r));
  r.vtxs[0].radius = 1.25f;
  pressAt(KEY_INSERT, Vec(20, 0, 12)); // continued: the selected vertex's radius, an edge
  ASSERT_EQ(2, r.vtxs.elms());
  EXPECT_FLOAT_EQ(1.25f, r.vtxs[1].radius);
  EXPECT_EQ("0-1 ", edges(r));
  EXPECT_EQ(1, w.riverSelVtx);
  pressAt(KEY_INSERT, Vec(20, 0, 20), {KEY_LCTRL}); // standalone: a branch of its own
  ASSERT_EQ(3, r.vtxs.elms());
  EXPECT_FLOAT_EQ(3, r.vtxs[2].radius);
  EXPECT_EQ("0-1 ", edges(r));
  EXPECT_EQ(2, w.riverSelVtx);
  // Insert over the selected river's first vertex links to it instead.
  press(KEY_INSERT, screen(r.vtxs[0].pos));
  EXPECT_EQ(3, r.vtxs.elms());
  EXPECT_EQ("0-1 2-0 ", edges(r));
  EXPECT_EQ(2, w.riverSelVtx);
  // An edge to itself is no edge.
  w.riverAddEdge(2);
  EXPECT_EQ("0-1 2-0 ", edges(r));
}

TEST_F(WaterModeTest, DeletingLakePointsKeepsTheSelectionOnItsPoint) {
  Edit::WorldEditor& w = Edit::World;
  const struct {
    Int         poly, point;         // deleted
    Int         selPoly, selPoint;   // selected before
    const char* after;               // point counts of the polygons; "" the lake is gone
    Int         selPolyAfter, selPointAfter;
  } cases[] = {
      {0, 1, 0, 3, "3 2", 0, 2},  // a point before the selected one
      {0, 3, 0, 1, "3 2", 0, 1},  // after it
      {0, -1, 1, 1, "2", 0, 1},   // the whole first polygon: the selected one moves down
      {1, 0, 1, 0, "4 1", 1, 0},  // not below 0
      {-1, 0, 0, 0, "", -1, -1},  // the whole lake
  };
  for (const auto& c : cases) {
    Edit::Lake& l = lake({{Vec(0, 2, 0), Vec(10, 2, 0), Vec(10, 2, 10), Vec(0, 2, 10)}, {Vec(20, 2, 0), Vec(25, 2, 5)}});
    w.lakeSel = &l;
    w.lakeSelPoly = c.selPoly;
    w.lakeSelPoint = c.selPoint;
    const UID id = l.id;
    w.lakeDelPoint(&l, c.poly, c.point);
    const std::string at = std::to_string(c.poly) + "," + std::to_string(c.point);
    if (!*c.after) {
      EXPECT_EQ(0, w.lakes.elms()) << at;
      EXPECT_EQ(nullptr, w.lakeSel) << at;
      EXPECT_EQ(id, group(w.lakes)->removed.last().id) << at;
      continue;
    }
    std::string counts;
    for (Int p = 0; p < l.polys.elms(); p++) counts += (p ? " " : "") + std::to_string(l.polys[p].elms());
    EXPECT_EQ(c.after, counts) << at;
    EXPECT_EQ(c.selPolyAfter, w.lakeSelPoly) << at;
    EXPECT_EQ(c.selPointAfter, w.lakeSelPoint) << at;
    MVEditData::ClearGlobals();
  }
  // The last point of the last polygon takes the lake.
  Edit::Lake& one = lake({{Vec(4, 0, 4)}});
  w.lakeDelPoint(&one, 0, 0);
  EXPECT_EQ(0, w.lakes.elms());
  w.lakeDelPoint(nullptr, 0, 0); // nothing without a lake
}

TEST_F(WaterModeTest, DeletingARiverVertexRenumbersAndDropsItsEdges) {
  Edit::WorldEditor& w = Edit::World;
  const struct {
    Int         vtx;
    const char* edges; // after; null: the river is gone
    Int         vtxs;
  } cases[] = {
      {1, "", 3},           // every edge used it
      {0, "0-2 0-1 ", 3},   // the last edge takes a removed one's place
      {2, "0-1 1-2 ", 3},
      {3, "0-1 1-2 ", 3},
      {-1, nullptr, 0},     // the whole river
      {9, nullptr, 0},
  };
  for (const auto& c : cases) {
    Edit::River& r = river({{3, Vec(0, 0, 50)}, {2, Vec(10, 0, 50)}, {1.5f, Vec(20, 0, 55)}, {1, Vec(10, 0, 60)}},
                           {VecI2(0, 1), VecI2(1, 2), VecI2(1, 3)});
    w.riverSel = &r;
    w.riverSelVtx = 3;
    w.riverDelPoint(&r, c.vtx);
    if (!c.edges) {
      EXPECT_EQ(0, w.rivers.elms()) << c.vtx;
      EXPECT_EQ(nullptr, w.riverSel) << c.vtx;
      continue;
    }
    EXPECT_EQ(c.vtxs, r.vtxs.elms()) << c.vtx;
    EXPECT_EQ(c.edges, edges(r)) << c.vtx;
    EXPECT_EQ(2, w.riverSelVtx) << c.vtx; // at or above the removed one: down by one
    MVEditData::ClearGlobals();
  }
}

TEST_F(WaterModeTest, DeleteKeysTakeTheSelectedLakeThenTheSelectedRiverThenTheLit) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Lake&  l = lake({{Vec(10, 0, 10), Vec(16, 0, 10), Vec(16, 0, 16)}});
  Edit::River& r = river({{2, Vec(22, 0, 10)}, {2, Vec(22, 0, 18)}}, {VecI2(0, 1)});
  const Vec2   away = screen(Vec(30, 0, 4));
  // A selected river with the mouse over a lake point: the river's vertex goes.
  kind(Edit::WaterEdit::RIVER);
  click(screen(r.vtxs[1].pos));
  ASSERT_EQ(&r, w.riverSel);
  press(KEY_DELETE, screen(l.polys[0][0]));
  EXPECT_EQ(1, r.vtxs.elms());
  EXPECT_EQ(3, l.polys[0].elms());
  // A selected lake: its selected point.
  kind(Edit::WaterEdit::LAKE);
  EXPECT_EQ(nullptr, w.riverSel); // the other kind's selection went with the tab
  click(screen(l.polys[0][1]));
  ASSERT_EQ(&l, w.lakeSel);
  ASSERT_EQ(1, w.lakeSelPoint);
  press(KEY_DELETE, away);
  ASSERT_EQ(2, l.polys[0].elms());
  EXPECT_EQ(Vec(16, 0, 16), l.polys[0][1]);
  // Ctrl+Delete: the whole lake.
  press(KEY_DELETE, away, {KEY_LCTRL});
  EXPECT_EQ(0, w.lakes.elms());
  // Nothing selected: the lit river.
  click(away);
  press(KEY_DELETE, screen(r.vtxs[0].pos), {KEY_LCTRL});
  EXPECT_EQ(0, w.rivers.elms());
}

TEST_F(WaterModeTest, ARiverVertexIsLitOnlyNearWhileALakePointIsWithinATenth) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Lake&  l = lake({{Vec(10, 0, 10), Vec(14, 0, 10), Vec(14, 0, 14)}});
  Edit::River& r = river({{2, Vec(24, 0, 12)}}, {});
  const struct {
    const Vec* at;
    Flt        offset; // screen units to the left, away from the other points
    const void* lit;
  } cases[] = {
      {&r.vtxs[0].pos, 0.03f, &r}, {&r.vtxs[0].pos, 0.055f, &r}, {&r.vtxs[0].pos, 0.08f, nullptr},
      {&l.polys[0][0], 0.08f, &l}, {&l.polys[0][0], 0.12f, nullptr},
  };
  for (const auto& c : cases) {
    mouseTo(screen(*c.at) - Vec2(c.offset, 0));
    frame();
    const void* lit = w.lakeLit ? static_cast<const void*>(w.lakeLit) : static_cast<const void*>(w.riverLit);
    EXPECT_EQ(c.lit, lit) << c.offset;
  }
  // A river vertex nearer than the nearest lake point wins and clears the lake.
  Edit::River& near = river({{1, l.polys[0][2] + Vec(0.3f, 0, 0)}}, {});
  mouseTo(screen(near.vtxs[0].pos));
  frame();
  EXPECT_EQ(&near, w.riverLit);
  EXPECT_EQ(nullptr, w.lakeLit);
  EXPECT_EQ(-1, w.lakeLitPoint);
}

TEST_F(WaterModeTest, DragsMoveByTheModifiersWithinTheirLimits) {
  Edit::WorldEditor& w = Edit::World;
  const Vec a(10, 0, 10), b(16, 0, 10), c(16, 0, 16);
  {
    // Plain: the selected point alone, on the ground.
    Edit::Lake& l = lake({{a, b, c}});
    click(screen(b));
    ASSERT_EQ(1, w.lakeSelPoint);
    rightDrag(screen(b), 8, 6, 3);
    EXPECT_GT((ground(l.polys[0][1]) - ground(b)).length(), 0.1f);
    EXPECT_FLOAT_EQ(0, l.polys[0][1].y);
    EXPECT_EQ(a, l.polys[0][0]);
    // Ctrl+Alt upwards: the depth goes down and stops at 0.
    const Vec moved = l.polys[0][1];
    rightDrag(screen(l.polys[0][1]), 0, -60, 8, {KEY_LCTRL, KEY_LALT});
    EXPECT_FLOAT_EQ(0, l.depth);
    // One step: undo gives the depth back (to the lake the undo record becomes).
    run("WE Edit/Undo");
    ASSERT_EQ(1, w.lakes.elms());
    EXPECT_FLOAT_EQ(3, w.lakes[0].depth);
    EXPECT_EQ(moved, w.lakes[0].polys[0][1]); // the earlier drag was a step of its own
  }
  MVEditData::ClearGlobals();
  kind(Edit::WaterEdit::RIVER);
  Edit::River& r = river({{2, a}, {4, c}}, {VecI2(0, 1)});
  click(screen(a));
  ASSERT_EQ(&r, w.riverSel);
  ASSERT_EQ(0, w.riverSelVtx);
  // Alt left and down: the radius shrinks and stops at 0.01.
  rightDrag(screen(a), -100, 100, 20, {KEY_LALT});
  EXPECT_FLOAT_EQ(0.01f, r.vtxs[0].radius);
  EXPECT_FLOAT_EQ(4, r.vtxs[1].radius);
  // Shift+Alt right: every radius grows by the same factor.
  rightDrag(screen(a), 20, 0, 2, {KEY_LSHIFT, KEY_LALT});
  EXPECT_GT(r.vtxs[1].radius, 4);
  EXPECT_NEAR(r.vtxs[0].radius / 0.01f, r.vtxs[1].radius / 4, 1e-3f);
  // Ctrl: the selected vertex alone rises.
  const Flt y1 = r.vtxs[1].pos.y;
  rightDrag(screen(a), 0, -20, 2, {KEY_LCTRL});
  EXPECT_GT(r.vtxs[0].pos.y, 0.1f);
  EXPECT_FLOAT_EQ(y1, r.vtxs[1].pos.y);
}

TEST_F(WaterModeTest, ADragWithTheCameraStraightDownMovesOnTheGround) {
  Edit::WorldEditor& w = Edit::World;
  w.v4.view[2].camera.setSpherical(Vec(16, 0, 16), 0, Flt(-PI_2), 0, 34);
  frame();
  Edit::Lake& l = lake({{Vec(12, 0, 12), Vec(18, 0, 12), Vec(18, 0, 18)}});
  click(screen(l.polys[0][0]));
  ASSERT_EQ(&l, w.lakeSel);
  rightDrag(screen(l.polys[0][0]), 0, 10, 3);
  EXPECT_GT((ground(l.polys[0][0]) - Vec2(12, 12)).length(), 0.1f);
}

// The colours the last draw recorded.
bool Drawn(const Color& c) {
  for (Int i = 0; i < VI.batches().elms(); i++)
    if (VI.batches()[i].color == c) return true;
  return false;
}

TEST_F(WaterModeTest, TheOverlayDrawsOutlinesAndWallsAndACopyHasNoSurface) {
  Edit::Lake&  l = lake({{Vec(0, 2, 0), Vec(10, 2, 0), Vec(10, 2, 10), Vec(0, 2, 10)}, {Vec(20, 2, 0), Vec(25, 2, 5)}});
  Edit::River& r = river({{3, Vec(0, 0, 50)}, {2, Vec(10, 0, 50)}}, {VecI2(0, 1)});
  const Color  line(10, 20, 30, 200), fill(40, 50, 60, 20), none(70, 80, 90, 0);
  const auto   draw = [](Edit::ObjGlobal& o, const Color& a, const Color& b) {
    ASSERT_EQ(RM_SIMPLE, Renderer()); // the pass of the views' overlays
    VI.clearBatches();
    D.lock.on();
    if (auto* k = dynamic_cast<Edit::Lake*>(&o)) k->draw(a, b);
    if (auto* k = dynamic_cast<Edit::River*>(&o)) k->draw(a, b);
    VI.end();
    D.lock.off();
  };
  const struct {
    Edit::ObjGlobal* o;
    Color            line, fill;
    bool             lines, walls;
  } cases[] = {
      {&l, line, fill, true, true}, {&l, line, none, true, false},
      {&r, line, fill, true, true}, {&r, none, fill, false, true}, {&r, line, none, true, false},
  };
  for (const auto& c : cases) {
    draw(*c.o, c.line, c.fill);
    EXPECT_EQ(c.lines, Drawn(c.line)) << (c.o == &l ? "lake" : "river") << int(c.line.a) << int(c.fill.a);
    EXPECT_EQ(c.walls, Drawn(c.fill)) << (c.o == &l ? "lake" : "river") << int(c.line.a) << int(c.fill.a);
  }
  // The surface is never copied (its water shader is made by the first
  // water pass, which these views do not run): the copy makes its own.
  EXPECT_EQ(nullptr, l.mesh);
  l.mesh = new WaterArea;
  const Edit::Lake copy(l);
  EXPECT_EQ(nullptr, copy.mesh);
  EXPECT_EQ(2, copy.polys.elms());
  r.setChanged(); // without a surface none is made before the water pass
  EXPECT_EQ(nullptr, r.mesh);
}

class WaterToolsTest : public WaterModeTest {
 protected:
  std::string folder;
  void SetUp() override {
    WaterModeTest::SetUp();
    folder = data.path() + "/Water";
    ASSERT_TRUE(MVEditData::WriteWaterFiles(folder));
  }
  Str file(const char* name) const { return Str((folder + "/" + name).c_str()); }
  // An entry of the editor's "File" menu, run as a click runs it.
  void fileMenu(const char16_t* entry) {
    CMenuElm* e = Edit::WaterParamsEdit.menu.elm(0).menu.find(Str(u"File/") + entry);
    if (!e) e = Edit::WaterParamsEdit.menu.elm(0).menu.find(entry);
    ASSERT_NE(nullptr, e);
    Gui.addFuncCall(e->funcUser, e->user);
    frame();
  }
  void tool(Int t) {
    Edit::WaterParamsEdit.tools.set(t);
    frame();
  }
};

TEST_F(WaterToolsTest, GetFromApplyToAndSetDefaultActOnTheClickedWaterAsUndoSteps) {
  Edit::WorldEditor&       w = Edit::World;
  Edit::WaterParamsEditor& e = Edit::WaterParamsEdit;
  // Undo makes the undo records the live lakes: they are found by id.
  const UID  lid = lake({{Vec(10, 0, 10), Vec(16, 0, 10), Vec(16, 0, 16)}}).id;
  const UID  oid = lake({{Vec(20, 0, 20), Vec(24, 0, 20), Vec(24, 0, 24)}}).id;
  const auto live = [&](const UID& id) -> Edit::Lake& { return *static_cast<Edit::Lake*>(group(w.lakes)->find(id)); };
  const Vec2 at_l = screen(Vec(10, 0, 10)), at_other = screen(Vec(20, 0, 20));
  ASSERT_TRUE(Edit::WaterModes.visible());
  // "Apply To" with the editor's own parameters: saved first, nothing changes.
  tool(Edit::WaterParamsEditor::APPLY_TO);
  EXPECT_FALSE(Edit::WaterModes.visible()); // a tool hides "Water Modes"
  const size_t before = messages().size();
  click(at_l);
  ASSERT_EQ(before + 1, messages().size());
  EXPECT_EQ("Information", messages().back().first);
  EXPECT_EQ("Please save the material first", messages().back().second);
  EXPECT_FALSE(live(lid).params);
  MsgBoxesDel(); // the box would cover the view's centre
  // Loaded from a file: applied, one step of its own, undone alone.
  ASSERT_TRUE(e.loadFile(file("calm.water")));
  EXPECT_FALSE(e.isLocal());
  ASSERT_TRUE(e.cur);
  EXPECT_FLOAT_EQ(0.1f, e.cur->density_underwater);
  live(lid).polys[0][2].y = 1; // an earlier change of the same lake, not undone by the next step
  w.changed = false;
  click(at_l);
  ASSERT_TRUE(live(lid).params);
  EXPECT_EQ(e.cur, live(lid).params());
  EXPECT_TRUE(w.changed);
  EXPECT_FALSE(live(oid).params);
  run("WE Edit/Undo");
  EXPECT_FALSE(live(lid).params);
  EXPECT_FLOAT_EQ(1, live(lid).polys[0][2].y);
  run("WE Edit/Undo"); // redo
  ASSERT_TRUE(live(lid).params);
  // "Get From" the other lake: no parameters there gives the main water's.
  tool(Edit::WaterParamsEditor::GET_FROM);
  click(at_other);
  EXPECT_TRUE(e.isLocal());
  EXPECT_FLOAT_EQ(Water.density_underwater, e.cur->density_underwater);
  click(at_l);
  EXPECT_EQ(live(lid).params(), e.cur);
  // "Set Default": none again, undone as one step.
  tool(Edit::WaterParamsEditor::SET_DEFAULT);
  click(at_l);
  EXPECT_FALSE(live(lid).params);
  run("WE Edit/Undo");
  EXPECT_TRUE(live(lid).params);
  // No tool: "Water Modes" is back and clicks select again.
  tool(-1);
  EXPECT_TRUE(Edit::WaterModes.visible());
  click(screen(Vec(24, 0, 20)));
  EXPECT_EQ(&live(oid), w.lakeSel);
  EXPECT_EQ(1, w.lakeSelPoint);
}

TEST_F(WaterToolsTest, FilesSaveWholeAndADamagedOneLeavesTheCurrentParameters) {
  Edit::WaterParamsEditor& e = Edit::WaterParamsEdit;
  ASSERT_TRUE(e.loadFile(file("murky.water")));
  WaterParams* murky = e.cur;
  EXPECT_FLOAT_EQ(0.9f, murky->density_underwater);
  EXPECT_NE(std::string::npos, std::string(Str8(e.title)()).find("murky.water"));
  // A damaged file and a missing one: "Error", the current parameters stay.
  {
    std::ofstream(folder + "/bad.water", std::ios::binary) << "not water";
  }
  for (const char* name : {"bad.water", "none.water"}) {
    const size_t before = messages().size();
    EXPECT_FALSE(e.loadFile(file(name))) << name;
    EXPECT_EQ(before + 1, messages().size()) << name;
    EXPECT_EQ("Error", messages().back().first) << name;
    EXPECT_EQ(murky, e.cur) << name;
    EXPECT_FLOAT_EQ(0.9f, e.cur->density_underwater) << name;
  }
  // Saved under a new name: that file's parameters become the current ones.
  e.props[0].textline.set(u"0.5");
  frame();
  ASSERT_TRUE(e.saveFile(file("copy.water")));
  WaterParams read;
  ASSERT_TRUE(read.load(file("copy.water")));
  EXPECT_FLOAT_EQ(0.5f, read.density_underwater);
  EXPECT_FLOAT_EQ(0.5f, e.cur->density_underwater);
  EXPECT_NE(murky, e.cur);
  // Into a folder that cannot be made: "Error", the file and the current ones as they were.
  WaterParams* copy = e.cur;
  {
    std::ofstream(folder + "/plain", std::ios::binary) << "x";
  }
  const size_t before = messages().size();
  EXPECT_FALSE(e.saveFile(file("plain/under.water")));
  EXPECT_EQ(before + 1, messages().size());
  EXPECT_EQ("Error", messages().back().first);
  EXPECT_EQ(copy, e.cur);
  // "New": the main water object's, never saved.
  e.newParams();
  EXPECT_TRUE(e.isLocal());
  EXPECT_EQ(std::string::npos, std::string(Str8(e.title)()).find(".water"));
}

TEST_F(WaterToolsTest, TheFileMenuOverwritesReloadsAndStartsAnew) {
  Edit::WaterParamsEditor& e = Edit::WaterParamsEdit;
  const auto saved_density = [&] {
    WaterParams read;
    EXPECT_TRUE(read.load(file("calm.water")));
    return read.density_underwater;
  };
  ASSERT_TRUE(e.loadFile(file("calm.water")));
  EXPECT_EQ("Water/calm.water", Utf8(e.fileName()));
  // Edited in the "Density Underwater" row, then reloaded: the file's values again.
  const auto edit = [&](const char16_t* typed) {
    e.props[0].textline.set(typed);
    frame();
  };
  edit(u"0.7");
  ASSERT_FLOAT_EQ(0.7f, e.cur->density_underwater);
  fileMenu(u"Reload");
  EXPECT_FLOAT_EQ(0.1f, e.cur->density_underwater);
  EXPECT_EQ("0.1", Utf8(e.props[0].textline()).substr(0, 3)); // the row shows them
  // Overwrite: into its own file.
  edit(u"0.6");
  fileMenu(u"Overwrite");
  EXPECT_FLOAT_EQ(0.6f, saved_density());
  // New: the main water object's, never saved; Overwrite and Reload then ask for a file.
  fileMenu(u"New");
  EXPECT_TRUE(e.isLocal());
  EXPECT_FLOAT_EQ(Water.density_underwater, e.cur->density_underwater);
  EXPECT_NE(std::string::npos, Utf8(e.title).find("Temp"));
  for (const auto& [entry, mode] : {std::pair{u"Overwrite", 1}, std::pair{u"Reload", 0}}) {
    Edit::WorldDialogs.water.hide();
    fileMenu(entry);
    EXPECT_TRUE(Edit::WorldDialogs.water.visible()) << Utf8(entry);
    EXPECT_EQ(mode, Edit::WorldDialogs.water.mode) << Utf8(entry);
  }
  Edit::WorldDialogs.water.hide();
  EXPECT_FLOAT_EQ(0.6f, saved_density());
}

TEST_F(WaterToolsTest, AFileDroppedOnAnImageRowBecomesItsImage) {
  Edit::WaterParamsEditor& e = Edit::WaterParamsEdit;
  ASSERT_TRUE(e.loadFile(file("calm.water")));
  Property& diffuse = e.props[15];
  ASSERT_EQ("Diffuse", Utf8(diffuse.name.text));
  const std::string image = data.path() + "/Gui/shape_check.gfx";
  const std::u16string name(Str(image.c_str())());
  TextLine& t = diffuse.textline;
  mouseTo(t.screenPos() + Vec2(t.size().x / 2, -t.size().y / 2));
  frame();
  drop({name});
  EXPECT_EQ(image, Utf8(t()));
  frame();
  EXPECT_NE("", Utf8(Edit::WaterImageName(*e.cur, 0)));
  EXPECT_EQ("", Utf8(Edit::WaterImageName(*e.cur, 1)));
  // Over the view the editor takes no file.
  mouseTo(screen(Vec(12, 0, 12)));
  frame();
  EXPECT_FALSE(e.dropFile(Str(image.c_str())));
}

TEST_F(WaterToolsTest, ARowEditTakesEffectAtOnceOnTheCurrentParameters) {
  Edit::WaterParamsEditor& e = Edit::WaterParamsEdit;
  ASSERT_TRUE(e.loadFile(file("calm.water")));
  ASSERT_TRUE(e.visible());
  // Row 1, "Density Underwater", held to 0 .. 1.
  Property& row = e.props[0];
  EXPECT_EQ(Str(u"Density Underwater"), row.name.text);
  const struct {
    const char16_t* typed;
    Flt             value;
  } cases[] = {{u"0.25", 0.25f}, {u"7", 1}, {u"-2", 0}};
  for (const auto& c : cases) {
    row.textline.set(c.typed);
    frame();
    EXPECT_FLOAT_EQ(c.value, e.cur->density_underwater) << std::string(Str8(c.typed)());
  }
  // "Scale Bump" keeps its minimum of 5.
  e.props[4].textline.set(u"1");
  frame();
  EXPECT_FLOAT_EQ(5, e.cur->scale_bump);
}
} // namespace world_gesture_test

// The level-of-detail window on the Mesh mode's fixture part: its layout
// and tool tips, the level buttons, the distance line (stored squared,
// text that is no distance ignored), the views' settings, Auto Generate's
// distances and its drop rule, Remove, and Import Lod's distance offsets.
#include <gtest/gtest.h>

#include <vector>

#include "base/text_scan.h"
#include "edit/asset/mesh_edit_lod.h"
#include "mesh_mode_frame.h"

namespace mesh_mode_test {
namespace {
using Edit::MeshEditLod;

class MeshEditLodTest : public MeshModeFrame {
 protected:
  void hooks() override {
    MeshModeFrame::hooks();
    Edit::InstallMeshEditLod();
  }
  static MeshEditLod& W() { return Edit::MeshLodWin; }
  static Vec2 Center(const GuiObj& o) { return o.screenPos() + Vec2(o.size().x / 2, -o.size().y / 2); }
  void press(const GuiObj& o) { clickAt(Center(o)); }
  void open() {
    ME.setMeshTool(ModelEditor::MESH_TOOL_LOD);
    frame();
    ASSERT_TRUE(W().visible());
    ASSERT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_LOD);
  }
  // The fixture with `n` extra levels, copies of the base level at the
  // given distances (squared).
  static void levels(std::initializer_list<Flt> dist2) {
    for (Flt d : dist2) {
      MeshLod& l = ME.mesh.newLod();
      l.create(ME.mesh, ~0u);
      l.dist2 = d;
    }
    ME.meshChanged = false;
  }
  static std::vector<Flt> Dists() {
    std::vector<Flt> d;
    for (Int i = 0; i < ME.mesh.lods(); i++) d.push_back(ME.mesh.lod(i).dist2);
    return d;
  }
};

TEST_F(MeshEditLodTest, LayoutCaptionsAndToolTips) {
  MeshEditLod& w = W();
  EXPECT_TRUE(w.hidden());
  EXPECT_EQ(Utf8(w.title), "Lod Properties");
  EXPECT_NEAR(w.rect.min.x, D.w() - 0.45f, 1e-5f);
  EXPECT_NEAR(w.rect.max.x, D.w(), 1e-5f);
  EXPECT_NEAR(w.rect.min.y, -0.455f, 1e-5f);
  EXPECT_NEAR(w.rect.max.y, 0.455f, 1e-5f);
  struct Case {
    const MV::Button* b;
    const char*       caption;
    const char*       tip;
    bool              toggle;
  } cases[] = {
      {&w.renderAll, "Render All Lods", "When rendering use all available Lod's instead of currently selected", true},
      {&w.colorize, "Colorize Lods", "Use different colors for different Lod's", true},
      {&w.renderAtDistance, "Render at Distance", "Render Level of Detail at assigned to it distance", true},
      {&w.prev, "<<", "Select Previous Lod\nKeyboard Shortcut: [", false},
      {&w.next, ">>", "Select Next Lod\nKeyboard Shortcut: ]", false},
      {&w.autoGenerate, "Auto Generate", "", false},
      {&w.remove, "Remove Lod", "", false},
      {&w.import, "Import Lod", "", false},
      {&w.createBillboard, "Create Billboard", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(c.b->text), c.caption);
    EXPECT_EQ(Utf8(c.b->desc()), c.tip) << c.caption;
    EXPECT_EQ(c.b->mode == BUTTON_TOGGLE, c.toggle) << c.caption;
    const Vec2 p = c.b->screenPos(); // inside the window
    EXPECT_TRUE(p.x >= w.rect.min.x && p.x <= w.rect.max.x && p.y >= w.rect.min.y && p.y <= w.rect.max.y)
        << c.caption;
  }
  EXPECT_EQ(Utf8(w.distance.desc()), "Sets distance at which this Level of Detail should be rendered in the Engine");
  EXPECT_EQ(Utf8(w.distanceText.text), "Lod Distance");
  EXPECT_EQ(Utf8(w.columnsText.text), "Columns");
  EXPECT_EQ(Utf8(w.rowsText.text), "Rows");
  for (const ComboBox* c : {&w.columns, &w.rows}) {
    EXPECT_EQ((*c)(), 0);
    EXPECT_EQ(Utf8(c->button.text), "1");
  }
  EXPECT_EQ(Utf8(w.importDialog.ext()), "mesh");
  // The billboard window is there to open (mesh_billboard_test.cpp).
  open();
  EXPECT_FALSE(w.createBillboard.disabled());
}

// Tool tips follow the language the editor starts in; captions stay English.
class MeshEditLodPolishTest : public model_editor_test::ModelEditorFrame {
 protected:
  void hooks() override {
    ModelEditorFrame::hooks();
    Edit::InstallMeshEditLod();
  }
  bool startsEditor() const override { return false; }
};

TEST_F(MeshEditLodPolishTest, ToolTipsInPolish) {
  const LANG_TYPE saved = App.lang;
  App.lang = LANG_POLISH;
  startEditor();
  App.lang = saved;
  MeshEditLod& w = Edit::MeshLodWin;
  EXPECT_TRUE(std::u16string(w.prev.desc()) == u"Wybierz poprzedni Lod\nKeyboard Shortcut: [");
  EXPECT_TRUE(std::u16string(w.next.desc()) == u"Wybierz następny Lod\nKeyboard Shortcut: ]");
  EXPECT_TRUE(std::u16string(w.colorize.desc()) == u"Używaj różnych kolorów dla różnych Lod'ów");
  EXPECT_EQ(Utf8(w.colorize.text), "Colorize Lods");
  EXPECT_EQ(Utf8(w.title), "Lod Properties");
}

TEST_F(MeshEditLodTest, ViewSettingsFollowTheControls) {
  MeshEditLod& w = W();
  ModelEditor::LodView v = Edit::MEHooks.lodView();
  EXPECT_EQ(v.grid, VecI2(1, 1));
  EXPECT_FALSE(v.renderAll || v.colorize || v.atDistance);
  w.columns.set(2);
  w.rows.set(1);
  w.colorize.set(true);
  w.renderAtDistance.set(true);
  v = Edit::MEHooks.lodView();
  EXPECT_EQ(v.grid, VecI2(100, 10));
  EXPECT_FALSE(v.renderAll);
  EXPECT_TRUE(v.colorize);
  EXPECT_TRUE(v.atDistance);
}

TEST_F(MeshEditLodTest, LevelButtonsStayInsideTheLevels) {
  levels({4});
  open();
  press(W().prev);
  frame();
  EXPECT_EQ(ME.selectedLod, 0); // the base level stays
  press(W().next);
  frame();
  EXPECT_EQ(ME.selectedLod, 1);
  EXPECT_FLOAT_EQ(TextFlt(W().distance()()), 2);
  press(W().next);
  frame();
  EXPECT_EQ(ME.selectedLod, 1);
}

TEST_F(MeshEditLodTest, TypedDistanceIsStoredSquaredAndShownAgainAsItsRoot) {
  levels({4});
  open();
  ME.selLod(1);
  W().distance.set(u"10");
  frame();
  EXPECT_FLOAT_EQ(ME.mesh.lod(1).dist2, 100);
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_FLOAT_EQ(ME.mesh.lod(0).dist2, 0);
  ME.selLod(0);
  EXPECT_FLOAT_EQ(TextFlt(W().distance()()), 0);
  ME.selLod(1);
  EXPECT_FLOAT_EQ(TextFlt(W().distance()()), 10);
  // The same distance again, within the tolerance, is no change.
  ME.meshChanged = false;
  ME.mesh.lod(1).dist2 = 100.00002f;
  frame();
  EXPECT_FALSE(ME.meshChanged);
  EXPECT_FLOAT_EQ(ME.mesh.lod(1).dist2, 100.00002f);
}

TEST_F(MeshEditLodTest, TextThatIsNoDistanceChangesNothing) {
  levels({4});
  open();
  ME.selLod(1);
  for (CChar* text : {u"abc", u"-3", u"nan", u"1e999", u""}) {
    W().distance.set(text);
    frame();
    EXPECT_FLOAT_EQ(ME.mesh.lod(1).dist2, 4) << Utf8(Str(text));
    EXPECT_FALSE(ME.meshChanged) << Utf8(Str(text));
  }
  // Nor is anything read while the window is hidden.
  W().hide();
  W().distance.set(u"7");
  frame();
  EXPECT_FLOAT_EQ(ME.mesh.lod(1).dist2, 4);
}

// Level markers in dist2; the stub's ratio is chosen by the tested level and
// each comparison is recorded, so the test sees which level a survivor is
// compared with.
std::vector<std::pair<Int, Int>> Compared;
Flt StubRatio(const Mesh& m, Int a, Int b) {
  const Int ma = Int(m.lod(a).dist2), mb = Int(m.lod(b).dist2);
  Compared.emplace_back(ma, mb);
  const Flt byMarker[] = {0, 0.5f, 0.95f, 0.99f, 0.94f, 1.0f};
  return byMarker[ma];
}

TEST_F(MeshEditLodTest, DropRuleComparesEachLevelWithTheOneKeptBeforeIt) {
  levels({1, 2, 3, 4, 5});
  Compared.clear();
  Edit::DropRedundantLods(ME.mesh, StubRatio);
  EXPECT_EQ(Dists(), (std::vector<Flt>{0, 1, 4}));
  EXPECT_EQ(Compared, (std::vector<std::pair<Int, Int>>{{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 4}}));
}

TEST_F(MeshEditLodTest, AutoGenerateStoresTheRowsDistancesAndDropsRedundantLevels) {
  open();
  const Flt s = Max(Max(ME.mesh.box.w(), ME.mesh.box.h()), ME.mesh.box.d());
  ASSERT_GT(s, 0);
  const Int baseTris = ME.mesh.trisTotal();
  press(W().autoGenerate);
  frame();
  EXPECT_TRUE(ME.meshChanged);
  ASSERT_GT(ME.mesh.lods(), 1); // the fixture's grid simplifies
  ASSERT_LT(ME.mesh.lods(), 6); // and its coarsest rows are no smaller than the one before
  // Each kept level is one of the table's rows, in order, and clearly
  // smaller than the one before it.
  const Flt factors[] = {2, 4, 8, 16, 32};
  Int       row = 0;
  for (Int i = 1; i < ME.mesh.lods(); i++) {
    while (row < 5 && !Equal(ME.mesh.lod(i).dist2, Sqr(factors[row] * s), 1e-3f)) row++;
    ASSERT_LT(row, 5) << "level " << i << " at " << ME.mesh.lod(i).dist2;
    EXPECT_LT(ME.mesh.lodRatio(i, i - 1), 0.95f) << i;
    EXPECT_GT(ME.mesh.lod(i).parts.elms(), 0);
    row++;
  }
  EXPECT_EQ(ME.mesh.trisTotal(), baseTris); // the base level is left as it was
  MEUndo.undo();
  EXPECT_EQ(ME.mesh.lods(), 1);
}

TEST_F(MeshEditLodTest, AutoGenerateOnOneTriangleKeepsNoCopyOfIt) {
  MeshBase& b = Base();
  b.create(3, 0, 1, 0, VTX_NRM);
  b.vtx.pos(0) = At(0, 0), b.vtx.pos(1) = At(1, 0), b.vtx.pos(2) = At(0, 1);
  b.tri.ind(0).set(0, 1, 2);
  ME.mesh.setRender();
  ME.mesh.setBox();
  open();
  press(W().autoGenerate);
  frame();
  for (Int i = 1; i < ME.mesh.lods(); i++) EXPECT_LT(ME.mesh.lodRatio(i, i - 1), 0.95f) << i;
  EXPECT_EQ(ME.mesh.lod(0).trisTotal(), 1);
}

TEST_F(MeshEditLodTest, RemoveTakesOutTheSelectedLevel) {
  levels({4, 9});
  open();
  ME.selLod(1);
  press(W().remove);
  frame();
  EXPECT_EQ(Dists(), (std::vector<Flt>{0, 9}));
  EXPECT_EQ(ME.selectedLod, 1);
  EXPECT_FLOAT_EQ(TextFlt(W().distance()()), 3);
  EXPECT_TRUE(ME.meshChanged);
  MEUndo.undo();
  EXPECT_EQ(Dists(), (std::vector<Flt>{0, 4, 9}));
}

TEST_F(MeshEditLodTest, ImportAppendsTheFilesLevelsBeyondTheLastOne) {
  struct Case {
    const char*        name;
    std::vector<Flt>   file;     // the imported file's distances (squared), base first
    std::vector<Flt>   expected; // the edited mesh's afterwards
  } cases[] = {
      // Without distances of their own they start 3 units beyond the last level (10).
      {"no distances", {0, 0}, {0, 100, 169, 169}},
      {"base within one", {1, 16}, {0, 100, 170, 185}},
      // With them, the file's distances follow the last one's.
      {"own distances", {4, 25}, {0, 100, 104, 125}},
  };
  for (const Case& c : cases) {
    Mesh src;
    src.create(ME.mesh, ~0u);
    src.setLods(1);
    src.dist2 = c.file[0];
    for (size_t i = 1; i < c.file.size(); i++) {
      MeshLod& l = src.newLod();
      l.create(src, ~0u);
      l.dist2 = c.file[i];
    }
    const Str file = dataName(std::string("import ") + c.name + ".mesh");
    ASSERT_TRUE(src.save(file)) << c.name;
    makePart();
    levels({100});
    W().importLod(file);
    EXPECT_EQ(Dists(), c.expected) << c.name;
    EXPECT_EQ(ME.mesh.lod(2).parts.elms(), 1) << c.name;
    EXPECT_TRUE(ME.meshChanged) << c.name;
  }
  // The button opens the dialog for loading; its choice comes back here.
  makePart();
  levels({100});
  open();
  press(W().import);
  frame();
  EXPECT_TRUE(W().importDialog.visible());
  EXPECT_EQ(W().importDialog.mode, 0);
  W().importDialog.hide();
  // A file that does not load, or holds no part, changes nothing, not even the undo.
  Mesh empty;
  const Str emptyFile = dataName("empty.mesh");
  ASSERT_TRUE(empty.save(emptyFile));
  for (const Str& f : {dataName("missing.mesh"), emptyFile}) {
    makePart();
    levels({100});
    W().importLod(f);
    EXPECT_EQ(Dists(), (std::vector<Flt>{0, 100})) << Utf8(f);
    EXPECT_FALSE(ME.meshChanged);
    MEUndo.undo();
    EXPECT_EQ(ME.mesh.lods(), 2);
  }
}
} // namespace
} // namespace mesh_mode_test

// The mesh simplification window on the Mesh mode's fixture: its rows and
// layout, the size text, the hand-over of each worker result (the Ready
// column shows the parameters of the result on screen, not the rows'),
// Accept on one part or the whole base level, the preview the views draw,
// and hiding or Escape while a job runs (the worker joined first).
#include <gtest/gtest.h>

#include <cstdio>

#include "edit/asset/mesh_simplify.h"
#include "mesh_mode_frame.h"
#include "testing/wait_until.h"

namespace mesh_mode_test {
namespace {
using Edit::MeshSimplify;
using Edit::MeshSimplifyWin;

class MeshSimplifyTest : public MeshModeFrame {
 protected:
  void hooks() override {
    MeshModeFrame::hooks();
    Edit::InstallMeshSimplify();
  }
  void TearDown() override {
    W().hide(); // joins a running worker before the editor goes
    key(KB_ESC, false);
    W().source.del(), W().result.del(), W().shown.del();
    MeshModeFrame::TearDown();
  }
  static MeshSimplify& W() { return MeshSimplifyWin; }
  void open() {
    run("Optimize/Simplify");
    ASSERT_TRUE(W().visible());
  }
  // The running job finished, then the frame that takes its result over
  // (and starts the next job).
  void nextResult() {
    ASSERT_TRUE(MVTest::WaitUntil([] { return !W().thread.active(); }));
    frame();
  }
  static void typeRow(CChar* caption, CChar* text) { W().row(caption)->textline.set(Str(text)); }
  static std::string ready(const Text& t) { return Utf8(t.text); }
  // `parts` flat 8 x 8 grids side by side (inner vertexes free to go), `sel` selected.
  static void Plane(Int parts, Int sel) {
    ME.mesh.create(parts);
    for (Int i = 0; i < parts; i++) {
      MeshBase& b = ME.mesh.parts[i].base;
      b.createPlane(8, 8, VTX_NRM);
      b.move(Vec(Flt(i) * 2, 0, 0));
    }
    ME.mesh.setRender();
    ME.mesh.setBox();
    ME.selPart(sel, false);
    ME.meshChanged = false;
    MEUndo.del();
  }
};

TEST_F(MeshSimplifyTest, RowsLayoutAndTheMeshTool) {
  MeshSimplify& w = W();
  EXPECT_TRUE(w.hidden());
  EXPECT_EQ(Utf8(w.title), "Simplify");
  EXPECT_NEAR(w.rect.min.x, D.w() - 0.8f, 1e-5f);
  EXPECT_NEAR(w.rect.max.x, D.w(), 1e-5f);
  EXPECT_NEAR(w.rect.min.y, -0.235f, 1e-5f);
  EXPECT_NEAR(w.rect.max.y, 0.235f, 1e-5f);
  EXPECT_EQ(Utf8(w.calculating.text), "Calculating");
  EXPECT_EQ(Utf8(w.ready.text), "Ready");
  EXPECT_EQ(Utf8(w.accept.text), "Accept");
  EXPECT_NEAR(w.accept.rect.w(), 0.2f, 1e-5f);
  EXPECT_NEAR(w.accept.rect.h(), 0.06f, 1e-5f);
  EXPECT_NEAR(w.accept.rect.min.y, -w.clientSize().y + 0.07f, 1e-5f);
  const struct {
    const char* caption;
    Flt         initial;
    Flt         speed;
    const Text* ready;  // level with the row
  } rows[] = {{"Normal Distance", 0.001f, 0.0005f, &w.readyNormal},
              {"Normal Cos", 0, 0.05f, &w.readyCos},
              {"Pos Distance", 0, 0.0005f, &w.readyPos}};
  ASSERT_EQ(w.props.elms(), 4);
  for (Int i = 0; i < 3; i++) {
    Property& p = w.props[i];
    EXPECT_EQ(Utf8(p.name.text), rows[i].caption);
    EXPECT_FLOAT_EQ(p.asFlt(), rows[i].initial) << rows[i].caption;
    EXPECT_FLOAT_EQ(p.mouse_edit_speed, rows[i].speed) << rows[i].caption;
    EXPECT_NEAR(rows[i].ready->rect.min.y, p.name.rect.centerY(), 0.02f) << rows[i].caption;
  }
  EXPECT_EQ(Utf8(w.props[3].name.text), "Show");
  EXPECT_TRUE(w.props[3].asBool());
  // Mesh tool 7: the menu entry opens it and again closes it; other tools close it.
  run("Optimize/Simplify");
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_SIMPLIFY);
  run("Optimize/Simplify");
  EXPECT_TRUE(w.hidden());
  run("Optimize/Simplify");
  ME.mode(ModelEditor::SKELETON);
  EXPECT_TRUE(w.hidden());
  EXPECT_FALSE(w.thread.created());
}

TEST_F(MeshSimplifyTest, SizeIsTheMeanOfTheTwoRatiosAsAWholePercentage) {
  const struct {
    Int vtxs, tris, srcVtxs, srcTris, percent;
  } cases[] = {{10, 8, 10, 8, 100}, {5, 8, 10, 8, 75}, {0, 0, 10, 8, 0},
               {5, 0, 10, 0, 75},   // no triangles in the source: that ratio is 1
               {0, 0, 0, 0, 100},   {1, 1, 3, 3, 33}, {2, 2, 3, 3, 67}};
  for (const auto& c : cases)
    EXPECT_EQ(MeshSimplify::SizePercent(c.vtxs, c.tris, c.srcVtxs, c.srcTris), c.percent)
        << c.vtxs << " " << c.tris << " of " << c.srcVtxs << " " << c.srcTris;
}

TEST_F(MeshSimplifyTest, TheReadyColumnShowsTheParametersOfTheResultOnScreen) {
  open();
  frame(); // the first job runs with the initial rows
  EXPECT_TRUE(W().thread.created());
  typeRow(u"Pos Distance", u"1"); // during the job: for the next one
  nextResult();
  EXPECT_EQ(ready(W().readyPos), Utf8(Str() + 0.0f));
  EXPECT_EQ(ready(W().readyNormal), Utf8(Str() + 0.001f));
  EXPECT_EQ(ready(W().readyCos), Utf8(Str() + 0.0f));
  EXPECT_EQ(ready(W().readySize),
            Utf8(Str() + MeshSimplify::SizePercent(W().shown.vtxs(), W().shown.trisTotal(), 13, 9) + u"%"));
  // Typed values out of the rows' limits reach the job clamped.
  typeRow(u"Normal Distance", u"-1");
  typeRow(u"Normal Cos", u"2");
  nextResult();
  EXPECT_EQ(ready(W().readyPos), Utf8(Str() + 1.0f));
  typeRow(u"Pos Distance", u"-0.5");
  nextResult();
  EXPECT_EQ(ready(W().readyNormal), Utf8(Str() + 0.0f));
  EXPECT_EQ(ready(W().readyCos), Utf8(Str() + 1.0f));
  EXPECT_EQ(ready(W().readyPos), Utf8(Str() + 1.0f));
  nextResult();
  EXPECT_EQ(ready(W().readyPos), Utf8(Str() + 0.0f));
  // The source is the selected part alone, with its counts and material.
  EXPECT_EQ(W().srcPart, 0);
  EXPECT_EQ(W().srcPartCount, 1);
  EXPECT_EQ(W().srcVtxs, 13);
  EXPECT_EQ(W().srcFaces, 5);
  // The mesh itself is untouched until Accept.
  EXPECT_EQ(ME.mesh.parts[0].vtxs(), 13);
  EXPECT_FALSE(ME.meshChanged);
}

TEST_F(MeshSimplifyTest, ThePreviewIsShownOnlyWithShowOnAndAResult) {
  ASSERT_TRUE(Edit::MEHooks.simplifyPreview);
  open();
  EXPECT_EQ(Edit::MEHooks.simplifyPreview(), nullptr); // no result yet
  frame();
  nextResult();
  EXPECT_EQ(Edit::MEHooks.simplifyPreview(), &W().shown);
  W().row(u"Show")->checkbox.set(false);
  frame();
  EXPECT_EQ(Edit::MEHooks.simplifyPreview(), nullptr);
  W().row(u"Show")->checkbox.set(true);
  frame();
  W().hide();
  EXPECT_EQ(Edit::MEHooks.simplifyPreview(), nullptr);
  // Opened again: the old result is not shown.
  open();
  EXPECT_FALSE(W().shown.is());
}

TEST_F(MeshSimplifyTest, AcceptReplacesTheSelectedPartOrTheWholeBaseLevel) {
  for (Int sel : {1, -1}) {
    Plane(3, sel);
    Str names[3];
    for (Int i = 0; i < 3; i++) {
      std::snprintf(ME.mesh.parts[i].name, sizeof(ME.mesh.parts[i].name), "part%d", int(i));
      names[i] = Str(ME.mesh.parts[i].name);
    }
    open();
    typeRow(u"Pos Distance", u"1");
    frame();
    nextResult();
    const Int vtxs = W().shown.vtxs(), parts = W().shown.parts.elms();
    ASSERT_LT(vtxs, sel >= 0 ? 64 : 192) << sel;
    W().acceptPressed();
    EXPECT_TRUE(W().hidden());
    EXPECT_FALSE(W().thread.created());
    EXPECT_TRUE(ME.meshChanged);
    EXPECT_TRUE(MEUndo.valid);
    if (sel >= 0) {
      ASSERT_EQ(ME.mesh.parts.elms(), 3);
      EXPECT_EQ(ME.mesh.parts[1].vtxs(), vtxs); // in its place, by its name
      EXPECT_EQ(Str(ME.mesh.parts[1].name), names[1]);
      EXPECT_EQ(ME.mesh.parts[0].vtxs(), 64);
      EXPECT_EQ(ME.mesh.parts[2].vtxs(), 64);
    } else {
      EXPECT_EQ(ME.mesh.parts.elms(), parts);
      EXPECT_EQ(ME.mesh.vtxs(), vtxs);
    }
    MEUndo.undo();
    EXPECT_EQ(ME.mesh.vtxs(), 192) << sel;
  }
}

TEST_F(MeshSimplifyTest, HidingOrEscapeWhileAJobRunsJoinsTheWorkerFirst) {
  for (int way = 0; way < 3; way++) {
    open();
    ME.mesh.parts[0].name[0] = 'a';
    frame(); // a job under way, perhaps
    if (way == 0) W().hide();
    if (way == 1) {
      W().activate();
      key(KB_ESC, true);
      frame();
      key(KB_ESC, false);
    }
    if (way == 2) ME.setMeshTool(ModelEditor::MESH_TOOL_LOD); // another tool closes it
    EXPECT_TRUE(W().hidden()) << way;
    EXPECT_FALSE(W().thread.created()) << way;
    EXPECT_FALSE(W().resultReady) << way;
    frame();
  }
  // An empty mesh simplifies to nothing, at full size, and Accept leaves it empty.
  ME.mesh.del();
  ME.selPart(-1, false);
  open();
  frame();
  nextResult();
  EXPECT_EQ(ready(W().readySize), "100%");
  W().acceptPressed();
  EXPECT_FALSE(ME.mesh.is());
}
} // namespace
} // namespace mesh_mode_test

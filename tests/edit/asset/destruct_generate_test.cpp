// The destructible generation window: its rows in order with the settings'
// values, the limits typed values are clamped to, Generate with and
// without the vertex limit (replacing the pieces, neither undoable nor a
// mesh change), the inside material handed over by the material editor,
// and the window showing exactly in the Destructible mode.
#include <gtest/gtest.h>

#include "edit/asset/destruct_generate.h"
#include "edit/asset/model_editor_draw.h"
#include "graphics/vtx_ind_buf.h"
#include "math/ball.h"
#include "math/random.h"
#include "mesh_mode_frame.h"

namespace mesh_mode_test {
namespace {
using Edit::DestructGenerate;
using Edit::DestructGenerateWin;
using Edit::DestructSettings;

class DestructGenerateTest : public MeshModeFrame {
 protected:
  void hooks() override {
    MeshModeFrame::hooks();
    Edit::InstallDestructGenerate();
  }
  void SetUp() override {
    DestructSettings = Edit::DestructSettingsRecord();
    MeshModeFrame::SetUp();
    ME.mesh.del();
    ME.mesh.add(MeshBase().create(Ball(1, Vec(0, 0, 0)), VTX_NRM | VTX_TEX0, 8));
    ME.mesh.setRender();
    ME.mesh.setBox();
    ME.mode(ModelEditor::DESTRUCTIBLE);
    frame();
  }
  void TearDown() override {
    ME.destruct.del();
    DestructSettings = Edit::DestructSettingsRecord();
    MeshModeFrame::TearDown();
  }
  static DestructGenerate& W() { return DestructGenerateWin; }
  static Property& Row(CChar* caption) {
    for (Int i = 0; i < W().props.elms(); i++)
      if (Equal(W().props[i].name.text(), caption, true)) return W().props[i];
    ADD_FAILURE() << Utf8(Str(caption));
    return W().props[0];
  }
  // The most hull vertexes of any piece.
  static Int MostHullVtxs() {
    Int most = 0;
    for (Int i = 0; i < ME.destruct.parts(); i++)
      most = Max(most, MeshBase().create(ME.destruct.part(i).phys).vtxs());
    return most;
  }
  // The primitives the views' aids drew in white (the pieces' physical shapes).
  static Int WhitePrims() {
    VI.clearBatches();
    D.lock.on();
    Edit::DrawModelEditorAids();
    VI.end();
    D.lock.off();
    Int n = 0;
    for (Int i = 0; i < VI.batches().elms(); i++) n += VI.batches()[i].color == WHITE ? VI.batches()[i].prims : 0;
    return n;
  }
  void generate() {
    Random = Randomizer(3, 22, 44);
    mouseTo(W().generate.screenPos() + Vec2(W().generate.size().x / 2, -W().generate.size().y / 2));
    frame();
    click(W().generate.screenPos() + Vec2(W().generate.size().x / 2, -W().generate.size().y / 2));
  }
};

TEST_F(DestructGenerateTest, RowsInOrderWithTheSettingsAndTheLayout) {
  DestructGenerate& w = W();
  EXPECT_EQ(Utf8(w.title), "Destructible");
  EXPECT_TRUE(w.visible());
  const char* captions[] = {"Cut Affects Biggest Part", "Number of Cuts", "Solid Inside Texture Scale",
                            "Solid Inside Material", "Use Vertex Limit for PhysBody", "PhysBody Vertex Limit"};
  const Flt values[] = {-1, 5, 1, -1, -1, 8}; // -1: not a number row
  ASSERT_EQ(w.props.elms(), 6);
  for (Int i = 0; i < 6; i++) {
    EXPECT_EQ(Utf8(w.props[i].name.text), captions[i]);
    if (values[i] >= 0) {
      EXPECT_FLOAT_EQ(w.props[i].asFlt(), values[i]) << captions[i];
    }
  }
  EXPECT_TRUE(Row(u"Cut Affects Biggest Part").asBool());
  EXPECT_TRUE(Row(u"Use Vertex Limit for PhysBody").asBool());
  EXPECT_FLOAT_EQ(Row(u"Number of Cuts").mouse_edit_speed, 5);
  EXPECT_FLOAT_EQ(Row(u"PhysBody Vertex Limit").mouse_edit_speed, 10);
  EXPECT_EQ(Utf8(Row(u"Solid Inside Material").file_ext), "mtrl");
  // "Generate" 0.3 x 0.05 under the rows; the window at the right edge, centred.
  EXPECT_EQ(Utf8(w.generate.text), "Generate");
  EXPECT_NEAR(w.generate.rect.w(), 0.3f, 1e-5f);
  EXPECT_NEAR(w.generate.rect.h(), 0.05f, 1e-5f);
  EXPECT_NEAR(w.rect.max.x, D.w(), 1e-5f);
  EXPECT_NEAR(w.rect.max.y, -w.rect.min.y, 1e-5f);
  EXPECT_NEAR(w.clientSize().y, -w.generate.rect.min.y + 0.02f, 1e-5f);
  // Shown exactly in the Destructible mode.
  ME.mode(ModelEditor::MESH);
  EXPECT_TRUE(w.hidden());
  ME.mode(ModelEditor::DESTRUCTIBLE);
  EXPECT_TRUE(w.visible());
}

TEST_F(DestructGenerateTest, TypedValuesAreClampedToTheirLimits) {
  const struct {
    CChar*      caption;
    CChar*      typed;
    const void* field;
    Flt         stored;
  } cases[] = {{u"PhysBody Vertex Limit", u"0", &DestructSettings.vtxLimit, 1},
               {u"PhysBody Vertex Limit", u"100", &DestructSettings.vtxLimit, 32},
               {u"PhysBody Vertex Limit", u"12", &DestructSettings.vtxLimit, 12},
               {u"Number of Cuts", u"-3", &DestructSettings.cuts, 0},
               {u"Solid Inside Texture Scale", u"-2", &DestructSettings.insideTexScale, 0},
               {u"Solid Inside Texture Scale", u"2.5", &DestructSettings.insideTexScale, 2.5f}};
  for (const auto& c : cases) {
    Row(c.caption).textline.set(Str(c.typed));
    W().toSettings();
    const Flt got = c.field == &DestructSettings.insideTexScale ? DestructSettings.insideTexScale
                                                                 : Flt(*static_cast<const Int*>(c.field));
    EXPECT_FLOAT_EQ(got, c.stored) << Utf8(Str(c.caption)) << " " << Utf8(Str(c.typed));
  }
}

TEST_F(DestructGenerateTest, GenerateCutsWithOrWithoutTheVertexLimitAndReplacesThePieces) {
  Row(u"Number of Cuts").textline.set(u"2");
  Row(u"Cut Affects Biggest Part").checkbox.set(false);
  Row(u"PhysBody Vertex Limit").textline.set(u"12");
  EXPECT_EQ(WhitePrims(), 0);
  generate();
  EXPECT_GT(WhitePrims(), 0); // the pieces' shapes over the views
  const Int pieces = ME.destruct.parts();
  ASSERT_GE(pieces, 2);
  EXPECT_LE(MostHullVtxs(), 12);
  EXPECT_EQ(DestructSettings.cuts, 2);
  EXPECT_FALSE(DestructSettings.cutAffectsBiggest);
  // Off: no limit at all, whatever the limit row shows.
  Row(u"Use Vertex Limit for PhysBody").checkbox.set(false);
  generate();
  EXPECT_EQ(ME.destruct.parts(), pieces); // replaced, not added to
  EXPECT_GT(MostHullVtxs(), 12);
  EXPECT_EQ(DestructSettings.vtxLimit, 12);
  // Pieces are their own element: no mesh change, nothing to undo.
  EXPECT_FALSE(ME.meshChanged);
  EXPECT_FALSE(MEUndo.valid);
}

TEST_F(DestructGenerateTest, TheMaterialEditorHandsOverTheInsideMaterialKeepingTypedRows) {
  MV::Material m;
  m.reset();
  m.validate();
  ASSERT_TRUE(m.save(dataName("inside.mtrl")));
  MaterialPtr inside;
  inside.get(dataName("inside.mtrl")());
  ASSERT_TRUE(inside);
  Row(u"Number of Cuts").textline.set(u"7");
  EXPECT_TRUE(ME.applyMaterial(inside));
  EXPECT_EQ(DestructSettings.insideMaterial(), inside());
  EXPECT_EQ(DestructSettings.cuts, 7);
  EXPECT_EQ(Utf8(Row(u"Number of Cuts").asText()), "7");
  EXPECT_TRUE(Row(u"Solid Inside Material").asText().is());
  // Typed back by name, the row takes the material from the cache.
  DestructSettings.insideMaterial.clear();
  Row(u"Solid Inside Material").textline.set(Row(u"Solid Inside Material").asText());
  W().toSettings();
  EXPECT_EQ(DestructSettings.insideMaterial(), inside());
  inside.clear();
  DestructSettings.insideMaterial.clear();
  ME.mesh.del(); // its parts may hold the default material
}
} // namespace
} // namespace mesh_mode_test

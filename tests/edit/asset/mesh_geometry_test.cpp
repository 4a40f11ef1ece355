// The geometry commands on small fixture parts, each reached through its
// menu entry: counts and components, the part or level they act on, the
// texture coordinate swap, deleting and adding faces from the selection,
// cloth marking with the mouse and the leaf attachment points.
#include <gtest/gtest.h>

#include <functional>

#include "gui/gui.h"
#include "math/plane.h"
#include "mesh_tools_frame.h"

namespace mesh_tools_test {
namespace {
using Edit::MEUndo;

class MeshGeometryTest : public MeshToolsFrame {
 protected:
  // A command that has no menu path of its own (a slash in its name): queued as the menu does.
  void queue(void (*f)()) {
    Gui.addFuncCall(f);
    frame();
  }
};

// --- fixtures --------------------------------------------------------------------------------------
// A unit square of two triangles, plus `extra` unused vertexes.
void Square(MeshBase& b, int extra = 0) {
  b.create(4 + extra, 0, 2, 0);
  const Vec p[4] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)};
  for (int i = 0; i < 4 + extra; i++) b.vtx.pos(i) = i < 4 ? p[i] : Vec(5, 5, 5);
  b.tri.ind(0) = VecI(0, 1, 2);
  b.tri.ind(1) = VecI(0, 2, 3);
}
// A box of 24 vertexes (each corner three times) with normals and texture coordinates.
void Box24(MeshBase& b) { b.create(Box(Vec(-0.5f), Vec(0.5f)), VTX_NRM | VTX_TEX0, 2); }
void Box8(MeshBase& b) { b.create(Box(Vec(-0.5f), Vec(0.5f))); }
void Grid(MeshBase& b, int n) { b.createPlane(n, n, VTX_TEX0); }

// The edited mesh: one part per fixture, render data made, part `sel` selected.
void Parts(const std::vector<std::function<void(MeshBase&)>>& fixtures, int sel) {
  ME.mesh.create(Int(fixtures.size()));
  for (size_t i = 0; i < fixtures.size(); i++) {
    fixtures[i](ME.mesh.parts[Int(i)].base);
    ME.mesh.parts[Int(i)].setRender(true);
  }
  ME.mesh.setBox();
  ME.selPart(sel, false);
  ME.vtxSel.clear();
  ME.faceSel.clear();
  ME.litVtx = ME.litFace = -1;
}

// --- the per-part commands -------------------------------------------------------------------------
TEST_F(MeshGeometryTest, CommandTable) {
  struct Row {
    const char*                    entry;
    std::function<void(MeshBase&)> fixture;
    int                            vtxs, tris, quads;
    UInt                           has, lacks; // components present and absent after
  };
  const Row rows[] = {
      {"Convert/Triangles to Quads", [](MeshBase& b) { Square(b); }, 4, 0, 1, 0, 0},
      {"Convert/Quads to Triangles", Box8, 8, 12, 0, 0, 0},
      {"Remove/Unused Vertexes", [](MeshBase& b) { Square(b, 2); }, 4, 2, 0, 0, 0},
      {"Remove/Degenerate Faces",
       [](MeshBase& b) {
         Square(b);
         b.addTri(VecI(0, 1, 1));
       },
       4, 2, 0, 0, 0},
      {"Set Normals", Box8, 8, 0, 6, VTX_NRM, 0},
      {"Set Duplicates", Box24, 24, 0, 6, VTX_DUP, 0},
      {"Transform/Subdivide", [](MeshBase& b) { Grid(b, 2); }, 9, 0, 4, 0, 0},
      {"Weld/Vertexes", Box24, 24, 0, 6, VTX_NRM | VTX_TEX0, 0}, // normals and texture coordinates differ
      {"Weld/Vertexes (Full)", Box24, 8, 0, 6, 0, 0},
      {"Remove/Normals", Box24, 24, 0, 6, VTX_TEX0, VTX_NRM},
      {"Remove/Texture Coordinates 1",
       [](MeshBase& b) {
         Box24(b);
         b.include(VTX_TEX1);
       },
       24, 0, 6, VTX_TEX0, VTX_TEX1},
      {"Remove/Face Normals",
       [](MeshBase& b) {
         Box8(b);
         b.setFaceNormals();
       },
       8, 0, 6, 0, TRI_NRM | QUAD_NRM},
  };
  for (const Row& r : rows) {
    // The selected part changes, the other one not.
    Parts({r.fixture, r.fixture}, 1);
    const MeshBase& other = ME.mesh.parts[0].base;
    const Int       before[3] = {other.vtxs(), other.tris(), other.quads()};
    const UInt      before_flag = other.flag();
    ME.meshChanged = false;
    MEUndo.del();
    run(r.entry);
    const MeshPart& p = ME.mesh.parts[1];
    EXPECT_EQ(p.base.vtxs(), r.vtxs) << r.entry;
    EXPECT_EQ(p.base.tris(), r.tris) << r.entry;
    EXPECT_EQ(p.base.quads(), r.quads) << r.entry;
    EXPECT_EQ(p.base.flag() & r.has, r.has) << r.entry;
    EXPECT_EQ(p.base.flag() & r.lacks, 0u) << r.entry;
    EXPECT_EQ(other.vtxs(), before[0]) << r.entry;
    EXPECT_EQ(other.tris(), before[1]) << r.entry;
    EXPECT_EQ(other.quads(), before[2]) << r.entry;
    EXPECT_EQ(other.flag(), before_flag) << r.entry;
    EXPECT_TRUE(ME.meshChanged) << r.entry;
    EXPECT_TRUE(MEUndo.valid) << r.entry;
    // Without a selected part every part changes.
    Parts({r.fixture, r.fixture}, -1);
    run(r.entry);
    for (Int i = 0; i < 2; i++) {
      EXPECT_EQ(ME.mesh.parts[i].base.vtxs(), r.vtxs) << r.entry << " all " << i;
      EXPECT_EQ(ME.mesh.parts[i].base.faces(), r.tris + r.quads) << r.entry << " all " << i;
    }
  }
}

TEST_F(MeshGeometryTest, GeometryChangesRebuildTheRenderData) {
  Parts({Box8}, 0);
  run("Convert/Quads to Triangles");
  EXPECT_EQ(ME.mesh.parts[0].render.tris(), 12);
  run("Transform/Subdivide");
  EXPECT_EQ(ME.mesh.parts[0].render.tris(), ME.mesh.parts[0].base.trisTotal());
}

TEST_F(MeshGeometryTest, WeldNormalsAndSkinUnifyValuesAtAPosition) {
  Parts({Box24, Box24}, -1);
  run("Weld/Normals");
  for (Int pi = 0; pi < 2; pi++) {
    const MeshBase& b = ME.mesh.parts[pi].base;
    EXPECT_EQ(b.vtxs(), 24);
    for (Int i = 0; i < b.vtxs(); i++)
      for (Int j = 0; j < b.vtxs(); j++)
        if (b.vtx.pos(i) == b.vtx.pos(j)) {
          EXPECT_EQ(b.vtx.nrm(i), b.vtx.nrm(j)) << i << " " << j;
        }
  }
  // Skin: matrix indexes and weights of one corner made equal.
  Parts({Box24}, 0);
  MeshBase& b = ME.mesh.parts[0].base;
  b.include(VTX_MATRIX | VTX_BLEND);
  for (Int i = 0; i < b.vtxs(); i++) {
    b.vtx.matrix(i) = VecB4(Byte(i % 3 + 1), 0, 0, 0);
    b.vtx.blend(i) = 1;
  }
  run("Weld/Skin");
  for (Int i = 0; i < b.vtxs(); i++)
    for (Int j = 0; j < b.vtxs(); j++)
      if (b.vtx.pos(i) == b.vtx.pos(j)) {
        EXPECT_EQ(b.vtx.matrix(i).x, b.vtx.matrix(j).x) << i << " " << j;
      }
}

TEST_F(MeshGeometryTest, LevelCommandsActOnTheEditedLevel) {
  model_editor_test::MakeMesh(1, {{1, 10}});
  ME.mesh.parts[0].base.exclude(VTX_NRM);
  ME.mesh.lod(1).parts[0].base.exclude(VTX_NRM);
  run("Lod Properties");
  ME.selLod(1);
  ASSERT_EQ(&ME.curLod(), &ME.mesh.lod(1));
  run("Set Normals");
  EXPECT_TRUE(ME.mesh.lod(1).parts[0].base.vtx.nrm());
  EXPECT_FALSE(ME.mesh.parts[0].base.vtx.nrm());
  // The mesh-wide commands keep to the base level.
  run("Convert/Quads to Triangles");
  EXPECT_EQ(ME.mesh.parts[0].base.tris(), 12);
  EXPECT_EQ(ME.mesh.lod(1).parts[0].base.tris(), 0);
  // Coplanar welding on the level: a strip of two quads becomes one there only.
  ME.mesh.lod(1).parts[0].base.createPlane(3, 2);
  ME.mesh.parts[0].base.createPlane(3, 2);
  run("Optimize/Weld Coplanar Faces");
  EXPECT_EQ(ME.mesh.lod(1).parts[0].base.faces(), 1);
  EXPECT_EQ(ME.mesh.parts[0].base.faces(), 2);
  // Welds without a part weld the whole edited level.
  ME.mesh.lod(1).parts[0].base.create(Box(Vec(-0.5f), Vec(0.5f)), 0, 2);
  ME.selPart(-1, false);
  run("Weld/Vertexes (Full)");
  EXPECT_EQ(ME.mesh.lod(1).parts[0].base.vtxs(), 8);
}

TEST_F(MeshGeometryTest, AggressiveCoplanarWeldIsTheUnsafeForm) {
  // Against the engine's operation on a fixture where the two forms differ.
  MeshBase expect, safe;
  expect.createPlane(3, 3);
  safe.createPlane(3, 3);
  expect.weldCoplanarFaces(0.999f, -1, false);
  safe.weldCoplanarFaces(0.999f, -1, true);
  ASSERT_NE(expect.faces(), safe.faces());
  Parts({[](MeshBase& b) { b.createPlane(3, 3); }}, 0);
  run("Optimize/Weld Coplanar Faces (aggressive)");
  EXPECT_EQ(ME.mesh.parts[0].base.faces(), expect.faces());
  EXPECT_EQ(ME.mesh.parts[0].base.vtxs(), expect.vtxs());
}

// --- texture coordinates ---------------------------------------------------------------------------
TEST_F(MeshGeometryTest, SwapTextureCoordinatesTable) {
  // Channel c of vertex i holds (i, c); -1: the channel is absent.
  struct Row {
    UInt channels;
    int  after[3]; // which old channel each channel holds after, -1 absent
  };
  const Row rows[] = {{VTX_TEX0 | VTX_TEX1, {1, 0, -1}},
                      {VTX_TEX0 | VTX_TEX1 | VTX_TEX2, {1, 2, 0}},
                      {VTX_TEX0 | VTX_TEX2, {-1, 2, 0}},
                      {VTX_TEX0, {0, -1, -1}}};
  for (const Row& r : rows) {
    Parts({[&](MeshBase& b) {
            b.createPlane(2, 2);
            b.include(r.channels);
            Vec2* ch[3] = {b.vtx.tex0(), b.vtx.tex1(), b.vtx.tex2()};
            for (Int c = 0; c < 3; c++)
              if (ch[c])
                for (Int i = 0; i < b.vtxs(); i++) ch[c][i].set(Flt(i), Flt(c));
          }},
          0);
    run("Texture Operations/Swap Texture Coordinates");
    const MeshBase& b = ME.mesh.parts[0].base;
    Vec2* ch[3] = {b.vtx.tex0(), b.vtx.tex1(), b.vtx.tex2()};
    for (Int c = 0; c < 3; c++) {
      ASSERT_EQ(ch[c] != null, r.after[c] >= 0) << r.channels << " channel " << c;
      for (Int i = 0; ch[c] && i < b.vtxs(); i++) EXPECT_EQ(ch[c][i], Vec2(Flt(i), Flt(r.after[c]))) << c << " " << i;
    }
  }
}

TEST_F(MeshGeometryTest, TextureTransformsOnThePartOrTheMesh) {
  const auto fixture = [](MeshBase& b) {
    Grid(b, 2);
    for (Int i = 0; i < b.vtxs(); i++) b.vtx.tex0(i).set(1, 0.5f);
  };
  Parts({fixture, fixture}, 1);
  run("Texture Transform/Flip X");
  EXPECT_EQ(ME.mesh.parts[1].base.vtx.tex0(0), Vec2(-1, 0.5f));
  EXPECT_EQ(ME.mesh.parts[0].base.vtx.tex0(0), Vec2(1, 0.5f));
  queue(Edit::MeshCmd::TexScaleYHalf);
  EXPECT_EQ(ME.mesh.parts[1].base.vtx.tex0(0), Vec2(-1, 0.25f));
  ME.selPart(-1, false);
  run("Texture Transform/Scale XY*2");
  EXPECT_EQ(ME.mesh.parts[0].base.vtx.tex0(0), Vec2(2, 1));
  EXPECT_EQ(ME.mesh.parts[1].base.vtx.tex0(0), Vec2(-2, 0.5f));
  run("Texture Transform/Rotate 45 deg CW");
  const Vec2 turned = ME.mesh.parts[0].base.vtx.tex0(0);
  EXPECT_NEAR(turned.length(), Vec2(2, 1).length(), 1e-5f);
  EXPECT_GT(Dist(turned, Vec2(2, 1)), 0.5f);
  run("Texture Transform/Rotate 45 deg CCW");
  EXPECT_NEAR(Dist(ME.mesh.parts[0].base.vtx.tex0(0), Vec2(2, 1)), 0, 1e-5f);
}

TEST_F(MeshGeometryTest, TextureMappingOnThePartOrTheMesh) {
  // Plane mapping of the selected part: channel 0 from the plane, the rest kept.
  const auto bare = [](MeshBase& b) { b.create(Box(Vec(-0.5f), Vec(0.5f)), VTX_NRM, 2); };
  Parts({bare, bare}, 1);
  Edit::MeshCmd::TexMap(Plane(Vec(0, 0, 0), Vec(0, 0, 1)));
  EXPECT_TRUE(ME.mesh.parts[1].base.vtx.tex0());
  EXPECT_FALSE(ME.mesh.parts[0].base.vtx.tex0());
  EXPECT_EQ(ME.mesh.parts[1].base.vtxs(), 24); // normals differ: nothing welds
  EXPECT_TRUE(MEUndo.valid && ME.meshChanged);
  // A ball over the whole mesh: every part mapped, its seam split.
  ME.selPart(-1, false);
  Edit::MeshCmd::TexMap(Ball(1, Vec(0, 0, 0)));
  for (Int i = 0; i < 2; i++) {
    const MeshPart& p = ME.mesh.parts[i];
    ASSERT_TRUE(p.base.vtx.tex0()) << i;
    EXPECT_EQ(p.render.tris(), p.base.trisTotal()) << i;
    Flt lo = 1, hi = 0;
    for (Int v = 0; v < p.base.vtxs(); v++) lo = Min(lo, p.base.vtx.tex0(v).x), hi = Max(hi, p.base.vtx.tex0(v).x);
    EXPECT_GT(hi - lo, 0.5f) << i; // wrapped around the ball
  }
}

// --- whole-mesh commands ---------------------------------------------------------------------------
TEST_F(MeshGeometryTest, JoinPartsByMaterialAndName) {
  struct Row {
    const char* entry;
    int         parts;
  };
  const Row rows[] = {{"Join Parts/With the same Name", 2},
                      {"Join Parts/With the same Material and Name", 2},
                      {"Join Parts/With the same Material", 1},
                      {"Join Parts/All", 1}};
  for (const Row& r : rows) {
    model_editor_test::MakeMesh(3);
    Set(ME.mesh.parts[2].name, "other", 32);
    ME.selPart(2, false);
    run(r.entry);
    EXPECT_EQ(ME.mesh.parts.elms(), r.parts) << r.entry;
    EXPECT_EQ(ME.selectedPart, r.parts - 1) << r.entry; // clamped to the parts left
    EXPECT_EQ(ME.mesh.vtxs(), 24) << r.entry;
    for (Int i = 0; i < ME.mesh.parts.elms(); i++) EXPECT_TRUE(ME.mesh.parts[i].render.is()) << r.entry;
  }
}

TEST_F(MeshGeometryTest, ReverseThePickedFacesThePartOrTheMesh) {
  const auto two_quads = [](MeshBase& b) { b.createPlane(3, 2); };
  Parts({two_quads, two_quads}, 1);
  const VecI4 q0 = ME.mesh.parts[1].base.quad.ind(0), q1 = ME.mesh.parts[1].base.quad.ind(1);
  const auto  reversed = [](const VecI4& a, const VecI4& b) {
    return (b.x == a.w && b.y == a.z && b.z == a.y && b.w == a.x) ||
           (a.x == b.x && a.y == b.w && a.z == b.z && a.w == b.y); // the same corners the other way round
  };
  ME.faceSel.New() = Int(SIGN_BIT | 1);
  ME.litFace = Int(SIGN_BIT | 0);
  run("Transform/Reverse"); // the selection wins over the lit face
  EXPECT_FALSE(reversed(q0, ME.mesh.parts[1].base.quad.ind(0)));
  EXPECT_TRUE(reversed(q1, ME.mesh.parts[1].base.quad.ind(1)));
  ME.faceSel.clear();
  run("Transform/Reverse");
  EXPECT_TRUE(reversed(q0, ME.mesh.parts[1].base.quad.ind(0)));
  ME.litFace = -1;
  run("Transform/Reverse"); // the whole part: both flip
  EXPECT_FALSE(reversed(q0, ME.mesh.parts[1].base.quad.ind(0)));
  EXPECT_FALSE(reversed(q1, ME.mesh.parts[1].base.quad.ind(1)));
  EXPECT_TRUE(reversed(q0, ME.mesh.parts[0].base.quad.ind(0)) == false);
  ME.selPart(-1, false);
  run("Transform/Reverse"); // no part: the whole mesh
  EXPECT_TRUE(reversed(q0, ME.mesh.parts[0].base.quad.ind(0)));
  EXPECT_TRUE(reversed(q0, ME.mesh.parts[1].base.quad.ind(0)));
}

TEST_F(MeshGeometryTest, NormalsTowardsYAndTessellationAlpha) {
  Parts({Box24}, -1);
  run("Transform/Vertex Normals Y++");
  const MeshBase& b = ME.mesh.parts[0].base;
  for (Int i = 0; i < b.vtxs(); i++) {
    const Vec& n = b.vtx.nrm(i);
    EXPECT_NEAR(n.length(), 1, 1e-5f) << i;
    // Sideways normals lean up by 45 degrees; straight down has no way up and stays.
    if (n.y > -0.5f) {
      EXPECT_NEAR(n.y, n.x || n.z ? 0.70710678f : 1, 1e-5f) << i;
    } else {
      EXPECT_EQ(n, Vec(0, -1, 0)) << i;
    }
  }
  run("Set Vertex Color Alpha as Tesselation Intensity");
  EXPECT_TRUE(ME.mesh.parts[0].base.vtx.color());
  EXPECT_TRUE(ME.meshChanged);
}

// --- selection -------------------------------------------------------------------------------------
TEST_F(MeshGeometryTest, DeleteSelectedPrecedence) {
  struct Row {
    const char* what;
    bool        vtx, face;      // a selection
    int         lit_vtx, lit_face;
    int         vtxs, quads;    // left in the part
  };
  // Box24: vertex 0 shares its corner with two others; every vertex touches one quad.
  const Row rows[] = {
      {"selected vertexes first", true, true, 3, Int(SIGN_BIT | 4), 23, 5},
      {"then selected faces", false, true, 3, Int(SIGN_BIT | 4), 24, 4},
      {"then the lit vertex with its position", false, false, 0, Int(SIGN_BIT | 4), 21, 3},
      {"then the lit face", false, false, -1, Int(SIGN_BIT | 4), 24, 5},
  };
  for (const Row& r : rows) {
    Parts({Box24}, 0);
    if (r.vtx) ME.vtxSel.New() = 5;
    if (r.face) ME.faceSel.New() = Int(SIGN_BIT | 0), ME.faceSel.New() = Int(SIGN_BIT | 1);
    ME.litVtx = r.lit_vtx;
    ME.litFace = r.lit_face;
    ME.meshChanged = false;
    run("Vertex-Face/Delete selected");
    const MeshBase& b = ME.mesh.parts[0].base;
    EXPECT_EQ(b.vtxs(), r.vtxs) << r.what;
    EXPECT_EQ(b.quads(), r.quads) << r.what;
    EXPECT_EQ(ME.mesh.parts[0].render.tris(), b.trisTotal()) << r.what;
    EXPECT_TRUE(ME.meshChanged) << r.what;
    EXPECT_EQ(ME.litVtx, -1);
    EXPECT_EQ(ME.litFace, -1);
    EXPECT_EQ(ME.vtxSel.elms() + ME.faceSel.elms(), 0);
  }
}

TEST_F(MeshGeometryTest, DeleteWithNothingSelectedOnlySnapshots) {
  Parts({Box24}, 0);
  MEUndo.del();
  run("Vertex-Face/Delete selected");
  EXPECT_TRUE(MEUndo.valid);
  EXPECT_FALSE(ME.meshChanged);
  EXPECT_EQ(ME.mesh.parts[0].base.vtxs(), 24);
  // Indexes left from another mesh (an undo, a load) remove nothing.
  ME.vtxSel.New() = 99;
  run("Vertex-Face/Delete selected");
  ME.faceSel.New() = Int(SIGN_BIT | 40);
  ME.faceSel.New() = 77;
  run("Vertex-Face/Delete selected");
  ME.litFace = 50;
  run("Vertex-Face/Delete selected");
  EXPECT_EQ(ME.mesh.parts[0].base.vtxs(), 24);
  EXPECT_EQ(ME.mesh.parts[0].base.quads(), 6);
  // Without a part: the mark and the selections cleared.
  ME.selPart(-1, false);
  ME.vtxSel.New() = 1;
  ME.litVtx = 2;
  run("Vertex-Face/Delete selected");
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_EQ(ME.vtxSel.elms(), 0);
  EXPECT_EQ(ME.litVtx, -1);
  EXPECT_EQ(ME.mesh.parts[0].base.vtxs(), 24);
}

TEST_F(MeshGeometryTest, AddFaceFromTheSelection) {
  struct Row {
    const char*      entry;
    std::vector<int> sel;
    int              tris, quads;
    VecI4            face; // the added face's corners (w unused for a triangle)
  };
  const Row rows[] = {
      {"Vertex-Face/Add face from selected vertexes", {0, 1, 2}, 1, 1, VecI4(0, 1, 2, 0)},
      {"Vertex-Face/Add reversed face from selected vertexes", {0, 1, 2}, 1, 1, VecI4(2, 1, 0, 0)},
      {"Vertex-Face/Add face from selected vertexes", {0, 1, 3, 2}, 0, 2, VecI4(0, 1, 3, 2)},
      {"Vertex-Face/Add reversed face from selected vertexes", {0, 1, 3, 2}, 0, 2, VecI4(2, 3, 1, 0)},
      {"Vertex-Face/Add face from selected vertexes", {0, 1, 2, 3, 0}, 0, 1, VecI4(0)}, // five
      {"Vertex-Face/Add face from selected vertexes", {0, 1, 9}, 0, 1, VecI4(0)},       // beyond the count
      {"Vertex-Face/Add face from selected vertexes", {0, -1, 2}, 0, 1, VecI4(0)},
  };
  for (const Row& r : rows) {
    Parts({[](MeshBase& b) { Grid(b, 2); }}, 0);
    for (int v : r.sel) ME.vtxSel.New() = v;
    run(r.entry);
    const MeshBase& b = ME.mesh.parts[0].base;
    EXPECT_EQ(b.tris(), r.tris) << r.entry << " " << r.sel.size();
    EXPECT_EQ(b.quads(), r.quads) << r.entry << " " << r.sel.size();
    if (r.tris) {
      EXPECT_EQ(b.tri.ind(0), VecI(r.face.x, r.face.y, r.face.z));
    }
    if (r.quads == 2) {
      EXPECT_EQ(b.quad.ind(1), r.face);
    }
    if (r.tris || r.quads == 2) {
      EXPECT_EQ(ME.mesh.parts[0].render.tris(), b.trisTotal());
    }
  }
  // Without a part nothing is added.
  Parts({[](MeshBase& b) { Grid(b, 2); }}, -1);
  for (int v : {0, 1, 2}) ME.vtxSel.New() = v;
  run("Vertex-Face/Add face from selected vertexes");
  EXPECT_EQ(ME.mesh.parts[0].base.tris(), 0);
}

// --- cloth marking ---------------------------------------------------------------------------------
class ClothPaintTest : public MeshGeometryTest {
 protected:
  void hooks() override {
    MeshGeometryTest::hooks();
    // The mesh mode's input step while cloth editing is the tool, picking in the view under the mouse.
    Edit::MEHooks.modeUpdate[ModelEditor::MESH] = [] {
      if (ME.meshTool() != ModelEditor::MESH_TOOL_CLOTH) return;
      if (Edit::Viewport4::View* v = ME.lit()) v->setViewportCamera();
      ME.clothPaint();
    };
  }
  Vec2 viewCenter() const { return ME.view[2].screenPos() + Vec2(ME.view[2].size().x / 2, -ME.view[2].size().y / 2); }
};

TEST_F(ClothPaintTest, ButtonsMarkAndUnmarkEveryVertexAtThePosition) {
  Parts({Box24, Box24}, 1);
  run("Cloth/Edit");
  const MeshBase& b = ME.mesh.parts[1].base;
  Memc<Int>       same;
  ME.samePosVtxs(same, 0);
  ASSERT_EQ(same.elms(), 3);
  mouseTo(viewCenter());
  frame();
  ME.litVtx = 0;
  MEUndo.del();
  button(1, true); // right: marks
  frame();
  EXPECT_TRUE(MEUndo.valid);
  button(1, false);
  frame();
  ASSERT_TRUE(b.vtx.flag());
  for (Int i = 0; i < b.vtxs(); i++) EXPECT_EQ(b.vtx.flag(i), same.has(i) ? 1 : 0) << i;
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_FALSE(ME.mesh.parts[0].base.vtx.flag());
  ME.litVtx = 1;
  button(0, true); // left: unmarks (vertex 1 shares no mark)
  frame();
  button(0, false);
  frame();
  for (Int i = 0; i < b.vtxs(); i++) EXPECT_EQ(b.vtx.flag(i), same.has(i) ? 1 : 0) << i;
  ME.litVtx = same[1];
  button(0, true);
  frame();
  button(0, false);
  frame();
  for (Int i = 0; i < b.vtxs(); i++) EXPECT_EQ(b.vtx.flag(i), 0) << i;
  // A stale lit vertex marks nothing.
  ME.litVtx = 99;
  click(viewCenter(), 1);
  for (Int i = 0; i < b.vtxs(); i++) EXPECT_EQ(b.vtx.flag(i), 0) << i;
}

TEST_F(ClothPaintTest, OneSnapshotPerPress) {
  Parts({Box24}, 0);
  run("Cloth/Edit");
  mouseTo(viewCenter());
  frame();
  ME.litVtx = 0;
  button(1, true);
  frame();
  ME.litVtx = 1; // still held: marks on, no new snapshot
  frames(2);
  button(1, false);
  frame();
  const MeshBase& b = ME.mesh.parts[0].base;
  ASSERT_TRUE(b.vtx.flag());
  EXPECT_EQ(b.vtx.flag(0), 1);
  EXPECT_EQ(b.vtx.flag(1), 1);
  Edit::MEUndo.undo(); // back to before the press: nothing marked
  const MeshBase& u = ME.mesh.parts[0].base;
  EXPECT_FALSE(u.vtx.flag() && (u.vtx.flag(0) || u.vtx.flag(1)));
  EXPECT_FALSE(ME.meshChanged);
}

TEST_F(ClothPaintTest, LeftClickWithoutAPartPicksTheOneHit) {
  Parts({Box24}, -1);
  run("Cloth/Edit");
  click(viewCenter());
  EXPECT_EQ(ME.selectedPart, 0);
  EXPECT_FALSE(ME.mesh.parts[0].base.vtx.flag()); // the click was eaten, not painted
}

// --- leaf attachment -------------------------------------------------------------------------------
TEST_F(MeshGeometryTest, LeafAttachmentPerFaceGroup) {
  // Four groups: a triangle holding t, a triangle with a degenerate texture
  // triangle, a quad (solved on its corners 0, 1 and 3) and two joined
  // triangles of which only the first holds t.
  MeshBase b;
  b.create(14, 0, 4, 1, VTX_TEX0);
  const Vec  pos[14] = {Vec(0, 0, 0),  Vec(2, 0, 0),  Vec(0, 2, 0),  Vec(10, 0, 0), Vec(13, 0, 0),
                        Vec(10, 3, 0), Vec(0, 0, 5),  Vec(1, 0, 5),  Vec(1, 1, 5),  Vec(0, 1, 5),
                        Vec(20, 0, 0), Vec(24, 0, 0), Vec(20, 4, 0), Vec(24, -4, 0)};
  const Vec2 tex[14] = {Vec2(0, 0),       Vec2(1, 0),       Vec2(0, 1), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                        Vec2(0.5f, 0.5f), Vec2(0, 0),       Vec2(1, 0), Vec2(1, 1),       Vec2(0, 1),
                        Vec2(0, 0),       Vec2(1, 0),       Vec2(0, 1), Vec2(9, 9)};
  for (Int i = 0; i < 14; i++) b.vtx.pos(i) = pos[i], b.vtx.tex0(i) = tex[i];
  b.tri.ind(0) = VecI(0, 1, 2);
  b.tri.ind(1) = VecI(3, 4, 5);
  b.tri.ind(2) = VecI(10, 11, 12);
  b.tri.ind(3) = VecI(11, 10, 13); // joined to the one before across 10-11, far from t in texture space
  b.quad.ind(0) = VecI4(6, 7, 8, 9);

  const Vec2 t(0.25f, 0.5f);
  ASSERT_TRUE(Edit::SetLeafAttachment(b, t));
  ASSERT_TRUE(b.vtx.hlp());
  const auto expect = [&](std::initializer_list<int> vtxs, const Vec& p, const char* what) {
    for (int v : vtxs) {
      EXPECT_NEAR(b.vtx.hlp(v).x, p.x, 1e-5f) << what << " " << v;
      EXPECT_NEAR(b.vtx.hlp(v).y, p.y, 1e-5f) << what << " " << v;
      EXPECT_NEAR(b.vtx.hlp(v).z, p.z, 1e-5f) << what << " " << v;
    }
  };
  expect({0, 1, 2}, Vec(0.5f, 1, 0), "solved");
  expect({3, 4, 5}, Vec(11, 1, 0), "centroid of a degenerate texture triangle");
  expect({6, 7, 8, 9}, Vec(0.25f, 0.5f, 5), "quad");
  expect({10, 11, 12, 13}, Vec(21, 2, 0), "nearest face of the group");
  // Without texture coordinates nothing is done.
  MeshBase plain;
  plain.create(Box(Vec(-0.5f), Vec(0.5f)));
  EXPECT_FALSE(Edit::SetLeafAttachment(plain, t));
  EXPECT_FALSE(plain.vtx.hlp());
}
} // namespace
} // namespace mesh_tools_test

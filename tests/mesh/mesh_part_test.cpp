// Parts and levels as drawn: the level chosen by camera distance, part
// copies that keep or rebuild their render, tangent upkeep, and a render
// split by bones drawn one range per split.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/camera.h"
#include "base/cache_loader.h"
#include "graphics/image.h"
#include "math/matrix.h"
#include "mesh/mesh.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_buffers.h"
#include "platform/d3d9/d3dx9_effect.h"
#include "testing/mesh_fixtures.h"
#include "testing/mesh_render_read.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_part_test {
namespace D9 = Platform::D3D9;

Int Choices = 0;
ShaderTech* CountShader(RENDER_MODE, Material*[4], UInt, Int, Bool) {
  Choices++;
  return nullptr;
}
ForwardTechSet*    NoForward(Material*[4], UInt, Int, Bool) { return nullptr; }
BlendLightTechSet* NoBlendLight(Material*[4], UInt, Int, Bool) { return nullptr; }

class MeshPartTest : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    MVTest::StandInDisplayTest::SetUp();
    D.setShaderFunc(CountShader).setShaderForwardFunc(NoForward).setShaderBlendLightFunc(NoBlendLight);
    Choices = 0;
  }
  void TearDown() override {
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
    MVTest::StandInDisplayTest::TearDown();
  }
};

TEST_F(MeshPartTest, LevelChosenByDistanceFromTheCamera) {
  CamMatrix = Matrix(1.0f);
  ASSERT_EQ(D.lodCurrent(), 1);
  struct Row {
    const char* what;
    Flt         dists[2]; // extra levels' dist2; 0 levels when both 0
    Matrix      m;
    Int         level;
  } rows[] = {
      {"no extra levels", {0, 0}, Matrix(Vec(1000, 0, 0)), 0},
      {"99", {100, 400}, Matrix(Vec(0, std::sqrt(99.0f), 0)), 0},
      {"250", {100, 400}, Matrix(Vec(0, 0, std::sqrt(250.0f))), 1},
      {"400 exactly", {100, 400}, Matrix(Vec(20, 0, 0)), 2},
      {"scaled matrix: 40^2 / 2^2", {100, 400}, Matrix(2.0f, Vec(0, 0, 40)), 2},
      {"unordered: the last qualifying", {400, 100}, Matrix(Vec(0, 0, std::sqrt(250.0f))), 2},
      {"unordered, below both", {400, 100}, Matrix(Vec(0, 0, 9)), 0},
  };
  for (const Row& r : rows) {
    Mesh mesh;
    mesh.create(1);
    mesh.lod_center = Vec(0, 0, 0);
    if (r.dists[0] || r.dists[1])
      for (Flt d : r.dists) mesh.newLod().dist2 = d;
    EXPECT_EQ(mesh.getDrawLodI(r.m), r.level) << r.what;
    EXPECT_EQ(&mesh.getDrawLod(r.m), &mesh.lod(r.level)) << r.what;
  }
  // The centre counts, not the mesh's origin.
  Mesh mesh;
  mesh.create(1);
  mesh.newLod().dist2 = 100;
  mesh.lod_center = Vec(0, 0, 11);
  EXPECT_EQ(mesh.getDrawLodI(Matrix(1.0f)), 1);
  EXPECT_EQ(mesh.getDrawLodI(Matrix(Vec(0, 0, -11))), 0);
}

// A coloured triangle with normals and its render.
void ColouredPart(MeshPart& p) {
  p.base.create(3, 0, 1, 0, VTX_NRM | VTX_COLOR);
  for (Int i = 0; i < 3; i++) {
    p.base.vtx.pos(i) = Vec(Flt(i), Flt(i * i), 0);
    p.base.vtx.nrm(i) = Vec(0, 0, 1);
    p.base.vtx.color(i) = Color(Byte(10 * i), 2, 3, 4);
  }
  p.base.tri.ind(0) = VecI(0, 1, 2);
  std::strcpy(p.name, "coloured");
  p.setRender();
}

TEST_F(MeshPartTest, CopiesKeepTheRenderOnlyWhenNoComponentIsDropped) {
  MeshPart src;
  ColouredPart(src);
  ASSERT_TRUE(src.render.vtx_flag & VTX_COLOR);
  std::vector<uint8_t> bytes = MVTest::RenderVertexBytes(src.render);

  struct Row { const char* what; UInt flag; bool copied; } rows[] = {
      {"all flags", ~0u, true},
      {"all but positions (they always count)", ~UInt(VTX_POS), true},
      {"without VTX_COLOR", ~UInt(VTX_COLOR), false},
      {"without normals", ~UInt(VTX_NRM), false},
      {"without an array the render lacks", ~UInt(VTX_TEX1), true},
  };
  for (const Row& r : rows) {
    MeshPart copy;
    Choices = 0;
    copy.create(src, r.flag);
    EXPECT_STREQ(copy.name, "coloured") << r.what;
    EXPECT_EQ(copy.render.vtx_flag & VTX_COLOR ? true : false, (r.flag & VTX_COLOR) != 0) << r.what;
    if (r.copied) {
      EXPECT_EQ(Choices, 0) << r.what; // techniques copied, not chosen
      EXPECT_EQ(copy.render.vtx_flag, src.render.vtx_flag) << r.what;
      EXPECT_EQ(MVTest::RenderVertexBytes(copy.render), bytes) << r.what;
    } else {
      EXPECT_GT(Choices, 0) << r.what; // rebuilt and chosen again
      EXPECT_NE(copy.render.vtx_flag, src.render.vtx_flag) << r.what;
      EXPECT_EQ(copy.render.tris(), 1) << r.what;
    }
  }
  // A copy into itself restricts only the base.
  src.create(src, ~UInt(VTX_COLOR));
  EXPECT_FALSE(src.base.vtx.color());
  EXPECT_TRUE(src.render.vtx_flag & VTX_COLOR);
}

// A mesh's own part appended again: the parts move as they grow, the copy
// still comes from the part (not from where it stood).
TEST_F(MeshPartTest, AddingAPartOfTheSameMeshCopiesIt) {
  Mesh m;
  m.create(3);
  for (Int i = 0; i < 3; i++) {
    m.parts[i].base.create(Box(Vec(Flt(i)), Vec(Flt(i) + 1)));
    m.parts[i].name[0] = char('a' + i), m.parts[i].name[1] = 0;
  }
  m.setBox();
  m.add(m.parts[1]);
  ASSERT_EQ(m.parts.elms(), 4);
  EXPECT_STREQ(m.parts[3].name, "b");
  EXPECT_EQ(m.parts[3].base.vtxs(), 8);
  EXPECT_EQ(m.parts[3].base.vtx.pos(0), m.parts[1].base.vtx.pos(0));
  EXPECT_EQ(m.box.max, Vec(3));
}

// A triangle in the xy plane whose texture v axis leans `lean` degrees away
// from cross(normal, tangent); v mirrored when `mirror`.
void SkewedTriangle(MeshBase& b, Flt lean, bool mirror) {
  b.create(3, 0, 1, 0, VTX_NRM | VTX_TEX0 | VTX_TAN | VTX_BIN);
  Flt a = lean * 3.14159265f / 180;
  b.vtx.pos(0) = Vec(0, 0, 0);
  b.vtx.pos(1) = Vec(1, 0, 0);
  b.vtx.pos(2) = Vec(std::sin(a), std::cos(a), 0);
  b.vtx.tex0(0) = Vec2(0, 0);
  b.vtx.tex0(1) = Vec2(1, 0);
  b.vtx.tex0(2) = Vec2(0, mirror ? -1.0f : 1.0f);
  for (Int i = 0; i < 3; i++) b.vtx.nrm(i) = Vec(0, 0, 1);
  b.tri.ind(0) = VecI(0, 1, 2);
}

Bool BlankMaterialLoad(Material& m, const Str&) {
  m.reset();
  return true;
}

TEST_F(MeshPartTest, AutoTangentsKeepBinormalsOnlyWhenTheyLeanBeyondTenDegrees) {
  UInt mode = _Images.mode(CACHE_ALL_DUMMY);
  ImagePtr normal_map;
  normal_map.get(u"normal-map");
  _Images.mode(mode);
  ResourceLoader<Material> = BlankMaterialLoad;
  {
    MaterialPtr bumpy = Materials(u"bumpy.mtrl"), flat = Materials(u"flat.mtrl"), detailed = Materials(u"detailed.mtrl");
    bumpy->base_1 = normal_map;
    bumpy->rough = 1;
    flat->base_1 = normal_map; // strengths of at most 0.0002 want no tangents
    flat->rough = 0.0002f;
    flat->bump = 0.0002f;
    detailed->detail_map = normal_map;
    detailed->det_power = 0.5f;
    struct Row {
      const char*        what;
      const MaterialPtr* material;
      Flt                lean;
      bool               mirror, tan, bin;
    } rows[] = {
        {"no material", nullptr, 0, false, false, false},
        {"weak maps", &flat, 30, false, false, false},
        {"square mapping", &bumpy, 0, false, true, false},
        {"9 degrees", &bumpy, 9, false, true, false},
        {"11 degrees", &bumpy, 11, false, true, true},
        {"mirrored", &bumpy, 0, true, true, true},
        {"detail map", &detailed, 11, false, true, true},
    };
    for (const Row& r : rows) {
      MeshPart part;
      SkewedTriangle(part.base, r.lean, r.mirror);
      if (r.material) part.setMaterial(*r.material);
      part.setAutoTanBin();
      EXPECT_EQ(part.base.vtx.tan() != nullptr, r.tan) << r.what;
      EXPECT_EQ(part.base.vtx.bin() != nullptr, r.bin) << r.what;
      EXPECT_FALSE(part.render.is()) << r.what; // the render is the caller's
    }
    bumpy->base_1.clear(), flat->base_1.clear(), detailed->detail_map.clear();
  }
  ResourceLoader<Material> = nullptr;
  normal_map.clear();
}

// Triangle i has its own vertices at x = i, skinned to bones 2i and 2i + 1
// (matrix bytes 2i + 1 and 2i + 2), so 40 triangles need 80 bones.
void SkinnedTriangles(MeshBase& m, Int tris) {
  m.create(tris * 3, 0, tris, 0, VTX_MATRIX | VTX_BLEND);
  for (Int i = 0; i < tris; i++) {
    for (Int k = 0; k < 3; k++) {
      Int v = i * 3 + k;
      m.vtx.pos(v).set(Flt(i), Flt(k), 0);
      m.vtx.matrix(v).set(Byte(2 * i + 1), Byte(2 * i + 2), 0, 0);
      m.vtx.blend(v) = 0.5f;
    }
    m.tri.ind(i).set(i * 3, i * 3 + 1, i * 3 + 2);
  }
}

TEST_F(MeshPartTest, SplitRenderDrawsOneRangePerSplitWithItsBones) {
  MeshBase base;
  SkinnedTriangles(base, 40);
  MeshRender r;
  ASSERT_TRUE(r.create(base, ~0u, false, false));
  ASSERT_GE(r.splits.elms(), 2);
  const Int stride = r.vb.vtxSize(), pos_ofs = r.vtxOfs(VTX_POS), mat_ofs = r.vtxOfs(VTX_MATRIX);
  ASSERT_GE(mat_ofs, 0);

  // The stand-in draws only with programs bound.
  std::vector<uint8_t> vc = D9::Harness::ReferenceCode("V"), pc = D9::Harness::ReferenceCode("P");
  D9::IDirect3DVertexShader9* vs = nullptr;
  D9::IDirect3DPixelShader9*  ps = nullptr;
  ASSERT_EQ(D3D->CreateVertexShader(reinterpret_cast<const D9::DWORD*>(vc.data()), &vs), D9::D3D_OK);
  ASSERT_EQ(D3D->CreatePixelShader(reinterpret_cast<const D9::DWORD*>(pc.data()), &ps), D9::D3D_OK);
  D3D->SetVertexShader(vs);
  D3D->SetPixelShader(ps);
  D9::Harness::ClearDrawLog(D3D);
  r.set().draw();
  std::vector<D9::Harness::DrawRecord> log = D9::Harness::DrawLog(D3D);
  EXPECT_TRUE(D9::Harness::DrawProblems(D3D).empty());
  ASSERT_EQ(log.size(), size_t(r.splits.elms()));

  std::vector<uint8_t>  all = MVTest::RenderVertexBytes(r);
  std::vector<uint32_t> ind = MVTest::RenderIndices(r);
  Int vtx = 0, tri = 0, drawn = 0;
  for (Int i = 0; i < r.splits.elms(); i++) {
    const BoneSplit& s = r.splits[i];
    const D9::Harness::DrawRecord& d = log[size_t(i)];
    EXPECT_EQ(d.prims, UInt(s.tris)) << i;
    EXPECT_LE(s.bones, 60) << i;
    // The draw starts at the split's first vertex and first index.
    ASSERT_FALSE(d.vertices.empty()) << i;
    EXPECT_EQ(std::memcmp(d.vertices.data(), &all[size_t(vtx * stride)], d.vertices.size()), 0) << i;
    ASSERT_FALSE(d.indices.empty()) << i;
    for (size_t k = 0; k < d.indices.size(); k++) {
      EXPECT_EQ(d.indices[k], ind[size_t(3 * tri) + k]) << i;
      EXPECT_GE(Int(d.indices[k]), vtx) << i;
      EXPECT_LT(Int(d.indices[k]), vtx + s.vtxs) << i;
    }
    // Each drawn vertex's local bones name, through the split's table, the
    // bones of the triangle at its position.
    for (Int v = 0; v < s.vtxs; v++) {
      const uint8_t* p = &all[size_t((vtx + v) * stride)];
      Vec pos;
      std::memcpy(&pos, p + pos_ofs, sizeof pos);
      Int t = Int(std::lround(pos.x));
      EXPECT_LT(p[mat_ofs], s.bones);
      EXPECT_EQ(s.bone[p[mat_ofs]], 2 * t + 1) << i;
      EXPECT_EQ(s.bone[p[mat_ofs + 1]], 2 * t + 2) << i;
    }
    vtx += s.vtxs;
    tri += s.tris;
    drawn += Int(d.prims);
  }
  EXPECT_EQ(drawn, 40);
  EXPECT_EQ(vtx, r.vtxs());
  D3D->SetVertexShader(nullptr);
  D3D->SetPixelShader(nullptr);
  vs->Release();
  ps->Release();
}
// Part k: a triangle at x = k (corner 0 at (k, 0, 0)) with normals, its
// render built; only the render is kept when `render_only`.
void ReadBackPart(MeshPart& p, Int k, Bool render_only, Byte flag = 0) {
  p.base.create(3, 0, 1, 0, VTX_NRM);
  for (Int i = 0; i < 3; i++) {
    p.base.vtx.pos(i) = Vec(Flt(k) + (i == 1 ? 1.0f : 0.0f), i == 2 ? 1.0f : 0.0f, 0);
    p.base.vtx.nrm(i) = Vec(0, 0, 1);
  }
  p.base.tri.ind(0) = VecI(0, 1, 2);
  p.flag = flag;
  p.setRender(false);
  if (render_only) p.delBase();
}

TEST_F(MeshPartTest, EditableMeshesReadBackFromPartsAndLevels) {
  struct Row { const char* what; Bool base, render; Int vtxs; } rows[] = {
      {"base", true, true, 3}, {"render only", false, true, 3}, {"nothing", false, false, 0}};
  for (const Row& r : rows) {
    MeshPart p;
    if (r.render) ReadBackPart(p, 4, !r.base);
    MeshBase b;
    MVTest::MeshTetrahedron(b); // replaced whatever it held
    b.create(p, VTX_POS | TRI_IND);
    EXPECT_EQ(b.vtxs(), r.vtxs) << r.what;
    EXPECT_EQ(b.vtx.nrm(), nullptr) << r.what; // restricted to the flag
    if (r.vtxs) {
      EXPECT_EQ(b.vtx.pos(1), Vec(5, 0, 0)) << r.what;
      EXPECT_EQ(b.tris(), 1) << r.what;
    } else {
      EXPECT_FALSE(b.is()) << r.what;
    }
  }

  // A level: a part with a base, one with only a render, an empty one.
  MeshLod lod;
  lod.create(3);
  ReadBackPart(lod.parts[0], 0, false);
  ReadBackPart(lod.parts[1], 2, true);
  MeshBase joined(lod, ~0u, true);
  ASSERT_EQ(joined.vtxs(), 6);
  ASSERT_EQ(joined.tris(), 2);
  EXPECT_EQ(joined.tri.ind(1), VecI(3, 4, 5));
  EXPECT_EQ(joined.vtx.pos(4), Vec(3, 0, 0));
  ASSERT_NE(joined.tri.id(), nullptr);
  EXPECT_EQ(joined.tri.id(0), VecI2(0, 0));
  EXPECT_EQ(joined.tri.id(1), VecI2(1, 1));
  joined.create(lod, VTX_POS | TRI_IND, false);
  EXPECT_EQ(joined.tri.id(), nullptr);
  EXPECT_EQ(joined.vtx.nrm(), nullptr);
}

TEST_F(MeshPartTest, PhysicalGeometryOfALevel) {
  // Parts 0 and 1 touch along x = 1; part 2 lies apart.
  struct Row {
    const char* what;
    Byte        flags[3];
    Int         vtxs, tris;
    Flt         first_x; // of vertex 0: the first part joined
  } rows[] = {
      {"every part, in order, welded", {0, 0, 0}, 8, 3, 0},
      {"one left out: the others last first", {0, MSHP_NO_PHYS_BODY, 0}, 6, 2, 5},
      {"hidden parts still count", {MSHP_HIDDEN, 0, MSHP_NO_PHYS_BODY}, 5, 2, 1},
      {"all left out", {MSHP_NO_PHYS_BODY, MSHP_NO_PHYS_BODY, MSHP_NO_PHYS_BODY}, 0, 0, 0},
  };
  for (const Row& r : rows) {
    MeshLod lod;
    lod.create(3);
    ReadBackPart(lod.parts[0], 0, false, r.flags[0]);
    ReadBackPart(lod.parts[1], 1, true, r.flags[1]); // the render is read back too
    ReadBackPart(lod.parts[2], 5, false, r.flags[2]);
    MeshBase phys;
    phys.createPhys(lod);
    EXPECT_EQ(phys.vtxs(), r.vtxs) << r.what;
    EXPECT_EQ(phys.tris(), r.tris) << r.what;
    EXPECT_EQ(phys.vtx.nrm(), nullptr) << r.what; // positions and faces only
    if (r.vtxs) {
      EXPECT_EQ(phys.vtx.pos(0).x, r.first_x) << r.what;
    }
  }
}

} // namespace mesh_part_test

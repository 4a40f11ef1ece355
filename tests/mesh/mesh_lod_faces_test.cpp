// Level, mesh and group forms of triToQuad and toStencilShadow.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/display.h"
#include "mesh/mesh_group.h"
#include "testing/mesh_fixtures.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_lod_faces_test {
// Technique choosers that choose nothing: the parts' renders are what is checked.
ShaderTech*        NoShader(RENDER_MODE, Material*[4], UInt, Int, Bool) { return nullptr; }
ForwardTechSet*    NoForward(Material*[4], UInt, Int, Bool) { return nullptr; }
BlendLightTechSet* NoBlendLight(Material*[4], UInt, Int, Bool) { return nullptr; }

class MeshLodFaces : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    MVTest::StandInDisplayTest::SetUp();
    D.setShaderFunc(NoShader).setShaderForwardFunc(NoForward).setShaderBlendLightFunc(NoBlendLight);
  }
  void TearDown() override {
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
    MVTest::StandInDisplayTest::TearDown();
  }
};

// A cached material with the technique, without a file behind it.
MaterialPtr TechMaterial(const char16_t* name, MATERIAL_TECHNIQUE tech) {
  UInt        mode = _Materials.mode(CACHE_ALL_DUMMY);
  MaterialPtr p;
  p.get(name);
  _Materials.mode(mode);
  p->technique = tech;
  return p;
}

// Part i of the level: a tetrahedron (i even) or a cube of quads, moved
// apart along x, named as given, with bone bytes when skinned.
void FillLevel(MeshLod& lod, const char* const* names, Int num, Bool skinned) {
  lod.parts.setNum(num);
  for (Int i = 0; i < num; i++) {
    MeshPart& p = lod.parts[i];
    if (i & 1) MVTest::MeshQuadCube(p.base);
    else MVTest::MeshTetrahedron(p.base);
    p.base.move(Vec(3 * Flt(i), 0, 0));
    if (skinned) {
      p.base.include(VTX_MATRIX);
      for (Int v = 0; v < p.base.vtxs(); v++) p.base.vtx.matrix(v).set(Byte(i + 1), 0, 0, 0);
    }
    std::strncpy(p.name, names[i], sizeof(p.name) - 1);
  }
}

TEST_F(MeshLodFaces, StencilLevelsDropAlphaPartsAndJoinTheRest) {
  MaterialPtr blend = TechMaterial(u"lod-faces-blend", MATERIAL_TECH_BLEND),
              fur = TechMaterial(u"lod-faces-fur", MATERIAL_TECH_FUR);
  const char* names[3] = {"a", "b", "c"};
  {
    // Only a blended part: nothing is left.
    MeshLod lod;
    FillLevel(lod, names, 1, false);
    lod.parts[0].setMaterial(blend);
    lod.toStencilShadow(true);
    EXPECT_EQ(lod.parts.elms(), 0);
  }
  {
    // Unskinned: the blended part (slot 2) goes, the other two become one
    // stencil part named like part 0, without materials, drawn from a fresh render.
    MeshLod lod;
    FillLevel(lod, names, 3, false);
    lod.parts[1].setMaterial(fur);
    lod.parts[2].setMaterial(fur, MaterialPtr(), blend, MaterialPtr());
    lod.toStencilShadow(true);
    ASSERT_EQ(lod.parts.elms(), 1);
    const MeshPart& p = lod.parts[0];
    EXPECT_STREQ(p.name, "a");
    EXPECT_EQ(p.base.tris(), 4 + 12);
    EXPECT_EQ(p.base.vtxs(), 3 * 16);
    EXPECT_EQ(p.base.quads(), 6 + 18);
    for (Int s = 0; s < 4; s++) EXPECT_EQ(p.material(s)(), nullptr) << s;
    EXPECT_EQ(p.multi, nullptr);
    EXPECT_EQ(p.render.vtxs(), 3 * 16);
    EXPECT_EQ(p.render.tris(), 16 + 2 * 24);
  }
}

TEST_F(MeshLodFaces, SkinnedLevelsJoinByNameAndUnjoinedOnesKeepTheirParts) {
  const char* names[4] = {"arm", "leg", "ARM", "tail"};
  MeshLod lod;
  FillLevel(lod, names, 4, true);
  lod.toStencilShadow(true);
  // Groups in the order of their last parts: "tail", then "ARM" with "arm", then "leg".
  ASSERT_EQ(lod.parts.elms(), 3);
  EXPECT_STREQ(lod.parts[0].name, "tail");
  EXPECT_STREQ(lod.parts[1].name, "ARM");
  EXPECT_STREQ(lod.parts[2].name, "leg");
  EXPECT_EQ(lod.parts[1].base.tris(), 8); // two tetrahedra
  EXPECT_EQ(lod.parts[2].base.tris(), 12);
  // The joined part holds part 0's vertices first, with their bones.
  EXPECT_EQ(lod.parts[1].base.vtx.matrix(0).x, 1);
  EXPECT_EQ(lod.parts[1].base.vtx.matrix(3 * 4).x, 3);

  MeshLod apart;
  FillLevel(apart, names, 2, false);
  apart.toStencilShadow(false);
  ASSERT_EQ(apart.parts.elms(), 2);
  EXPECT_EQ(apart.parts[0].base.quads(), 6);
  EXPECT_EQ(apart.parts[1].base.quads(), 18);
}

TEST_F(MeshLodFaces, MeshAndGroupFormsReachEveryLevelAndMesh) {
  const char* names[2] = {"a", "b"};
  MeshGroup group;
  group.meshes.setNum(2);
  for (Int m = 0; m < 2; m++) {
    Mesh& mesh = group.meshes[m];
    FillLevel(mesh, names, 2, false);
    FillLevel(mesh.newLod(), names, 2, false);
    for (Int l = 0; l < 2; l++) mesh.lod(l).parts[1].base.quadToTri(2);
  }
  group.triToQuad(0.99f);
  for (Int m = 0; m < 2; m++)
    for (Int l = 0; l < 2; l++) {
      EXPECT_EQ(group.meshes[m].lod(l).parts[1].base.quads(), 6) << m << l;
      EXPECT_EQ(group.meshes[m].lod(l).parts[1].base.tris(), 0) << m << l;
    }
  group.toStencilShadow(); // never joins
  for (Int m = 0; m < 2; m++)
    for (Int l = 0; l < 2; l++) {
      const MeshLod& lod = group.meshes[m].lod(l);
      ASSERT_EQ(lod.parts.elms(), 2) << m << l;
      EXPECT_EQ(lod.parts[0].base.vtxs(), 12) << m << l;
      EXPECT_EQ(lod.parts[1].base.vtxs(), 36) << m << l;
    }
}
} // namespace mesh_lod_faces_test

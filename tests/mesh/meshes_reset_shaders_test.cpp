// A display setting that changes techniques re-chooses them on every mesh
// of the cache; re-choosing for one material touches only its parts.
#include <gtest/gtest.h>

#include "base/cache_loader.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "mesh/default_shader.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace meshes_reset_shaders_test {
// The choosers answer by the renderer type and a generation the test moves,
// so a stored pointer tells which choice made it.
constexpr Int Generations = 2;
ShaderTech        Techs[Generations][3][MESH_PART_SHADERS];
ForwardTechSet    Forward[Generations][3];
BlendLightTechSet BlendLight[Generations][3];
Int               Generation = 0;

ShaderTech* Tech(RENDER_MODE mode, Material*[4], UInt, Int, Bool) {
  return &Techs[Generation][Renderer.type()][mode];
}
ForwardTechSet*    Fwd(Material*[4], UInt, Int, Bool) { return &Forward[Generation][Renderer.type()]; }
BlendLightTechSet* Blend(Material*[4], UInt, Int, Bool) { return &BlendLight[Generation][Renderer.type()]; }

class MeshesResetShaders : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    Generation = 0;
    D.setShaderFunc(Tech).setShaderForwardFunc(Fwd).setShaderBlendLightFunc(Blend);
    Renderer.type(RT_FORWARD);
    InitMaterial();
    ResourceLoader<Material> = [](Material& m, const Str&) {
      m.reset();
      return true;
    };
    matA = Materials(u"rs-a.mtrl");
    matB = Materials(u"rs-b.mtrl");
    // Three parts: A, B, and A beside B.
    ResourceLoader<Mesh> = [](Mesh& mesh, const Str&) {
      mesh.create(3);
      for (Int i = 0; i < 3; i++) mesh.parts[i].render.vtx_flag = VTX_POS | VTX_NRM; // what the choice reads
      MaterialPtr a = Materials(u"rs-a.mtrl"), b = Materials(u"rs-b.mtrl");
      mesh.parts[0].setMaterial(a);
      mesh.parts[1].setMaterial(b);
      mesh.parts[2].setMaterial(b, a, MaterialPtr(), MaterialPtr());
      return true;
    };
    mesh = Meshes(u"rs.mesh");
    ResourceLoader<Mesh> = nullptr;
  }
  void TearDown() override {
    mesh.clear();
    DelMeshesCache();
    matA.clear(), matB.clear();
    ResourceLoader<Material> = nullptr;
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
    StandInDisplayTest::TearDown();
  }
  // Whether the part holds what the choosers give for (generation, type).
  static void ExpectChoice(const MeshPart& p, Int generation, RENDER_TYPE type) {
    for (Int mode = 0; mode < MESH_PART_SHADERS; mode++)
      EXPECT_EQ(p.shader[mode], &Techs[generation][type][mode]) << "mode " << mode;
    EXPECT_EQ(p.shader_forward, &Forward[generation][type]);
    EXPECT_EQ(p.shader_blend_light, &BlendLight[generation][type]);
  }

  MaterialPtr matA, matB;
  MeshPtr     mesh;
};

TEST_F(MeshesResetShaders, ChangingTheRendererTypeReChoosesEveryCachedPart) {
  ASSERT_NE(mesh(), nullptr);
  for (Int i = 0; i < 3; i++) ExpectChoice(mesh->parts[i], 0, RT_FORWARD);
  Mesh outside; // not in the cache: keeps its choice
  outside.create(1);
  outside.parts[0].render.vtx_flag = VTX_POS | VTX_NRM;
  outside.parts[0].setMaterial(matA);

  Renderer.type(RT_SIMPLE);
  ASSERT_EQ(Renderer.type(), RT_SIMPLE);
  for (Int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    ExpectChoice(mesh->parts[i], 0, RT_SIMPLE);
  }
  ExpectChoice(outside.parts[0], 0, RT_FORWARD);
}

TEST_F(MeshesResetShaders, ReChoosingForOneMaterialLeavesThePartsWithoutIt) {
  Generation = 1;
  D.resetShaders(matA());
  ExpectChoice(mesh->parts[0], 1, RT_FORWARD);
  ExpectChoice(mesh->parts[1], 0, RT_FORWARD); // B only
  ExpectChoice(mesh->parts[2], 1, RT_FORWARD); // A in its second slot
  EXPECT_EQ(D.shaderResetMaterial(), nullptr);
  D.resetShaders(); // no filter: all of them
  ExpectChoice(mesh->parts[1], 1, RT_FORWARD);
}
} // namespace meshes_reset_shaders_test

// Drawing the draw lists on the stand-in device: the device's call log shows
// each technique begun once per chain (or per blend batch) and the parts
// drawn in chain order. Parts are told apart by their triangle counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "graphics/camera.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "platform/d3d9/d3d9_buffers.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace draw_lists_draw_test {
namespace D9 = Platform::D3D9;

class DrawListsDraw : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    InitMaterial();
    ResourceLoader<Material> = [](Material& m, const Str&) {
      m.reset();
      return true;
    };
    matA = Materials(u"dld-a.mtrl");
    matB = Materials(u"dld-b.mtrl");
    Make(techA, "ref:A");
    Make(techB, "ref:B");
    Make(techC, "ref:C");
    for (Int i = 0; i < 4; i++) parts[i].render.tri_count = i + 1;
    Renderer.curType = RT_DEFERRED;
    Renderer.techEarlyZ = null;
    Renderer.sortBlend = true;
    CamMatrix.identity();
    DrawListsClear();
  }
  void TearDown() override {
    DrawListsClear();
    for (MeshPart& p : parts) p.render.tri_count = 0, p.del();
    matA.clear(), matB.clear();
    ResourceLoader<Material> = nullptr;
    ActiveTech = null;
    for (auto* s : vertexShaders) s->Release();
    for (auto* s : pixelShaders) s->Release();
    StandInDisplayTest::TearDown();
  }
  void Make(ShaderTech& t, const std::string& tag) {
    std::vector<D9::DWORD> code((tag.size() + 4) / 4 + 1, 0);
    std::memcpy(code.data(), tag.data(), tag.size());
    code.back() = D9::SHADER_END_TOKEN;
    D9::IDirect3DVertexShader9* vs = nullptr;
    D9::IDirect3DPixelShader9*  ps = nullptr;
    ASSERT_EQ(D3D->CreateVertexShader(code.data(), &vs), D9::D3D_OK);
    ASSERT_EQ(D3D->CreatePixelShader(code.data(), &ps), D9::D3D_OK);
    vertexShaders.push_back(vs), pixelShaders.push_back(ps);
    t.vs = vs, t.ps = ps;
  }
  // "tag" for each technique begun, the triangle count for each draw.
  static std::vector<std::string> Steps() {
    std::vector<std::string> out;
    for (const auto& r : Platform::Win32::Log().records()) {
      if (r.function == "IDirect3DDevice9_SetPixelShader") out.push_back(r.args);
      if (r.function == "IDirect3DDevice9_DrawIndexedPrimitive") out.push_back(r.args.substr(r.args.find('|') + 1));
    }
    return out;
  }
  static Matrix At(Flt z) {
    Matrix m(1.0f);
    m.pos.set(0, 0, z);
    return m;
  }

  MaterialPtr                 matA, matB;
  ShaderTech                  techA, techB, techC;
  MeshPart                    parts[4];
  std::vector<D9::IDirect3DVertexShader9*> vertexShaders;
  std::vector<D9::IDirect3DPixelShader9*>  pixelShaders;
};

TEST_F(DrawListsDraw, SolidTechniquesAreBegunOncePerChainAndPartsDrawnInChainOrder) {
  parts[0]._material[0] = matA, parts[0].shader[RM_SOLID] = &techA;
  parts[1]._material[0] = matA, parts[1].shader[RM_SOLID] = &techA;
  parts[2]._material[0] = matA, parts[2].shader[RM_SOLID] = &techB;
  parts[3]._material[0] = matB, parts[3].shader[RM_SOLID] = &techA;
  for (Int i : {0, 2, 3, 1, 0}) parts[i].draw(At(1), Vec(0, 0, 0), Vec(0, 0, 0));
  Platform::Win32::Log().clear();
  DrawListsSolid();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"ref:A", "1", "2", "1", "ref:B", "3", "ref:A", "4"}));
  EXPECT_EQ(SolidList.elms(), 0);
  EXPECT_EQ(matA->draw_solid, -1);
  EXPECT_EQ(matB->draw_solid, -1);
}

TEST_F(DrawListsDraw, BlendBatchesShareOneBeginWhileMaterialAndTechniqueStayTheSame) {
  for (Int i = 0; i < 3; i++) parts[i].shader[RM_BLEND] = &techC;
  parts[0]._material[0] = matA, parts[1]._material[0] = matA, parts[2]._material[0] = matB;
  parts[0].draw(At(9), Vec(0, 0, 0), Vec(0, 0, 0));
  parts[2].draw(At(7), Vec(0, 0, 0), Vec(0, 0, 0));
  parts[1].draw(At(8), Vec(0, 0, 0), Vec(0, 0, 0));
  parts[0].draw(At(6), Vec(0, 0, 0), Vec(0, 0, 0));
  EXPECT_EQ(matA->draw_refs, 3);
  Platform::Win32::Log().clear();
  DrawListsBlend();
  // Farthest first: parts 0 and 1 (material A) in one batch, then B, then A again.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"ref:C", "1", "2", "ref:C", "3", "ref:C", "1"}));
  EXPECT_EQ(matA->draw_refs, 0);
  EXPECT_EQ(BlendList.elms(), 0);
}

// Records at one distance (a particle system's parts at its one position)
// come by object in the order each was first listed, whatever their
// addresses: the parts array's order is not the listing's, and materials
// alternate so no batch hides it.
TEST_F(DrawListsDraw, BlendRecordsAtOneDistanceAreDrawnByObjectInTheOrderListed) {
  for (Int i = 0; i < 4; i++) parts[i].shader[RM_BLEND] = &techC;
  parts[0]._material[0] = matA, parts[1]._material[0] = matA;
  parts[2]._material[0] = matB, parts[3]._material[0] = matB;
  for (Int i : {2, 0, 3, 1}) parts[i].draw(At(5), Vec(0, 0, 0), Vec(0, 0, 0));
  Platform::Win32::Log().clear();
  DrawListsBlend();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"ref:C", "3", "ref:C", "1", "ref:C", "4", "ref:C", "2"}));
  // Listed with a shared material next to each other, they make one batch.
  for (Int i : {2, 3, 0, 1}) parts[i].draw(At(5), Vec(0, 0, 0), Vec(0, 0, 0));
  Platform::Win32::Log().clear();
  DrawListsBlend();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"ref:C", "3", "4", "ref:C", "1", "2"}));
  // One part's records at one distance go together, wherever they were
  // listed, so that they batch.
  for (Int i : {0, 2, 0}) parts[i].draw(At(5), Vec(0, 0, 0), Vec(0, 0, 0));
  Platform::Win32::Log().clear();
  DrawListsBlend();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"ref:C", "1", "1", "ref:C", "3"}));
}

TEST_F(DrawListsDraw, EarlyZPartsAreDrawnAtOnceOnlyWhenAllowedAndNotInTheMirror) {
  Renderer.techEarlyZ = &techA;
  parts[1]._material[0] = matA, parts[1].shader[RM_EARLY_Z] = &techA, parts[1].shader[RM_SOLID] = &techB;
  parts[2]._material[0] = matA, parts[2].shader[RM_EARLY_Z] = &techB; // not the begun one
  techA.begin();
  Platform::Win32::Log().clear();
  parts[1].draw(At(1), Vec(0, 0, 0), Vec(0, 0, 0), true);
  parts[2].draw(At(1), Vec(0, 0, 0), Vec(0, 0, 0), true);
  parts[1].draw(At(1), Vec(0, 0, 0), Vec(0, 0, 0), false);
  Renderer.mirror(true);
  parts[1].draw(At(1), Vec(0, 0, 0), Vec(0, 0, 0), true);
  Renderer.mirror(false);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"2"}));
  EXPECT_EQ(SolidList.elms(), 1); // and every one queued its solid instance
  EXPECT_EQ(DrawInstances.elms(), 2); // the mirror view has no solid technique for it
}
} // namespace draw_lists_draw_test

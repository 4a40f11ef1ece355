// The world manager's timed terrain decals and overlays drawn by its
// overlay pass on the stand-in device: the lists in order (overlays first)
// and each patch's opacity the seconds it has left, limited to 0..1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "graphics/shader.h"
#include "graphics/shader_fixture.h"
#include "graphics/vtx_ind_buf.h"
#include "game/world_manager.h"
#include "math/color.h"
#include "mesh/material.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_buffers.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "testing/decal_display.h"

using namespace MV;

namespace world_draw_test {
namespace D9 = Platform::D3D9;

// A technique of the test's own whose programs the draw log names by tag.
struct TaggedTech {
  ShaderTech                  tech;
  D9::IDirect3DVertexShader9* vs = nullptr;
  D9::IDirect3DPixelShader9*  ps = nullptr;
  explicit TaggedTech(const std::string& tag) {
    std::vector<D9::DWORD> code((tag.size() + 4) / 4 + 1, 0);
    std::memcpy(code.data(), tag.data(), tag.size());
    code.back() = D9::SHADER_END_TOKEN;
    EXPECT_EQ(D3D->CreateVertexShader(code.data(), &vs), D9::D3D_OK);
    EXPECT_EQ(D3D->CreatePixelShader(code.data(), &ps), D9::D3D_OK);
    tech.vs = vs, tech.ps = ps;
  }
  ~TaggedTech() {
    if (vs) vs->Release();
    if (ps) ps->Release();
  }
};

class WorldDraw : public MVTest::DecalDisplayTest {
 protected:
  void SetUp() override {
    DecalDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    // A flat square of terrain in front of the camera, at z 8..12.
    MeshBase b;
    b.create(4, 0, 0, 1, 0);
    b.vtx.pos(0).set(-2, 0, 8);
    b.vtx.pos(1).set(-2, 0, 12);
    b.vtx.pos(2).set(2, 0, 12);
    b.vtx.pos(3).set(2, 0, 8);
    b.quad.ind(0).set(0, 1, 2, 3);
    terrain.add(b);
    terrain.setBox();
  }
  void TearDown() override {
    Game::World.timed_decals.clear();
    Game::World.timed_overlays.clear();
    terrain.del();
    DecalDisplayTest::TearDown();
  }
  // A decal in front of the camera with the named material.
  static void AddDecal(CChar* material, Flt time) {
    Game::World.terrainAddDecal(Color(255, 255, 255, 255), MaterialPtr().get(material), Matrix(Vec(0, 0, 10)), time);
  }
  // An overlay on the terrain drawn with `tech`.
  void AddOverlay(ShaderTech& tech, Flt time) {
    Game::WorldManager::TimedOverlay& t = Game::World.timed_overlays.New();
    ASSERT_TRUE(t.overlay.createStatic(terrain, MaterialPtr().get(u"plain.mtrl"), Matrix(Vec(0, 0, 10)), nullptr));
    t.overlay.shader = &tech;
    t.time = time;
  }
  // The world's part of the overlay pass.
  static void OverlayPass() {
    Renderer.mode(RM_OVERLAY);
    Game::World.draw();
  }
  static std::vector<std::string> DrawnPrograms() {
    std::vector<std::string> ps;
    for (const auto& d : D9::Harness::DrawLog(D3D)) ps.push_back(d.ps);
    D9::Harness::ClearDrawLog(D3D);
    return ps;
  }
  Mesh terrain;
};

TEST_F(WorldDraw, TheOverlayPassDrawsTheOverlaysThenTheDecalsInOrder) {
  TaggedTech first("ref:WorldOverlayFirst"), second("ref:WorldOverlaySecond");
  AddOverlay(first.tech, 1);
  AddDecal(u"tex.mtrl", 1);
  AddOverlay(second.tech, 1);
  AddDecal(u"tex-nrm.mtrl", 1);
  AddDecal(u"plain.mtrl", 1); // no base texture: not drawn outside the palette pass
  OverlayPass();
  EXPECT_EQ(DrawnPrograms(), (std::vector<std::string>{"ref:WorldOverlayFirst", "ref:WorldOverlaySecond", "ref:Decal",
                                                       "ref:DecalN"}));
  // Other passes draw none of them; an empty world draws nothing.
  for (RENDER_MODE m : {RM_SOLID, RM_BLEND, RM_PALETTE}) {
    Renderer.mode(m);
    Game::World.draw();
  }
  EXPECT_TRUE(DrawnPrograms().empty());
  Game::World.timed_decals.clear();
  Game::World.timed_overlays.clear();
  OverlayPass();
  EXPECT_TRUE(DrawnPrograms().empty());
}

TEST_F(WorldDraw, EachPatchFadesOutInItsLastSecond) {
  ASSERT_TRUE(MainShader.DecalParams && MainShader.OverlayParams);
  TaggedTech tech("ref:WorldOverlayAlpha");
  struct Row {
    Flt alpha, drawn; // seconds left, opacity
  } rows[] = {
      {-0.5f, 0}, {0, 0}, {0.4f, 0.4f}, {0.5f, 0.5f}, {1, 1}, {3, 1}, {std::numeric_limits<Flt>::quiet_NaN(), 0},
  };
  for (const Row& r : rows) {
    Game::World.timed_decals.clear();
    Game::World.timed_overlays.clear();
    AddDecal(u"tex.mtrl", r.alpha);
    AddOverlay(tech.tech, r.alpha);
    OverlayPass();
    EXPECT_EQ(DrawnPrograms().size(), 2u) << r.alpha;
    Flt decal[2], overlay[2];
    std::memcpy(decal, MainShader.DecalParams->data, sizeof(decal));
    std::memcpy(overlay, MainShader.OverlayParams->data, sizeof(overlay));
    EXPECT_EQ(decal[0], 0.8f) << r.alpha;
    EXPECT_EQ(decal[1], r.drawn) << r.alpha;
    EXPECT_EQ(overlay[0], 0.8f) << r.alpha;
    EXPECT_EQ(overlay[1], r.drawn) << r.alpha;
    const Flt stored = Game::World.timed_decals[0].time;
    EXPECT_EQ(std::memcmp(&stored, &r.alpha, sizeof(Flt)), 0) << "the stored time is kept";
  }
}
} // namespace world_draw_test

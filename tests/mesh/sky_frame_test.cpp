// The sky, the astros, the clouds and the sun's rays reached through the
// renderer's frame: which of their draws the frame makes, in order, and the
// scene's lights from the astros (read from the device's draw log).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/data_path.h"
#include "graphics/display.h"
#include "graphics/graphics_state.h"
#include "graphics/light.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_fixture.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace sky_frame_test {
namespace D9 = Platform::D3D9;

Int SkyFrameLights = 0;
void SkyFrameRender() {
  if (Renderer() == RM_PREPARE) {
    AddAstroLights();
    SkyFrameLights = FrameLights.elms();
  }
}

class SkyFrame : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    ASSERT_TRUE(Renderer.rtCreate());
    D.viewRect(null);
    savedPath = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
    for (const char* g : {"Hdr", "Motion Blur", "Depth of Field", "Layered Clouds", "Volumetric Clouds"}) {
      EngineShaderOptions o;
      o.model = D.shaderModel();
      std::string error;
      ASSERT_TRUE(EngineShaderWrite(dir.path(), o.model, g, EngineGroupText(g, o), error)) << error;
    }
    imageMode = _Images.mode(CACHE_ALL_DUMMY);
    D.bloomScale(0).bloomOriginal(1).bloomContrast(1);
    Sky.create();
    Clouds.layered.create();
    Sun = SunClass();
    AstrosDraw = true;
    SkyFrameLights = 0;
  }
  void TearDown() override {
    Sky.clear();
    Sun = SunClass();
    Clouds.layered.set(0, ImagePtr());
    _Images.mode(imageMode);
    MainShader.del();
    MVTest::ClearShaderMaps();
    DataPath(savedPath);
    GraphicsState::TearDown();
  }
  // The techniques the frame drew, in order, leaving out the renderer's own.
  static std::vector<std::string> SceneDraws() {
    static const char* const OURS[] = {"Sky", "ParticleTex", "Clouds", "SunRays", "Bloom"};
    std::vector<std::string> out;
    for (const auto& d : D9::Harness::DrawLog(D3D)) {
      const std::string tag = d.ps.substr(4) + " ";
      for (const char* o : OURS)
        if (!tag.compare(0, std::string(o).size(), o)) out.push_back(tag.substr(0, tag.size() - 1));
    }
    return out;
  }
  MVTest::TempDir dir;
  Str             savedPath;
  UInt            imageMode = 0;
};

TEST_F(SkyFrame, TheFrameDrawsSkyAstrosCloudsAndRays) {
  Renderer.type(RT_DEFERRED);
  ASSERT_EQ(Renderer.curType, RT_DEFERRED);
  Sky.atmospheric();
  Sun.image.get(u"sun.img");
  Sun.pos.set(0.6f, 0.3f, 0.74f);
  Sun.pos.normalize();
  Clouds.layered.set(1, ImagePtr().get(u"layer.img"));
  D9::Harness::ClearDrawLog(D3D);
  Renderer(SkyFrameRender);
  EXPECT_EQ(SkyFrameLights, 1); // the sun's light joined the frame
  EXPECT_EQ(Sun.rays_now, 2);
  // The sky blends into the scene; the sun's disc; the rays mask and the
  // layered clouds darkening it; the mask's depth after the blend pass; the
  // rays from the mask; the sun's glow brings in the bloom.
  EXPECT_EQ(SceneDraws(), (std::vector<std::string>{"SkyA0", "ParticleTex", "SunRaysPre", "Clouds1BM", "SunRaysPre",
                                                     "SunRaysH", "BloomGDSH", "Bloom"}));
}

TEST_F(SkyFrame, WithoutASkyNothingOfOursIsDrawn) {
  Renderer.type(RT_FORWARD);
  D9::Harness::ClearDrawLog(D3D);
  Renderer(SkyFrameRender);
  EXPECT_EQ(SkyFrameLights, 0);
  EXPECT_EQ(Sun.rays_now, 0);
  EXPECT_EQ(SceneDraws(), std::vector<std::string>{});
}
} // namespace sky_frame_test

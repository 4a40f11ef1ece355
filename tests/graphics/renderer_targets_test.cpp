// The renderer's render targets on the stand-in display: what rtCreate
// makes, its fallbacks, the target setter's record, and the GPU copy of
// images through a textured quad into a render target.
#include <gtest/gtest.h>

#include "base/app.h"
#include "graphics/color.h"
#include "graphics/image.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "shader_fixture.h"

using namespace MV;

namespace renderer_targets_test {
namespace D9 = Platform::D3D9;

class RendererTargets : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    RendererHooksSet();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    ASSERT_TRUE(Renderer.rtCreate());
  }
  void TearDown() override {
    App.flag = 0;
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  static void ExpectSize(const Image& i, Int w, Int h, IMAGE_TYPE type, const char* what) {
    EXPECT_EQ(i.hwX(), w) << what;
    EXPECT_EQ(i.hwY(), h) << what;
    EXPECT_EQ(i.type(), type) << what;
  }
};

TEST_F(RendererTargets, EveryTargetAtTheCurrentResolution) {
  RendererClass& r = Renderer;
  EXPECT_TRUE(r.back.is());
  EXPECT_EQ(r.back.mode(), IMAGE_SURF_DEFAULT);
  ExpectSize(r.col, 800, 600, IMAGE_B8G8R8A8, "col");
  ExpectSize(r.tmp, 800, 600, IMAGE_B8G8R8A8, "tmp");
  ExpectSize(r.linDepth, 800, 600, IMAGE_F32, "linDepth");
  ExpectSize(r.halfA, 400, 300, IMAGE_B8G8R8A8, "halfA");
  ExpectSize(r.quarterC, 200, 150, IMAGE_B8G8R8A8, "quarterC");
  ExpectSize(r.depthSmall, 400, 300, IMAGE_F32, "depthSmall");
  EXPECT_FALSE(r.ssNrm.is()); // no super-sampling
  ASSERT_EQ(r.lumChainNum, 5);  // 200x150, 50x37, 12x9, 3x2, 1x1
  ExpectSize(r.lumChain[1], 50, 37, IMAGE_F32, "lumChain 1");
  ExpectSize(r.lumChain[4], 1, 1, IMAGE_F32, "lumChain 4");
  ExpectSize(r.lumAdapted[1], 1, 1, IMAGE_F32, "lumAdapted");
  EXPECT_TRUE(r.ds.is());
  EXPECT_EQ(r.depthReadable, r.ds.mode() == IMAGE_DS_TEXTURE);
  // The back buffer with its depth is bound.
  EXPECT_EQ(r.boundTarget(0), &r.back);
  EXPECT_EQ(r.depthTarget(), &r.backDS);
  EXPECT_TRUE(r.bound.back);
  EXPECT_EQ(r.bound.size, VecI2(800, 600));
  r.rtDel();
  EXPECT_FALSE(r.col.is());
  EXPECT_EQ(r.boundTarget(0), nullptr);
}

TEST_F(RendererTargets, SuperSamplingAndTheBaseTargetsOnly) {
  D.superSample(2); // 10/8
  ASSERT_TRUE(Renderer.rtCreate());
  ExpectSize(Renderer.col, 1000, 750, IMAGE_B8G8R8A8, "super-sampled col");
  EXPECT_EQ(Renderer.col.superSample(), 2);
  ExpectSize(Renderer.tmp, 800, 600, IMAGE_B8G8R8A8, "output tmp");
  EXPECT_TRUE(Renderer.ssNrm.is());
  App.flag |= APP_BASE_RENDER_TARGETS;
  ASSERT_TRUE(Renderer.rtCreate());
  ExpectSize(Renderer.col, 800, 600, IMAGE_B8G8R8A8, "base col");
  EXPECT_FALSE(Renderer.nrm.is());
  EXPECT_FALSE(Renderer.ssNrm.is());
  EXPECT_EQ(Renderer.lumChainNum, 0);
  D.superSample(0);
}

TEST_F(RendererTargets, WithoutLinearDepthTheDeferredTypesGoForward) {
  Renderer.waterReflectionType = RT_DEFERRED;
  Renderer.type(RT_DEFERRED); // linDepth exists: taken
  D9::Harness::RefuseFormat(D9::D3DFMT_R32F);
  ASSERT_TRUE(Renderer.rtCreate());
  EXPECT_FALSE(Renderer.linDepth.is());
  EXPECT_EQ(Renderer.type(), RT_FORWARD);
  EXPECT_EQ(Renderer.curType, RT_FORWARD);
  EXPECT_EQ(Renderer.waterReflectionType, RT_FORWARD);
}

TEST_F(RendererTargets, WithoutAShadowMapShadowsGoOff) {
  D.shadowMode(SHADOW_MAP);
  ASSERT_TRUE(Renderer.rtCreate());
  EXPECT_TRUE(Renderer.shdMap.is());
  D9::Harness::RefuseFormat(D9::D3DFMT_D24X8);
  ASSERT_TRUE(Renderer.rtCreate());
  EXPECT_FALSE(Renderer.shdMap.is());
  EXPECT_EQ(D.shadowMode(), SHADOW_NONE);
}

TEST_F(RendererTargets, ARequiredTargetFailing) {
  D9::Harness::RefuseFormat(D9::D3DFMT_A8R8G8B8, D9::D3DUSAGE_RENDERTARGET);
  EXPECT_FALSE(Renderer.rtCreate());
  EXPECT_FALSE(Renderer.col.is());
}

TEST_F(RendererTargets, TheSetterRecordsTheBoundTarget) {
  RendererClass& r = Renderer;
  r.set(&r.halfA, nullptr, true);
  EXPECT_EQ(r.boundTarget(0), &r.halfA);
  EXPECT_EQ(r.depthTarget(), nullptr);
  EXPECT_EQ(r.bound.size, VecI2(400, 300));
  EXPECT_EQ(r.bound.unscaled, VecI2(400, 300));
  EXPECT_FALSE(r.bound.back);
  EXPECT_FALSE(r.bound.depth);
  EXPECT_EQ(MainViewport.recti, RectI(0, 0, 400, 300)); // the view on the new target
  r.set(&r.col, &r.nrm, nullptr, nullptr, &r.ds, false);
  EXPECT_EQ(r.boundTarget(1), &r.nrm);
  EXPECT_TRUE(r.bound.stencil);
  r.set(nullptr, &r.backDS, true); // null: the back buffer
  EXPECT_EQ(r.boundTarget(0), &r.back);
  EXPECT_EQ(r.boundTarget(1), nullptr);
  EXPECT_TRUE(r.bound.back);
  EXPECT_EQ(MainViewport.recti, RectI(0, 0, 800, 600));
}

TEST_F(RendererTargets, CopiesByQuadIntoARenderTarget) {
  RendererClass& r = Renderer;
  Image src;
  ASSERT_TRUE(src.create2DTry(2, 2, IMAGE_B8G8R8A8));
  ASSERT_TRUE(src.lock(LOCK_WRITE));
  src.color(0, 0, RED);
  src.color(1, 0, GREEN);
  src.color(0, 1, BLUE);
  src.color(1, 1, WHITE);
  src.unlock();
  Image dest;
  ASSERT_TRUE(dest.createTry(2, 2, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE));
  D.alpha(ALPHA_ADD);
  src.copyHw(dest, true);
  EXPECT_EQ(r.boundTarget(0), &r.back); // put back
  EXPECT_EQ(r.depthTarget(), &r.backDS);
  EXPECT_EQ(D.alphaMode, ALPHA_ADD);
  // Shown on the back buffer texel for pixel.
  D.alpha(ALPHA_OFF);
  Vec2 a = D.pixelToScreen(Vec2(0, 0)), z = D.pixelToScreen(Vec2(2, 2));
  Rect px(a.x, z.y, z.x, a.y);
  VI.shader(MainShader.DrawTex); // the image into the rectangle, texel for pixel
  dest.draw(px);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 1, 0), 0xFF00FF00u);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 0, 1), 0xFF0000FFu);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 1, 1), 0xFFFFFFFFu);
  // Without restore_rt the destination stays bound; a part into a part.
  RectI sr(1, 1, 2, 2), dr(0, 0, 1, 1);
  Image part;
  ASSERT_TRUE(part.createTry(2, 2, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE));
  src.copyHw(part, false, &sr, &dr);
  EXPECT_EQ(r.boundTarget(0), &part);
  r.set(&r.back, &r.backDS, true);
  VI.shader(MainShader.DrawTex);
  part.draw(px);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 1, 1), 0x00000000u); // untouched: cleared at creation
}

TEST_F(RendererTargets, TheBackBufferCopyBeforeAnyFrameIsTmpUnchanged) {
  RendererClass& r = Renderer;
  EXPECT_EQ(r.lastOutput, nullptr);
  D9::Harness::ClearDrawLog(D3D);
  EXPECT_EQ(&r.getBackBuffer(), &r.tmp);
  EXPECT_TRUE(D9::Harness::DrawLog(D3D).empty());
}
} // namespace renderer_targets_test

namespace renderer_targets_test {
TEST_F(RendererTargets, AFadeCapturesTheFrameThenDrawsItOverTheNext) {
  D.alpha(ALPHA_OFF);
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF204060u, 1, 0);
  Renderer.setFade(1, false);
  EXPECT_TRUE(Renderer.fadeRequested());
  Renderer.fadeDraw(); // captured
  EXPECT_TRUE(Renderer.fading());
  EXPECT_EQ(Renderer.fadeProgress(), 0);
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  Renderer.fadeDraw(); // the next frame: the old one fully over it
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 10, 10) & 0xFFFFFF, 0x204060u);
  EXPECT_EQ(D.alphaMode, ALPHA_OFF); // the mode comes back
}
} // namespace renderer_targets_test

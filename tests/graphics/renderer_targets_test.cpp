// The renderer's bound-target cache on the stand-in display: what the
// device is asked to bind (its call log), the sizes that follow the bound
// target, cube faces, and the GPU copy of images through a textured quad
// into a render target.
#include <gtest/gtest.h>

#include "base/app.h"
#include "graphics/color.h"
#include "graphics/image.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "platform/win32/api_log.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "shader_fixture.h"

using namespace MV;

namespace renderer_targets_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

class RendererTargets : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    RendererHooksSet();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    ASSERT_TRUE(Renderer.rtCreate());
    D.viewRect(null); // the view and its "Coords" on the new targets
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
  // The binding calls since the log was cleared, as "slot|surface" ("ds|surface" for the depth).
  static std::vector<std::string> Bindings() {
    std::vector<std::string> b;
    for (const Platform::CallRecord& c : PW::Log().records()) {
      if (c.function == "IDirect3DDevice9_SetRenderTarget") b.push_back(c.args);
      if (c.function == "IDirect3DDevice9_SetDepthStencilSurface") b.push_back("ds|" + c.args);
    }
    return b;
  }
  static std::string S(Int slot, const Image* i) {
    return std::to_string(slot) + "|" + PW::Detail::Hex(reinterpret_cast<uintptr_t>(i ? i->surface() : nullptr));
  }
  static std::string Ds(const Image* i) { return "ds|" + PW::Detail::Hex(reinterpret_cast<uintptr_t>(i ? i->surface() : nullptr)); }
  static const Flt* Values(ShaderParam* p) { return reinterpret_cast<const Flt*>(p->data); }
};

TEST_F(RendererTargets, OnlyChangedSlotsAreBoundAndTheUpperOnesLeaveFirst) {
  RendererClass& r = Renderer;
  PW::Log().clear();
  r.set(&r.col, &r.nrm, nullptr, nullptr, &r.ds, false);
  EXPECT_EQ(Bindings(), (std::vector<std::string>{S(0, &r.col), S(1, &r.nrm)})); // ds is dsMain's surface
  PW::Log().clear();
  r.set(&r.col, &r.nrm, nullptr, nullptr, &r.ds, true); // nothing changed: nothing sent, the viewport not applied
  EXPECT_TRUE(PW::Log().records().empty());
  // Slot 1 changes: the bound upper slots are unbound from 3 down first.
  r.set(&r.col, &r.nrm, &r.col1, &r.pos, &r.ds, false);
  PW::Log().clear();
  r.set(&r.col, &r.pos, nullptr, nullptr, &r.ds, false);
  EXPECT_EQ(Bindings(), (std::vector<std::string>{S(3, nullptr), S(2, nullptr), S(1, nullptr), S(1, &r.pos)}));
  PW::Log().clear();
  r.set(&r.half0, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(Bindings(), (std::vector<std::string>{S(1, nullptr), S(0, &r.half0), Ds(nullptr)}));
  EXPECT_FALSE(r.depthBound());
}

TEST_F(RendererTargets, TheSizesFollowTheBoundTarget) {
  RendererClass& r = Renderer;
  r.set(&r.half0, nullptr, false);
  EXPECT_EQ(r.rtW, 400);
  EXPECT_EQ(r.rtH, 300);
  EXPECT_EQ(r.resW, 400);
  EXPECT_FALSE(r.rtSuperSampled);
  EXPECT_EQ(Values(MainShader.RTSizeI)[0], 400);
  EXPECT_FLOAT_EQ(Values(MainShader.PixelOffset)[0], -1.0f / 400);
  EXPECT_FLOAT_EQ(Values(MainShader.PixelOffset)[1], 1.0f / 300);
  // A super-sampled target maps screen coordinates onto the display's size.
  Image big;
  ASSERT_TRUE(big.createTry(1000, 750, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, 1, false));
  big.superSample(2);
  r.set(&big, nullptr, false);
  EXPECT_EQ(r.rtW, 1000);
  EXPECT_EQ(r.resW, 800);
  EXPECT_EQ(r.resH, 600);
  EXPECT_TRUE(r.rtSuperSampled);
  // Without a colour target the depth gives the size.
  r.set(nullptr, &r.ds, false);
  EXPECT_EQ(r.rtW, 800);
  // Restoring the viewport applies the current one on the new target.
  CurrentViewport.set(RectI(0, 0, 200, 100), 0.1f, 10, Vec2(1), FOV_Y);
  r.set(&r.half0, nullptr, true);
  D9::D3DVIEWPORT9 vp;
  D3D->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 200u);
  EXPECT_EQ(vp.Height, 100u);
  r.set(&r.backBuffer, &r.dsMain, false);
}

TEST_F(RendererTargets, TheScissorTestOnlyOnTheBackBuffer) {
  RendererClass& r = Renderer;
  Rect clip(-0.5f, -0.5f, 0.5f, 0.5f);
  D.clip(&clip);
  EXPECT_TRUE(D.scissorOn);
  r.set(&r.col, &r.ds, false);
  EXPECT_FALSE(D.scissorOn); // the wish is kept
  r.set(&r.backBuffer, &r.dsMain, false);
  EXPECT_TRUE(D.scissorOn);
  D.clip(nullptr);
}

TEST_F(RendererTargets, CubeFacesAsTargetZero) {
  RendererClass& r = Renderer;
  Image cube;
  ASSERT_TRUE(cube.createTry(64, 64, 1, IMAGE_B8G8R8A8, IMAGE_RT_CUBE, 1, false));
  for (Int face : {0, 3, 5, 4, 6, -1}) {
    const D9::D3DCUBEMAP_FACES want = (face >= 0 && face <= 3) || face == 5 ? D9::D3DCUBEMAP_FACES(face) : 4;
    D9::IDirect3DSurface9* s = nullptr;
    ASSERT_EQ(cube.cube()->GetCubeMapSurface(want, 0, &s), D9::D3D_OK);
    s->Release();
    PW::Log().clear();
    r.setCubeFace(cube, face);
    EXPECT_EQ(Bindings(), (std::vector<std::string>{"0|" + PW::Detail::Hex(reinterpret_cast<uintptr_t>(s))})) << face;
  }
  EXPECT_EQ(r.rtW, 64);
  EXPECT_EQ(r.resH, 64);
  EXPECT_EQ(Values(MainShader.RTSizeI)[0], 64);
  EXPECT_FLOAT_EQ(Values(MainShader.PixelOffset)[0], -1.0f / 64);
  r.set(&r.backBuffer, &r.dsMain, false);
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
  EXPECT_EQ(r.boundTarget(0), &r.backBuffer); // put back
  EXPECT_EQ(r.depthTarget(), &r.dsMain);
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
  r.set(&r.backBuffer, &r.dsMain, false);
  D.viewRect(null); // the whole back buffer again
  VI.shader(MainShader.DrawTex);
  part.draw(px);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 1, 1), 0x00000000u); // untouched: cleared at creation
}

TEST_F(RendererTargets, TheBackBufferCopyBeforeAnyFrameIsTmpUnchanged) {
  RendererClass& r = Renderer;
  EXPECT_EQ(r.lastOutput, nullptr);
  D9::Harness::ClearDrawLog(D3D);
  EXPECT_EQ(&r.getBackBuffer(), &r.final);
  EXPECT_TRUE(D9::Harness::DrawLog(D3D).empty());
}
} // namespace renderer_targets_test

namespace renderer_targets_test {
TEST_F(RendererTargets, AFadeCapturesTheFrameThenDrawsItOverTheNext) {
  RendererClass& r = Renderer;
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF204060u, 1, 0);
  r.setFade(1, false);
  EXPECT_TRUE(r.fadeRequested);
  EXPECT_FALSE(r.fading);
  D9::Harness::ClearDrawLog(D3D);
  r.fadeDraw(); // captured by a GPU copy, nothing drawn yet
  EXPECT_TRUE(D9::Harness::DrawLog(D3D).empty());
  EXPECT_TRUE(r.fading);
  EXPECT_FALSE(r.fadeRequested);
  EXPECT_EQ(r.fadeProgress, 0);
  ASSERT_TRUE(r.captureRT(&r.fadeImage));
  ASSERT_TRUE(r.captureImage.lock(LOCK_READ));
  EXPECT_EQ(r.captureImage.color(10, 10), Color(0x20, 0x40, 0x60, 0xFF));
  r.captureImage.unlock();
  // The next frame: "Blend" draws the image with opacity 1 - progress.
  r.fadeProgress = 0.25f;
  r.fadeDraw();
  std::vector<D9::Harness::DrawRecord> log = D9::Harness::DrawLog(D3D);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].ps, "ref:Blend");
  EXPECT_EQ(log[0].textures[0], r.fadeImage.baseTexture());
  EXPECT_FLOAT_EQ(Values(MainShader.Step)[0], 0.75f);
}

TEST_F(RendererTargets, AFadeOfThePreviousFrameStartsAtOnceAndRunsOnTheFrameTime) {
  RendererClass& r = Renderer;
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF112233u, 1, 0);
  r.setFade(2, true);
  EXPECT_TRUE(r.fading);
  EXPECT_FALSE(r.fadeRequested);
  EXPECT_EQ(r.fadeDuration, 2);
  ASSERT_TRUE(r.captureRT(&r.fadeImage));
  ASSERT_TRUE(r.captureImage.lock(LOCK_READ));
  EXPECT_EQ(r.captureImage.color(0, 0), Color(0x11, 0x22, 0x33, 0xFF));
  r.captureImage.unlock();
  Platform::ClockAdvance(1000000);
  Time.update(); // the capture's own time is skipped
  Platform::ClockAdvance(500000000);
  Time.update();
  ASSERT_GT(Time.ad(), 0);
  r.update();
  EXPECT_FLOAT_EQ(r.fadeProgress, Time.ad() / 2);
  r.fadeProgress = 0.999f;
  r.update();
  EXPECT_FALSE(r.fading); // ended: both flags off, duration and progress 0
  EXPECT_EQ(r.fadeDuration, 0);
  EXPECT_EQ(r.fadeProgress, 0);
  // A zero time ends a running fade at once; without the fade image nothing happens.
  r.setFade(2, true);
  r.setFade(0, false);
  EXPECT_FALSE(r.fading);
  EXPECT_EQ(r.fadeDuration, 0);
  r.fadeImage.del();
  r.setFade(1, false);
  EXPECT_FALSE(r.fadeRequested);
}

TEST_F(RendererTargets, StageTimesAreAveragedOverTheFramesOfEachSecond) {
  RendererClass& r = Renderer;
  r.timeMeasure(true);
  for (int f = 0; f < 4; f++) {
    r.timeFrame();
    r.timeAdd(RendererClass::STAGE_SOLID, 0.01f);
  }
  r.timeAdd(RendererClass::STAGE_BLEND, 0.02f);
  r.timeGpuWaitAdd(0.004f);
  r.timeGpuWaitAdd(0.002f);
  Platform::ClockAdvance(1000000000); // exactly one second: not yet
  r.update();
  EXPECT_EQ(r.timeSolid(), 0);
  Platform::ClockAdvance(1000);
  r.update();
  EXPECT_FLOAT_EQ(r.timeSolid(), 0.01f);
  EXPECT_FLOAT_EQ(r.timeBlend(), 0.005f);
  EXPECT_FLOAT_EQ(r.timeGpuWait(), 0.003f); // over its own count
  EXPECT_EQ(r.timeMeasuredFrames(), 0);
  EXPECT_EQ(r.timeGpuWaitTotal(), 0);
  r.timeMeasure(false);
}
} // namespace renderer_targets_test

// The screen effects on the stand-in display: what they draw (the draw
// log's programs and constants), their strength rules, a hue turn on the
// rasterised frame, and drawing redirected into final.
#include <gtest/gtest.h>

#include "base/time.h"
#include "graphics/color.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/screen_effects.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "shader_fixture.h"

using namespace MV;

namespace screen_effects_test {
namespace D9 = Platform::D3D9;

class ScreenEffects : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    RendererHooksSet();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    ASSERT_TRUE(Renderer.rtCreate());
    D.viewRect(null); // the view and its "Coords" on the new targets
    D.alpha(ALPHA_OFF);
    D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF0A141Eu, 1, 0); // (10, 20, 30)
    Renderer.lastOutput = &Renderer.backBuffer;
    D9::Harness::ClearDrawLog(D3D);
  }
  void TearDown() override {
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  static std::vector<std::string> Programs() {
    std::vector<std::string> out;
    for (const auto& d : D9::Harness::DrawLog(D3D)) out.push_back(d.ps);
    return out;
  }
  static Vec4 PsRegister(UInt r) {
    Vec4 v;
    D3D->GetPixelShaderConstantF(r, &v.x, 1);
    return v;
  }
  static Vec4 Param(CChar8* name) {
    Vec4 v(0, 0, 0, 0);
    ShaderParam* p = FindShaderParam(name);
    if (p && p->data) std::memcpy(&v, p->data, 16);
    return v;
  }
};

TEST_F(ScreenEffects, AHueTurnOnTheRasterisedFrame) {
  ColorMatrix m;
  m.setHue(1.0f / 3);
  m.draw(1);
  EXPECT_EQ(Programs(), std::vector<std::string>{"ref:ColTrans"});
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 5, 5) & 0xFFFFFF, 0x141E0Au); // (g, b, r)
  // Half the power: half way.
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF0A141Eu, 1, 0);
  m.draw(0.5f);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 5, 5) & 0xFFFFFF, 0x0F1914u);
}

TEST_F(ScreenEffects, NothingWithoutStrength) {
  ColorMatrix m;
  m.setRGB().draw(0);
  ColorTransHB(0.5f, 0.1f, 0);
  ColorTransHSB(0.5f, 1, 0.1f, -1);
  WaveFx(0.3f, 0);
  WaveFx(0.3f, 1);
  RadialBlurFx(0, 1, Vec2(0, 0));
  RadialBlurFx(1, 0, Vec2(0, 0));
  EXPECT_TRUE(Programs().empty());
}

TEST_F(ScreenEffects, ConstantsAndTechniquesOfEachEffect) {
  ColorTransHB(1.0f / 3, 0.25f, 0.5f);
  EXPECT_EQ(Param("ColTransHsb"), Vec4(0, 0, 0.25f, 0));
  EXPECT_EQ(Param("Step").x, 0.5f);
  ColorTransHSB(0.1f, 0.2f, 0.3f, 1);
  EXPECT_EQ(Param("ColTransHsb"), Vec4(0.1f, 0.2f, 0.3f, 0));
  WaveFx(0, 0.5f); // squeezed along x: x axis halved, moved to keep the centre
  EXPECT_EQ(Param("Color[0]"), Vec4(0.5f, 0, 0.25f, 1)); // the fourth value is the default's
  EXPECT_EQ(Param("Color[1]").x, 0);
  EXPECT_EQ(Param("Color[1]").y, 1);
  EXPECT_EQ(Param("Color[1]").z, 0);
  RadialBlurFx(0.5f, 0.75f, Vec2(0, 0));
  EXPECT_EQ(Param("Color[0]"), Vec4(0.5f, 0.5f, 1.5f, 0.75f));
  Image fade;
  ASSERT_TRUE(fade.create2DTry(2, 2, IMAGE_B8G8R8A8));
  FadeFx(Renderer.final, 0.3f, &fade);
  EXPECT_EQ(MainShader.Col1->get(), &fade);
  EXPECT_EQ(Param("Step").x, 0.3f);
  MainShader.Col1->set(nullptr);
  EXPECT_EQ(Programs(), (std::vector<std::string>{"ref:ColTransHB", "ref:ColTransHSB", "ref:Wave", "ref:RadialBlur",
                                                  "ref:Fade"}));
}

TEST_F(ScreenEffects, RipplesAndTitles) {
  RippleFx r;
  const Flt want[10] = {60, 40, 60, 35, Time.appTime(), 0.005f, 0, 1, 0.5f, 0.5f};
  for (Int i = 0; i < 10; i++) EXPECT_EQ(r.value[i], want[i]) << i;
  TitlesFx t;
  EXPECT_EQ(t.value[0], 2 * Time.appTime());
  EXPECT_EQ(t.value[4], 0.015f);
  r.draw(Renderer.final);
  EXPECT_EQ(Param("Rppl"), Vec4(60, 40, 60, 35));
  Image big;
  ASSERT_TRUE(big.create2DTry(8, 8, IMAGE_B8G8R8A8));
  big.setLogicalSize(4, 6, 1);
  VI.clearBatches();
  const Rect quad(0, 0, 1, 1);
  r.draw(big, &quad);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches().last();
  EXPECT_EQ(b.vtxAs<Vtx2DTex>(3).tex, Vec2(0.5f, 0.75f)); // below 1 on a larger texture
  t.draw(Renderer.final);
  EXPECT_EQ(Param("Ttls").y, 0.5f);
  EXPECT_EQ(Programs(), (std::vector<std::string>{"ref:RippleF", "ref:Ripple", "ref:Titles"}));
}

TEST_F(ScreenEffects, DrawingRedirectedIntoTmp) {
  D.fxBegin(true);
  EXPECT_EQ(Renderer.boundTarget(0), &Renderer.final);
  EXPECT_EQ(D.alphaMode, ALPHA_BLEND_MAX);
  const Image& out = D.fxEnd();
  EXPECT_EQ(&out, &Renderer.final);
  EXPECT_EQ(Renderer.boundTarget(0), &Renderer.backBuffer);
  EXPECT_EQ(D.alphaMode, ALPHA_BLEND);
  // tmp is transparent: drawn over the frame without blending it leaves zeros.
  D.alpha(ALPHA_OFF);
  VI.shader(MainShader.DrawTex);
  out.draw(Rect(-D.w(), -D.h(), D.w(), D.h()));
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 3, 3), 0x00000000u);

  // Without clearing: a copy of the frame, the frame's alpha set to 1 first.
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0x400A141Eu, 1, 0);
  D.fxBegin(false);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 3, 3), 0xFF0A141Eu);
  D.fxEnd();
  D.alpha(ALPHA_OFF);
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  VI.shader(MainShader.DrawTex);
  Renderer.final.draw(Rect(-D.w(), -D.h(), D.w(), D.h()));
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 3, 3) & 0xFFFFFF, 0x0A141Eu);
}
} // namespace screen_effects_test

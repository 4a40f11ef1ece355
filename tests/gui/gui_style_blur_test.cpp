// A style with a blur colour: the screen under the box copied into the half
// resolution buffer with its 3-pixel margin, blurred both ways, and the box
// drawn from it with the style technique; into another target the box's
// alpha is filled up afterwards.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_fixture.h"
#include "gui/gui_style.h"
#include "platform/d3d9/d3d9.h"

using namespace MV;

namespace gui_style_blur_test {
namespace D9 = Platform::D3D9;

class GuiStyleBlur : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    RendererHooksSet();
    MVTest::ClearShaderMaps();
    std::vector<Byte> bytes = MVTest::ShaderFileBytes(std::string(MVTest::MainLikeShader()) + R"(
tech BlurX vs ref:DrawTex ps ref:BlurX
sampler 0 Col
tech BlurY vs ref:DrawTex ps ref:BlurY
sampler 0 Col
tech Style vs ref:DrawTex ps ref:Style
vs-range Coords 0 1 0
sampler 0 Col
ps-range Color 0 2 0
)");
    File f(bytes.data(), UInt(bytes.size()));
    ASSERT_TRUE(MainShader.load(f));
    ASSERT_TRUE(Renderer.rtCreate());
    D.viewRect(null); // the view and its "Coords" on the new targets
    Renderer.set(&Renderer.backBuffer, &Renderer.dsMain, true);
    D.alpha(ALPHA_BLEND);
    D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF0A141Eu, 1, 0); // (10, 20, 30)
    Renderer.half0.clearHw(Vec4(0, 0, 0, 0));
    D9::Harness::ClearDrawLog(D3D);
  }
  void TearDown() override {
    VI.end();
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  // "Program source>target" for every draw.
  static std::vector<std::string> Route(const Image* other = nullptr) {
    RendererClass&                     r = Renderer;
    std::map<const void*, std::string> n;
    auto add = [&](const Image& i, const char* name) {
      if (i.surface()) n[i.surface()] = name;
      if (i.baseTexture()) n[i.baseTexture()] = name;
    };
    add(r.half0, "half0"), add(r.half1, "half1"), add(r.backBuffer, "back");
    if (other) add(*other, "other");
    auto name = [&](const void* p) { return p ? (n.count(p) ? n[p] : std::string("?")) : std::string("-"); };
    std::vector<std::string> out;
    for (const auto& d : D9::Harness::DrawLog(D3D)) out.push_back(d.ps.substr(4) + " " + name(d.textures[0]) + ">" + name(d.targets[0]));
    return out;
  }
  static GuiStyle Blurred() {
    GuiStyle s;
    s.shadow = 0;
    s.back_color = Color(200, 100, 50, 255);
    s.blur_color = Color(40, 60, 80, 128);
    s.border_color = Color(0, 0, 0, 0);
    return s;
  }
  static Vec4 Register(UInt r) {
    Vec4 v;
    D3D->GetPixelShaderConstantF(r, &v.x, 1);
    return v;
  }
};

TEST_F(GuiStyleBlur, TheScreenUnderTheBoxIsBlurredAtHalfResolution) {
  // The box covers pixels (101, 101) .. (141, 151): at half resolution
  // (50, 50) .. (71, 76), grown by 3 on every side.
  const Rect r = D.pixelToScreen(Rect(101, 101, 141, 151));
  Blurred().draw(r);
  EXPECT_EQ(Route(), (std::vector<std::string>{"BlurX half0>half1", "BlurY half1>half0", "Style half0>back"}));
  // The style technique gets the back colour without alpha and the blur colour.
  const Vec4 c0 = Register(0), c1 = Register(1);
  EXPECT_NEAR(c0.x, 200 / 255.0f, 1e-5f);
  EXPECT_NEAR(c0.z, 50 / 255.0f, 1e-5f);
  EXPECT_EQ(c0.w, 0);
  EXPECT_NEAR(c1.w, 128 / 255.0f, 1e-5f);
  EXPECT_NEAR(c1.y, 60 / 255.0f, 1e-5f);
  // The copy (the blur programs only log here): inside the grown area the
  // screen's colour, outside it nothing.
  // Read back through the back buffer: half0 copied into its top-left corner.
  const RectI whole(0, 0, Renderer.half0.x(), Renderer.half0.y());
  Renderer.half0.copyHw(Renderer.backBuffer, false, &whole, &whole);
  struct Px { Int x, y; Bool copied; } px[] = {
      {47, 47, true}, {73, 78, true}, {60, 60, true}, {46, 60, false}, {74, 60, false}, {60, 46, false}, {60, 79, false},
  };
  for (const Px& p : px)
    EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, p.x, p.y), p.copied ? 0xFF0A141Eu : 0u) << p.x << "," << p.y;
}

TEST_F(GuiStyleBlur, TheBlurReplacesTheBack) {
  GuiStyle s = Blurred();
  VI.clearBatches();
  s.draw(Rect(-0.2f, -0.2f, 0.2f, 0.2f));
  // No flat fill of the back colour; one textured batch for the box.
  for (Int i = 0; i < VI.batches().elms(); i++) {
    const DrawBatch& b = VI.batches()[i];
    EXPECT_FALSE(b.type == VI_2D_FLAT && b.color == s.back_color);
  }
  EXPECT_EQ(Route().back(), "Style half0>back");
}

TEST_F(GuiStyleBlur, IntoAnotherTargetTheBoxIsMadeOpaque) {
  Image other;
  ASSERT_TRUE(other.createTry(800, 600, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, 1));
  other.clearHw(Vec4(0, 0, 0, 0));
  Renderer.set(&other, null, true);
  Blurred().draw(D.pixelToScreen(Rect(100, 100, 140, 150)));
  // The blur, the box, then its alpha filled up (adding opaque black).
  const std::vector<std::string> route = Route(&other);
  ASSERT_EQ(route.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(route.begin(), route.begin() + 3),
            (std::vector<std::string>{"BlurX half0>half1", "BlurY half1>half0", "Style half0>other"}));
  EXPECT_EQ(route[3].substr(0, 10), "Draw2DCol ");
  EXPECT_EQ(route[3].substr(route[3].size() - 6), ">other");
  const D9::Harness::DrawRecord fill = D9::Harness::DrawLog(D3D).back();
  EXPECT_EQ(fill.srcBlend, D9::D3DBLEND_ONE);
  EXPECT_EQ(fill.destBlend, D9::D3DBLEND_ONE);
  // The screen under the box was copied into the target as well (read back
  // through the back buffer).
  Renderer.set(&Renderer.backBuffer, &Renderer.dsMain, true);
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000001u, 1, 0);
  other.copyHw(Renderer.backBuffer, false);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 120, 120), 0xFF0A141Eu);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 300, 300), 0u);
  Renderer.set(&other, null, true);
  EXPECT_EQ(Renderer.boundTarget(0), &other); // drawing returns to the frame's target
  Renderer.set(&Renderer.backBuffer, &Renderer.dsMain, true);
}

TEST_F(GuiStyleBlur, NoBlurWithoutItsAlpha) {
  GuiStyle s = Blurred();
  s.blur_color.a = 0;
  s.draw(Rect(-0.2f, -0.2f, 0.2f, 0.2f));
  for (const std::string& step : Route()) EXPECT_EQ(step.find("Blur"), std::string::npos) << step;
}
} // namespace gui_style_blur_test

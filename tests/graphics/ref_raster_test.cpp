// The stand-in's reference rasteriser under the batcher: pixels of the back
// buffer after flat, coloured and textured draws, the fill rule, sampling,
// blending, scissor and colour-write masks.
#include <gtest/gtest.h>

#include <limits>

#include "graphics/image.h"
#include "graphics/shader.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "shader_fixture.h"

using namespace MV;

namespace ref_raster_test {
namespace D9 = Platform::D3D9;

// Draws small shapes through the batcher and compares single pixels of the back buffer with values
// worked out by hand. SetUp loads the main shader, makes it the source of the default techniques
// and leaves an opaque black target with an empty draw log. A test then sets its state, queues
// vertices on VI, closes them with VI.end() and reads back with Px. Since VI and D outlive a test,
// TearDown restores the settings that the tests change there.
class RefRaster : public MVTest::GraphicsState {
 protected:
  Shader main;

  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadShaderText(main, MVTest::MainLikeShader(), "Main"));
    VI.setDefaultTechs(&main);
    D.coordsUpdate();
    D.alpha(ALPHA_OFF);
    D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
    D9::Harness::ClearDrawLog(D3D);
  }
  void TearDown() override {
    VI.cancel();
    // Has to come before main.del(), because VI was given the address of main in SetUp.
    VI.setDefaultTechs(nullptr);
    D.clip(nullptr);
    D.colWrite(15);
    main.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  // The screen rectangle of the pixels [x0, x1) x [y0, y1).
  static Rect Pixels(Int x0, Int y0, Int x1, Int y1) {
    // Pixel rows count downwards and screen y upwards, so the upper pixel edge y0 becomes the
    // maximum y of the rectangle. The edges fall on pixel borders, not on centres.
    Vec2 a = D.pixelToScreen(Vec2(Flt(x0), Flt(y0))), b = D.pixelToScreen(Vec2(Flt(x1), Flt(y1)));
    return Rect(a.x, b.y, b.x, a.y);
  }
  static D9::D3DCOLOR Px(Int x, Int y) { return D9::Harness::BackBufferPixel(D3D, x, y); }
  // A 2D texture of w x h texels from a function of the texel.
  template <typename F> static void Make(Image& img, Int w, Int h, F texel) {
    // A failed assertion here returns from Make only, and the caller goes on to draw with the
    // image as it is.
    ASSERT_TRUE(img.create2DTry(w, h, IMAGE_B8G8R8A8));
    ASSERT_TRUE(img.lock(LOCK_WRITE));
    for (Int y = 0; y < h; y++)
      for (Int x = 0; x < w; x++) img.color(x, y, texel(x, y));
    img.unlock();
  }
};

TEST_F(RefRaster, AFlatRectangleCoversExactlyItsPixels) {
  VI.color(Color(10, 20, 30, 255));
  VI.rect(Pixels(2, 3, 6, 5));
  VI.end();
  // The loops go past the rectangle on each side, so a row or column too many would show as well
  // as a missing one.
  for (Int y = 1; y < 7; y++)
    for (Int x = 0; x < 8; x++) {
      Bool in = x >= 2 && x < 6 && y >= 3 && y < 5;
      EXPECT_EQ(Px(x, y), in ? 0xFF0A141Eu : 0xFF000000u) << x << "," << y;
    }
  EXPECT_TRUE(D9::Harness::DrawProblems(D3D).empty());
}

TEST_F(RefRaster, RectanglesSharingAnEdgeNeverDrawAPixelTwice) {
  // Adding makes overlaps visible: a pixel drawn once reads 100 (0x64), one drawn twice 200, and
  // one left out in a gap 0.
  D.alpha(ALPHA_ADD);
  VI.color(Color(100, 100, 100, 255));
  VI.rect(Pixels(0, 0, 5, 5));
  VI.rect(Pixels(5, 0, 9, 5)); // shares the vertical edge x = 5
  VI.rect(Pixels(0, 5, 9, 8)); // shares the horizontal edge y = 5
  VI.end();
  for (Int y = 0; y < 8; y++)
    for (Int x = 0; x < 9; x++) EXPECT_EQ(Px(x, y) & 0xFFFFFF, 0x646464u) << x << "," << y;
}

TEST_F(RefRaster, VertexColoursAreInterpolated) {
  VI.setType(VI_2D_COL, VI_STRIP);
  Rect r = Pixels(0, 0, 3, 1);
  Vtx2DCol* v = static_cast<Vtx2DCol*>(VI.addVtx(4));
  ASSERT_NE(v, nullptr);
  // Strip order: upper left, upper right, lower left, lower right. Red grows from 0 to 240 over 3
  // pixels, so the centre of the first one, 0.5 / 3 of the way, has 40.
  v[0] = {r.lu(), Color(0, 0, 0, 255)};
  v[1] = {r.ru(), Color(240, 0, 0, 255)};
  v[2] = {r.ld(), Color(0, 0, 0, 255)};
  v[3] = {r.rd(), Color(240, 0, 0, 255)};
  VI.end();
  // Pixel centres at 0.5, 1.5 and 2.5 of 3.
  EXPECT_EQ((Px(0, 0) >> 16) & 255, 40u);
  EXPECT_EQ((Px(1, 0) >> 16) & 255, 120u);
  EXPECT_EQ((Px(2, 0) >> 16) & 255, 200u);
}

TEST_F(RefRaster, AnImageAtItsOwnSizeMapsTexelForTexel) {
  Image img;
  Make(img, 4, 3, [](Int x, Int y) { return Color(Byte(x * 60), Byte(y * 80), 7, 255); });
  // At one texel to a pixel, the pixel centres fall on texel centres. Linear filtering then gives
  // all its weight to one texel and must match point sampling.
  for (Bool linear : {false, true}) {
    D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
    D.texFilter(linear ? 1 : 0);
    D.samplersDefault();
    VI.image(&img);
    // Takes the upper left corner and a size. The screen is 2 * D.w() wide over D.x() pixels, so 4
    // pixels are 4 * 2 * D.w() / D.x().
    VI.imagePart(Pixels(10, 20, 14, 23).min.x, Pixels(10, 20, 14, 23).max.y, 4 * 2 * D.w() / D.x(),
                 3 * 2 * D.h() / D.y(), 0, 0, 1, 1);
    VI.end();
    for (Int y = 0; y < 3; y++)
      for (Int x = 0; x < 4; x++)
        EXPECT_EQ(Px(10 + x, 20 + y), 0xFF000007u | (D9::DWORD(x * 60) << 16) | (D9::DWORD(y * 80) << 8))
            << x << "," << y << " linear " << linear;
    EXPECT_EQ(Px(14, 20), 0xFF000000u);
  }
  VI.image(nullptr);
}

TEST_F(RefRaster, BlendModesWithTheirEquations) {
  struct Row {
    ALPHA_MODE   mode;
    Color        src;
    D9::D3DCOLOR dest, want;
  } rows[] = {
      {ALPHA_OFF, Color(200, 100, 50, 128), 0xFF204080u, 0x80C86432u},
      {ALPHA_ADD, Color(200, 100, 50, 255), 0xFF204080u, 0xFFE8A4B2u},
      {ALPHA_MUL, Color(128, 255, 0, 255), 0xFF204080u, 0xFF104000u},
      {ALPHA_BLEND, Color(255, 0, 0, 128), 0xFF0000FFu, 0xFF80007Fu},
  };
  for (const Row& r : rows) {
    D.alpha(ALPHA_OFF);
    D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, r.dest, 1, 0);
    D.alpha(r.mode);
    VI.color(r.src);
    VI.rect(Pixels(0, 0, 2, 2));
    VI.end();
    D9::D3DCOLOR got = Px(1, 1);
    if (r.mode == ALPHA_BLEND) got |= 0xFF000000u; // alpha follows the mode's own alpha terms
    EXPECT_EQ(got, r.want) << Int(r.mode);
  }
}

TEST_F(RefRaster, TheBlendFactorEntersItsModes) {
  // On a black target the d*(1-F) term is 0, so a white source leaves the factor itself: 64, 128,
  // 255 is 0x4080FF.
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  D.alpha(ALPHA_LERP_FACTOR); // colour s*F + d*(1-F)
  D.blendFactor(Color(64, 128, 255, 255));
  VI.color(Color(255, 255, 255, 255));
  VI.rect(Pixels(0, 0, 1, 1));
  VI.end();
  EXPECT_EQ(Px(0, 0) & 0xFFFFFF, 0x4080FFu);
}

TEST_F(RefRaster, ScissorAndWriteMasksLimitTheWrites) {
  D.clip(Pixels(2, 2, 4, 4));
  VI.color(Color(255, 255, 255, 255));
  VI.rect(Pixels(0, 0, 6, 6));
  VI.end();
  D.clip(nullptr);
  for (Int y = 0; y < 6; y++)
    for (Int x = 0; x < 6; x++)
      EXPECT_EQ(Px(x, y), (x >= 2 && x < 4 && y >= 2 && y < 4) ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
  D.colWrite(2 | 8); // green and alpha only
  VI.color(Color(10, 20, 30, 40));
  VI.rect(Pixels(0, 0, 1, 1));
  VI.end();
  // Pixel (0, 0) lay outside the clip and was still opaque black. Green becomes 20 (0x14) and
  // alpha 40 (0x28), while red and blue keep their 0.
  EXPECT_EQ(Px(0, 0), 0x28001400u);
}

TEST_F(RefRaster, LinesLeaveTheirLastPixelOut) {
  VI.color(Color(255, 0, 0, 255));
  // Both ends lie on pixel centres, from column 2 to column 7. Column 7 stays black, so that
  // joined lines do not draw their common pixel twice.
  Vec2 a = D.pixelToScreen(Vec2(2.5f, 4.5f)), b = D.pixelToScreen(Vec2(7.5f, 4.5f));
  VI.line(a, b);
  VI.end();
  for (Int x = 0; x < 9; x++) EXPECT_EQ(Px(x, 4), (x >= 2 && x < 7) ? 0xFFFF0000u : 0xFF000000u) << x;
}

TEST_F(RefRaster, MaskAndYuvPrograms) {
  Image col, mask, y, u, v;
  Make(col, 2, 1, [](Int, Int) { return Color(200, 100, 0, 255); });
  Make(mask, 2, 1, [](Int x, Int) { return Color(0, 0, 0, Byte(x ? 255 : 0)); });
  ShaderImage* col1 = FindShaderImage("Col1");
  ASSERT_NE(col1, nullptr);
  col1->set(mask);
  VI.color(Color(255, 255, 255, 255));
  VI.image(&col);
  // This vertex type carries two texture coordinates, the first for the colour image and the
  // second for the mask in Col1. Blending is off, so the mask's alpha reaches the target
  // unchanged.
  VI.setType(VI_2D_TEX2, VI_STRIP);
  Rect r = Pixels(0, 0, 2, 1);
  Vtx2DTex2* t = static_cast<Vtx2DTex2*>(VI.addVtx(4));
  ASSERT_NE(t, nullptr);
  t[0] = {r.lu(), {Vec2(0, 0), Vec2(0, 0)}};
  t[1] = {r.ru(), {Vec2(1, 0), Vec2(1, 0)}};
  t[2] = {r.ld(), {Vec2(0, 1), Vec2(0, 1)}};
  t[3] = {r.rd(), {Vec2(1, 1), Vec2(1, 1)}};
  VI.end();
  EXPECT_EQ(Px(0, 0), 0x00C86400u); // alpha from the mask
  EXPECT_EQ(Px(1, 0), 0xFFC86400u);
  // Shader images are found by name and shared, so the local mask is detached as soon as it has
  // been used.
  col1->set(nullptr);

  // Full-range white and the neutral chroma: (255, 255, 255); black: 0.
  Make(y, 2, 1, [](Int x, Int) { return Color(Byte(x ? 235 : 16), 0, 0, 255); });
  Make(u, 2, 1, [](Int, Int) { return Color(128, 0, 0, 255); });
  Make(v, 2, 1, [](Int, Int) { return Color(128, 0, 0, 255); });
  col1->set(u);
  FindShaderImage("Col2")->set(v);
  VI.image(&y);
  VI.shader(main.findTech("YUV"));
  VI.setType(VI_2D_TEX, VI_STRIP);
  Vtx2DTex* p = static_cast<Vtx2DTex*>(VI.addVtx(4));
  ASSERT_NE(p, nullptr);
  // One row lower than the mask draw, so the two results do not overlap.
  r = Pixels(0, 1, 2, 2);
  p[0] = {r.lu(), Vec2(0, 0)};
  p[1] = {r.ru(), Vec2(1, 0)};
  p[2] = {r.ld(), Vec2(0, 1)};
  p[3] = {r.rd(), Vec2(1, 1)};
  VI.end();
  D9::D3DCOLOR k = Px(0, 1); // the neutral chroma is 128/255, a hair above 0.5
  EXPECT_LE((k >> 16) & 255, 1u);
  EXPECT_LE((k >> 8) & 255, 1u);
  EXPECT_LE(k & 255, 1u);
  D9::D3DCOLOR w = Px(1, 1);
  EXPECT_GE((w >> 16) & 255, 254u);
  EXPECT_GE((w >> 8) & 255, 254u);
  EXPECT_GE(w & 255, 254u);
  col1->set(nullptr);
  FindShaderImage("Col2")->set(nullptr);
  VI.image(nullptr);
}

TEST_F(RefRaster, TurnedOffTheProgramsOnlyLog) {
  D9::Harness::SetReferencePrograms(false);
  VI.color(Color(255, 255, 255, 255));
  VI.rect(Pixels(0, 0, 2, 2));
  VI.end();
  DrawHeldNow(); // to the device while its programs are off
  // Turned on again before the checks, as TearDown does not do it. The draw is expected in the
  // log, but without any effect on the pixels.
  D9::Harness::SetReferencePrograms(true);
  EXPECT_EQ(Px(0, 0), 0xFF000000u);
  EXPECT_EQ(D9::Harness::DrawLog(D3D).size(), 1u);
}
} // namespace ref_raster_test

namespace ref_raster_test {
TEST_F(RefRaster, WildCoordinatesStayInsideTheTarget) {
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN(), inf = std::numeric_limits<Flt>::infinity();
  VI.color(Color(255, 255, 255, 255));
  // No pixel is compared here. The test asks that the draws come through with nothing reported,
  // even when a corner is not a number or lies at infinity.
  VI.tri(Vec2(nan, 0), Vec2(inf, -inf), Vec2(0, 1e30f));
  VI.end();
  Image img;
  Make(img, 2, 2, [](Int, Int) { return Color(1, 2, 3, 255); });
  VI.image(&img);
  // The rectangle covers the whole screen, so the wild texture coordinates are met across the
  // entire target.
  VI.imagePart(-D.w(), D.h(), 2 * D.w(), 2 * D.h(), nan, -1e30f, inf, 1e30f);
  VI.end();
  VI.image(nullptr);
  EXPECT_TRUE(D9::Harness::DrawProblems(D3D).empty());
}
} // namespace ref_raster_test

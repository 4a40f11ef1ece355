// Image drawing and DisplayDraw's primitives: the batches they record
// (vertices, texture coordinates, indices) and, for a few, the pixels the
// stand-in's reference programs give.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/color.h"
#include "graphics/fit_mode.h"
#include "graphics/image.h"
#include "graphics/main_shader.h"
#include "graphics/shader.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "shader_fixture.h"

using namespace MV;

namespace image_draw_test {
namespace D9 = Platform::D3D9;

// Gives each test a fresh 4 x 2 image, plain alpha blending and an empty batch list, so a test can
// count batches from zero. A test calls a drawing method, then reads back what the batcher VI
// recorded; those that check pixels map pixel corners through D.pixelToScreen and read the back
// buffer instead. Vertices of a plain rectangle come in strip order: 0 left top, 1 right top, 2
// left bottom, 3 right bottom, with y pointing up on screen and down in the texture.
class ImageDraw : public MVTest::GraphicsState {
 protected:
  Image img; // 4 x 2 texels

  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    D.coordsUpdate();
    D.alpha(ALPHA_BLEND);
    ASSERT_TRUE(img.create2DTry(4, 2, IMAGE_B8G8R8A8));
    // Must stay last: the batch counts in the tests are absolute, so anything recorded during
    // set-up would shift them.
    VI.clearBatches();
  }
  void TearDown() override {
    VI.cancel();
    img.del();
    MainShader.del();
    MVTest::ClearShaderMaps();
    // The shadow test installs a hook that returns this fixture's img. Left in place, it would
    // hand a later test a pointer to an image that is gone.
    DisplayDraw::SkinShadow = nullptr;
    GraphicsState::TearDown();
  }
  // Refers to the batch that is last at the time of the call. After another draw, call it again; a
  // reference kept from before does not move on to the new batch.
  static const DrawBatch& Last() { return VI.batches().last(); }
  static Vec2 Pos(const DrawBatch& b, Int i) { return b.vtxAs<Vtx2DTex>(i).pos; }
  static Vec2 Tex(const DrawBatch& b, Int i) { return b.vtxAs<Vtx2DTex>(i).tex; }
  // Compares with a tolerance because the coordinates come out of float arithmetic; what and i
  // only label the failing vertex.
  static void ExpectNear(const Vec2& got, const Vec2& want, const char* what, Int i) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what << " " << i;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what << " " << i;
  }
};

TEST_F(ImageDraw, TextureCoordinatesKeepToTheImagesOwnPixels) {
  img.draw(Rect(-1, -1, 1, 1));
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = Last();
  EXPECT_EQ(b.type, VI_2D_TEX);
  EXPECT_EQ(b.flags, VI_STRIP);
  const Vec2 pos[4] = {Vec2(-1, 1), Vec2(1, 1), Vec2(-1, -1), Vec2(1, -1)}, tex[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)};
  for (Int i = 0; i < 4; i++) {
    ExpectNear(Pos(b, i), pos[i], "pos", i);
    ExpectNear(Tex(b, i), tex[i], "tex", i);
  }
  Image big;
  ASSERT_TRUE(big.create2DTry(128, 64, IMAGE_B8G8R8A8));
  // Only 100 x 50 of the 128 x 64 texels belong to the picture, so coordinates must stop at 100 /
  // 128 = 50 / 64 = 0.78125. Going on to 1 would show the unused margin.
  big.setLogicalSize(100, 50, 1);
  EXPECT_EQ(big.texRatio(), Vec2(0.78125f, 0.78125f));
  big.draw(WHITE, TRANSPARENT, Rect(0, 0, 1, 1));
  EXPECT_EQ(Last().type, VI_2D_TEX_COL);
  ExpectNear(Tex(Last(), 3), Vec2(0.78125f, 0.78125f), "ratio", 3);
  // Turned: the image's x runs down the rectangle.
  big.drawVertical(WHITE, TRANSPARENT, Rect(0, 0, 1, 1));
  ExpectNear(Tex(Last(), 1), Vec2(0, 0.78125f), "vertical", 1);
  ExpectNear(Tex(Last(), 2), Vec2(0.78125f, 0), "vertical", 2);
}

// With plain blending a source of zero alpha leaves the target unchanged, so the draw can be
// dropped. The counts are cumulative: 0, then 1 from the additive draw, then 2.
TEST_F(ImageDraw, ATransparentPairDrawsNothingOnlyUnderPlainBlending) {
  img.draw(TRANSPARENT, TRANSPARENT, Rect(0, 0, 1, 1));
  img.drawButton(TRANSPARENT, TRANSPARENT, Rect(0, 0, 1, 1), 0.1f, 0.3f);
  EXPECT_EQ(VI.batches().elms(), 0);
  D.alpha(ALPHA_ADD);
  img.draw(TRANSPARENT, TRANSPARENT, Rect(0, 0, 1, 1));
  EXPECT_EQ(VI.batches().elms(), 1);
  D.alpha(ALPHA_BLEND);
  img.draw(TRANSPARENT, Color(0, 0, 0, 1), Rect(0, 0, 1, 1)); // an added colour with alpha draws
  EXPECT_EQ(VI.batches().elms(), 2);
}

TEST_F(ImageDraw, DrawFitCentresTheImageAtItsAspect) {
  Image wide;
  ASSERT_TRUE(wide.create2DTry(4, 2, IMAGE_B8G8R8A8));
  // The image is twice as wide as high. In a 1 x 1 rectangle it takes the full width and a height
  // of 0.5, centred from 0.25 to 0.75; in a 4 x 1 one it takes the full height and a width of 2,
  // from 1 to 3. Swapped min and max must come out swapped, which keeps the mirroring.
  struct Row {
    Rect given, want;
  } rows[] = {
      {Rect(0, 0, 1, 1), Rect(0, 0.25f, 1, 0.75f)},
      {Rect(0, 1, 1, 0), Rect(0, 0.75f, 1, 0.25f)},  // min above max on y: flipped back the same way
      {Rect(0, 0, 4, 1), Rect(1, 0, 3, 1)},          // a wider rectangle narrows instead
      {Rect(4, 0, 0, 1), Rect(3, 0, 1, 1)},
  };
  for (const Row& r : rows) {
    wide.drawFit(r.given);
    const DrawBatch& b = Last();
    ExpectNear(Pos(b, 0), Vec2(r.want.min.x, r.want.max.y), "fit lu", 0);
    ExpectNear(Pos(b, 3), Vec2(r.want.max.x, r.want.min.y), "fit rd", 3);
  }
}

TEST_F(ImageDraw, PartsAndRotations) {
  Image big;
  ASSERT_TRUE(big.create2DTry(8, 8, IMAGE_B8G8R8A8));
  big.setLogicalSize(4, 8, 1);
  // The last four numbers are two texture corners, as fractions of the logical size. Logical width
  // is 4 of 8 texels, so x from 0.5 to 1 becomes 0.25 to 0.5, while y from 0 to 0.5 stays as it
  // is.
  big.drawPart(0, 1, 2, 1, 0.5f, 0, 1, 0.5f);
  ExpectNear(Pos(Last(), 3), Vec2(2, 0), "part", 3);
  ExpectNear(Tex(Last(), 0), Vec2(0.25f, 0), "part", 0);
  ExpectNear(Tex(Last(), 3), Vec2(0.5f, 0.5f), "part", 3);

  // About the top-left corner by a quarter turn: the corner stays at (x, y).
  const Vec2 pivot(0, 0);
  big.drawRotate(1, 1, 2, 1, Flt(PI_2), &pivot);
  const DrawBatch& b = Last();
  ExpectNear(Pos(b, 0), Vec2(1, 1), "rotate", 0);
  ExpectNear(Pos(b, 1), Vec2(1, 3), "rotate", 1);  // (w, 0) turned to (0, w)
  ExpectNear(Pos(b, 2), Vec2(2, 1), "rotate", 2);  // (0, -h) turned to (h, 0)
  ExpectNear(Pos(b, 3), Vec2(2, 3), "rotate", 3);
  // Rotation maps the whole texture: x reaches 1 although the logical size covers only half the
  // width.
  ExpectNear(Tex(b, 3), Vec2(1, 1), "rotate without ratio", 3);
  // About the centre by default, without turning: the plain rectangle around (x, y).
  big.drawRotate(WHITE, TRANSPARENT, 0, 0, 2, 1, 0);
  ExpectNear(Pos(Last(), 0), Vec2(-1, 0.5f), "centre", 0);
  ExpectNear(Pos(Last(), 3), Vec2(1, -0.5f), "centre", 3);
}

TEST_F(ImageDraw, DrawBorderVerticesAndIndices) {
  const Rect r(0, 0, 4, 2);
  // k turns a length along the border into texture x, so that the image keeps its aspect at
  // thickness t. Here the aspect is 2, so k = 1 / (2 * 0.5) = 1, and E, the inset of an inner
  // corner, is 0.5.
  const Flt  t = 0.5f, k = 1 / (img.aspect() * t), E = t * k, W = 4, H = 2;
  img.drawBorder(r, t);
  const DrawBatch& b = Last();
  EXPECT_EQ(b.type, VI_2D_TEX);
  ASSERT_EQ(b.vtxs(), 10);
  ASSERT_EQ(b.ind.elms(), 24);
  // Four outer corners, four inner ones, then the bottom right pair again as 8 and 9. The pair is
  // doubled because the right and bottom edges need different texture x at the same place.
  const Vec2 pos[10] = {Vec2(0, 2), Vec2(4, 2), Vec2(4, 0), Vec2(0, 0), Vec2(0.5f, 1.5f),
                        Vec2(3.5f, 1.5f), Vec2(3.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(4, 0), Vec2(3.5f, 0.5f)};
  // Texture y is 0 on the outside and 1 on the inside. Texture x runs 0 to 4 along the top, 4 back
  // to 2 down the right side and 0 to 2 down the left. The bottom has to end at 2 in the left
  // corner and is 4 long, so it starts at 2 - 4 = -2, which is vertex 8's value.
  const Vec2 tex[10] = {Vec2(0, 0), Vec2(W * k, 0), Vec2(W * k - H * k, 0), Vec2(H * k, 0), Vec2(E, 1),
                        Vec2(W * k - E, 1), Vec2(W * k - H * k + E, 1), Vec2(H * k - E, 1), Vec2(H * k - W * k, 0),
                        Vec2(H * k - W * k + E, 1)};
  for (Int i = 0; i < 10; i++) {
    ExpectNear(Pos(b, i), pos[i], "border pos", i);
    ExpectNear(Tex(b, i), tex[i], "border tex", i);
  }
  // Two triangles for each edge, in the order top, right, left, bottom; only the bottom uses
  // vertices 8 and 9.
  const UShort ind[24] = {0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 6, 5, 3, 0, 7, 0, 4, 7, 8, 3, 9, 3, 7, 9};
  for (Int i = 0; i < 24; i++) EXPECT_EQ(b.ind[i], ind[i]) << i;
  img.drawBorder(WHITE, TRANSPARENT, r, t);
  EXPECT_EQ(Last().type, VI_2D_TEX_COL);
}

TEST_F(ImageDraw, ButtonsSliceIntoNineCells) {
  // A border beyond half the width: the middle column has no width.
  img.drawButton(WHITE, TRANSPARENT, Rect(0, 0, 1, 4), 0.75f, 0.25f);
  const DrawBatch& b = Last();
  ASSERT_EQ(b.vtxs(), 16);
  ASSERT_EQ(b.ind.elms(), 54);
  // Each axis limits the border to half its own size: 0.75 is cut to 0.5 across the width of 1 but
  // kept over the height of 4. The texture border stays 0.25 even where the cell was squeezed.
  const Flt xs[4] = {0, 0.5f, 0.5f, 1}, ys[4] = {4, 3.25f, 0.75f, 0}, T[4] = {0, 0.25f, 0.75f, 1};
  for (Int r = 0; r < 4; r++)
    for (Int k = 0; k < 4; k++) {
      ExpectNear(Pos(b, r * 4 + k), Vec2(xs[k], ys[r]), "button pos", r * 4 + k);
      ExpectNear(Tex(b, r * 4 + k), Vec2(T[k], T[r]), "button tex", r * 4 + k);
    }
  const UShort first[6] = {0, 1, 4, 1, 5, 4};
  for (Int i = 0; i < 6; i++) EXPECT_EQ(b.ind[i], first[i]);
  // Cells take six indices each, row by row, so index 48 opens the ninth cell. Its left top vertex
  // is row 2, column 2 of the 4 x 4 grid: 2 * 4 + 2 = 10, and its last index is 10 + 4 = 14.
  EXPECT_EQ(b.ind[48], 10);
  EXPECT_EQ(b.ind[53], 14);
  // Turned: (T[r], T[k]); without the middle cell: 48 indices, cell 5 left out.
  img.drawButtonVertical(WHITE, TRANSPARENT, Rect(0, 0, 1, 4), 0.1f, 0.25f);
  ExpectNear(Tex(Last(), 1), Vec2(0, 0.25f), "vertical", 1);
  img.drawButtonNoCenter(WHITE, TRANSPARENT, Rect(0, 0, 1, 4), 0.1f, 0.25f);
  ASSERT_EQ(Last().ind.elms(), 48);
  EXPECT_EQ(Last().ind[24], 6); // the cell after the skipped middle one starts at vertex 6
  // A rectangle given right to left keeps the border's sign.
  img.drawButton(WHITE, TRANSPARENT, Rect(1, 0, 0, 1), 0.1f, 0.25f);
  // The width is -1 here, so the border of 0.1 must run inwards from x = 1 to 0.9; an unsigned
  // border would land outside at 1.1.
  EXPECT_NEAR(Pos(Last(), 1).x, 0.9f, 1e-6f);
}

TEST_F(ImageDraw, TilesWrapAtTheImagesAspect) {
  img.drawTile(Rect(0, 0, 2, 1), 3);
  const DrawBatch& b = Last();
  // Three repeats per unit of width give 2 * 3 = 6 across. Down the height the count is also
  // multiplied by the aspect of 2, so each tile is 1/3 wide and 1/6 high.
  ExpectNear(Tex(b, 3), Vec2(6, 2 * 1 * 3), "tile", 3);
}

TEST_F(ImageDraw, FullScreenRectanglesOfEveryFitMode) {
  const Flt w = D.w(), h = D.h(); // 4:3
  Image wide, tall;
  ASSERT_TRUE(wide.create2DTry(8, 2, IMAGE_B8G8R8A8)); // e = 4
  ASSERT_TRUE(tall.create2DTry(2, 4, IMAGE_B8G8R8A8)); // e = 0.5
  // D.w() and D.h() are half extents, the screen running from -w to w and -h to h. The offset
  // moves the image along the axis that the mode does not fill: y for the width modes, x for the
  // height modes.
  struct Row {
    const Image* image;
    Int          fit;
    Flt          offset;
    Rect         want;
  } rows[] = {
      {&wide, FIT_FULL, 0, Rect(-w, -w / 4, w, w / 4)},
      {&tall, FIT_FULL, 0, Rect(-h / 2, -h, h / 2, h)},
      {&wide, FIT_WIDTH, 0.1f, Rect(-w, 0.1f - w / 4, w, 0.1f + w / 4)},
      {&wide, FIT_HEIGHT, 0.1f, Rect(0.1f - 4 * h, -h, 0.1f + 4 * h, h)},
      {&wide, FIT_WIDTH_TOP, 0.1f, Rect(-w, h + 0.1f - w / 2, w, h + 0.1f)},
      {&tall, FIT_HEIGHT_LEFT, 0.1f, Rect(0.1f - w, -h, 0.1f - w + h, h)},
      {&wide, 7, 0, Rect(-w, -w / 4, w, w / 4)}, // outside 0..4: as FIT_FULL
  };
  for (const Row& r : rows) {
    r.image->drawFs(WHITE, TRANSPARENT, r.fit, r.offset);
    ExpectNear(Pos(Last(), 0), Vec2(r.want.min.x, r.want.max.y), "fs lu", r.fit);
    ExpectNear(Pos(Last(), 3), Vec2(r.want.max.x, r.want.min.y), "fs rd", r.fit);
  }
  // Zoom and position scale the rectangle about the centre.
  wide.drawFs(WHITE, TRANSPARENT, FIT_WIDTH, 0, 2, Vec2(0.5f, 0));
  ExpectNear(Pos(Last(), 0), Vec2((0.5f - w) * 2, w / 4 * 2), "zoom", 0);
  // The quality form sets "ImgSize" and draws with "DrawTexHq".
  D9::Harness::ClearDrawLog(D3D);
  wide.drawFs(WHITE, TRANSPARENT, FIT_FULL, 0, 1, Vec2(0, 0), true);
  auto log = D9::Harness::DrawLog(D3D);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].ps, "ref:DrawTexHq");
  float size[4];
  // Reads the constant back from pixel shader register 2; it must hold the size of wide in texels,
  // 8 x 2.
  D3D->GetPixelShaderConstantF(2, size, 1);
  EXPECT_EQ(size[0], 8);
  EXPECT_EQ(size[1], 2);

  EXPECT_EQ(wide.drawFsMaxOffset(FIT_FULL), 0);
  EXPECT_EQ(tall.drawFsMaxOffset(FIT_FULL), 0);
  // The largest offset is how far the image sticks out of the screen: full image height 2 * w /
  // 0.5 less screen height 2 * h. An image that does not stick out gives 0 rather than a negative
  // number, as wide does with FIT_WIDTH, and so does a mode out of range.
  EXPECT_NEAR(tall.drawFsMaxOffset(FIT_WIDTH), 2 * w / 0.5f - 2 * h, 1e-5f);
  EXPECT_NEAR(wide.drawFsMaxOffset(FIT_HEIGHT_LEFT), 2 * h * 4 - 2 * w, 1e-5f);
  EXPECT_EQ(wide.drawFsMaxOffset(FIT_WIDTH), 0);
  EXPECT_EQ(wide.drawFsMaxOffset(-1), 0);
}

TEST_F(ImageDraw, MaskCoordinatesAndPixels) {
  Image col, mask;
  ASSERT_TRUE(col.create2DTry(2, 2, IMAGE_B8G8R8A8));
  ASSERT_TRUE(mask.create2DTry(2, 2, IMAGE_B8G8R8A8));
  ASSERT_TRUE(col.lock(LOCK_WRITE));
  for (Int y = 0; y < 2; y++)
    for (Int x = 0; x < 2; x++) col.color(x, y, Color(200, 100, 0, 255));
  col.unlock();
  ASSERT_TRUE(mask.lock(LOCK_WRITE));
  for (Int y = 0; y < 2; y++)
    for (Int x = 0; x < 2; x++) mask.color(x, y, Color(0, 0, 0, 128)); // half transparent
  mask.unlock();
  // Nothing for rectangles that do not meet.
  col.drawMask(WHITE, TRANSPARENT, Rect(0, 0, 1, 1), mask, Rect(2, 2, 3, 3));
  EXPECT_EQ(VI.batches().elms(), 0);
  // Over the intersection, each texture set mapped into its own rectangle.
  col.drawMask(WHITE, TRANSPARENT, Rect(0, 0, 2, 2), mask, Rect(1, 1, 3, 3));
  const DrawBatch& b = Last();
  EXPECT_EQ(b.type, VI_2D_TEX2);
  const Vtx2DTex2& lu = b.vtxAs<Vtx2DTex2>(0);
  ExpectNear(lu.pos, Vec2(1, 2), "mask pos", 0);
  ExpectNear(lu.tex[0], Vec2(0.5f, 0), "mask tex0", 0);
  ExpectNear(lu.tex[1], Vec2(0, 0.5f), "mask tex1", 0);

  // The pixels: over black with plain blending, half of the colour.
  D.alpha(ALPHA_OFF);
  // A black target leaves just colour times mask alpha: 200 * 128 / 255 is about 100 for red, 100
  // * 128 / 255 about 50 for green.
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  D.alpha(ALPHA_BLEND);
  Vec2 a = D.pixelToScreen(Vec2(0, 0)), z = D.pixelToScreen(Vec2(2, 2));
  // Pixel rows count downwards and screen y upwards, so the first pixel corner supplies max.y and
  // the second min.y.
  Rect px(a.x, z.y, z.x, a.y);
  col.drawMask(WHITE, TRANSPARENT, px, mask, px);
  D9::D3DCOLOR got = D9::Harness::BackBufferPixel(D3D, 1, 1);
  EXPECT_EQ((got >> 16) & 255, 100u);
  EXPECT_EQ((got >> 8) & 255, 50u);
}

TEST_F(ImageDraw, AnImageAtItsOwnSizeInPixels) {
  ASSERT_TRUE(img.lock(LOCK_WRITE));
  // Every texel gets its own colour. With linear filtering, a rectangle off by a fraction of a
  // pixel would mix neighbours and fail the exact comparison.
  for (Int y = 0; y < 2; y++)
    for (Int x = 0; x < 4; x++) img.color(x, y, Color(Byte(x * 50), Byte(y * 100), 9, 255));
  img.unlock();
  D.alpha(ALPHA_OFF);
  D.texFilter(1);
  D.samplersDefault(); // linear: texel centres fall on pixel centres all the same
  Vec2 a = D.pixelToScreen(Vec2(5, 7)), z = D.pixelToScreen(Vec2(9, 9));
  img.draw(Rect(a.x, z.y, z.x, a.y));
  for (Int y = 0; y < 2; y++)
    for (Int x = 0; x < 4; x++)
      EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 5 + x, 7 + y), 0xFF000009u | D9::DWORD(x * 50) << 16 | D9::DWORD(y * 100) << 8)
          << x << "," << y;
  // A 2:1 image fitted into a square of 4 x 4 pixels fills its middle two rows.
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  Image two;
  ASSERT_TRUE(two.create2DTry(2, 1, IMAGE_B8G8R8A8));
  ASSERT_TRUE(two.lock(LOCK_WRITE));
  two.color(0, 0, WHITE);
  two.color(1, 0, WHITE);
  two.unlock();
  a = D.pixelToScreen(Vec2(0, 0));
  z = D.pixelToScreen(Vec2(4, 4));
  two.drawFit(Rect(a.x, z.y, z.x, a.y));
  for (Int y = 0; y < 4; y++)
    EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 2, y), (y == 1 || y == 2) ? 0xFFFFFFFFu : 0xFF000000u) << y;
}

// Fonts and most pictures are DXT textures: the reference programs read their
// blocks (a stand-in that read them as empty drew every text invisible).
TEST_F(ImageDraw, ABlockCompressedImageDrawsItsTexels) {
  Image soft, dxt;
  ASSERT_TRUE(soft.createTry(8, 4, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1));
  ASSERT_TRUE(soft.lock(LOCK_WRITE));
  // The colour changes at x = 4, the edge between two 4 x 4 DXT blocks. Each block then holds one
  // pure colour, which compression keeps exactly, so the pixels can be compared without tolerance.
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 8; x++) soft.color(x, y, x < 4 ? Color(255, 0, 0, 255) : Color(0, 0, 255, 255));
  soft.unlock();
  ASSERT_TRUE(soft.copyTry(dxt, -1, -1, -1, IMAGE_DXT5, IMAGE_TEXTURE, 1));
  D.alpha(ALPHA_OFF);
  D.texFilter(1);
  D.samplersDefault();
  const Vec2 a = D.pixelToScreen(Vec2(3, 2)), z = D.pixelToScreen(Vec2(11, 6));
  dxt.draw(Rect(a.x, z.y, z.x, a.y));
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 8; x++)
      EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 3 + x, 2 + y), x < 4 ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
}

TEST_F(ImageDraw, SpritesAreBillboardStrips) {
  img.draw3D(RED, 0.5f, 0.25f, Vec(1, 2, 3), ALPHA_ADD);
  EXPECT_EQ(D.alphaMode, ALPHA_ADD); // it stays set
  const DrawBatch& b = Last();
  EXPECT_EQ(b.type, VI_3D_BILLBOARD);
  ASSERT_EQ(b.vtxs(), 4);
  // The corners of a billboard share the centre as their position; vertex 3 is told apart by its
  // texture coordinate (1, 1), and the size travels with each vertex.
  const Vtx3DBillboard& v = b.vtxAs<Vtx3DBillboard>(3);
  EXPECT_EQ(v.pos, Vec(1, 2, 3));
  EXPECT_EQ(v.vel, Vec(0, 0, 0));
  EXPECT_EQ(v.tex, Vec2(1, 1));
  EXPECT_EQ(v.size, Vec2(0.5f, 0.25f));
  EXPECT_EQ(v.color.r, 255);
}

// --- DisplayDraw -------------------------------------------------------------------------------------------
TEST_F(ImageDraw, LinesTrianglesAndQuads) {
  const Vec2 pts[3] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)};
  D.lines(RED, pts, 0);
  EXPECT_EQ(VI.batches().elms(), 0);
  EXPECT_EQ(VI.type(), VI_NONE); // no batch opened
  D.lines(RED, pts, 2);
  EXPECT_EQ(Last().type, VI_2D_FLAT);
  EXPECT_EQ(Last().flags, VI_LINE | VI_STRIP);
  EXPECT_EQ(Last().vtxs(), 3);
  // Too long for one buffer: line pairs, drawn as the buffer fills.
  std::vector<Vec2> many(VtxIndBuf::BUF_BYTES / 8 + 10, Vec2(0, 0));
  VI.clearBatches();
  D.lines(RED, many.data(), Int(many.size()) - 1);
  EXPECT_EQ(VI.batches()[0].flags, VI_LINE);
  Int vertices = 0;
  for (Int i = 0; i < VI.batches().elms(); i++) vertices += VI.batches()[i].vtxs();
  // Each line brings both of its ends, so n points give 2 * (n - 1) vertices. The sum over all
  // batches shows that no line is lost where one buffer ends and the next begins.
  EXPECT_EQ(vertices, 2 * (Int(many.size()) - 1));

  D.tri(RED, Vec2(0, 0), Vec2(1, 0), Vec2(0, 1));
  EXPECT_EQ(Last().vtxs(), 3);
  EXPECT_EQ(Last().flags, 0u);
  // Without fill the shape is an outline that repeats its first point to close: 4 vertices for a
  // triangle, 5 for a quad.
  D.tri(RED, Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), false);
  EXPECT_EQ(Last().vtxs(), 4);
  EXPECT_EQ(Last().vtxAs<Vtx2DFlat>(3).pos, Vec2(0, 0));
  D.quad(RED, Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1));
  EXPECT_EQ(Last().flags, VI_STRIP);
  EXPECT_EQ(Last().vtxAs<Vtx2DFlat>(2).pos, Vec2(0, 1)); // a, b, d, c
  D.quad(RED, Vec(0, 0, 1), Vec(1, 0, 1), Vec(1, 1, 1), Vec(0, 1, 1), false);
  EXPECT_EQ(Last().type, VI_3D_FLAT);
  EXPECT_EQ(Last().vtxs(), 5);
  D.lineX(RED, 0.5f, -1, 1);
  EXPECT_EQ(Last().vtxAs<Vtx2DFlat>(1).pos, Vec2(1, 0.5f));
  D.lineY(RED, 0.5f, -1, 1);
  EXPECT_EQ(Last().vtxAs<Vtx2DFlat>(0).pos, Vec2(0.5f, -1));
}

TEST_F(ImageDraw, TheMathLayersPrimitivesThroughTheBatcher) {
  D.rect(RED, Rect(0, 0, 1, 1));
  EXPECT_EQ(Last().type, VI_2D_COL);
  D.rectL(RED, Rect(0, 0, 1, 1));
  EXPECT_EQ(Last().flags, VI_LINE);
  D.dot(RED, Vec2(0, 0));
  D.rectBorder(RED, Rect(0, 0, 1, 1), 0.1f);
  D.rectShaded(RED, WHITE, Rect(0, 0, 1, 1), 0.1f);
  D.rectShadedX(RED, WHITE, Rect(0, 0, 1, 1));
  D.rectShadedY(RED, WHITE, Rect(0, 0, 1, 1));
  D.line(RED, Vec2(0, 0), Vec2(1, 0), 0.1f);
  D.circle(RED, 0.5f, Vec2(0, 0));
  // Nine calls, nine batches: even the shapes made of several parts must stay in one.
  EXPECT_EQ(VI.batches().elms(), 9);
  EXPECT_EQ(VI.type(), VI_NONE); // each ends its batch
}

TEST_F(ImageDraw, ShadowsUseTheSkinsShadowImage) {
  D.shadow(100, Rect(0, 0, 1, 1), 0.1f, 0.5f);
  EXPECT_EQ(VI.batches().elms(), 0); // no skin image
  // Static so that the lambda can use it without a capture, which keeps it convertible to a plain
  // function pointer.
  static Image* skin = nullptr;
  skin = &img;
  DisplayDraw::SkinShadow = [] { return static_cast<const Image*>(skin); };
  D.shadow(100, Rect(0, 0, 1, 1), 0.1f, 0.5f);
  const DrawBatch& b = Last();
  EXPECT_EQ(b.ind.elms(), 54);
  EXPECT_EQ(b.color, Color(0, 0, 0, 100));
  // The rectangle grows by 0.1 on each side, then moves right and down by 0.1 * 0.5 = 0.05. The
  // left is -0.1 + 0.05 = -0.05 and the right 1.1 + 0.05 = 1.15.
  ExpectNear(Pos(b, 0), Vec2(-0.05f, 1.05f), "shadow lu", 0);
  ExpectNear(Pos(b, 15), Vec2(1.15f, -0.15f), "shadow rd", 15);
  ExpectNear(Tex(b, 5), Vec2(0.33f, 0.33f), "shadow tex", 5);
  D.shadowRect(100, Rect(0, 0, 1, 1), 0.1f);
  // 48 indices mean that the middle cell is left out, and the corner at (-0.1, 1.1) shows growth
  // without a shift.
  EXPECT_EQ(Last().ind.elms(), 48);
  ExpectNear(Pos(Last(), 0), Vec2(-0.1f, 1.1f), "band", 0);
  // Centre (0.5, 0.5) with size 1 x 1 is the same rectangle as above, so the corner must match
  // that of the first shadow.
  D.shadowC(100, Vec2(0.5f, 0.5f), 1, 1, 0.1f, 0.5f);
  ExpectNear(Pos(Last(), 0), Vec2(-0.05f, 1.05f), "centred", 0);
}
} // namespace image_draw_test

// Draws the batcher holds back: a run of batches that would set the device
// the same way reaches it as one draw, with the pixels the separate draws
// give; anything that changes what the next draw would set, or that reaches
// the device, draws what is held first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "graphics/color.h"
#include "graphics/image.h"
#include "graphics/main_shader.h"
#include "graphics/shader.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/win32/api_log.h"
#include "shader_fixture.h"

using namespace MV;

namespace held_draw_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

constexpr Int Side = 24; // the pixels compared: the top-left Side x Side

class HeldDraws : public MVTest::GraphicsState {
 protected:
  Image img, other;

  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    D.coordsUpdate();
    D.alpha(ALPHA_BLEND);
    Fill(img, 4, 4, [](Int x, Int y) { return Color(Byte(60 * x), Byte(60 * y), 200, Byte(100 + 40 * x)); });
    Fill(other, 4, 4, [](Int x, Int y) { return Color(250, Byte(50 * x), Byte(50 * y), 180); });
    Clear();
  }
  void TearDown() override {
    VI.cancel();
    img.del();
    other.del();
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  static void Fill(Image& i, Int w, Int h, const std::function<Color(Int, Int)>& c) {
    ASSERT_TRUE(i.create2DTry(w, h, IMAGE_B8G8R8A8));
    ASSERT_TRUE(i.lock(LOCK_WRITE));
    for (Int y = 0; y < h; y++)
      for (Int x = 0; x < w; x++) i.color(x, y, c(x, y));
    i.unlock();
  }
  static void Clear() {
    ALPHA_MODE a = ALPHA_MODE(D.alphaMode);
    D.alpha(ALPHA_OFF);
    D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF102030u, 1, 0);
    D.alpha(a);
    D9::Harness::ClearDrawLog(D3D);
  }
  // Pixel rectangle (x0, y0) to (x1, y1) in screen units.
  static Rect Px(Flt x0, Flt y0, Flt x1, Flt y1) {
    Vec2 a = D.pixelToScreen(Vec2(x0, y0)), z = D.pixelToScreen(Vec2(x1, y1));
    return Rect(a.x, z.y, z.x, a.y);
  }
  static std::vector<D9::D3DCOLOR> Pixels() {
    std::vector<D9::D3DCOLOR> p;
    for (Int y = 0; y < Side; y++)
      for (Int x = 0; x < Side; x++) p.push_back(D9::Harness::BackBufferPixel(D3D, x, y));
    return p;
  }
  // The scene's steps drawn as they come, then again with each step's draws
  // reaching the device before the next step: the same pixels; the device
  // draws of the first.
  size_t SamePixelsAsSeparateDraws(const std::function<void(Int)>& scene, Int steps) {
    Clear();
    for (Int i = 0; i < steps; i++) scene(i);
    std::vector<D9::D3DCOLOR> joined = Pixels();
    size_t                    draws = D9::Harness::DrawLog(D3D).size();
    Clear();
    for (Int i = 0; i < steps; i++) {
      scene(i);
      DrawHeldNow();
    }
    EXPECT_GE(D9::Harness::DrawLog(D3D).size(), size_t(steps));
    EXPECT_EQ(Pixels(), joined);
    return draws;
  }
};

TEST_F(HeldDraws, ARunOfTheSameImageIsOneDrawWithTheSamePixels) {
  // Overlapping, half transparent: the order of the quads shows in the pixels.
  const Color c(255, 230, 200, 160), ca(10, 0, 20, 0);
  size_t draws = SamePixelsAsSeparateDraws(
      [&](Int i) { img.draw(c, ca, Px(Flt(i), Flt(i % 5), Flt(i + 6), Flt(i % 5 + 7))); }, 16);
  EXPECT_EQ(draws, 1u);
  // Each recorded batch stays what it was; the strips of the one draw keep
  // every triangle and add degenerate ones only.
  std::vector<D9::Harness::DrawRecord> log = D9::Harness::DrawLog(D3D);
  ASSERT_EQ(log.size(), 16u);
  Clear();
  for (Int i = 0; i < 16; i++) img.draw(c, ca, Px(Flt(i), 0, Flt(i + 2), 2));
  log = D9::Harness::DrawLog(D3D);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].type, D9::D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(log[0].prims, 16u * 6 - 4);
  EXPECT_TRUE(D9::Harness::DrawProblems(D3D).empty());
}

TEST_F(HeldDraws, WhatChangesTheNextDrawDrawsTheHeldOneFirst) {
  struct Row {
    const char*           what;
    std::function<void()> between;
  } rows[] = {
      {"blending", [] { D.alpha(ALPHA_ADD); }},
      {"the view's constants", [] { D.scale(D.scale() * 0.5f); }},
      {"the texture's pixels", [this] {
         ASSERT_TRUE(img.lock(LOCK_WRITE));
         img.color(1, 1, Color(0, 255, 0, 255));
         img.unlock();
       }},
      {"a clear", [] { D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0); }},
      {"a coloured rectangle", [] { DisplayDraw::rect(Color(0, 0, 255, 128), Px(2, 2, 9, 9)); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Color c(255, 255, 255, 200);
    size_t      draws = SamePixelsAsSeparateDraws(
        [&](Int i) {
          if (i == 0) { // each pass from the same start
            D.alpha(ALPHA_BLEND);
            D.scale(1);
            ASSERT_TRUE(img.lock(LOCK_WRITE));
            img.color(1, 1, Color(90, 90, 255, 255));
            img.unlock();
          }
          if (i == 1) r.between();
          img.draw(c, TRANSPARENT, Px(Flt(3 * i), 1, Flt(3 * i + 8), 9));
        },
        3);
    EXPECT_GE(draws, 2u);
  }
  D.scale(1);
}

TEST_F(HeldDraws, AnotherColourOrImageIsADrawOfItsOwn) {
  size_t draws = SamePixelsAsSeparateDraws(
      [&](Int i) {
        const Image& which = i == 2 ? other : img;
        which.draw(Color(255, 255, 255, i == 4 ? 90 : 200), TRANSPARENT, Px(Flt(2 * i), 2, Flt(2 * i + 7), 9));
      },
      6);
  EXPECT_EQ(draws, 5u); // 0 and 1 join; 2 (another image), 3, 4 (another colour) and 5 are draws of their own
}

TEST_F(HeldDraws, StripsOfAnyLengthListsAndIndexedBatchesJoin) {
  // A flat strip of five vertices (three triangles), then ones of four: each
  // joined strip starts at an even vertex.
  VI.color(Color(200, 40, 40, 150));
  auto strip = [](Int i, Int n) {
    VI.setType(VI_2D_FLAT, VI_STRIP);
    Vtx2DFlat* v = static_cast<Vtx2DFlat*>(VI.addVtx(n));
    for (Int k = 0; k < n; k++) v[k].pos = D.pixelToScreen(Vec2(Flt(2 * i + 3 * (k / 2)), Flt(2 + 6 * (k % 2) + i)));
    VI.end();
  };
  size_t draws = SamePixelsAsSeparateDraws([&](Int i) { strip(i, i == 0 ? 5 : 4); }, 4);
  EXPECT_EQ(draws, 1u);
  // Lists drawn without indices stop at their last whole primitive: the
  // leftover vertex of the first is not joined to the next.
  auto lines = [](Int i, Int n) {
    VI.setType(VI_2D_FLAT, VI_LINE);
    Vtx2DFlat* v = static_cast<Vtx2DFlat*>(VI.addVtx(n));
    for (Int k = 0; k < n; k++) v[k].pos = D.pixelToScreen(Vec2(Flt(1 + 5 * (k % 2)), Flt(3 * i + k) + 0.5f));
    VI.end();
  };
  draws = SamePixelsAsSeparateDraws([&](Int i) { lines(i, i == 0 ? 3 : 2); }, 3);
  EXPECT_EQ(draws, 1u);
  // Coloured rectangles (vertices with indices).
  draws = SamePixelsAsSeparateDraws(
      [&](Int i) {
        VI.rect(Color(Byte(40 * i), 200, 90, 170), Px(Flt(2 * i), Flt(i), Flt(2 * i + 9), Flt(i + 9)));
        VI.end();
      },
      5);
  EXPECT_EQ(draws, 1u);
}
// An image drawn behind a held draw of its kind goes straight into it: what
// reaches the device, the constants, the batcher and its record must be
// what the drawing form's steps, made one by one, leave.
struct Outcome {
  std::vector<std::string>  calls; // the device's, with their arguments
  std::vector<D9::D3DCOLOR> pixels;
  std::vector<Byte>         params; // "Color" and "VtxNrmMulAdd" with their changed flags
  std::vector<Byte>         batches;
  Color                     color;
};

using DrawFn = std::function<void(const Image&, const Color*, const Color*, const Rect&)>;

TEST_F(HeldDraws, AnImageDrawLeavesWhatItsStepsLeave) {
  // The form's steps by hand: colours, image, a strip of four, its end.
  const DrawFn steps = [](const Image& i, const Color* c, const Color* ca, const Rect& r) {
    if (c) {
      VI.color(*c);
      VtxIndBuf::SetColorAdd(*ca);
    }
    VI.image(&i);
    VI.setType(c ? VI_2D_TEX_COL : VI_2D_TEX, VI_STRIP);
    Vtx2DTex* v = static_cast<Vtx2DTex*>(VI.addVtx(4));
    ASSERT_NE(v, nullptr);
    Vec2 t = i.texRatio();
    v[0] = {Vec2(r.min.x, r.max.y), Vec2(0, 0)};
    v[1] = {Vec2(r.max.x, r.max.y), Vec2(t.x, 0)};
    v[2] = {Vec2(r.min.x, r.min.y), Vec2(0, t.y)};
    v[3] = {Vec2(r.max.x, r.min.y), Vec2(t.x, t.y)};
    VI.end();
  };
  const DrawFn form = [](const Image& i, const Color* c, const Color* ca, const Rect& r) {
    if (c) i.draw(*c, *ca, r);
    else i.draw(r);
  };
  const Color c(255, 230, 200, 160), ca(10, 0, 20, 0), c2(120, 255, 90, 200);
  struct Row {
    const char*                   what;
    std::function<void(DrawFn&)> scene;
  } rows[] = {
      {"a run", [&](DrawFn& d) { for (Int i = 0; i < 5; i++) d(img, &c, &ca, Px(Flt(i), 1, Flt(i + 6), 8)); }},
      {"another colour, added colour, image, then plain",
       [&](DrawFn& d) {
         d(img, &c, &ca, Px(0, 0, 6, 6));
         d(img, &c2, &ca, Px(2, 1, 8, 7));
         d(img, &c2, &c, Px(3, 2, 9, 8));
         d(other, &c2, &c, Px(4, 3, 10, 9));
         d(other, null, null, Px(5, 4, 11, 10));
         d(other, null, null, Px(6, 5, 12, 11));
         d(img, null, null, Px(7, 6, 13, 12));
       }},
      {"a technique of the caller's",
       [&](DrawFn& d) {
         d(img, &c, &ca, Px(0, 0, 6, 6));
         VI.shader(FindTech(&MainShader, "DrawTexC"));
         d(img, &c, &ca, Px(2, 1, 8, 7));
         d(img, &c, &ca, Px(3, 2, 9, 8));
       }},
      {"a clip",
       [&](DrawFn& d) {
         d(img, &c, &ca, Px(0, 0, 9, 9));
         DisplayState::clip(Px(2, 2, 7, 7));
         d(img, &c, &ca, Px(1, 1, 10, 10));
         DisplayState::clip(null);
         d(img, &c, &ca, Px(3, 3, 12, 12));
       }},
      {"blending",
       [&](DrawFn& d) {
         d(img, &c, &ca, Px(0, 0, 6, 6));
         D.alpha(ALPHA_ADD);
         d(img, &c, &ca, Px(2, 1, 8, 7));
         D.alpha(ALPHA_BLEND);
         d(img, &c, &ca, Px(3, 2, 9, 8));
       }},
      {"the depth test locked on, culling, the batcher's cull flag",
       [&](DrawFn& d) {
         d(img, &c, &ca, Px(0, 0, 6, 6));
         DisplayState::zLock(true);
         d(img, &c, &ca, Px(1, 1, 7, 7));
         DisplayState::zUnlock();
         d(img, &c, &ca, Px(2, 2, 8, 8));
         DisplayState::cull(true);
         d(img, &c, &ca, Px(3, 3, 9, 9));
         VI.cull(true);
         d(img, &c, &ca, Px(4, 4, 10, 10));
       }},
      {"wrapped addressing",
       [&](DrawFn& d) {
         d(img, &c, &ca, Px(0, 0, 6, 6));
         VI.wrap();
         d(img, &c, &ca, Px(2, 1, 8, 7));
         d(img, &c, &ca, Px(3, 2, 9, 8));
       }},
      {"other draws between",
       [&](DrawFn& d) {
         d(img, &c, &ca, Px(0, 0, 6, 6));
         DisplayDraw::rect(Color(0, 0, 255, 128), Px(2, 2, 9, 9));
         d(img, &c, &ca, Px(2, 1, 8, 7));
         D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
         d(img, &c, &ca, Px(3, 2, 9, 8));
         ASSERT_TRUE(other.lock(LOCK_WRITE));
         other.color(0, 0, Color(0, 255, 0, 255));
         other.unlock();
         d(img, &c, &ca, Px(4, 3, 10, 9));
       }},
      // A join in the colours of the last one sets nothing again: what
      // changed the constants since, or joined otherwise, must still count.
      {"the colours set elsewhere between",
       [&](DrawFn& d) {
         d(img, &c, &ca, Px(0, 0, 6, 6));
         d(img, &c, &ca, Px(0, 1, 6, 7));
         MainShader.Color0->set(c2);
         MainShader.Color1->set(c2);
         d(img, &c, &ca, Px(1, 1, 7, 7));
         MainShader.Color1->set(c);
         d(img, &c, &ca, Px(2, 2, 8, 8));
         d(img, &c, &ca, Px(3, 3, 9, 9));
       }},
      {"the view's constant changed, then put back",
       [&](DrawFn& d) {
         d(img, &c, &ca, Px(0, 0, 6, 6));
         d(img, &c, &ca, Px(1, 1, 7, 7));
         FindShaderParam("Coords")->set(Vec2(0.5f, 0.5f));
         d(img, &c, &ca, Px(2, 2, 8, 8));
         D.coordsUpdate();
         d(img, &c, &ca, Px(4, 4, 10, 10));
         d(img, &c, &ca, Px(5, 5, 11, 11));
       }},
      {"a strip of the steps joining between",
       [&](DrawFn& d) {
         d(img, &c, &ca, Px(0, 0, 6, 6));
         steps(img, &c, &ca, Px(1, 1, 7, 7));
         d(img, &c, &ca, Px(2, 2, 8, 8));
         steps(img, &c2, &ca, Px(3, 3, 9, 9));
         d(img, &c, &ca, Px(4, 4, 10, 10));
         d(img, &c2, &ca, Px(5, 5, 11, 11));
       }},
  };
  auto run = [&](const Row& r, DrawFn d, Bool record) {
    D.alpha(ALPHA_BLEND);
    DisplayState::cull(false);
    MainShader.Color0->set(Color(1, 2, 3, 4));
    MainShader.Color1->set(Color(5, 6, 7, 8));
    // Each run from the same device state: another type's batch last, one
    // that fills both device buffers (so that the next draw starts them afresh).
    VI.setType(VI_2D_FLAT);
    Ptr     fill = null;
    UShort* fill_ind = null;
    EXPECT_EQ(VI.addVtxInd(VI.vtxCapacity(), fill, VI.indCapacity(), fill_ind), 0);
    std::memset(fill, 0, size_t(VI.vtxCapacity()) * sizeof(Vtx2DFlat));
    std::memset(fill_ind, 0, size_t(VI.indCapacity()) * sizeof(UShort));
    VI.end();
    DrawHeldNow();
    Clear();
    PW::Log().clear();
    VI.clearBatches();
    VI.record(record);
    r.scene(d);
    DrawHeldNow();
    Outcome o;
    for (const Platform::CallRecord& call : PW::Log().records())
      if (call.function.rfind("IDirect3D", 0) == 0) o.calls.push_back(call.function + "(" + call.args + ")");
    o.pixels = Pixels();
    for (const ShaderParam* p : {FindShaderParam("Color"), MainShader.VtxNrmMulAdd}) {
      o.params.insert(o.params.end(), p->data, p->data + p->gpuSize);
      o.params.push_back(Byte(*p->changed));
    }
    o.params.push_back(Byte(*MainShader.Color0->changed));
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const DrawBatch& b = VI.batches()[i];
      o.batches.insert(o.batches.end(), {b.type, b.flags, Byte(b.prims), Byte(b.drawn), b.color.r, b.color.a});
      o.batches.insert(o.batches.end(), b.vtx.data(), b.vtx.data() + b.vtx.elms());
    }
    o.color = VI.color();
    VI.record(true);
    return o;
  };
  for (const Row& r : rows)
    for (Bool record : {true, false}) {
      SCOPED_TRACE(testing::Message() << r.what << (record ? ", recorded" : ""));
      Outcome a = run(r, form, record), b = run(r, steps, record);
      EXPECT_FALSE(a.calls.empty());
      // The first call that differs, with what the other run made there.
      size_t at = 0;
      while (at < a.calls.size() && at < b.calls.size() && a.calls[at] == b.calls[at]) at++;
      EXPECT_EQ(at, std::max(a.calls.size(), b.calls.size()))
          << (at < a.calls.size() ? a.calls[at] : "(end)") << " against " << (at < b.calls.size() ? b.calls[at] : "(end)");
      EXPECT_EQ(a.pixels, b.pixels);
      EXPECT_EQ(a.params, b.params);
      EXPECT_EQ(a.batches, b.batches);
      EXPECT_EQ(a.color, b.color);
    }
}
} // namespace held_draw_test

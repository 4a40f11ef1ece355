// Captures of the back buffer through the device's read-back, byte for byte:
// the plain copy, the alpha rules, the scene-depth mask, failures, and the
// screenshots written from it.
#include <gtest/gtest.h>

#include <string>

#include "file/fs.h"
#include "graphics/image.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "shader_fixture.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace renderer_capture_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

class RendererCapture : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    RendererHooksSet(); // other fixtures' displays go without the renderer
    ASSERT_TRUE(Renderer.rtCreate());
    Renderer.set(&Renderer.backBuffer, &Renderer.dsMain, true);
    D.viewRect(null); // "Coords" of the loaded shader
    // A cleared back buffer with a 2 x 2 image drawn at pixels (0, 0)..(2, 2).
    D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0x00204060u, 1, 0); // alpha byte 0
    Image src;
    ASSERT_TRUE(src.create2DTry(2, 2, IMAGE_B8G8R8A8));
    ASSERT_TRUE(src.lock(LOCK_WRITE));
    src.color(0, 0, Color(255, 0, 0, 255));
    src.color(1, 0, Color(0, 255, 0, 255));
    src.color(0, 1, Color(0, 0, 255, 255));
    src.color(1, 1, Color(255, 255, 255, 128));
    src.unlock();
    D.alpha(ALPHA_OFF);
    Vec2 a = D.pixelToScreen(Vec2(0, 0)), z = D.pixelToScreen(Vec2(2, 2));
    VI.shader(MainShader.Draw);
    src.draw(Rect(a.x, z.y, z.x, a.y));
    VI.end();
    ASSERT_EQ(D9::Harness::BackBufferPixel(D3D, 0, 0), 0xFFFF0000u);
  }
  void TearDown() override {
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  // The scene depth: the left half at `left`, the right half at `right` (of a view range of 1).
  static void FillPos(Byte left, Byte right) {
    D.viewRange(1);
    D9::RECT l{0, 0, 400, 600}, r{400, 0, 800, 600};
    ASSERT_EQ(D3D->ColorFill(Renderer.pos.surface(), &l, D9::D3DCOLOR(left) << 16), D9::D3D_OK);
    ASSERT_EQ(D3D->ColorFill(Renderer.pos.surface(), &r, D9::D3DCOLOR(right) << 16), D9::D3D_OK);
  }
};

TEST_F(RendererCapture, TheBackBufferIsReadBackByteForByte) {
  RendererClass& r = Renderer;
  ASSERT_TRUE(r.captureRT());
  EXPECT_EQ(r.captureImage.mode(), IMAGE_SURF_SYSMEM);
  EXPECT_EQ(r.captureImage.hwX(), 800);
  ASSERT_TRUE(r.captureImage.lock(LOCK_READ));
  for (Int y = 0; y < 600; y += 7)
    for (Int x = 0; x < 800; x += 3)
      ASSERT_EQ(r.captureImage.pixel(x, y), D9::Harness::BackBufferPixel(D3D, x, y)) << x << "," << y;
  for (Int y = 0; y < 2; y++)
    for (Int x = 0; x < 2; x++) ASSERT_EQ(r.captureImage.pixel(x, y), D9::Harness::BackBufferPixel(D3D, x, y));
  r.captureImage.unlock();
  // The same size and type again: the image is kept, only read back.
  const Image::Surface* kept = r.captureImage.surface();
  PW::Log().clear();
  ASSERT_TRUE(r.captureRT(&r.backBuffer));
  EXPECT_EQ(r.captureImage.surface(), kept);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_CreateOffscreenPlainSurface"), 0u);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_GetRenderTargetData"), 1u);
}

TEST_F(RendererCapture, ImagesGetOpaqueAlphaUnlessAlphaIsAsked) {
  Image img;
  ASSERT_TRUE(Renderer.capture(img, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false));
  EXPECT_EQ(img.x(), 800);
  EXPECT_EQ(img.color(5, 5), Color(0x20, 0x40, 0x60, 255)); // the back buffer's alpha byte was 0
  EXPECT_EQ(img.color(1, 1), Color(255, 255, 255, 255));
  // A smaller image of a type without alpha, and the captured type.
  ASSERT_TRUE(Renderer.capture(img, 100, 50, IMAGE_R8G8B8, IMAGE_SOFT, 1, false));
  EXPECT_EQ(img.x(), 100);
  EXPECT_EQ(img.y(), 50);
  EXPECT_EQ(img.hwType(), IMAGE_R8G8B8);
  ASSERT_TRUE(Renderer.capture(img, -1, -1, 0, IMAGE_SOFT, 1, false));
  EXPECT_EQ(img.hwType(), IMAGE_B8G8R8A8);
}

TEST_F(RendererCapture, WithAlphaTheSceneDepthMasksIt) {
  FillPos(255, 0); // the left half at the far end, the right half drawn
  Image img;
  ASSERT_TRUE(Renderer.capture(img, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, true));
  EXPECT_EQ(img.color(100, 300).a, 0);
  EXPECT_EQ(img.color(700, 300).a, 255);
  EXPECT_EQ(img.color(700, 300).r, 0x20);
  // A smaller image takes the mask resized.
  ASSERT_TRUE(Renderer.capture(img, 200, 150, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, true));
  EXPECT_EQ(img.color(10, 75).a, 0);
  EXPECT_EQ(img.color(190, 75).a, 255);
}

TEST_F(RendererCapture, FailuresDeleteTheImage) {
  struct Row {
    const char* what;
    Int         type;
    const char* fault;
  } rows[] = {
      {"a failed read-back", IMAGE_B8G8R8A8, "GetRenderTargetData"},
      {"a type past the colour rows", IMAGE_DXT1, nullptr},
      {"a depth type", IMAGE_INTZ, nullptr},
      {"a type outside the table", 200, nullptr},
  };
  for (const Row& r : rows) {
    Image img;
    ASSERT_TRUE(img.createSoftTry(4, 4, 1, IMAGE_B8G8R8A8));
    if (r.fault) PW::FailNext(r.fault);
    EXPECT_FALSE(Renderer.capture(img, -1, -1, r.type, IMAGE_SOFT, 1, false)) << r.what;
    EXPECT_FALSE(img.is()) << r.what;
  }
  PW::FailNext("GetRenderTargetData");
  EXPECT_FALSE(Renderer.captureRT());
}

TEST_F(RendererCapture, ScreenshotsCarryNoAlphaUnlessAsked) {
  MVTest::TempDir dir;
  const Str plain((dir.path() + "/shots/a/plain.bmp").c_str()), masked((dir.path() + "/masked.png").c_str());
  ASSERT_TRUE(Renderer.screenShot(plain, false)); // the folders are made
  Image back;
  ASSERT_TRUE(back.ImportTry(plain));
  EXPECT_EQ(ImageTI[back.type()].a, 0); // no alpha channel in the file
  EXPECT_EQ(back.color(0, 0), Color(255, 0, 0, 255));
  EXPECT_EQ(back.color(300, 200), Color(0x20, 0x40, 0x60, 255));
  FillPos(0, 255);
  ASSERT_TRUE(Renderer.screenShot(masked, true));
  ASSERT_TRUE(back.ImportTry(masked, IMAGE_B8G8R8A8, IMAGE_SOFT));
  EXPECT_EQ(back.color(100, 100).a, 255);
  EXPECT_EQ(back.color(700, 100).a, 0);
  PW::FailNext("GetRenderTargetData");
  EXPECT_FALSE(Renderer.screenShot(plain, false));
}

TEST_F(RendererCapture, ScreenshotsTakeTheFirstFreeNumber) {
  MVTest::TempDir dir;
  const std::string folder = dir.path() + "/ScreenShot/";
  const Str         name(folder.c_str()), ext(u"bmp");
  ASSERT_TRUE(FCreateDirs(name));
  ASSERT_TRUE(MVTest::WriteFile(folder + "0.bmp", "taken"));
  ASSERT_TRUE(Renderer.screenShots(name, ext, false));
  EXPECT_TRUE(MVTest::Exists(folder + "1.bmp"));
  EXPECT_EQ(MVTest::ReadFile(folder + "0.bmp"), "taken");
  ASSERT_TRUE(Renderer.screenShots(name, ext, false));
  EXPECT_TRUE(MVTest::Exists(folder + "2.bmp"));
  // Every name taken: nothing written.
  for (int n = 3; n < 10000; n++) ASSERT_TRUE(MVTest::WriteFile(folder + std::to_string(n) + ".bmp", ""));
  const std::string before = MVTest::ReadFile(folder + "9999.bmp");
  EXPECT_FALSE(Renderer.screenShots(name, ext, false));
  EXPECT_EQ(MVTest::ReadFile(folder + "9999.bmp"), before);
  EXPECT_FALSE(MVTest::Exists(folder + "10000.bmp"));
}
} // namespace renderer_capture_test

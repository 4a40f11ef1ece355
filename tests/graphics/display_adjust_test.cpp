// Fitting the mode to the adapter and the present parameters that follow,
// and the clears and scenes of the display.
#include "display_fixture.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

class DisplayAdjustTest : public MVTest::DisplayFixture {};

// Each row lists the settings first and then the parameters they must lead to. The refresh rate is
// passed on only in exclusive full screen: 85 is wanted in the windowed row and in the full screen
// window too, yet both expect 0. Synchronising changes two parameters together, the interval to
// ONE and the back buffers from one to two.
TEST_F(DisplayAdjustTest, ThePresentParametersFollowTheSettings) {
  EXPECT_FALSE(D.adjustSettings()); // no Direct3D object yet
  PW::Harness::SetDisplayModes({{800, 600, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 32, 85}});
  Create(800, 600, false);
  struct Row {
    const char* why;
    Int x, y;
    Bool full, sync, windowedFull, refuseA8;
    Int freq;
    D9::UINT bw, bh;
    D9::D3DFORMAT format;
    D9::UINT count, interval, refresh;
    D9::BOOL windowed;
  } rows[] = {
      {"windowed", 640, 480, false, false, false, false, 85, 640, 480, D9::D3DFMT_A8R8G8B8, 1,
       D9::D3DPRESENT_INTERVAL_IMMEDIATE, 0, 1},
      {"full screen with a refresh rate", 1024, 768, true, false, false, false, 85, 1024, 768, D9::D3DFMT_A8R8G8B8, 1,
       D9::D3DPRESENT_INTERVAL_IMMEDIATE, 85, 0},
      {"synchronised", 1024, 768, true, true, false, false, 0, 1024, 768, D9::D3DFMT_A8R8G8B8, 2,
       D9::D3DPRESENT_INTERVAL_ONE, 0, 0},
      {"full screen in a window", 1024, 768, true, false, true, false, 85, 1024, 768, D9::D3DFMT_A8R8G8B8, 1,
       D9::D3DPRESENT_INTERVAL_IMMEDIATE, 0, 1},
      {"no alpha in the back buffer", 800, 600, false, false, false, true, 0, 800, 600, D9::D3DFMT_X8R8G8B8, 1,
       D9::D3DPRESENT_INTERVAL_IMMEDIATE, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    App.flag = r.windowedFull ? UInt(APP_WINDOWED_FULL_SCREEN) : 0u;
    // Nothing in the loop takes a refusal back, so the row that refuses the format stands last.
    if (r.refuseA8) D9::Harness::RefuseFormat(D9::D3DFMT_A8R8G8B8);
    D.freqWant(r.freq).sync(r.sync).mode(r.x, r.y, r.full);
    const D9::D3DPRESENT_PARAMETERS& p = D3DPP;
    EXPECT_EQ(p.BackBufferWidth, r.bw);
    EXPECT_EQ(p.BackBufferHeight, r.bh);
    EXPECT_EQ(p.BackBufferFormat, r.format);
    EXPECT_EQ(p.BackBufferCount, r.count);
    EXPECT_EQ(p.PresentationInterval, r.interval);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, r.refresh);
    EXPECT_EQ(p.Windowed, r.windowed);
    EXPECT_EQ(p.MultiSampleType, D9::D3DMULTISAMPLE_NONE); // the renderer multisamples its own targets
    EXPECT_EQ(p.SwapEffect, D9::D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.hDeviceWindow, window);
    EXPECT_FALSE(p.EnableAutoDepthStencil);
    // D3DPP is only the request; this reads the format from the device itself, so a change that
    // never reached it would fail here.
    EXPECT_EQ(D9::Harness::PresentParameters(D3D).BackBufferFormat, r.format); // the device took them
  }
  // The exact mode is searched from the end; the device reports the rate it runs at.
  D.freqWant(0).sync(false).mode(1024, 768, 1);
  EXPECT_EQ(D.x(), 1024);
  // Passing through 800 by 600 makes the return to 1024 by 768 a real change of mode, now with 85
  // wanted. That size is listed at 60 and at 85, so the rate decides between them.
  D.freqWant(85).mode(800, 600, 1).mode(1024, 768, 1);
  EXPECT_EQ(D.freq(), 85);
}

TEST_F(DisplayAdjustTest, ClearsAndScenes) {
  Create(800, 600);
  // Creation leaves a scene open, so the test can begin by ending one.
  D.endScene();
  EXPECT_FALSE(D.inScene());
  EXPECT_FALSE(D9::Harness::InScene(D3D));
  D.endScene(); // twice: nothing
  D.beginScene();
  D.beginScene();
  EXPECT_TRUE(D9::Harness::InScene(D3D));
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_BeginScene"), 1u + 1u); // creation's and this one
  D.clear(Color(0x10, 0x20, 0x30, 0x40));
  // The pixel is read as alpha, red, green, blue from the top byte down, so alpha 0x40 comes
  // first.
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 5, 5), 0x40102030u);
  D.clearCol(Color(1, 2, 3, 255));
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 799, 599), 0xFF010203u);
  // Depth and stencil only where a depth buffer is bound.
  PW::Log().clear();
  D.clearZ();
  D.clearDS(7);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Clear"), 0u);
  D.clear(Color(0, 0, 0, 0));
  EXPECT_EQ(Logged("IDirect3DDevice9_Clear", "0|0x1|0x0|1000|0"), 1u);
  Image depth, depth_only; // with stencil bits, and without
  ASSERT_TRUE(depth.createTry(800, 600, 1, IMAGE_D24S8, IMAGE_DS, 1, false));
  ASSERT_TRUE(depth_only.createTry(800, 600, 1, IMAGE_D24X8, IMAGE_DS, 1, false));
  Renderer.set(Renderer.boundTarget(0), &depth, false);
  PW::Log().clear();
  D.clear(Color(0, 0, 0, 0));
  D.clearZ();
  D.clearDS(7);
  Renderer.set(Renderer.boundTarget(0), &depth_only, false);
  D.clearDS(7);
  auto clears = PW::Log().records("IDirect3DDevice9_Clear");
  ASSERT_EQ(clears.size(), 4u);
  // The second field holds the Direct3D clear flags: 1 for the target, 2 for depth, 4 for stencil.
  // A plain clear takes target and depth (0x3) and leaves the stencil alone, clearZ takes depth
  // (0x2), and clearDS takes both (0x6). With the D24X8 buffer clearDS drops the stencil flag,
  // though the value 7 is still passed along.
  EXPECT_EQ(clears[0].args, "0|0x3|0x0|1000|0");
  EXPECT_EQ(clears[1].args, "0|0x2|0x0|1000|0");
  EXPECT_EQ(clears[2].args, "0|0x6|0x0|1000|7");
  EXPECT_EQ(clears[3].args, "0|0x2|0x0|1000|7");
  // The depth image is unbound before the two are deleted, so the renderer keeps no deleted image.
  Renderer.set(Renderer.boundTarget(0), nullptr, false);
  depth.del();
  depth_only.del();
  D.del();
  // Emptied after the deletion, whose own calls would otherwise be counted below.
  PW::Log().clear();
  D.clear(Color(1, 1, 1, 1));
  D.beginScene();
  EXPECT_EQ(PW::Log().records().size(), 0u); // nothing without a device
}
} // namespace

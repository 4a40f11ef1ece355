#include <gtest/gtest.h>

#include "graphics/display_hooks.h"
#include "graphics/image.h"
#include "graphics/vtx_ind_buf.h"
#include "platform/d3d9/d3d9.h"
#include "input_fixture.h"
#include "platform/win32/win32_cursor.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::InputFixture;
using MVTest::Remake;

namespace mouse_test {
namespace PW = ::Platform::Win32;
class MouseTest : public InputFixture {
 protected:
  // The rectangle the Windows cursor is held in; "free" when none.
  static std::string Clip() {
    PW::RECT r;
    if (!PW::Harness::ClipCursorRect(&r)) return "free";
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  // A client rectangle in desktop pixels, as text.
  std::string Desktop(int l, int t, int r, int b) const {
    PW::POINT a{l, t}, c{r, b};
    PW::ClientToScreen(Window(), &a);
    PW::ClientToScreen(Window(), &c);
    return std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(c.x) + "," + std::to_string(c.y);
  }
  static PW::POINT Cursor() {
    PW::POINT p;
    PW::GetCursorPos(&p);
    return p;
  }
};

TEST_F(MouseTest, PixelConversionRoundsHalvesAwayFromZero) {
  Start(0, true);
  Int x = D.x(), y = D.y();
  Flt w = D.w(), h = D.h();
  ASSERT_GT(x, 1);
  struct Case {
    Vec2  screen;
    VecI2 pixel;
  } cases[] = {{Vec2(-w, h), VecI2(0, 0)},
               {Vec2(w, -h), VecI2(x - 1, y - 1)},
               {Vec2(0, 0), VecI2(Round((x - 1) / 2.0), Round((y - 1) / 2.0))},
               // Just past the middle of the first pixel pair goes to the next pixel.
               {Vec2(-w + 2 * w * 0.5f / (x - 1) + 1e-4f, h), VecI2(1, 0)},
               {Vec2(-w + 2 * w * 0.5f / (x - 1) - 1e-4f, h), VecI2(0, 0)}};
  for (const Case& c : cases) {
    VecI2 p = Mouse::screenToPixel(c.screen);
    EXPECT_EQ(p.x, c.pixel.x) << c.screen.x;
    EXPECT_EQ(p.y, c.pixel.y) << c.screen.y;
  }
  Vec2 back = Mouse::pixelToScreen(VecI2(x - 1, 0));
  EXPECT_NEAR(back.x, w, 1e-5f);
  EXPECT_NEAR(back.y, h, 1e-5f);
}

TEST_F(MouseTest, TheWindowsCursorGivesPositionsAndMovements) {
  Start(0, true);
  PW::Harness::SetCursorPosition(0, 0);
  Frame();
  PW::POINT origin{0, 0};
  PW::ClientToScreen(Window(), &origin);
  PW::Harness::SetCursorPosition(origin.x + 10, origin.y + 20);
  Frame();
  EXPECT_EQ(Ms.desktopPos(), VecI2(origin.x + 10, origin.y + 20));
  EXPECT_EQ(Ms.pixelDelta(), VecI2(origin.x + 10, origin.y + 20));
  EXPECT_EQ(Ms.windowPos(), VecI2(10, 20));
  Vec2 p = Mouse::pixelToScreen(VecI2(10, 20));
  EXPECT_NEAR(Ms.pos().x, p.x, 1e-5f);
  EXPECT_NEAR(Ms.pos().y, p.y, 1e-5f);
  PW::Harness::DiMouseMove(5, -3);
  Frame();
  EXPECT_EQ(Ms.pixelDelta(), VecI2(5, -3));
  EXPECT_EQ(Ms.windowPos(), VecI2(15, 17));
  Vec2 q = Mouse::pixelToScreen(VecI2(15, 17));
  EXPECT_NEAR(Ms.dc().x, q.x - p.x, 1e-5f);
  EXPECT_TRUE(Ms.detected());
  // pos moves the Windows cursor onto the position's pixel.
  Ms.pos(Mouse::pixelToScreen(VecI2(40, 30)));
  PW::POINT c = Cursor();
  EXPECT_EQ(c.x, origin.x + 40);
  EXPECT_EQ(c.y, origin.y + 30);
}

TEST_F(MouseTest, SpeedScalesTheMovement) {
  Start(0, true);
  Vec2 normal[4], fast[4];
  for (int run = 0; run < 2; run++) {
    InputDevices::del();
    Remake(Ms);
    ASSERT_TRUE(InputDevices::create());
    if (run) Ms.speed(2);
    for (int f = 0; f < 4; f++) {
      PW::Harness::DiMouseMove(10 * (f + 1), 4);
      Frame();
      (run ? fast : normal)[f] = Ms.d();
    }
  }
  EXPECT_FLOAT_EQ(Ms.speed(), 2);
  for (int f = 0; f < 4; f++) {
    EXPECT_GT(normal[f].x, 0);
    EXPECT_LT(normal[f].y, 0); // y up
    EXPECT_FLOAT_EQ(fast[f].x, 2 * normal[f].x) << f;
    EXPECT_FLOAT_EQ(fast[f].y, 2 * normal[f].y) << f;
  }
}

TEST_F(MouseTest, AClickBetweenFramesIsPushedAndReleasedInTheNext) {
  Start();
  Button(0, true);
  Button(0, false);
  Frame();
  EXPECT_FALSE(Ms.b(0));
  EXPECT_TRUE(Ms.bp(0));
  EXPECT_TRUE(Ms.br(0));
  Frame();
  EXPECT_FALSE(Ms.bp(0) || Ms.br(0));
  // Side buttons come through their messages too.
  Button(4, true);
  Frame();
  EXPECT_TRUE(Ms.b(4) && Ms.bp(4));
  Frame();
  EXPECT_TRUE(Ms.b(4)); // held: Windows reports it down
  Button(4, false);
  Frame();
  EXPECT_TRUE(Ms.br(4));
  EXPECT_FALSE(Ms.b(8) || Ms.bp(-1));
}

TEST_F(MouseTest, ALostButtonUpIsRepairedFromTheKeyState) {
  Start();
  static int button;
  for (button = 0; button < 5; button++) {
    int b = button;
    Frame(16, [] { Ms.push(button); }); // the down message arrived, Windows says the button is up
    EXPECT_FALSE(Ms.b(b)) << b;
    EXPECT_TRUE(Ms.bp(b) && Ms.br(b)) << b;
  }
  // Buttons 5..7 exist only in the exclusive mode: nothing repairs them.
  Frame(16, [] { Ms.push(6); });
  EXPECT_TRUE(Ms.b(6));
}

TEST_F(MouseTest, DoubleClicksAndTheirTimes) {
  Start();
  struct Case {
    int  gap_ms;
    bool doubled;
  } cases[] = {{100, true}, {240, true}, {270, false}};
  // Window messages are taken before the frame's time update: a click is
  // stamped with the previous frame's time.
  for (const Case& c : cases) {
    Frame(400);
    Button(1, true), Button(1, false);
    Frame(c.gap_ms);
    EXPECT_FALSE(Ms.bd(1));
    Button(1, true), Button(1, false);
    Frame();
    EXPECT_EQ(Ms.bd(1), c.doubled) << c.gap_ms;
  }
}

TEST_F(MouseTest, TheExclusivePositionIsClampedToTheScreenOrTheClipRectangle) {
  Start(APP_MS_EXCLUSIVE, true);
  ASSERT_TRUE(Ms.acquired());
  Flt w = D.w(), h = D.h();
  PW::Harness::DiMouseMove(100000, 100000); // right and down
  Frame();
  EXPECT_FLOAT_EQ(Ms.pos().x, w);
  EXPECT_FLOAT_EQ(Ms.pos().y, -h);
  Rect r(-0.5f, -0.25f, 0.25f, 0.5f);
  Ms.clip(&r, 0);
  PW::Harness::DiMouseMove(-100000, -100000);
  Frame();
  EXPECT_FLOAT_EQ(Ms.pos().x, -0.5f);
  EXPECT_FLOAT_EQ(Ms.pos().y, 0.5f);
  PW::Harness::DiMouseMove(20, 0); // 20 x 0.005 to the right
  Frame();
  EXPECT_NEAR(Ms.pos().x, -0.4f, 1e-5f);
  EXPECT_TRUE(Ms.test(r));
  EXPECT_FALSE(Ms.test(Rect(0.2f, 0.2f, 0.3f, 0.3f)));
}

TEST_F(MouseTest, TheExclusiveModeTakesButtonsFromTheDevice) {
  Start(APP_MS_EXCLUSIVE, true);
  PW::Harness::DiMouseButton(6, true);
  PW::Harness::DiMouseButton(6, false);
  PW::Harness::DiMouseButton(0, true);
  PW::Harness::DiRawMouseEvent(PW::DIMOFS_BUTTON0 + 8, 0x80); // no such button
  PW::Harness::DiRawMouseEvent(PW::DIMOFS_X, 0x80);
  PW::Harness::DiMouseWheel(-120);
  Frame();
  EXPECT_TRUE(Ms.bp(6) && Ms.br(6));
  EXPECT_FALSE(Ms.b(6));
  EXPECT_TRUE(Ms.b(0) && Ms.bp(0));
  EXPECT_EQ(Ms.wheel(), -1);
  Ms.eatWheel();
  EXPECT_EQ(Ms.wheel(), 0);
  EXPECT_EQ(PW::Harness::QueuedMessages(), 0u); // Windows saw none of it
  Frame();
  EXPECT_TRUE(Ms.b(0));
  EXPECT_EQ(Ms.wheel(), 0);
  // Disabling the exclusive use lets go of the mouse.
  Ms.exclusiveDisable();
  EXPECT_FALSE(Ms.acquired());
  Ms.exclusiveToggle();
  EXPECT_TRUE(Ms.acquired());
}

TEST_F(MouseTest, ClipRectanglesSentToTheSystem) {
  Start(0, true);
  PW::RECT client;
  PW::GetClientRect(Window(), &client);
  Ms.clip(null, 1);
  EXPECT_EQ(Clip(), Desktop(0, 0, client.right, client.bottom));
  Ms.clip(null, 0);
  EXPECT_EQ(Clip(), "free");
  Flt  w = D.w(), h = D.h();
  Rect r(-w, 0, 0, h); // the top-left quarter
  Ms.clip(&r, -1);
  VecI2 a = Mouse::screenToPixel(Vec2(-w, h)), b = Mouse::screenToPixel(Vec2(0, 0));
  EXPECT_EQ(Clip(), Desktop(a.x, a.y, b.x + 1, b.y + 1));
  // A rectangle reaching beyond the window, clipped to it.
  Rect big(-2 * w, -2 * h, 0, 0);
  Ms.clip(&big, 1);
  VecI2 c = Mouse::screenToPixel(Vec2(0, 0));
  EXPECT_EQ(Clip(), Desktop(0, c.y, c.x + 1, client.bottom));
  Ms.clip(null, 0);
  EXPECT_EQ(Clip(), "free");
  // The Windows cursor cannot leave a clip rectangle.
  Ms.clip(null, 1);
  PW::SetCursorPos(-50, -50);
  PW::POINT origin{0, 0};
  PW::ClientToScreen(Window(), &origin);
  EXPECT_EQ(Cursor().x, origin.x);
  EXPECT_EQ(Cursor().y, origin.y);
}

TEST_F(MouseTest, FreezingHoldsTheCursorOnItsPixelForAFrame) {
  Start(0, true);
  PW::POINT origin{0, 0};
  PW::ClientToScreen(Window(), &origin);
  PW::Harness::SetCursorPosition(origin.x + 30, origin.y + 40);
  Frame();
  for (int f = 0; f < 3; f++) {
    Ms.freeze();
    Frame();
    EXPECT_TRUE(Ms.frozen());
    EXPECT_EQ(Clip(), Desktop(30, 40, 31, 41)) << f;
    PW::Harness::DiMouseMove(25, 25);
    EXPECT_EQ(Cursor().x, origin.x + 30);
  }
  Frame();
  EXPECT_FALSE(Ms.frozen());
  EXPECT_EQ(Clip(), "free");
  PW::Harness::DiMouseMove(25, 25);
  EXPECT_EQ(Cursor().x, origin.x + 55);
}

TEST_F(MouseTest, AnInactiveApplicationFreesTheCursor) {
  Start(0, true);
  Ms.clip(null, 1);
  EXPECT_NE(Clip(), "free");
  PW::Harness::Activate(nullptr);
  Pump();
  EXPECT_FALSE(Ms.acquired());
  EXPECT_EQ(Clip(), "free");
}

TEST_F(MouseTest, ButtonNames) {
  EXPECT_EQ(Ms.buttonName(0), Str(u"Mouse1"));
  EXPECT_EQ(Ms.buttonName(7), Str(u"Mouse8"));
  EXPECT_EQ(Ms.buttonName(8).length(), 0);
  EXPECT_EQ(Ms.buttonName(-1).length(), 0);
}

class MouseCursorTest : public MouseTest {
 protected:
  MVTest::TempDir dir;
  ImagePtr MakeImage(int size) {
    Image image;
    EXPECT_TRUE(image.createSoftTry(size, size, 1, IMAGE_R8G8B8A8));
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++) image.color(x, y, Color(Byte(x * 255 / (size - 1)), Byte(y * 255 / (size - 1)), 7, 200));
    Str name(dir.file("cursor" + std::to_string(size) + ".gfx").c_str());
    EXPECT_TRUE(image.save(name));
    ImagePtr p;
    p.get(name);
    return p;
  }
};

TEST_F(MouseCursorTest, AHardwareCursorIsA32By32IconWithAlpha) {
  Start();
  for (int size : {32, 64}) {
    ImagePtr image = MakeImage(size);
    ASSERT_NE(image(), nullptr);
    PW::Log().clear();
    Ms.cursorMessage(true);
    Ms.cursor(image, true);
    PW::HCURSOR shown = PW::Harness::CurrentCursor();
    ASSERT_NE(shown, nullptr);
    PW::Harness::IconRecord icon = PW::Harness::Icon(shown);
    ASSERT_TRUE(icon.exists);
    EXPECT_FALSE(icon.isIcon); // a cursor
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    EXPECT_EQ(icon.hotX, 0u);
    EXPECT_EQ(icon.hotY, 0u);
    EXPECT_EQ(icon.masks[0], 0x00FF0000u);
    EXPECT_EQ(icon.masks[3], 0xFF000000u);
    // The top-left pixel is the image's top-left, whichever way the rows are stored.
    // (A resized image is filtered: near, not exact.)
    int tolerance = size == 32 ? 0 : 4;
    EXPECT_NEAR(int(icon.pixels[0] >> 24), 200, tolerance);
    EXPECT_NEAR(int((icon.pixels[0] >> 16) & 0xFF), 0, tolerance);
    EXPECT_NEAR(int((icon.pixels[31 * 32] >> 8) & 0xFF), 255, tolerance); // the last row: full green
    EXPECT_NEAR(int((icon.pixels[31] >> 16) & 0xFF), 255, tolerance);     // the last column: full red
    EXPECT_NEAR(int(icon.pixels[31] & 0xFF), 7, tolerance);
    EXPECT_TRUE(Logged("CreateDIBSection", "32x32|32|3"));
    EXPECT_TRUE(Logged("CreateBitmap", "32x32|1"));
    EXPECT_TRUE(Logged("CreateIconIndirect", "0|0,0"));
    // A device reset makes the icon again from the same image.
    GraphicsDisplayHooks.mouseCursorReset();
    PW::HCURSOR again = PW::Harness::CurrentCursor();
    EXPECT_NE(again, shown);
    EXPECT_FALSE(PW::Harness::Icon(shown).exists);
    EXPECT_TRUE(PW::Harness::Icon(again).exists);
    shown = again;
    // Hiding the cursor hides it, showing brings the icon back.
    Ms.hide();
    EXPECT_EQ(PW::Harness::CurrentCursor(), nullptr);
    Ms.show();
    EXPECT_EQ(PW::Harness::CurrentCursor(), shown);
    // Without the hardware wish the engine draws it: no Windows cursor.
    Ms.cursor(image, false);
    EXPECT_FALSE(PW::Harness::Icon(shown).exists);
    EXPECT_EQ(PW::Harness::CurrentCursor(), nullptr);
    Ms.cursor(ImagePtr(), false);
    EXPECT_NE(PW::Harness::CurrentCursor(), nullptr); // the arrow
  }
  EXPECT_EQ(PW::Harness::LiveCursorObjects(), 0);
}

TEST_F(MouseCursorTest, AFailedIconBuildLeavesTheSoftwareCursor) {
  Start();
  ImagePtr image = MakeImage(16);
  Ms.cursorMessage(true);
  PW::FailNext("CreateIconIndirect");
  Ms.cursor(image, true);
  EXPECT_EQ(PW::Harness::CurrentCursor(), nullptr);
  EXPECT_EQ(PW::Harness::LiveCursorObjects(), 0); // the bitmaps went
  // The exclusive mode never makes a hardware cursor.
  Ms.cursor(ImagePtr(), false);
  App.flag |= APP_MS_EXCLUSIVE;
  PW::Log().clear();
  Ms.cursor(image, true);
  EXPECT_FALSE(Logged("CreateIconIndirect"));
  Ms.del();
  EXPECT_EQ(PW::Harness::LiveCursorObjects(), 0);
}
} // namespace mouse_test

namespace mouse_test {
namespace PW = ::Platform::Win32;
TEST_F(MouseCursorTest, TheEngineDrawsItsCursorAtThePixelAlignedPosition) {
  DisplayHooks saved = GraphicsDisplayHooks; // the batcher's buffers for this test only
  VtxIndBuf::registerHooks();
  Start(0, true);
  ImagePtr image = MakeImage(16);
  D.lock.on();
  VI.record(true);
  VI.clearBatches();
  Ms.draw(); // no image yet: nothing
  Ms.cursor(image, false);
  Ms.draw(); // the cursor is not over the client area: nothing
  EXPECT_EQ(VI.batches().elms(), 0);
  Ms.cursorMessage(true);
  PW::POINT origin{0, 0};
  PW::ClientToScreen(Window(), &origin);
  PW::Harness::SetCursorPosition(origin.x + 100, origin.y + 50);
  Frame();
  Ms.draw();
  VI.end();
  ASSERT_GE(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches().last();
  Vec2 p = Ms.pos();
  D.screenAlignToPixel(p);
  Vec2 size = D.pixelToScreenSize(VecI2(16, 16));
  Rect drawn(b.vtxAs<Vtx2DTex>(0).pos, b.vtxAs<Vtx2DTex>(0).pos);
  for (Int i = 1; i < b.vtxs(); i++) drawn.include(b.vtxAs<Vtx2DTex>(i).pos);
  EXPECT_NEAR(drawn.min.x, p.x, 1e-5f);
  EXPECT_NEAR(drawn.max.y, p.y, 1e-5f); // its top-left corner at the cursor
  EXPECT_NEAR(drawn.max.x, p.x + size.x, 1e-5f);
  EXPECT_NEAR(drawn.min.y, p.y - size.y, 1e-5f);
  // Hidden or drawn by Windows: the engine draws nothing.
  VI.clearBatches();
  Ms.hide();
  Ms.draw();
  Ms.show();
  Ms.cursor(image, true);
  Ms.draw();
  VI.end();
  EXPECT_EQ(VI.batches().elms(), 0);
  VI.cancel();
  VI.clearBatches();
  VI.record(false);
  while (D.lock.owned()) D.lock.off();
  D.del();
  GraphicsDisplayHooks = saved;
  EXPECT_EQ(Platform::D3D9::Harness::LiveObjects(), 0);
}
} // namespace mouse_test

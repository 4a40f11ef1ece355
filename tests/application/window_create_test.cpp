/*
 * Creates the application window under different flags, requested modes and placement values, then
 * compares the styles, sizes, input-method state and class icon with hand-computed figures. The
 * cases set fields of App and D first and create the window afterwards, because creation is the
 * step that reads them. App, D and Kb are shared objects that outlive a window, so a test that
 * needs a second one runs TearDown and SetUp in between. Results are read back from App, from the
 * window itself and from the platform layer's call log.
 */
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "platform/resources.h"
#include "platform/win32/ime.h"

using namespace MV;
using MVTest::FrameFixture;
namespace PW = Platform::Win32;

namespace {
class WindowCreateTest : public FrameFixture {
 protected:
  PW::RECT Rect() {
    PW::RECT r{};
    PW::GetWindowRect(Window(), &r);
    return r;
  }
};

// One creation case. The fields down to wantFull are inputs and the rest are expected results;
// rect is the outer window rectangle, which in the windowed rows is the client size plus border.
struct CreateRow {
  const char* why;
  UInt        flags;
  Int         wantX, wantY; // the display's requested mode (0: unset)
  bool        wantFull;
  // Expected:
  UInt        base;       // the style without WS_VISIBLE / WS_MAXIMIZE
  bool        noCloseClass;
  VecI2       border;
  bool        full;
  PW::RECT    rect;
  VecI2       windowedSize, windowPos, mode;
};

// An unset axis falls back by itself: 1024 x 0 becomes 1024 x 600, and the 6 x 29 border makes the
// outer size 1030 x 629. One axis equal to the 1920 x 1080 desktop is enough for full screen. The
// requested mode is then kept (1920 x 600), while the window covers the desktop and windowedSize
// falls back to 800 x 600.
TEST_F(WindowCreateTest, StylesSizeAndPlaceFollowTheFlagsAndTheRequestedMode) {
  const UInt caption = PW::WS_CAPTION | PW::WS_SYSMENU;
  const UInt all = PW::WS_CAPTION | PW::WS_SYSMENU | PW::WS_MINIMIZEBOX | PW::WS_MAXIMIZEBOX | PW::WS_THICKFRAME;
  const CreateRow rows[] = {
      {"defaults, unset mode", 0, 0, 0, false, caption, false, {6, 29}, false, {0, 0, 806, 629}, {800, 600}, {0, 0}, {800, 600}},
      {"editor flags, 800 x 600", APP_MINIMIZABLE | APP_MAXIMIZABLE | APP_RESIZABLE, 800, 600, false, all, false,
       {16, 39}, false, {0, 0, 816, 639}, {800, 600}, {0, 0}, {800, 600}},
      {"unset height only", 0, 1024, 0, false, caption, false, {6, 29}, false, {0, 0, 1030, 629}, {1024, 600}, {0, 0}, {1024, 600}},
      {"no title bar, no close", APP_NO_TITLE_BAR | APP_NO_CLOSE, 640, 480, false, PW::WS_POPUP, false, {0, 0}, false,
       {0, 0, 640, 480}, {640, 480}, {0, 0}, {640, 480}},
      {"no close with a system menu", APP_NO_CLOSE | APP_MINIMIZABLE, 0, 0, false,
       PW::WS_CAPTION | PW::WS_SYSMENU | PW::WS_MINIMIZEBOX, true, {6, 29}, false, {0, 0, 806, 629}, {800, 600}, {0, 0}, {800, 600}},
      {"the desktop's width", 0, 1920, 600, false, caption, false, {6, 29}, true, {0, 0, 1920, 1080}, {800, 600}, {-1, -1}, {1920, 600}},
      {"the desktop's height", 0, 800, 1080, false, caption, false, {6, 29}, true, {0, 0, 1920, 1080}, {800, 600}, {-1, -1}, {800, 1080}},
      {"full screen asked, unset", 0, 0, 0, true, caption, false, {6, 29}, true, {0, 0, 1920, 1080}, {800, 600}, {-1, -1}, {1920, 1080}},
  };
  for (const CreateRow& r : rows) {
    SCOPED_TRACE(r.why);
    // Starts the row from a fresh fixture, so that no style or mode of the previous row remains.
    // The flags and mode have to be set after this and before MakeWindow.
    TearDown();
    SetUp();
    App.flag = r.flags;
    D.mode(r.wantX, r.wantY, r.wantFull);
    MakeWindow();
    ASSERT_NE(App.hwnd(), nullptr);
    // The full-screen style keeps the system menu of the windowed one, so it is expected just
    // where the base style has it.
    bool system_menu = r.base & PW::WS_SYSMENU;
    EXPECT_EQ(App.styleWindowed, r.base | PW::WS_VISIBLE);
    EXPECT_EQ(App.styleMaximized, r.base | PW::WS_VISIBLE | PW::WS_MAXIMIZE);
    EXPECT_EQ(App.styleFull, PW::WS_POPUP | PW::WS_VISIBLE | (system_menu ? PW::WS_SYSMENU : 0));
    EXPECT_EQ(PW::GetWindowLongW(Window(), PW::GWL_STYLE), r.full ? App.styleFull : App.styleWindowed);
    // The class gets CS_NOCLOSE when closing is forbidden and there is a system menu; the row
    // without a title bar has no such menu and expects a class style of 0.
    EXPECT_TRUE(Logged("RegisterClassExW", "Frame|" + PW::Detail::Hex(r.noCloseClass ? PW::CS_NOCLOSE : 0)));
    EXPECT_EQ(App.borderSize.x, r.border.x);
    EXPECT_EQ(App.borderSize.y, r.border.y);
    PW::RECT rect = Rect();
    EXPECT_EQ(rect.left, r.rect.left);
    EXPECT_EQ(rect.top, r.rect.top);
    EXPECT_EQ(rect.right, r.rect.right);
    EXPECT_EQ(rect.bottom, r.rect.bottom);
    EXPECT_EQ(App.windowedSize.x, r.windowedSize.x);
    EXPECT_EQ(App.windowedSize.y, r.windowedSize.y);
    EXPECT_EQ(App.windowPos.x, r.windowPos.x);
    EXPECT_EQ(App.windowPos.y, r.windowPos.y);
    EXPECT_EQ(D.x(), r.mode.x);
    EXPECT_EQ(D.y(), r.mode.y);
    EXPECT_EQ(D.full(), r.full);
  }
}

// The sign of x and y picks the edge and 0 centres: x below 0 is left and above 0 right, while y
// above 0 is top and below 0 bottom. Centred, left is (100 + 1700) / 2 - 806 / 2 = 497 and top is
// 525 - 314 = 211, as half of 629 rounds down.
TEST_F(WindowCreateTest, WindowedPlacementFollowsXAndYInsideTheWorkArea) {
  struct Row { Int x, y; int left, top; };
  // Work area (100, 50)-(1700, 1000); outer size 806 x 629.
  const Row rows[] = {
      {-1, 1, 100, 50},  {-5, 7, 100, 50},          {0, 0, 900 - 403, 525 - 314},
      {1, -1, 1700 - 806, 1000 - 629}, {0, 1, 497, 50}, {1, 0, 894, 211},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
    TearDown();
    SetUp();
    // The desktop figures are written by hand and windowCreate is called directly, so placement is
    // computed from this work area.
    App._desktopW = 1920;
    App._desktopH = 1080;
    App._desktopArea.set(100, 50, 1700, 1000);
    App.name(u"Frame");
    App.x = r.x;
    App.y = r.y;
    App.windowCreate();
    PW::RECT rect = Rect();
    EXPECT_EQ(rect.left, r.left);
    EXPECT_EQ(rect.top, r.top);
    EXPECT_EQ(App.windowPos.x, r.left);
    EXPECT_EQ(App.windowPos.y, r.top);
  }
}

// The two sides add up to the windowed border: 3 + 3 = 6 and 26 + 3 = 29, or with a sizing frame 8
// + 8 = 16 and 31 + 8 = 39.
TEST_F(WindowCreateTest, MaximizedBorderIsTheMaximisedFrameAroundAnEmptyClient) {
  MakeWindow();
  EXPECT_EQ(App.maximizedBorder, RectI(-3, -26, 3, 3));
  TearDown();
  SetUp();
  App.flag = APP_RESIZABLE;
  MakeWindow();
  EXPECT_EQ(App.maximizedBorder, RectI(-8, -31, 8, 8));
}

TEST_F(WindowCreateTest, TheWindowAcceptsFilesOnlyWithADropCallback) {
  MakeWindow();
  EXPECT_EQ(PW::GetWindowLongW(Window(), PW::GWL_EXSTYLE) & PW::WS_EX_ACCEPTFILES, 0u);
  TearDown();
  SetUp();
  // The callback has to be in place before creation, which is when the extended style is chosen.
  App.onDrop = [] {};
  MakeWindow();
  EXPECT_EQ(PW::GetWindowLongW(Window(), PW::GWL_EXSTYLE) & PW::WS_EX_ACCEPTFILES, PW::WS_EX_ACCEPTFILES);
}

TEST_F(WindowCreateTest, TheInputMethodIsDetachedAtCreationAndReleasedAtDeletion) {
  MakeWindow();
  EXPECT_NE(Kb.immContext(), nullptr);
  EXPECT_FALSE(Kb.immAssociated());
  EXPECT_EQ(PW::ImmGetContext(Window()), nullptr); // nothing attached
  Kb.immAssociate(true);
  EXPECT_EQ(PW::ImmGetContext(Window()), static_cast<PW::HIMC>(Kb.immContext()));
  // Kept in a local because App.hwnd() is null after windowDel, and the later checks still need
  // the old handle.
  PW::HWND hwnd = Window();
  App.windowDel();
  EXPECT_TRUE(Logged("ImmReleaseContext", PW::Detail::Hex(uintptr_t(hwnd))));
  EXPECT_EQ(Kb.immContext(), nullptr);
  EXPECT_EQ(App.hwnd(), nullptr);
  EXPECT_FALSE(PW::IsWindow(hwnd));
  EXPECT_EQ(PW::Harness::ClassCount(), 0u);
}

TEST_F(WindowCreateTest, TheClassTakesTheFirstIconGroupOfTheExecutable) {
  // Both groups hold the same bytes, so the name in the log is what tells which one was loaded.
  static const char icon[] = "icon bytes";
  Platform::RegisterResource("#14", "MAIN", icon, sizeof(icon));
  Platform::RegisterResource("#14", "SECOND", icon, sizeof(icon));
  MakeWindow();
  EXPECT_EQ(PW::Log().count("LoadIconW"), 1u);
  EXPECT_TRUE(Logged("LoadIconW", "MAIN"));
}
} // namespace

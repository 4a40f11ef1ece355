/*
 * Drives a simulated Win32 window layer and checks the messages it sends and their order, along
 * with frame sizes, painting, key translation, titles and display modes. The fixture registers one
 * window class whose procedure writes down the messages that have a name here and then hands them
 * to the default procedure. A test makes windows, often clears the record, causes an event and
 * compares the record with the expected list. The record and the window list are globals, so the
 * fixture empties both before a test starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/win32/api_log.h"
#include "platform/win32/system.h"
#include "platform/win32/window.h"

namespace {
namespace PW = Platform::Win32;

// Messages seen by the test windows, as "window:message" with the message's name.
std::vector<std::string> StandInSeen;
// Handles in order of creation; a window's place here is the number that its record entries begin
// with.
std::vector<PW::HWND>    StandInWindows;

// An empty name keeps a message out of the record, so a further message needs a case here before a
// test can expect it.
std::string StandInName(PW::UINT m) {
  switch (m) {
    case PW::WM_CREATE: return "CREATE";
    case PW::WM_SHOWWINDOW: return "SHOWWINDOW";
    case PW::WM_ACTIVATEAPP: return "ACTIVATEAPP";
    case PW::WM_NCACTIVATE: return "NCACTIVATE";
    case PW::WM_ACTIVATE: return "ACTIVATE";
    case PW::WM_SETFOCUS: return "SETFOCUS";
    case PW::WM_KILLFOCUS: return "KILLFOCUS";
    case PW::WM_SIZE: return "SIZE";
    case PW::WM_MOVE: return "MOVE";
    case PW::WM_CLOSE: return "CLOSE";
    case PW::WM_DESTROY: return "DESTROY";
    case PW::WM_TIMER: return "TIMER";
    case PW::WM_PAINT: return "PAINT";
    case PW::WM_ERASEBKGND: return "ERASEBKGND";
    case 0x0400: return "USER";
    default: return "";
  }
}

PW::LRESULT StandInProc(PW::HWND h, PW::UINT m, PW::WPARAM wp, PW::LPARAM lp) {
  std::string name = StandInName(m);
  if (!name.empty()) {
    // Stays 0 for a handle not in the list. Make fills in the handle after CreateWindowExW
    // returns, so the creation messages of a second window are recorded under 0 too.
    int index = 0;
    for (size_t i = 0; i < StandInWindows.size(); i++)
      if (StandInWindows[i] == h) index = int(i);
    if (m == PW::WM_ACTIVATE) name += "(" + std::to_string(PW::LOWORD(wp)) + ")";
    // The low word of lp is the client width and the high word the height; wp is the kind of
    // change, 1 for minimized.
    if (m == PW::WM_SIZE) name += "(" + std::to_string(wp) + "," + std::to_string(PW::LOWORD(PW::WPARAM(lp))) + "x" +
                                  std::to_string(PW::HIWORD(PW::WPARAM(lp))) + ")";
    // Recorded before the default procedure runs, so a message sent from inside it comes later in
    // the list, as ERASEBKGND does after PAINT.
    StandInSeen.push_back(std::to_string(index) + ":" + name);
  }
  return PW::DefWindowProcW(h, m, wp, lp);
}

class StandInWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    PW::Reset();
    // With the manual clock a timer falls due through ClockAdvance, however long the test itself
    // takes.
    Platform::ClockManual(true);
    StandInSeen.clear();
    StandInWindows.clear();
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = StandInProc;
    wc.lpszClassName = u"StandIn";
    ASSERT_NE(PW::RegisterClassExW(&wc), 0);
  }
  void TearDown() override {
    PW::Reset();
    Platform::ClockManual(false);
  }
  PW::HWND Make(PW::DWORD style = PW::WS_CAPTION | PW::WS_SYSMENU | PW::WS_VISIBLE, int w = 200, int h = 100) {
    StandInWindows.push_back(nullptr);
    PW::HWND hwnd = PW::CreateWindowExW(0, u"StandIn", u"t", style, 10, 20, w, h, nullptr, nullptr, nullptr, nullptr);
    StandInWindows.back() = hwnd;
    return hwnd;
  }
  // Empties the queue without waiting, since PeekMessageW returns false when nothing is left. The
  // dispatch is needed for the loop to end: a paint request stays until the window is painted.
  static void Pump() {
    PW::MSG m;
    while (PW::PeekMessageW(&m, nullptr, 0, 0, PW::PM_REMOVE)) {
      PW::TranslateMessage(&m);
      PW::DispatchMessageW(&m);
    }
  }
};

TEST_F(StandInWindowTest, FramesAddTheFixedMetrics) {
  // The rows show a plain border of 3, a sizing frame of 8 and a caption of 23. Caption with
  // sizing frame thus has its top at -(8 + 23) = -31 and its bottom at 50 + 8 = 58.
  struct Row { PW::DWORD style; PW::RECT expected; };
  const Row rows[] = {
      {PW::WS_POPUP, {0, 0, 100, 50}},
      {PW::WS_CAPTION, {-3, -26, 103, 53}},
      {PW::WS_CAPTION | PW::WS_THICKFRAME, {-8, -31, 108, 58}},
      {PW::WS_POPUP | PW::WS_THICKFRAME, {-8, -8, 108, 58}},
      {PW::WS_POPUP | PW::WS_BORDER, {-3, -3, 103, 53}},
  };
  for (const Row& r : rows) {
    PW::RECT rect{0, 0, 100, 50};
    ASSERT_TRUE(PW::AdjustWindowRect(&rect, r.style, PW::FALSE));
    EXPECT_EQ(rect.left, r.expected.left) << r.style;
    EXPECT_EQ(rect.top, r.expected.top) << r.style;
    EXPECT_EQ(rect.right, r.expected.right) << r.style;
    EXPECT_EQ(rect.bottom, r.expected.bottom) << r.style;
  }
}

TEST_F(StandInWindowTest, ANewVisibleWindowIsActivatedInTheSystemsOrder) {
  Make();
  // The 200x100 window loses 3 left, 3 right, 26 at the top and 3 at the bottom to its caption
  // frame, which leaves the client size 194x71.
  std::vector<std::string> expected = {"0:CREATE",   "0:SHOWWINDOW", "0:ACTIVATEAPP", "0:NCACTIVATE", "0:ACTIVATE(1)",
                                       "0:SETFOCUS", "0:MOVE",       "0:SIZE(0,194x71)"};
  EXPECT_EQ(StandInSeen, expected);
}

TEST_F(StandInWindowTest, SwitchingTheForegroundDeactivatesThenActivates) {
  Make();
  Make();
  StandInSeen.clear();
  // Window 1 was made last and has the foreground, so it is the one to be deactivated.
  PW::Harness::Activate(StandInWindows[0]);
  // Between two windows of one program there is no application change.
  std::vector<std::string> expected = {"1:NCACTIVATE", "1:ACTIVATE(0)", "1:KILLFOCUS",
                                       "0:NCACTIVATE", "0:ACTIVATE(1)", "0:SETFOCUS"};
  EXPECT_EQ(StandInSeen, expected);
  StandInSeen.clear();
  PW::Harness::Activate(nullptr); // another program
  expected = {"0:NCACTIVATE", "0:ACTIVATE(0)", "0:ACTIVATEAPP", "0:KILLFOCUS"};
  EXPECT_EQ(StandInSeen, expected);
  StandInSeen.clear();
  PW::Harness::Click(StandInWindows[1], 0, 5, 5);
  // Activation by mouse carries 2 instead of 1. Window 0 hears nothing, having lost the foreground
  // in the step before.
  expected = {"1:ACTIVATEAPP", "1:NCACTIVATE", "1:ACTIVATE(2)", "1:SETFOCUS"};
  EXPECT_EQ(StandInSeen, expected);
}

TEST_F(StandInWindowTest, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
  PW::HWND h = Make();
  PW::SetTimer(h, 7, 10, nullptr);
  // The timer's 10 ms are 10000000 units, so the clock counts nanoseconds. The timer is due before
  // the message is posted and still comes last.
  Platform::ClockAdvance(10000000);
  PW::PostMessageW(h, 0x0400, 0, 0); // WM_USER
  StandInSeen.clear();
  Pump();
  std::vector<std::string> expected = {"0:USER", "0:PAINT", "0:ERASEBKGND", "0:TIMER"};
  EXPECT_EQ(StandInSeen, expected);
  // The timer falls due again only when the clock has moved on.
  StandInSeen.clear();
  Pump();
  EXPECT_TRUE(StandInSeen.empty());
  Platform::ClockAdvance(9000000);
  Pump();
  EXPECT_TRUE(StandInSeen.empty());
  Platform::ClockAdvance(1000000);
  Pump();
  EXPECT_EQ(StandInSeen, std::vector<std::string>{"0:TIMER"});
  EXPECT_TRUE(PW::KillTimer(h, 7));
  EXPECT_FALSE(PW::KillTimer(h, 7));
}

TEST_F(StandInWindowTest, TheDefaultProcedureCarriesOutSystemCommands) {
  PW::HWND h = Make();
  StandInSeen.clear();
  // SendMessageW calls the window procedure directly, so the result can be checked without Pump.
  PW::SendMessageW(h, PW::WM_SYSCOMMAND, PW::SC_MINIMIZE, 0);
  EXPECT_TRUE(PW::IsIconic(h));
  EXPECT_NE(std::find(StandInSeen.begin(), StandInSeen.end(), "0:SIZE(1,0x0)"), StandInSeen.end());
  PW::SendMessageW(h, PW::WM_SYSCOMMAND, PW::SC_MAXIMIZE, 0);
  EXPECT_TRUE(PW::IsZoomed(h));
  PW::RECT client;
  PW::GetClientRect(h, &client);
  EXPECT_EQ(client.right, 1920); // the work area
  EXPECT_EQ(client.bottom, 1040);
  PW::SendMessageW(h, PW::WM_SYSCOMMAND, PW::SC_RESTORE, 0);
  PW::RECT r;
  PW::GetWindowRect(h, &r);
  // Restoring returns to the placement from Make, left 10 and right 10 + 200, and not to the
  // minimized state that came before.
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 210);
  StandInSeen.clear();
  PW::SendMessageW(h, PW::WM_SYSCOMMAND, PW::SC_CLOSE, 0);
  EXPECT_EQ(StandInSeen.front(), "0:CLOSE");
  EXPECT_EQ(StandInSeen.back(), "0:DESTROY");
  EXPECT_FALSE(PW::IsWindow(h));
}

TEST_F(StandInWindowTest, TheEraseFillsTheSurfaceBlack) {
  PW::HWND h = Make(PW::WS_POPUP | PW::WS_VISIBLE, 8, 8);
  EXPECT_EQ(PW::Harness::SurfacePixel(h, 3, 3), 0xFFCDCDCDu); // not painted yet
  Pump();
  // The top byte is cleared as well, so black is 0 here and not 0xFF000000.
  EXPECT_EQ(PW::Harness::SurfacePixel(h, 3, 3), 0u);
}

TEST_F(StandInWindowTest, KeysTranslateToCharactersWithShiftAndControl) {
  PW::HWND h = Make();
  std::vector<PW::WPARAM> chars;
  auto type = [&](std::vector<std::pair<int, bool>> keys) {
    // All key events go in before the first message is read. Shift is already up again by then, so
    // the capital A shows that translation uses the key state as of that message.
    for (auto [vk, down] : keys) PW::Harness::Key(vk, down);
    PW::MSG m;
    while (PW::PeekMessageW(&m, nullptr, 0, 0, PW::PM_REMOVE)) {
      PW::TranslateMessage(&m);
      if (m.message == PW::WM_CHAR) chars.push_back(m.wParam);
      PW::DispatchMessageW(&m); // a paint stays until the window is painted
    }
  };
  type({{'A', true}, {'A', false}});
  type({{PW::VK_SHIFT, true}, {'A', true}, {'A', false}, {PW::VK_SHIFT, false}});
  // Control with A gives character 1. The last A is not released, which leaves it down for the
  // GetKeyState check.
  type({{PW::VK_CONTROL, true}, {'A', true}, {'A', false}, {PW::VK_CONTROL, false}, {'A', true}});
  EXPECT_EQ(chars, (std::vector<PW::WPARAM>{u'a', u'A', 1, u'a'}));
  EXPECT_EQ(PW::GetKeyState('A') & 0x8000, 0x8000); // as the messages taken so far say
  (void)h;
}

TEST_F(StandInWindowTest, TitlesAreCutToTheBuffer) {
  PW::HWND h = Make();
  PW::SetWindowTextW(h, u"abcdef");
  char16_t buf[4];
  // One of the 4 units holds the terminator, so 3 characters fit and 3 is returned.
  EXPECT_EQ(PW::GetWindowTextW(h, buf, 4), 3);
  EXPECT_EQ(std::u16string(buf), u"abc");
}

TEST_F(StandInWindowTest, DesktopModeChangesAndGoesBack) {
  PW::DEVMODEW mode{sizeof(PW::DEVMODEW), PW::DM_PELSWIDTH | PW::DM_PELSHEIGHT, 1024, 768};
  EXPECT_EQ(PW::ChangeDisplaySettingsExW(nullptr, &mode, nullptr, PW::CDS_FULLSCREEN, nullptr), PW::DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(PW::GetSystemMetrics(PW::SM_CXSCREEN), 1024);
  EXPECT_EQ(PW::ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr), PW::DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(PW::GetSystemMetrics(PW::SM_CXSCREEN), 1920);
  // The forced failure hits the next call, which must leave the desktop width as it was.
  PW::FailNext("ChangeDisplaySettingsExW");
  EXPECT_NE(PW::ChangeDisplaySettingsExW(nullptr, &mode, nullptr, PW::CDS_FULLSCREEN, nullptr), PW::DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(PW::GetSystemMetrics(PW::SM_CXSCREEN), 1920);
}
} // namespace

// The desktop's display settings, the screen's gamma ramp and window styles
// in the Win32 stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/api_log.h"
#include "platform/win32/gdi.h"
#include "platform/win32/system.h"
#include "platform/win32/window.h"

namespace {
namespace PW = Platform::Win32;

// The display mode and the gamma ramp belong to the whole screen, so without the reset one test's
// settings would reach the next.
class Win32DisplayTest : public testing::Test {
 protected:
  void SetUp() override { PW::Reset(); }
  void TearDown() override { PW::Reset(); }

  // Asks for mode 0, 1, 2 and so on until the call fails, and writes each as text, such as
  // "1024x768x32@75", so that whole lists can be compared in order.
  static std::vector<std::string> Modes() {
    std::vector<std::string> out;
    PW::DEVMODEW m{};
    m.dmSize = sizeof(m);
    for (PW::DWORD i = 0; PW::EnumDisplaySettingsW(nullptr, i, &m); i++)
      out.push_back(std::to_string(m.dmPelsWidth) + "x" + std::to_string(m.dmPelsHeight) + "x" +
                    std::to_string(m.dmBitsPerPel) + "@" + std::to_string(m.dmDisplayFrequency));
    return out;
  }
};

TEST_F(Win32DisplayTest, TheModeListTheCurrentAndTheStoredMode) {
  // The list that a reset leaves in place; the harness then replaces it entirely.
  EXPECT_EQ(Modes().size(), 7u);
  PW::Harness::SetDisplayModes({{800, 600, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 32, 75}, {1024, 768, 16, 85}});
  EXPECT_EQ(Modes(), (std::vector<std::string>{"800x600x32@60", "1024x768x32@60", "1024x768x32@75", "1024x768x16@85"}));

  PW::DEVMODEW m{};
  m.dmSize = sizeof(m);
  // Only members named in dmFields count. The depth is left out, so the current 32 bits stay, and
  // 1024x768 at 75 Hz matches the third mode of the list.
  m.dmFields = PW::DM_PELSWIDTH | PW::DM_PELSHEIGHT | PW::DM_DISPLAYFREQUENCY;
  m.dmPelsWidth = 1024;
  m.dmPelsHeight = 768;
  m.dmDisplayFrequency = 75;
  EXPECT_EQ(PW::ChangeDisplaySettingsW(&m, PW::CDS_FULLSCREEN), PW::DISP_CHANGE_SUCCESSFUL);
  PW::DEVMODEW now{};
  ASSERT_TRUE(PW::EnumDisplaySettingsW(nullptr, PW::ENUM_CURRENT_SETTINGS, &now));
  EXPECT_EQ(now.dmPelsWidth, 1024u);
  EXPECT_EQ(now.dmDisplayFrequency, 75u);
  EXPECT_EQ(now.dmBitsPerPel, 32u); // not given: kept
  // A CDS_FULLSCREEN change is temporary: the stored mode keeps its width of 1920 while the
  // current one is 1024.
  ASSERT_TRUE(PW::EnumDisplaySettingsW(nullptr, PW::ENUM_REGISTRY_SETTINGS, &now));
  EXPECT_EQ(now.dmPelsWidth, 1920u);

  m.dmPelsWidth = 1000; // no such size
  EXPECT_EQ(PW::ChangeDisplaySettingsW(&m, PW::CDS_FULLSCREEN), PW::DISP_CHANGE_BADMODE);
  // A refused mode leaves the current one as it was.
  EXPECT_EQ(PW::GetSystemMetrics(PW::SM_CXSCREEN), 1024);
  // A null mode goes back to the stored one.
  EXPECT_EQ(PW::ChangeDisplaySettingsW(nullptr, 0), PW::DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(PW::GetSystemMetrics(PW::SM_CXSCREEN), 1920);
  EXPECT_EQ(PW::GetSystemMetrics(PW::SM_CYSCREEN), 1080);
  PW::FailNext("EnumDisplaySettingsW");
  // Mode 0 exists, so only the injected failure can make this false.
  EXPECT_FALSE(PW::EnumDisplaySettingsW(nullptr, 0, &now));
}

TEST_F(Win32DisplayTest, TheScreensGammaRampIsLinearAtFirstAndTakesWhatIsSet) {
  PW::HDC dc = PW::GetDC(nullptr);
  // Three tables of 256 entries, for red, green and blue in turn.
  PW::WORD ramp[768];
  ASSERT_TRUE(PW::GetDeviceGammaRamp(dc, ramp));
  EXPECT_EQ(ramp[0], 0);
  // Entry i of a linear table is i * 257, so 255 gives 65535. Index 511 is 256 + 255, the last
  // entry of green.
  EXPECT_EQ(ramp[1], 257);
  EXPECT_EQ(ramp[511], 65535);
  for (PW::WORD& v : ramp) v = 7; // a ramp all below 16, as some systems report
  PW::Harness::SetScreenGammaRamp(ramp);
  PW::WORD read[768];
  PW::GetDeviceGammaRamp(dc, read);
  EXPECT_EQ(read[300], 7);
  ramp[0] = 1000;
  ASSERT_TRUE(PW::SetDeviceGammaRamp(dc, ramp));
  PW::Harness::ScreenGammaRamp(read);
  EXPECT_EQ(read[0], 1000);
  // Only the call through the API counts, not the ramp that the harness put in place.
  EXPECT_EQ(PW::Harness::GammaRampsSet(), 1u);
  PW::ReleaseDC(nullptr, dc);
  EXPECT_FALSE(PW::SetDeviceGammaRamp(dc, ramp)); // a released context
  EXPECT_EQ(PW::Harness::GammaRampsSet(), 1u);
}

TEST_F(Win32DisplayTest, ANewStyleChangesTheFrameAndTheClientSize) {
  PW::WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PW::DefWindowProcW;
  wc.lpszClassName = u"Win32DisplayTest";
  PW::RegisterClassExW(&wc);
  PW::HWND h = PW::CreateWindowExW(0, u"Win32DisplayTest", u"", PW::WS_POPUP | PW::WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                   nullptr, nullptr, nullptr);
  PW::RECT r;
  PW::GetClientRect(h, &r);
  EXPECT_EQ(r.right, 200);
  // The old style is returned. The new value lacks WS_VISIBLE, yet the window keeps that bit and
  // stays shown.
  EXPECT_EQ(PW::SetWindowLongW(h, PW::GWL_STYLE, PW::LONG(PW::WS_CAPTION)), PW::LONG(PW::WS_POPUP | PW::WS_VISIBLE));
  EXPECT_EQ(PW::GetWindowLongW(h, PW::GWL_STYLE), PW::WS_CAPTION | PW::WS_VISIBLE); // still shown
  PW::GetClientRect(h, &r);
  // The borders come off both sides, and the caption only off the height; the window's outer size
  // does not change.
  EXPECT_EQ(r.right, 200 - 2 * PW::BORDER);
  EXPECT_EQ(r.bottom, 100 - 2 * PW::BORDER - PW::CAPTION_HEIGHT);
  EXPECT_TRUE(PW::IsWindowVisible(h));
  PW::DestroyWindow(h);
  // The window is gone, so there is no old style to return and the answer is 0.
  EXPECT_EQ(PW::SetWindowLongW(h, PW::GWL_STYLE, 0), 0);
}
} // namespace

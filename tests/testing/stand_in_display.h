// A display made on the stand-ins, for tests of code that draws or makes
// device resources: an 800 x 600 window on a 1920 x 1080 desktop, the
// manual clock, the batcher's device buffers with its recording view on,
// and the display lock held, as the frame holds it. Header-only: test
// programs that link the graphics library include it. Destroying it ends
// the batch, deletes the display and checks that every device object went.
#pragma once
#include <gtest/gtest.h>

#include <new>

#include "base/app.h"
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/renderer.h"
#include "graphics/shader_param.h"
#include "graphics/vtx_ind_buf.h"
#include "platform/clock.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

namespace MVTest {
class StandInDisplay {
 public:
  // `configure` runs before the display is made: it may set the stand-in
  // adapter's profile and the settings the creation reads.
  explicit StandInDisplay(MV::Int x = 800, MV::Int y = 600, void (*configure)() = nullptr) {
    namespace PW = Platform::Win32;
    using namespace MV;
    PW::Reset();
    Platform::ClockManual(true);
    Fresh();
    Application& a = App;
    a.flag = 0;
    a.lang = LANG_ENGLISH;
    a._desktopW = 1920;
    a._desktopH = 1080;
    a._desktopArea.set(0, 0, 1920, 1040);
    a.styleWindowed = PW::WS_CAPTION | PW::WS_SYSMENU | PW::WS_VISIBLE;
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PW::DefWindowProcW;
    wc.lpszClassName = u"StandInDisplay";
    PW::RegisterClassExW(&wc);
    a._hwnd = PW::CreateWindowExW(0, u"StandInDisplay", u"StandInDisplay", a.styleWindowed, 0, 0, x, y, nullptr,
                                  nullptr, nullptr, nullptr);
    a._active = true;
    if (configure) configure();
    Time.create();
    D.lock.on();
    VtxIndBuf::registerHooks();
    D.mode(x, y, false);
    D.create();
    VI.record(true);
    VI.clearBatches();
  }
  ~StandInDisplay() {
    namespace PW = Platform::Win32;
    using namespace MV;
    VI.cancel();
    VI.clearBatches();
    VI.record(false);
    VI.setDefaultTechs(null);
    D.lock.on();
    D.del();
    while (D.lock.owned()) D.lock.off();
    EXPECT_EQ(Platform::D3D9::Harness::LockViolations(), 0);
    EXPECT_EQ(Platform::D3D9::Harness::LiveObjects(), 0);
    Fresh();
    App._hwnd = null;
    App._active = false;
    App._desktopW = App._desktopH = 0;
    App._desktopArea.zero();
    PW::Reset();
    Platform::ClockManual(false);
  }
  StandInDisplay(const StandInDisplay&) = delete;
  StandInDisplay& operator=(const StandInDisplay&) = delete;

 private:
  // The display's globals as the program finds them before start-up.
  static void Fresh() {
    using namespace MV;
    D.del();
    D.~Display();
    new (&D) Display();
    Renderer.~RendererClass();
    new (&Renderer) RendererClass();
    ShaderParamFinder = null;
    DisplayState::StencilConfigured = 0;
  }
};

// A test whose body runs with a StandInDisplay.
class StandInDisplayTest : public testing::Test {
 protected:
  void SetUp() override { _display = new StandInDisplay(); }
  void TearDown() override {
    delete _display;
    _display = nullptr;
  }

 private:
  StandInDisplay* _display = nullptr;
};
} // namespace MVTest

// A display on the stand-ins: a 1920 x 1080 desktop (work area 1920 x 1040)
// with the main window and the application record as start-up fills them,
// the manual clock, no hooks registered, and shader constants the tests make
// and read. The test holds the display lock, as the frame does, so that no
// device call goes without it; none may.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <string>

#include "base/app.h"
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/renderer.h"
#include "graphics/shader_param.h"
#include "platform/clock.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "platform/win32/system.h"
#include "platform/win32/window.h"

namespace MVTest {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

// One shader constant of the tests: four floats in its register.
struct DisplayTestConstant {
  MV::ShaderParam param;
  float           data[4] = {0, 0, 0, 0};
  MV::Bool        changed = false;
  explicit DisplayTestConstant(const char* name) {
    param.data = reinterpret_cast<MV::Byte*>(data);
    param.cpuSize = param.gpuSize = 16;
    param.changed = &changed;
    param.element = true; // the memory is this record's: the constant frees none of it
    param.name = name;
  }
};
inline std::map<std::string, std::unique_ptr<DisplayTestConstant>>& DisplayTestConstants() {
  static std::map<std::string, std::unique_ptr<DisplayTestConstant>> constants;
  return constants;
}
inline MV::ShaderParam* DisplayTestFind(MV::CChar8* name) {
  auto it = DisplayTestConstants().find(name);
  return it == DisplayTestConstants().end() ? nullptr : &it->second->param;
}

template <typename T> void DisplayRemake(T& global) {
  global.~T();
  new (&global) T();
}

class DisplayFixture : public testing::Test {
 protected:
  PW::HWND window = nullptr;

 private:
  MV::DisplayHooks _areaHooks; // as the linked areas registered them

 protected:

  void SetUp() override {
    using namespace MV;
    PW::Reset();
    Platform::ClockManual(true);
    _areaHooks = GraphicsDisplayHooks; // Fresh leaves the display alone; later tests get them back
    Fresh();
    Application& a = App;
    a.flag = 0;
    a.lang = LANG_ENGLISH;
    a.x = -1;
    a.y = 1;
    a.quitRequested = false;
    a._desktopW = 1920;
    a._desktopH = 1080;
    a._desktopArea.set(0, 0, 1920, 1040);
    a.styleWindowed = PW::WS_CAPTION | PW::WS_SYSMENU | PW::WS_VISIBLE;
    a.styleMaximized = a.styleWindowed | PW::WS_MAXIMIZE;
    a.styleFull = PW::WS_POPUP | PW::WS_SYSMENU | PW::WS_VISIBLE;
    PW::RECT frame{0, 0, 0, 0};
    PW::AdjustWindowRect(&frame, a.styleWindowed, PW::FALSE);
    a.borderSize.set(frame.right - frame.left, frame.bottom - frame.top);
    PW::RECT max{0, 0, 0, 0};
    PW::AdjustWindowRect(&max, a.styleMaximized, PW::FALSE);
    a.maximizedBorder.set(max.left, max.top, max.right, max.bottom);
    a.windowedSize.zero();
    a.windowPos.set(560, 0);
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PW::DefWindowProcW;
    wc.lpszClassName = u"DisplayTest";
    PW::RegisterClassExW(&wc);
    window = PW::CreateWindowExW(0, u"DisplayTest", u"DisplayTest", a.styleWindowed, 560, 0, 800 + a.borderSize.x,
                                 600 + a.borderSize.y, nullptr, nullptr, nullptr, nullptr);
    a._hwnd = window;
    a._active = true;
    Time.create();
    D.lock.on();
    PW::Log().clear();
  }

  void TearDown() override {
    using namespace MV;
    D.lock.on();
    D.del();
    while (D.lock.owned()) D.lock.off();
    EXPECT_EQ(D9::Harness::LockViolations(), 0);
    EXPECT_EQ(D9::Harness::LiveObjects(), 0);
    Fresh();
    App._hwnd = null;
    App.flag = 0;
    App.lang = LANG_ENGLISH;
    App.quitRequested = false;
    App._desktopW = App._desktopH = 0;
    App._desktopArea.zero();
    App.windowedSize.zero();
    App.windowPos.zero();
    App._active = false;
    GraphicsDisplayHooks = _areaHooks;
    PW::Reset();
    Platform::ClockManual(false);
  }

  // The globals as the program finds them before start-up.
  static void Fresh() {
    using namespace MV;
    D.del();
    DisplayRemake(D);
    DisplayRemake(Renderer);
    GraphicsDisplayHooks = DisplayHooks();
    ShaderParamFinder = null;
    DisplayTestConstants().clear();
    DisplayState::StencilConfigured = 0;
  }

  // The display created at a requested mode.
  void Create(MV::Int x = 800, MV::Int y = 600, MV::Bool full = false) {
    MV::D.mode(x, y, full);
    MV::D.create();
  }

  // Shader constants the display finds by name.
  static void Constants(std::initializer_list<const char*> names) {
    for (const char* n : names) DisplayTestConstants()[n] = std::make_unique<DisplayTestConstant>(n);
    MV::ShaderParamFinder = DisplayTestFind;
  }
  static DisplayTestConstant& Constant(const char* name) { return *DisplayTestConstants().at(name); }
  static void ClearChanged() {
    for (auto& [n, c] : DisplayTestConstants()) c->changed = false;
  }

  static size_t Logged(const std::string& function, const std::string& args) {
    size_t n = 0;
    for (const auto& r : PW::Log().records(function)) n += r.args == args;
    return n;
  }
  static MV::UInt RS(D9::D3DRENDERSTATETYPE state) { return D9::Harness::RenderStates(MV::D3D)[state]; }
  static MV::UInt SS(MV::UInt sampler, D9::D3DSAMPLERSTATETYPE type) {
    MV::UInt index = sampler < 16 ? sampler : 16 + sampler - D9::D3DDMAPSAMPLER;
    return D9::Harness::SamplerStates(MV::D3D)[index * D9::SAMPLER_STATES + type];
  }
};
} // namespace MVTest

// The Theora video player (libogg pages and libtheora's headers and frames
// read through the engine's File): a hostile file must fail to open or play
// as far as it holds, never crash, read outside a plane, hang or allocate
// without bound. The frames go into textures of a stand-in display, so the
// plane copies run too.
#include <cstdlib>

#include "base/app.h"
#include "fuzz_util.h"
#include "graphics/display.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"
#include "sound/theora.h"

namespace {
// An 800 x 600 stand-in display for the whole run, its lock held.
void TheoraFuzzDisplay() {
  static const bool made = [] {
    namespace PW = Platform::Win32;
    using namespace MV;
    PW::Reset();
    PW::SetLogging(false);
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PW::DefWindowProcW;
    wc.lpszClassName = u"TheoraFuzz";
    PW::RegisterClassExW(&wc);
    App._desktopW = 1920;
    App._desktopH = 1080;
    App._desktopArea.set(0, 0, 1920, 1040);
    App.styleWindowed = PW::WS_CAPTION | PW::WS_VISIBLE;
    App._hwnd = PW::CreateWindowExW(0, u"TheoraFuzz", u"", App.styleWindowed, 0, 0, 800, 600, nullptr, nullptr,
                                    nullptr, nullptr);
    D.lock.on();
    D.mode(800, 600, 0);
    D.create();
    // Released before the stand-ins' own globals go.
    std::atexit([] { D.del(); });
    return true;
  }();
  (void)made;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  TheoraFuzzDisplay();
  std::string path = MVFuzz::WriteScratch("input.ogv", data, size);
  MV::Theora  t;
  if (!t.create(MVFuzz::EngineName(path))) {
    FUZZ_CHECK(!t.playing() && !t.imageY().is());
    return 0;
  }
  // A second a call: every call decodes at most its eight frames.
  for (int call = 1; call <= 64 && t.update(MV::Flt(call)); call++) {
    const MV::Image& y = t.imageY();
    FUZZ_CHECK(!y.is() || (y.x() <= MV::Theora::MAX_SIDE && y.y() <= MV::Theora::MAX_SIDE));
  }
  return 0;
}

// Fitting the mode to the adapter, device resets and what follows them, and
// the mode-change failure.
#include "base/app.h"
#include "base/exit.h"
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/window.h"

namespace MV {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

Bool Display::adjustSettings() {
  if (!D3DBase) return false;
  CritSectLock guard(lock);
  // 1. Deferred rendering needs four simultaneous targets.
  if (_maxRT < 4) Renderer.deferredToForward();
  // 2. A window the size of the desktop, or larger, is full screen.
  Int dw = App.desktopW(), dh = App.desktopH();
  if (!_full && ((_x == dw && _y == dh) || _x > dw || _y > dh)) _full = true;
  // 3. Full screen takes a mode of the list: the same size, else the nearest pixel count.
  if (_full) {
    if (!_modes.elms()) return false;
    Int found = -1;
    for (Int i = _modes.elms() - 1; i >= 0 && found < 0; i--)
      if (_modes[i].x == _x && _modes[i].y == _y) found = i;
    if (found < 0) {
      Long want = Long(_x) * _y, best = 0;
      for (Int i = _modes.elms() - 1; i >= 0; i--) {
        Long d = Long(_modes[i].x) * _modes[i].y - want;
        if (d < 0) d = -d;
        if (found < 0 || d < best) {
          found = i;
          best = d;
        }
      }
    }
    _x = _modes[found].x;
    _y = _modes[found].y;
  }
  // 4. The back buffer's format.
  Bool windowed = (App.flag & APP_WINDOWED_FULL_SCREEN) || !_full;
  D9::D3DFORMAT format = D3DBase->CheckDeviceType(D9::D3DADAPTER_DEFAULT, D9::D3DDEVTYPE_HAL, D9::D3DFMT_X8R8G8B8,
                                                  D9::D3DFMT_A8R8G8B8, windowed) == D9::D3D_OK
                             ? D9::D3DFMT_A8R8G8B8
                             : D9::D3DFMT_X8R8G8B8;
  // 5. Multisampling, as far as the renderer and the device can.
  D9::D3DDEVTYPE type = _nullRef ? D9::D3DDEVTYPE_NULLREF : D9::D3DDEVTYPE_HAL;
  if (!Renderer.canMultiSample() || _superSample) {
    _multiSample = 0;
  } else {
    D9::DWORD levels = 0;
    if (D3DBase->CheckDeviceMultiSampleType(D9::D3DADAPTER_DEFAULT, type, format, windowed, D9::D3DMULTISAMPLE_NONMASKABLE,
                                            &levels) != D9::D3D_OK)
      _multiSample = 0;
    else if (_multiSample > levels)
      _multiSample = Byte(levels);
  }
  // 6. The present parameters; the renderer multisamples its own targets.
  D3DPP = D9::D3DPRESENT_PARAMETERS{};
  D3DPP.BackBufferWidth = UInt(Max(_x, 0));
  D3DPP.BackBufferHeight = UInt(Max(_y, 0));
  D3DPP.BackBufferFormat = format;
  D3DPP.BackBufferCount = _sync ? 2 : 1;
  D3DPP.MultiSampleType = D9::D3DMULTISAMPLE_NONE;
  D3DPP.SwapEffect = D9::D3DSWAPEFFECT_DISCARD;
  D3DPP.hDeviceWindow = static_cast<PW::HWND>(App.hwnd());
  D3DPP.Windowed = windowed;
  D3DPP.EnableAutoDepthStencil = false;
  D3DPP.FullScreen_RefreshRateInHz = windowed ? 0 : UInt(Max(_freqWant, 0));
  D3DPP.PresentationInterval = _sync ? D9::D3DPRESENT_INTERVAL_ONE : D9::D3DPRESENT_INTERVAL_IMMEDIATE;
  return true;
}

// Without the renderer's targets the back buffer is what is bound.
static void BindBackBuffer() {
  RendererClass& r = Renderer;
  r.resW = r.rtW = Int(D3DPP.BackBufferWidth);
  r.resH = r.rtH = Int(D3DPP.BackBufferHeight);
  r.rtSuperSampled = false;
  r.rtMark = 0;
}

Bool Display::createRenderTargets() {
  if (GraphicsDisplayHooks.rtCreate) return GraphicsDisplayHooks.rtCreate();
  BindBackBuffer();
  return true;
}

RESET_RESULT Display::reset() {
  CritSectLock guard(lock);
  struct Resetting {
    Bool& flag;
    explicit Resetting(Bool& f) : flag(f) { flag = true; }
    ~Resetting() { flag = false; }
  } resetting(_resetting);
  DisplayHooks& h = GraphicsDisplayHooks;
  // 1-2.
  if (!D3D) return RESET_DEVICE_NOT_CREATED;
  Bool was_in_scene = _inScene;
  endScene();
  // 3-4. What lives in the device's memory goes first.
  if (h.rtDel) h.rtDel();
  if (h.viLost) h.viLost();
  if (h.softBodiesLost) h.softBodiesLost();
  if (lostFunc && !lostFunc()) return RESET_CUSTOM_LOST_FAILED;
  // 5.
  if ((App.flag & APP_WINDOWED_FULL_SCREEN) && !SetDisplayMode(_full)) return RESET_DEVICE_RESET_FAILED;
  // 6. In the foreground a failure is final; in the background the device
  // may come back later, so it is tried every 100 ms until the program
  // comes to the foreground or is asked to quit.
  while (D3D->Reset(&D3DPP) != D9::D3D_OK) {
    if (PW::GetForegroundWindow() == static_cast<PW::HWND>(App.hwnd()) || App.quitRequested)
      return RESET_DEVICE_RESET_FAILED;
    Time.wait(100);
  }
  // 7-8.
  if (!createRenderTargets()) return RESET_RENDER_TARGET_FAILED;
  if (h.viReset) h.viReset();
  if (h.softBodiesReset) h.softBodiesReset();
  if (h.mouseCursorReset) h.mouseCursorReset();
  // 9-10.
  getCaps();
  afterReset();
  beginScene();
  Renderer.clearHdr();
  if (!was_in_scene) endScene();
  // 11. The reset's time is no frame time.
  Time.skipUpdate();
  // 12.
  if (resetFunc && !resetFunc()) return RESET_CUSTOM_RESET_FAILED;
  return RESET_OK;
}

void Display::afterReset() {
  if (!_full && _x < App.desktopW() && _y < App.desktopH()) App.windowedSize.set(_x, _y);
  if (_gammaSet) gamma(_gamma);
  DisplayState::reset();
  _aspectDisplay = 0;
  aspectDisplay(_aspectDisplayWant);
}

void Display::resetOrRestore(void (*restore)(Display& d, Int old), Int old, Bool adjust) {
  if (!D3D) return;
  if (adjust && !adjustSettings()) return;
  Int r = reset();
  if (!r) return;
  restore(*this, old);
  Int r2 = reset();
  if (r2) modeError(r, r2);
}

void Display::modeError(Int new_result, Int old_result) {
  Str message = u"Can't set new display mode: ";
  message += ResetResultName(new_result);
  message += u"\nCan't set old display mode: ";
  message += ResetResultName(old_result);
  Exit(message);
}
} // namespace MV

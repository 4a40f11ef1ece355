#include "graphics/display.h"

#include "base/app.h"
#include "base/cache.h"
#include "base/exit.h"
#include "base/lang.h"
#include "base/mlt.h"
#include "platform/win32/devices.h"
#include "platform/win32/system.h"

namespace MV {
DisplayViewport MainViewport;
Matrix4 ProjMatrix;
Display D; // after the view record and the projection, which its constructor sets

// --- DisplayViewport ----------------------------------------------------------------------
DisplayViewport& DisplayViewport::set(Flt from, Flt range, const Vec2& fov, FOV_MODE mode) {
  this->from = from;
  this->range = range;
  fov_mode = mode;
  center.zero(); // the middle of the whole screen
  Flt aspect = D.w() / D.h();
  switch (mode) {
    case FOV_Y: this->fov.set(2 * std::atan(std::tan(fov.y * 0.5f) * aspect), fov.y); break;
    case FOV_X: this->fov.set(fov.x, 2 * std::atan(std::tan(fov.x * 0.5f) / aspect)); break;
    case FOV_ORTHO_Y: this->fov.set(aspect * fov.y, fov.y); break;
    case FOV_ORTHO_X: this->fov.set(fov.x, fov.x / aspect); break;
    default: this->fov = fov; break; // FOV_XY, FOV_ORTHO_XY
  }
  if (perspective()) {
    fov_sin.set(std::sin(this->fov.x * 0.5f), std::sin(this->fov.y * 0.5f));
    fov_cos.set(std::cos(this->fov.x * 0.5f), std::cos(this->fov.y * 0.5f));
    fov_tan = fov_sin / fov_cos;
  } else {
    fov_tan = this->fov; // the angles' sines and cosines are not used
  }
  return *this;
}

void DisplayViewport::setProjMatrix() const {
  Matrix4& m = ProjMatrix;
  m.x.zero(); m.y.zero(); m.z.zero(); m.pos.zero();
  Flt near;
  if (perspective()) {
    m.x.x = 1 / fov_tan.x;
    m.y.y = 1 / fov_tan.y;
    m.z.w = 1;
    m.pos.w = 0;
    near = from;
    m.z.z = range / (range - near);
  } else {
    m.x.x = 1 / fov.x;
    m.y.y = 1 / fov.y;
    m.z.w = 0;
    m.pos.w = 1;
    near = 0;
    m.z.z = 1 / (range - near);
  }
  m.pos.z = -m.z.z * near;
}

// --- Display ------------------------------------------------------------------------------
Display::Display() {
  view(_viewFrom, _viewRange, Vec2(_viewFov), _viewFovMode);
  SetCacheDisplayLock(&lock); // caches give it up while they wait
}
Display::~Display() { SetCacheDisplayLock(null); }

// --- device -------------------------------------------------------------------------------
namespace PW = Platform::Win32;

void Display::create() {
  if (_device) return; // made once; a mode change is a reset, never a new device
  _d3d = PW::Direct3DCreate9(PW::D3D_SDK_VERSION);
  if (!_d3d)
    Exit(MLT(u"Direct3D not found.\nPlease install the newest DirectX.", LANG_POLISH,
             u"Direct3D nie odnaleziony.\nProszę zainstalować najnowszy DirectX."));
  if ((App.flag & APP_WINDOWED_FULL_SCREEN) && _full && !SetDisplayMode(true)) Exit(u"Can't set fullscreen mode.");
  PW::DWORD flags = 0x2; // the device keeps the processor's floating-point precision
  if (App.flag & APP_MULTITHREADED_DEVICE) flags |= 0x4;
  if (App.flag & APP_NO_DRIVER_MANAGEMENT) flags |= 0x100;
  PW::HWND window = static_cast<PW::HWND>(App.hwnd());
  if (PW::IDirect3D9_CreateDevice(_d3d, 0, PW::D3DDEVTYPE_HAL, window, flags, &_device) == PW::S_OK) {
    _canDraw = true;
    _nullRef = false;
    return;
  }
  _device = null;
  _canDraw = false;
  _nullRef = true;
  if (!(App.flag & APP_ALLOW_NO_GPU) ||
      PW::IDirect3D9_CreateDevice(_d3d, 0, PW::D3DDEVTYPE_NULLREF, window, flags, &_device) != PW::S_OK) {
    _device = null;
    Exit(MLT(u"Can't create Direct3D Device.", LANG_POLISH, u"Nie można utworzyć Direct3D."));
  }
}

void Display::del() {
  CritSectLock guard(lock);
  if (_device) PW::IDirect3DDevice9_Release(_device);
  if (_d3d) PW::IDirect3D9_Release(_d3d);
  _device = _d3d = null;
  _canDraw = _nullRef = false;
}

Bool Display::flip() {
  if (!_device) return true;
  PW::IDirect3DDevice9_Present(_device);
  return true;
}

Int Display::modeSet(Int x, Int y, Int full) {
  if (x <= 0) x = _x;
  if (y <= 0) y = _y;
  Bool f = full < 0 ? _full : full != 0;
  if (x == _x && y == _y && f == _full) return 0;
  _x = x;
  _y = y;
  _full = f;
  return 0;
}

Display& Display::mode(Int x, Int y, Int full) {
  modeSet(x, y, full);
  return *this;
}

Display& Display::viewRect(const RectI*) {
  // Without the device's viewport every view covers the whole screen.
  view(_viewFrom, _viewRange, Vec2(_viewFovX, _viewFovY), _viewFovMode);
  return *this;
}

static Bool DesktopModeChanged = false;

Bool SetDisplayMode(Bool full) {
  if (full) {
    if (PW::GetSystemMetrics(PW::SM_CXSCREEN) == D.x() && PW::GetSystemMetrics(PW::SM_CYSCREEN) == D.y()) return true;
    PW::DEVMODEW mode{sizeof(PW::DEVMODEW), PW::DM_PELSWIDTH | PW::DM_PELSHEIGHT, PW::DWORD(D.x()), PW::DWORD(D.y())};
    if (PW::ChangeDisplaySettingsExW(null, &mode, null, PW::CDS_FULLSCREEN, null) != PW::DISP_CHANGE_SUCCESSFUL)
      return false;
    DesktopModeChanged = true;
    return true;
  }
  if (!DesktopModeChanged) return true;
  if (PW::ChangeDisplaySettingsExW(null, null, null, 0, null) != PW::DISP_CHANGE_SUCCESSFUL) return false;
  DesktopModeChanged = false;
  return true;
}

void Display::view(Flt from, Flt range, const Vec2& fov, FOV_MODE mode) {
  if (mode > FOV_ORTHO_XY) mode = FOV_ORTHO_XY;
  MainViewport.set(from, range, fov, mode).setProjMatrix();
  _viewFrom = MainViewport.from;
  _viewRange = MainViewport.range;
  _viewFovX = MainViewport.fov.x;
  _viewFovY = MainViewport.fov.y;
  _viewFovMode = MainViewport.fov_mode;
  _viewFov = (mode == FOV_X || mode == FOV_ORTHO_X) ? fov.x : fov.y;
}

Display& Display::viewFrom(Flt from) {
  view(from, _viewRange, Vec2(_viewFovX, _viewFovY), _viewFovMode);
  return *this;
}
Display& Display::viewRange(Flt range) {
  view(_viewFrom, range, Vec2(_viewFovX, _viewFovY), _viewFovMode);
  return *this;
}
Display& Display::viewFov(Flt fov, FOV_MODE mode) {
  view(_viewFrom, _viewRange, Vec2(fov), mode);
  return *this;
}
Display& Display::grassRange(Flt range) {
  _grassRange = Max(range, 0.0f);
  return *this;
}
} // namespace MV

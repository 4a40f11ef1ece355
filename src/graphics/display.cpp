// The display's globals, its construction, names, scenes, clears, the
// technique choosers and the 2D zoom.
#include "graphics/display.h"

#include "base/display_lock.h"
#include "base/global_order.h"
#include "graphics/display_hooks.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

D9::IDirect3D9*           D3DBase = null;
DisplayDevice             D3D;
D9::D3DPRESENT_PARAMETERS D3DPP{};
DisplayHooks              GraphicsDisplayHooks;
// With the display's row: its constructor sets them.
MV_GLOBAL_ORDER(GlobalOrder::DISPLAY) DisplayViewport MainViewport;
MV_GLOBAL_ORDER(GlobalOrder::DISPLAY) DisplayViewport CurrentViewport;
MV_GLOBAL_ORDER(GlobalOrder::DISPLAY) Matrix4 ProjMatrix;
MV_GLOBAL_ORDER(GlobalOrder::DISPLAY) Display D; // after the view record and the projection, which its constructor sets

// Lets the Direct3D layer ask whether the calling code holds the display's lock, without knowing
// Display.
static bool DisplayLockHeld() { return D.lock.owned(); }

Display::Display() {
  // The resolution is still 0 x 0 here; this call gives the view record and the projection their
  // first values from the field defaults, before a device exists.
  view(RectI(0, 0, _x, _y), _viewFrom, _viewRange, Vec2(_viewFov), _viewFovMode);
  SetDisplayLock(&lock); // caches and multi-threaded calls give it up while they wait
  D9::SetDeviceLockCheck(DisplayLockHeld);
}
// Both registrations refer to this object's lock, so they are withdrawn before the member is
// destroyed.
Display::~Display() {
  D9::SetDeviceLockCheck(null);
  SetDisplayLock(null);
}

CChar8* ResetResultName(Int result) {
  switch (result) {
    case RESET_OK: return "RESET_OK";
    case RESET_DEVICE_NOT_CREATED: return "RESET_DEVICE_NOT_CREATED";
    case RESET_CUSTOM_LOST_FAILED: return "RESET_CUSTOM_LOST_FAILED";
    case RESET_CUSTOM_RESET_FAILED: return "RESET_CUSTOM_RESET_FAILED";
    case RESET_DEVICE_RESET_FAILED: return "RESET_DEVICE_RESET_FAILED";
    case RESET_RENDER_TARGET_FAILED: return "RESET_RENDER_TARGET_FAILED";
    default: return "RESET_UNKNOWN";
  }
}

Str8 Display::shaderModelName() const {
  switch (_shaderModel) {
    case SM_GL: return "GL";
    case SM_2: return "2";
    case SM_3: return "3";
    case SM_4: return "4";
    case SM_4_1: return "4.1";
    case SM_5: return "5";
    default: return "Unknown";
  }
}

// --- scenes and clears ------------------------------------------------------------------------
void Display::beginScene() {
  if (!D3D || _inScene) return;
  // Direct3D scenes cannot nest, and the flag is set only when the device accepted the call, so
  // endScene never closes a scene that did not begin.
  _inScene = D3D->BeginScene() == D9::D3D_OK;
}
void Display::endScene() {
  if (!D3D || !_inScene) return;
  D3D->EndScene();
  _inScene = false;
}

static D9::D3DCOLOR Argb(const Color& c) {
  // Widening each byte before the shift keeps an alpha of 128 or more out of the sign bit of an
  // int. ORANGE becomes 0xFFFF8000.
  return (D9::D3DCOLOR(c.a) << 24) | (D9::D3DCOLOR(c.r) << 16) | (D9::D3DCOLOR(c.g) << 8) | c.b;
}

void Display::clear(const Color& color) {
  if (!D3D) return;
  // Direct3D 9 fails the whole Clear, colour included, when depth is requested without a depth
  // buffer, so the flag depends on what is bound. With no rectangles given, the clear covers the
  // current viewport; depth 1 is the far end.
  D9::DWORD flags = D9::D3DCLEAR_TARGET | (Renderer.depthBound() ? D9::D3DCLEAR_ZBUFFER : 0);
  D3D->Clear(0, null, flags, Argb(color), 1, 0);
}
void Display::clearCol(const Color& color) {
  if (D3D) D3D->Clear(0, null, D9::D3DCLEAR_TARGET, Argb(color), 1, 0);
}
void Display::clearZ() {
  if (D3D && Renderer.depthBound()) D3D->Clear(0, null, D9::D3DCLEAR_ZBUFFER, 0, 1, 0);
}
void Display::clearDS(Byte s) {
  if (!D3D || !Renderer.depthBound()) return;
  // Stencil is requested only when the bound buffer has it, for the same reason; otherwise s has
  // no effect.
  D3D->Clear(0, null, D9::D3DCLEAR_ZBUFFER | (Renderer.stencilBound() ? D9::D3DCLEAR_STENCIL : 0), 0, 1, s);
}

// --- technique choosers ---------------------------------------------------------------------------
Display& Display::setShaderFunc(ShaderFunc func) {
  CritSectLock guard(techLock);
  // The release store pairs with the acquire load in the getter, which takes no lock; techLock
  // only orders the setters and other holders.
  _shaderFunc.store(func, std::memory_order_release);
  return *this;
}
Display& Display::setShaderForwardFunc(ShaderForwardFunc func) {
  CritSectLock guard(techLock);
  _shaderForwardFunc.store(func, std::memory_order_release);
  return *this;
}
Display& Display::setShaderBlendLightFunc(ShaderBlendLightFunc func) {
  CritSectLock guard(techLock);
  _shaderBlendLightFunc.store(func, std::memory_order_release);
  return *this;
}

// --- the 2D zoom ------------------------------------------------------------------------------------
Display& DisplayDraw::scale(Flt s) {
  // An unchanged factor skips the rebuild. Before the device is created only the factor is stored.
  if (s != _scale) {
    _scale = s;
    if (D.created()) {
      // screenChanged needs the sizes from before the change, so they are saved first. A scale of
      // 2 halves the screen's half sizes, so the same coordinates cover twice as much of the
      // screen; s must not be 0.
      Flt old_w = D._w, old_h = D._h;
      D._w = D._unscaledW / s;
      D._h = D._unscaledH / s;
      D.screenChanged(old_w, old_h);
    }
  }
  return D;
}
} // namespace MV

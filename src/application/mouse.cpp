// Section index: pixel conversion; buttons; the device and the frame; clipping;
// the cursor's look and icon; drawing.
#include "application/mouse.h"

#include <algorithm>

#include "application/input.h"
#include "application/dinput_device.h"
#include "base/app.h"
#include "base/global_order.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "math/scalar.h"
#include "platform/win32/gdi.h"
#include "platform/win32/win32_cursor.h"
#include "platform/win32/window.h"

namespace MV {
namespace PW = Platform::Win32;

MV_GLOBAL_ORDER(GlobalOrder::MOUSE) Mouse Ms;

namespace {
PW::HWND Hwnd() { return static_cast<PW::HWND>(App.hwnd()); }
CChar* const MouseButtonNames[8] = {u"Mouse1", u"Mouse2", u"Mouse3", u"Mouse4",
                               u"Mouse5", u"Mouse6", u"Mouse7", u"Mouse8"};

// The flag itself is never read. Its initializer runs during static initialization and installs
// the hooks through which display code reaches Ms.
[[maybe_unused]] const Bool MouseDisplayHooksSet = [] {
  GraphicsDisplayHooks.mouseCursorReset = [] { Ms.cursorReset(); };
  GraphicsDisplayHooks.mouseClipUpdate = [] { Ms.clipUpdate(); };
  return true;
}();
} // namespace

// --- pixel conversion ------------------------------------------------------------------------------
VecI2 Mouse::screenToPixel(const Vec2& p) {
  Flt w = D.w(), h = D.h();
  // A display without a size would make the divisions below divide by zero.
  if (!(w > 0) || !(h > 0)) return VecI2(0, 0);
  // Screen x runs from -w to w and y from h at the top to -h at the bottom, while pixels count
  // from 0 at the top left. With w = 1 and D.x() = 801, x = 0 gives 1 * 800 / 2 = pixel 400, and x
  // = 1 gives 800, the last one.
  return VecI2(Round((p.x + w) * Flt(D.x() - 1) / (2 * w)), Round((h - p.y) * Flt(D.y() - 1) / (2 * h)));
}

Vec2 Mouse::pixelToScreen(const VecI2& p) {
  Flt w = D.w(), h = D.h();
  // A display one pixel wide has no span to divide by; x then stays 0 and the result is the left
  // edge, -w.
  Flt x = D.x() > 1 ? Flt(p.x) * 2 * w / Flt(D.x() - 1) : 0;
  Flt y = D.y() > 1 ? Flt(p.y) * 2 * h / Flt(D.y() - 1) : 0;
  return Vec2(x - w, h - y);
}

Mouse& Mouse::pos(const Vec2& p) {
  // Takes effect at once. In the normal mode the next update() reads the position back from the
  // Windows cursor, so it settles on a whole pixel.
  _pos = p;
  VecI2     pixel = screenToPixel(p);
  PW::POINT pt{pixel.x, pixel.y};
  if (PW::ClientToScreen(Hwnd(), &pt)) PW::SetCursorPos(pt.x, pt.y);
  return *this;
}

Bool Mouse::test(const Rect& r) const { return Cuts(_pos, r); }

// The cast turns a negative index into a huge one, so one comparison covers both ends of the
// range.
Str Mouse::buttonName(Int i) const { return UInt(i) < 8 ? Str(MouseButtonNames[i]) : Str(); }

// --- buttons -------------------------------------------------------------------------------------------
void Mouse::push(Int i) {
  if (UInt(i) >= 8) return;
  InputCombo.press(InputButton(INPUT_MOUSE, Byte(i)));
  _lastPressed = i;
  // One previous button and one previous time serve all eight buttons, not a pair for each.
  PressButtonState(_button[i], i, _previousPressed, _previousTime);
}

void Mouse::release(Int i) {
  // A button that is not held reports no release, so the button-up that follows an eat() passes
  // silently.
  if (UInt(i) >= 8 || !(_button[i] & 1)) return;
  // Bit 2 stays, so a press and release within one frame show both events: 1|2 becomes 2|4.
  _button[i] = Byte((_button[i] & ~1) | 4);
}

void Mouse::eat() {
  // Bit 1 goes too. In the exclusive mode update() sets it again from the device while the button
  // is still down.
  for (Byte& b : _button) b &= ~(1 | 2 | 4 | 8);
}
void Mouse::eat(Int i) {
  if (UInt(i) < 8) _button[i] &= ~(1 | 2 | 4 | 8);
}

// --- the device and the frame ----------------------------------------------------------------------------
Bool Mouse::create(Ptr direct_input, Ptr hwnd) {
  auto* input = static_cast<PW::IDirectInput8W*>(direct_input);
  PW::IDirectInputDevice8W* dev = null;
  if (!input || PW::FAILED(input->CreateDevice(PW::GUID_SysMouse, &dev, null))) return false;
  // Stored before the remaining steps, so del() can release the device even when one of them
  // fails.
  _device = dev;
  if (PW::FAILED(dev->SetDataFormat(&PW::c_dfDIMouse2))) return false;
  PW::DWORD level = (App.flag & APP_MS_EXCLUSIVE) ? PW::DISCL_EXCLUSIVE | PW::DISCL_FOREGROUND
                                                  : PW::DISCL_BACKGROUND | PW::DISCL_NONEXCLUSIVE;
  if (PW::FAILED(dev->SetCooperativeLevel(static_cast<PW::HWND>(hwnd), level))) return false;
  // DirectInput buffers no events by default, and the size must be set before the device is
  // acquired. 256 matches the event array in update().
  PW::DIPROPDWORD size{{sizeof(PW::DIPROPDWORD), sizeof(PW::DIPROPHEADER), 0, PW::DIPH_DEVICE}, 256};
  return PW::SUCCEEDED(dev->SetProperty(PW::DIPROP_BUFFERSIZE, &size.diph));
}

void Mouse::update() {
  if (!_device) return;
  // 1. Buffered events and the immediate state.
  PW::DIDEVICEOBJECTDATA events[256];
  // In: the room in the array. Out: the number of events read.
  PW::DWORD              count = 256;
  PW::HRESULT data = DInputDevice(_device)->GetDeviceData(sizeof(PW::DIDEVICEOBJECTDATA), events, &count, 0);
  PW::DIMOUSESTATE2 state{};
  if (PW::FAILED(DInputDevice(_device)->GetDeviceState(sizeof(state), &state))) {
    state = PW::DIMOUSESTATE2{};
    // Must be cleared first: acquire() returns early when the wish equals _acquired.
    _acquired = false; // the device let go: acquire again
    acquire();
  }

  // 2. Buttons: from the device in the exclusive mode, else from the window
  // messages, with lost button-ups of buttons 0..4 repaired.
  if ((App.flag & APP_MS_EXCLUSIVE) && _acquired) {
    if (PW::SUCCEEDED(data))
      for (PW::DWORD i = 0; i < count && i < 256; i++) {
        // The button number is the distance from the first button's offset. Axis events lie below
        // it and would wrap around, hence the check on dwOfs in the next line.
        PW::DWORD b = events[i].dwOfs - PW::DIMOFS_BUTTON0;
        if (events[i].dwOfs < PW::DIMOFS_BUTTON0 || b >= 8) continue;
        if (events[i].dwData & 0x80) push(Int(b));
        else release(Int(b));
      }
    // The events above supply bits 2, 4 and 8 even for a click shorter than a frame; the immediate
    // state then has the last word on bit 1 alone.
    for (Int i = 0; i < 8; i++) _button[i] = Byte((_button[i] & ~1) | ((state.rgbButtons[i] & 0x80) ? 1 : 0));
  } else {
    // The order must follow the button numbers, since the index serves both arrays.
    static const int keys[5] = {PW::VK_LBUTTON, PW::VK_RBUTTON, PW::VK_MBUTTON, PW::VK_XBUTTON1, PW::VK_XBUTTON2};
    // A button let go outside the window may send it no message. The high bit of GetKeyState means
    // down; this only ends holds and never starts one.
    for (Int i = 0; i < 5; i++)
      if ((_button[i] & 1) && !(PW::GetKeyState(keys[i]) & 0x8000)) release(i);
  }

  // 3. The last pressed button.
  if (_lastPressed >= 0 && !(_button[_lastPressed] & 1)) _lastPressed = -1;

  // 4. Freezing lasts one update per request.
  if (_freezeRequested) {
    // The request is used up here, so a longer freeze needs freeze() before every update. The clip
    // is touched only when the state changes, and _pos is still the one from the previous update,
    // which is where the cursor is held.
    _freezeRequested = false;
    if (!_frozen) {
      _frozen = true;
      clipUpdate();
    }
  } else if (_frozen) {
    _frozen = false;
    clipUpdate();
  }

  // 5. Movement.
  _wheel = state.lZ > 0 ? 1 : state.lZ < 0 ? -1 : 0;
  // The device counts y downwards and screen space upwards, hence the minus. At the default factor
  // of 0.005, 40 counts to the right add 0.2.
  _raw.set(Flt(state.lX) * _speedFactor, -Flt(state.lY) * _speedFactor);
  _exclusivePos += _raw;
  // Without a limit the position would run on past the edge, and the mouse would have to travel
  // all that way back before the cursor moved again.
  if (_clipRect) {
    _exclusivePos.x = Mid(_exclusivePos.x, _clip.min.x, _clip.max.x);
    _exclusivePos.y = Mid(_exclusivePos.y, _clip.min.y, _clip.max.y);
  } else {
    _exclusivePos.x = Mid(_exclusivePos.x, -D.w(), D.w());
    _exclusivePos.y = Mid(_exclusivePos.y, -D.h(), D.h());
  }

  // 6. The Windows cursor.
  PW::POINT p{0, 0};
  if (PW::GetCursorPos(&p)) {
    VecI2 desktop(p.x, p.y);
    _pixelDelta = desktop - _desktopPos;
    // Saved before ScreenToClient overwrites p with client coordinates.
    _desktopPos = desktop;
    if (PW::ScreenToClient(Hwnd(), &p)) {
      _windowPos.set(p.x, p.y);
      _windowScreenPos = pixelToScreen(_windowPos);
    }
  }

  // 7-9. The position, its change, the smoothed movement, and whether anything moved.
  Vec2 before = _pos;
  _pos = ((App.flag & APP_MS_EXCLUSIVE) && _acquired) ? _exclusivePos : _windowScreenPos;
  // A jump made through pos() since the last update is already in `before`, so it does not count
  // as change.
  _dc = _pos - before;
  _d.set(_smoothX.update(_raw.x), _smoothY.update(_raw.y));
  // Button presses alone do not count as detection.
  _detected = _d.x != 0 || _d.y != 0 || _wheel != 0;
}

void Mouse::clear() {
  _wheel = 0;
  _raw.zero();
  // The state refresh in update() leaves these event bits alone, so without this a push would be
  // seen again in the next frame.
  for (Byte& b : _button) b &= ~(2 | 4 | 8);
}

void Mouse::acquire() {
  // The device is acquired in the normal mode too, since _exclusiveWanted starts true; only the
  // cooperative level differs.
  Bool want = App.active() && _exclusiveWanted;
  if (!_device || want == _acquired) return;
  // Becomes true again only when Acquire succeeds, so a failed attempt is repeated by the next
  // call.
  _acquired = false;
  if (!want) DInputDevice(_device)->Unacquire();
  else if (PW::SUCCEEDED(DInputDevice(_device)->Acquire())) _acquired = true;
  // Comes last because the clip depends on _acquired: losing the device also frees the Windows
  // cursor.
  clipUpdate();
}

void Mouse::exclusiveEnable() {
  // Without the flag the wish keeps its initial true, so the normal mode goes on following the
  // application's activity alone.
  if (!(App.flag & APP_MS_EXCLUSIVE)) return;
  _exclusiveWanted = true;
  acquire();
}
void Mouse::exclusiveDisable() {
  if (!(App.flag & APP_MS_EXCLUSIVE)) return;
  _exclusiveWanted = false;
  acquire();
}
void Mouse::exclusiveToggle() {
  if (!(App.flag & APP_MS_EXCLUSIVE)) return;
  // Toggles the actual state, not the wish: if the mouse is wanted but not acquired, it stays
  // wanted.
  _exclusiveWanted = !_acquired;
  acquire();
}

void Mouse::del() {
  if (_device) {
    DInputDevice(_device)->Unacquire();
    DInputDevice(_device)->Release();
    _device = null;
  }
  _acquired = false;
  iconDestroy();
}

// --- clipping ---------------------------------------------------------------------------------------------
Bool Mouse::clickActivates() const {
  return _exclusiveWanted && (_clipRect || _clipWindow || (App.flag & APP_MS_EXCLUSIVE));
}

Mouse& Mouse::clip(const Rect* rect, Int window) {
  _clipRect = rect != null;
  // A copy, so the caller's rectangle need not outlive the call. After null the old values remain
  // but are not used.
  if (rect) _clip = *rect;
  if (window >= 0) _clipWindow = window != 0;
  clipUpdate();
  return *this;
}

void Mouse::clipUpdate() {
  // An inactive application must not keep the cursor confined, whatever clipping is set.
  if (!_acquired || (!_frozen && !_clipRect && !_clipWindow)) {
    PW::ClipCursor(null);
    return;
  }
  PW::RECT client{0, 0, 0, 0};
  PW::GetClientRect(Hwnd(), &client);
  RectI r;
  if (_frozen) {
    Vec2 p = _pos;
    if (_clipRect) p.set(Mid(p.x, _clip.min.x, _clip.max.x), Mid(p.y, _clip.min.y, _clip.max.y));
    VecI2 px = screenToPixel(p);
    // The client's right and bottom lie one past the last pixel: a width of 800 allows 0 to 799.
    // Max keeps the range valid when the client area is empty.
    if (_clipWindow)
      px.set(Mid(px.x, 0, Max(0, Int(client.right) - 1)), Mid(px.y, 0, Max(0, Int(client.bottom) - 1)));
    r.set(px.x, px.y, px.x + 1, px.y + 1);
  } else if (_clipRect) {
    // Screen y points up and pixel y down, so the top-left pixel comes from min.x and max.y.
    VecI2 a = screenToPixel(Vec2(_clip.min.x, _clip.max.y)), b = screenToPixel(Vec2(_clip.max.x, _clip.min.y));
    // Windows excludes the right and bottom edges; the added 1 keeps the last pixel reachable.
    // Pixels 100 to 200 become 100 to 201.
    r.set(a.x, a.y, b.x + 1, b.y + 1);
    if (_clipWindow) {
      r.min.set(Max(r.min.x, 0), Max(r.min.y, 0));
      r.max.set(Min(r.max.x, Int(client.right)), Min(r.max.y, Int(client.bottom)));
    }
  } else {
    r.set(0, 0, client.right, client.bottom);
  }
  // A clip rectangle wholly outside the window leaves nothing after the intersection; the clip set
  // earlier then stays as it is.
  if (r.max.x - r.min.x < 1 || r.max.y - r.min.y < 1) return;
  PW::POINT a{r.min.x, r.min.y}, b{r.max.x, r.max.y};
  // ClipCursor takes desktop coordinates, while r is in client pixels.
  PW::ClientToScreen(Hwnd(), &a);
  PW::ClientToScreen(Hwnd(), &b);
  PW::RECT rect{a.x, a.y, b.x, b.y};
  PW::ClipCursor(&rect);
}

// --- the cursor's look and icon ---------------------------------------------------------------------------
Mouse& Mouse::visible(Bool on) {
  if (on != _visible) {
    _visible = on;
    // Outside the client area the look is left alone, so the window frame keeps its own cursors;
    // the next cursorMessage(true) applies the change.
    if (_onClient) cursorLook();
  }
  return *this;
}

// Being hidden comes before the icon, the icon before the engine-drawn image, and the arrow is the
// fallback. A null handle removes the Windows cursor.
void Mouse::cursorLook() {
  PW::HCURSOR c = null;
  if (!_visible) c = null;
  else if (_icon) c = static_cast<PW::HCURSOR>(_icon);
  else if (_image()) c = null; // the engine draws it
  else c = PW::LoadCursorW(null, PW::IDC_ARROW);
  PW::SetCursor(c);
}

void Mouse::cursorMessage(Bool on_client) {
  _onClient = on_client;
  if (on_client) cursorLook();
}

Mouse& Mouse::cursor(const ImagePtr& image, Bool hardware) {
  // Compares the image's identity, not its pixels: after changing the pixels of the same image,
  // cursorReset() rebuilds the icon.
  if (image() == _image() && hardware == _hardware) return *this;
  _image = image;
  _hardware = hardware;
  iconDestroy();
  if (!(App.flag & APP_MS_EXCLUSIVE) && hardware && _image()) iconBuild();
  // False also when the build failed, which lets draw() take over.
  _iconInUse = _icon != null;
  if (_onClient) cursorLook();
  return *this;
}

void Mouse::cursorReset() {
  iconDestroy();
  if (!(App.flag & APP_MS_EXCLUSIVE) && _hardware && _image()) iconBuild();
  _iconInUse = _icon != null;
  if (_onClient) cursorLook();
}

void Mouse::iconDestroy() {
  if (_icon) PW::DestroyIcon(static_cast<PW::HICON>(_icon));
  _icon = null;
  _iconInUse = false;
}

// A 32 x 32 cursor with alpha: a bottom-up BITMAPV5 DIB section and a
// monochrome mask, the hot spot at the top-left pixel. A copy that cannot be
// made leaves the engine-drawn cursor.
void Mouse::iconBuild() {
  Image* src = _image();
  Image  resized;
  Bool   locked = false;
  // A 32 x 32 source is read in place under a lock; any other size, or a failed lock, goes through
  // a scaled software copy. `locked` records whether the source must be unlocked at the end.
  if (src->x() == 32 && src->y() == 32 && src->lock(LOCK_READ)) locked = true;
  else {
    if (!src->copyTry(resized, 32, 32, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1)) return;
    src = &resized;
  }
  PW::BITMAPV5HEADER h{};
  h.bV5Size = sizeof(h);
  h.bV5Width = 32;
  h.bV5Height = 32;
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = PW::BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  void*       bits = null;
  PW::HDC     dc = PW::GetDC(null);
  PW::HBITMAP color =
      PW::CreateDIBSection(dc, reinterpret_cast<const PW::BITMAPINFO*>(&h), PW::DIB_RGB_COLORS, &bits, null, 0);
  if (dc) PW::ReleaseDC(null, dc);
  PW::HBITMAP mask = PW::CreateBitmap(32, 32, 1, 1, null);
  if (color && bits && mask) {
    auto* out = static_cast<UInt*>(bits);
    for (Int y = 0; y < 32; y++)
      for (Int x = 0; x < 32; x++) {
        Color c = src->color(x, y);
        // The positive height makes the rows bottom-up: y = 0 goes to row 31, starting at index
        // 992. The channels follow the masks above, so opaque red is 0xFFFF0000.
        out[(31 - y) * 32 + x] = (UInt(c.a) << 24) | (UInt(c.r) << 16) | (UInt(c.g) << 8) | UInt(c.b);
      }
    PW::ICONINFO info{PW::FALSE, 0, 0, mask, color}; // a cursor, hot spot at the top left
    _icon = PW::CreateIconIndirect(&info);
  }
  if (locked) src->unlock();
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not the cursor was
  // made.
  if (color) PW::DeleteObject(reinterpret_cast<PW::HGDIOBJ>(color));
  if (mask) PW::DeleteObject(reinterpret_cast<PW::HGDIOBJ>(mask));
}

// --- drawing ------------------------------------------------------------------------------------------------
void Mouse::draw() {
  const Image* image = _image();
  // With a hardware cursor in use, drawing here would show the image twice.
  if (!image || !_visible || _iconInUse || !(((App.flag & APP_MS_EXCLUSIVE) && _acquired) || _onClient)) return;
  Vec2 p = _pos;
  D.screenAlignToPixel(p);
  Vec2 size = D.pixelToScreenSize(VecI2(image->x(), image->y()));
  // The position is the image's top-left corner, the same hot spot as the hardware cursor's; y
  // points up, so the image extends down from p.y.
  image->draw(Rect(p.x, p.y - size.y, p.x + size.x, p.y));
}
} // namespace MV

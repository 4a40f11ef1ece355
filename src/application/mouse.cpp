#include "application/mouse.h"

#include "base/app.h"
#include "base/global_order.h"
#include "base/time.h"
#include "platform/win32/window.h"

namespace MV {
namespace PW = Platform::Win32;

MV_GLOBAL_ORDER(GlobalOrder::MOUSE) Mouse Ms;

Mouse& Mouse::visible(Bool on) {
  if (on != _visible) {
    _visible = on;
    if (_onClient) cursorLook();
  }
  return *this;
}

void Mouse::push(Int i) {
  if (UInt(i) >= 8) return;
  _lastPressed = i;
  _button[i] |= 1 | 2;
  Flt now = Time.appTime();
  if (i == _previousPressed && now - _previousTime <= 0.25f) {
    _button[i] |= 8;
    _previousPressed = -1; // a third press starts a new pair
  } else {
    _previousPressed = i;
    _previousTime = now;
  }
}

void Mouse::release(Int i) {
  if (UInt(i) >= 8 || !(_button[i] & 1)) return;
  _button[i] = Byte((_button[i] & ~1) | 4);
}

void Mouse::cursorLook() { PW::SetCursor(_visible ? PW::LoadCursorW(null, PW::IDC_ARROW) : null); }

void Mouse::cursorMessage(Bool on_client) {
  _onClient = on_client;
  if (on_client) cursorLook();
}

void Mouse::clipUpdate() {
  // Only the exclusive device clips; without it the cursor is free.
  if (!_acquired) PW::ClipCursor(null);
}

Bool Mouse::clickActivates() const {
  return _exclusiveWanted && (_clipRect || _clipWindow || (App.flag & APP_MS_EXCLUSIVE));
}

Mouse& Mouse::clip(const Rect* rect, Int window) {
  _clipRect = rect != null;
  if (rect) _clip = *rect;
  if (window >= 0) _clipWindow = window != 0;
  clipUpdate();
  return *this;
}

void Mouse::update() {
  if (_lastPressed >= 0 && !(_button[_lastPressed] & 1)) _lastPressed = -1;
}

void Mouse::clear() {
  for (Byte& b : _button) b &= ~(2 | 4 | 8);
}

void Mouse::acquire() {}

void Mouse::draw() {}

void Mouse::del() { _acquired = false; }
} // namespace MV

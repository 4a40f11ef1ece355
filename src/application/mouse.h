// The mouse (global Ms): the cursor position in screen space, the movement,
// the wheel and eight buttons with their per-frame events (bits 1 held,
// 2 pushed, 4 released, 8 double-clicked), and the cursor's look: the
// Windows arrow, a hardware cursor built from an Image, or the same image
// drawn by the engine. In the normal mode buttons come from window messages;
// with APP_MS_EXCLUSIVE, DirectInput owns the mouse while the application is
// active and the engine moves its own position. The mouse can be clipped to
// a rectangle or the window, and frozen in place for a frame.
#pragma once
#include "base/str.h"
#include "base/time.h"
#include "graphics/image.h"
#include "math/rect.h"
#include "math/vec_int.h"

namespace MV {
struct Mouse {
  Mouse() = default;
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  // --- queries --------------------------------------------------------------------------------
  Bool b(Int i) const { return UInt(i) < 8 && (_button[i] & 1); }  // held
  Bool bp(Int i) const { return UInt(i) < 8 && (_button[i] & 2); } // pushed this frame
  Bool br(Int i) const { return UInt(i) < 8 && (_button[i] & 4); } // released this frame
  Bool bd(Int i) const { return UInt(i) < 8 && (_button[i] & 8); } // double-clicked this frame
  Byte state(Int i) const { return UInt(i) < 8 ? _button[i] : 0; }
  const Vec2&  pos() const { return _pos; }
  const Vec2&  d() const { return _d; }   // this frame's movement, smoothed, scaled by the speed
  const Vec2&  dc() const { return _dc; } // the change of pos this frame
  Int          wheel() const { return _wheel; }
  const VecI2& windowPos() const { return _windowPos; }
  const VecI2& desktopPos() const { return _desktopPos; }
  const VecI2& pixelDelta() const { return _pixelDelta; }
  Bool visible() const { return _visible; }
  Bool hidden() const { return !_visible; }
  Bool detected() const { return _detected; }
  Flt  speed() const { return _speedFactor * 200; }
  Bool test(const Rect& r) const;
  Str  buttonName(Int i) const; // "Mouse1" to "Mouse8"; empty beyond
  Bool onClient() const { return _onClient; }
  Bool frozen() const { return _frozen; }
  Bool acquired() const { return _acquired; }

  // --- settings ---------------------------------------------------------------------------------
  Mouse& pos(const Vec2& p); // moves the Windows cursor there
  Mouse& speed(Flt s) { _speedFactor = s * 0.005f; return *this; }
  Mouse& visible(Bool on);
  Mouse& show() { return visible(true); }
  Mouse& hide() { return visible(false); }
  Mouse& toggle() { return visible(!_visible); }
  // rect null removes the clip rectangle; window -1 keeps clipping to the
  // window, 0 clears it, any other value sets it.
  Mouse& clip(const Rect* rect, Int window);
  Mouse& freeze() { _freezeRequested = true; return *this; } // keeps the cursor in place during the next update
  // The cursor's image: a hardware cursor (not with APP_MS_EXCLUSIVE) or drawn by the engine.
  Mouse& cursor(const ImagePtr& image, Bool hardware);
  void   exclusiveEnable();
  void   exclusiveDisable();
  void   exclusiveToggle();
  void   eat();
  void   eat(Int i);
  void   eatWheel() { _wheel = 0; }

  // --- pixel conversion ----------------------------------------------------------------------------
  // A screen position to its client pixel and back, by the display's
  // resolution; halves round away from zero.
  static VecI2 screenToPixel(const Vec2& p);
  static Vec2  pixelToScreen(const VecI2& p);

  // --- for the window procedure ---------------------------------------------------------------------
  void push(Int i);    // bits 1 and 2; bit 8 too for a second press within 0.25 s
  void release(Int i); // a held button loses bit 1 and gets bit 4
  // The cursor message: notes whether the hit is in the client area and sets
  // the Windows cursor there.
  void cursorMessage(Bool on_client);
  void clipUpdate(); // applies the clipping to the Windows cursor
  // Whether activation waits for the activating click: the exclusive mode is
  // wanted while a clip rectangle or clipping to the window is set or the
  // application lets the mouse be exclusive (APP_MS_EXCLUSIVE).
  Bool clickActivates() const;

  // --- for the frame ------------------------------------------------------------------------------------
  Bool create(Ptr direct_input, Ptr hwnd); // the DirectInput device; false when any step fails
  void update();
  void clear();   // end of frame: the wheel and movement become 0, every button keeps bit 1
  void acquire(); // follows the application's activity and the exclusive wish
  void draw();    // the engine-drawn cursor
  void del();
  void cursorReset(); // the hardware cursor again with the same image (after a device reset)

 private:
  Byte        _button[8] = {};
  Bool        _onClient = false, _visible = true, _frozen = false, _clipRect = false, _clipWindow = false,
              _acquired = false, _exclusiveWanted = true, _freezeRequested = false, _detected = false,
              _hardware = false, _iconInUse = false;
  Int         _lastPressed = -1, _previousPressed = -1;
  Int         _wheel = 0;
  Flt         _speedFactor = 0.005f;
  Flt         _previousTime = 0;
  Vec2        _pos{0, 0}, _d{0, 0}, _dc{0, 0};
  Vec2        _windowScreenPos{0, 0}, _exclusivePos{0, 0}, _raw{0, 0};
  VecI2       _windowPos{0, 0}, _desktopPos{0, 0}, _pixelDelta{0, 0};
  Rect        _clip{0, 0, 0, 0};
  SmoothValue _smoothX{SMOOTH_VALUE_MODE(5)}, _smoothY{SMOOTH_VALUE_MODE(5)};
  ImagePtr    _image;
  Ptr         _device = null, _icon = null;

  void cursorLook();
  void iconBuild();
  void iconDestroy();
};

extern Mouse Ms;
} // namespace MV

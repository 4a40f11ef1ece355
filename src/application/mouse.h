// The mouse (global Ms) as far as the window procedure and the frame feed,
// clear and draw it: eight buttons with their per-frame events, whether the
// Windows cursor is over the client area and the cursor's look, and the
// clipping wishes. Movement, the wheel, the exclusive device and the
// engine-drawn cursor image arrive with the mouse device.
#pragma once
#include "base/types.h"
#include "math/rect.h"

namespace MV {
struct Mouse {
  Mouse() = default;
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  // --- button queries (0..7; others false) -----------------------------------------------
  Bool b(Int i) const { return UInt(i) < 8 && (_button[i] & 1); }  // held
  Bool bp(Int i) const { return UInt(i) < 8 && (_button[i] & 2); } // pushed this frame
  Bool br(Int i) const { return UInt(i) < 8 && (_button[i] & 4); } // released this frame
  Bool bd(Int i) const { return UInt(i) < 8 && (_button[i] & 8); } // double-clicked this frame
  Bool visible() const { return _visible; }
  Mouse& visible(Bool on); // the cursor's look follows
  Bool onClient() const { return _onClient; }
  Flt  speed() const { return _speed * 200; } // 1 at start
  Mouse& speed(Flt s) { _speed = s * 0.005f; return *this; }

  // --- for the window procedure ---------------------------------------------------------
  void push(Int i);    // bits 1 and 2; bit 8 too for a second press within 0.25 s
  void release(Int i); // a held button loses bit 1 and gets bit 4
  // The cursor message: notes whether the hit is in the client area and sets
  // the Windows cursor there (hidden, or the arrow).
  void cursorMessage(Bool on_client);
  void clipUpdate(); // applies the clipping to the Windows cursor
  // Whether activation waits for the activating click: the exclusive mode is
  // wanted while a clip rectangle or clipping to the window is set or the
  // application lets the mouse be exclusive (APP_MS_EXCLUSIVE).
  Bool clickActivates() const;
  // rect null removes the clip rectangle; window -1 keeps clipping to the
  // window, 0 clears it, any other value sets it.
  Mouse& clip(const Rect* rect, Int window);

  // --- for the frame ---------------------------------------------------------------------
  void update();  // the last pressed button is forgotten once released
  void clear();   // end of frame: every button keeps only bit 1
  void acquire(); // the exclusive device arrives with the mouse device
  void draw();    // the engine-drawn cursor: nothing while no cursor image is set
  void del();

 private:
  Byte _button[8] = {};
  Bool _onClient = false, _visible = true, _clipRect = false, _clipWindow = false, _acquired = false,
       _exclusiveWanted = true;
  Int  _lastPressed = -1, _previousPressed = -1;
  Flt  _speed = 0.005f; // the movement's factor
  Flt  _previousTime = 0;
  Rect _clip{0, 0, 0, 0};

  void cursorLook();
};

extern Mouse Ms;
} // namespace MV

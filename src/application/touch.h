// Touches: the touch interface that GUI and game code written for touch
// screens use. This platform has no touch hardware: touches exist only while
// SimulateTouches(true) is set, when the left mouse button acts as one finger.
#pragma once
#include "base/memc.h"
#include "math/vec2.h"

namespace MV {
struct GuiObj; // gui/gui_obj.h

struct Touch {
  Bool    on() const { return _state & 1; }
  Bool    pd() const { return _state & 2; }
  Bool    rs() const { return _state & 4; }
  Bool    db() const { return _state & 8; } // from the mouse's double click
  const Vec2& pos() const { return _pos; }
  const Vec2& startPos() const { return _startPos; }
  const Vec2& d() const { return _d; }   // moved since the previous update, in screen units
  const Vec2& ad() const { return _ad; } // d times the 2D scale
  GuiObj* guiObj() const { return _guiObj; }
  Flt     startTime() const { return _startTime; }
  Flt     life() const; // seconds since it began
  // Released this update, and pushed in the same update or alive at most t seconds.
  Bool    tapped(Flt t) const;

  Byte    _state = 0;
  Flt     _startTime = 0;
  Vec2    _startPos{0, 0}, _prevPos{0, 0}, _pos{0, 0}, _d{0, 0}, _ad{0, 0};
  CPtr    _source = null; // what made it (the mouse for simulated touches)
  GuiObj* _guiObj = null;
};

extern Memc<Touch> Touches;

Bool SupportedTouches(); // always false here
Bool SimulateTouches();
void SimulateTouches(Bool on); // a change empties Touches
void TouchesUpdate();          // after the other devices
void TouchesClear();           // end of frame
} // namespace MV

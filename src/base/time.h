// Program time: the global Time measures frames (real, smoothed and
// speed-scaled deltas, totals, frame count, frames per second); SmoothValue
// steadies a value over its last samples; EventOccured/EventBetween tell
// whether a moment or span falls into one frame's time step.
#pragma once
#include "base/types.h"

namespace MV {
enum SMOOTH_VALUE_MODE : Byte {
  SV_NONE,      // x
  SV_AVERAGE2,  // mean of the last 2 samples
  SV_AVERAGE4,  // mean of the last 4 samples
  SV_AVERAGE8,  // mean of the last 8 samples
  SV_WEIGHT2,   // weighted mean of the last 2 samples, newest weighs most
  SV_WEIGHT4,   // weighted mean of the last 4 samples
  SV_WEIGHT8,   // weighted mean of the last 8 samples
  SV_LIMIT2,    // x limited to 0.5 .. 2 times the previous result
  SV_LIMIT1_5,  // x limited to 0.75 .. 1.5 times the previous result
  SV_NUM,
};

struct SmoothValue {
  constexpr SmoothValue() = default;
  explicit SmoothValue(SMOOTH_VALUE_MODE mode) { _mode = Clamp(mode); }

  SMOOTH_VALUE_MODE mode() const { return SMOOTH_VALUE_MODE(_mode); }
  // Values above 8 act as 8. A change fills the history with its first entry.
  SmoothValue& mode(SMOOTH_VALUE_MODE mode);
  Flt update(Flt x);

 private:
  Byte _mode = SV_NONE, _pos = 0;
  Flt  _history[8] = {};

  static Byte Clamp(Int mode) { return Byte(UInt(mode) > SV_LIMIT1_5 ? SV_LIMIT1_5 : mode); }
};

struct TimeClass {
  constexpr TimeClass() = default; // all zero until create

  void create(); // at start-up, before the first update
  void update(); // once at the start of every frame
  // The next update reuses the previous delta. Also called by threads that
  // load (a world update's area loads) while this one updates.
  void skipUpdate();

  Flt  curTime() const;   // seconds since create, read now
  UInt curTimeMs() const; // milliseconds since create, wraps after about 49 days
  void wait(Int ms) const; // sleeps on the platform clock; 0 or less returns at once

  Flt  speed() const { return _speed; }
  void speed(Flt s); // a change makes the playing sounds follow

  SMOOTH_VALUE_MODE smooth() const { return _smoothing.mode(); }
  void smooth(SMOOTH_VALUE_MODE mode) { _smoothing.mode(mode); }

  Flt  d() const { return _d; }               // frame delta for game code: ad * speed
  Flt  ad() const { return _ad; }             // smoothed frame delta, before the speed
  Flt  rd() const { return _rd; }             // real seconds between the last two updates
  Flt  time() const { return _time; }         // sum of d
  Flt  appTime() const { return _appTime; }   // sum of ad
  Flt  realTime() const { return _realTime; } // real seconds since create at the last update
  Flt  fps() const { return _fps; }
  UInt frame() const { return _frame; }
  Flt  stateUpdateTime() const { return _stateUpdateTime; }
  Flt  stateDrawTime() const { return _stateDrawTime; }
  // Written by the application loop.
  void stateUpdateTime(Flt t) { _stateUpdateTime = t; }
  void stateDrawTime(Flt t) { _stateDrawTime = t; }

 private:
  Bool        _skip = false, _highResolution = false;
  Int         _framesThisSecond = 0;
  UInt        _startMs = 0, _frame = 0;
  Long        _startCount = 0;
  Flt         _fps = 0, _rd = 0, _ad = 0, _d = 0, _realTime = 0, _appTime = 0, _time = 0, _speed = 0, _fpsTime = 0,
              _stateUpdateTime = 0, _stateDrawTime = 0;
  Dbl         _secondsPerCount = 0;
  SmoothValue _smoothing;
};

extern TimeClass Time;

// start <= event < start + dt: each moment is seen by exactly one frame when
// start is the previous frame's time and dt its delta.
inline Bool EventOccured(Flt event, Flt start, Flt dt) { return event >= start && event < start + dt; }
// The closed span of the event meets the closed step.
inline Bool EventBetween(Flt event_from, Flt event_to, Flt start, Flt dt) {
  return event_to >= start && event_from <= start + dt;
}
} // namespace MV

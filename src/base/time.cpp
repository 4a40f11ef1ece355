#include "base/time.h"

#include <atomic>

#include "base/global_order.h"
#include "base/sound_speeds.h"
#include "math/scalar.h"
#include "platform/clock.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::TIME) TimeClass Time;

SmoothValue& SmoothValue::mode(SMOOTH_VALUE_MODE mode) {
  Byte m = Clamp(mode);
  if (m != _mode) {
    _mode = m;
    for (Flt& h : _history) h = _history[0];
  }
  return *this;
}

Flt SmoothValue::update(Flt x) {
  switch (_mode) {
    case SV_AVERAGE2:
    case SV_AVERAGE4:
    case SV_AVERAGE8: {
      Int n = 1 << (_mode - SV_AVERAGE2 + 1);
      _pos %= n; // a mode change may have left it past the window
      _history[_pos] = x;
      _pos = Byte((_pos + 1) % n);
      Flt sum = 0;
      for (Int i = 0; i < n; i++) sum += _history[i];
      return sum / n;
    }
    case SV_WEIGHT2:
    case SV_WEIGHT4:
    case SV_WEIGHT8: {
      Int n = 1 << (_mode - SV_WEIGHT2 + 1);
      _pos %= n;
      _history[_pos] = x;
      Flt sum = 0, weights = 0;
      for (Int k = n - 1; k >= 0; k--) {
        Flt w = BlendGaus(Flt(k) / n); // by age: 1 for the newest
        sum += _history[(_pos - k + n) % n] * w;
        weights += w;
      }
      _pos = Byte((_pos + 1) % n);
      return sum / weights;
    }
    case SV_LIMIT2:
    case SV_LIMIT1_5: {
      Flt prev = _history[0];
      if (prev != 0) {
        Flt lo = prev * (_mode == SV_LIMIT2 ? 0.5f : 0.75f), hi = prev * (_mode == SV_LIMIT2 ? 2.0f : 1.5f);
        if (lo > hi) { Flt t = lo; lo = hi; hi = t; } // a negative previous result
        if (x < lo) x = lo;
        else if (x > hi) x = hi;
      }
      _history[0] = x;
      return x;
    }
    default: _history[0] = x; return x;
  }
}

void TimeClass::create() {
  _highResolution = true; // the platform counter always exists
  _secondsPerCount = 1.0 / Dbl(Platform::PerfFrequency);
  _startCount = Long(Platform::PerfCounter());
  _startMs = Platform::TickCount();
  _speed = 1;
  // A new start: the next update is a first one again, and no delta of the
  // earlier run (measured from its start) is smoothed into the new ones.
  _realTime = _rd = _ad = _d = 0;
  _smoothing = SmoothValue(SV_WEIGHT4);
}

Flt TimeClass::curTime() const {
  if (_highResolution) return Flt(Dbl(Long(Platform::PerfCounter()) - _startCount) * _secondsPerCount);
  return Flt(Dbl(UInt(Platform::TickCount() - _startMs)) * 0.001);
}

UInt TimeClass::curTimeMs() const { return Platform::TickCount() - _startMs; }

// On the platform clock, so that timed work follows a manual clock in tests.
void TimeClass::wait(Int ms) const {
  if (ms > 0) Platform::ClockSleep(UInt(ms));
}

void TimeClass::speed(Flt s) {
  if (s != _speed) {
    _speed = s;
    UpdateSoundSpeeds();
  }
}

// The skip flag alone is shared with other threads: set and taken atomically.
void TimeClass::skipUpdate() { std::atomic_ref<Bool>(_skip).store(true, std::memory_order_relaxed); }

void TimeClass::update() {
  const Bool first = _realTime == 0;
  Flt        t = curTime();
  _rd = t - _realTime;
  _realTime = t;
  if (!std::atomic_ref<Bool>(_skip).exchange(false, std::memory_order_relaxed) && !first) _ad = _smoothing.update(_rd);
  _framesThisSecond++;
  _frame++;
  _d = _speed * _ad;
  _appTime += _ad;
  _time += _d;
  _fpsTime += _rd;
  if (_fpsTime >= 1) {
    _fps = _framesThisSecond / _fpsTime;
    _fpsTime = 0;
    _framesThisSecond = 0;
  }
}
} // namespace MV

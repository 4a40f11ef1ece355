// WorldTime: the game's clock - the story's day counter, the time of day,
// the clock speed, the day/night state (with the doors shut at its turns and
// the night-closed ones locked), the sun's direction by the hour and the
// fading of the sun's light away from the house.
//
// Saved record (36 bytes): Int dayNight, day, minute, hour, second; Flt
// minutesOfDay, secondsOfDay, hoursOfDay, speed.
#pragma once
#include "base/str.h"
#include "graphics/image.h"
#include "math/vec.h"

namespace MV {
struct File;
}

// The saved record alone, read whole before a save game is applied.
struct WorldClock {
  MV::Int dayNight = 0, day = 0, minute = 0, hour = 0, second = 0;
  MV::Flt minutesOfDay = 0, secondsOfDay = 7 * 3600, hoursOfDay = 0, speed = 1;

  void     save(MV::File& f) const;
  // A short record fails; a clock value that is not finite reads as the
  // reset clock (7:00) and a speed that is not finite as 1, so no NaN
  // reaches the day/night test.
  MV::Bool load(MV::File& f);
};

struct WorldTime {
  enum : MV::Int { DAY = 0, NIGHT = 1, UNDECIDED = 2 };
  static constexpr MV::Flt START_SECONDS = 7 * 3600; // 7:00, after construction and reset

  MV::Vec     sunColor{0, 0, 0};           // the sun's light as the last preset set it
  MV::Vec     houseCentre{-6, 0, -20};     // x and z: the centre of the sun-light fade
  MV::Int     dayNight = DAY;              // DAY, NIGHT, or UNDECIDED until the next update
  MV::Int     day = 0;
  MV::Int     minute = 0, hour = 0, second = 0;
  MV::Flt     minutesOfDay = 0, secondsOfDay = START_SECONDS, hoursOfDay = 0;
  MV::Flt     speed = 1;                   // game seconds per second of frame time
  MV::ImagePtr stars;                      // "gfx/sky/stars.gfx", kept loaded

  // Requires the stars image (a missing one ends the program). The
  // accessor's clock then applies the day (start).
  WorldTime();
  void start();
  virtual ~WorldTime() = default;
  WorldTime(const WorldTime&) = default;
  WorldTime& operator=(const WorldTime&) = default;

  // Once a gameplay frame: the clock (wrapping at midnight, the day kept),
  // the sun-light fade, and the day or night turn unless the day progression
  // holds the environment.
  void update();
  // DAY or NIGHT: every door shut silently (last first) with the night-closed
  // ones locked at night and unlocked by day, then the environment; any
  // other value does nothing.
  void setDayNight(MV::Int state);
  // The clock at hour:minute; the next update decides day or night. Callers
  // may add a value of their own, which the clock has no field for.
  void setTime(MV::Int hour, MV::Int minute, MV::Bool nextDay, MV::Bool = false);
  // The next day: from day 0 to 23:30 of day 1; later, the day's environment
  // first, then 7:30 of the next.
  void skipTime();
  // The clock speed, and the first two cloud layers drift with it.
  void setSpeed(MV::Flt speed);
  // Back to 7:00 of day 0 at speed 1, the stars required again, the day applied.
  void reset();
  // "7:05:42am": the hour (1..11 pm after noon), minutes, and a seconds part
  // from the engine time.
  MV::Str timeText() const;
  MV::Flt clockPhase() const { return secondsOfDay / 10800; }

  // The saved record; load reads it (a short one fails and changes
  // nothing), then applies its day or night.
  virtual MV::Bool save(MV::File& f);
  virtual MV::Bool load(MV::File& f);
  WorldClock clock() const;
  void       setClock(const WorldClock& c); // the values, then setDayNight(c.dayNight)

 private:
  void derive();      // minutes, hours and the whole fields from secondsOfDay
  void deriveWhole(); // hour, minute and second from the three clock values
  void sunFade();     // the sun's light by the viewer's distance from the house
};

WorldTime& GetWorldTime();

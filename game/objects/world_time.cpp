/*
 * Runs the game clock and switches the world between day and night by it. update advances
 * secondsOfDay, from which the minutes, hours and whole fields are derived; the share of the day
 * gone then picks the state, and setDayNight works the doors, the environment and the sun's place.
 * setTime and skipTime write the seconds and leave the derived fields to the next update.
 * WorldClock carries the same values to and from a save.
 */
#include "objects/world_time.h"

#include <cmath>

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/device_data.h"
#include "math/matrix3.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "objects/doors_object.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "player/day_progress.h"

using namespace MV;

namespace {
// Truncated toward zero and held in the Int range (a clock value read from
// a save may be far out of it).
Int ClockWhole(Flt x) {
  // The negated test catches NaN too, which gives 0; converting NaN or a value beyond Int's range
  // would be undefined.
  if (!(x > -2e9f)) return x != x ? 0 : -2000000000;
  if (x > 2e9f) return 2000000000;
  return Int(x);
}
} // namespace

WorldTime::WorldTime() {
  stars.require(u"gfx/sky/stars.gfx");
  derive();
}

void WorldTime::start() {
  // The image goes before the display does (then the clock is no more used).
  KeepsDeviceData([] { GetWorldTime().stars.clear(); });
  setDayNight(DAY);
  houseCentre.set(-6, 0, -20);
  sunColor.zero();
}

void WorldTime::derive() {
  minutesOfDay = secondsOfDay / 60;
  hoursOfDay = minutesOfDay / 60;
  deriveWhole();
}

// The order matters, as minute needs hour and second needs both: 27000 seconds are 450 minutes or
// 7.5 hours, giving 7, 30 and 0.
void WorldTime::deriveWhole() {
  hour = ClockWhole(hoursOfDay);
  minute = ClockWhole(minutesOfDay - 60.0f * hour);
  second = ClockWhole(secondsOfDay - 60.0f * minute - 3600.0f * hour);
}

void WorldTime::update() {
  if (hour >= 24) {
    hour = 0;
    hoursOfDay = 0;
  }
  secondsOfDay += speed * Time.d();
  minutesOfDay = secondsOfDay / 60;
  hoursOfDay = minutesOfDay / 60;
  // Midnight: the clock starts again, the day counter stays (the next day
  // is the day progression's). The whole fields still read this frame's hour.
  if (hoursOfDay > 24) secondsOfDay = 0;
  deriveWhole();

  sunFade();

  // While the environment is held the clock still runs; only the switch waits.
  if (!GetDayProgress().holdEnvironment) {
    const Flt  f = hoursOfDay / 24;
    // Night is before 6:00 and after 20:24 (0.85 of 24 hours).
    const Bool night = f < 0.25f || f > 0.85f;
    if (night && dayNight != NIGHT) setDayNight(NIGHT);
    else if (!night && dayNight != DAY) setDayNight(DAY);
  }
}

// Rewrites the light's colour on every update, so a lasting change belongs in sunColor. Between 17
// and 22 from the house centre, measured on the ground plane, it fades evenly: at 20 the factor is
// 0.4.
void WorldTime::sunFade() {
  const CameraControl& cc = GetCameraControl();
  if (cc.cinematic) {
    Sun.light_color = sunColor;
    return;
  }
  Player* p = GetPlayer();
  if (!p) return;
  const Vec pos = p->pos();
  const Flt d = Dist(Vec2(pos.x, pos.z), Vec2(houseCentre.x, houseCentre.z));
  if (d > 22) Sun.light_color.zero();
  else if (d > 17) Sun.light_color = sunColor * ((22 - d) * 0.2f);
  else Sun.light_color = sunColor;
}

void WorldTime::setDayNight(Int state) {
  if (state != NIGHT && state != DAY) return;
  GameGlobals& g = GetGameGlobals();
  for (Int i = g.doors.elms() - 1; i >= 0; i--) {
    DoorsObject& door = g.doors[i];
    door.shut(false);
    if (!door.nightClosed) continue;
    if (state == NIGHT) door.lock();
    else door.unlock();
  }
  // Set before the environment is applied, because the presets read the clock.
  dayNight = state;
  if (state == NIGHT) {
    EnvironmentPresets& env = GetEnvironmentPresets();
    env.apply(day == 0 ? "Data/LocalData/night3.environment.txt" : "Data/LocalData/nightstorm.environment.txt", 0,
              env.weatherKind);
  } else {
    // 6:00 gives angle 0 and noon a quarter turn, the highest point. The 0.4 lifts the whole arc,
    // and the result is turned 135 degrees about the vertical.
    const Flt a = hoursOfDay / 24 * PI2 - Flt(PI_2);
    Vec       dir(std::cos(a), std::sin(a) + 0.4f, 0);
    dir.normalize();
    Sun.pos = dir * Matrix3().setRotateY(2.3561945f);
    GetEnvironmentPresets().applyForDay();
  }
}

void WorldTime::setTime(Int h, Int m, Bool next_day, Bool) {
  secondsOfDay = (Flt(h) * 60 + Flt(m)) * 60;
  // Matches neither state, so the next update that may switch applies day or night afresh, even if
  // the state stays the same.
  dayNight = UNDECIDED;
  if (next_day) day++;
}

// Day 0 jumps to 23:30, a later day to 7:30, and the day counter goes up by one either way.
void WorldTime::skipTime() {
  if (day == 0) {
    day++;
    secondsOfDay = 23 * 3600 + 1800;
  } else {
    setDayNight(DAY); // the ending day's environment
    day++;
    secondsOfDay = 7 * 3600 + 1800;
  }
}

void WorldTime::setSpeed(Flt s) {
  speed = s;
  for (Int i = 0; i < 2; i++) Clouds.layered.layer[i].velocity.set(s * 0.0001f, s * 0.0001f);
}

void WorldTime::reset() {
  day = 0;
  secondsOfDay = START_SECONDS;
  hour = minute = second = 0;
  speed = 1;
  stars.require(u"gfx/sky/stars.gfx");
  setDayNight(DAY);
}

Str WorldTime::timeText() const {
  const Bool pm = hour > 12 && hour <= 23;
  Str        s;
  s += pm ? hour - 12 : hour;
  s += ":";
  if (minute < 10) s += "0";
  s += minute;
  s += ":";
  // Not the clock's second: it sweeps 0 to 60 once in 100 seconds of Time.time(), so 25 shows as
  // 15.
  const Flt sec = Frac(Time.time() * 0.01f) * 60;
  Str       secs;
  if (sec < 10) secs += "0";
  secs += sec;
  s += secs.clip(2);
  s += pm ? "pm" : "am";
  return s;
}

// load reads the values in this same order, so the two must change together.
void WorldClock::save(File& f) const {
  f.putInt(dayNight).putInt(day).putInt(minute).putInt(hour).putInt(second);
  f.putFlt(minutesOfDay).putFlt(secondsOfDay).putFlt(hoursOfDay).putFlt(speed);
}

Bool WorldClock::load(File& f) {
  WorldClock c;
  if (!f.get(&c.dayNight, 4) || !f.get(&c.day, 4) || !f.get(&c.minute, 4) || !f.get(&c.hour, 4) ||
      !f.get(&c.second, 4) || !f.get(&c.minutesOfDay, 4) || !f.get(&c.secondsOfDay, 4) || !f.get(&c.hoursOfDay, 4) ||
      !f.get(&c.speed, 4))
    return false;
  // One bad value replaces all three, since they must describe the same moment; day and dayNight
  // are kept as read.
  if (!std::isfinite(c.minutesOfDay) || !std::isfinite(c.secondsOfDay) || !std::isfinite(c.hoursOfDay)) {
    c.secondsOfDay = WorldTime::START_SECONDS;
    c.minutesOfDay = c.secondsOfDay / 60;
    c.hoursOfDay = c.minutesOfDay / 60;
    c.hour = 7, c.minute = 0, c.second = 0;
  }
  if (!std::isfinite(c.speed)) c.speed = 1;
  *this = c;
  return true;
}

WorldClock WorldTime::clock() const {
  WorldClock c;
  c.dayNight = dayNight, c.day = day, c.minute = minute, c.hour = hour, c.second = second;
  c.minutesOfDay = minutesOfDay, c.secondsOfDay = secondsOfDay, c.hoursOfDay = hoursOfDay, c.speed = speed;
  return c;
}

void WorldTime::setClock(const WorldClock& c) {
  dayNight = c.dayNight, day = c.day, minute = c.minute, hour = c.hour, second = c.second;
  minutesOfDay = c.minutesOfDay, secondsOfDay = c.secondsOfDay, hoursOfDay = c.hoursOfDay, speed = c.speed;
  // Comes last, because it reads the day and hours just set.
  setDayNight(dayNight);
}

Bool WorldTime::save(File& f) {
  clock().save(f);
  return f.writeOK();
}

Bool WorldTime::load(File& f) {
  WorldClock c;
  if (!c.load(f)) return false;
  setClock(c);
  return true;
}

WorldTime& GetWorldTime() {
  static WorldTime t;
  // The day is applied once the clock exists: the presets it applies read
  // and write the clock through this accessor.
  static Bool started = false;
  if (!started) {
    // Set before start runs: the nested calls made by the presets then get the clock back instead
    // of starting it again without end.
    started = true;
    t.start();
  }
  return t;
}

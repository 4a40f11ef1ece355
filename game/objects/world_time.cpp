#include "objects/world_time.h"

#include "file/file.h"

using namespace MV;

Int WorldTime::LightTypeAt(Int h, Int m) {
  // Wide: the hour and minute may come from a saved game.
  const I64 t = I64(h) * 60 + m;
  return t < 6 * 60 || t > 20 * 60 + 24 ? 1 : 0;
}

void WorldTime::setTime(Int h, Int m, Bool new_day, Bool is_night) {
  hour = h;
  minute = m;
  if (new_day) day++;
  night = is_night;
  lightType = LightTypeAt(h, m);
}

void WorldTime::skipTime() {
  const Bool from_first = day == 0;
  day++;
  if (from_first) {
    hour = 23;
    minute = 30;
  } else {
    hour = 7;
    minute = 30;
  }
  lightType = LightTypeAt(hour, minute);
  night = lightType == 1;
}

void WorldTime::save(File& f) const {
  f.putInt(night ? 1 : 0).putInt(day).putInt(minute).putInt(hour).putInt(second);
  f.putFlt(minutesOfDay).putFlt(secondsOfDay).putFlt(hoursOfDay).putFlt(speed);
}

Bool WorldTime::load(File& f) {
  Int  n, d, m, h, s;
  Flt  mod, sod, hod, sp;
  if (!f.get(&n, 4) || !f.get(&d, 4) || !f.get(&m, 4) || !f.get(&h, 4) || !f.get(&s, 4) || !f.get(&mod, 4) ||
      !f.get(&sod, 4) || !f.get(&hod, 4) || !f.get(&sp, 4))
    return false;
  night = n != 0;
  day = d, minute = m, hour = h, second = s;
  minutesOfDay = mod, secondsOfDay = sod, hoursOfDay = hod, speed = sp;
  lightType = LightTypeAt(h, m);
  return true;
}

WorldTime& GetWorldTime() {
  static WorldTime t;
  return t;
}

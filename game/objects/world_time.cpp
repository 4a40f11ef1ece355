#include "objects/world_time.h"

using namespace MV;

Int WorldTime::LightTypeAt(Int h, Int m) {
  const Int t = h * 60 + m;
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

WorldTime& GetWorldTime() {
  static WorldTime t;
  return t;
}

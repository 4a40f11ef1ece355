// WorldTime: the game's clock and calendar. The world objects' work fills
// the running clock (update, the day environment); here are the day, the
// time of day, the night flag and the light type the frame reads.
#pragma once
#include "base/types.h"

namespace MV {
struct File;
}

struct WorldTime {
  MV::Int  day = 0;
  MV::Int  hour = 7, minute = 30, second = 0;
  MV::Flt  minutesOfDay = 7 * 60 + 30, secondsOfDay = (7 * 60 + 30) * 60, hoursOfDay = 7.5f;
  MV::Bool night = false;
  MV::Int  lightType = 0; // 1 before 6:00 and after 20:24, else 0
  MV::Flt  speed = 1;    // game minutes per real second, as set by setSpeed

  // The clock at hour:minute; newDay counts one day on; night sets the flag.
  void setTime(MV::Int hour, MV::Int minute, MV::Bool newDay, MV::Bool night);
  // One day on: 23:30 when leaving day 0, else 7:30.
  void skipTime();
  void setSpeed(MV::Flt s) { speed = s; }
  // The running clock belongs to the world objects' work.
  void update() {}

  // Back to the start of a game (the gameplay's end, a new world).
  void reset() { *this = WorldTime(); }

  // The saved record, 36 bytes: Int night, day, minute, hour, second; Flt
  // minutes, seconds and hours of the day, clock speed. load reads into the
  // record only when all of it is there.
  void     save(MV::File& f) const;
  MV::Bool load(MV::File& f);

  static MV::Int LightTypeAt(MV::Int hour, MV::Int minute);
};

WorldTime& GetWorldTime();

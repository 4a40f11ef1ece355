// WorldTime: the game's clock and calendar. The world objects' work fills
// the running clock (update, the day environment); here are the day, the
// time of day, the night flag and the light type the frame reads.
#pragma once
#include "base/types.h"

struct WorldTime {
  MV::Int  day = 0;
  MV::Int  hour = 7, minute = 30;
  MV::Bool night = false;
  MV::Int  lightType = 0; // 1 before 6:00 and after 20:24, else 0
  MV::Flt  speed = 1;    // game minutes per real second, as set by setSpeed

  // The clock at hour:minute; newDay counts one day on; night sets the flag.
  void setTime(MV::Int hour, MV::Int minute, MV::Bool newDay, MV::Bool night);
  // One day on: 23:30 when leaving day 0, else 7:30.
  void skipTime();
  void setSpeed(MV::Flt s) { speed = s; }

  static MV::Int LightTypeAt(MV::Int hour, MV::Int minute);
};

WorldTime& GetWorldTime();

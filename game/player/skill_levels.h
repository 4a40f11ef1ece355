// The four power levels as a saved game keeps them: four Int in the order
// combustion, telekinesis, mind control, memory erase (16 bytes, no header).
// A short block fails; a level outside 0..5 is held there (the HUD indexes
// its images and the flash table by level).
#pragma once
#include "base/types.h"

namespace MV {
struct File;
}

struct SkillLevels {
  static constexpr MV::Int MAX_LEVEL = 5;
  MV::Int combustion = 0, telekinesis = 0, mindControl = 0, memoryErase = 0;

  void     save(MV::File& f) const;
  MV::Bool load(MV::File& f); // nothing changes on failure
};

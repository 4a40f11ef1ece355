// SkillManager: the player's power levels and the power in use. The player's
// work fills the powers themselves; here are the four levels a saved game
// keeps and the operations the frame calls.
#pragma once
#include "base/types.h"

namespace MV {
struct File;
}

struct SkillManager {
  // Levels in the order of the saved record.
  MV::Int combustion = 0, telekinesis = 0, mindControl = 0, memoryErase = 0;
  MV::Int power = 0;          // 0 hand, 1 telekinesis, 2 mind control, 3 memory erase, 4 combustion
  MV::Bool powerActive = false;

  void setPowerActive(MV::Bool on) { powerActive = on; }
  // The per-frame power work belongs to the player's work; nothing yet.
  void update() {}

  // Four Int: combustion, telekinesis, mind control, memory erase.
  void     save(MV::File& f) const;
  MV::Bool load(MV::File& f); // into the record only when all of it is there
};

SkillManager& GetSkillManager();

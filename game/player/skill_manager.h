// SkillManager: the player's power levels and the power in use. The player's
// work fills the powers themselves; here are the four levels a saved game
// keeps and the operations the frame calls.
#pragma once
#include "base/types.h"

namespace MV {
struct File;
}

struct SkillManager {
  MV::Int phase = 0; // 0 idle, 1 telekinesis acting, 4 combustion charging, 5, 6, 7
  // Levels in the order of the saved record.
  MV::Int combustionLevel = 0, telekinesisLevel = 0, mindControlLevel = 0, memoryEraseLevel = 0;
  MV::Bool powerInUse = false;

  void setPowerActive(MV::Bool on) {
    powerInUse = on;
    if (!on) phase = 0;
  }
  // The per-frame power work belongs to the player's work; nothing yet.
  void update() {}
  void drawEffects() {}

  // Four Int: combustion, telekinesis, mind control, memory erase.
  void     save(MV::File& f) const;
  MV::Bool load(MV::File& f); // into the record only when all of it is there
};

SkillManager& GetSkillManager();

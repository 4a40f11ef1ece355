// SkillManager: the player's power levels and the power in use. The player's work fills it; nothing before that calls it.
#pragma once

struct SkillManager {};

inline SkillManager& GetSkillManager() {
  static SkillManager v;
  return v;
}

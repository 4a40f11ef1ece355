#include "player/skill_manager.h"

#include "file/file.h"

using namespace MV;

void SkillManager::save(File& f) const {
  f.putInt(combustionLevel).putInt(telekinesisLevel).putInt(mindControlLevel).putInt(memoryEraseLevel);
}

Bool SkillManager::load(File& f) {
  Int v[4];
  if (!f.get(v, sizeof(v))) return false;
  combustionLevel = v[0], telekinesisLevel = v[1], mindControlLevel = v[2], memoryEraseLevel = v[3];
  return true;
}

SkillManager& GetSkillManager() {
  static SkillManager s;
  return s;
}

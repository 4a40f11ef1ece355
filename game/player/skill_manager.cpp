#include "player/skill_manager.h"

#include "file/file.h"

using namespace MV;

void SkillManager::save(File& f) const {
  f.putInt(combustion).putInt(telekinesis).putInt(mindControl).putInt(memoryErase);
}

Bool SkillManager::load(File& f) {
  Int v[4];
  if (!f.get(v, sizeof(v))) return false;
  combustion = v[0], telekinesis = v[1], mindControl = v[2], memoryErase = v[3];
  return true;
}

SkillManager& GetSkillManager() {
  static SkillManager s;
  return s;
}

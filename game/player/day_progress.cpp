// The day progress: which day opens which chapter, and the levels a
// chapter's return grants.
#include "player/day_progress.h"

#include "objects/world_time.h"
#include "player/player.h"
#include "player/skill_manager.h"

using namespace MV;

Int ChapterOfDay(Int day) {
  switch (day) {
    case 0: return 1;
    case 2: return 2;
    case 5: return 3;
    case 8: return 4;
    case 9: return 5;
    default: return 0;
  }
}

void GrantDayLevels(Int day) {
  SkillManager& sk = GetSkillManager();
  switch (day) {
    case 1: sk.telekinesisLevel = 0; break;
    case 2: sk.telekinesisLevel = 2; break;
    case 5: sk.telekinesisLevel = 5, sk.mindControlLevel = 1; break;
    case 9: sk.telekinesisLevel = 5, sk.mindControlLevel = 5, sk.memoryEraseLevel = 1, sk.combustionLevel = 0; break;
    case 10: sk.telekinesisLevel = 5, sk.mindControlLevel = 5, sk.memoryEraseLevel = 5, sk.combustionLevel = 1; break;
    default: break;
  }
}

Bool DayProgress::advanceChapter() {
  if (!tutorialHints) return false;
  const Int c = ChapterOfDay(GetWorldTime().day);
  if (c <= chapter) return false;
  chapter = c;
  return true;
}

void DayProgress::startChapter(Int /*day*/) {
  tutorialExit = false;
  tutorialRequest = true;
  if (Player* p = GetPlayer()) {
    p->setClothes(1);
    if (chapter == 1) p->dayStartDone = true;
  }
}

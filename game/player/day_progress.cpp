// The day progress: which day opens which chapter, the levels a chapter's
// return grants, the start of a chapter and the hints' texts.
#include "player/day_progress.h"

#include "frame/localization.h"
#include "objects/world_time.h"
#include "player/player.h"
#include "player/skill_manager.h"

using namespace MV;

// Day 0 opens a chapter too, so the result 0 is free to mean no chapter: advanceChapter starts
// from chapter 0 and turns down a result that is not above the stored one.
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

// Levels are set, not added, so a repeated call for the same day gives the same result. A skill
// that the day's case does not name keeps its level, as mind control does on day 2.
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

void DayProgress::reset() {
  tutorialRequest = inTutorial = chapterReturned = showcase = useNotice = spottedNotice = runNotice = false;
  tutorialExit = wakeDone = introDone = holdEnvironment = false;
  chapter = hint = showcaseState = 0;
  fade = showcaseTime = 0;
  showcaseSound.del();
}

Bool DayProgress::advanceChapter() {
  if (!tutorialHints) return false;
  const Int c = ChapterOfDay(GetWorldTime().day);
  // This opens a chapter once: on day 2 with chapter 1 stored, 2 is kept and true returned, and a
  // second call that day stops at 2 <= 2. Chapters can be passed over, as from 1 to 3 on day 5.
  if (c <= chapter) return false;
  chapter = c;
  return true;
}

void DayProgress::startChapter(Int /*day*/) {
  // finishTutorial returns at once while this flag is set, so it must be down before a new trip.
  tutorialExit = false;
  tutorialRequest = true;
  if (Player* p = GetPlayer()) {
    p->setClothes(1);
    // Tests the chapter stored by advanceChapter, which therefore has to run first.
    if (chapter == 1) p->dayStartDone = true;
  }
}

Str MiniTutorialText(Int n) {
  constexpr Int MINITUTORIAL = 39; // the mini-tutorial texts' category
  Str           t;
  return GetLocalization().text(t, MINITUTORIAL, n);
}

namespace {
Str Mt(Int n) { return MiniTutorialText(n); }

// A null button gives an empty name, so the brackets built from it stay empty.
Str Key(const InputButton* b) { return b ? GetLocalization().keyName(b->name()) : Str(); }
Str Bracket(const InputButton* b) { return S + " [" + Key(b) + "]"; }
// The trailing space lets more text follow the key, as in hint 13.
Str BracketSp(const InputButton* b) { return S + " [" + Key(b) + "] "; }
} // namespace

Str HintText(Int n, const Player& p, Bool inTutorial) {
  // Hints 1..7 belong to the world, 8..42 to the tutorial room.
  if (n >= 1 && n <= 7 && inTutorial) return Str();
  if (n >= 8 && n <= 42 && !inTutorial) return Str();
  switch (n) {
    case 2:
      return S + Mt(1) + " [" + Key(p.keyForward) + "," + Key(p.keyBack) + "," + Key(p.keyLeft) + "," +
             Key(p.keyRight) + "]";
    case 3: return Mt(2) + Bracket(p.keyUse);
    case 4: return Mt(3) + Bracket(p.keyDrop);
    case 5: return Mt(4) + Bracket(p.keyUse);
    case 6: return Mt(5) + Bracket(p.keyUse);
    case 7: return Mt(6);
    case 8: return Mt(7) + Bracket(p.keyUse);
    case 9: return Mt(8) + Bracket(p.keyInventory);
    case 10: return Mt(9) + Bracket(p.keyUse);
    case 11: return Mt(10);
    case 12: return Mt(11);
    case 13: return Mt(12) + BracketSp(p.keyDrop) + Mt(13) + BracketSp(p.keyDrop) + Mt(42);
    case 21: return Mt(20) + BracketSp(p.keyDrop);
    case 22: return Mt(21) + BracketSp(p.keySkill[1]);
    case 23: return Mt(22) + BracketSp(p.keyUse);
    case 24: return Mt(23) + BracketSp(p.keyUse) + BracketSp(p.keyDrop);
    case 29: return Mt(28) + BracketSp(p.keySkill[2]);
    case 30: return Mt(29) + BracketSp(p.keyUse);
    case 35: return Mt(34) + BracketSp(p.keySkill[3]);
    case 38: return Mt(37) + BracketSp(p.keySkill[4]);
    case 39: return Mt(38) + BracketSp(p.keyUse);
    default: break;
  }
  // The plain texts: 25..28, 31..34, 36, 37 and 40..42 are MT one below.
  if ((n >= 25 && n <= 28) || (n >= 31 && n <= 34) || n == 36 || n == 37 || (n >= 40 && n <= 42)) return Mt(n - 1);
  // Hint 1 ends here too, so updateHints starts the showcase without a text in the hint box.
  return Str();
}

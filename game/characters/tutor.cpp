// James's days: out of play before day 5, the lessons of days 5, 8 and 9
// at "teacherDeath", day 12's quiz, the walk to his place and the wait for
// the revolver, his lines and his death.
//
// Index: tables · helpers · set-up and days · the update · lesson · quiz ·
// talk · death · save
#include "characters/tutor.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

// --- tables ----------------------------------------------------------------------------------

// The file's own names, apart from the other scripts' in a unity build.
namespace TutorScript {
constexpr CChar* LESSON_PLACE = u"teacherDeath";
constexpr CChar* HIS_PLACE = u"tutor";
constexpr Int    KEY_NUMBER = 6; // the key whose holding on day 12 raises his profile

// One step of a lesson on one day: the line said (FADE: the black fade,
// 3 s in, `seconds` held, 3 s out) and the talk cooldown after it (END: a
// random 15 to 30 s, and the lesson is over).
constexpr Int FADE = 0;
constexpr Flt END = -1;
struct LessonStep {
  Int line;
  Flt seconds, cooldown;
};
constexpr Int LESSON_DAYS[3] = {5, 8, 9};
// The day's column of LESSONS; -1 on a day without a lesson.
Int LessonColumn(Int day) {
  for (Int i = 0; i < 3; i++)
    if (LESSON_DAYS[i] == day) return i;
  return -1;
}
// By lineStep, then by the day of LESSON_DAYS.
const LessonStep LESSONS[5][3] = {
    {{11, 6, 6.2f}, {20, 4, 4.2f}, {11, 6, 6.2f}},
    {{12, 6, 6.2f}, {18, 6, 6.2f}, {21, 6, 6.2f}},
    {{13, 12, 1}, {19, 18, 1}, {22, 20, 1}},
    {{FADE, 4, 12}, {FADE, 6, 18}, {FADE, 6, 20}},
    {{23, 6, END}, {17, 6, END}, {23, 6, END}},
};

// One step of the quiz by lineStep (from 1): the line said (0: he waits
// for the answer) and the step after it.
struct QuizStep {
  Int line;
  Flt seconds;
  Int next;
};
const QuizStep QUIZ[11] = {
    {4, 5, 2}, {5, 7, 3}, {6, 5, 4}, {0, 0, 4},  // question 1
    {7, 3, 6}, {9, 5, 7}, {0, 0, 7},             // question 2
    {7, 3, 9}, {8, 9, 10}, {0, 0, 10},           // question 3
    {10, 7, 11},                                 // the quiz is over
};
constexpr Int QUIZ_PROFILE_STEP = 1, QUIZ_LAST_STEP = 11;

// Each question's right answer, and where it takes the quiz.
struct Answer {
  Int question, item, nextQuestion, nextStep;
};
const Answer ANSWERS[] = {{1, 3, 2, 5}, {2, 1, 3, 8}, {3, 2, 3, 11}};
constexpr CChar8* ANSWER_ITEMS[] = {"1", "2", "3"};

// The statics setup hides and die removes; those hidden before day 5.
constexpr CChar8* SPLATS[] = {"teacherSplat", "teacherSplat2"};
constexpr CChar8* CORPSES[] = {"sguestcorpse", "gfathercorpse"};

template <size_t N> void EachStatic(CChar8* const (&names)[N], void (*f)(StaticObject&)) {
  for (CChar8* n : names) Script::EachNamed(GetGameGlobals().statics, n, f);
}
Flt Now() { return Time.time(); }
} // namespace TutorScript

namespace TS = TutorScript;

// --- helpers ---------------------------------------------------------------------------------

void Tutor::say(Int line, Flt seconds) { owner->say(CATEGORY, line, seconds, 0); }

// --- set-up and days -------------------------------------------------------------------------

void Tutor::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  routine = IDLE;
  question = 1;
  lineStep = 1;
  remarkTime = 0;
  revolver.set(Script::LastNamed(g.items, "revolver"));
  revolverTrigger.set(Script::LastTaking(g.usableTriggers, "revolver"));
  if (UsableTrigger* t = revolverTrigger.get()) t->disabled = false;
  e.decalKind = 2;
  if (e.mesh) e.mesh->hide("BulletHole").hide("HeadBlood");
  TS::EachStatic(TS::SPLATS, [](StaticObject& s) { s.visible(false); });
}

void Tutor::setDay(Int day) {
  EnemyManager& e = *owner;
  lineStep = 0;
  if (TS::LessonColumn(day) >= 0) {
    if (Game::Waypoint* w = Game::World.findWaypoint(TS::LESSON_PLACE)) {
      e.actionBreak();
      if (const Vec* p = Script::WaypointPoint(w, 0)) e.teleport(*p);
      e.state = 2;
      e.faceTowards(e.pos() + Vec(0, 0, 1));
      routine = LESSON;
    }
  } else if (day == 12) {
    routine = QUIZ;
    lineStep = 1;
  } else if (day == 6) {
    routine = DAY6;
  } else if (day == 7) {
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
    routine = IDLE;
  }
  // Days 10, 11 and after 12 set nothing more: the routine is setup's.
  if (day >= 5) {
    e.setInactive(false);
    e.noNightRest = false;
  } else {
    e.setInactive(true);
    e.noNightRest = true;
    TS::EachStatic(TS::CORPSES, [](StaticObject& s) { s.visible(false); });
  }
}

// --- the update ------------------------------------------------------------------------------

void Tutor::update() {
  EnemyManager& e = *owner;
  // 1.
  if (e.state == EnemyManager::STATE_CUTSCENE) return;
  // 2. The revolver in the hand once his profile is far enough.
  const ItemObject* held = GetInventory().heldItem();
  if (const ItemObject* r = revolver.get(); r && held && GetProfileProgress(PROFILE) > 0.6f && held->id() == r->id())
    Script::RaiseProfile(PROFILE, 4);
  // 3.
  switch (routine) {
    case LESSON: lessonStep(); break;
    case QUIZ:
      if (e.distToPlayer < 2) quizStep();
      break;
    case TO_PLACE: toPlace(); break;
    case AT_PLACE: atPlace(); break;
    case REVOLVER_PLACED:
      // Started once: the director's start begins the scene anew.
      if (e.state == 17)
        if (CutsceneDirector& d = GetCutsceneDirector(); d.number != DEATH_CUTSCENE) d.start(DEATH_CUTSCENE, 7, 30, false);
      break;
    default: break; // 0, 1, 7 and numbers he does not know
  }
  // 4. The key of day 12 in the hand.
  held = GetInventory().heldItem();
  if (GetWorldTime().day == 12 && held && held->key == TS::KEY_NUMBER) Script::RaiseProfile(PROFILE, 2);
}

void Tutor::toPlace() {
  EnemyManager& e = *owner;
  const Vec* spot = Script::WorldWaypointPoint(TS::HIS_PLACE, 1);
  if (!spot) return;
  const Vec at = *spot;
  e.moveTo(at, true); // a path found: the walk is under way
  if (e.action != Game::ACTION_MOVE_TO || Dist(e.pos(), at) >= 0.5f) return;
  routine = AT_PLACE;
  e.state = 2;
  if (const Vec* p = Script::WorldWaypointPoint(TS::HIS_PLACE, 2)) e.faceTowards(*p);
}

void Tutor::atPlace() {
  EnemyManager& e = *owner;
  if (e.state != 9 && e.action == Game::ACTION_NONE) Script::PlayAction(e, 2, 1, 1, true);
  ItemObject* r = revolver.get();
  if (!r) return;
  if (UsableTrigger* t = revolverTrigger.get(); t && r->readyToUse() && !t->disabled) t->disabled = true;
  if (r->placed) routine = REVOLVER_PLACED;
}

// --- lesson ----------------------------------------------------------------------------------

void Tutor::lessonStep() {
  EnemyManager& e = *owner;
  if (TS::Now() <= e.talkCooldown || !(e.distToPlayer < 3)) return;
  const Int column = TS::LessonColumn(GetWorldTime().day);
  if (column < 0 || lineStep < 0 || lineStep > 4) return;
  const TS::LessonStep& s = TS::LESSONS[lineStep][column];
  if (s.line == TS::FADE) GetStoryScreen().fade(3, s.seconds, 3);
  else say(s.line, s.seconds);
  if (s.cooldown == TS::END) {
    e.talkCooldown = TS::Now() + Random.f(15, 30);
    routine = IDLE;
  } else {
    e.talkCooldown = TS::Now() + s.cooldown;
  }
  lineStep++;
}

// --- quiz ------------------------------------------------------------------------------------

void Tutor::quizStep() {
  if (owner->talking || lineStep < 1 || lineStep > TS::QUIZ_LAST_STEP) return;
  const TS::QuizStep& s = TS::QUIZ[lineStep - 1];
  if (s.line) say(s.line, s.seconds);
  if (lineStep == TS::QUIZ_PROFILE_STEP) Script::RaiseProfile(PROFILE, 1);
  if (lineStep == TS::QUIZ_LAST_STEP) routine = QUIZ_DONE;
  lineStep = s.next;
}

void Tutor::use() {
  EnemyManager& e = *owner;
  if (e.talking) return;
  const ItemObject* held = GetInventory().heldItem();
  if (routine == QUIZ) {
    if (!held) {
      lineStep--; // at a waiting step: the question's last line again
      return;
    }
    for (Int i = 0; i < 3; i++)
      if (Equal(held->name(), TS::ANSWER_ITEMS[i])) choice = i + 1;
    for (const TS::Answer& a : TS::ANSWERS)
      if (a.question == question && a.item == choice) {
        question = a.nextQuestion;
        lineStep = a.nextStep;
        return;
      }
    say(1, 3);
  } else if (routine == QUIZ_DONE) {
    if (!held) return;
    say(2, 4);
    routine = TO_PLACE;
  } else if (routine == AT_PLACE) {
    if (TS::Now() <= remarkTime) return;
    say(3, 3);
    remarkTime = TS::Now() + Random.f(3, 15);
  }
}

// --- talk ------------------------------------------------------------------------------------

void Tutor::idleTalk(Int day) {
  if (routine == LESSON || TS::LessonColumn(day) < 0) return;
  say(17, 5);
  owner->talkCooldown = TS::Now() + Random.f(15, 30);
}

void Tutor::hearNoise() { say(25, 5); }

// --- death -----------------------------------------------------------------------------------

void Tutor::die() {
  if (CSteamAchievements* a = GetGameGlobals().achievements) {
    a->addSuicide();
    a->SetAchievement("ACH_KILL_12");
  }
  TS::EachStatic(TS::SPLATS, [](StaticObject& s) { s.removeRequest = true; });
  owner->state = 1;
}

// --- save ------------------------------------------------------------------------------------

void Tutor::save(File& f) { f.putInt(routine); }

Bool Tutor::load(File& f) {
  Int r = 0;
  if (!f.get(&r, 4)) return false;
  routine = r;
  return true;
}

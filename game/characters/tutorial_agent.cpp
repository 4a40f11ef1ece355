// Lucifer's lessons in the tutorial room, one step machine per power.
//
// Index: helpers · set-up and the frame · the gate and speech · the
// inventory · telekinesis · mind control · memory erase · combustion
#include "characters/tutorial_agent.h"

#include "base/text_compare.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/matrix.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/trigger_object.h"
#include "player/day_progress.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace {
constexpr CChar*  SNAP_SOUND = u"sound/sfx/effect_snap_fingers.ogg";
constexpr CChar*  SKILL_SOUND = u"sound/sfx/ui_skill_change.wav";
constexpr CChar*  RADIO_SOUND = u"Sound/Sfx/ambient_radio.ogg";
constexpr CChar*  EXPLOSION = u"obj/particles/explosion/explosion.obj";
constexpr Flt     EXPLOSION_SCALE = 0.2f;
constexpr CChar8* ACHIEVEMENT = "ACH_TUTORIALS";

// The AI states the lessons watch and set (the characters' numbering).
constexpr Int STATE_IDLE = 2, STATE_ACTING = 9, STATE_ARRIVED = 17, STATE_BURNING = 21;

// The test person the lessons conjure: the second character of the world.
EnemyManager* Person() {
  // The count is checked first, so the result is null while fewer than two characters exist. Fetch
  // it anew at each update and test it, since the person is conjured during a lesson and removed
  // at its end.
  GameGlobals& g = GetGameGlobals();
  return g.enemies.elms() > 1 ? &g.enemies[1] : nullptr;
}
Int PlayerPower() {
  // With no player the answer is 0, which matches none of the powers 1 to 4 the lessons wait for,
  // so a waiting step simply keeps waiting.
  const Player* p = GetPlayer();
  return p ? p->power : 0;
}
// The item telekinesis holds, null when it holds none or something else.
ItemObject* HeldByPower() { return dynamic_cast<ItemObject*>(GetSkillManager().target.get()); }
void MarkItemsUsed(std::initializer_list<CChar8*> names) {
  GameGlobals& g = GetGameGlobals();
  // Items are matched by name, so several items with the same name are marked together, whether or
  // not a lesson conjured them.
  for (Int i = 0; i < g.items.elms(); i++)
    for (CChar8* n : names)
      if (Equal(g.items[i].name(), n)) g.items[i].markUsed();
}
// A null item gives false, so callers can pass the inventory's selection or a slot without testing
// it first.
Bool IsFlashlightReady(const ItemObject* it) { return it && it->flashlight && it->readyToUse(); }
void Hint(Int n) { GetDayProgress().showHint(n); }
} // namespace

// --- set-up and the frame --------------------------------------------------------------------

void TutorialAgent::setup() {
  EnemyManager& e = *owner;
  step = 0;
  waitTime = 0;
  subStep = 0;
  // The loop started in the telekinesis lesson runs until it is stopped, so a setup in the middle
  // of that lesson has to silence it here.
  radio.stop();
  e.state = STATE_IDLE;
  e.canSpot = false;
  // The origin is the fallback: props still appear, around (0, 0, 0), when the waypoint is missing
  // or has no points.
  startPos = Vec(0, 0, 0);
  if (Game::Waypoint* w = Game::World.findWaypoint(u"start"); w && w->points.elms()) startPos = w->points[0].pos;
  e.ctrl.actor.collision(false).ray(false).kinematic(true).sleep(true);
  e.flammable = false;
  e.noNightRest = true;
  e.spineLookOff = true;
}

// Setup already switches rays off; repeating it each frame undoes any later change of the actor's
// ray setting.
void TutorialAgent::think() { owner->ctrl.actor.ray(false); }

void TutorialAgent::setState(Int event) {
  // Only the position in the script is rewound. Power levels already granted and props already
  // conjured stay as they are.
  if (event != 1) return;
  step = 0;
  subStep = 0;
}

void TutorialAgent::update() {
  const DayProgress& dp = GetDayProgress();
  // Leaving before the switch freezes step and subStep, so the lesson resumes exactly where it
  // stood once the camera is free again.
  if (dp.tutorialExit || GetCameraControl().cinematic) return;
  switch (dp.chapter) {
    case 1: inventoryLesson(); break;
    case 2: telekinesisLesson(); break;
    case 3: mindControlLesson(); break;
    case 4: memoryEraseLesson(); break;
    case 5: combustionLesson(); break;
    default: break;
  }
}

void TutorialAgent::spawnProp(const Str& name, const Vec& pos) {
  // Both sounds play before the templates are looked up, so they are heard even when a template is
  // missing.
  SoundPlay(SNAP_SOUND, owner->pos(), 1, 1);
  SoundPlay(SKILL_SOUND, pos, 1, 1);
  // A made object takes its template's scale, so the small blast is a
  // copy of the template at that scale.
  if (Game::ObjParams* t = Game::ObjParams::_Objs.get(EXPLOSION)) {
    // Scaling the copy leaves the shared template in _Objs at its own size for whoever else
    // creates from it.
    Game::ObjParams small = *t;
    small.scale(true, Vec(EXPLOSION_SCALE));
    Game::World.objCreate(small, Matrix(EXPLOSION_SCALE, pos));
  }
  // The name goes between folder and extension: "box" gives "scene/tutorial/box.obj".
  if (Game::ObjParams* t = Game::ObjParams::_Objs.get(S + "scene/tutorial/" + name + ".obj"))
    Game::World.objCreate(*t, Matrix(t->scale(), pos));
}

Bool TutorialAgent::countDown(Flt limit) {
  // The test comes before the addition. With a limit of 1.5 the sum needs about fifteen calls to
  // get there, and a later call finds it past the limit and returns true. Calls must come at the
  // perception step's pace for the sum to mean seconds.
  if (waitTime > limit) {
    waitTime = 0;
    return true;
  }
  waitTime += 0.1f;
  return false;
}

// --- the gate and speech ---------------------------------------------------------------------

Bool TutorialAgent::busy() const {
  // Each lesson asks this before its steps, so a step that speaks is followed by the next one only
  // after the line has ended. That is why many steps exist just to set a hint.
  const StoryScreen& ss = GetStoryScreen();
  return ss.titleShown || ss.narrationRunning || owner->talking;
}

void TutorialAgent::say(Int number, Flt seconds) { owner->say(CATEGORY, number, seconds, 0); }

Bool TutorialAgent::sayRun(const Line* lines, Int n) {
  // An index outside the run starts it again from the first line. With n = 5, the call at subStep
  // 4 speaks the fifth line, raises subStep to 5 and returns true, so the caller must reset
  // subStep for its next use.
  if (subStep < 0 || subStep >= n) subStep = 0;
  say(lines[subStep].number, lines[subStep].seconds);
  return ++subStep == n;
}

Bool TutorialAgent::sayRunThen(const Line* lines, Int n) {
  // With n = 4, four calls speak and return false, and the fifth returns true without speaking.
  // Since the callers pass the busy gate first, the last line is over by then. subStep stays at n
  // until the caller clears it.
  if (subStep >= n) return true;
  if (subStep < 0) subStep = 0;
  say(lines[subStep].number, lines[subStep].seconds);
  subStep++;
  return false;
}

// The lesson's end: back to its start, the day progression takes over.
void TutorialAgent::finish() {
  // Both are cleared before the hand-over, so nothing written here can overwrite what the day
  // progression sets up during the call.
  subStep = 0;
  step = 0;
  GetDayProgress().finishTutorial();
}

// --- tutorial 1: the inventory ---------------------------------------------------------------

void TutorialAgent::inventoryLesson() {
  if (busy()) return;
  Inventory& inv = GetInventory();
  Journal&   journal = GetJournal();
  switch (step) {
    case 0: {
      static constexpr Line LINES[] = {{1, 8}, {2, 7}, {3, 9}, {4, 9}, {5, 5}};
      if (sayRun(LINES, 5)) step = 1, subStep = 0;
    } break;
    case 1:
      // Phase 0 speaks and sets the hint once; the busy gate then delays the notebook test until
      // the line is over.
      if (subStep == 0) {
        say(6, 6);
        Hint(8);
        subStep = 1;
      } else if (const ItemObject* sel = inv.selectedItem(); inv.count() >= 1 && sel && sel->notebook) {
        Hint(9);
        SetProfileProgress(1, 1, true);
        step = 2, subStep = 0;
      }
      break;
    case 2:
      if (inv.open) Hint(10), step = 3;
      break;
    case 3:
      if (journal.visible()) {
        say(7, 5);
        Hint(11);
        step = 4;
      }
      break;
    case 4:
      if (journal.visible() && journal.profilePageOpen) {
        say(22, 2);
        Hint(21);
        step = 5, subStep = 0;
      }
      break;
    case 5:
      if (subStep == 0) {
        if (!journal.visible()) say(8, 7), subStep = 1;
      } else {
        Hint(12);
        say(9, 6);
        step = 6, subStep = 0;
      }
      break;
    case 6: {
      const ItemObject* sel = inv.selectedItem();
      // With exactly two items the selected one must be a ready flashlight; with three or more,
      // any selection passes. Either way the inventory must be open.
      if (inv.open && ((inv.count() == 2 && IsFlashlightReady(sel)) || inv.count() > 2)) {
        Hint(13);
        say(10, 3);
        step = 7, subStep = 0;
      }
    } break;
    case 7:
      // Any slot counts here, selected or not. The inner break leaves only the loop; without a
      // ready flashlight the step stays at 7 and the search repeats at the next update.
      for (Int i = 0; i < inv.count(); i++)
        if (IsFlashlightReady(inv.items[i].get())) {
          Hint(0);
          step = 8;
          break;
        }
      break;
    case 8: {
      static constexpr Line LINES[] = {{12, 7}, {13, 13}, {14, 4}, {15, 6}};
      if (sayRunThen(LINES, 4)) finish();
    } break;
    default: break;
  }
}

// --- tutorial 2: telekinesis -----------------------------------------------------------------

void TutorialAgent::telekinesisLesson() {
  if (busy()) return;
  GameGlobals&  g = GetGameGlobals();
  SkillManager& sk = GetSkillManager();
  switch (step) {
    case 0: {
      static constexpr Line LINES[] = {{16, 4}, {17, 6}, {18, 7}, {19, 4}, {20, 3}};
      // The level is granted in the same update that starts the last line, so the power can be
      // used while he is still speaking.
      if (sayRun(LINES, 5)) step = 1, sk.telekinesisLevel = 2, subStep = 0;
    } break;
    case 1: Hint(22), step = 2; break;
    case 2:
      if (PlayerPower() == 1) {
        Hint(23);
        step = 3;
        spawnProp(u"toycar2", startPos + Vec(1, 0, 0));
      }
      break;
    case 3:
      // Any valid target is accepted, not only the toy car.
      if (sk.target.valid()) {
        Hint(24);
        say(22, 6);
        step = 4;
      }
      break;
    case 4:
      // Both keys must be down in the same update while a target is still held; pressing them one
      // after the other does not count.
      if (const Player* p = GetPlayer(); p && sk.target.valid() && KeyOn(p->keyUse) && KeyOn(p->keyDrop)) {
        Hint(25);
        say(21, 6);
        step = 5;
        spawnProp(u"box", startPos);
        spawnProp(u"boxTrigger", startPos);
      }
      break;
    case 5: Hint(26), step = 6; break;
    case 6:
      // Only the world's first trigger is watched, so this step relies on the conjured box trigger
      // standing at index 0. Another trigger ahead of it would break the lesson.
      if (g.triggers.elms() && g.triggers[0].triggered) step = 7, subStep = 0;
      break;
    case 7:
      if (subStep == 0) {
        say(22, 3);
        subStep = 1;
      } else {
        Hint(27);
        step = 8;
        spawnProp(u"coffeecup", startPos + Vec(1, 0, 0));
      }
      break;
    case 8:
      if (const Player* p = GetPlayer(); p && Equal(p->lastDestroyed(), u"coffeecup")) {
        Hint(28);
        say(21, 6);
        step = 9;
        spawnProp(u"boombox", startPos + Vec(0, 0, 1));
      }
      break;
    case 9:
      // The order of the tests matters: consumeUsed is called last, so it is asked only of a
      // boombox held by telekinesis and never of another item.
      if (ItemObject* it = HeldByPower(); it && Equal(it->name(), u"boombox") && it->consumeUsed()) {
        Hint(0);
        // The loop is placed where the boombox is at this moment; the lesson does not move the
        // sound afterwards.
        radio.play(RADIO_SOUND, it->pos(), 1, true, 1, VOLUME_FX);
        step = 10, subStep = 0;
      }
      break;
    case 10:
      if (subStep == 0) {
        say(23, 7);
        subStep = 1;
      } else if (subStep == 1) {
        say(24, 4);
        subStep = 2;
      } else {
        Inventory& inv = GetInventory();
        if (inv.heldItem()) inv.dropHeldItem();
        MarkItemsUsed({"boombox", "coffeecup", "toycar2", "box"});
        // This asks for the removal of every trigger in the world, not just the box trigger, so
        // the room must hold none that a later lesson needs.
        for (Int i = 0; i < g.triggers.elms(); i++) g.triggers[i].removeRequest = true;
        radio.stop();
        step = 11;
      }
      break;
    case 11:
      step = 0;
      GetDayProgress().finishTutorial();
      break;
    default: break;
  }
}

// --- tutorial 3: mind control ----------------------------------------------------------------

void TutorialAgent::mindControlLesson() {
  if (busy()) return;
  SkillManager& sk = GetSkillManager();
  EnemyManager* person = Person();
  switch (step) {
    case 0: {
      static constexpr Line LINES[] = {{25, 7}, {26, 4}, {27, 9}, {28, 3}, {29, 4}};
      if (sayRun(LINES, 5)) {
        spawnProp(u"person", startPos + Vec(1, 0, 0));
        step = 1;
        Hint(29);
        sk.telekinesisLevel = 5;
        sk.mindControlLevel = 2;
        subStep = 0;
      }
    } break;
    case 1:
      if (PlayerPower() == 2) {
        Hint(30);
        step = 2;
        say(30, 4);
      }
      break;
    case 2:
      // The person may not exist yet, so a null simply keeps the step waiting.
      if (person && person->state == EnemyManager::STATE_CONTROLLED) {
        Hint(31);
        say(31, 5);
        step = 3;
      }
      break;
    case 3: Hint(32), step = 4; break;
    case 4:
      // The count runs only once the energy is full again.
      if (Int(GetGameHud().energy) >= 100 && countDown(1.5f)) {
        // Reached only when the energy is at 100 and the countdown has run out. An update with
        // less energy does not advance the sum, but does not clear it either.
        Hint(33);
        spawnProp(u"meat", startPos);
        step = 5;
      }
      break;
    case 5:
      // Only the state is tested, not the distance to the meat, so any arrival of the person
      // completes the step.
      if (person && person->state == STATE_ARRIVED) {
        person->playAction(2, 0, false, 1, true, Vec(0, 0, 0), 1);
        Hint(0);
        step = 6;
        MarkItemsUsed({"meat"});
        subStep = 0;
        say(30, 3);
      }
      break;
    case 6:
      // This break leaves the switch, which holds back both the closing line and the removal while
      // the action plays. A missing person does not block the lesson.
      if (person && person->state == STATE_ACTING) break;
      if (subStep == 0) {
        say(32, 10);
        subStep = 1;
      } else {
        if (person) person->removeRequest = true;
        subStep = 0;
        step = 7;
      }
      break;
    case 7: finish(); break;
    default: break;
  }
}

// --- tutorial 4: memory erase ----------------------------------------------------------------

void TutorialAgent::memoryEraseLesson() {
  // An open journal pauses this lesson completely, including the early check for an erase below.
  if (GetJournal().visible()) return;
  EnemyManager* person = Person();
  // An erase the player makes while the agent still speaks counts at once.
  if (person && person->memoryErased && step < 5) {
    // Jumping to step 5 also keeps this block from running again, because it requires a step below
    // 5 while memoryErased may remain set.
    person->state = STATE_IDLE;
    say(42, 4);
    Hint(37);
    step = 5, subStep = 0;
  }
  if (busy()) return;
  SkillManager&  sk = GetSkillManager();
  CameraControl& cc = GetCameraControl();
  switch (step) {
    case 0: {
      static constexpr Line LINES[] = {{33, 2}, {34, 3}, {35, 9}, {36, 4}, {37, 4}, {38, 8}, {39, 5}, {40, 7}};
      if (sayRun(LINES, 8)) {
        spawnProp(u"person", startPos + Vec(1, 0, 0));
        step = 1;
        sk.telekinesisLevel = 5;
        sk.mindControlLevel = 5;
        sk.memoryEraseLevel = 2;
        subStep = 0;
      }
    } break;
    case 1:
      // The player gets mind control at level 5 here, so the test person is barred from it to keep
      // the lesson on memory erase.
      if (person) person->setMindControllable(false);
      Hint(34);
      step = 2;
      if (person) cc.showSpotted(!person->matrix().z * 1.5f, person->headPos());
      break;
    case 2:
      if (!cc.cinematic) {
        GameHud& hud = GetGameHud();
        // The drain repeats at each update until the energy falls below 10; only then does the
        // hint appear and the step advance.
        hud.drainEnergy(20);
        if (hud.energy < 10) Hint(35), step = 3;
      }
      break;
    case 3:
      if (PlayerPower() == 3) {
        Hint(36);
        step = 4;
        if (person) person->state = EnemyManager::STATE_SPOTTED;
      }
      break;
    case 4:
      if (!person) break;
      // The state is put back to spotted at each update, so whatever else changes it cannot end
      // the situation before the erase.
      if (person->state != EnemyManager::STATE_SPOTTED) person->state = EnemyManager::STATE_SPOTTED;
      if (person->memoryErased) {
        person->state = STATE_IDLE;
        say(42, 4);
        Hint(37);
        step = 5, subStep = 0;
      }
      break;
    case 5:
      if (subStep == 0) {
        say(43, 8);
        Hint(0);
        subStep = 1;
      } else if (subStep == 1) {
        say(44, 8);
        subStep = 2;
      } else if (subStep == 2) {
        if (person) person->removeRequest = true;
        subStep = 3;
      } else {
        finish();
      }
      break;
    default: break;
  }
}

// --- tutorial 5: combustion ------------------------------------------------------------------

void TutorialAgent::combustionLesson() {
  if (busy()) return;
  SkillManager& sk = GetSkillManager();
  EnemyManager* person = Person();
  switch (step) {
    case 0: {
      static constexpr Line LINES[] = {{45, 7}, {46, 6}, {47, 8}, {48, 10}, {49, 4}, {50, 6}};
      // Unlike the sayRun lessons, the levels come only after the last line has ended.
      if (sayRunThen(LINES, 6)) {
        step = 1;
        Hint(38);
        sk.setAllLevels(5);
        subStep = 0;
      }
    } break;
    case 1:
      if (PlayerPower() == 4) step = 2, Hint(39);
      break;
    case 2:
      // The phase must first be seen at 4 and then, in step 3, back at 0, so the player has to go
      // through the power's use and out again before a person appears.
      if (sk.phase == 4) step = 3, Hint(40);
      break;
    case 3:
      if (sk.phase == 0) {
        step = 4;
        Hint(40);
        say(51, 4);
      }
      break;
    case 4:
      spawnProp(u"person", startPos + Vec(1, 0, 0));
      Hint(41);
      step = 5;
      break;
    case 5:
      if (person && person->state == STATE_BURNING) {
        step = 6;
        Hint(0);
        say(52, 4);
        subStep = 0;
      }
      break;
    case 6: {
      static constexpr Line LINES[] = {{53, 11}, {54, 11}};
      // Until both lines are spoken and over, the burning person stays and the achievement is held
      // back.
      if (!sayRunThen(LINES, 2)) break;
      // The achievements object may be absent; the lesson then ends normally without it.
      if (CSteamAchievements* a = GetGameGlobals().achievements) a->SetAchievement(ACHIEVEMENT);
      if (person) person->removeRequest = true;
      finish();
    } break;
    default: break;
  }
}

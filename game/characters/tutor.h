// Tutor: the script of James, the private tutor, the target of day 12. On
// days 5, 8 and 9 he gives a lesson at "teacherDeath"; on day 12 he sets a
// quiz of three questions, answered by showing him one of the items "1",
// "2" and "3". After it he asks to be shown something, walks to his place
// (point 1 of "tutor") and waits there. Once the player has loaded the
// revolver, its usable trigger "revolver" enters the normal world; with the
// revolver put in, his mind-controlled arrival starts cutscene 28, whose end
// runs die. Before day 5 he is out of play.
//
// Saved: Int routine (4 bytes); everything else is rebuilt by setup and
// setDay.
#pragma once
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"

struct ItemObject;
struct UsableTrigger;

struct Tutor : EnemyScript {
  // What `routine` holds.
  enum Routine : MV::Int {
    IDLE = 0, QUIZ_DONE = 1, LESSON = 2, QUIZ = 3, TO_PLACE = 4, AT_PLACE = 5, REVOLVER_PLACED = 6, DAY6 = 7
  };
  static constexpr MV::Int CATEGORY = 18; // his lines' text category ("James")
  static constexpr MV::Int PROFILE = 12;  // his journal profile
  static constexpr MV::Int DEATH_CUTSCENE = 28;

  ObjRef<ItemObject>    revolver;        // the item "revolver"
  ObjRef<UsableTrigger> revolverTrigger; // the usable trigger taking it
  MV::Int               choice = 0;      // the answer item last shown (1 to 3)
  MV::Int               question = 1;    // the quiz question asked (1 to 3)
  MV::Int               routine = IDLE;
  MV::Int               lineStep = 1;    // the next step of the lesson or the quiz
  MV::Flt               remarkTime = 0;  // game time after which his waiting remark may come again

  using EnemyScript::EnemyScript;

  // A perception step: the revolver's and the key's journal progress, the
  // routine's work; nothing in a cutscene's animation.
  void update() override;
  // The revolver and its trigger (parallel world only), his blood decal,
  // his wounds hidden, the splats made invisible.
  void setup() override;
  // The quiz's answers, the item shown after it, his remark at his place.
  void use() override;
  // Cutscene 28's end: the statistic and achievement, the splats removed.
  void die() override;
  void setDay(MV::Int day) override;
  void idleTalk(MV::Int day) override;
  void hearNoise() override;
  void save(MV::File& f) override;
  // A short block leaves the routine as it was (false).
  MV::Bool load(MV::File& f) override;

  void lessonStep();
  void quizStep();

 private:
  void toPlace();
  void atPlace();
  void say(MV::Int line, MV::Flt seconds);
};

// TutorialAgent: the script of Lucifer, who teaches the player in the
// tutorial room. The day progression picks the lesson (its `chapter`, 1 to
// 5: the inventory, telekinesis, mind control, memory erase, combustion);
// each lesson is a numbered run of steps in which the agent speaks (text
// category 35), sets the HUD's hint, grants power levels, conjures props
// at the room's "start" and waits for the player to do what was asked. The
// last step hands back to the day progression (finishTutorial), whose
// chapter start restarts the script (setState 1). The agent stands out of
// the physics, rays pass through him, and nothing of him is saved.
#pragma once
#include "base/str.h"
#include "characters/enemy_script.h"
#include "math/vec.h"
#include "sound/sound.h"

struct TutorialAgent : EnemyScript {
  static constexpr MV::Int CATEGORY = 35; // his lines' text category

  MV::Sound radio;                 // tutorial 2's radio loop
  MV::Vec   startPos{0, 0, 0};     // point 0 of "start": where props appear
  MV::Int   subStep = 0;           // the next line of a speech run, or a step's phase
  MV::Flt   waitTime = 0;          // countDown's sum
  MV::Int   step = 0;              // the running lesson's step

  using EnemyScript::EnemyScript;

  // A perception step: one step of the day progression's lesson, unless the
  // lesson is handing over or a special view holds the camera.
  void update() override;
  // The lesson from its first line, the agent fixed in place and not
  // spotting, "start" found.
  void setup() override;
  // Every frame: rays pass through the agent.
  void think() override;
  // 1 restarts the lesson; other events do nothing.
  void setState(MV::Int event) override;

  // The finger snap at the agent, the power sound, a small explosion and
  // then the template "scene/tutorial/<name>.obj" at pos (at its own scale).
  // A template the data lacks is skipped.
  void     spawnProp(const MV::Str& name, const MV::Vec& pos);
  // True (and the sum back to 0) once the sum is past the limit; else the sum
  // grows by 0.1, one perception step's worth.
  MV::Bool countDown(MV::Flt limit);

 private:
  struct Line {
    MV::Int number;
    MV::Flt seconds;
  };
  // Says line subStep of the run and counts it; true in the update that says
  // the last one.
  MV::Bool sayRun(const Line* lines, MV::Int n);
  // The same, but true only at the update after the last line.
  MV::Bool sayRunThen(const Line* lines, MV::Int n);
  void     say(MV::Int number, MV::Flt seconds);
  // The gate every lesson waits behind: the story screen or his own line.
  MV::Bool busy() const;
  void     inventoryLesson();
  void     telekinesisLesson();
  void     mindControlLesson();
  void     memoryEraseLesson();
  void     combustionLesson();
  void     finish();
};

// Father: the script of the head of the household, Charles (entry 20). In
// the house he works along "father_working" most days, holds a wine glass
// on day 6, walks the dark house with a flashlight on the night of day 10,
// waits for his work papers on day 12, talks with the detective on day 14
// and walks to the nail gun on day 16. In the final scene he waits for two
// deaths, brings the lobby's pillar down and fights the player with an
// extinguisher until the player drops the pillar on him; in the other
// worlds he fights from the start, the player's powers all at full level.
//
// Saved: nothing of its own (a day start sets him up again).
#pragma once
#include "characters/enemy_script.h"
#include "math/orient.h"
#include "objects/obj_ref.h"
#include "physics/grab.h"

struct DestructObject;
struct EnemyManager;
struct ItemObject;
struct Wall;
namespace MV {
struct CSkelBone;
}

struct Father : EnemyScript {
  // What `routine` holds; 5, 7, 8 and 9 run nothing in the update.
  enum Routine : MV::Int {
    WORK = 0, PAPERS = 1, WALK16 = 2, RESUME = 3, FINAL = 4, DONE = 5, DYING = 6, DAY16 = 7, WINE = 8, DAY14 = 9,
    NIGHT = 10
  };
  // finalPhase past the two counted deaths.
  enum Phase : MV::Int { CAMERA = 2, CRASH = 3, AFTER_CRASH = 4, FIGHT = 5, THROWN = 6 };
  static constexpr MV::Int CATEGORY = 32;            // his lines ("Charles")
  static constexpr MV::Int SELF = 20, DRIVER = 14, DETECTIVE = 21; // character entries
  static constexpr MV::Int DETECTIVE_CATEGORY = 25;
  // The crash and the cutscene after it, in updates of phase 3 (0.1 s each).
  static constexpr MV::Int CRASH_STEP = 25, CUTSCENE_STEP = 50;

  MV::Grab             grab;             // the extinguisher in his hand during the fight
  MV::Int              routine = WORK;
  MV::Int              talkStep = 0;
  ObjRef<ItemObject>   pillarMain, extinguisher, flashlight, wineGlass;
  ObjRef<DestructObject> pillarDestruct01, pillarDestruct02;
  ObjRef<Wall>         lobbyWall;
  MV::CSkelBone*       externBone = nullptr; // "Extern02": the day-6 glass
  MV::OrientP*         handPoint = nullptr;  // "HandPoint"
  MV::Bool             watchingPlayer = false, papersGiven = false;
  MV::Int              finalPhase = 0;   // 0, 1: deaths counted; then Phase
  MV::Flt              pillarHoldTime = 0, crashTime = 0, deathEndTime = 0;
  MV::Int              crashSteps = 0;   // updates of phase 3; crashTime is a tenth of it
  MV::Int              workStep = 0, workAction = 2;
  MV::Bool             workPaused = false; // this stop is the pause (workAction 4)

  using EnemyScript::EnemyScript;

  // A perception step: the hurt reaction, day 15's, then the routine.
  void update() override;
  void setup() override;
  void use() override;
  // Every frame while near: the fight's extinguisher and strikes, the night
  // doors, the wine glass and the flashlight.
  void think() override;
  // 1 the walk to the nail gun, 3 a death in the final scene, 5 the
  // flashlight gone, 6 he watches the player.
  void setState(MV::Int event) override;
  void die() override;
  void setDay(MV::Int day) override;
  void idleTalk(MV::Int day) override;
  void hearNoise() override;

 private:
  void work();
  void papers();
  void walk16();
  void night();
  void finalScene();
  void fight();
  void crash();
  void dust();
  void holdPillar();
  void putOutFireBalls();
  void extinguisherStrike();
  void stab();
  void holdExtinguisher();
  void detectiveTalk();
  void hurt(MV::Int category, MV::Int line, MV::Flt seconds);
  void strike();
  void say(MV::Int line, MV::Flt seconds, MV::Int listener = 0);
};

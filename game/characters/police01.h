// Police01: the script of the detective, McGuffin. He keeps watch in the
// yard on the night of day 5 (setState 5, sent when the player reaches
// "nightMom"): the player must break his yard light, then hold the rat
// poison and put it away unseen, which ends the night - the morning of day
// 6, saved twice. He sits at the dinner of day 6 and drives its table talk,
// then its chatter; he walks to the garage on day 15 (or when the Mechanic
// dies, setState 1) and is present on days 11, 13, 14 and 16. His death
// throws his head off as an object of its own. Saved: `routine` as one
// 4-byte Int, then `autosaveDone` as one byte.
#pragma once
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct DestructObject;
struct ItemObject;
struct ObjLightCone;
struct ParticleObject;
namespace MV {
struct OrientP;
}

struct Police01 : EnemyScript {
  // What `routine` holds; another number runs nothing.
  enum Routine : MV::Int {
    IDLE = 0, REMARKS = 1, TO_TEAROOM = 2, AT_TEAROOM = 3, END_COUNT = 5, WAITING = 6, TO_GARAGE = 7,
    GARAGE_DONE = 8, NIGHT_WATCH = 9, STANDING = 10, CHATTER = 11
  };
  static constexpr MV::Int CATEGORY = 25;      // his lines' text category ("Detective")
  static constexpr MV::Int PROFILE = 5;        // the journal profile of the day-5 night
  static constexpr MV::Int TABLE_STEPS = 15;   // the day-6 table talk, the last step starting the chatter
  static constexpr MV::Int CHATTER_PICKS = 8;
  static constexpr MV::CChar8* YARD_LIGHT = "yardLight";
  static constexpr MV::CChar8* YARD_LIGHT_GONE = "Error:61435 \n Yardlight has been already destroyed";

  MV::Int              routine = IDLE;      // saved (setup turns 0 into 10)
  MV::Bool             autosaveDone = false; // saved; set again by load in routine 7
  MV::Flt              walkTime = 0, cameraTime = 0, remarkTime = 0;
  MV::Bool             greeted = false, poisonSeen = false;
  MV::Int              tableStep = 0;       // the next table-talk step; afterwards the last chatter pick
  MV::Int              lastPicks[3] = {0, 0, 0}; // newest first; -1 an emptied entry
  MV::Flt              chatterTime = 0, endTime = 0;
  // Cutscene 35 has been started by the end count: the count stays above its
  // end, and a start on every later update would begin the scene anew.
  MV::Bool             endStarted = false;
  MV::Sound            crowdSound;          // the dinner guests' murmur
  MV::OrientP*         handPoint = nullptr;
  ObjRef<ItemObject>     cigarette;
  ObjRef<ParticleObject> cigaretteSmoke;
  ObjRef<ObjLightCone>   yardLamp;
  ObjRef<DestructObject> yardLight;
  // The head thrown off by the death (the object made for it).
  ObjRef<ItemObject>     head;

  using EnemyScript::EnemyScript;

  void     update() override;
  void     setup() override;
  void     use() override;
  void     think() override;
  void     setState(MV::Int event) override;
  void     die() override;
  void     setDay(MV::Int day) override;
  void     idleTalk(MV::Int day) override;
  void     save(MV::File& f) override;
  MV::Bool load(MV::File& f) override;

 private:
  static constexpr MV::Flt CROWD_RANGE = 10, CATCH_RANGE = 10, TURN_RANGE = 3, RUN_TURN_RANGE = 5;
  static constexpr MV::Flt END_SECONDS = 8, AUTOSAVE_DELAY = 0.5f, CAMERA_PAUSE = 100;
  // The AI states his routines read and set (the characters' numbering).
  static constexpr MV::Int STATE_REST = 0, STATE_STOPPED = 2, STATE_ACTED = 10, STATE_WAITING = 14,
                           STATE_CUTSCENE = 23;

  void nightWatch();
  void endNight();
  void garageWalk();
  void chatter();
  void say(MV::Int line, MV::Flt seconds, MV::Int listener = 0);
  // All his mesh parts shown, then the one named hidden.
  void dress(MV::CChar8* hidden);
  // To point n of the world's waypoint of that name, facing point `face`
  // (-1 none); false without the waypoint or the point.
  MV::Bool placeAt(MV::CChar8* waypoint, MV::Int n, MV::Int face);
};

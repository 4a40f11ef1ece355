// Janitor: the script of the house's janitor, Ivor, the target of day 3.
// On days 1 and 2 he works at a fixed place. On day 3 he stays in his room
// with a bottle, a plunger and a notepad; once the player has used on the
// notepad what it needs he walks to the grand piano ("flygel"), and once
// the piano has had its uses too it turns heavy and he works under it.
// Lifting it with telekinesis then starts cutscene 8, which ends in his
// death. Saved: `routine` as one 4-byte Int (setup sets it again at spawn,
// and the spawn runs after a load, so it does not outlive a reload).
#pragma once
#include "base/uid.h"
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct ItemObject;
namespace MV {
struct OrientP;
}

struct Janitor : EnemyScript {
  // What `routine` holds.
  enum Routine : MV::Int { ROOM = 0, PIANO = 2, WORK = 4, LIFTED = 5 };
  static constexpr MV::Int CATEGORY = 5; // his lines' text category ("Ivor")
  static constexpr MV::Int PROFILE = 3;  // his journal profile

  MV::Flt            nextMumbleTime = 0; // real time before which he does not mumble again
  MV::Flt            remarkTime = 0;     // real time before his next remark at the piano
  MV::Int            routine = ROOM;
  MV::Int            idleLine = 0;       // his next day-2 idle line, 0..3
  ObjRef<ItemObject> bottle, notepad, piano, plunger;
  MV::UID            wrenchId{};
  MV::Bool           loopStarted = false;  // the fixing loop is layered
  MV::Bool           remarkGiven = false;  // his day-3 remark
  MV::Bool           noteWritten = false;  // the notepad has had every use
  MV::Sound          sound;                // the pick-up chime and the fixing noises
  MV::Bool           fixingStarted = false;
  MV::Bool           pianoReady = false;   // the piano has had every use and is heavy
  MV::Int            greetLine = 0;        // his next greeting on the piano walk, 0..2
  MV::OrientP*       rightHand = nullptr;  // "RightHandPoint"

  using EnemyScript::EnemyScript;

  void     update() override;
  void     setup() override;
  void     use() override;
  void     think() override;
  void     die() override;
  void     setDay(MV::Int day) override;
  void     idleTalk(MV::Int day) override;
  void     save(MV::File& f) override;
  // A short block changes nothing (and answers false).
  MV::Bool load(MV::File& f) override;

 private:
  void propNotices();
  void mumble();
  void work();
  void room();
  void atPiano();
};

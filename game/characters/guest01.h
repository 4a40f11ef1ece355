// Guest01: the script of the first guest, Gene, the target of day 2. Out of
// play on day 1; on day 2 cutscene 5 introduces him, then he sits in his
// chair before the dining-room television with his glass. Once the player
// has taken the matches he asks for them and walks to the oven to light his
// cigarette there, and back to his chair; when the player has opened the
// oven's gas before he gets there, his visit starts cutscene 6, his death.
// He has no saved bytes of his own (setup makes his state again).
#pragma once
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"

struct ItemObject;
struct ParticleObject;
struct UsableAnimated;

struct Guest01 : EnemyScript {
  // What `routine` holds.
  enum Routine : MV::Int { SEATED = 0, TO_OVEN = 1, BACK = 3, CUTSCENE = 4, INTRO = 6 };
  static constexpr MV::Int CATEGORY = 3; // his lines' text category ("Gene")
  static constexpr MV::Int PROFILE = 2;  // his journal profile

  MV::Int                routine = SEATED;
  MV::Int                idleLine = 0;
  MV::Bool               tvRemarked = false;
  ObjRef<UsableAnimated> gasOven, tv;
  ObjRef<ItemObject>     glass, matches, oven;
  ObjRef<ParticleObject> gas;
  MV::Bool               gasOn = false, matchesTaken = false, introPending = false;
  MV::Flt                askTime = 0;
  MV::Int                asks = 0;

  using EnemyScript::EnemyScript;

  void update() override;
  void setup() override;
  void use() override;
  void think() override;
  void setState(MV::Int event) override;
  void die() override;
  void setDay(MV::Int day) override;
  void idleTalk(MV::Int day) override;
  void hearNoise() override;

 private:
  void seated();
  void toOven();
  void back();
};

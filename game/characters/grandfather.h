// Grandfather: the script of the grandfather, Fabius, the target of day 10.
// Out of play on days 1 to 3; on days 4, 5, 7 and 8 he walks between three
// stops in his room, waiting at each; he stands on day 9. On day 10
// cutscene 24 hands him to "cutscene10b", where the player's coming near
// starts cutscene 25 and leads him into the cellar chamber: he sits reading
// while the player straps on the shackles, lights the four candles and
// places the four cups, in any order. Then he walks to his final place,
// where the knife used on him starts cutscene 23, his death.
// He has no saved bytes of his own (setup makes his state again).
#pragma once
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"

struct DoorsObject;
struct ItemObject;
struct UsableTrigger;

struct Grandfather : EnemyScript {
  // What `routine` holds; 5 (day 6) and 6 (day 10 before cutscene 24 hands
  // him over) run nothing, as does 0 (day 9).
  enum Routine : MV::Int { NONE = 0, ROOM = 1, WAITING = 2, RITUAL = 3, FINAL = 4, DAY6 = 5, DAY10 = 6 };
  static constexpr MV::Int CATEGORY = 15; // his lines' text category ("Fabius")
  static constexpr MV::Int PROFILE = 10;  // his journal profile
  static constexpr MV::Int CANDLES = 4, CUPS = 4;
  static constexpr MV::Int WAIT_STATE = 11; // a wait at a stop has ended (the state machine leaves it alone)

  MV::Int routine = ROOM;
  MV::Int stop = 0;     // the next of the three stops in his room (0, 1, 2)
  MV::Int idleLine = 0; // the idle-line counter
  MV::Bool shacklesDone = false, candlesDone = false, cupsDone = false, seated = false;
  MV::Bool candleLit[CANDLES] = {}; // candle i + 1's flame has been started

  ObjRef<ItemObject>    piano;   // "flygel": pinned on day 4, rebuilt on day 5
  ObjRef<ItemObject>    knife;   // "GrandfatherKnife"
  ObjRef<ItemObject>    shackles, strap;
  ObjRef<ItemObject>    cups[CUPS];       // "cup1" .. "cup4"
  ObjRef<ItemObject>    candles[CANDLES]; // "candles1" .. "candles4"
  ObjRef<DoorsObject>   hatch;
  ObjRef<UsableTrigger> cupTrigger;       // the usable trigger taking "cup4"

  using EnemyScript::EnemyScript;

  void update() override;
  void setup() override;
  void use() override;
  // 1: the hatch opened for the ritual; 2: handed over by cutscene 24.
  void setState(MV::Int event) override;
  void die() override;
  void setDay(MV::Int day) override;
  void idleTalk(MV::Int day) override;
  void hearNoise() override;

 private:
  void roomStops();
  void waiting();
  void ritual();
  void finalPlace();
};

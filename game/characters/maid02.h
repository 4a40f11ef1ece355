// Maid02: the script of the second maid, Jovita, the target of day 7. She
// is out of play on days 1 to 3, dusts along her waypoint from day 4,
// carries a tray of food to "agnes" on day 5 or when another script asks
// (setState 1), and stands by the butler on day 6. On day 7, once the
// player has put the photo, the padlock and the rat poison in their
// triggers, she shows the photo, then leans over the balcony; taken over
// there by mind control, she falls to her death in cutscene 17. A basket
// completed during the food service starts cutscene 12. Saved: `routine`
// as one 4-byte Int (setup resets it at spawn, after the load).
#pragma once
#include "characters/enemy_script.h"
#include "math/vec.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct CamCutscene;
struct EnemyManager;
struct ItemObject;
struct UsableTrigger;
namespace MV {
struct OrientP;
}

struct Maid02 : EnemyScript {
  // What `routine` holds; another number runs nothing.
  enum Routine : MV::Int { DUSTING = 0, BALCONY = 1, FOOD_SERVICE = 2, BY_BUTLER = 3 };
  static constexpr MV::Int CATEGORY = 11; // her lines' text category ("Jovita")
  static constexpr MV::Int PROFILE = 7;   // her journal profile
  static constexpr MV::Int FALL_FRAMES = 50; // frames after the dive before the landing

  MV::Bool     carrying = false;       // she carries the tray
  MV::OrientP* trayHold = nullptr;     // her point "tray"
  MV::Int      routine = DUSTING;      // the only saved field
  MV::Bool     photoShown = false;     // the photo scene has happened
  MV::Bool     diveEnded = false;      // the landing is pending
  MV::Int      idleLine = 0;           // 0 or 1 (2 wraps to 0)
  ObjRef<ItemObject>    tray, duster, basket, padlock, ratPoison;
  ObjRef<CamCutscene>   balconyCamera; // the view when the dive ends
  ObjRef<EnemyManager>  agnes;         // the one she serves
  ObjRef<UsableTrigger> photoTrigger, poisonTrigger, padlockTrigger;
  MV::OrientP* leftHand = nullptr;
  MV::OrientP* rightHand = nullptr;
  MV::Bool     serving = false;        // the basket is watched
  MV::Bool     basketDone = false;     // the basket has all it needs
  MV::Flt      serveTimer = 0;         // the wait at the table
  // The game-clock time at which cutscene 12 starts. Apart from the
  // table's wait, which would overwrite it while she waits at point 34.
  MV::Flt      cutsceneTime = 0;
  MV::Vec      trayHome{0, 0, 0};      // where the tray is put back
  MV::Bool     leaveToServe = false;   // the next pass of point 8 starts the service
  MV::Bool     dusting = false;        // a dusting action runs (points 11, 14)
  // Frames since the dive ended, counted whole so that the landing comes
  // once, on its frame, whatever a float sum of tenths would do.
  MV::Int      fallFrames = 0;
  MV::Sound    fallSound;              // the landing
  MV::Bool     died = false;           // die's effects have run (they run once)

  using EnemyScript::EnemyScript;

  void     update() override;
  void     setup() override;
  void     use() override;
  void     think() override;
  void     setState(MV::Int event) override;
  void     die() override;
  void     setDay(MV::Int day) override;
  void     idleTalk(MV::Int day) override;
  void     hearNoise() override;
  void     save(MV::File& f) override;
  MV::Bool load(MV::File& f) override;

 private:
  static constexpr MV::Flt WALK_SPEED = 3.65f, PHOTO_WALK_SPEED = 2.5f, BALCONY_WALK_SPEED = 4.1f;
  static constexpr MV::Flt BASKET_DELAY = 6.5f;     // game seconds from the complete basket to cutscene 12
  static constexpr MV::Flt DIVE_VIEW_SECONDS = 8;   // the fixed view holds until her follow-up cutscene
  static constexpr MV::CChar8* CARRY_ONE_HAND = "Anim/maid02/carryonehand.anim";
  static constexpr MV::CChar*  CARRY_WALK = u"Anim/maid02/carry.anim";
  static constexpr MV::CChar*  PLAIN_WALK = u"Anim/vedrin/walk2.anim";
  static constexpr MV::CChar8* FALL_SOUND = "sound/sfx/effect_fall_to_grass.ogg";
  static constexpr MV::CChar*  DUST_CLOUD = u"obj/particles/dust/largedustcloud.obj";
  static constexpr MV::CChar8* PLATES = "plates"; // the tray's food, shown while she carries it
  // The AI states the routines read and set (the characters' numbering).
  static constexpr MV::Int STATE_REST = 0, STATE_DEAD = 1, STATE_STOPPED = 2, STATE_ACTING = 9, STATE_ACTED = 10,
                           STATE_ARRIVED = 17;

  void dustingWalk();
  void balcony();
  void foodService();
  void voice();
  void startService(MV::Int point);
  void putTrayBack();
  void holdTray();
  void say(MV::Int line, MV::Flt seconds);
  // She has reached point n of her waypoint (her previous point index).
  MV::Bool at(MV::Int n) const;
};

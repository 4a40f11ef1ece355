// ObjLightPoint: the game's point light over the engine's. Each frame it is
// near the viewer it adds a point light that can follow the day and night,
// a light switch, a cutscene, a fire's flicker or a lightning storm (a
// lightning light adds a directional flash instead). The game keeps a
// container for it without a type number (type 12 is the cone light's), so
// no world creates one.
//
// Saved: the creation parameters alone; a load replays the creation.
//
// Index: fields · virtual slots · steps
#pragma once
#include "base/str.h"
#include "game/game_particles.h"
#include "game/obj_params.h"
#include "objects/obj_ref.h"

struct UsableAnimated;

struct ObjLightPoint : MV::Game::ObjLightPoint {
  static constexpr MV::Flt CHECK_STEP = 0.5f;    // seconds between two range checks
  static constexpr MV::Flt SHADOW_CUTOFF = 17;   // shadow-casting lights farther are not added
  static constexpr MV::Flt FLICKER_STEP = 0.1f;  // a fire's new flicker target
  static constexpr MV::Flt FLICKER_RATE = 0.01f; // AdjustValTime's rate towards it

  // --- fields (the range, colour and cast-shadows flag are the engine light's) ---
  MV::Str                  name;                   // "name"
  MV::Game::ObjParams      params;                 // the creation parameters, saved
  MV::Int                  cutsceneNumber = 0;     // "cutscene"
  MV::Bool                 cutsceneLight = false;  // works only while that cutscene runs
  MV::Bool                 kept = false;           // a light trigger holds it this frame
  MV::Flt                  checkTimer = 0;         // since the last range check
  MV::Bool                 near = false;           // within the draw distance of the viewer
  MV::Bool                 dayLight = false;       // "dayLight": lit only by day
  MV::Bool                 nightLight = false;     // "nightLight": lit only at night
  MV::Str                  switchName;             // "switch": the light switch's name
  ObjRef<UsableAnimated>   lightSwitch;
  MV::Flt                  shadowFade = 0;         // 0..1 by the viewer's distance
  MV::Bool                 switchLookupPending = true;
  MV::Bool                 strikeRunning = false;  // a lightning strike is lit
  MV::Bool                 fire = false;           // "fire" is present
  MV::Bool                 noHiding = false;       // "disableHide": near from its first draw on
  MV::Vec                  flickerPos{0, 0, 0};    // the fire's moving position
  MV::Vec                  basePos{0, 0, 0};       // at creation
  MV::Flt                  nextTime = 0;           // game time of the next strike or flicker target
  MV::Flt                  baseRange = 0;          // the template's scale
  MV::Flt                  drawDist = 25;          // "drawDist"
  MV::Bool                 lightning = false;      // "lightning" is present
  MV::Vec                  savedColor{0, 0, 0};    // restored after a strike

  ObjLightPoint() = default;
  ObjLightPoint(const ObjLightPoint&) = delete;
  ObjLightPoint& operator=(const ObjLightPoint&) = delete;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // always true
  // 1 while a lightning strike adds its flash; 0 otherwise (a point light
  // may have been added).
  MV::UInt drawPrepare() override;
  MV::Bool save(MV::File& f) override;
  // The parameter block, then creation; a block that cannot be read fails.
  MV::Bool load(MV::File& f) override;

  using MV::Game::ObjLightPoint::drawPrepare;

 private:
  // --- steps ---
  void findSwitch();
  void updateLightning();
  void updateFire();
};

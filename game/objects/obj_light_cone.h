// ObjLightCone (world object types 12 and 13): the game's placed light -
// lamps, ceiling lights, light through windows, fire glow, lightning and
// lights one cutscene uses. A template of type "OBJ_LIGHT_POINT" works as a
// point light, every other one as a cone. Each frame it decides whether it
// shines (time of day, floor, switch, blackout, cutscene, distance) and adds
// itself to the frame's lights.
//
// Saved: the creation parameters alone; switch, flicker and flash states
// start afresh and the linking runs again.
//
// Index: fields · virtual slots · operations
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "game/game_particles.h"
#include "game/obj_params.h"
#include "graphics/image.h"
#include "objects/obj_ref.h"

struct StaticObject;

struct ObjLightCone : MV::Game::ObjLightCone {
  enum TIME_MODE : MV::Int { TIME_DAY = 0, TIME_NIGHT = 1, TIME_ALWAYS = 2 };
  // Shadow-casting lights farther than this from the viewer are not added
  // (fake-sun lights up to the second); the fade starts at the third.
  static constexpr MV::Flt SHADOW_CUTOFF = 17, FAKESUN_CUTOFF = 30, SHADOW_FADE = 12;

  // --- fields ---
  MV::Str             name;                // "name"
  MV::Str             switchName;          // "switch", kept
  MV::Str             projectionName;      // "projection"
  MV::ImagePtr        projection;
  MV::Game::ObjParams params;              // the creation parameters, saved
  MV::Vec             lightningColor{0, 0, 0}; // the flash's colour; zero after a flash
  MV::Vec             basePos{0, 0, 0}, savedPos{0, 0, 0}; // the fire's flicker
  MV::Flt             vol = 0;             // the volumetric value, "vol"
  MV::Flt             distance = 0;        // "distance", default half the scale; kept
  MV::Flt             fullScale = 0, halfScale = 0;
  MV::Flt             savedRange = 0;      // at creation
  MV::Flt             failureRange = 0;    // before an electricity failure
  MV::Flt             nextEvent = 0;       // game clock
  MV::Int             timeMode = TIME_ALWAYS; // "time"
  MV::Int             cutsceneNumber = 0;  // "cutscene"
  MV::Int             floor = 0;           // "overrideFloor", else of its height
  MV::Bool            cutsceneLight = false, pointMode = false, fire = false, fakeSun = false;
  MV::Bool            disableHide = false, lightning = false;
  MV::Bool            timeOn = true, switchedOn = true, shining = false, onPlayerFloor = false;
  MV::Bool            needsLinking = true, flashOn = false, failureOn = false;
  MV::Memc<ObjRef<StaticObject>> statics;  // lamp statics whose glow follows it

  ObjLightCone() = default;
  ObjLightCone(const ObjLightCone&) = delete;
  ObjLightCone& operator=(const ObjLightCone&) = delete;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // always true
  MV::UInt drawPrepare() override; // 1 when a light was added
  MV::Bool save(MV::File& f) override;
  // The parameter block, then creation; a block that cannot be read fails.
  MV::Bool load(MV::File& f) override;

  // --- operations ---
  // Switched on or off, with the glow of every linked lamp static.
  void setOn(MV::Bool on);
  // The range set directly (a script's flicker); the update's own changes go on from it.
  using MV::Game::ObjLightCone::range;
  void range(MV::Flt r) { _range = r; }
  void linkStatic(StaticObject* s); // null adds nothing

 private:
  void link();
  void updateLightning();
  void updateFire();
  void updateFailure(MV::Bool sparks);
};

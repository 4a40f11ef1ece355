// StaticAnimated (world object type 2): decoration playing one looping
// animation - clocks whose hands follow the world time, machines, animals,
// and the devil figure seen only in the parallel world. It animates only
// near the viewer and on the viewer's floor, may exist on one story day
// only, and may carry a looping sound heard within 5 of it.
//
// Saved: the engine's animatable state, then the creation parameters; a
// load replays the creation.
//
// Index: fields · virtual slots · operations
#pragma once
#include "base/str.h"
#include "game/game_animatable.h"
#include "game/obj_params.h"
#include "sound/sound.h"

struct StaticAnimated : MV::Game::Animatable {
  static constexpr MV::Flt CHECK_STEP = 0.5f, SHOW_RANGE = 25, ANIMATE_RANGE = 10, SOUND_RANGE = 5;
  static constexpr MV::Flt SOUND_FADE_IN = 2, SOUND_FLOOR = 0.1f;

  // --- fields ---
  MV::Str             name;                  // "name"
  MV::Game::ObjParams params;                // the creation parameters, saved and replayed
  MV::Bool            bird = false;          // "bird": never shown
  MV::Int             day = 0;               // "day": the only story day it exists on, 0 every day
  MV::Bool            removeRequest = false; // the next update deletes it (cutscenes, effects)
  MV::Flt             animTime = 0;          // the position in the looping animation
  MV::Bool            clock = false;         // "clock": the animation time follows the world time
  // The viewer's distance at the last check; before the first check the
  // viewer counts as far away, so nothing sounds or poses until measured.
  MV::Flt             distance = 1e30f;
  MV::Flt             checkTimer = 0;
  MV::Bool            visible = false;
  MV::Int             floor = 0;             // the house floor of its height at creation
  MV::Sound           sound;
  MV::Str             soundFile;             // "sound"
  MV::Bool            animating = true;      // setAnimating
  MV::Bool            devil = false;         // named "devil" (any case)

  StaticAnimated() = default;
  StaticAnimated(const StaticAnimated&) = delete;
  StaticAnimated& operator=(const StaticAnimated&) = delete;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // false once removal is requested
  MV::UInt drawPrepare() override; // 1 when drawn
  void     drawShadow() override;
  MV::Bool save(MV::File& f) override;
  // The engine's state, then the parameter block and the creation again; a
  // short or damaged record fails.
  MV::Bool load(MV::File& f) override;

  // --- operations ---
  // Cutscenes and character scripts start and stop the animation.
  void setAnimating(MV::Bool on) { animating = on; }
  // The devil is hidden outside the parallel world.
  MV::Bool hiddenDevil() const;
};

// UsableAnimated (world object type 4): a skinned prop used with one
// action - its animation plays forward or back, an optional sound plays and
// it switches on or off. Kinds by mesh file: a light switch toggles the cone
// lights that linked themselves to it, a spirit board shows the line of the
// day, a music box and a TV count for the statistics (a TV also flickers a
// light while on). A "cross" standing upright drains the protagonist's power
// near it with a heartbeat and a blurred view.
//
// Saved: the creation parameters alone; a loaded object starts off, with
// its forward animation next.
//
// Index: fields · virtual slots · operations
#pragma once
#include "animation/cskeleton.h"
#include "animation/motion.h"
#include "base/memc.h"
#include "base/str.h"
#include "game/game_static.h"
#include "game/obj_params.h"
#include "mesh/material.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct ObjLightCone;

struct UsableAnimated : MV::Game::Static {
  static constexpr MV::Flt CHECK_STEP = 0.5f, NEAR_RANGE = 15, CROSS_RANGE = 5;

  // --- fields ---
  MV::Str             name;                  // "name", else the mesh's file name
  MV::CSkeleton       skel;
  MV::Motion          motion;                // the use animation playing
  MV::Game::ObjParams params;                // the creation parameters, saved
  MV::Str             animForward, animBack; // "animUsed" ("anim" wins), "animUsedB"
  MV::Str             soundName;             // "sound"
  MV::Sound           sound, heartbeat;
  MV::Material        crossMaterial;         // a cross's own, glowing while it harms
  MV::Memc<ObjRef<ObjLightCone>> lights;     // cone lights linked to this switch
  MV::Bool on = false;                       // the current state
  MV::Bool lightsLit = true;                 // a light switch's state
  MV::Bool spiritBoard = false, tv = false, musicBox = false, lightSwitch = false;
  MV::Bool cross = false, reverseCross = false;
  MV::Bool deactivate = false;               // "deactivate": its first use makes it inert
  MV::Bool used = false;                     // deactivated by its use: no longer hit or used
  MV::Bool crossEffect = false;
  MV::Bool arrowShown = false, boardUsed = false;
  MV::Bool near = false;                     // within 15 of the viewer (twice a second)
  MV::Bool hidden = false;                   // hidden by chores and scripts
  MV::Bool noShadow = false;                 // set by scripts: drawn without its shadow
  MV::Bool choreActive = false;              // a pending chore object, held still by the chores
  MV::Bool nextForward = true, animating = false;
  MV::Bool onFloor = false, ignoreHeight = false; // "disableHeight"
  MV::Bool cutOverride = false;              // "cutOverride": the cross acts in a special view too
  MV::Bool hasSound = false, loopSound = false; // "sound" given; "loopsound" (a TV always)
  MV::Int  arrowDay = -1;                    // the day the board's arrow was last shown
  MV::Int  floor = 0;
  MV::Flt  crossTimer = 0, boardTimer = 0, checkTimer = 0;
  MV::Flt  animSpeed = 1;                    // the time speed of the last use

  UsableAnimated() = default;
  UsableAnimated(const UsableAnimated&) = delete;
  UsableAnimated& operator=(const UsableAnimated&) = delete;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // always true
  MV::UInt drawPrepare() override;
  void     drawShadow() override;
  void     drawOutline() override;
  MV::Bool save(MV::File& f) override;
  // The parameter block, then creation; a block that cannot be read fails.
  MV::Bool load(MV::File& f) override;
  // The use at that animation speed (the player's 1, scripts' often 2): the
  // animation starts, or a running one stops where it is and the state
  // inverts.
  virtual void use(MV::Flt speed);

  // --- operations ---
  void toggleLights();
  void lightsOn();  // every linked light on
  void lightsOff(); // every linked light off
  // A cone light that found this switch in its box on its floor; null adds nothing.
  void linkLight(ObjLightCone* light);
  // Back to the start: forward next, no animation, the rest pose.
  void playUsed();

 private:
  void setLights(MV::Int mode); // 0 invert, 1 on, 2 off
  void startAnim(const MV::Str& anim, MV::Bool forward);
  void crossCheck(MV::Flt dist);
  MV::Bool posed() const; // a motion poses the skeleton
  void     drawMesh();
};

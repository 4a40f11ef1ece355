// SkillManager: the player's four powers - their levels, the state of the
// power in use, and what the powers share: the scorch decals, the five fire
// emitters, the air ring, two sounds and a physics grab. One object, built
// on first use (GetSkillManager). The powers themselves (telekinesis, mind
// control, combustion) are the powers' work; here are the levels, the
// phase, the saved block, the per-frame update and the per-pass effects.
//
// Index: the manager · the accessor (the saved levels: player/skill_levels.h)
#pragma once
#include "game/game_obj.h"
#include "math/matrix.h"
#include "mesh/decal.h"
#include "mesh/mesh.h"
#include "graphics/particles.h"
#include "objects/obj_ref.h"
#include "physics/grab.h"
#include "player/skill_levels.h"
#include "sound/sound.h"

struct ItemObject;
struct Player;

// --- the manager ---
struct SkillManager {
  static constexpr MV::Int SCORCHES = 20, FIRES = 5;

  ObjRef<>    target;           // the object telekinesis acts on
  MV::Int     phase = 0;        // 0 idle, 1 telekinesis acting, 4 combustion charging, 5 self-combustion,
                                // 6 scripted build-up, 7 a lesser combustion was just cast
  MV::Int     combustionLevel = 0, telekinesisLevel = 0, mindControlLevel = 0, memoryEraseLevel = 0; // 0..5
  MV::Int     energyRegen = 5;  // the HUD refills energyRegen x 5 a second
  MV::Bool    canAct = false;   // the power may act on the object under the cursor
  MV::Int     eraseCharges = 6; // memory erases left today
  Player*     player = nullptr; // refreshed at the start of every power operation
  MV::Flt     blastRadius = 1;
  MV::Flt     buildUp = 0;      // combustion charge, 0..2
  MV::Vec     eyePos{0, 0, 0}, aimDir{0, 0, 0};
  MV::Bool    fired = false, charging = false;
  MV::Vec     firstHit{0, 0, 0}, targetPos{0, 0, 0}, targetNormal{0, 0, 0};
  MV::Bool    scorchVisible = false;
  MV::Decal   scorch[SCORCHES]; // "Decal/cracks.mtrl"; element 1 doubles as the charge's aim marker
  MV::Int     nextScorch = 0;   // the last scorch placed, 0..19
  MV::Particles fire[FIRES];    // sparks, fire dying, smoke, the two burning hands
  MV::Mesh    airRing;          // the expanding ring of self-combustion
  MV::Bool    exploded = false;
  MV::Flt     ringTime = 0;     // the air ring's age in seconds
  MV::Sound   buildUpSound;
  MV::Bool    ringActive = false;
  MV::Flt     holdDist = 0;     // telekinesis hold distance in metres
  MV::Grab    grab;             // holds a lifted object
  MV::Sound   loopSound;        // "sound/sfx/telekenesis.wav"
  MV::Bool    releaseRequest = false;
  MV::Flt     pullTime = 0;     // the age of the pull-done flag
  MV::Bool    _pullDone = false; // telekinesis finished a pull; stays true for 2 s (pullDone())
  MV::Flt     holdTime = 0;     // seconds the current target has been worked on
  MV::Bool    powerInUse = false; // mind control holds a character
  MV::Game::Obj* controlled = nullptr; // the character under mind control
  // Where update placed the air ring this frame; drawn in the prepare pass.
  MV::Matrix  ringMatrix{MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)};
  MV::Bool    ringTechniques = false; // the ring's techniques are chosen

  // The levels 0, charges 6, regeneration 5, the decals parked, the
  // emitters loaded and the air ring made.
  SkillManager();
  SkillManager(const SkillManager&) = delete;
  SkillManager& operator=(const SkillManager&) = delete;

  // The four levels, 16 bytes.
  void     save(MV::File& f) const;
  // The four levels (held in 0..5), then the decals parked again and hidden;
  // false on a short block, which changes nothing.
  MV::Bool load(MV::File& f);
  // What load applies once the levels are read.
  void     applyLevels(const SkillLevels& levels);
  SkillLevels levels() const { return {combustionLevel, telekinesisLevel, mindControlLevel, memoryEraseLevel}; }
  // Every power at that level.
  void     setAllLevels(MV::Int level) {
    combustionLevel = telekinesisLevel = mindControlLevel = memoryEraseLevel = level;
  }

  // Once a frame while telekinesis is the selected power: lift and carry,
  // strain at or break the object under the cursor while the use key is held.
  void     telekinesis();
  // Once a frame while mind control is the selected power: take over the
  // character under the cursor, or send the one taken to an item near it.
  void     mindControl();

  // Once a frame while combustion is the selected power: the lesser cast
  // below level 5, else the charged fire ball.
  void     combustion();
  // The blast at pos: sounds, fire on the ground below, the shake, items on
  // the same floor pushed, characters burning, the explosion's template.
  void     combustionExplode(const MV::Vec& pos, MV::Flt radius);
  // Once a frame in the extra levels: self-combustion on the drop key
  // (from level 2; it costs a level). Always false.
  MV::Bool specialCombustion();
  // Once a frame of a scene charging at pos: every level 5, the charge grows.
  void     combustionBuildUp(const MV::Vec& pos);
  // A scene's explosion at pos.
  void     explodeAt(const MV::Vec& pos);

  // Telekinesis holds the target (the power's phase 1).
  MV::Bool isHoldingObject() const { return phase == 1; }
  void     requestRelease() { releaseRequest = true; }
  // on false: phase 0, the loop sound stopped, not in use.
  void     setPowerActive(MV::Bool on);
  MV::Bool pullDone() const { return _pullDone; }
  // Once a gameplay frame: the pull-done flag's 2 s, the air ring's growth
  // and sinking (the phase back to idle after 2 s, the ring gone after 3 s).
  void     update();
  // Once a render pass: the burning hands, the build-up light, the scorches
  // and the aim marker.
  void     drawEffects();
  // The emitters reset, the decals parked and hidden, no charge.
  void     cancelCombustion();

  // The telekinesis loop, created and started ("sound/sfx/telekenesis.wav", 0.5).
  void startLoopSound();
  // The target as an item, null when it is none or gone.
  ItemObject* targetItem() const;
  // The target's actor collides with the player again; no target.
  void letGoTarget();
  // Scorch decal i at pos facing up: a random size 0.1..0.5 and turn, shown
  // dark at 0.6.
  void placeScorch(MV::Int i, const MV::Vec& pos);
  // Every scorch decal below the world, a random size and turn each.
  void parkScorches();
  // The device data (the air ring's buffers), before the display goes.
  void releaseDeviceData() {
    airRing.del();
    ringTechniques = false;
  }
};

// --- the accessor ---
SkillManager& GetSkillManager();

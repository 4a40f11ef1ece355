// ParticleObject (world object type 14): a placed emitter (fires, smoke,
// steam) over the engine's particles. Characters and cutscenes find it by
// name to switch it on and off, fade it out or remove it. It exists in one
// weather or in all, culls itself by distance, draws camera-facing planes
// when its template carries a material, and as a "combustion" fire sets
// characters standing in it alight and keeps paths away from it.
//
// Saved: the engine's particle state, then Str name, Byte fire, Int weather
// type. The creation parameters are not saved, so a reloaded emitter loses
// its combustion, plane mode and distance rule.
//
// Index: fields · virtual slots · operations
#pragma once
#include "base/str.h"
#include "game/game_particles.h"
#include "game/obj_params.h"
#include "game/path_world.h"
#include "math/box.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

struct ParticleObject : MV::Game::ObjParticles {
  static constexpr MV::Int ANY_WEATHER = 5;

  // --- fields ---
  MV::Bool            enabled = true;      // emitting and drawn
  MV::Bool            planeMode = false;   // drawn as camera-facing planes
  MV::Bool            fading = false;      // a fade has started
  MV::Bool            combHelper = false;  // "combHelper", read by character scripts
  MV::Bool            fire = false;        // "fire" is present; only saved
  MV::Bool            near = true;         // within range of the viewer
  MV::Bool            stopRequest = false; // the next update removes it
  MV::Bool            combustion = false;  // "combustion": sets characters alight
  MV::Bool            noDistanceCheck = false; // "disableDistCheck"
  MV::Int             weatherType = ANY_WEATHER; // "WeatherType"
  MV::Int             ignitions = 0;       // characters set alight so far
  MV::Flt             scale = 1;           // the template's
  MV::Flt             combustionTimer = 0, rangeTimer = 0;
  MV::Box             combustionBox;       // its position +- (0.5, 1, 0.5)
  MV::Str             name;                // "name"
  MV::Game::ObjParams params;              // the template, kept
  MV::PathObstacle    obstacle;            // a combustion fire's box in path finding
  MV::Material        planeMaterial;       // a validated copy of the template's
  MV::Mesh            planeMesh;           // "Decal/particlePlane.mesh" with planeMaterial
  MV::Memc<MV::Game::Obj*> found;          // the last combustion query

  ParticleObject() = default;
  ParticleObject(const ParticleObject&) = delete;
  ParticleObject& operator=(const ParticleObject&) = delete;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  // False once a fade has run out or a stop was asked for (the world removes it).
  MV::Bool update() override;
  MV::UInt drawPrepare() override;
  void     memoryAddressChanged() override; // the plane mesh points at this object's material
  MV::Bool save(MV::File& f) override;
  // False for a short or damaged record.
  MV::Bool load(MV::File& f) override;
  virtual MV::Str nameCopy() { return name; }

  // --- operations ---
  void setEnabled(MV::Bool on) { enabled = on; }
  // Only the first call: the set lives that many seconds more, fading out
  // over the last half.
  void fade(MV::Flt seconds);
  void stop(MV::Bool remove) {
    if (remove) stopRequest = true;
  }
  // The planes of a near, enabled emitter in plane mode (the render function).
  void drawPlane();
  MV::Bool weatherMatches() const;
};

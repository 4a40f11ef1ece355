// StaticObject (world object type 0): the game's scenery - furniture,
// fittings, props and trees with a mesh and a body. Beyond drawing and
// collision it can be a chair characters sit on, a crime mark that exists on
// one day, a lamp whose glowing part follows its light, a prop of one
// weather, a tree with a winter mesh, or an outside object that glints in
// the rain. It culls itself by house floor, by distance (its own range
// while the doors of its room are shut) and by its room marker.
//
// Saved: the engine's static state, the creation parameters ("OBJ\0"
// block), then crime shown and visible, a byte each.
//
// Index: fields · virtual slots · operations
#pragma once
#include "base/str.h"
#include "game/game_static.h"
#include "game/obj_params.h"
#include "graphics/particles.h"
#include "objects/obj_ref.h"
#include "objects/outdoor_look.h"

struct DoorsObject;
struct RoomObject;

struct StaticObject : MV::Game::Static {
  static constexpr MV::Int GLINTS = 5;
  static constexpr MV::Int ANY_WEATHER = 5;

  // --- fields ---
  // What every frame's update and draw read, together.
  ObjRef<RoomObject>  room;                // set by the room marker that links it
  MV::Bool            removeRequest = false; // the next update deletes it
  MV::Bool            onFloor = false;     // the viewer is on its floor
  MV::Bool            ignoreHeight = false; // "disableHeight"
  MV::Bool            near = true;         // the last range check
  MV::Bool            outside = false;     // glints in rain
  MV::Bool            crimeDaySet = false, crimeShown = false;
  MV::Bool            shown = true;        // "visible" (slots 35 and 36)
  MV::Bool            lampMesh = false, lightOn = true; // "lightMesh"; its cone light switches lightOn
  MV::Bool            shadows = true;      // "shd"
  MV::Bool            allDoorsClosed = false, doorsResolved = false;
  MV::Int             floor = 0;           // its house floor
  MV::Int             weatherType = ANY_WEATHER; // "WeatherType"
  MV::Int             crimeDay = 0;        // "crime": exists only on that day
  MV::Flt             checkTimer = 0;
  MV::Flt             distance = 30;       // "distance": the range while its doors are shut
  MV::Memc<DoorsObject*> doors;            // "door01".."door04"
  // The rest.
  MV::Str             objName;             // "name"
  MV::Bool            chair = false;       // "chair": characters may sit on it
  MV::Bool            chairTurn = false;   // "chairturn": standing up ends turned by 180 degrees
  MV::Bool            tree = false, snowMeshLoaded = false; // "Tree"; the winter mesh is in use
  MV::Str             chairAnim, chairLoopAnim;
  MV::Game::ObjParams params;              // the template, saved and replayed by load
  MV::RawParticles    glintSet;            // "particle/grass.gfx", blend factor 50
  Glint               glints[GLINTS];

  StaticObject() = default;
  StaticObject(const StaticObject&) = delete;
  StaticObject& operator=(const StaticObject&) = delete;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override;
  MV::UInt drawPrepare() override;
  void     drawShadow() override;
  void     drawOverlay() override {} // it keeps no overlay decals
  MV::Bool save(MV::File& f) override;
  // The engine's state, the parameter block and the two bytes; a short or
  // damaged record fails. Invisible: collisions off.
  MV::Bool load(MV::File& f) override;
  virtual MV::Bool visible() { return shown; }
  virtual void     visible(MV::Bool on) { shown = on; }
  virtual MV::Str  name() { return objName; }

  // --- operations ---
  // Called by the weather on every static object: a tree's winter mesh in
  // snow (when the file exists), back in other weather; the "leaves" and
  // "snow" parts follow the kind.
  void applySeason(MV::Int weatherKind);
  // The glints, when near, outside and in rain (the render function).
  void drawParticles();
  // The doors named "door01".."door04", each the first of its name from
  // the last; names without a door are skipped.
  void resolveDoors();
  // Whether its room marker hides it.
  MV::Bool roomHidden() const;
  // The mesh parts its draw takes, from the first: all, none while hidden
  // (a lamp is never hidden), all but the glowing last of a lamp whose
  // light is out, in a blackout or under electric sparks.
  MV::Int  partsToDraw() const;

 private:
  MV::Bool weatherMatches() const;
};

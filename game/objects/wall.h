// Wall (world object type 1): the game's building pieces - walls, roofs and
// other large architecture. It exists in one weather or in all, looks wet in
// the rain when it stands outside (and glints), and takes a snow material or
// a winter mesh in snow. Unlike a static object it is never culled by floor,
// distance, doors or rooms.
//
// Saved: the creation parameters ("OBJ\0" block) only; the wet look and the
// season come back with the next update and weather application.
//
// Index: fields · virtual slots · operations
#pragma once
#include "base/str.h"
#include "game/game_static.h"
#include "game/obj_params.h"
#include "graphics/particles.h"
#include "objects/outdoor_look.h"

struct Wall : MV::Game::Static {
  static constexpr MV::Int GLINTS = 10;
  static constexpr MV::Int ANY_WEATHER = 5;

  // --- fields ---
  MV::Memc<MV::Flt>   specular;            // per material-bearing part, its specular at creation
  MV::Str             objName;             // "name"
  MV::Game::ObjParams params;              // the template, saved and replayed by load
  MV::RawParticles    glintSet;            // "particle/grass.gfx", blend factor 50
  Glint               glints[GLINTS];
  MV::Bool            outside = false;     // "outside"
  MV::Bool            tree = false, snowMeshLoaded = false; // "Tree"; the winter mesh is in use
  MV::MaterialPtr     snowMaterial, normalMaterial; // "snowmtrl" and its ".mtrl" twin
  MV::Int             snowPart = 0;        // "snowpart": the part that takes the snow material
  MV::Bool            shadows = true;      // "shd"
  MV::Bool            shown = true;        // slots 35 and 36; its own update and draws ignore it
  MV::Int             weatherType = ANY_WEATHER; // "WeatherType"
  MV::Bool            wet = false;         // the rain's look is applied

  Wall() = default;
  Wall(const Wall&) = delete;
  Wall& operator=(const Wall&) = delete;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // true
  MV::UInt drawPrepare() override; // draws itself: 0
  void     drawShadow() override;
  MV::Bool save(MV::File& f) override;
  // The parameter block, then the creation again; a short or damaged record fails.
  MV::Bool load(MV::File& f) override;
  virtual MV::Bool visible() { return shown; }
  virtual void     visible(MV::Bool on) { shown = on; }
  virtual MV::Str  name() { return objName; }

  // --- operations ---
  // Called by the weather on every wall: a tree's winter mesh in snow, the
  // "leaves" and "snow" parts, and the snow material on the snow part.
  void applySeason(MV::Int weatherKind);
  // The glints of an outside wall in rain (the render function).
  void drawParticles();
  MV::Bool weatherMatches() const;

 private:
  void setWet(MV::Bool on);
};

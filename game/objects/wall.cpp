// Wall: creation from its template, the weather gate, the wet look and the
// glints in rain, the season's material and mesh, drawing and the record.
//
// Index: creation · update · season and glints · drawing · save and load
#include "objects/wall.h"

#include "base/time.h"
#include "file/file.h"
#include "game/param.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/param_number.h"
#include "objects/saved_template.h"
#include "ui/debug_menu.h"

using namespace MV;

namespace {
constexpr Flt WALL_WET_SPECULAR = 2;

Material* WallPartMaterial(Mesh& mesh, Int i) { return mesh.parts[i].material(0)(); }
} // namespace

// --- creation ---

void Wall::create(Game::ObjParams& p) {
  Game::Static::create(p);
  shadows = true;
  if (const Param* v = p.findParam("shd")) shadows = v->asBool();
  params = p;
  if (const Param* v = p.findParam("name")) objName = v->asText();
  if (const Param* v = p.findParam("outside")) outside = v->asBool();
  specular.clear();
  if (_mesh)
    for (Int i = 0; i < _mesh->parts.elms(); i++)
      if (const Material* m = WallPartMaterial(*_mesh, i)) specular.New() = m->specular;
  weatherType = ANY_WEATHER;
  if (const Param* v = p.findParam("WeatherType")) weatherType = ParamNumber(*v);
  snowMaterial.clear();
  normalMaterial.clear();
  if (const Param* v = p.findParam("snowmtrl")) {
    const Str file = v->asText();
    snowMaterial.get(file);
    normalMaterial.get(Replace(file, u"_snow.mtrl", u".mtrl"));
  }
  if (const Param* v = p.findParam("snowpart")) snowPart = v->asInt();
  // The glints start over the top of the body; the update moves each onto
  // the mesh at its first step.
  GlintsStart(glintSet, glints, GLINTS, _actor.is() ? _actor.box() : Box(pos(), pos()));
  tree = false;
  if (const Param* v = p.findParam("Tree")) tree = v->asBool();
}

// --- update ---

Bool Wall::weatherMatches() const {
  return weatherType == ANY_WEATHER || weatherType == GetEnvironmentPresets().weatherKind;
}

// The shared material of each part: walls sharing one change it once each.
void Wall::setWet(Bool on) {
  if (_mesh)
    for (Int i = 0, saved = 0; i < _mesh->parts.elms(); i++) {
      Material* m = WallPartMaterial(*_mesh, i);
      if (!m) continue;
      if (on) {
        m->color *= 0.5f;
        m->specular = WALL_WET_SPECULAR;
      } else {
        m->color *= 2.0f;
        if (saved < specular.elms()) m->specular = specular[saved];
      }
      saved++;
    }
  wet = on;
}

Bool Wall::update() {
  if (!weatherMatches()) {
    if (_actor.is()) _actor.ray(false).collision(false);
    return true;
  }
  if (_actor.is() && !_actor.ray()) _actor.ray(true).collision(true);
  if (!outside) return true;
  if (GetEnvironmentPresets().weatherKind != WEATHER_RAIN) {
    if (wet) setWet(false);
    return true;
  }
  if (!wet) setWet(true);
  GlintsStep(glintSet, glints, GLINTS, _mesh, _scale, pos());
  return true;
}

// --- season and glints ---

void Wall::applySeason(Int weatherKind) {
  if (tree) SeasonTreeMesh(_mesh, snowMeshLoaded, weatherKind);
  if (!_mesh) return;
  SeasonParts(*_mesh, weatherKind);
  const Bool snow = weatherKind == WEATHER_SNOW;
  if (!snowMaterial || snowPart < 0 || snowPart >= _mesh->parts.elms()) return;
  MeshPart& part = _mesh->parts[snowPart];
  part.setMaterial(snow ? snowMaterial : normalMaterial);
  if (Material* m = WallPartMaterial(*_mesh, snowPart)) m->validate();
}

void Wall::drawParticles() {
  if (outside && GetEnvironmentPresets().weatherKind == WEATHER_RAIN) glintSet.draw();
}

// --- drawing ---

UInt Wall::drawPrepare() {
  if (!weatherMatches() || !_mesh) return 0;
  const Matrix m = matrixScaled();
  if (!GetGameGlobals().inFrustum(_mesh->box, m)) return 0;
  const Vec vel = _actor.is() ? _actor.vel() : Vec(0, 0, 0), ang = _actor.is() ? _actor.angVel() : Vec(0, 0, 0);
  MaterialLock = _material();
  _mesh->draw(m, vel, ang, GetDebugMenu().earlyZ);
  MaterialLock = null;
  return 0;
}

void Wall::drawShadow() {
  if (shadows && weatherMatches()) Game::Static::drawShadow();
}

// --- save and load ---

Bool Wall::save(File& f) {
  if (!params.save(f)) return false;
  return f.writeOK();
}

Bool Wall::load(File& f) {
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  return true;
}

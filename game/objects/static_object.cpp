// StaticObject: creation from its template, the per-frame gates (room,
// floor, weather, crime day, range by doors), glints, the season's mesh,
// drawing and the saved record.
//
// Index: creation · update · season and glints · drawing · save and load
#include "objects/static_object.h"

#include "base/path.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "file/fs.h"
#include "base/text_compare.h"
#include "game/param.h"
#include "game/world_manager.h"
#include "graphics/light.h"
#include "math/random.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/environment_presets.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/room_object.h"
#include "objects/saved_template.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "player/effects_manager.h"
#include "ui/debug_menu.h"

using namespace MV;

namespace {
constexpr Int STATIC_IGNORED_GROUP = 25, STATIC_CHARACTERS_GROUP = 9;
constexpr Flt STATIC_RANGE_CHECK = 0.5f, STATIC_OPEN_RANGE = 30, STATIC_GLINT_STEP = 0.05f;

void StaticText(const Game::ObjParams& p, CChar8* name, Str& out) {
  if (const Param* v = p.findParam(name)) out = v->asText();
}
void StaticBool(const Game::ObjParams& p, CChar8* name, Bool& out) {
  if (const Param* v = p.findParam(name)) out = v->asBool();
}
} // namespace

// --- creation ---

void StaticObject::create(Game::ObjParams& p) {
  Game::Static::create(p);
  if (const Param* v = p.findParam("crime")) {
    crimeDaySet = true;
    crimeDay = v->asInt();
  }
  params = p;
  shadows = true;
  StaticBool(p, "shd", shadows);
  if (const Param* v = p.findParam("distance")) distance = v->asFlt();
  StaticText(p, "name", objName);
  StaticBool(p, "visible", shown);
  StaticBool(p, "outside", outside);
  ignoreHeight = false;
  StaticBool(p, "disableHeight", ignoreHeight);
  // Its presence alone, whatever its value, keeps characters from bumping into it.
  if (p.findParam("ignoreEnemys") && _actor.is()) _actor.group(STATIC_IGNORED_GROUP);
  if (const Param* v = p.findParam("lightMesh")) lampMesh = lightOn = v->asBool();
  StaticBool(p, "chair", chair);
  StaticBool(p, "chairturn", chairTurn);
  StaticText(p, "chairAnim", chairAnim);
  StaticText(p, "chairLoopAnim", chairLoopAnim);
  Physics.ignore(STATIC_IGNORED_GROUP, STATIC_CHARACTERS_GROUP, true);
  Physics.ignore(STATIC_CHARACTERS_GROUP, STATIC_IGNORED_GROUP, true);
  weatherType = ANY_WEATHER;
  if (const Param* v = p.findParam("WeatherType")) weatherType = v->asEnum() >= 0 ? v->asEnum() : v->asInt();
  floor = FloorOfHeight(pos().y);
  glintSet.create(ImagePtr().get(u"particle/grass.gfx"));
  glintSet.glow = 50;
  // The glints start over the top of the body, near its middle; the update
  // moves each onto the mesh at its first step.
  const Box body = _actor.is() ? _actor.box() : Box(pos(), pos());
  const Vec top(body.centerX(), body.max.y, body.centerZ());
  const Flt spread = body.d();
  for (Glint& gl : glints) {
    gl.pos = top + Vec(Random.f(-spread, spread), 0, Random.f(-spread, spread));
    gl.timer = Random.f(0.04f, 0.08f);
  }
  tree = false;
  StaticBool(p, "Tree", tree);
}

// --- update ---

Bool StaticObject::roomHidden() const {
  const RoomObject* r = room.get();
  return r && !r->visible;
}

Bool StaticObject::weatherMatches() const {
  return weatherType == ANY_WEATHER || weatherType == GetEnvironmentPresets().weatherKind;
}

void StaticObject::resolveDoors() {
  static CChar8* const names[4] = {"door01", "door02", "door03", "door04"};
  GameGlobals& g = GetGameGlobals();
  for (CChar8* n : names) {
    const Param* v = params.findParam(n);
    if (!v) continue;
    const Str want = v->asText();
    for (Int i = g.doors.elms() - 1; i >= 0; i--)
      if (Equal(g.doors[i].doorName, want)) {
        doors.New() = &g.doors[i];
        break;
      }
  }
  doorsResolved = true;
}

Bool StaticObject::update() {
  if (roomHidden()) return true;
  if (removeRequest) return false;
  GameGlobals& g = GetGameGlobals();
  onFloor = ignoreHeight || g.isPlayerOnFloor(floor);
  if (!onFloor) return true;
  if (!doorsResolved && Game::World.updated()) resolveDoors();
  if (weatherType != ANY_WEATHER) {
    if (!weatherMatches()) {
      if (_actor.is()) _actor.ray(false).collision(false);
      return true;
    }
    if (_actor.is() && !_actor.ray()) _actor.ray(true).collision(true);
  }
  if (crimeDaySet) {
    const Bool today = GetWorldTime().day == crimeDay;
    if (today && !crimeShown) {
      shown = true;
      if (_actor.is()) _actor.collision(true);
      crimeShown = true;
    } else if (!today && crimeShown) {
      shown = false;
      if (_actor.is()) _actor.collision(false);
      crimeShown = false;
    }
  }
  checkTimer += Time.d();
  if (checkTimer > STATIC_RANGE_CHECK) {
    checkTimer = 0;
    if (doors.elms()) {
      allDoorsClosed = true;
      for (Int i = 0; i < doors.elms(); i++)
        if (!doors[i]->isClosed()) allDoorsClosed = false;
    }
    near = g.nearPlayerWithin(pos(), ignoreHeight, allDoorsClosed ? distance : STATIC_OPEN_RANGE);
  }
  if (near && outside && GetEnvironmentPresets().weatherKind == WEATHER_RAIN) {
    RawParticles::Particle drawn[GLINTS];
    for (Int i = 0; i < GLINTS; i++) {
      Glint& gl = glints[i];
      gl.timer += Time.d() * 0.5f;
      if (gl.timer >= STATIC_GLINT_STEP) {
        if (_mesh && _mesh->parts.elms()) {
          MeshPart& part = _mesh->parts[Random(_mesh->parts.elms())];
          gl.pos = Random(part, nullptr) * _scale + pos();
        }
        gl.timer = 0;
      }
      gl.color = Color(200, 200, 255, 150);
      drawn[i] = RawParticles::Particle{gl.pos, Vec(0, 0, 0), gl.color, 0.05f, 0};
    }
    glintSet.set(drawn, GLINTS);
  }
  return true;
}

// --- season and glints ---

void StaticObject::swapMesh(const Str& file) {
  if (!FExist(file)) return;
  MeshPtr m;
  if (m.get(file)) _mesh = m;
}

void StaticObject::applySeason(Int weatherKind) {
  if (tree && _mesh) {
    CChar* current = _Meshes.name(_mesh());
    const Str file = current ? Str(current) : Str();
    if (weatherKind == WEATHER_SNOW) {
      if (Equal(GetExt(file), u"mesh") && !Ends(file(), u"_snow.mesh")) swapMesh(GetExtNot(file) + "_snow.mesh");
      snowMeshLoaded = true;
    } else if (snowMeshLoaded) {
      if (Ends(file(), u"_snow.mesh")) swapMesh(SkipEnd(file, u"_snow.mesh") + ".mesh");
      snowMeshLoaded = false;
    }
  }
  if (!_mesh) return;
  if (weatherKind == WEATHER_SNOW) {
    _mesh->hide("leaves");
    _mesh->show("snow");
  } else {
    _mesh->show("leaves");
    _mesh->hide("snow");
  }
}

void StaticObject::drawParticles() {
  if (near && outside && GetEnvironmentPresets().weatherKind == WEATHER_RAIN) glintSet.draw();
}

// --- drawing ---

Int StaticObject::partsToDraw() const {
  if (!_mesh) return 0;
  const Int parts = _mesh->parts.elms();
  if (!lampMesh) return shown ? parts : 0;
  const EffectsManager& fx = GetEffectsManager();
  // A lamp whose light is out keeps its glowing part, the last, dark.
  return lightOn && !fx.blackout && !fx.elecOn ? parts : Max(parts - 1, 0);
}

UInt StaticObject::drawPrepare() {
  if (roomHidden()) return 1;
  if (!onFloor || !weatherMatches() || !near || !_mesh) return 0;
  const Matrix m = matrixScaled();
  const Int    n = partsToDraw();
  if (!n || !GetGameGlobals().inFrustum(_mesh->box, m)) return 0;
  const Vec  vel = _actor.is() ? _actor.vel() : Vec(0, 0, 0), ang = _actor.is() ? _actor.angVel() : Vec(0, 0, 0);
  const Bool earlyZ = GetDebugMenu().earlyZ;
  MaterialLock = _material();
  if (n == _mesh->parts.elms()) _mesh->draw(m, vel, ang, earlyZ);
  else
    for (Int i = 0; i < n; i++) _mesh->parts[i].draw(m, vel, ang, earlyZ);
  MaterialLock = null;
  return 1;
}

void StaticObject::drawShadow() {
  if (roomHidden()) return;
  if (CurrentLight.kind == LIGHT_DIR && GetCameraControl().mode == 1) return;
  if (!onFloor || !weatherMatches() || !near || !shadows || !shown) return;
  Game::Static::drawShadow();
}

// --- save and load ---

Bool StaticObject::save(File& f) {
  if (!Game::Static::save(f) || !params.save(f)) return false;
  f.putBool(crimeShown);
  f.putBool(shown);
  return f.writeOK();
}

Bool StaticObject::load(File& f) {
  if (!Game::Static::load(f)) return false;
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  Byte bytes[2];
  if (!f.get(bytes, 2)) return false;
  create(p);
  crimeShown = bytes[0] != 0;
  shown = bytes[1] != 0;
  if (!shown && _actor.is()) _actor.collision(false);
  return true;
}

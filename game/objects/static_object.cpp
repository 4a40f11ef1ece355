// StaticObject: creation from its template, the per-frame gates (room,
// floor, weather, crime day, range by doors), glints, the season's mesh,
// drawing and the saved record.
//
// Index: creation · update · season and glints · drawing · save and load
#include "objects/static_object.h"

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "base/text_compare.h"
#include "game/param.h"
#include "game/world_manager.h"
#include "graphics/light.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/environment_presets.h"
#include "objects/param_number.h"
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
constexpr Flt STATIC_RANGE_CHECK = 0.5f, STATIC_OPEN_RANGE = 30;

// Leaves out untouched when the parameter is absent, so the caller's earlier value is the default;
// create sets some fields just before the call for this reason.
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
    // Presence is kept apart from the number, so a "crime" of 0 is still a day to match.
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
  // One value sets both. When it is false the object is no lamp, and partsToDraw then never looks
  // at lightOn.
  if (const Param* v = p.findParam("lightMesh")) lampMesh = lightOn = v->asBool();
  StaticBool(p, "chair", chair);
  StaticBool(p, "chairturn", chairTurn);
  StaticText(p, "chairAnim", chairAnim);
  StaticText(p, "chairLoopAnim", chairLoopAnim);
  // This is a setting of the physics world rather than of this object; each creation sets the same
  // pair again, in both orders.
  Physics.ignore(STATIC_IGNORED_GROUP, STATIC_CHARACTERS_GROUP, true);
  Physics.ignore(STATIC_CHARACTERS_GROUP, STATIC_IGNORED_GROUP, true);
  weatherType = ANY_WEATHER;
  if (const Param* v = p.findParam("WeatherType")) weatherType = ParamNumber(*v);
  floor = FloorOfHeight(pos().y);
  // The glints start over the top of the body; the update moves each onto
  // the mesh at its first step.
  GlintsStart(glintSet, glints, GLINTS, _actor.is() ? _actor.box() : Box(pos(), pos()));
  tree = false;
  StaticBool(p, "Tree", tree);
}

// --- update ---

Bool StaticObject::roomHidden() const {
  // An object that no room marker has linked has a null room and is never hidden by one.
  const RoomObject* r = room.get();
  return r && !r->visible;
}

Bool StaticObject::weatherMatches() const {
  return weatherType == ANY_WEATHER || weatherType == GetEnvironmentPresets().weatherKind;
}

// Run once, by the first update that passes the gates after the world has updated; update does not
// look again for a name that had no door then. The list keeps plain pointers, so a linked door
// must stay at its address for as long as this object lives.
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
  // Ahead of the removal test, so a removal request waits until the room is visible again.
  if (roomHidden()) return true;
  if (removeRequest) return false;
  GameGlobals& g = GetGameGlobals();
  onFloor = ignoreHeight || g.isPlayerOnFloor(floor);
  if (!onFloor) return true;
  if (!doorsResolved && Game::World.updated()) resolveDoors();
  if (weatherType != ANY_WEATHER) {
    if (!weatherMatches()) {
      // Not drawing is not enough: without this the unseen prop would still block movement and
      // answer rays.
      if (_actor.is()) _actor.ray(false).collision(false);
      return true;
    }
    // The ray flag doubles as the sign that the weather gate switched the body off, so both are
    // restored once and not on every frame.
    if (_actor.is() && !_actor.ray()) _actor.ray(true).collision(true);
  }
  if (crimeDaySet) {
    const Bool today = GetWorldTime().day == crimeDay;
    // crimeShown makes each change happen once. With a crime day of 3, day 3 shows the object and
    // day 4 hides it; on day 2 neither branch runs, so the template's "visible" still decides.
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
      // A single open door is enough to clear this, since the object can then be seen from outside
      // its room.
      allDoorsClosed = true;
      for (Int i = 0; i < doors.elms(); i++)
        if (!doors[i]->isClosed()) allDoorsClosed = false;
    }
    // The own range counts only with linked doors that are all shut. With a distance of 10 and two
    // doors, both shut give 10 and one open gives 30; with no door linked the flag stays false and
    // the range is 30.
    near = g.nearPlayerWithin(pos(), ignoreHeight, allDoorsClosed ? distance : STATIC_OPEN_RANGE);
  }
  if (near && outside && GetEnvironmentPresets().weatherKind == WEATHER_RAIN)
    GlintsStep(glintSet, glints, GLINTS, _mesh, _scale, pos());
  return true;
}

// --- season and glints ---

void StaticObject::applySeason(Int weatherKind) {
  // The tree's mesh is settled first, so the part switch below acts on the mesh then in use.
  if (tree) SeasonTreeMesh(_mesh, snowMeshLoaded, weatherKind);
  if (_mesh) SeasonParts(*_mesh, weatherKind);
}

void StaticObject::drawParticles() {
  if (near && outside && GetEnvironmentPresets().weatherKind == WEATHER_RAIN) glintSet.draw();
}

// --- drawing ---

Int StaticObject::partsToDraw() const {
  if (!_mesh) return 0;
  const Int parts = _mesh->parts.elms();
  // A lamp of 4 parts gives 4 while lit and 3 while dark; the Max further down keeps an empty mesh
  // at 0 instead of -1.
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
  // MaterialLock is global and overrides the material of whatever is drawn, so it must be null
  // again before this returns or later meshes would take this object's material.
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
  // A lamp with shown off is still drawn, as partsToDraw ignores the flag for it, but it casts no
  // shadow.
  if (!onFloor || !weatherMatches() || !near || !shadows || !shown) return;
  Game::Static::drawShadow();
}

// --- save and load ---

Bool StaticObject::save(File& f) {
  if (!Game::Static::save(f) || !params.save(f)) return false;
  // These two bytes follow the template in this order, and load reads them back the same way.
  f.putBool(crimeShown);
  f.putBool(shown);
  return f.writeOK();
}

Bool StaticObject::load(File& f) {
  if (!Game::Static::load(f)) return false;
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  Byte bytes[2];
  // Read before create, so a record cut short here fails before the creation is replayed.
  if (!f.get(bytes, 2)) return false;
  create(p);
  // Must come after create, which may set shown from the template and would overwrite the saved
  // state.
  crimeShown = bytes[0] != 0;
  shown = bytes[1] != 0;
  // The update cannot be relied on for this: past the crime day both bytes are 0, neither of its
  // branches runs, and the hidden object would keep a solid body.
  if (!shown && _actor.is()) _actor.collision(false);
  return true;
}

// ParticleObject: creation (the source mesh, the plane mode, the combustion
// obstacle), the frame (weather gate, combustion, fade, range), the planes'
// draw and the record.
//
// Index: creation · the frame · drawing · save and load
#include "objects/particle_object.h"

#include "base/time.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "file/file_str_whole.h"
#include "frame/story_screen.h"
#include "game/param.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "math/shape.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/param_number.h"

using namespace MV;

namespace {
// The position of OBJ_CHR in OBJ_TYPE_NAMES; the two must stay in step or the combustion query
// finds no characters.
constexpr Int PO_CHARACTERS_TYPE = 9;
constexpr Flt PO_COMBUSTION_STEP = 0.2f, PO_RANGE_STEP = 0.5f, PO_RANGE = 15, PO_RANGE_DETACHED = 35;
constexpr Flt PO_OBSTACLE_HALF = 0.1f;
const Vec     PO_COMBUSTION_HALF(0.5f, 1, 0.5f);
} // namespace

// --- creation ---

void ParticleObject::create(Game::ObjParams& p) {
  // A missing file is said, not fatal: the emitter stays, empty.
  if (const Param* v = p.findParam("particles")) {
    const Str file = v->asText();
    // The cache is tried first because a failed load must skip the engine's creation altogether.
    // An empty name is let through to the engine.
    if (file.is() && !ParticlesCache.get(file())) {
      GetStoryScreen().showNotice(Str("Failed to load particles: ") + file);
    } else {
      Game::ObjParticles::create(p);
    }
  }
  params = p;
  scale = p.scale();
  if (p.mesh() && _particles.particles.elms()) _particles.source(p.mesh());
  if (const Param* v = p.findParam("name")) name = v->asText();
  fire = p.findParam("fire") != nullptr;
  if (const Param* v = p.findParam("combustion")) combustion = v->asBool();
  if (const Param* v = p.findParam("combHelper")) combHelper = v->asBool();
  if (const Param* v = p.findParam("disableDistCheck")) noDistanceCheck = v->asBool();
  planeMode = false;
  // Plane mode needs both a template material and a plane mesh with at least one part; otherwise
  // the emitter is drawn as ordinary particles.
  if (p.material()) {
    MeshPtr src;
    if (src.get(u"Decal/particlePlane.mesh") && src->parts.elms()) {
      planeMode = true;
      planeMaterial = *p.material();
      planeMaterial.validate();
      planeMesh.del().add(src->parts[0]);
      planeMesh.setNormals().setMaterial(MaterialPtr(&planeMaterial)).setAutoTanBin().setRender().setBox();
    }
  }
  weatherType = ANY_WEATHER;
  if (const Param* v = p.findParam("WeatherType")) weatherType = ParamNumber(*v);
  const Vec at = pos();
  combustionBox = Box(at - PO_COMBUSTION_HALF, at + PO_COMBUSTION_HALF);
  // The path obstacle is a cube 0.2 wide at the centre, much smaller than the 1 by 2 by 1 box in
  // which characters catch fire.
  if (combustion) {
    const Vec half(PO_OBSTACLE_HALF, PO_OBSTACLE_HALF, PO_OBSTACLE_HALF);
    obstacle.create(Shape(Box(at - half, at + half)), &Game::World.path());
  }
}

// The plane mesh holds a pointer to a material inside this object. After a move it would still
// name the old address, so it is set again; outside plane mode no such pointer was set.
void ParticleObject::memoryAddressChanged() {
  Game::ObjParticles::memoryAddressChanged();
  if (planeMode) planeMesh.setMaterial(MaterialPtr(&planeMaterial));
}

void ParticleObject::fade(Flt seconds) {
  if (fading) return;
  // The set's age is put past its fade-in, so only the fade-out shows.
  _particles.life_current = 1;
  // For a fade of 4 seconds the life runs from 1 to 5 and the fade-out takes the last 2. The
  // update removes the emitter when the age reaches the total; later calls return early, so a
  // running fade can't be prolonged.
  _particles.life_total = 1 + seconds;
  _particles.fade_out = seconds * 0.5f;
  fading = true;
}

// --- the frame ---

Bool ParticleObject::weatherMatches() const {
  return weatherType == ANY_WEATHER || weatherType == GetEnvironmentPresets().weatherKind;
}

Bool ParticleObject::update() {
  // Out of its weather the emitter stands still: a fade, a stop request and combustion all wait
  // until the weather matches again.
  if (!weatherMatches()) return true;
  if (combustion) {
    combustionTimer += Time.d();
    if (combustionTimer > PO_COMBUSTION_STEP) {
      combustionTimer = 0;
      Game::World.objGet(found, combustionBox, PO_CHARACTERS_TYPE);
      // The cast passes over objects of this type that are not an EnemyManager. The counter goes
      // up with every call, so a character who stays in the box gets a new number at each query.
      for (Int i = 0; i < found.elms(); i++)
        if (auto* e = dynamic_cast<EnemyManager*>(found[i])) e->catchFire(pos(), ++ignitions);
    }
  }
  // A total of 0 means no time limit; without the first test such a set would count as run out at
  // once.
  if (_particles.life_total > 0 && _particles.life_current >= _particles.life_total) {
    stopRequest = true;
    obstacle.del();
    return false;
  }
  // A combustion fire skips the distance check, so near keeps its initial true and the fire goes
  // on however far the viewer is. The same holds for noDistanceCheck.
  if (!combustion) {
    rangeTimer += Time.d();
    if (!noDistanceCheck && rangeTimer > PO_RANGE_STEP) {
      rangeTimer = 0;
      near = GetGameGlobals().nearPlayerWithin(pos(), false,
                                               GetCameraControl().cinematic ? PO_RANGE_DETACHED : PO_RANGE);
    }
  }
  if (stopRequest) {
    obstacle.del();
    return false;
  }
  // Repeated on each update while switched off, so the emitter begins from a reset set when it is
  // enabled again.
  if (!enabled) _particles.reset();
  return Game::ObjParticles::update();
}

// --- drawing ---

UInt ParticleObject::drawPrepare() {
  // Plane mode is left to drawPlane, which has the opposite test, so an emitter is drawn by one of
  // the two and not by both.
  if (!weatherMatches() || planeMode || !near || !enabled) return 0;
  return Game::ObjParticles::drawPrepare();
}

void ParticleObject::drawPlane() {
  if (!planeMode || !near || !enabled || !weatherMatches()) return;
  const Vec  dir = -CamMatrix.z;
  const Flt  t = Time.time();
  const Flt  r = _particles.radius, g = _particles.radius_growth;
  for (Int i = 0; i < _particles.particles.elms(); i++) {
    const Particle& q = _particles.particles[i];
    Matrix m;
    m.setPosDir(q.pos, dir);
    // The angle comes straight from the game time, so no angle has to be stored for each particle.
    m.orn().rotateZVec(q.ang_vel * t);
    // The size goes linearly from r at life 0 to r * g at life 1: with a growth of 3 and a life of
    // 0.5 it is 2 * r.
    m.scaleOrn(r * (1 + (g - 1) * q.life));
    const Vec ang(q.ang_vel, q.ang_vel, q.ang_vel);
    planeMesh.draw(m, q.vel, ang, true);
  }
}

// --- save and load ---

Bool ParticleObject::save(File& f) {
  if (!Game::ObjParticles::save(f)) return false;
  f.putStr(name());
  f.putBool(fire);
  f.putInt(weatherType);
  return f.writeOK();
}

Bool ParticleObject::load(File& f) {
  if (!Game::ObjParticles::load(f)) return false;
  Str n;
  Byte fireByte;
  Int  weather;
  // The fields are taken over only when all three were read, in the order save wrote them. The
  // engine's particle state is already replaced by then, so a failed load leaves the object partly
  // changed.
  if (!GetWholeStr(f, n) || !f.get(&fireByte, 1) || !f.get(&weather, 4)) return false;
  name = n;
  fire = fireByte != 0;
  weatherType = weather;
  return true;
}

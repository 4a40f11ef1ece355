// Game::ObjParticles, Game::ObjLightPoint and Game::ObjLightCone: their
// templates' parameters, the frame's light, and the saved states.
#include "game/game_particles.h"

#include "file/file.h"
#include "file/file_str_whole.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "graphics/light.h"
#include "math/scalar.h"

namespace MV::Game {
namespace {
constexpr Flt VOL_MAX = 0.5f; // the volumetric maximum of every placed light

Bool LoadVersion(File& f) {
  UInt ver;
  return f.getUIntV(ver) && ver == 0;
}
} // namespace

// --- particles ------------------------------------------------------------------------------
void ObjParticles::create(ObjParams& params) {
  Param* p = params.findParam(u"particles");
  if (!p) return;
  const Str name = p->asText();
  if (!name.is()) return;
  _particles.create(*ParticlesCache.require(name()));
  const Flt s = params.scale();
  _particles.radius *= s;
  _particles.offset_range *= s;
  _particles.vel_random *= s;
  _particles.matrix = params.matrixFinal();
  const Matrix3& axes = _particles.matrix.orn();
  _particles.vel_constant *= axes;
  _particles.accel *= axes;
}

Bool ObjParticles::update() {
  _particles.update();
  return true;
}

UInt ObjParticles::drawPrepare() { return 1u << _particles.renderMode(); }

Bool ObjParticles::save(File& f) {
  if (!Obj::save(f)) return false;
  f.cmpUIntV(0);
  return _particles.save(f, false) && f.writeOK();
}

Bool ObjParticles::load(File& f) { return Obj::load(f) && LoadVersion(f) && _particles.load(f); }

// --- point light ----------------------------------------------------------------------------
void ObjLightPoint::create(ObjParams& params) {
  _range = params.scale();
  _pos = params.matrixFinal().pos;
  if (Param* p = params.findParam(u"cast_shadows")) _castShadows = p->asBool();
  if (Param* p = params.findParam(u"volumetric")) _volumetric = Max(p->asFlt(), 0.0f);
  if (Param* p = params.findParam(u"color")) _color = p->asVec();
}

void ObjLightPoint::addLight(const Vec& pos) {
  LightSqr(_range, pos, _color, _volumetric, VOL_MAX).add(_castShadows ? 1 : 0, this);
}
UInt ObjLightPoint::drawPrepare() {
  addLight(_pos);
  return 0;
}
void ObjLightPoint::drawPrepare(const Matrix& matrix) { addLight(_pos * matrix); }

Bool ObjLightPoint::save(File& f) {
  if (!Obj::save(f)) return false;
  f.cmpUIntV(0);
  f.putBool(_castShadows);
  f.putFlt(_range);
  f << _pos << _color;
  return f.writeOK();
}

Bool ObjLightPoint::load(File& f) {
  if (!Obj::load(f) || !LoadVersion(f)) return false;
  Byte shadows;
  Flt  range;
  Vec  pos, color;
  if (!f.get(&shadows, 1) || !f.get(&range, 4) || !f.get(&pos, 12) || !f.get(&color, 12)) return false;
  _castShadows = shadows != 0, _range = range, _pos = pos, _color = color;
  return true;
}

// --- cone light -----------------------------------------------------------------------------
void ObjLightCone::create(ObjParams& params) {
  _range = params.scale();
  _pos = params.matrixFinal().pos;
  _dir = params.matrix.z;
  _dir.normalize();
  if (Param* p = params.findParam(u"cast_shadows")) _castShadows = p->asBool();
  if (Param* p = params.findParam(u"volumetric")) _volumetric = Max(p->asFlt(), 0.0f);
  if (Param* p = params.findParam(u"color")) _color = p->asVec();
  if (Param* p = params.findParam(u"angle")) _angle = Max(p->asFlt(), 0.0f);
  if (Param* p = params.findParam(u"falloff")) _falloff = Sat(p->asFlt());
}

void ObjLightCone::addLight(const Vec& pos, const Vec& dir) {
  LightCone cone(_range, pos, dir, _color, _volumetric, VOL_MAX);
  cone.pyramid.scale = _angle;
  cone.falloff = _falloff;
  cone.add(_castShadows ? 1 : 0, this, null, 1, Color(0, 0, 0, 0), 0);
}
UInt ObjLightCone::drawPrepare() {
  addLight(_pos, _dir);
  return 0;
}
void ObjLightCone::drawPrepare(const Matrix& matrix) {
  Vec dir = _dir * matrix.orn();
  dir.normalize();
  addLight(_pos * matrix, dir);
}

Bool ObjLightCone::save(File& f) {
  if (!Obj::save(f)) return false;
  f.cmpUIntV(0);
  f.putBool(_castShadows);
  f.putFlt(_range);
  f.putFlt(_volumetric);
  f.putFlt(_angle);
  f.putFlt(_falloff);
  f << _pos << _dir << _color;
  return f.writeOK();
}

Bool ObjLightCone::load(File& f) {
  if (!Obj::load(f) || !LoadVersion(f)) return false;
  Byte shadows;
  Flt  v[4];
  Vec  pos, dir, color;
  if (!f.get(&shadows, 1) || !f.get(v, 16) || !f.get(&pos, 12) || !f.get(&dir, 12) || !f.get(&color, 12))
    return false;
  _castShadows = shadows != 0, _range = v[0], _volumetric = v[1], _angle = v[2], _falloff = v[3];
  _pos = pos, _dir = dir, _color = color;
  return true;
}
} // namespace MV::Game

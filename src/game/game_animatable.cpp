// Game::Animatable: creation, the pose of the global time, drawing and the
// saved state.
#include "game/game_animatable.h"

#include "animation/animation.h"
#include "animation/skel_anim.h"
#include "animation/skeletons.h"
#include "base/time.h"
#include "game/obj_matrix.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/saved_name.h"
#include "graphics/frustum.h"

namespace MV::Game {
// Poses a skinned object from the global clock, keeps an optional actor lined up with it, and
// saves and restores both. create() takes its resources from a template and load() from names in
// the file, and both bind the animation only once the skeleton exists. update() rebuilds the pose
// around _matrix, and the draw methods then cull and draw with that skeleton. Moves go to the
// actor first, if there is one, and then to _matrix.
void Animatable::makeActor() {
  _actor.create(*_phys, 0, _scale).matrix(_matrix).obj(this).group(30);
}

void Animatable::create(ObjParams& params) {
  _scale = params.scale();
  _mesh = params.mesh();
  _phys = params.phys();
  _material = params.material();
  // Scale is kept apart from the matrix: the axes are stored at unit length, and _scale goes
  // separately to the skeleton and the actor.
  _matrix = UnitAxes(params.matrixFinal());
  _skel.create(_mesh ? _mesh->skeleton() : null, _scale, _matrix);
  _anim = null;
  if (_skel.skeleton())
    if (Param* p = params.findParam(u"animation")) _anim = _skel.getSkelAnim(p->asText());
  if (_phys) makeActor();
}

void Animatable::pos(const Vec& pos) {
  if (_actor.is()) _actor.pos(pos);
  _matrix.pos = pos;
}

void Animatable::matrix(const Matrix& matrix) {
  if (_actor.is()) _actor.matrix(matrix);
  _matrix = matrix;
}

Bool Animatable::update() {
  // The pose depends on the absolute time and not on a step, so skipped updates cause no drift. It
  // is cleared first and placed by the matrix before the velocities are taken.
  _skel.clear().animate(_anim, Time.time(), 1, false).updateMatrix(_matrix).updateVelocities(true);
  return true;
}

UInt Animatable::drawPrepare() {
  if (_mesh && Frustum(_mesh->box, _skel.matrix())) {
    // The lock is global, so it is reset after the draw to keep this material off later meshes.
    MaterialLock = _material();
    _mesh->draw(_skel);
    MaterialLock = null;
  }
  return 0;
}

void Animatable::drawShadow() {
  if (_mesh && Frustum(_mesh->box, _skel.matrix())) _mesh->drawShadow(_skel);
}

Bool Animatable::save(File& f) {
  if (!Obj::save(f)) return false;
  f.cmpUIntV(0);
  f.putFlt(_scale);
  f << _matrix;
  PutSavedName(f, _mesh);
  PutSavedName(f, _material);
  PutSavedName(f, Skeletons, _skel.skeleton());
  PutSavedName(f, Animations, _anim ? _anim->animation() : static_cast<const Animation*>(null));
  PutSavedName(f, _phys);
  // The actor's state has no marker of its own: load() expects it exactly when the body's name is
  // not empty.
  if (_phys && !_actor.saveState(f)) return false;
  return f.writeOK();
}

Bool Animatable::load(File& f) {
  if (!Obj::load(f)) return false;
  UInt ver;
  if (!f.getUIntV(ver) || ver != 0) return false;
  // Read into locals, so that a short read leaves the present scale and matrix as they were.
  Flt    scale;
  Matrix m;
  if (!f.get(&scale, 4) || !f.get(&m, sizeof(Matrix))) return false;
  _scale = scale;
  _matrix = m;
  if (!GetSavedName(f, _mesh) || !GetSavedName(f, _material)) return false;
  Skeleton* skeleton;
  if (!GetSavedName(f, Skeletons, skeleton)) return false;
  _skel.create(skeleton, _scale, _matrix);
  Str anim;
  if (!GetWholeStr(f, anim)) return false;
  _anim = null;
  // The binding requires the animation file: it is asked for first, so
  // that a missing one fails the load instead of ending the program.
  if (_skel.skeleton() && anim.is() && (!Animations.get(anim()) || !(_anim = _skel.findSkelAnim(anim))))
    return false;
  if (!GetSavedName(f, _phys)) return false;
  _actor.del();
  if (_phys) {
    if (!_actor.createTry(*_phys, 0, _scale)) return false;
    // Placed before loadState(), so that the saved state has the last word.
    _actor.matrix(_matrix);
    if (!_actor.loadState(f)) return false;
    _actor.obj(this).group(30);
  }
  return true;
}
} // namespace MV::Game

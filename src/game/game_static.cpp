// Game::Static and Game::Kinematic: placement, actor, drawing and the saved
// state.
#include "game/game_static.h"

#include "file/file.h"
#include "game/saved_name.h"
#include "game/obj_matrix.h"
#include "game/obj_params.h"
#include "graphics/frustum.h"

namespace MV::Game {
// Needs _scale set beforehand, which is why create and load assign it first. Only the axes are
// multiplied; the position is the same in both matrices.
void Static::placed(const Matrix& unit) {
  _matrix = unit;
  _matrixScaled = unit;
  _matrixScaled.x *= _scale, _matrixScaled.y *= _scale, _matrixScaled.z *= _scale;
}

void Static::makeActor() {
  const Bool kinematic = dynamic_cast<const Kinematic*>(this) != null;
  _actor.create(*_phys, kinematic ? 1 : 0, _scale, kinematic).matrix(_matrix).obj(this).group(30);
}

void Static::create(ObjParams& params) {
  _scale = params.scale();
  _mesh = params.mesh();
  _material = params.material();
  _phys = params.phys();
  // The axes from matrixFinal still carry the template's scale, so they are normalised before
  // placed multiplies by _scale; otherwise a scale of 2 would give axes of length 4. Since scale()
  // is the x axis's length, axis lengths 2, 3, 4 all end as 2.
  placed(UnitAxes(params.matrixFinal()));
  if (_phys) makeActor();
}

void Static::pos(const Vec& pos) {
  if (_actor.is()) _actor.pos(pos);
  // The scale does not touch the position, so both matrices take it directly and keep their axes.
  _matrix.pos = _matrixScaled.pos = pos;
}

void Static::matrix(const Matrix& matrix) {
  if (_actor.is()) _actor.matrix(matrix);
  placed(matrix);
}

UInt Static::drawPrepare() {
  if (_mesh && Frustum(_mesh->box, _matrixScaled)) {
    MaterialLock = _material();
    _mesh->draw(_matrixScaled, Vec(0, 0, 0), Vec(0, 0, 0));
    // The lock is global, so it is released here, or later draws would still see this object's
    // material.
    MaterialLock = null;
  }
  return 0;
}

void Static::drawShadow() {
  if (_mesh && Frustum(_mesh->box, _matrixScaled)) {
    MaterialLock = _material();
    _mesh->drawShadow(_matrixScaled);
    MaterialLock = null;
  }
}

Bool Static::save(File& f) {
  if (!Obj::save(f)) return false;
  f.cmpUIntV(0);
  f.putFlt(_scale);
  f << _matrix;
  PutSavedName(f, _mesh);
  PutSavedName(f, _material);
  PutSavedName(f, _phys);
  // Written only with a body; load reads it under the same condition, which keeps the stream in
  // step.
  if (_phys && !_actor.saveState(f)) return false;
  return f.writeOK();
}

Bool Static::load(File& f) {
  if (!Obj::load(f)) return false;
  UInt ver;
  if (!f.getUIntV(ver) || ver != 0) return false;
  Flt    scale;
  Matrix m;
  // Read into locals, so a short file leaves the current scale and placement untouched.
  if (!f.get(&scale, 4) || !f.get(&m, sizeof(Matrix))) return false;
  _scale = scale;
  placed(m);
  if (!GetSavedName(f, _mesh) || !GetSavedName(f, _material) || !GetSavedName(f, _phys)) return false;
  // Dropped even when the loaded state has no body, so no actor of the earlier state remains.
  _actor.del();
  if (_phys) {
    // Values read from a saved game: a body that cannot become an actor at
    // that scale fails the load.
    const Bool kinematic = dynamic_cast<const Kinematic*>(this) != null;
    if (!_actor.createTry(*_phys, kinematic ? 1 : 0, _scale, kinematic)) return false;
    _actor.matrix(_matrix);
    if (!_actor.loadState(f)) return false;
    _actor.obj(this).group(30);
  }
  return true;
}

void Kinematic::kinematicMoveTo(const Matrix& matrix) {
  if (_actor.is()) _actor.kinematicMoveTo(matrix);
  placed(matrix);
}

void Kinematic::kinematicMoveTo(const Vec& pos) {
  if (_actor.is()) _actor.kinematicMoveTo(pos);
  _matrix.pos = _matrixScaled.pos = pos;
}
} // namespace MV::Game

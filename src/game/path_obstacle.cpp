// PathObstacle: a slot of its world's obstacle list, named by the world's
// creation number, the slot and the slot's generation.
#include "game/path_world.h"
#include "game/path_world_state.h"

namespace MV {
namespace {
// The kinds a tile can be marked with (path_mesh.cpp); none is accepted too
// but makes no obstacle.
Bool PathObstacleKind(SHAPE_TYPE t) {
  switch (t) {
    case SHAPE_POINT: case SHAPE_EDGE: case SHAPE_BOX: case SHAPE_OBOX: case SHAPE_BALL: case SHAPE_CAPSULE:
    case SHAPE_TUBE: case SHAPE_PYRAMID: return true;
    default: return false;
  }
}
} // namespace

PathWorld* PathObstacle::world() const {
  PathWorld* w = PathWorldById(_world);
  if (!w || _slot < 0 || _slot >= w->_obstacles.elms()) return null;
  const PathWorld::Obstacle& o = w->_obstacles[_slot];
  return o.used && o.generation == _generation ? w : null;
}

Bool PathObstacle::create(const Shape& shape, const PathWorld* in) {
  del();
  if (shape.type == SHAPE_NONE) return true;
  if (!PathObstacleKind(shape.type)) return false;
  PathWorld* w = PathWorldById(in ? in->_id : PathWorldDefault() ? PathWorldDefault()->_id : 0);
  if (!w) return false; // no created world to cut it out of
  Int slot;
  if (w->_freeObstacles.elms()) slot = w->_freeObstacles.last(), w->_freeObstacles.removeLast();
  else slot = w->_obstacles.elms(), w->_obstacles.New();
  PathWorld::Obstacle& o = w->_obstacles[slot];
  o.shape = shape;
  o.used = true;
  o.generation++;
  _world = w->_id, _slot = slot, _generation = o.generation;
  w->obstaclesChanged(shape);
  return true;
}

void PathObstacle::shape(const Shape& s) {
  PathWorld* w = world();
  if (!w) return;
  if (!PathObstacleKind(s.type)) return del();
  Shape& mine = w->_obstacles[_slot].shape;
  w->obstaclesChanged(mine);
  mine = s;
  w->obstaclesChanged(mine);
}

Shape PathObstacle::shape() const {
  PathWorld* w = world();
  return w ? w->_obstacles[_slot].shape : Shape();
}

void PathObstacle::del() {
  if (PathWorld* w = world()) {
    PathWorld::Obstacle& o = w->_obstacles[_slot];
    w->obstaclesChanged(o.shape);
    o.used = false;
    o.shape = Shape();
    w->_freeObstacles.New() = _slot;
  }
  _world = 0, _slot = -1, _generation = 0;
}
} // namespace MV

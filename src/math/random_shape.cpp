/*
 * Picks the overload that matches the shape's type and draws with this same generator, so the
 * sequence simply continues. The type alone decides which member is read, so the two must agree.
 */
#include "math/random.h"
#include "math/shape.h"

namespace MV {
Vec Randomizer::operator()(const Shape& s, Bool inside) {
  Randomizer& r = *this;
  switch (s.type) {
    // inside has no effect on points and edges.
    case SHAPE_POINT: return s.point;
    case SHAPE_EDGE: return r(s.edge);
    case SHAPE_RECT: return Vec(r(s.rect, inside), 0);
    case SHAPE_BOX: return r(s.box, inside);
    case SHAPE_OBOX: return r(s.obox, inside);
    case SHAPE_CIRCLE: return Vec(r(s.circle, inside), 0);
    case SHAPE_BALL: return r(s.ball, inside);
    case SHAPE_CAPSULE: return r(s.capsule, inside);
    case SHAPE_TUBE: return r(s.tube, inside);
    case SHAPE_TORUS: return r(s.torus, inside);
    case SHAPE_CONE: return r(s.cone, inside);
    case SHAPE_PYRAMID: return r(s.pyramid, inside);
    default: return Vec(0, 0, 0); // none, plane
  }
}
} // namespace MV

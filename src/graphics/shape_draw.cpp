/*
 * Dispatches a draw on the shape's type tag: only the member that the tag selects is read, and the
 * colour goes on to it, with the fill flag where the kind takes one. Points and edges ignore fill,
 * and an unlisted type draws nothing.
 */
#include "math/color.h"
#include "math/shape.h"

namespace MV {
void Shape::draw(const Color& color, Bool fill) const {
  switch (type) {
    case SHAPE_POINT: point.draw(color, 0.007f); break;
    case SHAPE_EDGE: edge.draw(color); break;
    case SHAPE_RECT: rect.draw(color, fill); break;
    case SHAPE_BOX: box.draw(color, fill); break;
    case SHAPE_OBOX: obox.draw(color, fill); break;
    case SHAPE_CIRCLE: circle.draw(color, fill, -1); break;
    case SHAPE_BALL: ball.draw(color, fill, VecI2(-1, -1)); break;
    case SHAPE_CAPSULE: capsule.draw(color, fill, -1); break;
    case SHAPE_TUBE: tube.draw(color, fill, -1); break;
    case SHAPE_TORUS: torus.draw(color, fill, VecI2(-1, -1)); break;
    case SHAPE_CONE: cone.draw(color, fill, -1); break;
    case SHAPE_PYRAMID: pyramid.draw(color, fill); break;
    case SHAPE_PLANE: plane.drawLocal(color, 10, fill, -1); break;
    default: break;
  }
}
} // namespace MV

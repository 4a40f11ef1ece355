// A shape's surface by its kind.
#include "math/shape.h"
#include "mesh/mesh_base.h"

namespace MV {
// Dispatches on the shape's type to the matching generator, with a and b as its resolutions; only
// the capsule and torus read b.
MeshBase& MeshBase::create(const Shape& shape, UInt flags, Int a, Int b) {
  switch (shape.type) {
    case SHAPE_BOX:     return create(shape.box, flags, a);
    case SHAPE_OBOX:    return create(shape.obox, flags, a);
    case SHAPE_BALL:    return create(shape.ball, flags, a);
    case SHAPE_CAPSULE: return create(shape.capsule, flags, a, b);
    case SHAPE_TUBE:    return create(shape.tube, flags, a);
    // Here a counts rings and b segments, the reverse of the capsule.
    case SHAPE_TORUS:   return create(shape.torus, flags, a, b);
    case SHAPE_CONE:    return create(shape.cone, flags, a);
    default:            return del();
  }
}
} // namespace MV

// The boxes around triangles, quads and pyramids.
#include "math/box.h"
#include "math/pyramid.h"
#include "math/quad.h"
#include "math/vec_arrays.h"

namespace MV {
Box::Box(const Tri& t) { MinMax(t.p, 3, min, max); }
Box::Box(const Quad& q) { MinMax(q.p, 4, min, max); }
Box::Box(const Pyramid& p) {
  Vec c[5];
  p.toCorners(c);
  MinMax(c, 5, min, max);
}
BoxD::BoxD(const TriD& t) { MinMax(t.p, 3, min, max); }
BoxD::BoxD(const QuadD& q) { MinMax(q.p, 4, min, max); }
} // namespace MV

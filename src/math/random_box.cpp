// Random points in and on boxes and oriented boxes (declared with Randomizer).
#include "math/obox.h"
#include "math/random.h"

namespace MV {
// On the boundary one draw walks the faces min x, max x, min y, max y and
// then the z faces, each taking its area's share; two more draws place the
// point on the face (on an x face z before y, on a y face x before z, on a
// z face x before y).
Vec Randomizer::operator()(const Box& box, Bool inside) {
  Vec s = box.size();
  if (inside) return box.min + vec() * s;
  Flt area[3] = {s.y * s.z, s.x * s.z, s.x * s.y};
  Flt d = f() * 2 * (area[0] + area[1] + area[2]);
  Int axis = 2;
  Bool at_max = true; // what rounding leaves past the last face
  for (Int i = 0; i < 3; i++) {
    if (d <= area[i]) { axis = i; at_max = false; break; }
    d -= area[i];
    if (d <= area[i]) { axis = i; at_max = true; break; }
    d -= area[i];
  }
  // The two free coordinates in their draw order.
  static constexpr Int FREE[3][2] = {{2, 1}, {0, 2}, {0, 1}};
  Vec p;
  p[axis] = at_max ? box.max[axis] : box.min[axis];
  for (Int c : FREE[axis]) p[c] = box.min[c] + f() * s[c];
  return p;
}

Vec Randomizer::operator()(const OBox& obox, Bool inside) { return (*this)(obox.box, inside) * obox.matrix; }
} // namespace MV

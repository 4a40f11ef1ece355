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
  Flt ax = s.y * s.z, ay = s.x * s.z, az = s.x * s.y;
  Flt d = f() * 2 * (ax + ay + az);
  Vec p;
  Int axis;
  Bool at_max;
  if (d <= ax) { axis = 0; at_max = false; }
  else {
    d -= ax;
    if (ax >= d) { axis = 0; at_max = true; }
    else {
      d -= ax;
      if (d <= ay) { axis = 1; at_max = false; }
      else {
        d -= ay;
        if (ay >= d) { axis = 1; at_max = true; }
        else {
          d -= ay;
          axis = 2;
          at_max = !(d <= az);
        }
      }
    }
  }
  switch (axis) {
    case 0:
      p.x = at_max ? box.max.x : box.min.x;
      p.z = box.min.z + f() * s.z;
      p.y = box.min.y + f() * s.y;
      break;
    case 1:
      p.y = at_max ? box.max.y : box.min.y;
      p.x = box.min.x + f() * s.x;
      p.z = box.min.z + f() * s.z;
      break;
    default:
      p.x = box.min.x + f() * s.x;
      p.y = box.min.y + f() * s.y;
      p.z = at_max ? box.max.z : box.min.z;
      break;
  }
  return p;
}

Vec Randomizer::operator()(const OBox& obox, Bool inside) { return (*this)(obox.box, inside) * obox.matrix; }
} // namespace MV

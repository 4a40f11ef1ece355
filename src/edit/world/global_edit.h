// What the waypoint and water editing share: a new global object in its
// kind's container (of its group once the group is registered), and the
// mouse drag on the ground and in height.
#pragma once
#include "base/memx.h"
#include "edit/world/obj_global.h"
#include "math/vec.h"

namespace MV::Edit {
// The registered group whose container is c; null before its mode registered it.
ObjGlobalGroup* GroupOf(const _Memx& c);
template <typename T> T& NewGlobal(Memx<T>& c) {
  ObjGlobalGroup* g = GroupOf(c);
  return g ? static_cast<T&>(g->New()) : c.New();
}

// One frame of a right-button drag of a point: the horizontal offset on
// the ground (along the camera's axes without their height) and the
// vertical amount, both by the mouse movement and the drag scale. `scale`
// is kept between frames: the view's drag scale, or, in the first-person
// camera, 0.75 times the camera's distance to `point` taken at the press.
struct GroundDrag {
  Vec horizontal{0, 0, 0};
  Flt vertical = 0;
};
GroundDrag DragStep(Flt& scale, const Vec& point);
} // namespace MV::Edit

// Edit::Cursor: where the world editor's mouse points this frame - over
// which view, what the ray hit (a heightmap, an object or the grid plane),
// the world point, its area and its align cell. The cursor update rewrites
// it every frame; the tools and the modes read it.
#pragma once
#include "math/vec.h"
#include "math/vec_int.h"

namespace MV::Edit {
struct Obj;

struct Cursor {
  Bool  onView = false;      // the mouse is over one of the four views
  Bool  isValid = false;     // the ray hit something or the grid plane
  Bool  onHeightmap = false; // the hit was a heightmap's
  // Zeroed rather than left undefined, so a read before the first update
  // (a script's, a tool's) sees the origin, not stack garbage.
  Vec   position{0, 0, 0}; // where, in world metres
  VecI2 areaPos{0, 0};     // the area cell under it
  VecI2 cell{0, 0};        // the align cell (the metre cell without aligning)
  Obj*  obj = null;        // the object hit

  Cursor() = default;

  Bool  onViewport() const { return onView; }
  Bool  valid() const { return isValid; }
  Vec   pos() const { return position; }
  VecI2 area() const { return areaPos; }
  VecI2 xz() const { return cell; }
};
} // namespace MV::Edit

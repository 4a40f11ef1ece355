/*
 * Reads version, name and animation in stream order, stopping at the first failure.
 */
#include "animation/x_animation.h"

#include "file/file.h"
#include "mesh/mesh_file.h"

namespace MV {
Bool XAnimation::load(File& f) {
  name.clear();
  if (f.left() < 1 || f.decUIntV() != 0) return false;
  if (!GetStrWhole(f, name)) return false;
  return anim.load(f);
}
} // namespace MV

/*
 * Bounds an area's square with planes and appends chunks to its file.
 */
#include "edit/world/build_area_file.h"

namespace MV::Edit {
void AreaPlanes(const VecI2& xz, Flt area_size, Plane (&planes)[4]) {
  const Vec lo(Flt(xz.x) * area_size, 0, Flt(xz.y) * area_size), hi = lo + Vec(area_size, 0, area_size);
  planes[0].set(lo, Vec(-1, 0, 0));
  planes[1].set(lo, Vec(0, 0, -1));
  planes[2].set(hi, Vec(1, 0, 0));
  planes[3].set(hi, Vec(0, 0, 1));
}

Bool AreaFileAppend::open(const Str& name) {
  if (!file.appendTry(name)) return false;
  cw.resume(file);
  return true;
}

Bool AreaFileAppend::close() {
  // Kept in a variable so that a failed endChunk still lets the file be closed.
  const Bool ok = cw.endChunk();
  return file.close() && ok;
}
} // namespace MV::Edit

/*
 * Works out which blocks of areas to visit, which embedded objects must be clipped, what a
 * waypoint file may be called and what the heightmap chunk holds. The functions keep no state
 * between calls and do not call each other, so each result depends on its arguments alone.
 */
#include "edit/world/build_steps.h"

#include "base/path.h"
#include "edit/world/heightmap.h"
#include "edit/world/material_palette.h"
#include "edit/world/obj.h"
#include "file/file.h"
#include "graphics/image.h"
#include "math/box.h"
#include "math/matrix.h"

namespace MV::Edit {
void BuildBlocks(const RectI& r, Memc<RectI>& blocks) {
  blocks.clear();
  if (r.max.x < r.min.x || r.max.y < r.min.y) return;
  Bool right = true;
  for (Int y = r.min.y; y <= r.max.y; y += BUILD_BLOCK, right = !right) {
    const Int y1 = Min(y + BUILD_BLOCK - 1, r.max.y);
    // The partial block falls at the row's far end: for x 0 to 19, a rightward row gives 0-7,
    // 8-15, 16-19 and a leftward one 12-19, 4-11, 0-3.
    if (right)
      for (Int x = r.min.x; x <= r.max.x; x += BUILD_BLOCK) blocks.New().set(x, y, Min(x + BUILD_BLOCK - 1, r.max.x), y1);
    else
      for (Int x = r.max.x; x >= r.min.x; x -= BUILD_BLOCK) blocks.New().set(Max(x - BUILD_BLOCK + 1, r.min.x), y, x, y1);
  }
}

Bool LargeEmbed(const Matrix& matrix, const Box& box, const VecI2& area, Flt area_size) {
  if (!UniformScale(matrix.orn())) return true;
  Box b = box;
  b *= matrix;
  const Flt x0 = Flt(area.x) * area_size, z0 = Flt(area.y) * area_size, half = area_size * 0.5f;
  // With area_size 64, area (0, 0) allows -32 to 96 on both axes; a box reaching exactly 96 is not
  // large.
  return b.min.x < x0 - half || b.max.x > x0 + area_size + half || b.min.z < z0 - half ||
         b.max.z > z0 + area_size + half;
}

Str BuildWaypointFileName(const Str& name) {
  const Str file = CleanFileName(name);
  if (!file.is() || file == u"." || file == u"..") return Str();
  return file;
}

Bool SaveHeightmapData(File& f, const Heightmap& hm, Flt area_size, Int quality) {
  // Halving the intervals, not the points, keeps both borders: resolution 129 at q 2 gives 33
  // samples, at 0, 4, .. 128.
  const Int q = Mid(quality, 0, 2), r = ((hm.resolution() - 1) >> q) + 1;
  Image heights, indexes;
  if (!heights.createSoftTry(r, r, 1, IMAGE_F32) || !indexes.createSoftTry(r, r, 1, IMAGE_I8)) return false;
  for (Int y = 0; y < r; y++)
    for (Int x = 0; x < r; x++) {
      const Int   sx = x << q, sy = y << q;
      const Vec   w = hm.blend(sx, sy);
      const VecB4 i = hm.index(sx, sy);
      const Byte  slots[3] = {i.x, i.y, i.z};
      heights.pixelF(x, y, hm.height(sx, sy) * area_size);
      // MaxI picks which of the three blended slots weighs most; the slot's palette index is
      // stored, not the slot number.
      indexes.pixel(x, y, slots[MaxI(w.x, w.y, w.z)]);
    }
  if (!heights.save(f) || !indexes.save(f)) return false;
  f.putUInt(UInt(hm.materials()));
  for (Int m = hm.materials() - 1; m >= 0; m--) f.putStr(MaterialRecordName(hm.material(m)));
  return f.writeOK();
}
} // namespace MV::Edit

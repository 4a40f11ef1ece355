// The overlay record: version 0, the level count, and for a non-empty
// overlay its lod centre, box, matrix, the material cache's name of the
// material and each level's dist2 and "MSHR" body. The reader checks the
// count against the bytes left before making room, and fails (with the
// cache's message in the log) on a material that cannot be loaded.
#include "file/file.h"
#include "mesh/mesh_file.h"
#include "mesh/mesh_overlay.h"

namespace MV {
namespace {
constexpr UInt OVERLAY_VERSION = 0;
// The fewest bytes a level takes: its dist2 and a render body's version.
constexpr Int MIN_LEVEL_BYTES = 5;
} // namespace

Bool MeshOverlay::save(File& f) const {
  f.cmpUIntV(OVERLAY_VERSION);
  f.putInt(levels.elms());
  if (levels.elms()) {
    f.put(&lod_center, 12);
    f.put(&box, 24);
    matrix.save(f);
    f.putStr(MaterialName(_material));
    for (Int i = 0; i < levels.elms(); i++) {
      const Lod& l = levels[i];
      f.putFlt(l.dist2);
      if (!l.render.saveData(f)) return false;
    }
  }
  return f.writeOK();
}

Bool MeshOverlay::load(File& f) {
  del();
  if (f.left() < 1 || f.decUIntV() != OVERLAY_VERSION || f.left() < 4) return false;
  const Int n = f.getInt();
  if (n < 0) return false;
  if (!n) return true;
  Str name;
  if (!f.get(&lod_center, 12) || !f.get(&box, 24) || !matrix.load(f) || !GetStrWhole(f, name) ||
      n > f.left() / MIN_LEVEL_BYTES) {
    del();
    return false;
  }
  if (!LoadMaterial(_material, name)) {
    del();
    return false;
  }
  levels.setNum(n);
  for (Int i = 0; i < n; i++)
    if (!f.get(&levels[i].dist2, 4) || !levels[i].render.loadData(f)) {
      del();
      return false;
    }
  setShader();
  return true;
}
} // namespace MV

// simplify over whole levels, meshes and mesh groups.
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"

namespace MV {
// Passes the same three thresholds down from group to mesh to level, where each part's editable
// base does the reducing. Given another level as dest, the result is built there instead.
MeshLod& MeshLod::simplify(Flt normalCos, Flt posDistance, Flt normalDistance, MeshLod* dest) {
  // The self test matters: the copying path below would delete this level's own render data.
  if (!dest || dest == this) {
    for (Int i = parts.elms() - 1; i >= 0; i--) parts[i].base.simplify(normalCos, posDistance, normalDistance);
    return *this;
  }
  // With equal part counts the slots of dest are kept, and the loop overwrites them one by one.
  if (dest->parts.elms() != parts.elms()) {
    dest->del();
    dest->parts.setNum(parts.elms());
  }
  dest->dist2 = dist2;
  for (Int i = 0; i < parts.elms(); i++) {
    MeshPart& d = dest->parts[i];
    d.render.del();
    parts[i].copyParams(d, false);
    // Simplified on a copy, so that this level keeps its parts untouched.
    d.base.create(parts[i].base, ~0u);
    d.base.simplify(normalCos, posDistance, normalDistance);
  }
  return *dest;
}

Mesh& Mesh::simplify(Flt normalCos, Flt posDistance, Flt normalDistance) {
  for (Int i = lods() - 1; i >= 0; i--) lod(i).simplify(normalCos, posDistance, normalDistance);
  return *this;
}

MeshGroup& MeshGroup::simplify(Flt normalCos, Flt posDistance, Flt normalDistance) {
  for (Int i = meshes.elms() - 1; i >= 0; i--) meshes[i].simplify(normalCos, posDistance, normalDistance);
  return *this;
}
} // namespace MV

// The world manager's terrain decals and overlays: patches that last a
// number of seconds.
#include "game/world_manager.h"

#include "math/color.h"
#include "math/obox.h"
#include "math/scalar.h"

namespace MV {
namespace Game {
// Puts timed decals and overlays into the manager's lists, each entry with its own time. A decal
// is one record, while an overlay gets an entry for each mesh its box cuts in the loaded areas. A
// null material adds nothing.
WorldManager& WorldManager::terrainAddDecal(const Color& color, const MaterialPtr& material, const Matrix& matrix,
                                            Flt time) {
  if (!material()) return *this;
  TimedDecal& t = timed_decals.New();
  t.decal.terrain_only = true;
  t.decal.color = color.asVec4();
  t.decal.matrix = matrix;
  t.decal.material(material);
  t.time = time;
  return *this;
}

WorldManager& WorldManager::terrainAddOverlay(const MaterialPtr& material, const Matrix& matrix, Flt time) {
  if (!material()) return *this;
  const Box   box(OBox(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), matrix));
  const RectI cells = worldToAreaPos(Rect(box.min.x, box.min.z, box.max.x, box.max.z));
  // Only the loaded rectangle is visited, however far the box reaches.
  const RectI& l = loadedRect();
  // When the box lies outside the loaded cells the range comes out reversed and the loops do
  // nothing: cells 7 to 9 against loaded 0 to 5 give 7 to 5.
  const Int    x0 = Max(cells.min.x, l.min.x), x1 = Min(cells.max.x, l.max.x);
  const Int    y0 = Max(cells.min.y, l.min.y), y1 = Min(cells.max.y, l.max.y);
  for (Int y = y0; y <= y1; y++)
    for (Int x = x0; x <= x1; x++) {
      Area* a = areaLoaded(VecI2(x, y));
      if (!a || a->state() < AREA_INACTIVE || !a->data()) continue;
      Mems<Mesh>& meshes = a->data()->mesh.meshes;
      for (Int i = 0; i < meshes.elms(); i++) {
        if (!Cuts(meshes[i].box, box)) continue;
        TimedOverlay& t = timed_overlays.New();
        if (!t.overlay.createStatic(meshes[i], material, matrix, null)) {
          // The overlay is built in place in the new last entry, so a failed build must take that
          // entry out again.
          timed_overlays.removeLast();
          continue;
        }
        t.time = time;
      }
    }
  return *this;
}
} // namespace Game
} // namespace MV

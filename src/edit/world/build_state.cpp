/*
 * Keeps progress and the work lists consistent between worker threads by changing them under one
 * lock, and sorts the lists so that the workers' arrival order leaves no trace.
 */
#include "edit/world/build_state.h"

#include "edit/world/area.h"
#include "edit/world/world_editor.h"

namespace MV::Edit {
BuildState WorldBuild;

Str BuildState::areaFile(const VecI2& xz) const { return start.game + u"Area/" + AreaName(xz); }

void BuildState::step() {
  CritSectLock l(lock);
  stepLocked();
}

void BuildState::stepLocked() {
  Int d = done.fetch_add(1) + 1;
  if (world) world->setProgress(d, total);
}

namespace {
// Area (5, 0) sorts before (0, 1), since y decides first; order only settles ties within one area.
template <typename T> Int ByPlace(const T& a, const T& b) {
  if (a.area.y != b.area.y) return a.area.y < b.area.y ? -1 : 1;
  if (a.area.x != b.area.x) return a.area.x < b.area.x ? -1 : 1;
  return a.order < b.order ? -1 : a.order > b.order ? 1 : 0;
}
} // namespace

void BuildState::sortLists() {
  CritSectLock l(lock);
  embeds.sort(ByPlace<BuildEmbed>);
  overlays.sort(ByPlace<BuildOverlay>);
}

void BuildState::clearLists() {
  CritSectLock l(lock);
  embeds.clear();
  overlays.clear();
  pathSources.clear();
  total = 0;
  done = 0;
}
} // namespace MV::Edit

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

void BuildState::clearLists() {
  CritSectLock l(lock);
  embeds.clear();
  overlays.clear();
  pathSources.clear();
  total = 0;
  done = 0;
}
} // namespace MV::Edit

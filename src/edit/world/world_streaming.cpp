// Area streaming: which areas stay loaded around the camera and which
// heightmap meshes are built. Loading is rate-limited per update so that a
// fast camera move spreads its loads over several frames.
#include <climits>

#include "base/cpu.h"
#include "base/time.h"
#include "edit/world/heightmap_build.h"
#include "edit/world/world_editor.h"
#include "graphics/camera.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
// One build workspace per worker: the tables are large and a build writes
// all of them. Made on first use by the worker that owns it.
struct WorkspaceSlot {
  HeightmapWorkspace* ws = null;
};

void BuildVisibleMesh(_Cell& cell, Int, Ptr thread_data, Ptr user) {
  Area* a = static_cast<Area*>(cell.data);
  if (!a || !a->loaded || !a->heightmap() || a->heightmap()->mesh.is()) return;
  WorkspaceSlot& slot = *static_cast<WorkspaceSlot*>(thread_data);
  if (!slot.ws) slot.ws = new HeightmapWorkspace;
  a->hmBuild(*static_cast<const Bool*>(user), false, false, slot.ws);
}
} // namespace

VecI2 WorldEditor::cameraArea() const { return worldToAreaPos(v4.fpp() ? Cam.matrix.pos : Cam.at); }

void WorldEditor::updateAreas() {
  // Far from the Int limits, so that the rectangles grown below cannot overflow.
  constexpr Int LIMIT = INT_MAX - 64;
  VecI2         c = cameraArea();
  c.x = Mid(c.x, -LIMIT, LIMIT);
  c.y = Mid(c.y, -LIMIT, LIMIT);
  const Int r = _areaRadius;
  visibleRect.set(c.x - r, c.y - r, c.x + r, c.y + r);
  const RectI loaded(visibleRect.min.x - 1, visibleRect.min.y - 1, visibleRect.max.x + 1, visibleRect.max.y + 1);
  brushRect = loaded;

  areasVisited.store(0);
  streamStart = Time.curTimeMs();

  if (loaded != areaActive) {
    areaActive = loaded;
    for (Int i = 0; i < globalGroups.elms(); i++) globalGroups[i].updateVisible();
  }

  // Areas that left the loaded rectangle are written (when changed) and dropped.
  for (Int i = areasLoaded.elms() - 1; i >= 0; i--) {
    if (i >= areasLoaded.elms()) continue;
    Area* a = areasLoaded[i];
    if (a && !loaded.includes(a->xz())) a->flush();
  }

  areasFuncCreate(
      loaded,
      [](Area& a, Ptr) {
        WorldEditor& w = World;
        if (w.areasVisited.load() >= STREAM_VISITS && Time.curTimeMs() - w.streamStart > STREAM_MS) return;
        w.areasVisited.fetch_add(1);
        if (!a.loaded) a.load();
        // Built again once it is visible.
        if (!w.visibleRect.includes(a.xz())) a.hmChanged();
      },
      null);

  Memc<WorkspaceSlot> slots;
  Bool                ao = hmAmbientOcclusion;
  grid.mtFunc(visibleRect, BuildVisibleMesh, &ao, Int(Cpu.cores()), slots);
  for (Int i = 0; i < slots.elms(); i++) delete slots[i].ws;
}
} // namespace MV::Edit

// The terrain brushes' per-area calls on worker threads, with the pool of
// mesh-build workspaces.
#include "edit/world/brush_workers.h"

#include "base/cpu.h"
#include "base/crit_sect.h"
#include "base/multi_threaded_call.h"
#include "edit/world/heightmap_build.h"
#include "edit/world/world_editor.h"

namespace MV::Edit {
namespace {
// Keeps mesh-build workspaces between calls so that they are reused instead of allocated per
// stroke. A workspace belongs to whoever took it until it is given back; the destructor frees only
// those in the list.
struct BrushWorkspacePool {
  CritSect                  lock;
  Memc<HeightmapWorkspace*> free;

  ~BrushWorkspacePool() {
    for (Int i = 0; i < free.elms(); i++) delete free[i];
  }
  HeightmapWorkspace* take() {
    {
      CritSectLock l(lock);
      if (free.elms()) {
        HeightmapWorkspace* ws = free.last();
        free.removeLast();
        return ws;
      }
    }
    // Allocated after the lock is released, so other workers do not wait for it.
    return new HeightmapWorkspace;
  }
  void give(HeightmapWorkspace* ws) {
    CritSectLock l(lock);
    free.New() = ws;
  }
};
BrushWorkspacePool& BrushWorkspaces() {
  static BrushWorkspacePool pool;
  return pool;
}

// One per worker; the workspace is taken on the worker's first area.
struct WorkerSlot {
  HeightmapWorkspace* ws = null;
};
void GiveWorkspacesBack(Memc<WorkerSlot>& slots) {
  for (Int i = 0; i < slots.elms(); i++)
    if (slots[i].ws) BrushWorkspaces().give(slots[i].ws);
}

// One call's settings, shared read-only by its workers. Either `plain` or `func` is set; `list` is
// used only by the calls over a list.
struct AreasCall {
  AreaWorkFunc       func = null;
  AreaFunc2          plain = null;
  Ptr                user = null;
  const Memb<Area*>* list = null;
};

// Runs the call on one loaded area. A plain function returns before the slot is touched, so it
// never takes a workspace; otherwise the worker's first area takes one and later areas reuse it.
void AreaCallOne(Area& a, Ptr thread_data, const AreasCall& c) {
  if (!a.loaded) return;
  if (c.plain) return c.plain(a, c.user);
  WorkerSlot& s = *static_cast<WorkerSlot*>(thread_data);
  if (!s.ws) s.ws = BrushWorkspaces().take();
  c.func(a, *s.ws, c.user);
}
void AreaCellWork(_Cell& cell, Int, Ptr thread_data, Ptr user) {
  if (Area* a = static_cast<Area*>(cell.data)) AreaCallOne(*a, thread_data, *static_cast<const AreasCall*>(user));
}
void AreaListWork(Int i, Int, Ptr thread_data, Ptr user) {
  const AreasCall& c = *static_cast<const AreasCall*>(user);
  // Null entries in the list are skipped.
  if (Area* a = (*c.list)[i]) AreaCallOne(*a, thread_data, c);
}
} // namespace

// Asks the world's list of loaded areas rather than the area's own flag; null counts as not
// loaded.
Bool AreaLoaded(const Area* a) { return a && World.areasLoaded.has(const_cast<Area*>(a)); }

void DropUnloaded(Memb<Area*>& areas) {
  // Walks backwards so that a removal does not shift entries still to be checked.
  for (Int i = areas.elms() - 1; i >= 0; i--)
    if (!AreaLoaded(areas[i])) areas.remove(i, true);
}

void AreasWork(const RectI& rect, AreaWorkFunc func, Ptr user) {
  Memc<WorkerSlot> slots;
  AreasCall       c;
  c.func = func;
  c.user = user;
  // The call record and the slots live on this stack frame, so the workers must have finished when
  // mtFunc returns; only then do the workspaces go back.
  World.grid.mtFunc(rect, AreaCellWork, &c, Int(Cpu.cores()), slots);
  GiveWorkspacesBack(slots);
}

void AreasWork(const RectI& rect, AreaFunc2 func, Ptr user) {
  Memc<WorkerSlot> slots;
  AreasCall       c;
  c.plain = func;
  c.user = user;
  // Nothing is given back here, since plain functions leave their slots empty.
  World.grid.mtFunc(rect, AreaCellWork, &c, Int(Cpu.cores()), slots);
}

void AreasWork(const Memb<Area*>& areas, AreaWorkFunc func, Ptr user) {
  Memc<WorkerSlot> slots;
  AreasCall       c;
  c.func = func;
  c.user = user;
  // Only the address is passed, so the list must not change while the workers run.
  c.list = &areas;
  MultiThreadedCall(areas.elms(), AreaListWork, &c, Int(Cpu.cores()), slots);
  GiveWorkspacesBack(slots);
}
} // namespace MV::Edit

// The terrain brushes' per-area work on worker threads: one call per area
// cell, as many workers as the processor has cores, each worker with a
// mesh-build workspace of its own. The workspaces are large (a few MB), so
// they are kept in a pool for the program's life instead of being made for
// every frame's call.
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "math/rect.h"

namespace MV::Edit {
struct Area;
struct HeightmapWorkspace;

typedef void (*AreaWorkFunc)(Area& area, HeightmapWorkspace& ws, Ptr user);
typedef void (*AreaFunc2)(Area& area, Ptr user);

// func for every existing, loaded area cell of the world editor's grid
// inside rect; returns when every call has returned.
void AreasWork(const RectI& rect, AreaWorkFunc func, Ptr user);
void AreasWork(const RectI& rect, AreaFunc2 func, Ptr user); // without a workspace
// Whether the area is still one of the loaded ones: lists a brush keeps
// across frames lose areas that were unloaded (or deleted) meanwhile.
Bool AreaLoaded(const Area* a);
void DropUnloaded(Memb<Area*>& areas);
// The same for the areas of a list (each once).
void AreasWork(const Memb<Area*>& areas, AreaWorkFunc func, Ptr user);
} // namespace MV::Edit

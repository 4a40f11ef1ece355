// An area of the world editor loaded with a fresh heightmap of res x res
// heights, each from height(i, j): the benchmarks' worlds are grids of these.
#pragma once
#include "edit/world/area.h"
#include "edit/world/heightmap.h"
#include "edit/world/world_editor.h"

namespace MVBench {
template <class Height>
MV::Edit::Area& AreaWithHeights(MV::VecI2 xz, MV::Int res, Height height) {
  MV::Edit::Area& a = *MV::Edit::World.areaGet(xz);
  a.load();
  a.hmCreate(false, false);
  MV::Edit::Heightmap& h = *a.heightmap();
  for (MV::Int j = 0; j < res; j++)
    for (MV::Int i = 0; i < res; i++) h.height(i, j, height(i, j));
  return a;
}
}  // namespace MVBench

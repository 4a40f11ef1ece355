// The world build's water pass: the surfaces of the lakes and rivers that
// cover an area clipped to it, written as the area's "Water" chunk.
#include "edit/world/build_water.h"

#include "edit/world/area.h"
#include "edit/world/build_area_file.h"
#include "edit/world/build_passes.h"
#include "edit/world/build_state.h"
#include "edit/world/water_areas.h"
#include "edit/world/world_editor.h"
#include "mesh/mesh_clip.h"
#include "mesh/water.h"

namespace MV::Edit {
void ClipWater(const Memx<Lake>& lakes, const Memx<River>& rivers, const Memc<Int>& ids, const VecI2& xz,
               Flt area_size, Memc<WaterArea>& out) {
  out.clear();
  Plane planes[4];
  AreaPlanes(xz, area_size, planes);
  for (Int i = 0; i < ids.elms(); i++) {
    const UInt id = UInt(ids[i]), index = id & ~BUILD_RIVER_BIT;
    const WaterArea* surface = null;
    if (id & BUILD_RIVER_BIT) {
      if (index < UInt(rivers.elms())) surface = rivers[Int(index)].mesh;
    } else if (index < UInt(lakes.elms())) {
      surface = lakes[Int(index)].mesh;
    }
    if (!surface) continue;
    // The surface is in world space already; every component is kept.
    MeshBase clipped;
    ClipMesh(surface->mesh, null, clipped, planes, 4, ~0u, BUILD_CLIP_EPS);
    if (clipped.faces()) out.New().create(clipped, surface->lake, surface->depth, surface->params);
  }
}

Bool SaveWaterAreas(File& f, const Memc<WaterArea>& areas) {
  f.putUInt(UInt(areas.elms()));
  for (Int i = 0; i < areas.elms(); i++) areas[i].save(f);
  return f.writeOK();
}

void BuildWaterPass(BuildState& b, Area& area) {
  Memc<Int>& ids = area.buildIds();
  if (b.stopped() || !ids.elms()) return;
  Memc<WaterArea> water;
  ClipWater(b.world->lakes, b.world->rivers, ids, area.xz(), b.world->areaSize(), water);
  AreaFileAppend out;
  if (water.elms() && out.open(b.areaFile(area.xz()))) {
    SaveWaterAreas(*out.chunk(u"Water", 0), water);
    out.close();
  }
  b.step();
  ids.clear();
}
} // namespace MV::Edit

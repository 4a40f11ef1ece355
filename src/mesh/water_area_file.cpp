// The water area record inside a world's area data, version 0: lake, depth,
// box, the surface mesh ("MSHB"), its render buffers ("MSHR") and the
// parameters' cache name (empty for the ocean's). A record is read whole
// before the area changes.
#include "base/log.h"
#include "file/file.h"
#include "graphics/effect_groups.h"
#include "mesh/mesh_file.h"
#include "mesh/water.h"

namespace MV {
namespace {
constexpr Byte WATER_AREA_VERSION = 0;
}

Bool WaterArea::save(File& f) const {
  f.putByte(WATER_AREA_VERSION).putBool(lake).putFlt(depth);
  for (const Vec* v : {&box.min, &box.max}) f.putFlt(v->x).putFlt(v->y).putFlt(v->z);
  if (!mesh.save(f) || !mesh_render.save(f)) return false;
  CChar* name = params && params != &Water ? WaterParamsCache.name(params) : null;
  f.putStr(name ? name : u"");
  return f.writeOK();
}

Bool WaterArea::load(File& f) {
  Byte version, is_lake;
  Flt  d, b[6];
  if (!f.get(&version, 1) || version != WATER_AREA_VERSION) return false;
  if (!f.get(&is_lake, 1) || !f.get(&d, 4) || !f.get(b, 24)) return false;
  MeshBase   m;
  MeshRender r;
  if (!m.load(f) || !r.load(f)) return false;
  Str name;
  if (!GetStrWhole(f, name)) return false;
  WaterParams* p = &Water;
  if (name.is() && !(p = WaterParamsCache.get(name()))) {
    LogN(CacheLoadFailText(name()));
    return false;
  }
  if (!(mesh_render = r)) return false;
  lake = is_lake != 0;
  depth = d;
  box = Box(Vec(b[0], b[1], b[2]), Vec(b[3], b[4], b[5]));
  mesh.swap(m);
  params = p;
  WaterFx.load();
  return true;
}
} // namespace MV

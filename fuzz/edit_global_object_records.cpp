// Waypoint, lake and river records (entries of the world's global-object
// paks, which other editors and the world server write); the first byte
// chooses the kind. A record loads or fails without allocating beyond the
// bytes left; what loaded holds only river edges inside the vertices and no
// waypoint name that climbs out of a folder, saves and loads back to the
// same bytes, and its surface builds.
#include <string>

#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_editor.h"
#include "file/file.h"
#include "fuzz_util.h"
#include "written_bytes.h"
#include "mesh/mesh_base.h"

namespace edit_global_object_records_fuzz {
std::string SavedBytes(const MV::Edit::ObjGlobal& o) {
  return MVFuzz::WrittenBytes([&](MV::File& f) { return o.save(f); });
}

// Loads the record, then checks what the kind promises of a loaded one.
template <typename T> void Check(const uint8_t* data, size_t size, void (*promise)(T&)) {
  using namespace MV;
  UID id;
  id.zero();
  id.b[3] = 9;
  DateTime time;
  time.year = 2022, time.month = 7, time.day = 1;
  File f(data, UInt(size));
  T    o;
  if (!o.load(f, id, time)) return;
  promise(o);
  // Saved and loaded again, it saves the same bytes.
  const std::string first = SavedBytes(o);
  File              again(first.data(), UInt(first.size()));
  T                 back;
  FUZZ_CHECK(back.load(again, id, time));
  FUZZ_CHECK(SavedBytes(back) == first);
}

void WaypointPromise(MV::Edit::Waypoint& w) {
  const MV::Str& n = w.name;
  bool only_dots = n.length() > 0;
  for (MV::Int i = 0; i < n.length(); i++) {
    FUZZ_CHECK(n[i] != u'/' && n[i] != u'\\' && n[i] != u':' && n[i] >= 32);
    only_dots &= n[i] == u'.';
  }
  FUZZ_CHECK(!only_dots);
}
void LakePromise(MV::Edit::Lake& l) {
  MV::MeshBase m;
  MV::Edit::Lake::BuildSurface(l.polys, m);
  for (MV::Int i = 0; i < m.tris(); i++)
    for (MV::Int c : {m.tri.ind(i).x, m.tri.ind(i).y, m.tri.ind(i).z}) FUZZ_CHECK(MV::UInt(c) < MV::UInt(m.vtxs()));
}
void RiverPromise(MV::Edit::River& r) {
  for (MV::Int i = 0; i < r.edges.elms(); i++) {
    const MV::VecI2 e = r.edges[i];
    FUZZ_CHECK(MV::UInt(e.x) < MV::UInt(r.vtxs.elms()) && MV::UInt(e.y) < MV::UInt(r.vtxs.elms()) && e.x != e.y);
  }
  MV::MeshBase m;
  MV::Edit::River::BuildSurface(r.vtxs, r.edges, m);
}
} // namespace edit_global_object_records_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  using namespace edit_global_object_records_fuzz;
  MVFuzz::Setup();
  // Parameter names stay names: no file is read for them.
  static const bool quiet = [] {
    WaterParamsCache.mode(CACHE_ALL_DUMMY);
    return true;
  }();
  (void)quiet;
  if (!size) return 0;
  switch (data[0] % 3) {
    case 0: Check<Edit::Waypoint>(data + 1, size - 1, WaypointPromise); break;
    case 1: Check<Edit::Lake>(data + 1, size - 1, LakePromise); break;
    default: Check<Edit::River>(data + 1, size - 1, RiverPromise); break;
  }
  return 0;
}

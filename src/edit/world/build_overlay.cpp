// The world build's overlay pass: "OBJ_MESH_OVERLAY" decals laid over the
// meshes of the areas they cover (the terrain, the embedded geometry and the
// embedded objects), written as the area's "Mesh Overlay" chunk.
#include "edit/world/build_overlay.h"

#include "edit/world/area.h"
#include "edit/world/build_area_file.h"
#include "edit/world/build_passes.h"
#include "edit/world/build_reread.h"
#include "edit/world/build_state.h"

namespace MV::Edit {
void OverlayArea(const Memb<BuildOverlay>& overlays, const Memc<Int>& ids, BuiltArea& area,
                 Memc<MeshOverlay>& out) {
  out.clear();
  auto add = [&](Mesh& mesh, const BuildOverlay& o, const Matrix* mesh_matrix) {
    MeshOverlay& m = out.New();
    if (!m.createStatic(mesh, o.material, o.matrix, mesh_matrix)) out.removeLast();
  };
  for (Int i = ids.elms() - 1; i >= 0; i--) {
    if (UInt(ids[i]) >= UInt(overlays.elms())) continue;
    const BuildOverlay& o = overlays[ids[i]];
    if (!o.material) continue;
    for (Int m = 0; m < area.mesh.meshes.elms(); m++) add(area.mesh.meshes[m], o, null);
    for (Int e = 0; e < area.embeds.elms(); e++)
      if (Mesh* mesh = area.embeds[e].mesh()) add(*mesh, o, &area.embeds[e].matrix);
  }
}

Bool SaveMeshOverlays(File& f, const Memc<MeshOverlay>& overlays) {
  f.putUInt(UInt(overlays.elms()));
  // Those without a material first, each group in the order made.
  for (Int pass = 0; pass < 2; pass++)
    for (Int i = 0; i < overlays.elms(); i++)
      if ((overlays[i].material() ? 1 : 0) == pass) overlays[i].save(f);
  return f.writeOK();
}

void BuildOverlayPass(BuildState& b, Area& area) {
  Memc<Int>& ids = area.buildIds();
  if (b.stopped() || !ids.elms()) return;
  const Str name = b.areaFile(area.xz());
  BuiltArea built;
  if (!built.read(name, BUILT_MESH | BUILT_EMBED)) {
    b.damaged.fetch_add(1);
  } else {
    Memc<MeshOverlay> overlays;
    OverlayArea(b.overlays, ids, built, overlays);
    AreaFileAppend out;
    if (overlays.elms() && out.open(name)) {
      SaveMeshOverlays(*out.chunk(u"Mesh Overlay", 0), overlays);
      out.close();
    }
  }
  b.step();
  ids.clear();
}
} // namespace MV::Edit

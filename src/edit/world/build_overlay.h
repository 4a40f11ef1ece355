// What the world build's overlay pass lays over one area.
#pragma once
#include "base/memb.h"
#include "base/memc.h"

namespace MV {
struct File;
struct MeshOverlay;
} // namespace MV
namespace MV::Edit {
struct BuildOverlay;
struct BuiltArea;

// For each overlay record of `ids` (last to first) that has a material: an
// overlay on every mesh of the area's group and on the mesh of every
// embedded object (placed by its matrix), each that covers something.
// Indexes outside the list are ignored.
void OverlayArea(const Memb<BuildOverlay>& overlays, const Memc<Int>& ids, BuiltArea& area, Memc<MeshOverlay>& out);
// The "Mesh Overlay" chunk's body: UInt count, then the overlays, those
// without a material first.
Bool SaveMeshOverlays(File& f, const Memc<MeshOverlay>& overlays);
} // namespace MV::Edit

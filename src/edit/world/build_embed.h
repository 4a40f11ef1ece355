// The geometry the world build's embedding pass gives one area: the embed
// records of its work list clipped to its square.
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "math/vec_int.h"

namespace MV {
struct MeshGroup;
struct PhysBody;
} // namespace MV
namespace MV::Edit {
struct BuildEmbed;

// Meshes placed by their records' matrices and clipped to the area (with
// the record's material when it has one); those with levels of detail stay
// apart, the rest are merged and halved while large; the group in render
// form without its editable data. The body: one welded triangle-mesh part
// of the records' mesh and convex parts, then their shapes (density 0) that
// are not wholly outside the area. Indexes outside the list are ignored.
void EmbedArea(Memb<BuildEmbed>& embeds, const Memc<Int>& ids, const VecI2& xz, Flt area_size, MeshGroup& group,
               PhysBody& body);
} // namespace MV::Edit

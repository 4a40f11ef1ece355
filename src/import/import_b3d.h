// ImportB3D: chunked binary scenes of nodes with meshes, bones, key lists
// and animation headers, plus their textures and brushes.
#pragma once
#include "base/memc.h"

namespace MV {
struct Animation;
struct Mesh;
struct Skeleton;
struct Str;
struct XMaterial;

// Level 0 with one part per triangle list (named after its node, holding
// only the vertices it uses, placed by the node transforms); the skeleton
// and one animation from the first skinned mesh; one material per brush,
// and per part the brush id of its triangle list as it stands (-1 or out of
// range included). Coordinates stay in the file's axes. Each output may be
// null; those given are emptied first. False only when the file cannot be
// opened or does not start with "BB3D": damaged chunks give what was
// complete in them.
Bool ImportB3D(const Str& name, Mesh* mesh, Skeleton* skeleton, Animation* animation, Memc<XMaterial>* materials,
               Memc<Int>* part_material_index);
} // namespace MV

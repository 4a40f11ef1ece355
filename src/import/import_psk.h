// ImportPSK and ImportPSA: skeletal meshes (points, wedges, faces,
// materials, bones, raw weights) and their animations (bones, sequences,
// raw keys), both right-handed with Z up.
#pragma once
#include "base/memc.h"

namespace MV {
struct Mesh;
struct Skeleton;
struct Str;
struct XAnimation;
struct XMaterial;

// One part per material index (unused indexes give empty parts), part k
// using material k; skinned through SetSkin when the file has raw weights;
// welded, normals computed, bones sorted, childless "Nub" bones removed,
// Z-up converted. Each material's colour map comes from the exporter's log
// "X_ModelInfo_<model>.LOG" beside the model when there is one. Each output
// may be null; those given are emptied first. False when the file cannot be
// opened, a section's record size is not the expected one, its records reach
// past the end, or there are more than 255 bones.
Bool ImportPSK(const Str& name, Mesh* mesh, Skeleton* skeleton, Memc<XMaterial>* materials,
               Memc<Int>* part_material_index);

// One animation per sequence, named by it, with times in seconds; the
// skeleton sorted. Both Z-up converted, "Nub" bones removed when the
// skeleton is wanted. False as ImportPSK, and when the sequences together
// ask for far more keys than the file holds.
Bool ImportPSA(const Str& name, Skeleton* skeleton, Memc<XAnimation>* animations);
} // namespace MV

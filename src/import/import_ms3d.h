// ImportMS3D: a binary MS3D model (version 4) with its materials, joints and
// their keyframes.
#pragma once
#include "base/memc.h"

namespace MV {
struct Animation;
struct Mesh;
struct Skeleton;
struct Str;
struct XMaterial;

// One part per group (named by it, its faces in group order, three vertices
// per triangle with the file's normals and texture coordinates), skinned
// through SetSkin when the file has joints; one material per file material;
// one bone per joint (childless "Nub" bones removed); one animation from the
// joints' keys, times in seconds. Everything mirrored in X. Each output may
// be null; those given are emptied first. A face naming a triangle or vertex
// that is not in the file is left out. False when the file cannot be read,
// its tag or version is wrong, or it has more joints than a skeleton can
// hold (255).
Bool ImportMS3D(const Str& name, Mesh* mesh, Skeleton* skeleton, Animation* animation, Memc<XMaterial>* materials,
                Memc<Int>* part_material_index);
} // namespace MV

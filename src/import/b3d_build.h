// What a read B3D scene becomes: bone numbers per mesh, mesh parts, the
// skeleton and its animation.
#pragma once
#include "import/b3d_read.h"

namespace MV {
struct Animation;
struct MeshBase;
struct Skeleton;

// Numbers the bone nodes within the mesh they skin (the nearest mesh above
// or at the node, the first of a node's meshes) and gives that mesh's
// vertices the bones' weights.
void SetB3dBones(Memb<B3dNode>& nodes, Byte parent_bone, B3dMesh* mesh);

// One part per triangle list that keeps a triangle, depth first: only the
// vertices its triangles use, placed by the node's world matrix, skinned
// with `skeleton`. Triangles naming a vertex the mesh lacks are dropped.
void CreateB3dParts(const Memb<B3dNode>& nodes, const B3dScene& scene, const Skeleton& skeleton,
                    Memb<MeshBase>& parts, Memc<Int>& brushes, Memc<const B3dNode*>& owners);

// The bones of the first mesh with bones; the animation (when given) from
// their nodes' key lists. Both stay empty without such a mesh.
void CreateB3dSkeleton(const Memb<B3dNode>& nodes, Skeleton& skeleton, Animation* animation);
} // namespace MV

// Removal of the childless "...Nub" end bones that model importers leave in
// skeletons, with the animation tracks of those bones and the mesh's bone
// indexes rewritten to the shorter skeleton.
#pragma once
#include "base/memc.h"

namespace MV {
struct Animation;
struct Mesh;
struct Skeleton;

// From the last bone to the first; mesh may be null.
void RemoveNubBones(Mesh* mesh, Skeleton& skeleton, Memc<Animation*>& animations);
} // namespace MV

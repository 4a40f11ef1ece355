// Cooking a cloth mesh's cloth part for the physics runtime at a scale; the
// unit that defines it also fills ClothMeshHooks (animation/cloth_mesh.h).
#pragma once
#include "base/types.h"

namespace Platform::PhysX {
class NxClothMesh;
}

namespace MV {
struct ClothMesh;
// The mesh's runtime cloth mesh for scale, cooked on first use; null without
// a physics SDK, without cloth triangles, or when nothing cooks. Ends the
// program when the SDK is there without its cooking library.
Platform::PhysX::NxClothMesh* ClothMeshCook(ClothMesh& mesh, Flt scale);
} // namespace MV

// ClothMesh: a mesh simulated as cloth, and its resource cache ClothMeshes.
#pragma once
#include "base/cache.h"

namespace MV {
struct ClothMesh {
  // Loads a cloth mesh file into this record; false on failure.
  Bool load(const Str& name);
};
extern Cache<ClothMesh> ClothMeshes;
} // namespace MV

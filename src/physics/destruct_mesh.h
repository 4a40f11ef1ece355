// DestructMesh: a mesh that breaks into pieces, and its resource cache DestructMeshes.
#pragma once
#include "base/cache.h"

namespace MV {
struct DestructMesh {
  // Loads a destructible mesh file into this record; false on failure.
  Bool load(const Str& name);
};
extern Cache<DestructMesh> DestructMeshes;
} // namespace MV

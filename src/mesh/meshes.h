// The resource cache of meshes, _Meshes, the counted pointer MeshPtr and the
// accessor Meshes.
#pragma once
#include "base/cache.h"
#include "mesh/mesh.h"

namespace MV {
extern Cache<Mesh> _Meshes;
typedef CachePtr<Mesh, _Meshes> MeshPtr;
extern CountedCache<Mesh, _Meshes> Meshes; // Meshes(file) is a counted require
void DelMeshesCache(); // every element of Meshes
} // namespace MV

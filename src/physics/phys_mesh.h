// PhysMesh: the heavy data of a convex or triangle-mesh physical part: the
// source mesh it may keep and the cooked runtime mesh. It owns all three.
#pragma once
#include "base/types.h"

namespace MV {
struct MeshBase;
struct NxConvexMesh;
struct NxTriangleMesh;

struct PhysMesh {
  Int             type = 0;              // PHYS_CONVEX or PHYS_MESH; 0 when empty
  MeshBase*       universal = null;      // the source mesh, when kept
  NxConvexMesh*   convex = null;         // cooked convex mesh
  NxTriangleMesh* triangleMesh = null;   // cooked triangle mesh

  PhysMesh() = default;
  PhysMesh(const PhysMesh&) = delete;
  PhysMesh& operator=(const PhysMesh&) = delete;
  ~PhysMesh() { del(); }
  void del();
};
} // namespace MV

// MeshBase from physical parts (declared with MeshBase, defined here
// because physics lies above meshes).
#include "mesh/mesh_base.h"
#include "physics/phys_mesh.h"
#include "physics/phys_part.h"

namespace MV {
MeshBase& MeshBase::create(const PhysPart& part) {
  switch (part.type()) {
    case PHYS_SHAPE: {
      Int res = -1;
      switch (part.shape.type) {
        case SHAPE_CAPSULE: res = 16; break;
        case SHAPE_BALL: case SHAPE_TUBE: case SHAPE_TORUS: case SHAPE_CONE: case SHAPE_PYRAMID: res = 32; break;
        default: break;
      }
      return create(part.shape, 0, res, -1);
    }
    case PHYS_CONVEX:
    case PHYS_MESH:
      if (const PhysMesh* m = part.physMesh) {
        if (m->universal) return create(*m->universal, ~0u);
        // Runtime meshes go with the SDK that made them: after physics is made
        // again they are read only once made anew (unstamped ones were given
        // by hand and are taken as they are).
        if (m->sdk && !m->runtimeCurrent()) return del();
        if (m->convex) {
          create(*m->convex);
          return *this;
        }
        if (m->triangleMesh) {
          create(*m->triangleMesh);
          return *this;
        }
      }
      return del();
    default: return del();
  }
}
} // namespace MV

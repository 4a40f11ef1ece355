// Physical parts and groups: the box, oriented-box and ball parts through the
// shape form, the mass of a part, its destructor as del(), and the mesh
// creators that the texts give plain references.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "math/shape.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_group.h"
#include "physics/phys_body.h"
#include "physics/phys_part.h"

namespace MV::Departure {
// --- shape parts: a temporary shape of the kind, then the shape form -------------------------
inline PhysPart& PhysPartCreateBox(PhysPart& p, const Box& box, Flt density) { return p.create(Shape(box), density); }
inline PhysPart& PhysPartCreateOBox(PhysPart& p, const OBox& obox, Flt density) {
  return p.create(Shape(obox), density);
}
inline PhysPart& PhysPartCreateBall(PhysPart& p, const Ball& ball, Flt density) {
  return p.create(Shape(ball), density);
}

// The part's volume times its density, as it stands: a density of 0 gives
// 0, a negative one a negative mass.
inline Flt PhysPartMass(const PhysPart& p) { return p.volume() * p.density; }

// The script's destructor empties the part (kind none, density 0) and
// leaves it usable, as del() does.
inline void PhysPartDestroy(PhysPart& p) { p.del(); }

// --- mesh parts and groups ------------------------------------------------------------------
inline Bool PhysPartCreateConvexTryBase(PhysPart& p, MeshBase& m, Flt density, Bool hull) {
  return p.createConvexTry(m, density, hull);
}
inline Bool PhysPartCreateConvexTryLod(PhysPart& p, MeshLod& m, Flt density, Bool hull) {
  return p.createConvexTry(m, density, hull);
}
inline PhysPart& PhysPartCreateConvexBase(PhysPart& p, MeshBase& m, Flt density, Bool hull) {
  return p.createConvex(m, density, hull);
}
inline PhysPart& PhysPartCreateConvexLod(PhysPart& p, MeshLod& m, Flt density, Bool hull) {
  return p.createConvex(m, density, hull);
}
inline Bool      PhysPartCreateMeshTryBase(PhysPart& p, MeshBase& m) { return p.createMeshTry(m); }
inline Bool      PhysPartCreateMeshTryLod(PhysPart& p, MeshLod& m) { return p.createMeshTry(m); }
inline PhysPart& PhysPartCreateMeshBase(PhysPart& p, MeshBase& m) { return p.createMesh(m); }
inline PhysPart& PhysPartCreateMeshLod(PhysPart& p, MeshLod& m) { return p.createMesh(m); }
inline PhysGroup& PhysGroupCreateLod(PhysGroup& g, MeshLod& m) { return g.create(m); }
inline PhysGroup& PhysGroupCreateGroup(PhysGroup& g, MeshGroup& m) { return g.create(m); }
} // namespace MV::Departure

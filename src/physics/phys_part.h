// PhysPart: one collision shape of a physical body: an analytic shape, a
// convex hull or a static triangle mesh, the last two held by a PhysMesh.
#pragma once
#include "math/shape.h"

namespace MV {
struct PhysMesh;

enum PHYS_TYPE : Int {
  PHYS_NONE   = 0,
  PHYS_SHAPE  = 1, // the part is its shape
  PHYS_CONVEX = 2, // a convex hull held by physMesh
  PHYS_MESH   = 3, // a static triangle mesh held by physMesh
};

struct PhysPart {
  Flt       density = 0;
  Shape     shape;
  PhysMesh* physMesh = null; // set exactly for PHYS_CONVEX and PHYS_MESH; not owned here

  PHYS_TYPE type() const { return _type; }
  PhysPart& set(const Shape& s, Flt density = 1) {
    shape = s, this->density = density, physMesh = null, _type = PHYS_SHAPE;
    return *this;
  }
  // PHYS_CONVEX or PHYS_MESH around mesh.
  PhysPart& set(PHYS_TYPE type, PhysMesh* mesh, Flt density = 0) {
    shape = Shape(), this->density = density, physMesh = mesh, _type = type;
    return *this;
  }

 private:
  PHYS_TYPE _type = PHYS_NONE;
};
} // namespace MV

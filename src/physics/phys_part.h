// PhysPart: one collision shape of a physical body with its density: an
// analytic shape, a convex hull or a static triangle mesh, the last two
// held by a shared, reference-counted PhysMesh. Parts are never copied
// shallowly: copying a part copies its mesh.
//
// Part bodies are stored as version 3 (versions 0 to 2 are read); a part
// file is "PHSP" and a part body ("PHSB" is read too).
#pragma once
#include "math/shape.h"

namespace Platform::PhysX {
class NxConvexMesh;
class NxTriangleMesh;
} // namespace Platform::PhysX

namespace MV {
struct File;
struct Matrix;
struct MeshBase;
struct MeshLod;
struct PhysMesh;
struct Str;

enum PHYS_TYPE : Int {
  PHYS_NONE   = 0,
  PHYS_SHAPE  = 1, // the part is its shape
  PHYS_CONVEX = 2, // a convex hull held by physMesh
  PHYS_MESH   = 3, // a static triangle mesh held by physMesh
};

struct PhysPart {
  Flt       density = 0; // for actors made from the part; 0 for mesh parts
  Shape     shape;       // PHYS_SHAPE only
  PHYS_TYPE _type = PHYS_NONE;
  PhysMesh* physMesh = null; // one reference; set exactly for PHYS_CONVEX and PHYS_MESH

  PhysPart() = default;
  PhysPart(const Box& box, Flt density) { create(box, density); }
  PhysPart(const OBox& obox, Flt density) { create(obox, density); }
  PhysPart(const Ball& ball, Flt density) { create(ball, density); }
  PhysPart(const Capsule& capsule, Flt density) { create(capsule, density); }
  PhysPart(const Tube& tube, Flt density) { create(tube, density); }
  PhysPart(const Shape& shape, Flt density) { create(shape, density); }
  PhysPart(const PhysPart& src) { *this = src; }
  ~PhysPart() { del(); }

  PHYS_TYPE type() const { return _type; }

  PhysPart& create(const Box& box, Flt density = 1);
  PhysPart& create(const OBox& obox, Flt density = 1);
  PhysPart& create(const Ball& ball, Flt density = 1);
  PhysPart& create(const Capsule& capsule, Flt density = 1);
  PhysPart& create(const Tube& tube, Flt density = 1);
  PhysPart& create(const Shape& shape, Flt density = 1);
  // hull_given: the mesh's own faces are the hull. A mesh without vertices
  // (or faces) gives true and an empty part. The plain forms end the
  // program on failure.
  Bool      createConvexTry(const MeshBase& mesh, Flt density = 1, Bool hull_given = false);
  Bool      createConvexTry(const MeshLod& lod, Flt density = 1, Bool hull_given = false);
  PhysPart& createConvex(const MeshBase& mesh, Flt density = 1, Bool hull_given = false);
  PhysPart& createConvex(const MeshLod& lod, Flt density = 1, Bool hull_given = false);
  Bool      createMeshTry(const MeshBase& mesh);
  Bool      createMeshTry(const MeshLod& lod);
  PhysPart& createMesh(const MeshBase& mesh);
  PhysPart& createMesh(const MeshLod& lod);

  PhysPart& del(); // releases the mesh, empties the part
  PhysPart& operator=(const PhysPart& src); // deep: a copy of the mesh

  Flt  area() const;
  Flt  volume() const;
  Flt  mass() const { return volume(); } // the density is not applied
  Bool getBox(Box& box) const;
  void draw(const Color& color) const;

  PhysPart& transform(const Matrix& matrix);
  PhysPart& mirrorX();
  PhysPart& mirrorY();
  PhysPart& mirrorZ();

  PhysPart& freeHelperData();
  // Never changes a shared mesh: the part gets an adjusted copy.
  Bool adjustStorage(Bool universal, Bool physx, Bool bullet, Bool* changed = null);

  // For actor creation: the runtime mesh, at a scale (null without a mesh).
  PhysPart&                        createRuntimeMesh();
  Platform::PhysX::NxConvexMesh*   runtimeConvex(Flt scale = 1);
  Platform::PhysX::NxTriangleMesh* runtimeTriangleMesh(Flt scale = 1);

  // Part body (version 3).
  Bool saveData(File& f) const;
  Bool loadData(File& f);
  // "PHSP" and the part body.
  Bool      save(File& f) const;
  Bool      save(const Str& name) const;
  // "PHSP"/"PHSB", or the first part of a "PHYS" body.
  Bool      load(File& f);
  Bool      load(const Str& name);
  PhysPart& operator=(const Str& name); // load or end the program

 private:
  void release(); // the mesh reference only
};
} // namespace MV

// Whether a point lies inside a closed mesh, decided by the faces nearest to
// it; MeshFaceGrid lists the faces per cell so that only nearby ones are
// measured.
#pragma once
#include "base/memb.h"
#include "base/mems.h"
#include "math/box_partition.h"

namespace MV {
struct MeshBase;

// Face codes per cell of a grid over one mesh's box: triangle i is i, quad
// i is i | SIGN_BIT. The grid holds no reference to the mesh; it must be
// rebuilt when the mesh changes.
struct MeshFaceGrid {
  Box          box;
  BoxPartition part;

  MeshFaceGrid() = default;
  explicit MeshFaceGrid(const MeshBase& mesh) { create(mesh); }
  MeshFaceGrid(const MeshFaceGrid&) = delete;
  MeshFaceGrid& operator=(const MeshFaceGrid&) = delete;
  ~MeshFaceGrid() { del(); }

  // Every face listed in each cell its box, grown by EPS, covers:
  // triangles from the last to the first, then quads the same way.
  MeshFaceGrid& create(const MeshBase& mesh);
  MeshFaceGrid& del();

  Int cellCount() const { return _cells.elms(); }
  const Memb<Int>& cell(const VecI& c) const { return _cells[c.x + part.cells.x * (c.y + part.cells.y * c.z)]; }

 private:
  Mems<Memb<Int>> _cells; // one array for all cells
};

// True when the point lies inside the mesh (a point on a face counts as
// inside); dist (when given) receives the smallest distance to a face. The
// faces within EPS of the nearest decide, by the nearest feature: a face's
// interior by its plane, an edge by the face angularly closest to the point,
// a corner by the angle-weighted mean plane of the faces around it. A mesh
// without faces gives false. The grid (may be null) must be built over this
// mesh; with it the search grows shells of cells around the point's cell
// (clamped into the grid) until no unvisited cell can hold a face within
// EPS of the best, so the answer is the one the full search gives.
Bool CutsPointMesh(const Vec& point, const MeshBase& mesh, Flt* dist = null, const MeshFaceGrid* grid = null);
} // namespace MV

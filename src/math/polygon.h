// Polygons: corner lists closed from the last corner back to the first, of
// positions (Vec) or of full mesh vertices (VtxFull, whose other values are
// carried along and interpolated at cut points). Triangulation into meshes,
// clipping and splitting by a plane, debug draws, the convex outline of 2D
// points, and Poly, a loop of vertex indices with cached corner angles.
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "base/meml.h"
#include "math/plane.h"

namespace MV {
struct Color;
struct MeshBase;
struct VtxFull;

// --- triangulation (mesh library) ----------------------------------------------------------------------
// The mesh is replaced by one vertex per corner and up to count - 2
// triangles in the polygon's corner order: with convex a fan around the
// last corner, else ear clipping, which stops early (keeping what it found)
// when no ear is left. Fewer than 3 corners empty the mesh. The VtxFull
// forms create the mesh with the data components of flags.
void TriangulateSimple(const Memc<Vec>& poly, MeshBase& mesh, Bool convex);
void Triangulate(const Memc<VtxFull>& poly, MeshBase& mesh, UInt flags, Bool convex);
// Every polygon of 3 or more corners filled on its own into one mesh, whose
// vertices are then welded within weld_eps (shared corners join).
void TriangulateSimple(const Memb<Memc<Vec>>& polys, MeshBase& mesh, Flt weld_eps, Bool convex);
void Triangulate(const Memb<Memc<VtxFull>>& polys, MeshBase& mesh, UInt flags, Flt weld_eps, Bool convex);

// --- clipping and splitting ------------------------------------------------------------------------------
// out = the part behind the plane (negative distances); front and back the
// parts on either side, sharing their crossing points. Outputs are cleared
// first and must not be the input. The VtxFull forms are in the mesh library.
void ClipPoly(const Memc<Vec>& poly, const Plane& plane, Memc<Vec>& out);
void ClipPoly(const Memc<VtxFull>& poly, const Plane& plane, Memc<VtxFull>& out);
void SplitPoly(const Memc<Vec>& poly, const Plane& plane, Memc<Vec>& front, Memc<Vec>& back);
void SplitPoly(const Memc<VtxFull>& poly, const Plane& plane, Memc<VtxFull>& front, Memc<VtxFull>& back);

// --- draws (graphics library) ----------------------------------------------------------------------------
// The closed outline and dots at the corners; a colour of alpha 0 skips its part.
void DrawPoly2D(const Memc<Vec>& poly, const Color& edge_color, const Color& vtx_color); // x and y
void DrawPoly(const Memc<Vec>& poly, const Color& edge_color, const Color& vtx_color);

// --- convex outline --------------------------------------------------------------------------------------
// The convex outline of the points' x and y (z 0), clockwise with y up from
// the point of the smallest x (then y), without collinear points.
void CreateConvex2D(Memc<Vec>& out, const Vec* points, Int count);

// --- loops of vertex indices -----------------------------------------------------------------------------
struct Poly {
  struct Corner {
    Int index; // into pos
    UInt user; // the owner's
    Flt angle; // inner turn at the corner, 0 .. 2*PI, while angled
  };

  Bool         angled;  // the corner angles are up to date
  Int          tag;     // the owner's, kept by join
  const Vec*   pos;     // the positions the indices refer to (x and y used)
  Meml<Corner> corners; // in loop order
  Int          winding; // clockwise() cached: 0 not known, 1 false, 2 true

  Poly() : angled(false), tag(0), pos(null), winding(0) {}
  Poly(const Vec* pos, Int tag) : angled(false), tag(tag), pos(pos), winding(0) {}

  // The angle from the direction to the previous corner to the direction to
  // the next, brought into [0, 2*PI).
  void computeAngles();
  // Removes the corner's node; the neighbours' angles follow when angled.
  void removeVtx(MemlNode* corner);
  // This loop, bridged at corner to other's other_corner and back: an inner
  // loop (a hole) merged into the loop around it. other is unchanged.
  void join(const Poly& other, const MemlNode* corner, const MemlNode* other_corner);
  // True when the corner angles (those clearly between 0 and a full turn)
  // average above PI: loops listed counter-clockwise with y up. Cached.
  Bool clockwise();
  Flt perimeter() const; // of the closed loop, in x and y

  static Corner& Of(MemlNode* node) { return *static_cast<Corner*>(node->data()); }
  static const Corner& Of(const MemlNode* node) { return *static_cast<const Corner*>(node->data()); }

 private:
  void computeAngle(MemlNode* node);
};
} // namespace MV

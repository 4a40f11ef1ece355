// The working records of one CSG operation, shared by its steps.
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "math/box.h"
#include "math/tri.h"
#include "mesh/vtx_full.h"

namespace MV {
constexpr UInt CSG_CUT = 0x80000000u; // on faces made by cutting

struct CsgVtx {
  VtxFull vtx; // the single-precision values
  VecD    pos; // the position the cuts work with
};

struct CsgFace { // always a triangle
  VecI  ind;   // CsgVtx indices
  VecI2 id;    // the source face's, (-1, -1) without
  UInt  side;  // CSG_SIDE bits, with CSG_CUT on pieces
  BoxI  cells; // the range in the intersection grid
  Int   stamp; // the last face it was tested against
};

struct CsgSegment {
  Int      flag; // 2 the face's own side, 0 a cut
  EdgeD2_I flat; // in the face's plane frame
  EdgeD    edge; // in 3D
};
struct CsgPoint {
  VecD2 flat;
  VecD  pos;
};
struct CsgEdge {
  VecI2 ind; // CsgPoint indices
  Int   flag;
};

// Scratch lists reused from one cut face to the next.
struct CsgScratch {
  Memc<CsgSegment> segments;
  Memc<CsgPoint>   points;
  Memc<CsgEdge>    edges;
  Memc<Dbl>        fractions;
};

// Splits face t (double triangle tri, plane frame frame) along the segments
// in scratch: its own sides are added, the outline is cut into pieces and
// filled, new vertices are blended from t's corners, and the pieces (t's id,
// t's side bits | CSG_CUT) are appended to out. The scratch lists are emptied.
void CsgSplitFace(Memb<CsgVtx>& vtxs, const CsgFace& t, const TriD& tri, const MatrixD& frame, CsgScratch& scratch,
                  Memb<CsgFace>& out);
// Whether two coplanar triangles overlap in area.
Bool CsgCoplanarOverlap(const TriD& a, const TriD& b);
} // namespace MV

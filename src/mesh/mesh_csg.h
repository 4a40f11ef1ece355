// Constructive solid geometry: the union, intersection or difference of the
// solids two closed meshes bound. Each mesh's faces are cut where they cross
// the other's, every piece is classified as inside or outside the other
// solid, and the pieces bounding the result stay (reversed where needed).
#pragma once
#include "math/vec.h"

namespace MV {
struct MeshBase;
struct MeshLod;

// Side bits of a face: which solid each of its sides lies in. The front is
// the side the face normal points to.
enum CSG_SIDE : UInt {
  CSG_FRONT_IN_A  = 0x01,
  CSG_BACK_IN_A   = 0x02,
  CSG_FRONT_IN_B  = 0x04,
  CSG_BACK_IN_B   = 0x08,
  CSG_FRONT_OUT_A = 0x10,
  CSG_BACK_OUT_A  = 0x20,
  CSG_FRONT_OUT_B = 0x40,
  CSG_BACK_OUT_B  = 0x80,
  CSG_A           = 0x33, // the bits about A
  CSG_B           = 0xCC, // the bits about B
};
// Every front bit exchanged with its back bit (a reversed face); higher bits stay.
inline UInt CsgSwapSides(UInt side) { return (side & ~0xFFu) | ((side & 0x55u) << 1) | ((side & 0xAAu) >> 1); }

// Operations: 1 A minus B, 2 B minus A, 3 or 7 the union, 4 the intersection;
// any other value keeps no face. The result goes to dest (null: a); neither
// input changes unless it is dest. Both inputs should be closed, consistently
// wound surfaces with normals pointing out. With selfIntersections the faces
// of one mesh are cut against each other too. weldEps is the position
// tolerance of the final weld. The result holds only triangles, each with
// its side bits in its TRI_FLAG byte (swapped on the faces that were
// reversed), and face ids (-1, -1 where a source face had none) when either
// input has ids.
//
// Coplanar pieces of A and B that overlap are merged into one face carrying
// both sides' bits: pairs facing the same way stay in the union and the
// intersection, pairs facing opposite ways never stay. So two solids that
// share a face exactly (split into triangles the same way) lose the touching
// faces in either difference too, and that result is open there.
void Csg(MeshBase& a, MeshBase& b, UInt operation, MeshBase* dest, Bool selfIntersections, Flt weldEps);

// Two whole levels: the parts' meshes joined (B's face ids after A's parts),
// combined as above, and split by id into the parts of dest (null: a), part
// j with the materials of source part j (A's parts first, then B's). A part
// whose faces all vanished stays empty.
void Csg(MeshLod& a, MeshLod& b, UInt operation, MeshLod* dest, Bool selfIntersections, Flt weldEps);
} // namespace MV

// Inside the stand-in: the tetrahedra maker behind "NxTetra.dll".
//
// The surface step resamples a closed surface to one resolution: vertices
// are first clustered on a grid of a third of the target edge length
// (coarsening a fine surface; the result stays closed; skipped when it
// would lose half the volume), then edges longer than the target are split
// at their middles, shared edges alike, until none is.
// The target is the bounds' diagonal times 0.5 - 0.45 * factor.
//
// The volume maker voxelises the closed surface on a grid fitted to its
// bounds, the cell 0.7 times the surface's longest edge (at most 48 cells
// along the diagonal, halved while no cell is inside): a cell is inside
// when its centre is (crossings of a ray along x, counted by parity). Every inside cell is split into five
// tetrahedra, mirrored in alternate cells so that neighbours share faces.
// The nodes on the outside of the cells are then snapped to the surface:
// surface vertices take such nodes within half a cell, nearest pairs first,
// then the rest move to the nearest surface point. Snaps that would leave a
// tetrahedron flat or inverted are halved, then undone, until every
// tetrahedron has at least a twentieth of its grid volume (as six times its
// volume: 0.05 of the cell's). Last, a surface vertex still outside every
// tetrahedron pulls the nearest free outer node onto itself where that
// keeps its tetrahedra so full. Everything runs in a fixed order:
// the same input gives the same output.
#pragma once
#include <vector>

#include "platform/physx/mesh_impl.h"
#include "platform/physx/nx_softbody.h"

namespace Platform::PhysX::Detail {
struct Tetra {
  NxU32 v[4];
};

// False (outputs empty) for no triangles, indices naming missing points,
// points that are not finite or a surface without extent on some axis.
bool TetraSurfaceStep(NxReal factor, const std::vector<NxVec3>& points, const std::vector<Tri>& tris,
                      std::vector<NxVec3>& out_points, std::vector<Tri>& out_tris);
// False (outputs empty) as above, and when no cell is inside.
bool TetraVolume(const std::vector<NxVec3>& points, const std::vector<Tri>& tris, std::vector<NxVec3>& out_points,
                 std::vector<Tetra>& out_tetras);
// Six times the signed volume: positive for a at the origin and b, c, d
// on the x, y and z axes.
double TetraVolume6(const NxVec3& a, const NxVec3& b, const NxVec3& c, const NxVec3& d);
} // namespace Platform::PhysX::Detail

namespace Platform::PhysX::Detail {
// The interface "getTetraInterface" gives (tetra_interface.cpp).
NxTetraInterface& TetraLibrary();
} // namespace Platform::PhysX::Detail

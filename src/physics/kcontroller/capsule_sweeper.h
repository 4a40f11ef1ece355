// CapsuleSweeper: the controller core's sweep state and its moving
// algorithm. A displacement runs in three passes - up (lifting by the step
// offset too), sideways, down (undoing the lift) - and each pass slides
// the volume along what it meets for a bounded number of iterations. The
// geometry near the volume is gathered into a cached box, stored relative
// to the box's centre so that single-precision sweeps stay precise far
// from the origin; static geometry is gathered when the motion leaves the
// box, dynamic geometry again at the first refresh of each move.
//
// Sections: capsule_sweeper.cpp (moveVolume, slide, slideTarget),
// capsule_sweeper_contact.cpp (nearestContact), capsule_sweeper_geoms.cpp
// (refreshGeoms, gatherGeoms).
#pragma once
#include <vector>

#include "physics/kcontroller/controller_desc.h"
#include "physics/kcontroller/swept_volume.h"
#include "platform/physx/nx_util.h"

namespace Platform::PhysX {
class NxActor;
class NxScene;
} // namespace Platform::PhysX

namespace MV {
enum TOUCHED_GEOM_TYPE : Int {
  TOUCHED_MESH    = 2, // triangle meshes, height fields and convex meshes, as triangles
  TOUCHED_BOX     = 3,
  TOUCHED_SPHERE  = 4,
  TOUCHED_CAPSULE = 5,
};

// One gathered shape, its geometry relative to `offset`.
struct TouchedGeom {
  Int                       kind = TOUCHED_MESH;
  Platform::PhysX::NxShape* shape = null;
  VecD                      offset{0, 0, 0}; // the cache centre
  UInt                      firstTri = 0, nbTris = 0; // mesh: in the world triangle list
  Platform::PhysX::NxBox     box;     // centre, extents, rotation
  Platform::PhysX::NxSphere  sphere;
  Platform::PhysX::NxCapsule capsule; // segment ends and radius
};

// The nearest contact of a sweep.
struct SweepContact {
  VecD         pos{0, 0, 0}; // in the world
  Vec          normal{0, 0, 0};
  Flt          distance = 0;
  Int          triangle = -1; // in the world triangle list, -1 for primitives
  TouchedGeom* geom = null;
};

struct SlideResult {
  Bool swept = false; // at least one sweep was made
  Int  contacts = 0;
};

// The one moving: the scene and what filters its geometry, the hit report.
struct SweepOwner {
  Platform::PhysX::NxScene*  scene = null;
  Platform::PhysX::NxActor*  actor = null; // the controller's own, never gathered
  Platform::PhysX::NxUtilLib* util = null;
  UInt                       activeGroups = 0xFFFFFFFF;
  NxUserControllerHitReport* report = null;
  PhysxController*           controller = null;
};

struct CapsuleSweeper {
  std::vector<Platform::PhysX::NxTriangle> worldTris;  // relative to the cache centre
  std::vector<UInt>                        triIndexes; // of each within its shape
  std::vector<TouchedGeom>                 geoms;      // the geometry stream
  BoxD  cachedBox{VecD(0, 0, 0), VecD(-1, -1, -1)};   // empty while min > max
  Int   pass = 0;                                     // 0 up, 1 side, 2 down
  UInt  cachedTri[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}; // the last hit of each pass
  size_t staticTris = 0, staticGeoms = 0;             // counts after the static gathering
  Platform::PhysX::NxTriangle lastHitTri;
  Flt   slopeLimit = 0, skinWidth = 0, stepOffset = 0;
  Flt   cacheGrowth = 1.5f;
  Dbl   contactUp = 0;     // up coordinate of the last contact
  Int   upDirection = 1;
  Int   maxIterations = 10;
  Bool  blocked = false;   // a contact that may not be walked on or climbed
  Bool  retry = false;     // the second run, without climbing
  Bool  handleSlopes = false;
  Bool  lastHitTriValid = false;
  Bool  reportHits = false;
  Bool  normalizedSlide = false;
  Bool  firstRefresh = false;
  SweepOwner owner;

  // The three passes; `flags` gets CCT_COLLISION_* unless the move ends
  // early on a contact it may not walk on or climb (blocked).
  void moveVolume(SweptVolume& volume, const VecD& disp, UInt active_groups, Flt min_dist, UInt& flags,
                  Bool limited_climbing);
  // Slides along dir for at most max_iterations sweeps; the down pass makes one.
  SlideResult slide(SweptVolume& volume, const VecD& dir, Int max_iterations, Flt min_dist);
  Bool nearestContact(const SweptVolume& volume, const VecD& pos, const Vec& dir, Flt max_dist, SweepContact& c);
  void refreshGeoms(const BoxD& box);
  void gatherGeoms(const BoxD& box, UInt active_groups, Platform::PhysX::NxActor* own, Bool statics);
  void emptyCache(); // the next refresh gathers anew

  VecD cacheCenter() const { return (cachedBox.min + cachedBox.max) * 0.5; }
};

// target moved along the surface of `normal`: from current, by the length
// of target - current, along the parts of dir reflected on the normal.
VecD SlideTarget(const VecD& target, const VecD& current, const Vec& dir, const Vec& normal, Flt normal_factor,
                 Flt tangent_factor, Bool normalize);
} // namespace MV

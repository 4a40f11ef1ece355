// The nearest contact of a capsule sweep over the gathered geometry,
// through the utility library's sweeps. Mesh triangles count from
// distance 0 (the capsule may rest on them); a primitive the capsule
// already overlaps is no contact.
#include "physics/kcontroller/capsule_sweeper.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
Flt& ContactAxis(NX::NxVec3& v, Int axis) { return axis == 0 ? v.x : axis == 2 ? v.z : v.y; }
} // namespace

Bool CapsuleSweeper::nearestContact(const SweptVolume& volume, const VecD& pos, const Vec& dir, Flt max_dist,
                                    SweepContact& c) {
  if (volume.GetType() != SWEPT_CAPSULE || !owner.util) return false;
  const auto& cap = static_cast<const SweptCapsule&>(volume);
  Flt         best = max_dist;
  Bool        found = false;
  NX::NxVec3  d(dir.x, dir.y, dir.z);
  for (TouchedGeom& g : geoms) {
    // The capsule relative to the record's offset.
    VecD       rel = pos - g.offset;
    NX::NxCapsule capsule;
    capsule.p0 = NX::NxVec3(Flt(rel.x), Flt(rel.y), Flt(rel.z));
    capsule.p1 = capsule.p0;
    ContactAxis(capsule.p0, upDirection) -= cap.height / 2;
    ContactAxis(capsule.p1, upDirection) += cap.height / 2;
    capsule.radius = cap.radius;
    Flt        dist;
    NX::NxVec3 impact, normal;
    Int        tri = -1;
    Bool       hit = false;
    switch (g.kind) {
      case TOUCHED_MESH: {
        if (!g.nbTris) break;
        UInt cached = cachedTri[pass] - g.firstTri; // wraps past the list when not in this record
        UInt index;
        hit = owner.util->NxSweepCapsuleTriangles(upDirection, g.nbTris, &worldTris[g.firstTri], capsule, d, best,
                                                  dist, impact, normal, index, cached);
        if (hit) {
          tri = Int(g.firstTri + index);
          cachedTri[pass] = UInt(tri);
        }
        break;
      }
      case TOUCHED_BOX:
        hit = owner.util->NxSweepCapsuleBox(capsule, g.box, d, best, dist, impact, normal) && dist > 0;
        if (hit) {
          // The box's point nearest the capsule where it stops.
          NX::NxVec3 at(capsule.p0.x + capsule.p1.x, capsule.p0.y + capsule.p1.y, capsule.p0.z + capsule.p1.z);
          at = NX::NxVec3(at.x / 2 + d.x * dist, at.y / 2 + d.y * dist, at.z / 2 + d.z * dist);
          NX::NxVec3 p;
          owner.util->NxPointOBBSqrDist(at, g.box, &p);
          const NX::NxMat33& r = g.box.rot;
          impact = NX::NxVec3(g.box.center.x + r.M[0][0] * p.x + r.M[0][1] * p.y + r.M[0][2] * p.z,
                              g.box.center.y + r.M[1][0] * p.x + r.M[1][1] * p.y + r.M[1][2] * p.z,
                              g.box.center.z + r.M[2][0] * p.x + r.M[2][1] * p.y + r.M[2][2] * p.z);
        }
        break;
      case TOUCHED_SPHERE:
        hit = owner.util->NxSweepCapsuleSphere(capsule, g.sphere, d, best, dist, impact, normal) && dist > 0;
        break;
      case TOUCHED_CAPSULE:
        hit = owner.util->NxSweepCapsuleCapsule(capsule, g.capsule, d, best, dist, impact, normal) && dist > 0;
        break;
      default: break;
    }
    if (!hit || (found && !(dist < best)) || dist > best) continue;
    found = true;
    best = dist;
    c.pos = g.offset + VecD(impact.x, impact.y, impact.z);
    c.normal.set(normal.x, normal.y, normal.z);
    c.distance = dist;
    c.triangle = tri;
    c.geom = &g;
  }
  return found;
}
} // namespace MV

// The core's moving: the up, side and down passes of a displacement, the
// slide of one pass, and the slide target.
#include "physics/kcontroller/capsule_sweeper.h"

#include <cmath>

namespace MV {
namespace NX = Platform::PhysX;

namespace {
Bool SweepIsZero(const VecD& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// The up part of a triangle's normal, by its winding.
Dbl SweepTriangleNormalUp(const NX::NxTriangle& t, Int up) {
  Vec a(t.verts[0].x, t.verts[0].y, t.verts[0].z), b(t.verts[1].x, t.verts[1].y, t.verts[1].z),
      c(t.verts[2].x, t.verts[2].y, t.verts[2].z);
  Vec n = Cross(b - a, c - a);
  n.normalize();
  return n[up];
}
} // namespace

VecD SlideTarget(const VecD& target, const VecD& current, const Vec& dir, const Vec& normal, Flt normal_factor,
                 Flt tangent_factor, Bool normalize) {
  VecD n(normal), r = VecD(dir) - n * (2 * Dot(VecD(dir), n)); // dir reflected on the normal
  r.normalize();
  VecD rn = n * Dot(r, n), rt = r - rn;
  Dbl  a = (target - current).length();
  VecD t = current;
  if (normal_factor != 0) {
    if (normalize) rn.normalize();
    t += rn * (normal_factor * a);
  }
  if (tangent_factor != 0) {
    if (normalize) rt.normalize();
    t += rt * (tangent_factor * a);
  }
  return t;
}

SlideResult CapsuleSweeper::slide(SweptVolume& volume, const VecD& dir, Int max_iterations, Flt min_dist) {
  SlideResult res;
  if (SweepIsZero(dir)) return res;
  VecD current = volume.center, target = current + dir;
  lastHitTriValid = false;
  for (Int i = 0; i < max_iterations; i++) {
    refreshGeoms(volume.motionBox(current, target - current, skinWidth, upDirection));
    VecD motion = target - current;
    Dbl  l = motion.length();
    if (l < min_dist) break;
    motion /= l;
    if (Dot(motion, dir) <= 0) break; // pushed back against the wish
    Vec d(motion);
    res.swept = true;
    SweepContact c;
    if (!nearestContact(volume, current, d, skinWidth + Flt(l), c)) {
      current = target;
      break;
    }
    if (c.triangle >= 0) {
      lastHitTri = worldTris[c.triangle];
      lastHitTriValid = true;
    }
    if (reportHits && owner.report) {
      NxControllerShapeHit h;
      h.controller = owner.controller;
      h.shape = c.geom->shape;
      h.worldPos = c.pos;
      h.worldNormal = c.normal;
      h.id = c.triangle >= 0 ? triIndexes[c.triangle] : 0;
      h.dir = d;
      h.length = Flt(l);
      owner.report->onShapeHit(h);
    }
    contactUp = c.pos[upDirection];
    res.contacts++;
    if (c.distance > skinWidth) current += motion * Dbl(c.distance - skinWidth);
    Vec n = c.normal;
    // No climbing in a retry: the obstacle is a wall. The slide down a slope
    // keeps the slope's normal, or it would only push into the slope.
    if (retry && !normalizedSlide) {
      n[upDirection] = 0;
      n.normalize();
    }
    target = SlideTarget(target, current, d, n, 0, 1, normalizedSlide);
  }
  volume.center = current;
  return res;
}

void CapsuleSweeper::moveVolume(SweptVolume& volume, const VecD& disp, UInt active_groups, Flt min_dist,
                                UInt& flags, Bool limited_climbing) {
  owner.activeGroups = active_groups;
  blocked = false;
  Int  up = upDirection;
  Dbl  start = volume.center[up], bottom = start - volume.halfHeight;
  Dbl  step = disp[up] > 0 ? 0 : stepOffset;
  UInt result = 0;

  VecD up_vec(0, 0, 0), down_vec(0, 0, 0), side_vec = disp;
  up_vec[up] = disp[up] > 0 ? disp[up] : 0;
  down_vec[up] = disp[up] < 0 ? disp[up] : 0;
  side_vec[up] = 0;
  Bool side_moves = !SweepIsZero(side_vec);
  if (side_moves) up_vec[up] += step;

  VecD motion;
  for (Int a = 0; a < 3; a++) motion[a] = Max(up_vec[a], Max(side_vec[a], down_vec[a]));
  refreshGeoms(volume.motionBox(volume.center, motion, skinWidth, up));

  // Up: the wish's rise and the lift for steps, without hit reports.
  if (!retry) {
    pass = 0;
    reportHits = false;
    SlideResult r = slide(volume, up_vec, maxIterations, min_dist);
    if (r.swept && r.contacts) {
      result |= CCT_COLLISION_UP;
      step = Min(step, volume.center[up] - start); // only as far as the centre rose
    }
  }

  // Sideways.
  pass = 1;
  reportHits = true;
  if (slide(volume, side_vec, maxIterations, min_dist).contacts) result |= CCT_COLLISION_SIDES;

  // Down: the wish's fall, the lift undone.
  pass = 2;
  if (side_moves) down_vec[up] -= step;
  lastHitTriValid = false;
  if (slide(volume, down_vec, 1, min_dist).contacts) {
    result |= CCT_COLLISION_DOWN;
    if (!handleSlopes) {
      flags = result;
      return;
    }
    if (limited_climbing && contactUp > bottom + step) {
      blocked = true; // a step higher than the step offset
      if (!retry) return;
    }
  }

  // Too steep to stand on: slide down it in the retry.
  if (handleSlopes && lastHitTriValid && disp[up] < 0) {
    Dbl n = SweepTriangleNormalUp(lastHitTri, up);
    if (n >= 0 && n < slopeLimit) {
      blocked = true;
      if (!retry) return;
      normalizedSlide = true;
      Dbl d = Max(volume.center[up] - start, 0.0) + std::fabs(disp[up]);
      if (min_dist > d) min_dist = Flt(d / 10);
      VecD down(0, 0, 0);
      down[up] = -d;
      slide(volume, down, maxIterations, min_dist);
      normalizedSlide = false;
    }
  }
  flags = result;
}
} // namespace MV

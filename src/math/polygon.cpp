/*
 * Cuts polygons by a plane, builds the convex outline of 2D points and edits loops of vertex
 * indices. Both plane functions go through the _SplitPoly template; the outline comes from sorting
 * points by slope around a pivot and dropping those that make no right turn. The Poly methods
 * share cached state: clockwise() derives winding from the corner angles, computing them first
 * unless angled is set.
 */
#include "math/polygon.h"

#include "base/reorder.h"
#include "math/polygon_split.h"

namespace MV {
// --- clipping and splitting ------------------------------------------------------------------------------
namespace {
const Vec& PosOf(const Vec& v) { return v; }
Vec LerpOf(const Vec& a, const Vec& b, Flt s) { return a + (b - a) * s; }
} // namespace

void ClipPoly(const Memc<Vec>& poly, const Plane& plane, Memc<Vec>& out) {
  // The cast gives the null a type, since T cannot be deduced from a bare null.
  _SplitPoly(poly, plane, static_cast<Memc<Vec>*>(null), out, PosOf, LerpOf);
}
void SplitPoly(const Memc<Vec>& poly, const Plane& plane, Memc<Vec>& front, Memc<Vec>& back) {
  _SplitPoly(poly, plane, &front, back, PosOf, LerpOf);
}

// --- convex outline --------------------------------------------------------------------------------------
namespace {
struct HullPoint {
  Flt x, y, slope, dist; // slope from the pivot; dist grows with the distance along that slope
};

// Larger first, NaN after every number: a total order, which the sort needs.
Int CompareDown(Flt a, Flt b) {
  if (a > b) return -1;
  if (a < b) return 1;
  Bool na = a != a, nb = b != b;
  return na == nb ? 0 : na ? 1 : -1;
}
// By falling slope (the pivot and the points straight above it first), and
// along one slope nearest first, so that points on a hull side lie before
// its far end and drop out when it comes.
Int CompareHull(const HullPoint& a, const HullPoint& b) {
  if (Int r = CompareDown(a.slope, b.slope)) return r;
  return CompareDown(b.dist, a.dist);
}
} // namespace

// points must not lie inside out, which is cleared before they are read.
void CreateConvex2D(Memc<Vec>& out, const Vec* points, Int count) {
  out.clear();
  if (count < 1 || !points) return;
  if (count == 1) {
    out.New().set(points[0].x, points[0].y, 0);
    return;
  }
  Int pivot = count - 1;
  for (Int i = count - 2; i >= 0; i--) {
    const Vec &p = points[i], &b = points[pivot];
    if (p.x < b.x || (p.x == b.x && p.y < b.y)) pivot = i;
  }
  const Vec2 origin = points[pivot].xy();
  Memc<HullPoint> sorted;
  sorted.setNum(count);
  for (Int i = 0; i < count; i++) {
    Flt x = points[i].x, y = points[i].y, dx = x - origin.x, dy = y - origin.y;
    // dx is never negative, as the pivot has the smallest x; at 0 the largest float stands in for
    // a vertical slope.
    Flt slope = dx ? dy / dx : dy >= 0 ? 3.4028235e38f : -3.4028235e38f;
    sorted[i] = HullPoint{x, y, slope, dx + Abs(dy)};
  }
  sorted.sort(CompareHull);

  out.New().set(sorted[0].x, sorted[0].y, 0);
  out.New().set(sorted[1].x, sorted[1].y, 0);
  for (Int i = 2; i < count; i++) {
    Vec2 s(sorted[i].x, sorted[i].y);
    while (out.elms() > 1) {
      Vec2 a = out[out.elms() - 2].xy() - s, b = out.last().xy() - s;
      // Positive means a right turn at the last point: (0,0), (0,1), then (1,1) gives 1, so (0,1)
      // stays. Zero is collinear and drops it, as does a left turn.
      if (a.y * b.x - b.y * a.x > 0) break;
      out.removeLast();
    }
    out.New().set(s, 0);
  }
}

// --- loops of vertex indices -----------------------------------------------------------------------------
void Poly::computeAngle(MemlNode* node) {
  MemlNode* prev = node->prev() ? node->prev() : corners.last();
  MemlNode* next = node->next() ? node->next() : corners.first();
  Vec2 at = pos[Of(node).index].xy();
  Flt a = AngleBetween(pos[Of(prev).index].xy() - at, pos[Of(next).index].xy() - at);
  // Counts in full turns and keeps the fraction: -PI/2 is -0.25, less its floor of -1 is 0.75,
  // giving 3*PI/2.
  Flt v = a * 0.15915494f;
  Of(node).angle = (v - Flt(Floor(v))) * 6.2831855f;
}

void Poly::computeAngles() {
  if (!corners.elms()) return;
  for (MemlNode* node = corners.first(); node; node = node->next()) computeAngle(node);
  angled = true;
}

void Poly::removeVtx(MemlNode* corner) {
  if (!corner) return;
  MemlNode* prev = corner->prev() ? corner->prev() : corners.last();
  MemlNode* next = corner->next() ? corner->next() : corners.first();
  corners.remove(corner);
  if (!corners.elms()) {
    winding = 0;
    angled = false;
    return;
  }
  if (angled) {
    computeAngle(prev);
    // When two corners become one, both neighbours are the same node.
    if (next != prev) computeAngle(next);
  }
}

// Both bridge corners appear twice: A B C joined at B to X Y Z at Y gives A B Y Z X Y B C. other's
// indices must refer to this loop's pos, and user values restart at 0.
void Poly::join(const Poly& other, const MemlNode* corner, const MemlNode* other_corner) {
  Poly joined(pos, tag);
  auto add = [&](const MemlNode* node) { joined.corners.New() = Corner{Of(node).index, 0, 0}; };
  for (const MemlNode* n = corners.first(); n; n = n->next()) {
    add(n);
    if (n == corner) break;
  }
  for (const MemlNode* n = other_corner; n; n = n->next()) add(n);
  for (const MemlNode* n = other.corners.first(); n; n = n->next()) {
    add(n);
    if (n == other_corner) break;
  }
  for (const MemlNode* n = corner; n; n = n->next()) add(n);
  if (angled || other.angled) joined.computeAngles();
  Swap(this, &joined, sizeof(Poly)); // the old loop goes with joined
}

Bool Poly::clockwise() {
  if (!winding) {
    if (!corners.elms()) return false;
    if (!angled) computeAngles();
    Dbl sum = 0;
    Int counted = 0;
    for (const MemlNode* n = corners.first(); n; n = n->next()) {
      Flt a = Of(n).angle;
      if (a > EPS && a < 6.283150307178651) {
        sum += a;
        counted++;
      }
    }
    // A square's corners are PI/2 each, 2*PI in all, or 3*PI/2 each, 6*PI in all; against 4*PI
    // only the second stores 2.
    winding = sum > counted * 3.141592653589793 ? 2 : 1;
  }
  return winding == 2;
}

// Two corners count their segment there and back: 3 apart gives 6.
Flt Poly::perimeter() const {
  if (corners.elms() < 2) return 0;
  Flt length = 0;
  for (const MemlNode* n = corners.first(); n; n = n->next()) {
    const MemlNode* next = n->next() ? n->next() : corners.first();
    length += Dist(pos[Of(n).index].xy(), pos[Of(next).index].xy());
  }
  return length;
}
} // namespace MV

// Index:
//   editing    New, remove, del, rol, ror, reverse, updateTotalLengths
//   the path   length, pos
//   drawing    draw, DrawWaypoint
//   files      saveData, loadData, save, load; the cache
#include "game/waypoint.h"

#include "base/cache_loader.h"
#include "base/global_order.h"
#include "base/reorder.h"
#include "file/file.h"
#include "graphics/vtx_ind_buf.h"
#include "math/color.h"
#include "math/scalar.h"

namespace MV::Game {
// --- editing ------------------------------------------------------------------------------------
Waypoint& Waypoint::New(const Vec& pos) { return New(points.elms(), pos); }

Waypoint& Waypoint::New(Int index, const Vec& pos) {
  Int n = points.elms();
  // An index outside the list is clamped: with 3 points, 9 appends and -2 inserts at the front.
  index = index < 0 ? 0 : index > n ? n : index;
  points.New();
  // Runs from the end down, so each point is copied before it is overwritten.
  for (Int i = n; i > index; i--) points[i] = points[i - 1];
  points[index].pos = pos;
  return updateTotalLengths();
}

Waypoint& Waypoint::remove(Int index) {
  points.remove(index);
  return updateTotalLengths();
}

Waypoint& Waypoint::del() {
  points.del();
  loopMode = WAYPOINT_SINGLE;
  return *this;
}

Waypoint& Waypoint::rol() {
  // The stored lengths move along with their points, so they have to be counted again from the new
  // first point.
  _RotateOrder(points.data(), points.elms(), sizeof(Point), -1);
  return updateTotalLengths();
}

Waypoint& Waypoint::ror() {
  _RotateOrder(points.data(), points.elms(), sizeof(Point), 1);
  return updateTotalLengths();
}

Waypoint& Waypoint::reverse() {
  _ReverseOrder(points.data(), points.elms(), sizeof(Point));
  return updateTotalLengths();
}

// Each point stores the way from the first point to itself: (0, 0), (3, 0), (3, 4) give 0, 3, 7.
// length() and pos() read these numbers, so code that moves a point directly must call this
// afterwards.
Waypoint& Waypoint::updateTotalLengths() {
  Flt total = 0;
  for (Int i = 0; i < points.elms(); i++) {
    if (i) total += Dist(points[i - 1].pos, points[i].pos);
    points[i].totalLength = total;
  }
  return *this;
}

// --- the path ------------------------------------------------------------------------------------
Flt Waypoint::length() const {
  Int n = points.elms();
  if (n < 2) return 0;
  Flt last = points[n - 1].totalLength;
  // The stored lengths leave out the closing segment, so a loop adds it here. For totals 0, 3, 7
  // with the ends 5 apart, a single way is 7, a loop 12 and a ping-pong 14, there and back.
  switch (loopMode) {
    case WAYPOINT_LOOP: return last + Dist(points[n - 1].pos, points[0].pos);
    case WAYPOINT_PING_PONG: return 2 * last;
    default: return last;
  }
}

namespace {
// The number of points whose total length is at most d (by bisection).
Int PointsUpTo(const Mems<Waypoint::Point>& p, Flt d) {
  // Points before lo have a total of at most d, those from hi on a larger one, provided the totals
  // grow. For totals 0, 3, 7 and d 5 the result is 2, so the segment runs from point 1 to point 2.
  Int lo = 0, hi = p.elms();
  while (lo < hi) {
    Int mid = (lo + hi) / 2;
    if (p[mid].totalLength <= d) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// The way along segment r -> s at total length d; a segment of no length gives r.
Flt SegmentT(Flt d, Flt r_total, Flt length) { return length ? (d - r_total) / length : 0; }
} // namespace

Vec Waypoint::pos(Flt distance, Bool smooth) const {
  Int n = points.elms();
  if (!n) return Vec(0, 0, 0);
  if (n == 1) return points[0].pos;
  auto at = [&](Int i) -> const Vec& { return points[Mod(i, n)].pos; };

  if (loopMode == WAYPOINT_LOOP || loopMode == WAYPOINT_PING_PONG) {
    Flt f = length(), d = 0;
    // The distance wraps round the whole way: 17 on a loop of 12 becomes 5. A way of no length
    // keeps d at 0 and avoids dividing by it.
    if (f > 0) d = Frac(distance, f);
    if (!(d >= 0)) d = 0; // a NaN distance or length
    // The second half is the way back: with f 14, d 10 becomes 4, the same place as on the way
    // out.
    if (loopMode == WAYPOINT_PING_PONG && d > f / 2) d = f - d;
    // Stored total lengths need not grow: the search is held inside the array.
    Int lo = PointsUpTo(points, d);
    if (lo < 1) lo = 1;
    Int r, s;
    Flt t;
    if (lo >= n) {
      if (loopMode == WAYPOINT_PING_PONG) return points[n - 1].pos; // the turning point
      // Past the last stored total the loop is on its closing segment, whose length isn't stored
      // and is measured here. With totals 0, 3, 7 and 5 to close, d 10 gives t = 3 / 5 = 0.6.
      r = n - 1, s = 0;
      t = SegmentT(d, points[r].totalLength, Dist(points[r].pos, points[s].pos));
    } else {
      r = lo - 1, s = lo;
      t = SegmentT(d, points[r].totalLength, points[s].totalLength - points[r].totalLength);
    }
    if (!t) return points[r].pos;
    if (!smooth) return Lerp(at(r), at(s), t);
    // The outer neighbours wrap round the list, so on the first segment the point before is the
    // last one.
    return Lerp4(at(r - 1), at(r), at(s), at(s + 1), t);
  }

  // Written as a negation so that a NaN distance gives the first point as well.
  if (!(distance > 0)) return points[0].pos;
  if (distance >= length()) return points[n - 1].pos;
  Int lo = PointsUpTo(points, distance);
  // Held to 1..n - 1 so that both lo - 1 and lo are points of the list, even when loaded totals
  // are out of order.
  lo = lo < 1 ? 1 : lo > n - 1 ? n - 1 : lo;
  const Point &r = points[lo - 1], &s = points[lo];
  Flt t = SegmentT(distance, r.totalLength, s.totalLength - r.totalLength);
  if (!t) return r.pos;
  if (!smooth) return Lerp(r.pos, s.pos, t);
  // An open way has no neighbours beyond its ends, so the end point itself is used twice: with two
  // points the four are 0, 0, 1, 1.
  return Lerp4(points[lo - 2 > 0 ? lo - 2 : 0].pos, r.pos, s.pos, points[lo + 1 < n - 1 ? lo + 1 : n - 1].pos, t);
}

// --- drawing -----------------------------------------------------------------------------------
void DrawWaypoint(const Vec& pos, const Color& color, Flt radius) {
  if (!color.a) return;
  VI.color(color);
  Vec xy[8], yz[8];
  // Eight points 45 degrees apart on two circles, one in the xy plane and one in the yz plane; the
  // & 7 below joins the last point to the first.
  for (Int i = 0; i < 8; i++) {
    Flt a = i * (PI / 4), s = Sin(a), c = Cos(a);
    xy[i] = pos + Vec(c, s, 0) * radius;
    yz[i] = pos + Vec(0, s, c) * radius;
  }
  for (Int i = 0; i < 8; i++) {
    VI.line(xy[i], xy[(i + 1) & 7]);
    VI.line(yz[i], yz[(i + 1) & 7]);
  }
  VI.end();
}

void Waypoint::draw(const Color& point_color, const Color& line_color, Flt radius) const {
  Int n = points.elms();
  if (line_color.a) {
    VI.color(line_color);
    Vec  up(0, radius, 0);
    auto join = [&](const Vec& a, const Vec& b) {
      VI.line(a - up, b - up);
      VI.line(a + up, b + up);
    };
    for (Int i = 1; i < n; i++) join(points[i - 1].pos, points[i].pos);
    // With two points the closing line would only repeat the one already drawn.
    if (loopMode == WAYPOINT_LOOP && n > 2) join(points[n - 1].pos, points[0].pos);
    VI.end();
  }
  if (point_color.a && radius > 0.000035f)
    for (Int i = 0; i < n; i++) DrawWaypoint(points[i].pos, point_color, radius);
}

// --- files ---------------------------------------------------------------------------------------
namespace {
constexpr UInt WPNT_TAG = 0x544E5057; // "WPNT"
} // namespace

Bool Waypoint::saveData(File& f) const {
  f.cmpUIntV(0).putInt(points.elms());
  // The points are written as they lie in memory, stored lengths included, so the layout of Point
  // is part of the format. loadData() must read the same fields in the same order.
  f.put(points.data(), points.elms() * Int(sizeof(Point)));
  f.putByte(Byte(loopMode));
  return f.writeOK();
}

Bool Waypoint::save(File& f) const {
  f.putUInt(WPNT_TAG);
  return saveData(f);
}

Bool Waypoint::loadData(File& f) {
  UInt version;
  Int  n;
  Byte mode;
  // The count is checked against the bytes left before anything is made.
  if (f.getUIntV(version) && version == 0 && f.get(&n, 4) && n >= 0 && n <= f.left() / I64(sizeof(Point))) {
    points.setNum(n);
    // Data that ends early falls through to del(), so a failed load leaves an empty single way and
    // never half of the points.
    if (f.get(points.data(), n * Int(sizeof(Point))) && f.get(&mode, 1)) {
      // Any byte is accepted; a mode other than loop or ping-pong is treated as a single way by
      // length(), pos() and draw().
      loopMode = mode;
      return true;
    }
  }
  del();
  return false;
}

Bool Waypoint::load(File& f) {
  UInt tag;
  if (!f.get(&tag, 4) || tag != WPNT_TAG) {
    del();
    return false;
  }
  return loadData(f);
}

Bool Waypoint::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  Bool ok = save(f);
  // close() comes first in the test so that it runs even when writing failed, and its own failure
  // makes the save fail too.
  return f.close() && ok;
}

Bool Waypoint::load(const Str& name) {
  if (ResourceLoader<Waypoint>) return ResourceLoader<Waypoint>(*this, name); // the tests' stand-in
  File f;
  if (!f.readTry(name)) {
    del();
    return false;
  }
  return load(f);
}

MV_GLOBAL_ORDER(GlobalOrder::WAYPOINTS) Cache<Waypoint> Waypoints;
} // namespace MV::Game

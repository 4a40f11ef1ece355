// Game::Waypoint: a named path of points placed in the world editor, along
// which the game moves characters and cameras (patrol routes, camera paths,
// walking targets). It answers the position at a distance along the path,
// straight from point to point or on a smooth curve, in three loop modes.
// Waypoints are "WPNT" files shared through the cache Game::Waypoints.
#pragma once
#include "base/cache.h"
#include "base/mems.h"
#include "math/vec.h"

namespace MV {
struct Color;
struct File;
namespace Game {
enum WAYPOINT_LOOP_MODE : Int {
  WAYPOINT_SINGLE,    // from the first point to the last
  WAYPOINT_LOOP,      // after the last point back to the first, and again
  WAYPOINT_PING_PONG, // to the last point and back
};

struct Waypoint {
  struct Point {
    Vec pos;
    Flt totalLength; // from the first point along the path: the straight distances summed
  };
  static_assert(sizeof(Point) == 16);

  Int         loopMode = WAYPOINT_SINGLE; // any other value works as WAYPOINT_SINGLE
  Mems<Point> points;

  // Appending and inserting (before index, clamped to 0..count) a point;
  // removing one (an index outside does nothing). Each recomputes the total
  // lengths.
  Waypoint& New(const Vec& pos);
  Waypoint& New(Int index, const Vec& pos);
  Waypoint& remove(Int index);
  Waypoint& del(); // no points, loop mode 0

  // Every point one place to the front (the first becomes the last), one
  // place to the end (the last becomes the first), the order reversed; each
  // recomputes the total lengths.
  Waypoint& rol();
  Waypoint& ror();
  Waypoint& reverse();
  Waypoint& updateTotalLengths();

  // The length of one run: the last point's total length, plus the way back
  // to the first in WAYPOINT_LOOP, twice it in WAYPOINT_PING_PONG; 0 with
  // fewer than 2 points.
  Flt length() const;
  // The point at that distance along the path (wrapped in the two looping
  // modes, held at the ends in the single one), on straight segments or on
  // a Catmull-Rom curve through the neighbouring points.
  Vec pos(Flt distance, Bool smooth = false) const;

  // Debug drawing through the batcher in the current matrix: each segment as
  // two lines, radius below and above it (the closing one too in
  // WAYPOINT_LOOP with more than 2 points), and every point's marker
  // (DrawWaypoint). A transparent colour draws nothing of its kind.
  void draw(const Color& point_color, const Color& line_color, Flt radius) const;

  // "WPNT", version 0, an Int32 point count, the points (position, total
  // length), the loop mode byte. load: a wrong tag or version, a point count
  // beyond the data and data cut short leave the waypoint empty and fail;
  // the total lengths are taken as stored.
  Bool save(File& f) const;
  Bool load(File& f);
  Bool saveData(File& f) const; // after the tag
  Bool loadData(File& f);
  Bool save(const Str& name) const; // false when the file cannot be written completely
  Bool load(const Str& name);       // also the cache's loader
};
inline Int Elms(const Waypoint& w) { return w.points.elms(); }

// A point's marker: two circles of that radius around pos, 8 lines each, one
// in the plane of x and y and one in that of y and z; nothing for a
// transparent colour.
void DrawWaypoint(const Vec& pos, const Color& color, Flt radius);

// Waypoints by file name.
extern Cache<Waypoint> Waypoints;
} // namespace Game
} // namespace MV

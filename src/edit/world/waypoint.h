// Edit::Waypoint: a named path of points (the game's Game::Waypoint) as a
// global editor object of the world editor, in the group "Waypoints". The
// world build writes each waypoint to the world's "Waypoint/" folder under
// its name, so the name is always kept a valid file name.
//
// Record (an entry of the group's pak): cmpUIntV 1, the global object's
// base record, the name (File::putStr), then the game's waypoint body
// (cmpUIntV 0, UInt point count, the 16-byte points, the loop mode byte).
// Version 0 had no base record: 16 bytes of the rectangle of areas (four
// Int) stood in its place.
#pragma once
#include "edit/world/obj_global.h"
#include "game/waypoint.h"

namespace MV::Edit {
struct Waypoint : ObjGlobal {
  Game::Waypoint waypoint;
  Str            name; // a file name: see CleanWaypointName

  // Named after its id.
  Waypoint();
  // Out of the world editor's selection and lit point.
  ~Waypoint() override;
  Waypoint(const Waypoint&) = default;
  Waypoint& operator=(const Waypoint&) = default;

  Bool is() const override { return waypoint.points.elms() > 0; }
  void setChanged() override; // the base's, then the total lengths
  void setArea() override;    // the points' x and z extent (zero without points)
  Bool save(File& f) const override;
  // Versions 1 and 0; another version, a failing base record or a
  // waypoint body of another version gives false with no points. The name
  // is cleaned as a typed one is.
  Bool load(File& f, const UID& id, const DateTime& time) override;

  Int points() const { return waypoint.points.elms(); }
  const Vec& point(Int i) const { return waypoint.points[i].pos; }
};

// A name the world build can use as a file name: without the characters
// CleanFileName drops and without control characters; a name made of dots
// only (".", "..") becomes empty.
Str CleanWaypointName(const Str& name);
} // namespace MV::Edit

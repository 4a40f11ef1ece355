// Edit::Waypoint: its record, bounds and name.
#include "edit/world/waypoint.h"

#include "base/path.h"
#include "edit/world/world_editor.h"
#include "file/file.h"

namespace MV::Edit {
Str CleanWaypointName(const Str& name) {
  Str  r = CleanFileName(name);
  Str  out;
  // Stays true while only dots have been kept. Skipped control characters don't count, so two dots
  // followed by a tab still give an empty name.
  Bool dots = true;
  for (Int i = 0; i < r.length(); i++) {
    const Char c = r[i];
    if (c < 32) continue;
    dots &= c == u'.';
    out += c;
  }
  return dots ? Str() : out;
}

Waypoint::Waypoint() { name = id.asText(); }

Waypoint::~Waypoint() {
  if (World.waypointSel == this) World.waypointSel = null;
  if (World.waypointLit == this) World.waypointLit = null;
}

void Waypoint::setChanged() {
  ObjGlobal::setChanged();
  waypoint.updateTotalLengths();
}

void Waypoint::setArea() {
  if (!points()) rect = Rect(0, 0, 0, 0);
  else {
    // Starts from the first point instead of an empty rectangle, which would pull the world origin
    // into the extent.
    rect = Rect(Vec2(point(0).x, point(0).z));
    for (Int i = 1; i < points(); i++) rect.include(Vec2(point(i).x, point(i).z));
  }
  setAreaRect();
}

Bool Waypoint::save(File& f) const {
  f.cmpUIntV(1);
  if (!ObjGlobal::save(f)) return false;
  f.putStr(name());
  return waypoint.saveData(f);
}

Bool Waypoint::load(File& f, const UID& id, const DateTime& time) {
  UInt ver;
  Bool ok = f.getUIntV(ver);
  if (ok && ver == 1) ok = ObjGlobal::load(f, id, time);
  else if (ok && ver == 0) {
    Int a[4];
    ok = f.get(a, sizeof(a));
    if (ok) {
      // Version 0 has no base record, so the areas, id and time that ObjGlobal::load would
      // otherwise set are filled in by hand.
      setFromAreas(RectI(a[0], a[1], a[2], a[3]));
      this->id = id;
      this->time = time;
    }
  } else
    ok = false;
  if (!ok) {
    waypoint.del();
    return false;
  }
  // Cleaned again on loading, because the stored name is later used as a file name.
  name = CleanWaypointName(f.getStr());
  return waypoint.loadData(f);
}
} // namespace MV::Edit

/*
 * Changes, compares, merges and stores the settings of an edited world. The area size lives in
 * both the game part and the path part, so resizing the game part is followed by copying its
 * result to the path part. A stamping setter writes the time of the change beside the value, and
 * newerThan and merge go by those times, not by the values. Loading reads into temporaries first
 * and then goes through clamping setters, so a short record leaves plain defaults instead of half
 * a file.
 */
#include "edit/world/world_settings.h"

#include <cmath>

#include "edit/world/heightmap.h"
#include "file/file.h"
#include "file/file_replace.h"

namespace MV::Edit {
namespace {
DateTime SettingsNow() { return DateTime().getUTC(); }
// Stored values may be anything; the setters then hold them in range.
Flt SettingsFinite(Flt v, Flt fallback) { return std::isfinite(v) ? v : fallback; }
} // namespace

WorldSettings& WorldSettings::reset() {
  world.reset();
  path.reset();
  for (DateTime& t : time) t.zero();
  return *this;
}

WorldSettings& WorldSettings::areaSize(Flt size) {
  world.areaSize(size);
  // The size is read back because the game part may have clamped it; passing the argument on could
  // leave the two parts with different sizes.
  path.areaSize(world.areaSize());
  return *this;
}
WorldSettings& WorldSettings::hmRes(Int res) {
  world.hmRes(Heightmap::Resolution(res));
  return *this;
}
WorldSettings& WorldSettings::path2DRes(Int res) {
  world.path2DRes(res);
  return *this;
}
WorldSettings& WorldSettings::decAreaSize() {
  world.decAreaSize();
  hmRes(world.hmRes()); // the game's halving may reach 2
  path.areaSize(world.areaSize());
  return *this;
}
WorldSettings& WorldSettings::incAreaSize() {
  world.incAreaSize();
  path.areaSize(world.areaSize());
  return *this;
}

WorldSettings& WorldSettings::ctrlRadius(Flt v) {
  time[CTRL_RADIUS] = SettingsNow();
  path.ctrlRadius(v);
  return *this;
}
WorldSettings& WorldSettings::ctrlHeight(Flt v) {
  time[CTRL_HEIGHT] = SettingsNow();
  path.ctrlHeight(v);
  return *this;
}
WorldSettings& WorldSettings::maxClimb(Flt v) {
  time[MAX_CLIMB] = SettingsNow();
  path.maxClimb(v);
  return *this;
}
WorldSettings& WorldSettings::maxSlope(Flt v) {
  time[MAX_SLOPE] = SettingsNow();
  path.maxSlope(v);
  return *this;
}
WorldSettings& WorldSettings::cellSize(Flt v) {
  time[CELL_SIZE] = SettingsNow();
  path.cellSize(v);
  return *this;
}

Bool WorldSettings::newerThan(const WorldSettings& o) const {
  // One later time is enough, so two copies can both be newer than the other: one with a later
  // radius, the other with a later slope.
  for (Int i = 0; i < TIMES; i++)
    if (time[i] > o.time[i]) return true;
  return false;
}

Bool WorldSettings::merge(const WorldSettings& o) {
  Bool changed = false;
  for (Int i = 0; i < TIMES; i++) {
    if (!(o.time[i] > time[i])) continue;
    time[i] = o.time[i];
    // The path part's own setters are used here; the stamping ones of this struct would replace
    // the time just taken with now.
    switch (i) {
      case CTRL_RADIUS: path.ctrlRadius(o.path.ctrlRadius()); break;
      case CTRL_HEIGHT: path.ctrlHeight(o.path.ctrlHeight()); break;
      case MAX_CLIMB: path.maxClimb(o.path.maxClimb()); break;
      case MAX_SLOPE: path.maxSlope(o.path.maxSlope()); break;
      case CELL_SIZE: path.cellSize(o.path.cellSize()); break;
      case CELL_HEIGHT: path.cellHeight(o.path.cellHeight()); break;
    }
    changed = true;
  }
  return changed;
}

Bool WorldSettings::save(File& f) const {
  f.cmpUIntV(1);
  world.save(f);
  path.save(f);
  // The times go out in enum order and load reads them back by index, so reordering TIME would
  // change the file form.
  for (const DateTime& t : time) t.save(f);
  return f.writeOK();
}

Bool WorldSettings::load(File& f) {
  UInt version;
  if (!f.getUIntV(version)) {
    reset();
    return false;
  }
  Game::WorldSettings w;
  PathSettings        p;
  DateTime            t[TIMES];
  switch (version) {
    case 0:
      // The version byte was the game world settings' own.
      if (!f.pos(f.pos() - 1) || !w.load(f)) {
        reset();
        return false;
      }
      break;
    case 1:
      if (!w.load(f) || !p.load(f)) {
        reset();
        return false;
      }
      for (DateTime& d : t)
        if (!d.load(f)) {
          reset();
          return false;
        }
      break;
    default: reset(); return false;
  }
  // Through the setters: every value in the range its users can take.
  reset();
  // After the reset world.areaSize() is still the default, which makes it the fallback for a size
  // that is not finite.
  areaSize(SettingsFinite(w.areaSize(), world.areaSize()));
  hmRes(w.hmRes());
  path2DRes(w.path2DRes());
  if (version == 1) {
    const PathSettings def;
    path.areaSize(SettingsFinite(p.areaSize(), world.areaSize()));
    path.ctrlRadius(SettingsFinite(p.ctrlRadius(), def.ctrlRadius()));
    path.ctrlHeight(SettingsFinite(p.ctrlHeight(), def.ctrlHeight()));
    path.maxClimb(SettingsFinite(p.maxClimb(), def.maxClimb()));
    path.maxSlope(SettingsFinite(p.maxSlope(), def.maxSlope()));
    path.cellSize(SettingsFinite(p.cellSize(), def.cellSize()));
    path.cellHeight(SettingsFinite(p.cellHeight(), def.cellHeight()));
    // A version 0 record skips this and keeps zero times, so a stamped setting of another copy
    // wins a merge against it.
    for (Int i = 0; i < TIMES; i++) time[i] = t[i];
  }
  return true;
}

Bool WorldSettings::save(const Str& name) const {
  return WriteReplace(name, [this](File& f) { return save(f); });
}

Bool WorldSettings::load(const Str& name) {
  File f;
  if (!f.readTry(name)) {
    reset();
    return false;
  }
  return load(f);
}
} // namespace MV::Edit

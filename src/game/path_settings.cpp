/*
 * Setters limit their argument before storing it and return the object, so calls can be chained;
 * save and load move the seven values as one fixed sequence behind a version number.
 */
#include "game/path_settings.h"

#include "file/file.h"

namespace MV {
namespace {
// NaN fails the comparison and gives min too; cellSize(0) stores 0.001.
Flt PathAtLeast(Flt v, Flt min) { return v > min ? v : min; }
// NaN fails the test as well and becomes 0.
Flt PathNotNegative(Flt v) { return v >= 0 ? v : 0; }
} // namespace

PathSettings& PathSettings::reset() {
  _areaSize = 32;
  _ctrlRadius = 0.33f;
  _ctrlHeight = 2;
  _maxClimb = 0.7f;
  _maxSlope = 0.7853982f;
  // The default area of 32 divides into 96 such cells a side.
  _cellSize = 1.0f / 3;
  _cellHeight = 0.1f;
  return *this;
}

PathSettings& PathSettings::areaSize(Flt size) { _areaSize = PathAtLeast(size, 0.000035f); return *this; }
PathSettings& PathSettings::ctrlRadius(Flt radius) { _ctrlRadius = PathNotNegative(radius); return *this; }
PathSettings& PathSettings::ctrlHeight(Flt height) { _ctrlHeight = PathNotNegative(height); return *this; }
PathSettings& PathSettings::maxClimb(Flt climb) { _maxClimb = PathNotNegative(climb); return *this; }
PathSettings& PathSettings::maxSlope(Flt slope) {
  _maxSlope = slope < 0 ? 0 : slope > 1.5707964f ? 1.5707964f : slope;
  return *this;
}
PathSettings& PathSettings::cellSize(Flt size) { _cellSize = PathAtLeast(size, 0.001f); return *this; }
PathSettings& PathSettings::cellHeight(Flt height) { _cellHeight = PathAtLeast(height, 0.001f); return *this; }

Bool PathSettings::save(File& f) const {
  // load picks the values by position, so a change of order here must be made there too.
  f.cmpUIntV(0).putFlt(_areaSize).putFlt(_ctrlRadius).putFlt(_ctrlHeight).putFlt(_maxClimb).putFlt(_maxSlope);
  f.putFlt(_cellSize).putFlt(_cellHeight);
  return f.writeOK();
}

Bool PathSettings::load(File& f) {
  UInt version;
  // Filled completely before a member is assigned, so data cut short never leaves a mix of old and
  // new values.
  Flt  v[7];
  if (!f.getUIntV(version) || version != 0 || !f.get(v, sizeof(v))) {
    reset();
    return false;
  }
  _areaSize = v[0], _ctrlRadius = v[1], _ctrlHeight = v[2], _maxClimb = v[3], _maxSlope = v[4];
  _cellSize = v[5], _cellHeight = v[6];
  return true;
}
} // namespace MV

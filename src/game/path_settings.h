// PathSettings: the parameters of a navigation-mesh build - the area the
// tile covers, the walking controller it is made for (radius, height, the
// step it can climb, the steepest slope it walks) and the voxel size of the
// build. Lengths are metres, the slope radians.
#pragma once
#include "base/types.h"

namespace MV {
struct File;

struct PathSettings {
  PathSettings() { reset(); }
  PathSettings& reset(); // 32, 0.33, 2, 0.7, PI/4, 1/3, 0.1

  Flt areaSize() const { return _areaSize; }
  Flt ctrlRadius() const { return _ctrlRadius; }
  Flt ctrlHeight() const { return _ctrlHeight; }
  Flt maxClimb() const { return _maxClimb; }
  Flt maxSlope() const { return _maxSlope; }
  Flt cellSize() const { return _cellSize; }
  Flt cellHeight() const { return _cellHeight; }

  PathSettings& areaSize(Flt size);     // at least 0.000035
  PathSettings& ctrlRadius(Flt radius); // negative ones become 0
  PathSettings& ctrlHeight(Flt height); // negative ones become 0
  PathSettings& maxClimb(Flt climb);    // negative ones become 0
  PathSettings& maxSlope(Flt slope);    // clamped to 0..PI/2
  PathSettings& cellSize(Flt size);     // at least 0.001
  PathSettings& cellHeight(Flt height); // at least 0.001

  // Variable-length version 0, then the seven Flt in the order above.
  Bool save(File& f) const;
  // Another version, or data cut short, restores the defaults and fails.
  Bool load(File& f);

 private:
  Flt _areaSize, _ctrlRadius, _ctrlHeight, _maxClimb, _maxSlope, _cellSize, _cellHeight;
};
} // namespace MV

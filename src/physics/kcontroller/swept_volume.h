// The volume the controller core sweeps: its centre in double precision,
// the distance from the centre down to its bottom, and its kind; the
// capsule adds its radius and height.
#pragma once
#include "math/box.h"

namespace MV {
enum SweptVolumeType : Int {
  SWEPT_BOX     = 0,
  SWEPT_CAPSULE = 1,
};

struct SweptVolume {
  VecD center{0, 0, 0};
  Flt  halfHeight = 0; // centre to bottom along the up axis

  virtual ~SweptVolume() = default;
  virtual Int GetType() const = 0;
  // The box the volume covers at c and at c + d, with the skin on every side.
  virtual BoxD motionBox(const VecD& c, const VecD& d, Flt skin, Int up) const = 0;
};

struct SweptCapsule final : SweptVolume {
  Flt radius = 0;
  Flt height = 0; // between the sphere centres

  SweptCapsule(Flt radius, Flt height, const VecD& center);
  Int  GetType() const override { return SWEPT_CAPSULE; }
  BoxD motionBox(const VecD& c, const VecD& d, Flt skin, Int up) const override;
};
} // namespace MV

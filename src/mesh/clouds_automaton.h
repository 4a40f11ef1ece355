// The cellular automaton behind the cloud volumes: a grid of X x Y x Z
// cells (each side a power of two) with three 0/1 fields per cell (cloud,
// humidity, active) in two generations, and three probabilities per cell in
// percent (keep, humidity, activation).
//
// One step, for every cell i in flat order (i = x + X (y + Y z)), from the
// current generation:
//   n        = OR of active at i +- 1, i +- 2, i +- X, i +- 2X, i +- XY, i +- 2XY
//   cloud    = (active OR cloud) AND (RandomF(100) <= keep)
//   humidity = (humidity AND NOT active) OR (RandomF(100) <= humidity probability)
//   active   = (NOT active AND humidity AND n) OR (RandomF(100) <= activation probability)
// with three fresh draws of the global generator per cell, in that order.
// The neighbours are flat indexes wrapped over all cells, so i +- 1 runs
// into the next row (and the last cell's into the first) even when spheres
// were stamped with clipping.
#pragma once
#include "base/mems.h"
#include "math/vec.h"

namespace MV {
struct Image;

struct VolumetricPoint {
  Int radius = 0, x = 0, y = 0, z = 0; // in voxels
};

struct CloudAutomaton {
  Int  x = 0, y = 0, z = 0; // powers of two
  Bool clip = false;        // spheres are cut at the borders, else they wrap
  // Per cell; generation `cur` is the current one.
  Mems<Byte> cloud[2], humidity[2], active[2];
  Mems<Flt>  keep, humidity_prob, activation_prob;
  Int        cur = 0;

  // The grid with random 0/1 fields (three draws per cell: cloud, humidity,
  // active) and all probabilities 0. Sides must be powers of two.
  void create(Int x, Int y, Int z, Bool clip);
  Int  cells() const { return x * y * z; }

  void probabilities(Flt keep, Flt humidity, Flt activation); // every cell
  // Raises the probabilities of the cells within the sphere's cube to at
  // least w * (90, 4, 0.01), w = BlendSqr(distance / radius).
  void stamp(const VolumetricPoint& sphere);
  void step();

  // A soft "A8" volume X x Y x Z: 255 where cloud is 1, else 0. `image`
  // must already have that size (the generators make it first, so that a
  // size the image layer refuses stops them before any work).
  void toImage(Image& image) const;
};
} // namespace MV

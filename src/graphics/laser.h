// Glowing beams: DrawLaser draws a polyline as a thin three-sided tube
// through the batcher with the Main shader's laser techniques, and
// ElectricityFx keeps a jagged path between given points, randomised anew
// at a fixed interval, drawn as a laser (an electric arc).
#pragma once
#include "base/memc.h"
#include "math/color.h"
#include "math/vec.h"
#include "math/vec2.h"

namespace MV {
// The tube's cross section: the unit directions at 0, 120 and 240 degrees.
extern const Vec2 LaserCrossSection[3];

// Nothing with fewer than 2 points or while the forward renderer gathers
// the objects of one light. Normals ("LaserN") when the colours differ,
// power > 0.0002 and the pass is not the ambient one, else positions only
// ("Laser"). A path whose first and last points are equal is closed and
// has no caps; with `sharp` and more than 2 points the ends come to a
// point. 18 vertices per segment, 3 per cap; coincident points keep the
// previous direction.
void DrawLaser(const Color& color, const Color& color_add, Flt power, Flt radius, Bool sharp, const Vec* point,
               Int points);

struct ElectricityFx {
  Color     color{64, 96, 176, 255};      // the laser's first colour
  Color     color_add{255, 255, 255, 255}; // its second colour
  Flt       power = 5.0f;
  Flt       radius = 0.008f;
  Flt       segment = 0.1f;  // largest distance between generated points
  Flt       jitter = 0.1f;   // radius of each inner point's random offset
  Flt       interval = 0.03f; // seconds between re-randomisations
  Memc<Vec> points;          // the path given
  Flt       timer = 0;       // seconds left until the next re-randomisation
  Memc<Vec> generated;       // the jagged path drawn

  ElectricityFx() = default;

  // Counts the frame time down; once it runs out (at most once a call) the
  // jagged path is made again from `points`: the first point, points every
  // `segment` toward each further point (jittered), the last point. Toward
  // the last point no inner point is made closer than 1.5 x `segment`. A
  // `segment` that is not positive makes no inner points.
  void update();
  void draw() const; // `generated` as a laser, not sharp
};
} // namespace MV

// The cloud automaton's grid, its sphere stamps and its steps. The cell
// count is a power of two, so flat neighbours wrap with a mask.
#include "mesh/clouds_automaton.h"

#include "graphics/image.h"
#include "math/random.h"
#include "math/scalar.h"

namespace MV {
// The grid is used in a fixed order: create() sizes and seeds it, probabilities() or stamp() sets
// the chances, step() advances it as often as wanted, and toImage() reads the result. Two
// generations are held, with cur selecting the one to read, so a step never sees its own output.
// Only generation 0 is seeded, as the first step writes all of generation 1 before it is read.
void CloudAutomaton::create(Int x, Int y, Int z, Bool clip) {
  this->x = x;
  this->y = y;
  this->z = z;
  this->clip = clip;
  cur = 0;
  const Int n = cells();
  for (Int g = 0; g < 2; g++) {
    cloud[g].setNum(n);
    humidity[g].setNum(n);
    active[g].setNum(n);
  }
  for (Int i = 0; i < n; i++) {
    cloud[0][i] = Byte(Random(2u));
    humidity[0][i] = Byte(Random(2u));
    active[0][i] = Byte(Random(2u));
  }
  keep.setNum(n);
  humidity_prob.setNum(n);
  activation_prob.setNum(n);
  probabilities(0, 0, 0);
}

void CloudAutomaton::probabilities(Flt k, Flt h, Flt a) {
  for (Int i = 0; i < cells(); i++) {
    keep[i] = k;
    humidity_prob[i] = h;
    activation_prob[i] = a;
  }
}

// Values are only ever raised, so overlapping spheres keep the larger chance and their order does
// not matter.
void CloudAutomaton::stamp(const VolumetricPoint& s) {
  const Int r = s.radius;
  if (r <= 0) return; // no cell lies within a sphere without size
  for (Int dz = -r; dz <= r; dz++)
    for (Int dy = -r; dy <= r; dy++)
      for (Int dx = -r; dx <= r; dx++) {
        Int cx = s.x + dx, cy = s.y + dy, cz = s.z + dz;
        if (clip) {
          if (cx < 0 || cx >= x || cy < 0 || cy >= y || cz < 0 || cz >= z) continue;
        } else {
          // The mask wraps negative coordinates too: with x = 8, -1 becomes 7 and 8 becomes 0.
          cx &= x - 1;
          cy &= y - 1;
          cz &= z - 1;
        }
        const Flt w = BlendSqr(Sqrt(Flt(dx * dx + dy * dy + dz * dz)) / r);
        // Skips cells of the cube where the falloff has reached zero.
        if (w <= 0) continue;
        const Int i = cx + x * (cy + y * cz);
        // A weight of 0.5 asks for at least 45, 2 and 0.005 percent.
        keep[i] = Max(keep[i], w * 90);
        humidity_prob[i] = Max(humidity_prob[i], w * 4);
        activation_prob[i] = Max(activation_prob[i], w * 0.01f);
      }
}

void CloudAutomaton::step() {
  const Int   n = cells(), mask = n - 1, xy = x * y;
  const Int   off[6] = {1, 2, x, 2 * x, xy, 2 * xy};
  const Byte *c = cloud[cur].data(), *h = humidity[cur].data(), *a = active[cur].data();
  Byte *      nc = cloud[cur ^ 1].data(), *nh = humidity[cur ^ 1].data(), *na = active[cur ^ 1].data();
  const Flt * pk = keep.data(), *ph = humidity_prob.data(), *pa = activation_prob.data();
  Randomizer& rnd = Random;
  for (Int i = 0; i < n; i++) {
    Byte near = 0;
    // For n = 512, cell 0 minus 1 wraps to 511.
    for (Int k = 0; k < 6; k++) near |= a[(i + off[k]) & mask] | a[(i - off[k]) & mask];
    const Byte act = a[i];
    // All three draws are made before any is used, so each cell consumes the same count whatever
    // its fields hold, and the random sequence stays aligned.
    const Bool keep_draw = rnd.f(100) <= pk[i];
    const Bool hum_draw = rnd.f(100) <= ph[i];
    const Bool act_draw = rnd.f(100) <= pa[i];
    nc[i] = Byte((act | c[i]) & Byte(keep_draw));
    // Fields hold just 0 or 1, so act ^ 1 is a logical NOT; an active cell loses its humidity
    // unless the draw restores it.
    nh[i] = Byte((h[i] & (act ^ 1)) | Byte(hum_draw));
    na[i] = Byte(((act ^ 1) & h[i] & near) | Byte(act_draw));
  }
  // Makes the generation just written current; the old one is overwritten by the next step.
  cur ^= 1;
}

void CloudAutomaton::toImage(Image& image) const {
  // An image of another size is left untouched.
  if (!image.is() || image.x() != x || image.y() != y || image.z() != z) return;
  const Byte* c = cloud[cur].data();
  for (Int k = 0; k < z; k++)
    for (Int j = 0; j < y; j++)
      for (Int i = 0; i < x; i++) image.pixel3D(i, j, k, c[i + x * (j + y * k)] ? 255u : 0u);
}
} // namespace MV

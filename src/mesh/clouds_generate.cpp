// The cloud volume generators: the automaton's result as a soft image,
// worked on in memory, then moved into a volume texture.
#include "mesh/clouds_generate.h"

#include <cstring>

#include "graphics/image.h"
#include "math/random.h"
#include "math/scalar.h"

namespace MV {
namespace {
constexpr Int CLOUD_STEPS = 24;

// The power-of-two side for a requested size (at least 1); 0 when too big.
Int Side(Int size) {
  if (size <= 1) return 1;
  if (size > (1 << 30)) return 0;
  return Int(CeilPow2(UInt(size)));
}

// The soft image of the grid's size, or false (image left empty).
Bool MakeSoft(Image& image, Int x, Int y, Int z) {
  if (!x || !y || !z || ULong(x) * ULong(y) * ULong(z) > 0x7FFFFFFFull) {
    image.del();
    return false;
  }
  return image.createSoftTry(x, y, z, IMAGE_A8);
}

// A one-level "A8" volume texture of the same size takes the soft image's
// voxels, row by row, and its place; on failure the image is left empty.
void ToVolumeTexture(Image& image) {
  Image vol;
  if (!vol.createTry(image.x(), image.y(), image.z(), IMAGE_A8, IMAGE_VOLUME, 1) || !vol.lock(LOCK_WRITE)) {
    image.del();
    return;
  }
  const Bool same = vol.hwType() == image.hwType();
  for (Int z = 0; z < image.z(); z++)
    for (Int y = 0; y < image.y(); y++) {
      if (same) {
        std::memcpy(vol.data() + ULong(y) * vol.pitch() + ULong(z) * vol.pitch2(),
                    image.data() + ULong(y) * image.pitch() + ULong(z) * image.pitch2(), size_t(image.x()));
      } else {
        for (Int x = 0; x < image.x(); x++) vol.color3D(x, y, z, image.color3D(x, y, z));
      }
    }
  vol.unlock();
  Swap(image, vol);
}

// Spheres across the grid, as the generator's comment tells.
void MakeSpheres(Mems<VolumetricPoint>& spheres, Int n, Int X, Int Y, Int Z, Bool centred) {
  spheres.setNum(n);
  for (Int i = 0; i < n; i++) {
    VolumetricPoint& s = spheres[i];
    if (centred) {
      s.x = Random(X / 3, 2 * X / 3);
      s.y = Random(Y / 3, 2 * Y / 3);
      s.z = Random(Z / 3, 2 * Z / 3);
      const Int rz = Random(Z / 2, Z), ry = Random(Y / 2, Y), rx = Random(X / 2, X);
      const Int border = Min(Min(Min(s.x, X - 1 - s.x), Min(s.y, Y - 1 - s.y)), Min(s.z, Z - 1 - s.z));
      s.radius = Min(Min(rz, ry), Min(rx, border));
    } else {
      s.x = Random(0, X - 1);
      s.y = Random(Y / 3, 2 * Y / 3);
      s.z = Random(0, Z - 1);
      s.radius = Random(Y / 2, Y);
    }
  }
}

// Every voxel times the two detail factors: the detail at the voxel and at
// the voxel shifted by half the detail's size, each wrapped by its size.
void Modulate(Image& image, Image& detail) {
  const Bool locked = detail.lockMode() != LOCK_NONE;
  if (!locked && !detail.lock(LOCK_READ)) return;
  const Int dx = detail.x(), dy = detail.y(), dz = detail.z();
  if (dx > 0 && dy > 0 && dz > 0)
    for (Int z = 0; z < image.z(); z++)
      for (Int y = 0; y < image.y(); y++)
        for (Int x = 0; x < image.x(); x++) {
          const Flt d1 = Flt(detail.pixel3D(x % dx, y % dy, z % dz) & 0xFF);
          const Flt d2 = Flt(detail.pixel3D((x + dx / 2) % dx, (y + dy / 2) % dy, (z + dz / 2) % dz) & 0xFF);
          const Flt v = (d1 * 0.0107843f + 0.25f) * (d2 * 0.0107843f + 0.25f) * Flt(image.pixel3D(x, y, z) & 0xFF);
          image.pixel3D(x, y, z, UInt(Mid(Round(v), 0, 255)));
        }
  if (!locked) detail.unlock();
}
} // namespace

void CreateVolumetricDetail(Image& image, Int x, Int y, Int z) {
  const Int X = Side(x), Y = Side(y), Z = Side(z);
  if (!MakeSoft(image, X, Y, Z)) return;
  CloudAutomaton a;
  a.create(X, Y, Z, false);
  a.probabilities(90, 4, 0.01f);
  for (Int i = 0; i < CLOUD_STEPS; i++) a.step();
  a.toImage(image);
  ToVolumeTexture(image);
}

void CreateVolumetricCloud(Image& image, Image* detail, Int x, Int y, Int z, Byte blur, Bool centred, Int points,
                           VolumetricPoint* point) {
  // 1.
  const Int X = Side(x), Y = Side(y), Z = Side(z);
  if (!MakeSoft(image, X, Y, Z)) return;
  Mems<VolumetricPoint> made;
  if (points > 0 && !point) {
    MakeSpheres(made, points, X, Y, Z, centred);
    point = made.data();
  }
  // 2-3.
  CloudAutomaton a;
  a.create(X, Y, Z, centred);
  for (Int i = 0; i < points; i++) a.stamp(point[i]);
  for (Int i = 0; i < CLOUD_STEPS; i++) a.step();
  a.toImage(image);
  image.blurX(blur, centred).blurY(blur, true).blurZ(blur, centred);
  // 4.
  if (detail && detail->is()) Modulate(image, *detail);
  // 5.
  for (Int k = 0; k < Z; k++)
    for (Int i = 0; i < X; i++) {
      image.pixel3D(i, 0, k, 0);
      image.pixel3D(i, Y - 1, k, 0);
    }
  // 6.
  ToVolumeTexture(image);
}
} // namespace MV

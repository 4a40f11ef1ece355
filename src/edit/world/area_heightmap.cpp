// Edit::Area: the heightmap operations and queries.
#include <cmath>

#include "edit/world/area.h"
#include "edit/world/world_editor.h"
#include "graphics/display.h"
#include "math/scalar.h"

namespace MV::Edit {
// An existing heightmap is kept as it is. The grid level is divided by the area size because
// stored heights count in area sizes: level 16 at size 64 becomes 0.25, which hmHeight multiplies
// back to 16.
void Area::hmCreate(Bool smooth, Bool undo) {
  if (_heightmap) return;
  if (undo) setUndo();
  markChanged(null);
  _heightmap = new Heightmap;
  const MaterialPtr material = World.hmCreateMaterial ? World.hmCreateMaterial() : MaterialPtr();
  _heightmap->create(World.hmRes(), World.gridLevel / World.areaSize(), material, smooth, hmL(), hmR(), hmB(), hmF(),
                     hmLB(), hmLF(), hmRB(), hmRF());
}

void Area::hmDel() {
  if (!_heightmap) return;
  // Before the delete, so that the undo state is taken while the heightmap still exists.
  setUndo();
  markChanged(null);
  delete _heightmap;
  _heightmap = null;
}

void Area::hmChanged() {
  // Only the mesh goes; the heights stay, and hmBuild makes the mesh from them again.
  if (_heightmap) _heightmap->mesh.del();
}

void Area::hmBuild(Bool ambientOcclusion, Bool removeUnused, Bool createBase, Heightmap::Workspace* ws) {
  if (!_heightmap) return;
  // A setting above 2 falls back to 0; hmUpdateNormals applies the same rule, so both work at one
  // quality.
  const Int quality = World.hmQuality > 2 ? 0 : World.hmQuality;
  _heightmap->build(_heightmap->mesh, quality, 0.1875f * World.areaSize(), ambientOcclusion, removeUnused, createBase,
                    ws, hmL(), hmR(), hmB(), hmF(), hmLB(), hmLF(), hmRB(), hmRF());
  // The techniques are chosen by the world views' chooser, which is global
  // state: one build at a time swaps it in and back.
  CritSectLock lock(World.shaderLock);
  const ShaderFunc previous = D.shaderFunc();
  if (World.viewShaderFunc) D.setShaderFunc(World.viewShaderFunc);
  _heightmap->mesh.setShader();
  D.setShaderFunc(previous);
}

void Area::hmUpdateNormals() {
  if (!_heightmap) return;
  const Int quality = World.hmQuality > 2 ? 0 : World.hmQuality;
  _heightmap->updateNormals(_heightmap->mesh, quality, hmL(), hmR(), hmB(), hmF());
}

// --- queries -------------------------------------------------------------------------------------
void Area::hmSample(const Vec2& p, Flt& u, Flt& v) const {
  // World position to fractional sample coordinates. Samples lie on both borders, hence the count
  // less one: with size 64, area 2 and 65 samples, p.x 144 gives (2.25 - 2) * 64 = 16. Callers
  // check for heights first.
  const Flt s = World.areaSize();
  u = (p.x / s - Flt(_xz.x)) * Flt(_heightmap->heights.x() - 1);
  v = (p.y / s - Flt(_xz.y)) * Flt(_heightmap->heights.y() - 1);
}

Flt Area::hmHeight(const Vec2& p) const {
  if (!_heightmap || !_heightmap->heights.is()) return 0;
  Flt u, v;
  hmSample(p, u, v);
  return _heightmap->heights.pixelFI(u, v, true) * World.areaSize();
}
Flt Area::hmHeight(const Vec& p) const { return hmHeight(Vec2(p.x, p.z)); }

Vec Area::hmNormalUV(Flt u, Flt v) const {
  const Image& h = _heightmap->heights;
  // Slope from the samples one step to either side; the 2 in y is that two-sample distance. With
  // hl 0.5, hr 0.25 and 64 samples across, x is 16 and the normal leans towards the lower side.
  const Flt    hl = h.pixelFI(u - 1, v, true), hr = h.pixelFI(u + 1, v, true);
  const Flt    hb = h.pixelFI(u, v - 1, true), hf = h.pixelFI(u, v + 1, true);
  Vec          n((hl - hr) * Flt(h.x()), 2, (hb - hf) * Flt(h.y()));
  n.normalize();
  return n;
}

Vec Area::hmNormal(const Vec2& p) const {
  if (!_heightmap || !_heightmap->heights.is()) return Vec(0, 1, 0);
  Flt u, v;
  hmSample(p, u, v);
  return hmNormalUV(u, v);
}
Vec Area::hmNormal(const Vec& p) const { return hmNormal(Vec2(p.x, p.z)); }

Vec Area::hmNormalAvg(const Vec2& p, Flt r) const {
  if (!_heightmap || !_heightmap->heights.is()) return Vec(0, 1, 0);
  Flt u, v;
  hmSample(p, u, v);
  const Flt s = World.areaSize();
  // The spacing in samples: r 2, size 64 and 65 samples give 2. The 7 x 7 normals thus reach three
  // times r to each side.
  const Flt du = r / s * Flt(_heightmap->heights.x() - 1), dv = r / s * Flt(_heightmap->heights.y() - 1);
  Vec       sum(0, 0, 0);
  for (Int i = -3; i <= 3; i++)
    for (Int j = -3; j <= 3; j++) sum += hmNormalUV(u - Flt(j) * du, v + Flt(i) * dv);
  sum.normalize();
  return sum;
}
Vec Area::hmNormalAvg(const Vec& p, Flt r) const { return hmNormalAvg(Vec2(p.x, p.z), r); }

MaterialPtr Area::hmMaterial(const Vec2& p) const {
  if (!_heightmap) return MaterialPtr();
  const Flt s = World.areaSize();
  const Int res = World.hmRes();
  // The nearest grid point, by the mapping of hmSample but rounded; the heaviest of its three
  // slots wins.
  const Int x = Round((p.x / s - Flt(_xz.x)) * Flt(res - 1)), y = Round((p.y / s - Flt(_xz.y)) * Flt(res - 1));
  MaterialPtr m[3];
  Flt         w[3];
  // Outside the grid nothing is found.
  if (!_heightmap->getMaterial(x, y, m[0], w[0], m[1], w[1], m[2], w[2])) return MaterialPtr();
  Int best = 0;
  for (Int i = 1; i < 3; i++)
    if (w[i] > w[best]) best = i; // ties go to the earlier slot
  return m[best];
}
MaterialPtr Area::hmMaterial(const Vec& p) const { return hmMaterial(Vec2(p.x, p.z)); }

// The corner with the lowest x and z; the result's y holds world z.
Vec2 Area::pos2D() const { return Vec2(Flt(_xz.x) * World.areaSize(), Flt(_xz.y) * World.areaSize()); }
} // namespace MV::Edit

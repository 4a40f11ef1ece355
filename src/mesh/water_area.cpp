// Water areas: the surface mesh, the under-water test over its faces in the
// XZ plane, and the area's work in the scene's RM_WATER pass.
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/effect_groups.h"
#include "graphics/frustum.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "mesh/water.h"

namespace MV {
namespace {
constexpr Flt FLAT_HEIGHT = 0.01f; // boxes at most this high count as flat

// The barycentric weights of p over the triangle a, b, c in the XZ plane;
// false when the triangle has no area or, with `inside`, when p lies outside
// it (edges count as inside).
Bool WeightsXZ(const Vec& a, const Vec& b, const Vec& c, Flt px, Flt pz, Flt& wa, Flt& wb, Flt& wc,
               Bool inside = true) {
  const Flt d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
  if (d == 0) return false;
  wa = ((b.z - c.z) * (px - c.x) + (c.x - b.x) * (pz - c.z)) / d;
  wb = ((c.z - a.z) * (px - c.x) + (a.x - c.x) * (pz - c.z)) / d;
  wc = 1 - wa - wb;
  return !inside || (wa >= 0 && wb >= 0 && wc >= 0);
}
} // namespace

WaterArea::WaterArea() {}

WaterArea& WaterArea::create(const MeshBase& src, Bool lake, Flt depth, WaterParams* params) {
  mesh.create(src, VTX_POS | VTX_TEX0 | TRI_IND | QUAD_IND);
  this->lake = lake;
  this->depth = depth;
  this->params = params ? params : &Water;
  if (!mesh.getBox(box)) box = Box(Vec(0, 0, 0), Vec(0, 0, 0));
  mesh_render.create(mesh, ~0u, false, false);
  WaterFx.load();
  return *this;
}

Bool WaterArea::under(const Vec& pos, Flt* out_depth) const {
  // 1-2.
  if (pos.x < box.min.x || pos.x > box.max.x || pos.z < box.min.z || pos.z > box.max.z || pos.y > box.max.y ||
      pos.y < box.min.y - depth)
    return false;
  const Bool flat = box.max.y - box.min.y <= FLAT_HEIGHT;
  // 3. The last face containing the point: triangles, then quads (corners 0, 1, 3).
  const Vec* p = mesh.vtx.pos();
  if (!p) return false;
  const UInt vtxs = UInt(mesh.vtx.elms());
  auto       valid = [vtxs](Int i) { return UInt(i) < vtxs; };
  Flt        height = 0, wa, wb, wc;
  Bool       found = false;
  // The hot scan: the array read once (the build keeps no strict aliasing
  // to hoist it), one branch for the three index checks, and WeightsXZ's
  // test written out here (the compiler kept it a call per face, its
  // weights going through memory). Same expressions, same results.
  if (const VecI* tri = mesh.tri.ind())
    for (Int i = mesh.tri.elms() - 1; i >= 0; i--) {
      const VecI& t = tri[i];
      if ((UInt(t.x) >= vtxs) | (UInt(t.y) >= vtxs) | (UInt(t.z) >= vtxs)) continue;
      const Vec &a = p[t.x], &b = p[t.y], &c = p[t.z];
      const Flt  d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
      if (d == 0) continue;
      const Flt ta = ((b.z - c.z) * (pos.x - c.x) + (c.x - b.x) * (pos.z - c.z)) / d;
      const Flt tb = ((c.z - a.z) * (pos.x - c.x) + (a.x - c.x) * (pos.z - c.z)) / d;
      const Flt tc = 1 - ta - tb;
      if (ta >= 0 && tb >= 0 && tc >= 0) {
        found = true;
        height = a.y * ta + b.y * tb + c.y * tc;
        break;
      }
    }
  for (Int i = mesh.quad.elms() - 1; i >= 0 && !found; i--) {
    const VecI4& q = mesh.quad.ind(i);
    if (!valid(q.x) || !valid(q.y) || !valid(q.z) || !valid(q.w)) continue;
    if (WeightsXZ(p[q.x], p[q.y], p[q.z], pos.x, pos.z, wa, wb, wc)) {
      found = true;
      height = p[q.x].y * wa + p[q.y].y * wb + p[q.z].y * wc;
    } else if (WeightsXZ(p[q.x], p[q.z], p[q.w], pos.x, pos.z, wa, wb, wc)) {
      found = true;
      height = p[q.x].y * wa + p[q.z].y * wb + p[q.w].y * wc;
    }
    // The plane of corners 0, 1 and 3 (exact for planar quads), when they span one.
    if (found && WeightsXZ(p[q.x], p[q.y], p[q.w], pos.x, pos.z, wa, wb, wc, false))
      height = p[q.x].y * wa + p[q.y].y * wb + p[q.w].y * wc;
  }
  if (!found) return false;
  const Flt h = (flat ? box.max.y : height) - pos.y;
  if (h < 0 || h >= depth) return false;
  if (out_depth) *out_depth = h;
  return true;
}

void WaterArea::draw() const {
  switch (Water.mode) {
    case 0: {
      if (!Frustum(box) || !mesh_render.is() || !params || !params->diffuse_map || !params->normal_map) return;
      ShaderTech* tech = Water.areaTech(lake);
      if (!tech) return;
      Water.begin();
      params->set();
      tech->begin();
      mesh_render.set().drawRaw();
      ShaderSampler::restoreAll();
    } break;
    case 1:
      if (box.max.y - box.min.y > FLAT_HEIGHT || box.max.y > CamMatrix.pos.y) return;
      if (!Frustum(box) || !mesh_render.is() || !params || !params->diffuse_map || !params->normal_map) return;
      Renderer.requestMirror(Vec(box.center().x, box.max.y, box.center().z), Vec(0, 1, 0), 0, Water.reflection_shadows,
                             Water.reflection_resolution);
      break;
    case 2: {
      if (!mesh.vtx.elms() || !params) return;
      const Vec& cam = CamMatrix.pos;
      const Vec  p(cam.x, cam.y - (D.viewFrom() + 0.1f), cam.z);
      Flt        d;
      if (under(p, &d)) Water.offerUnder(Plane(Vec(cam.x, p.y + d, cam.z), Vec(0, 1, 0)), *params);
    } break;
  }
}
} // namespace MV

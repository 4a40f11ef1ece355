// The ocean's settings, resources and per-frame preparation. Section index:
// the global; settings; resources; the water under the camera; prepare.
#include "base/global_order.h"
#include "base/time.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/effect_groups.h"
#include "graphics/frustum.h"
#include "graphics/scene_hooks.h"
#include "math/obox.h"
#include "mesh/water.h"

namespace MV {
// --- the global --------------------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::WATER) WaterClass Water;

WaterClass::WaterClass() { _bumpImage = &bump_image; }

// The renderer reaches the ocean through its scene hooks, registered where
// the ocean is defined so that they come with it.
[[maybe_unused]] static const Bool HooksRegistered = [] {
  SceneHooks& h = GraphicsSceneHooks;
  h.waterPrepare = [] { Water.prepare(); };
  h.waterVisible = [] { return Water.visible; };
  h.waterThroughRenderer = [] { return Water.deferred; };
  h.waterRefract = [] { return Water.refract; };
  h.waterDrawSurfaces = [] { Water.draw(); };
  h.waterDraw = [] { Water.draw(); };
  // "Col1" the water's colour, "Col2" the scene it is drawn over.
  h.waterApplyPrepare = [](const Image* src) { WaterApplyImages(src); };
  h.waterUnder = [](WaterUnder& u) {
    const WaterParams* p = Water.under_params;
    if (!p) return false;
    u.plane_pos = Water.under_plane.pos * CamMatrixInv;
    u.plane_nrm = Water.under_plane.normal * CamMatrixInv.orn();
    u.under = Water.under_factor;
    u.refract = p->refract_underwater;
    u.density = p->density_underwater;
    u.density_add = p->density_underwater_add;
    u.color[0] = p->color_underwater0;
    u.color[1] = p->color_underwater1;
    return true;
  };
  h.waterMax1Light = [] { return Water.max1light; };
  h.waterCreate = [] { Water.create(); };
  h.waterDel = [] { Water.del(); };
  return true;
}();

WaterClass::~WaterClass() {
  bump_map = null;
  bump_image.del();
  mesh.del();
}

// --- settings ------------------------------------------------------------------------------------------------
WaterClass& WaterClass::max1Light(Bool on) {
  if (max1light == on) return *this;
  max1light = on;
  if (D.created()) {
    if (D.reset() != RESET_OK) {
      max1light = true;
      if (Int r = D.reset()) D.modeError(r, r);
    }
  }
  return *this;
}

WaterClass& WaterClass::reflectionRenderer(RENDER_TYPE type) {
  if (type > RT_SIMPLE) type = RT_SIMPLE;
  if (type < RT_DEFERRED) type = RT_DEFERRED;
  if (type == RT_DEFERRED && ((D3DBase && D.maxRT() < 4) || (D3D && !Renderer.pos.is()))) return *this;
  if (type == Renderer.waterReflectionType) return *this;
  Renderer.waterReflectionType = type;
  if ((Renderer.type() == RT_DEFERRED || type == RT_DEFERRED) && D.shaderModel() < SM_4_1) D.multiSample(0);
  D.resetShaders();
  return *this;
}

WaterClass& WaterClass::update(const Vec2& vel) {
  offset += vel * Time.d();
  return *this;
}

// --- resources -----------------------------------------------------------------------------------------------
void WaterClass::create() {
  del();
  // Without the files the ocean has no images and is not drawn.
  images(Images.get(u"water/0.gfx"), Images.get(u"water/0.n.gfx"), Images.get(u"water/reflection.gfx"));
  MeshBase grid;
  grid.createPlane(80, 130).scaleMove(Vec(1, -1, 1), Vec(0, 1, 0));
  constexpr Flt E = 0.000035f;
  for (Int i = 0; i < grid.vtx.elms(); i++) {
    Vec& p = grid.vtx.pos(i);
    if (p.x > E && p.x < 1 - E && p.y > E && p.y < 1 - E) p.set((p.x - 0.5f) * 6 + 0.5f, (p.y - 0.5f) * 6 + 0.5f, p.z);
  }
  mesh.create(grid, ~0u, false, false);
}

void WaterClass::del() {
  if (bump_map == &bump_image) bump_map = null;
  bump_image.del();
  mesh.del();
}

// --- the water under the camera --------------------------------------------------------------------------
void WaterClass::offerUnder(const Plane& p, const WaterParams& params) {
  const Flt d = DistPointPlane(CamMatrix.pos, p.pos, p.normal);
  const Flt f = 1 - (d - D.viewFrom()) * 10;
  if (f <= 0.0002f || (under_params && under_factor >= f)) return;
  under_factor = f;
  under_params = &params;
  under_plane.set(p.pos + p.normal * (D.viewFrom() + 0.1f), p.normal);
}

// --- prepare -------------------------------------------------------------------------------------------------
namespace {
void RunRender(Byte mode) {
  Water.mode = mode;
  Renderer.mode(RM_WATER);
  if (Renderer.renderFunc) Renderer.renderFunc();
  Water.mode = 0;
}
} // namespace

// The band of the viewport the ocean covers: from the plane's horizon at the
// view range (the point of the plane that far ahead of the camera) to the
// edge of the viewport on the water's side.
void WaterClass::band() {
  const Rect& view = D.viewRect();
  const Flt   up = Dot(plane.normal, CamMatrix.y);
  Flt         t = view.max.y, b = view.min.y;
  if (Abs(up) > 0.000035f) {
    Vec ahead = CamMatrix.z - plane.normal * Dot(CamMatrix.z, plane.normal);
    if (Dot(ahead, ahead) < 1e-12f) ahead = CamMatrix.y - plane.normal * Dot(CamMatrix.y, plane.normal);
    ahead.normalize();
    const Vec centre = CamMatrix.pos - plane.normal * DistPointPlane(CamMatrix.pos, plane.pos, plane.normal);
    Vec2      horizon;
    const Bool in_front = PosToScreen(centre + ahead * D.viewRange(), horizon);
    // Seen from above the plane with the normal up, the water lies below the horizon.
    const Bool above = DistPointPlane(CamMatrix.pos, plane.pos, plane.normal) >= 0;
    const Bool below = above == (up > 0);
    if (in_front) {
      if (below) t = Min(horizon.y, view.max.y);
      else b = Max(horizon.y, view.min.y);
    }
    if (t <= b) {
      visible = false;
      return;
    }
  }
  const Flt h = view.max.y - view.min.y;
  const Flt tn = h > 0 ? (t - view.min.y) / h : 1, bn = h > 0 ? (b - view.min.y) / h : 0;
  y_mul_add.set(tn - bn, 1 - tn);
}

void WaterClass::prepare() {
  // 1-2.
  WaterParamsUploaded = null;
  visible = false;
  _targetCleared = false;
  deferred = !max1light && Renderer.canReadDepth() && Renderer.lum.is() && Renderer.type() == RT_DEFERRED;
  under_params = null;
  under_factor = 0;
  // 3.
  if (draw_ocean && diffuse_map && normal_map) {
    const Vec c = CamMatrix.pos - plane.normal * DistPointPlane(CamMatrix.pos, plane.pos, plane.normal);
    offerUnder(plane, *this);
    const Flt r = D.viewRange(), w = wave_scale / 2;
    Matrix    m;
    m.orn().setUp(plane.normal);
    m.pos = c;
    if (Frustum(OBox(Box(Vec(-r, -w, -r), Vec(r, w, r)), m))) {
      visible = true;
      quad.set(c + (-m.x - m.z) * r, c + (-m.x + m.z) * r, c + (m.x + m.z) * r, c + (m.x - m.z) * r, &plane.normal);
    }
  }
  // 4.
  RunRender(2);
  // 5.
  if (visible) {
    if (cameraUnder()) visible = false;
    else {
      band();
      if (visible && reflection_allow && reflect_world > 0.0002f) {
        Renderer.requestMirror(plane.pos, plane.normal, 1, reflection_shadows, reflection_resolution);
        WaterFx.load();
      }
    }
  }
  // 6.
  if (reflection_allow && reflect_world > 0.0002f && !Renderer.mirror() && !cameraUnder()) RunRender(1);
}
} // namespace MV

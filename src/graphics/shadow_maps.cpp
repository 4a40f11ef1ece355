// Shadow maps: the set-up shared by the light kinds, one map, and the
// directional, point (and square) and cone routines with the constants the
// light techniques look the maps up with.
//
// Section index: set-up; one map; directional; point and square; cone.
#include <cmath>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/light.h"
#include "graphics/light_draw.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "graphics/shadow_draw.h"

namespace MV {
namespace {
// Shader model 3 and above keep the maps in one atlas; 2 in a cube map.
Bool Atlas() { return D.shaderModel() >= SM_3; }

// The renderer's state for rendering maps, and back afterwards.
struct ShadowSetup {
  RENDER_MODE mode;
  ALPHA_MODE  alpha;

  ShadowSetup() {
    mode = Renderer();
    Renderer.mode(RM_SHADOW);
    alpha = DisplayState::alpha(ALPHA_OFF);
    Renderer.set(&Renderer.shadowMapCol, &Renderer.shadowMap, false);
    if (Atlas()) DisplayState::colWrite(0); // depth only
  }
  // After the maps: the previous pass, and colour writes back for whatever
  // draws next (the forward renderer draws its lit pass at once).
  void mapsDone() const {
    Renderer.mode(mode);
    DisplayState::colWrite(15);
  }
  void end() const { DisplayState::alpha(alpha); }
};

// Do two frustums share any space? An edge of one crossing the other, or
// one lying inside the other.
Bool Meet(const FrustumClass& a, const FrustumClass& b) { return a.cuts(b) || b(a.point[0]) || a(b.point[0]); }

// A world position in the main camera's space.
Vec CamPos(const Vec& pos) { return pos / CamMatrixMain; }

// The matrix with its x and y output columns scaled.
void ScaleXY(Matrix& m, Flt sx, Flt sy) {
  m.x.x *= sx, m.y.x *= sx, m.z.x *= sx, m.pos.x *= sx;
  m.x.y *= sy, m.y.y *= sy, m.z.y *= sy, m.pos.y *= sy;
}

// m × ProjMatrix × the atlas transform centred on `t`.
Matrix4 ToAtlas(const Matrix& m, const Vec2& t) {
  Matrix4 a = ShadowAtlas;
  a.pos.x = t.x;
  a.pos.y = t.y;
  return (m * ProjMatrix) * a;
}

// The orientation of cube face f (the direction it looks, up): 0 +x, 1 -x,
// 2 +y, 3 -y, 4 +z (identity), 5 -z.
Matrix3 FaceOrn(Int f) {
  static const Vec dir[6] = {Vec(1, 0, 0), Vec(-1, 0, 0), Vec(0, 1, 0), Vec(0, -1, 0), Vec(0, 0, 1), Vec(0, 0, -1)};
  static const Vec up[6] = {Vec(0, 1, 0), Vec(0, 1, 0), Vec(0, 0, -1), Vec(0, 0, 1), Vec(0, 1, 0), Vec(0, 1, 0)};
  Matrix3 m;
  m.setDir(dir[f], up[f]);
  return m;
}

// The shadow size a local light's screen coverage earns: the larger side
// of its rectangle over the smaller screen extent, 0..1.
Flt LocalCoverage() {
  const Rect& r = CurrentLight.rect;
  return Sat(Max(r.max.x - r.min.x, r.max.y - r.min.y) / (2 * Min(D.w(), D.h())));
}

// A border of `v` pixels within 1..limit - 1, else 0 below and limit - 1 above.
Int Border(Int v, Int limit) { return v < 1 ? 0 : v < limit - 1 ? v : limit - 1; }
} // namespace

// --- one map ---------------------------------------------------------------------------------------------------
void RenderShadowMap(Int border, Int index, const Matrix& matrix, UInt flags, Flt from, Flt range, const Vec2& fov,
                     FOV_MODE fov_mode, Flt bias) {
  RendererClass& r = Renderer;
  SceneHooks&    h = GraphicsSceneHooks;
  const Bool     atlas = Atlas();
  const Int      s = D.shadowMapSize();
  // 1. The cell (or face) as the viewport.
  Matrix cam = matrix;
  RectI  cell;
  if (atlas) {
    if (CurrentLight.kind == LIGHT_CONE) cell.set(0, 0, 2 * s, 2 * s);
    else cell.set((index & 1) * s, (index >> 1) * s, ((index & 1) + 1) * s, ((index >> 1) + 1) * s);
    cell.min.x += border, cell.min.y += border, cell.max.x -= border, cell.max.y -= border;
    // Pulled back by this split's texel and the bias: the depths stored lie
    // behind the ones looked up, which keeps lit surfaces from shadowing themselves.
    if (CurrentLight.kind == LIGHT_DIR) cam.pos -= cam.z * (Max(fov.x, fov.y) / s + bias);
  } else {
    r.setCubeFace(r.shadowMapCol, index);
    cell.set(0, 0, r.resW, r.resH);
  }
  CurrentViewport.set(cell, from, range, fov, fov_mode);
  CurrentViewport.apply();
  CurrentViewport.setShader(false); // the camera below builds the frustum
  // 2.
  SetCam(cam, true);
  if ((flags & SHADOW_MAP_FRUSTUM) && !Meet(Frustum, FrustumMain)) return;
  // 3.
  if (!atlas) {
    MainShader.clear(Vec4(2 * range, 2 * range, 2 * range, 2 * range));
    D.clearZ();
  } else {
    if (CurrentLight.kind != LIGHT_DIR) D.clearZ(); // a directional light's whole map was cleared once
    Matrix rel;
    matrix.div(CamMatrixMain, rel, true);
    if (MainShader.ShdMatrix) MainShader.ShdMatrix->set(rel);
  }
  // 4.
  DisplayState::samplersDefault();
  if (atlas) DisplayState::bias(BIAS_SHADOW);
  if (h.shadowBegin) h.shadowBegin();
  if (r.renderFunc) r.renderFunc();
  if (h.drawList) h.drawList(RM_SHADOW);
  DisplayState::samplersLinearClamp();
  if (atlas) DisplayState::bias(BIAS_NONE);
  // 5. The clouds' shadow into the same cell of the clouds map.
  if ((flags & SHADOW_MAP_CLOUDS) && atlas && r.cloudsMap.is()) {
    Image* t[4];
    for (Int i = 0; i < 4; i++) t[i] = r.boundTarget(i);
    Image* depth = r.depthTarget();
    r.set(&r.cloudsMap, null, false);
    DisplayState::colWrite(1); // red
    const Int c = D.cloudsMapSize();
    CurrentViewport.set(RectI((index & 1) * c, (index >> 1) * c, ((index & 1) + 1) * c, ((index >> 1) + 1) * c), from,
                        range, fov, fov_mode);
    CurrentViewport.apply();
    CurrentViewport.setShader(false);
    SetCam(cam, true);
    if (h.cloudsDrawShadow) h.cloudsDrawShadow();
    DisplayState::colWrite(0);
    r.set(t[0], t[1], t[2], t[3], depth, false);
  }
}

// --- directional ---------------------------------------------------------------------------------------------------
Bool DrawDirShadows(Int* split_count, const LightDir& light, Bool draw) {
  if (D.shadowMode() == SHADOW_STENCIL) {
    DrawStencilShadows(light.dir / CamMatrixMain.orn());
    return true;
  }
  RendererClass& r = Renderer;
  SceneHooks&    h = GraphicsSceneHooks;
  const Bool     atlas = Atlas();
  const Int      s = D.shadowMapSize();
  // 1.
  ShadowSetup setup;
  if (atlas) {
    DisplayViewport whole;
    whole.set(RectI(0, 0, r.resW, r.resH), 0, 1, Vec2(1, 1), FOV_ORTHO_XY);
    whole.apply();
    D.clearZ();
  }
  // 2.
  const Bool clouds = h.cloudsShadowImage && h.cloudsShadowImage() && D.shaderModel() != SM_2 && r.cloudsMap.is();
  const Bool cloud_shadow = clouds && h.cloudsShadowStrength && h.cloudsShadowStrength() > 0.0002f;
  const Bool cloud_vol = clouds && r.volLights() && light.vol > 0.0002f;
  const UInt flags = (cloud_shadow || cloud_vol) ? UInt(SHADOW_MAP_CLOUDS) : 0u;
  // 3.
  const Int n = D.shadowMapSplits();
  if (split_count) *split_count = n;
  // 4-12.
  static const Int cell[6] = {4, 5, 0, 1, 2, 3}; // splits 0 and 1 in the third row
  const Flt        frac = D.shadowFrac(), depth = 8 * r.shadowRange;
  Vec              dir = light.dir;
  dir.normalize();
  Matrix3 orn;
  orn.setDir(dir);
  const Flt b = r.shadowRange > 0 ? Min(MainViewport.fov_tan.x, MainViewport.fov_tan.y) * 1.3032253f / r.shadowRange
                                  : 0;
  Flt            a = 0;
  ShadowDirSplit split;
  for (Int i = 0; i < n; i++) {
    const Flt start = ShadowSplitFraction(i, n) * frac, end = ShadowSplitFraction(i + 1, n) * frac;
    if (MainShader.ShdStep[i]) MainShader.ShdStep[i]->set(end * D.viewRange());
    ShadowDirSplitSetup(FrustumMain, orn, start, end, depth, s, D.shadowReduceFlicker(), split);
    if (i == 0 && D.shaderModel() != SM_2) {
      a = D.shadowJitter() ? 2.5f * Max(split.half.x, split.half.y) / s : 0;
      if (MainShader.ShdJitterDir) MainShader.ShdJitterDir->set(Vec2(a, -a / 2));
    }
    RenderShadowMap(0, cell[i], split.light, flags, 0, depth, split.half, FOV_ORTHO_XY, a);
    // View space to the split's map.
    Matrix m;
    CamMatrixMain.div(split.light, m, true);
    Matrix4 m4;
    if (atlas) {
      m4 = ToAtlas(m, ShadowAtlasCell(cell[i]));
      m4.z.z -= b * 0.000375f;
      m4.pos.z -= b * 0.0005875f;
    } else {
      const Vec2& half = CurrentViewport.fov;
      ScaleXY(m, 1 / half.x, 1 / half.y);
      m4 = Matrix4(m);
      for (Vec4* row : {&m4.x, &m4.y, &m4.z, &m4.pos}) row->w = row->z;
      m4.pos.w -= a;
      // Onto the cube face the split was rendered into.
      const Matrix3 f = FaceOrn(cell[i]);
      for (Vec4* row : {&m4.x, &m4.y, &m4.z, &m4.pos}) {
        const Vec v = f.x * row->x + f.y * row->y + f.z * row->z;
        row->x = v.x, row->y = v.y, row->z = v.z;
      }
    }
    if (MainShader.ShdMatrix6[i]) MainShader.ShdMatrix6[i]->set(m4);
  }
  setup.mapsDone();
  if (draw) {
    if (MainShader.ShdMap1) MainShader.ShdMap1->set(r.cloudsMap);
    DrawShadowTerm(MainShader.ShdDir[n][cloud_shadow][0], null);
    DrawVolumetricDir(light, n);
  }
  setup.end();
  return false;
}

// --- point and square ------------------------------------------------------------------------------------------------
Bool DrawPointShadows(Flt range, Bool draw) {
  const Vec pos = CurrentLight.pos();
  if (D.shadowMode() == SHADOW_STENCIL) {
    DrawStencilShadows(CamPos(pos));
    return true;
  }
  const Bool atlas = Atlas();
  const Int  s = D.shadowMapSize();
  ShadowSetup setup;
  // 1.
  Int border = 0;
  Flt fov = Flt(PI_2);
  if (atlas) {
    const Flt u = LocalCoverage() * D.shadowMapSizeLocal() * (s / 2);
    border = Border(s / 2 - Round(u), s / 2);
  }
  const Int q = s - 2 * border;
  if (atlas) fov = 2 * std::atan(2.0f / q + 1); // a pixel beyond each edge: faces overlap
  // 2.
  static const Int order[6] = {4, 5, 1, 0, 3, 2};
  const UInt flags = FrustumMain(pos) ? 0u : UInt(SHADOW_MAP_FRUSTUM);
  for (Int f : order) RenderShadowMap(border, f, Matrix(FaceOrn(f), pos), flags, 0.05f, range, Vec2(fov, fov), FOV_XY, 0);
  // 3. View space to the light's axis-aligned frame, then to each face's cell.
  Matrix m = CamMatrixMain;
  m.pos -= pos;
  if (MainShader.ShdMatrix) MainShader.ShdMatrix->set(m);
  if (atlas)
    for (Int f = 0; f < 6; f++) {
      Matrix face;
      m.div(FaceOrn(f), face, true);
      ScaleXY(face, Flt(q) / s, Flt(q) / s);
      if (MainShader.ShdMatrix6[f]) MainShader.ShdMatrix6[f]->set(ToAtlas(face, ShadowAtlasCell(f)));
    }
  // 4.
  setup.mapsDone();
  ShadowJitter(q);
  if (draw) {
    DrawShadowTerm(MainShader.ShdPnt[0], &CurrentLight.rect);
    if (CurrentLight.kind == LIGHT_SQR) DrawVolumetricSqr(CurrentLight.sqr);
    else DrawVolumetricPoint(CurrentLight.point);
  }
  setup.end();
  return false;
}

// --- cone -------------------------------------------------------------------------------------------------------------
Bool DrawConeShadows(const LightCone& light, Bool draw) {
  const Pyramid& p = light.pyramid;
  if (D.shadowMode() == SHADOW_STENCIL) {
    DrawStencilShadows(CamPos(p.pos));
    return true;
  }
  const Bool atlas = Atlas();
  const Int  c = D.shadowMapSize();
  ShadowSetup setup;
  // 1.
  Int border = 0, used = c;
  if (atlas) {
    border = Border(c - Round(D.shadowMapSizeCone() * 0.5f * LocalCoverage() * D.shadowMapSizeLocal() * c), c);
    used = 2 * (c - border);
  }
  // 2.
  const Matrix cone(static_cast<const OrientP&>(p));
  const Flt    fov = 2 * std::atan(p.scale);
  RenderShadowMap(border, 0, cone, 0, 0.05f, p.h, Vec2(fov, fov), FOV_XY, 0);
  // 3.
  Matrix m;
  CamMatrixMain.div(cone, m, true);
  ScaleXY(m, 1 / p.scale, 1 / p.scale);
  if (MainShader.ShdMatrix) MainShader.ShdMatrix->set(m);
  if (atlas) {
    ScaleXY(m, Flt(used) / c, Flt(used) / c);
    if (MainShader.ShdMatrix4) MainShader.ShdMatrix4->set(ToAtlas(m, Vec2(0.5f, 1.0f / 3)));
  }
  // 4.
  setup.mapsDone();
  ShadowJitter(used);
  if (draw) {
    DrawShadowTerm(MainShader.ShdCone[0], &CurrentLight.rect);
    DrawVolumetricCone(light);
  }
  setup.end();
  return false;
}
} // namespace MV

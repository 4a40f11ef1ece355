// The renderer's device-lifetime resources: palette and MLAA images, the
// default techniques, the light-volume meshes (also the cubes a volume
// image is ray-marched in), and their deletion; and Image::drawVolume.
#include <cmath>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/frustum.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/renderer_draw.h"
#include "graphics/scene_hooks.h"
#include "graphics/vtx_ind_buf.h"
#include "math/obox.h"

namespace MV {
using namespace RendererDraw;

// --- light-volume meshes -------------------------------------------------------------------------------------
namespace {
// The box (-1,-1,-1)..(1,1,1) with its faces outwards (clockwise seen from
// outside: the front faces the device keeps), or reversed.
void MakeBox(RendererClass::VolumeMesh& m, Bool inside) {
  m.pos.setNum(8);
  for (Int i = 0; i < 8; i++) m.pos[i].set((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
  // Each face as a quad a, b, c, d going clockwise round it, seen from outside.
  static const Byte FACES[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  m.ind.setNum(36);
  Int n = 0;
  for (const auto& f : FACES) {
    const Byte tri[6] = {f[0], f[1], f[2], f[0], f[2], f[3]};
    for (Int k = 0; k < 6; k += 3) {
      m.ind[n++] = tri[k];
      m.ind[n++] = inside ? tri[k + 2] : tri[k + 1];
      m.ind[n++] = inside ? tri[k + 1] : tri[k + 2];
    }
  }
}

// The unit ball: 12 segments around, 6 from pole to pole.
void MakeBall(RendererClass::VolumeMesh& m) {
  const Int around = 12, rings = 6;
  m.pos.setNum(2 + (rings - 1) * around);
  m.pos[0].set(0, 1, 0);
  m.pos[1].set(0, -1, 0);
  for (Int r = 1; r < rings; r++) {
    Flt a = PI * r / rings, y = std::cos(a), s = std::sin(a);
    for (Int i = 0; i < around; i++) {
      Flt b = PI2 * i / around;
      m.pos[2 + (r - 1) * around + i].set(s * std::cos(b), y, s * std::sin(b));
    }
  }
  auto at = [&](Int r, Int i) { return UShort(2 + (r - 1) * around + (i % around)); };
  m.ind.setNum(around * 3 * 2 + (rings - 2) * around * 6);
  Int n = 0;
  for (Int i = 0; i < around; i++) {
    m.ind[n++] = 0, m.ind[n++] = at(1, i + 1), m.ind[n++] = at(1, i);
    m.ind[n++] = 1, m.ind[n++] = at(rings - 1, i), m.ind[n++] = at(rings - 1, i + 1);
  }
  for (Int r = 1; r < rings - 1; r++)
    for (Int i = 0; i < around; i++) {
      m.ind[n++] = at(r, i), m.ind[n++] = at(r, i + 1), m.ind[n++] = at(r + 1, i);
      m.ind[n++] = at(r + 1, i), m.ind[n++] = at(r, i + 1), m.ind[n++] = at(r + 1, i + 1);
    }
}

// The positions and triangles into device buffers.
void Upload(RendererClass::VolumeMesh& m) {
  if (m.vb.create(Int(sizeof(Vec)), m.pos.elms(), false))
    if (Vec* v = static_cast<Vec*>(m.vb.lock(LOCK_WRITE))) {
      for (Int i = 0; i < m.pos.elms(); i++) v[i] = m.pos[i];
      m.vb.unlock();
    }
  if (m.ib.create(m.ind.elms(), true, false))
    if (UShort* d = static_cast<UShort*>(m.ib.lock(LOCK_WRITE))) {
      for (Int i = 0; i < m.ind.elms(); i++) d[i] = m.ind[i];
      m.ib.unlock();
    }
}
} // namespace

void RendererClass::VolumeMesh::del() {
  pos.del();
  ind.del();
  vb.del();
  ib.del();
}

// --- create and delete -------------------------------------------------------------------------------------------
void RendererClass::create() {
  SceneHooks& h = GraphicsSceneHooks;
  // A missing data file leaves the stage that needs it off.
  palette0.get(u"gfx/fx/color palette.gfx");
  if (D.shaderModel() != SM_2) mlaaArea.get(u"gfx/fx/MLAA Area Map.gfx");
  // The default techniques come from the display's technique chooser.
  if (ShaderFunc f = D.shaderFunc()) {
    Material* none[4] = {null, null, null, null};
    techEarlyZ = f(RM_EARLY_Z, none, 1, 0, false);
    techShadow = f(RM_SHADOW, none, 1, 0, false);
    techShadowAlpha = f(RM_SHADOW, none, 193, 0, false);
  }
  InitCamera(); // the camera the program placed before the display, made usable and active
  if (h.lightsCreate) h.lightsCreate();
  if (h.particlesCreate) h.particlesCreate();
  MakeBox(volBox, false);
  MakeBox(volBoxInside, true);
  MakeBall(volBall);
  for (VolumeMesh* m : {&volBox, &volBoxInside, &volBall}) Upload(*m);
  if (h.drawListsReset) h.drawListsReset();
  if (h.skyCreate) h.skyCreate();
  if (h.cloudsCreate) h.cloudsCreate();
  if (h.waterCreate) h.waterCreate();
}

void RendererClass::del() {
  SceneHooks& h = GraphicsSceneHooks;
  if (h.skyDel) h.skyDel();
  if (h.astrosDel) h.astrosDel();
  if (h.cloudsDel) h.cloudsDel();
  if (h.waterDel) h.waterDel();
  for (VolumeMesh* m : {&volBox, &volBoxInside, &volBall}) m->del();
  if (h.particlesDel) h.particlesDel();
  if (h.meshesDel) h.meshesDel();
  if (h.lightsDel) h.lightsDel();
  palette0.clear();
  palette1.clear();
  celShade.clear();
  mlaaArea.clear();
  techEarlyZ = techShadow = techShadowAlpha = null;
  rtDel();
}

// --- a volume image ray-marched in a box ------------------------------------------------------------------------
void Image::drawVolume(const Color& c, const Color& ca, const OBox& box, Flt density, Flt param, Int samples,
                       Int max_steps) const {
  // 1.
  if (!Renderer.canReadDepth() || !MainShader.Volume0 || !MainShader.Volume1 || !MainShader.Volume2) return;
  if (!Frustum(box)) return;
  // 2.
  samples = Mid(samples, 2, 512);
  max_steps = Mid(max_steps, samples, 512);
  density = Mid(density, 0.0002f, 0.9998f);
  // 3. The camera in the box's own axes, from its centre.
  const Vec ext = box.box.size() * 0.5f, center = box.center();
  Vec axis[3] = {box.matrix.x, box.matrix.y, box.matrix.z};
  for (Vec& a : axis) a.normalize();
  const Vec rel = CamMatrix.pos - center;
  const Vec cam(Dot(rel, axis[0]), Dot(rel, axis[1]), Dot(rel, axis[2]));
  // 4.
  DisplayState::blendFactor(Color(0, 0, 0, 0));
  if (MainShader.Vol) {
    MainShader.Vol->set(this);
    MainShader.Vol->sampler = &SamplerShadowMap;
  }
  if (MainShader.Color0) MainShader.Color0->set(c);
  if (MainShader.Color1) MainShader.Color1->set(ca);
  if (MainShader.Volume) {
    const Flt v[13] = {Flt(samples), Flt(max_steps), density, param, ext.x, ext.y, ext.z,
                       Flt(hwX()), Flt(hwY()), Flt(hwZ()), cam.x, cam.y, cam.z};
    MainShader.Volume->set(v, Int(sizeof(v)));
  }
  // 5. The unit cube onto the box.
  Matrix m;
  m.x = axis[0] * ext.x;
  m.y = axis[1] * ext.y;
  m.z = axis[2] * ext.z;
  m.pos = center;
  SetMatrix(m);
  const ALPHA_MODE alpha = DisplayState::alpha(ALPHA_BLEND_DEC);
  // 6. From inside the box its inner faces are drawn, without the depth test.
  const Flt  near = D.viewFrom() * 1.7320508f;
  const Bool in_reach = Abs(cam.x) <= ext.x + near && Abs(cam.y) <= ext.y + near && Abs(cam.z) <= ext.z + near;
  const Bool inside = Abs(cam.x) <= ext.x - near && Abs(cam.y) <= ext.y - near && Abs(cam.z) <= ext.z - near;
  const RendererClass::VolumeMesh& mesh = in_reach ? Renderer.volBoxInside : Renderer.volBox;
  ShaderTech* tech = in_reach ? (inside ? MainShader.Volume2 : MainShader.Volume1) : MainShader.Volume0;
  VI.shader(tech);
  VI.cull(true);
  VI.setType(VI_3D_FLAT);
  if (in_reach) DisplayState::depth(false);
  else {
    DisplayState::depth(true);
    DisplayState::depthWrite(false);
  }
  Ptr     vtx = null;
  UShort* ind = null;
  Int     first = VI.addVtxInd(mesh.pos.elms(), vtx, mesh.ind.elms(), ind);
  if (first >= 0) {
    Vtx3DFlat* v = static_cast<Vtx3DFlat*>(vtx);
    for (Int i = 0; i < mesh.pos.elms(); i++) v[i].pos = mesh.pos[i];
    for (Int i = 0; i < mesh.ind.elms(); i++) ind[i] = UShort(first + mesh.ind[i]);
  }
  VI.end();
  DisplayState::depthWrite(true);
  DisplayState::alpha(alpha);
  // 7.
  ShaderSampler::restoreAll();
  if (MainShader.Vol) MainShader.Vol->sampler = null;
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear();
}
} // namespace MV

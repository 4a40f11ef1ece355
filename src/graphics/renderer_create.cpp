// The renderer's device-lifetime resources: palette and MLAA images, the
// default techniques, the light-volume meshes (also the cubes a volume
// image is ray-marched in), and their deletion; and Image::drawVolume.
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/frustum.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/particles.h"
#include "graphics/renderer.h"
#include "graphics/renderer_draw.h"
#include "graphics/scene_hooks.h"
#include "graphics/vtx_ind_buf.h"
#include "math/obox.h"

namespace MV {
using namespace RendererDraw;

// --- light-volume meshes -------------------------------------------------------------------------------------
namespace {
// The positions and triangles into device buffers.
void Upload(RendererClass::VolumeMesh& m) {
  if (!m.pos.elms() || !m.ind.elms()) return;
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
  CreateParticleQuadIndexBuffer();
  if (h.volumeMeshes) h.volumeMeshes(volBox, volBoxInside, volBall);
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
  DelParticleQuadIndexBuffer();
  ParticlesCache.del();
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

// The object properties window's 3D preview: the current parameters' mesh
// fitted into the unit box, drawn with their material forced on every part,
// with its own camera and light, and the physical body over it on request.
#include "edit/world/object_properties.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "math/box.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"

namespace MV::Edit {
namespace {
// Scales and moves the box onto the unit box around the origin; the
// identity without a box.
Matrix FitUnit(const Mesh* mesh) {
  Matrix m = MatrixIdentity;
  if (!mesh) return m;
  const Box& b = mesh->box;
  const Vec  size = b.max - b.min;
  const Flt  longest = Max(size.x, Max(size.y, size.z));
  const Flt  s = longest > 0 ? 1 / longest : 1;
  m.x.set(s, 0, 0);
  m.y.set(0, s, 0);
  m.z.set(0, 0, s);
  m.pos = -(b.min + b.max) * 0.5f * s;
  return m;
}

void PreviewRender() {
  if (Renderer() != RM_PREPARE) return;
  const Game::ObjParams* p = ObjProps.cur;
  if (!p) return;
  if (Mesh* mesh = p->mesh()) mesh->draw(FitUnit(mesh), Vec(0, 0, 0), Vec(0, 0, 0));
  Vec dir = CamMatrix.x + CamMatrix.z - CamMatrix.y;
  if (dir.normalize()) LightDir(dir, Vec(1, 1, 1), 0, 0, 0).add(false, null);
}
} // namespace

void ObjectProperties::PreviewDraw(Viewport&) {
  ObjectProperties& w = ObjProps;
  // The view's own settings: no clouds, motion blur, ambient occlusion,
  // depth of field or astros while it draws.
  const Byte        layers = Clouds.layered.layers();
  const MOTION_MODE motion = D.motionMode();
  const AMBIENT_MODE ambient = D.ambientMode();
  const DOF_MODE    dof = D.dofMode();
  const Bool        astros = AstrosDraw;
  const Camera      saved = Cam;
  Clouds.layered.set(0, ImagePtr());
  D.motionMode(MOTION_NONE).ambientMode(AMBIENT_FLAT).dofMode(DOF_NONE);
  AstrosDraw = false;
  w.previewCam.set();
  Material* const locked = MaterialLock;
  MaterialLock = w.cur && w.cur->material() ? w.cur->material()() : null;
  Renderer(PreviewRender);
  MaterialLock = locked;
  if (Renderer.rebuildDepthNeededForDebugDrawing()) Renderer.rebuildDepth();
  if (w.physPreview() && w.cur && w.cur->phys()) {
    SetMatrix(FitUnit(w.cur->mesh()()));
    w.cur->phys()->draw(Color(0, 0, 128, 63));
    SetMatrix(MatrixIdentity);
  }
  AstrosDraw = astros;
  D.motionMode(motion).ambientMode(ambient).dofMode(dof);
  Clouds.layered.set(layers, ImagePtr());
  saved.set();
}
} // namespace MV::Edit

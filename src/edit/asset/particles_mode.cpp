// The model editor's Particle mode: the defaults, the particle image opened
// from a picture, the per-frame input and step, and the hooks that plug the
// particles editor into the model editor and the shell.
//
// Section index: defaults; the particle image; per frame; hooks.
#include <cmath>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/integer.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/particles_editor.h"
#include "edit/shell/editor_hooks.h"
#include "file/file.h"
#include "file/file_replace.h"
#include "graphics/image_anim_file.h"
#include "graphics/image_type.h"
#include "graphics/particles.h"
#include "gui/gui.h"
#include "mesh/meshes.h"

namespace MV::Edit {
// --- defaults ------------------------------------------------------------------------------------
void DefaultParticles(Particles& p) {
  ImagePtr image;
  image.get(u"Particle/fire.gfx"); // a missing one leaves the set without image
  p.create(image, Color(30, 0, 0, 0), 50, 0.1f, 1.0f);
  p.source(Shape(Ball(0.3f, Vec(0, 0, 0))));
  p.palette(true);
  p.vel_random = 0.1f;
  p.accel.set(0, 0.5f, 0);
  p.reset();
  PE.toGui(p);
}

// --- the particle image --------------------------------------------------------------------------
namespace {
// The smallest alpha of a soft image, 0..1.
Flt MinAlpha(const Image& img) {
  Byte low = 255;
  for (Int y = 0; y < img.y() && low; y++)
    for (Int x = 0; x < img.x(); x++) low = Min(low, img.color(x, y).a);
  return Flt(low) / 255;
}

// The picture as a ".gfx" beside it: alpha from brightness when it has none
// (or it is all but opaque), DXT5, sides rounded down to powers of two.
Bool ConvertToGfx(const Str& file, Str& gfx) {
  Image img;
  if (!img.ImportTry(file, -1, IMAGE_SOFT, 1)) return false;
  const Bool alpha = ImageTI[img.type()].a != 0;
  if (!img.copyTry(img, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1)) return false;
  if (!alpha || MinAlpha(img) >= 0.99f) img.alphaFromBrightness().divRgbByAlpha();
  Image dxt;
  const Int w = Int(FloorPow2(UInt(img.x()))), h = Int(FloorPow2(UInt(img.y())));
  if (!img.copyTry(dxt, w, h, 1, IMAGE_DXT5, IMAGE_SOFT, 0)) return false;
  gfx = GetExtNot(file) + u".gfx";
  return WriteWhole(gfx, [&](File& f) { return dxt.save(f); });
}
} // namespace

Bool SetParticlesImage(const Str& file) {
  MEUndo.set();
  Str name = file;
  if (!Equal(GetExt(file)(), u"gfx")) {
    Str gfx;
    if (!ConvertToGfx(file, gfx)) return false;
    name = gfx;
    // A picture converted again must not show the cache's older copy.
    if (Image* cached = _Images.find(name())) cached->load(name);
  }
  ImagePtr image;
  image.get(name());
  if (!image) return false;
  Particles& p = ME.particles;
  p.image = image;
  UShort x = 1, y = 1;
  if (CChar* full = _Images.name(image())) ImageAnimLoad(Str(full), x, y);
  p.image_x_frames = x, p.image_y_frames = y;
  PE.toGui(p);
  PE.image_window.activate();
  ME.particlesChanged = true;
  return true;
}

// --- per frame -----------------------------------------------------------------------------------
namespace {
Bool DragParticles = false; // a drag of the source shape is under way

Bool DragShape(Shape& shape, const Vec2& d) {
  MEUndo.setForDrag(DragParticles, true);
  ME.particlesChanged = true;
  return ME.editShape(shape, d);
}

void DragSource() {
  Shape* shape = PE.curShape();
  const Bool op = ME.op() >= 0 && ME.op() <= 2;
  Bool       dragged = false;
  if (Viewport4::View* v = ME.focus()) {
    // Touch controls drag with the left button, the desktop ones with the right.
    const Bool held = ME.touchControls() ? Ms.b(0) && op : Ms.b(1);
    if (held && shape) {
      v->setViewportCamera();
      DragShape(*shape, Ms.d());
      dragged = true;
    }
  }
  if (shape && op)
    for (Int i = 0; i < Touches.elms(); i++) {
      const Touch& t = Touches[i];
      Viewport4::View* v = ME.getView(t.guiObj());
      if (!v || !t.on()) continue;
      v->setViewportCamera();
      DragShape(*shape, t.d() * 0.5f);
      dragged = true;
    }
  if (!dragged) MEUndo.setForDrag(DragParticles, false);
}
} // namespace

void UpdateParticleMode() {
  // 1.
  DragSource();
  // 2.
  PE.update();
  Particles& p = ME.particles;
  PE.fromGui(p);
  if (p.source_type == PARTICLE_SRC_SKELETON) p.source(&ME.cskel, true);
  else if (p.source_type == PARTICLE_SRC_MESH) p.source(MeshPtr(&ME.mesh));
  p.update();
}

// --- hooks ---------------------------------------------------------------------------------------
namespace {
void HookCreate() { PE.create(); }
void HookVisible(Bool on) { PE.visible(on); }
void HookToGui() { PE.toGui(ME.particles); }
const Shape* HookCurShape() { return PE.curShape(); }
void HookImage(const Str& file) { SetParticlesImage(file); }
Window* HookPanel(Int i) { return PE.panel(i); }
} // namespace

void InstallParticlesEditor() {
  ModelEditor::Hooks& h = MEHooks;
  h.particlesCreate = HookCreate;
  h.particlesVisible = HookVisible;
  h.particlesToGui = HookToGui;
  h.particlesCurShape = HookCurShape;
  h.defaultParticles = DefaultParticles;
  h.particlesImage = HookImage;
  h.modeUpdate[ModelEditor::PARTICLE] = UpdateParticleMode;
  Editors.particles.panel = HookPanel;
}
} // namespace MV::Edit

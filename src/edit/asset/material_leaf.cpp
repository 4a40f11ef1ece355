// The leaf attachment window: its layout, the texture it shows and the
// clicks and drags on it that set the leaf attachment points.
//
// Section index: globals; window; update; hooks.
#include "application/mouse.h"
#include "base/global_order.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/mesh_geometry.h"
#include "edit/asset/mesh_tool_windows.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/tool_window_hooks.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) MaterialLeaf MaterialLeafWin;

namespace {
// The first texture of a part's material; null without one.
ImagePtr LeafPartTexture(const MeshPart& p) {
  const Material* m = p.material(0)();
  return m ? m->base_0 : ImagePtr();
}
} // namespace

// --- window --------------------------------------------------------------------------------------
MaterialLeaf::~MaterialLeaf() = default;

void MaterialLeaf::create() {
  Window::create(Rect(-0.6f, -0.6f, 0.6f, 0.6f), u"Select Leaf Attachment from Texture");
  Window::hide();
  Gui += *this;
  button[2].show();
  // Y runs downwards as negative values in the client area, so the image reaches from just above
  // -c.y to just below 0.
  const Vec2 c = clientSize();
  *this += image.create(Rect(0.01f, -c.y + 0.01f, c.x - 0.01f, -0.01f));
  image.desc(u"Click on the image to automatically set leaf attachment at selected position");
}

// Falls back in steps: the selected part's texture, then the first part that has one, then the
// edited material's. The result may still be null.
ImagePtr MaterialLeaf::Texture() {
  const Mesh& m = ME.mesh;
  // The unsigned comparison also rejects the -1 of no selection, which becomes a huge number.
  if (UInt(ME.selectedPart) < UInt(m.parts.elms()))
    if (ImagePtr t = LeafPartTexture(m.parts[ME.selectedPart])) return t;
  for (Int i = 0; i < m.parts.elms(); i++)
    if (ImagePtr t = LeafPartTexture(m.parts[i])) return t;
  return MaterialEdit.edited ? MaterialEdit.edited->base_0 : ImagePtr();
}

// --- update --------------------------------------------------------------------------------------
void MaterialLeaf::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (hidden()) return;
  // 1.
  image.set(Texture());
  // 2.
  if (Gui.ms() != &image || !Ms.b(0)) return;
  // Taken only on the frame of the press and before the parts are altered, so the held frames that
  // follow add no further undo steps.
  if (Ms.bp(0)) MEUndo.set();
  const Vec2 at = image.screenPos(), size = image.size();
  // Guards the divisions below against an image without extent.
  if (!(size.x > 0 && size.y > 0)) return;
  // Position as fractions from the top left corner, clamped to 0..1; y is negated because screen y
  // grows upwards. With the corner at (-0.5, 0.5), size 1 by 1 and the mouse at (-0.25, 0.25), t
  // is (0.25, 0.25).
  const Vec2 t(Sat((Ms.pos().x - at.x) / size.x), Sat(-(Ms.pos().y - at.y) / size.y));
  Mesh& m = ME.mesh;
  // A selectedPart of -1 means every part gets the attachment, otherwise just the selected one.
  for (Int i = m.parts.elms() - 1; i >= 0; i--)
    if (ME.selectedPart == -1 || ME.selectedPart == i) {
      MeshPart& p = m.parts[i];
      // Changes the base geometry, so setRender() has to follow for the drawn mesh to show it.
      SetLeafAttachment(p.base, t);
      p.setRender(true);
    }
  ME.meshChanged = true;
}

// --- hooks ---------------------------------------------------------------------------------------
void InstallMaterialLeaf() { InstallToolWindow<MaterialLeafWin>(ModelEditor::TOOL_MATERIAL_LEAF); }
} // namespace MV::Edit

// The material editor per frame (camera, light, slot removal, captions and
// tool tips) and the preview drawing of both viewports.
//
// Section index: per frame; the preview.
#include "application/cam_handle.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "edit/asset/material_editor.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/light.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"
#include "math/matrix.h"
#include "math/matrix3.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/water.h"

namespace MV::Edit {
// --- per frame -----------------------------------------------------------------------
namespace {
// Text for one slot's tool tip. update() puts the texture's name between the two halves, so the
// prefix ends with an opening quote and the suffix begins with the closing one.
struct MtrlSlotTip {
  CChar* prefix;
  CChar* suffix;
};
// Indexed directly by the slot number from slotUnderMouse(), so the entries must stay in slot
// order.
const MtrlSlotTip MtrlSlotTips[MaterialEditor::SLOTS] = {
    {u"Base0: \"",
     u"\"\nPress RMB to remove\n\nBase0 contains data packed in following order:\nRGB, Alpha/Bump"},
    {u"Base1: \"", u"\"\nPress RMB to remove\n\nBase1 contains data packed in following order:\nSpecular, NormalY, "
                   u"Alpha/Glow, NormalX"},
    {u"Detail: \"",
     u"\"\nPress RMB to remove\n\nThis slot accepts:\n-1 Channel Monochrome Color\n-Bump Map or Normal Map"},
    {u"Macro: \"", u"\"\nPress RMB to remove\n\nThis slot accepts:\n-3 Channel RGB Color"},
    {u"Reflection: \"",
     u"\"\nPress RMB to remove\n\nThis slot accepts:\n-3 Channel RGB Color (Cube Format)\n\nIt can be:\n\n1 square "
     u"image\n\n1 image wich has 6 images in 1 row in following order:\nLeft, Forward, Right, Back, Down, Up\n\n6 "
     u"images with following file names:\n*.left.*, *.forward.*, *.right.*, *.back.*, *.down.*, *.up.*\n\n6 images "
     u"with following file names:\n*.l.*, *.f.*, *.r.*, *.b.*, *.d.*, *.u.*"},
    {u"LightMap: \"", u"\"\nPress RMB to remove\n\nThis slot accepts:\n-3 Channel RGB Color"},
};
} // namespace

void MaterialEditor::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  const GuiObj* ms = Gui.ms();
  // 1.
  if (ms && (ms == &viewport || ms == &previewViewport)) {
    // CamHandle works on the global Cam, so the preview's camera is loaded into it, moved, copied
    // back, and the former Cam put back. Without the last step, handling the preview would move
    // the view that was active. The mouse zooms at any time but rotates only with button 0 held.
    const Camera active = Cam;
    camera.set();
    CamHandle(0.45f, 0.9f, UInt(CAMH_ZOOM) | (Ms.b(0) ? UInt(CAMH_ROT) : 0u));
    camera = Cam;
    active.set();
    if (Ms.b(1)) {
      lightAngle[0] -= Ms.d().x;
      lightAngle[1] += Ms.d().y;
    }
  }
  // 2.
  for (Int i = 0; i < Touches.elms(); i++)
    if (const Touch& t = Touches[i]; t.guiObj() && (t.guiObj() == &viewport || t.guiObj() == &previewViewport)) {
      camera.yaw -= 2 * t.ad().x;
      camera.pitch += 2 * t.ad().y;
      camera.setSpherical();
    }
  // 3.
  if (Gui.window() == this && Ms.bp(1)) {
    const Int slot = slotUnderMouse();
    if (slot >= 0 && slotTexture(slot)) {
      // The reference goes first, so that validate() works on the remaining textures and changed()
      // then sees the validated material.
      slotTexture(slot).clear();
      edited->validate();
      slotImage[slot].set(ImagePtr());
      changed();
      unsaved = true;
    }
  }
  // 4.
  if (visible()) {
    for (Int i = 0; i < MATERIAL_PARAMS; i++)
      paramLabel[i].tds = ms && param[i].contains(ms) ? &labelLitStyle : &labelStyle;
    fromGui();
    const Int slot = slotUnderMouse();
    if (slot >= 0) {
      // The name may be null, for an empty slot or an image without a name; the tip then shows
      // empty quotes, as in Detail: "".
      const ImagePtr& t = slotTexture(slot);
      CChar*          n = t ? _Images.name(t()) : null;
      slotImage[slot].desc(Str(MtrlSlotTips[slot].prefix) + (n ? n : u"") + MtrlSlotTips[slot].suffix);
    }
  }
  // 5.
  buttons[B_PREVIEW].set(!previewWindow.hidden(), true);
  // 6.
  slotImage[SLOT_BASE0].alphaMode = edited->hasAlpha() && !edited->base_1 ? ALPHA_BLEND : ALPHA_OFF;
}

// --- the preview ---------------------------------------------------------------------
namespace {
// Renderer() takes a plain function, so drawPreview() passes the shape, matrix and light direction
// through these three variables. The shape is non-null only during that call.
Mesh*  MtrlPreviewShape = null;
Matrix      MtrlPreviewMatrix;
Vec         MtrlPreviewLight;

void MtrlPreviewRender() {
  if (Renderer() != RM_PREPARE || !MtrlPreviewShape) return;
  MtrlPreviewShape->draw(MtrlPreviewMatrix, Vec(0, 0, 0), Vec(0, 0, 0));
  // The light's colour is what the ambient colour leaves up to one: an ambient of 0.2 gives a
  // light of 0.8, so the two add up to full white.
  LightDir(MtrlPreviewLight, Vec(1, 1, 1) - D.ambientColor(), 0, 1, 0.5f).add(false, null);
}

// One channel of an image fitted into the rectangle with a Main shader technique.
void MtrlDrawChannel(const Image* image, ShaderTech* tech, const Rect& r) {
  if (!image) return;
  // Setting the alpha mode returns the previous one, which is put back after drawing. With
  // blending off, the channel shows as it is stored.
  const ALPHA_MODE alpha = DisplayState::alpha(ALPHA_OFF);
  VI.shader(tech);
  image->drawFit(r);
  VI.shader(null);
  DisplayState::alpha(alpha);
}
} // namespace

// Draws the shape tabs by a full render with a temporary material, and the other tabs as flat
// images of single texture channels.
void MaterialEditor::drawPreview() {
  const Int tab = previewTabs();
  const Material& m = *edited;
  if (tab >= TAB_BALL && tab <= TAB_BOX) {
    if (!MainShader.shader()) return; // nothing can render
    // The meshes' render data is built once, at the first shape drawn after the shader check has
    // passed.
    if (!previewRendered) {
      for (Mesh& shape : previewMesh) shape.setRender();
      previewRendered = true;
    }
    camera.set();
    // The preview's own copy: the factor the editor does not show at 1.
    Material shown = m;
    // Only the copy is changed, so the edited material keeps its own scale.
    shown.tex_scale = 1;
    shown.validate();
    Mesh& mesh = previewMesh[tab];
    // The lock points at a local copy, so the earlier value must be back before this function
    // returns.
    Material* const lock = MaterialLock;
    MaterialLock = &shown;
    MtrlPreviewMatrix.setScale(m.technique == MATERIAL_TECH_FUR ? 0.75f : 1.0f);
    // The vertical drag angle turns about X and the horizontal one about Y; the Z axis of the
    // result is the light's direction.
    MtrlPreviewLight = Matrix3().setRotateXY(lightAngle[1], lightAngle[0]).z;
    MtrlPreviewShape = &mesh;
    // The scene's extras off for the render, then back.
    const Byte        layers = Clouds.layered.layers();
    // These settings are global and shared with other views, so they are read before the first one
    // is switched off.
    const MOTION_MODE motion = D.motionMode();
    const AMBIENT_MODE ambient = D.ambientMode();
    const DOF_MODE    dof = D.dofMode();
    const Bool        hdr = D.hdr(), astros = AstrosDraw, water = Water.draw_ocean;
    Clouds.layered.set(0, ImagePtr());
    D.motionMode(MOTION_NONE).ambientMode(AMBIENT_FLAT).dofMode(DOF_NONE).hdr(false);
    AstrosDraw = false;
    Water.draw_ocean = false;
    Renderer(MtrlPreviewRender);
    Water.draw_ocean = water;
    AstrosDraw = astros;
    D.motionMode(motion).ambientMode(ambient).dofMode(dof).hdr(hdr);
    Clouds.layered.set(layers, ImagePtr());
    MtrlPreviewShape = null;
    MaterialLock = lock;
    return;
  }
  const Rect r = D.viewRect();
  const Image *b0 = m.base_0(), *b1 = m.base_1();
  switch (tab) {
    case TAB_RGB:
      if (b0) {
        const ALPHA_MODE alpha = DisplayState::alpha(ALPHA_OFF);
        b0->drawFit(r);
        DisplayState::alpha(alpha);
      }
      break;
    case TAB_ALPHA:
      // The second base texture decides where alpha is stored: with it, alpha is in its Z channel
      // and the first texture's W holds bump; without it, that W is the alpha.
      if (b1) MtrlDrawChannel(b1, MainShader.DrawTexZ, r);
      else MtrlDrawChannel(b0, MainShader.DrawTexW, r);
      break;
    case TAB_SPEC: MtrlDrawChannel(b1, MainShader.DrawTexX, r); break;
    case TAB_BUMP:
      // Without a second base texture the W channel is alpha, not bump, so the tab stays empty.
      if (b1) MtrlDrawChannel(b0, MainShader.DrawTexW, r);
      break;
    case TAB_NORMAL: MtrlDrawChannel(b1, MainShader.DrawTexNrm, r); break;
  }
}
} // namespace MV::Edit

// The data browser's preview drawing: each loaded kind in the preview
// viewport (models rendered with the preview light, skeletons, bodies and
// flat kinds drawn), the file information, the viewport's turning and
// zooming, and the material slot images under a material preview.
//
// Index: the render callback · drawing · the viewport · slot images.
#include "animation/skel_anim.h"
#include "animation/skeletons.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/path.h"
#include "base/time.h"
#include "edit/browser/data_browser.h"
#include "edit/browser/preview_render.h"
#include "edit/shell/editor.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"
#include "math/box.h"

namespace MV::Edit {
// --- the render callback ------------------------------------------------------------------
static DataBrowser* Rendered = null; // the browser whose preview the frame renders

// The renderer calls this once per mode it goes through, and takes no argument for the browser,
// hence Rendered. It draws meshes and particles without asking for the kind, relying on
// clearPreview to leave just the current one filled.
static void PreviewRender() {
  DataBrowser* b = Rendered;
  if (!b) return;
  switch (Renderer()) {
    case RM_BLEND:
    case RM_PALETTE:
    case RM_PALETTE1: b->previewParticles.draw(1); break;
    case RM_PREPARE: {
      const Vec zero(0, 0, 0);
      b->previewMesh.draw(MatrixIdentity, zero, zero);
      if (Mesh* m = const_cast<Mesh*>(b->previewObj.mesh()())) {
        const MaterialPtr& forced = b->previewObj.material();
        // While set, this material stands in for those of the mesh parts. It is put back to null
        // right after the draw, or later meshes would take it too.
        MaterialLock = forced ? const_cast<Material*>(forced()) : null;
        m->draw(MatrixIdentity, zero, zero);
        MaterialLock = null;
      }
      AddPreviewLight();
    } break;
    default: break;
  }
}

// Renders one frame of the preview with the camera fitted to the box.
static void RenderFitted(DataBrowser& b, const Box& box) {
  // The camera is set even if no frame can be rendered, since the object preview still draws its
  // body with it afterwards.
  FitCamera(box, MatrixIdentity, b.previewYaw, b.previewPitch, b.previewZoom);
  if (!CanRenderFrame()) return;
  // Set just for the duration of the call, so the callback finds no browser outside it.
  Rendered = &b;
  Renderer(PreviewRender);
  Rendered = null;
}

// --- drawing -------------------------------------------------------------------------------
static Rect Shrunk(const Rect& r) { return Rect(r.min.x + 0.01f, r.min.y + 0.01f, r.max.x - 0.01f, r.max.y - 0.01f); }
// One line per script, to show which of them a font covers; the font and text style previews share
// it.
const Char* const DataBrowser::FontSample = u"Sample Text\n喂\nこんにちは\n안녕하세요\nпривет\nγεια σου";

// Gives the label with nothing after it when the mesh has no skeleton or the skeleton has no name
// in Skeletons.
Str DataBrowser::linkedSkeletonText() const {
  CChar* name = previewMesh.skeleton() ? Skeletons.name(static_cast<const Skeleton*>(previewMesh.skeleton())) : null;
  return Str(u"Linked Skeleton: ") + (name ? GetBase(Str(name)) : Str());
}

// Loading comes first, so what is drawn matches the cursor's element; then the kind is drawn, the
// camera restored and the texts laid over it.
void DataBrowser::drawPreview() {
  // 1.
  const List<File>& list = listingRegion.visible() ? listingList : localList;
  const File*       cur = list();
  // No current element gives an empty path, which previewFile answers by clearing a preview that
  // had one.
  previewFile(cur ? cur->fullPath() : Str());
  // 2.
  const Vec2   lu = preview.screenPos();
  // screenPos is the upper left corner and y grows upwards: at (-0.5, 0.8) with a size of 1 x 0.6
  // the rectangle runs from (-0.5, 0.2) to (0.5, 0.8).
  const Rect   r(lu.x, lu.y - preview.rect.h(), lu.x + preview.rect.w(), lu.y);
  // FitCamera changes the shared camera, so it is kept here and set back after the switch.
  const Camera cam = Cam;
  switch (previewKind()) {
    case PREVIEW_IMAGE: {
      D.clear(ColorBrightness(0.8f));
      const Image& shown = previewImageCopy.is() ? previewImageCopy : previewImage;
      const Int    tab = channels();
      if (tab == 1) {
        // The call returns the former mode, which is restored after the draw so that later drawing
        // is not affected.
        const ALPHA_MODE alpha = DisplayState::alpha(ALPHA_OFF);
        shown.drawFit(r);
        DisplayState::alpha(alpha);
      } else if (tab == 2 && MainShader.DrawTexW) {
        // Without this shader the tab shows the plain image. The shader is reset to null so it
        // does not stay on for later draws.
        VI.shader(MainShader.DrawTexW);
        shown.drawFit(r);
        VI.shader(null);
      } else {
        shown.drawFit(r);
      }
    } break;
    case PREVIEW_OBJECT: {
      // getBox replaces the starting box and the mesh box is then joined to it, so the camera fits
      // both.
      Box box(Vec(0, 0, 0));
      if (const PhysBody* phys = previewObj.phys()()) phys->getBox(box);
      if (const Mesh* mesh = previewObj.mesh()()) box |= mesh->box;
      RenderFitted(*this, box);
      SetMatrix(MatrixIdentity);
      // The body is drawn after the frame, so the depth may have to be restored for the mesh to
      // hide parts of it. The depth is cleared afterwards to keep it from what is drawn next.
      if (Renderer.rebuildDepthNeededForDebugDrawing()) Renderer.rebuildDepth();
      if (const PhysBody* phys = previewObj.phys()()) phys->draw(ColorAlpha(WHITE, 0.2f));
      D.clearDS();
    } break;
    case PREVIEW_MESH:
    case PREVIEW_MATERIAL: RenderFitted(*this, previewMesh.box); break;
    case PREVIEW_PARTICLES: {
      // Particles have no box of their own here: a cube from -1 to 1 serves, or the source shape's
      // box scaled by two to leave room around it.
      Box box(Vec(-1, -1, -1), Vec(1, 1, 1));
      if (previewParticles.sourceType() == PARTICLE_SRC_SHAPE) {
        box = Box(previewParticles.shape);
        box *= 2.0f;
      }
      RenderFitted(*this, box);
    } break;
    case PREVIEW_SKELETON:
      D.clear(BLACK);
      FitCamera(Box(previewSkeleton), MatrixIdentity, previewYaw, previewPitch, previewZoom);
      SetMatrix(MatrixIdentity);
      previewSkeleton.draw(CYAN, GREEN);
      break;
    case PREVIEW_ANIMATION:
      D.clear(BLACK);
      // Needs a skeleton chosen through selectSkeleton; without one the black background is all
      // that shows.
      if (animSkeleton.is() && animPose.skeleton()) {
        FitCamera(Box(animSkeleton), MatrixIdentity, previewYaw, previewPitch, previewZoom);
        SetMatrix(MatrixIdentity);
        const Flt length = previewAnimation.length();
        // Loops by application time: with a length of 2 and a time of 7.5, t is 1.5. A length of
        // zero stays at the start and avoids dividing by it.
        const Flt t = length > 0 ? Frac(Time.appTime(), length) : 0;
        SkelAnim  anim(animSkeleton, previewAnimation);
        // The pose is cleared first, or this frame would add to the last one, and its matrices are
        // updated before draw uses them.
        animPose.clear().animate(anim, t, 1).updateMatrix(MatrixIdentity);
        animPose.draw(CYAN, GREEN);
      }
      break;
    case PREVIEW_PHYS: {
      D.clear(BLACK);
      Box box;
      previewPhys.getBox(box);
      FitCamera(box, MatrixIdentity, previewYaw, previewPitch, previewZoom);
      SetMatrix(MatrixIdentity);
      previewPhys.draw(WHITE);
    } break;
    case PREVIEW_TEXT: {
      D.clear(ColorBrightness(0.8f));
      TextDS ts;
      ts.color = BLACK;
      ts.align.set(1, -1);
      // If this font is missing or has no height, the default text style is used.
      if (Font* font = Fonts.get(u"font/Lucida Console 13.font"); font && font->height() > 0) {
        ts.font = font;
        const Flt h = Flt(font->height());
        ts.scale = D.pixelToScreenSize(Vec2(h, h));
        // Rounded to whole pixels: a height of 13 gives 8.45, so 8, and a spacing of 8 / 13.
        ts.space.y = Round(0.65f * h) / h;
      }
      DisplayDraw::text(ts, Shrunk(r), previewText(), AUTO_LINE_MODE(3));
    } break;
    case PREVIEW_FONT: {
      D.clear(ColorBrightness(0.8f));
      TextDS ts;
      ts.font = &previewFont;
      DisplayDraw::text(ts, Shrunk(r), FontSample, AUTO_LINE_MODE(3));
    } break;
    case PREVIEW_GUI_STYLE: {
      D.clear(ColorBrightness(0.8f));
      // `h` is half the size, so the style fills half the viewport's width and height.
      const Vec2 c = r.center(), h(r.w() / 4, r.h() / 4);
      previewGuiStyle.draw(Rect(c - h, c + h));
    } break;
    case PREVIEW_TEXT_STYLE: {
      D.clear(ColorBrightness(0.8f));
      const Vec2 c = r.center(), h(r.w() * 0.45f, r.h() * 0.35f);
      const Rect box(c - h, c + h);
      DisplayDraw::text(previewTextStyle, box, FontSample, AUTO_LINE_MODE(3));
      DisplayDraw::rect(ColorAlpha(BLACK, 0.5f), box);
    } break;
    // Also reached for a pak, whose list lies in its own region over the preview.
    default: D.clear(ColorBrightness(0.8f)); break;
  }
  cam.set();
  if (previewKind() == PREVIEW_MESH) {
    TextDS ts;
    ts.scale *= 0.49f;
    ts.align.set(1, 1);
    DisplayDraw::text(ts, Shrunk(r), linkedSkeletonText()(), AUTO_LINE_MODE(3));
  }
  // 3.
  Long size;
  Str  path;
  {
    // Copied under the lock, so the text is built and drawn without holding it.
    CritSectLock lock(previewLock);
    size = previewSize, path = previewPath;
  }
  // A text preview starts in the same corner, so the information is left out there. The size is -1
  // for folders and after resetPreview.
  if (path.is() && !previewText.is() && size >= 0) {
    TextDS ts;
    ts.scale *= 0.6f;
    ts.align.set(1, -1);
    const Str text = Str(u"File: ") + SkipStartPath(path, Str(DataPath())) + u"\nSize: " + SizeText(size) + u"\n" +
                     previewInfo();
    DisplayDraw::text(ts, Shrunk(r), text(), AUTO_LINE_MODE(3));
  }
}

// --- the viewport ----------------------------------------------------------------------------
void DataBrowser::Viewport::update(const GuiPC& gpc) {
  MV::Viewport::update(gpc);
  if (hidden() || !browser) return;
  DataBrowser& b = *browser;
  Vec2 delta(0, 0);
  Bool driven = false;
  // 1.
  if (Gui.ms() == this && Ms.b(0)) {
    delta = Ms.d();
    // Multiplied, so a wheel step changes the zoom by the same proportion at any distance. The
    // wheel counts just while the button is held.
    b.previewZoom *= ScaleFactor(-0.2f * Flt(Ms.wheel()));
    Ms.freeze();
    driven = true;
  }
  // 2.
  Bool open = Gui.msLit() == this && Ms.bd(0);
  for (Int i = 0; i < Touches.elms(); i++)
    if (Touches[i].guiObj() == this) {
      open |= Touches[i].db();
      // 3.
      if (Touches[i].on()) delta += Touches[i].d() * 2, driven = true;
    }
  if (open) {
    Str path;
    {
      // The lock is released before OpenFile runs.
      CritSectLock lock(b.previewLock);
      path = b.previewPath;
    }
    if (path.is()) OpenFile(path, true);
  }
  // 4.
  if (driven) {
    b.previewYaw -= delta.x;
    b.previewPitch += delta.y;
  } else {
    // Once let go, the view eases back to no turn and a zoom of 1.
    AdjustValTime(b.previewYaw, 0, 0.001f, Time.ad());
    AdjustValTime(b.previewPitch, 0, 0.001f, Time.ad());
    AdjustValTime(b.previewZoom, 1, 0.001f, Time.ad());
  }
}

// --- slot images ------------------------------------------------------------------------------
const Char* const DataBrowser::MaterialImage::SlotNames[6] = {u"Base 0", u"Base 1",  u"Detail",
                                                              u"Macro",  u"Reflect", u"Lightmap"};

void DataBrowser::MaterialImage::set(const Str& slot, const ImagePtr& texture, Bool alpha) {
  name = slot;
  alphaMode = alpha ? ALPHA_BLEND : ALPHA_OFF;
  image = texture;
  // A texture without a name in the image cache leaves `file` empty, so update ignores clicks on
  // it.
  CChar* cached = texture ? _Images.name(texture()) : null;
  file = cached ? MakeFullDataPath(Str(cached)) : Str();
  if (texture) {
    desc(name + u": \"" + (cached ? Str(cached) : Str()) + u"\"\n" + ImageInfo(*texture) +
         u"\n\nPress 2xLMB to view the Image");
    show();
  } else {
    // An empty slot is not hidden here; it stays hidden because clearPreview called clear before
    // the slots are filled.
    desc(S);
  }
}

void DataBrowser::MaterialImage::clear() {
  image.clear();
  file.clear();
  desc(S);
  hide();
}

void DataBrowser::MaterialImage::draw(const GuiPC& gpc) {
  GuiImage::draw(gpc);
  if (hidden() || gpc.hidden) return;
  TextDS ts;
  ts.scale.set(0.04f, 0.04f);
  DisplayDraw::text(ts, (rect + gpc.offset).center(), name());
}

// Runs later from the Gui's queue, so `file` is tested again: the slot may have been cleared since
// the click.
static void ShowTexture(Ptr user) {
  const DataBrowser::MaterialImage& m = *static_cast<DataBrowser::MaterialImage*>(user);
  if (m.browser && m.file.is()) m.browser->setPath(GetPath(m.file), GetBase(m.file));
}

void DataBrowser::MaterialImage::update(const GuiPC& gpc) {
  GuiImage::update(gpc);
  if (!file.is()) return;
  Bool open = Gui.msLit() == this && Ms.bd(0);
  for (Int i = 0; i < Touches.elms(); i++) open |= Touches[i].guiObj() == this && Touches[i].db();
  // Queued, so the browser does not change its path, and with it these images, in the middle of
  // this update.
  if (open) Gui.addFuncCall(ShowTexture, this);
}

void DataBrowser::fillMaterialImages() {
  const Material& m = previewMaterial;
  // Blending is used for the slots just when the material has alpha and no second base texture.
  const Bool      alpha = m.hasAlpha() && !m.base_1;
  // The order must match SlotNames, as one index serves both.
  const ImagePtr* slots[6] = {&m.base_0, &m.base_1, &m.detail_map, &m.macro_map, &m.reflection_map, &m.light_map};
  for (Int i = 0; i < 6; i++) materialImages[i].set(MaterialImage::SlotNames[i], *slots[i], alpha);
}
} // namespace MV::Edit

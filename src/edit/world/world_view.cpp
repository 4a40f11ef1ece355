// The world views' technique chooser (how heightmaps show the view ticks:
// white, material counts, the terrain cursor) and the heads-up text over
// the viewport.
#include "edit/shell/main_menu.h"
#include "edit/world/world_editor.h"
#include "graphics/display_draw.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "gui/text_ds.h"
#include "mesh/default_shader.h"
#include "mesh/mesh_base.h"

namespace MV::Edit {
namespace {
ShaderTech* ViewTech(CChar8* name) { return FindTech(Shaders.get(u"World Editor"), name); }
BlendLightTechSet* NoBlendLight(Material*[4], UInt, Int, Bool) { return null; }
void DrawHud() { World.drawHud(); }
void DrawView(Viewport& v) { World.drawView(v); }
} // namespace

ShaderTech* WorldEditor::ViewShader(RENDER_MODE mode, Material* materials[4], UInt flags, Int lod, Bool tessellation) {
  const WorldEditor& w = World;
  // 1. The terrain cursor is the heightmaps' blend pass.
  if (w.cursorTech && mode == RM_BLEND) return lod == 0 && tessellation && w.cursorTechT ? w.cursorTechT : w.cursorTech;
  Int count = 0;
  if (materials)
    for (Int i = 0; i < 4; i++) count += materials[i] != null;
  // 2.
  if (!w.viewNoMaterial && !count) return null;
  const Bool main = mode == RM_SIMPLE || mode == RM_SOLID || mode == RM_SOLID_M;
  const Bool none = mode == RM_AMBIENT || mode == RM_BLEND;
  // 3. The textures tick comes before the material count.
  if (!w.viewTextures) {
    if (main) return ViewTech((flags & VTX_COLOR) ? "WhiteVtx" : "White");
    if (none) return null;
  }
  // 4.
  if (w.viewMaterialCount) {
    if (main) return ViewTech(count == 1 ? "Green" : count == 2 ? "Yellow" : count >= 3 ? "Red" : "White");
    if (none) return null;
  }
  // 5.
  return GetDefaultShader(mode, materials, flags, lod, tessellation);
}

ShaderFunc WorldEditor::setRenderCallbacks(ShaderFunc chooser) {
  const ShaderFunc previous = D.shaderFunc();
  D.setShaderFunc(chooser);
  D.setShaderForwardFunc(GetDefaultShaderForward);
  D.setShaderBlendLightFunc(NoBlendLight);
  return previous;
}

void WorldEditor::installViewDrawing() {
  // A drawing put in place before (a test's, a tool's) is kept.
  if (!viewShaderFunc) viewShaderFunc = ViewShader;
  if (!viewDraw) viewDraw = DrawView;
  if (!custom.drawFunc) custom.drawFunc = DrawHud;
}

Memc<Str> WorldEditor::hudLines() const {
  Memc<Str> lines;
  if (MainMenu(Str(u"WE View/Cursor Position Information"))) {
    Str& s = lines.New();
    s = u"Cursor: ";
    if (cursor.isValid) s = s + cursor.position + u" (" + cursor.areaPos + u")";
  }
  if (v4.fpp()) lines.New() = u"Fpp Mode";
  if (!v4.lock()) lines.New() = u"Cameras Unlocked";
  if (_mode == 4 && pathBrushPaints && pathBrushPaints()) lines.New() = Str(u"Size: ") + pathSelSize;
  return lines;
}

void WorldEditor::drawHud() const {
  TextDS ts;
  ts.align.set(1, -1);
  ts.scale.set(0.045f, 0.045f);
  const Memc<Str> lines = hudLines();
  Flt             y = cameraTabs.rect.max.y;
  for (Int i = 0; i < lines.elms(); i++, y -= 0.055f) DisplayDraw::text(ts, 0.01f - D.w(), y, lines[i]());
}
} // namespace MV::Edit

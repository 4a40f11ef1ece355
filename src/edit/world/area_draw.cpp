// Edit::Area in the render passes: its heightmap's three draws, and the
// world editor's records in the draw lists, which the renderer reaches
// through the draw lists' editor hook: an area (kind DRAW_BLEND_EDIT_AREA)
// and an area's data object (DRAW_BLEND_EDIT_2) in the blend pass, an
// object's companion in the blend pass (DRAW_BLEND_EDIT) and in the
// palette, second palette and overlay lists.
#include "edit/world/area.h"
#include "edit/world/obj_class.h"
#include "edit/world/world_editor.h"
#include "graphics/display_draw.h"
#include "graphics/frustum.h"
#include "graphics/light_draw.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "math/vec.h"
#include "mesh/draw_lists.h"

namespace MV::Edit {
void Area::Heightmap::draw(const VecI2& xz) {
  const Matrix m = World.areaMatrix(xz);
  if (!Frustum(mesh.box, m)) return;
  SetHighlight(World.hmHighlight && World.hmHighlight(xz) ? Color(32, 32, 32, 0) : Color(0, 0, 0, 0));
  Renderer.stencilRef = 128; // marks the terrain for the passes that follow
  mesh.draw(m, Vec(0, 0, 0), Vec(0, 0, 0));
  Renderer.stencilRef = 0;
  SetHighlight(Color(0, 0, 0, 0));
}

void Area::Heightmap::drawShadow(const VecI2& xz) {
  const Matrix m = World.areaMatrix(xz);
  if (Frustum(mesh.box, m)) mesh.drawShadow(m);
}

void Area::Heightmap::drawBlend(const VecI2& xz) {
  const Matrix m = World.areaMatrix(xz);
  if (!Frustum(mesh.box, m)) return;
  const RENDER_MODE mode = Renderer();
  Renderer.mode(RM_OVERLAY);
  mesh.drawBlend(m, null);
  Renderer.mode(mode);
}

// --- blend record --------------------------------------------------------------------------------
void Area::draw() {
  if (!loaded) {
    // Not in memory: a faint square at height 0.
    const Flt s = World.areaSize(), x = Flt(_xz.x) * s, z = Flt(_xz.y) * s;
    SetMatrix(MatrixIdentity);
    DisplayDraw::quad(Color(255, 255, 255, 32), Vec(x, 0, z), Vec(x + s, 0, z), Vec(x + s, 0, z + s), Vec(x, 0, z + s));
    return;
  }
  if (_heightmap && World.cursorTech) _heightmap->drawBlend(_xz);
}
void Area::scheduleDraw(const Vec& pos) { DrawAddEditBlend(DRAW_BLEND_EDIT_AREA, this, pos); }

namespace {
void EditDraw(Ptr obj, RENDER_MODE mode, Int kind) {
  switch (mode) {
    case RM_BLEND:
      if (kind == DRAW_BLEND_EDIT_AREA) static_cast<Area*>(obj)->draw();
      else if (kind == DRAW_BLEND_EDIT_2) static_cast<Area::Data*>(obj)->customDrawBlend();
      else if (kind == DRAW_BLEND_EDIT) static_cast<ObjClass*>(obj)->drawBlend();
      break;
    case RM_PALETTE: static_cast<ObjClass*>(obj)->drawPalette(); break;
    case RM_PALETTE1: static_cast<ObjClass*>(obj)->drawPalette1(); break;
    case RM_OVERLAY: static_cast<ObjClass*>(obj)->drawOverlay(); break;
    default: break;
  }
}
[[maybe_unused]] const Bool EditAreaDrawHookSet = (DrawHooks.editDraw = EditDraw, true);
} // namespace
} // namespace MV::Edit

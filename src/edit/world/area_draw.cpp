// Edit::Area in the render passes: its heightmap's three draws, and the
// area's blend record in the draw lists (kind DRAW_BLEND_EDIT_AREA), whose
// draw the renderer reaches through the draw lists' editor hook.
#include "edit/world/area.h"
#include "edit/world/world_editor.h"
#include "graphics/frustum.h"
#include "graphics/light_draw.h"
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
  if (_data) _data->customDrawBlend();
}
void Area::scheduleDraw(const Vec& pos) { DrawAddEditBlend(DRAW_BLEND_EDIT_AREA, this, pos); }

namespace {
void EditAreaDraw(Ptr obj, RENDER_MODE mode, Int kind) {
  if (mode == RM_BLEND && kind == DRAW_BLEND_EDIT_AREA) static_cast<Area*>(obj)->draw();
}
[[maybe_unused]] const Bool EditAreaDrawHookSet = (DrawHooks.editDraw = EditAreaDraw, true);
} // namespace
} // namespace MV::Edit

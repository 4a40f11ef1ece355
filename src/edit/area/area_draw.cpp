// An editor area in the draw lists: its blend record calls its draw.
#include "edit/area/area_data.h"
#include "math/vec.h"
#include "mesh/draw_lists.h"

namespace MV::Edit {
Area::~Area() {}
void Area::draw() {}
void Area::scheduleDraw(const Vec& pos) { DrawAddEditBlend(DRAW_BLEND_EDIT_AREA, this, pos); }

namespace {
void EditDraw(Ptr obj, RENDER_MODE mode, Int kind) {
  if (mode == RM_BLEND && kind == DRAW_BLEND_EDIT_AREA) static_cast<Area*>(obj)->draw();
}
[[maybe_unused]] const Bool EditDrawHookSet = (DrawHooks.editDraw = EditDraw, true);
} // namespace
} // namespace MV::Edit

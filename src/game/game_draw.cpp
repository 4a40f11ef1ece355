// The game framework's side of the renderer's draw lists: objects, area
// data and blend objects are filed by what they ask for and called back
// through the lists' hooks.
#include "game/blend_object.h"
#include "game/game_area.h"
#include "game/game_obj.h"
#include "math/vec.h"
#include "mesh/draw_lists.h"

namespace MV {
namespace Game {
// drawPrepare runs in every state: the meshes it queues are what a forward
// light gathers; only the filing waits for the lists.
void DrawPrepareObj(Obj& obj, const Vec& pos) {
  if (const UInt mask = obj.drawPrepare()) DrawFileObj(obj, mask, pos);
}
void DrawPrepareArea(Area::Data& data, const Vec& centre) {
  if (const UInt mask = data.customDrawPrepare()) DrawFileArea(&data, mask, centre);
}
} // namespace Game

BlendObject::~BlendObject() {}
void BlendObject::scheduleDrawBlend(const Vec& pos) { DrawAddBlendObject(*this, pos); }

namespace {
void ObjDraw(Game::Obj& o, RENDER_MODE mode) {
  switch (mode) {
    case RM_SOLID: o.drawSolid(); break;
    case RM_AMBIENT: o.drawAmbient(); break;
    case RM_OVERLAY: o.drawOverlay(); break;
    case RM_PALETTE: o.drawPalette(); break;
    case RM_PALETTE1: o.drawPalette1(); break;
    case RM_OUTLINE: o.drawOutline(); break;
    case RM_BEHIND: o.drawBehind(); break;
    case RM_BLEND: o.drawBlend(); break;
    default: break;
  }
}
void AreaDraw(Ptr data, RENDER_MODE mode) {
  Game::Area::Data& d = *static_cast<Game::Area::Data*>(data);
  switch (mode) {
    case RM_BLEND: d.customDrawBlend(); break;
    case RM_PALETTE: d.customDrawPalette(); break;
    case RM_PALETTE1: d.customDrawPalette1(); break;
    default: break;
  }
}
[[maybe_unused]] const Bool GameDrawHooksAreSet = (DrawHooks.objDraw = ObjDraw, DrawHooks.areaDraw = AreaDraw,
                                                   DrawHooks.blendObjectDraw = [](BlendObject& o) { o.drawBlend(); },
                                                   true);
} // namespace
} // namespace MV

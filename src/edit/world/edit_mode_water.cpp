// The water mode and its "Water Modes" window.
#include "edit/world/edit_mode_water.h"

#include "application/mouse.h"
#include "base/global_order.h"
#include "base/mlt.h"
#include "edit/shell/main_menu.h"
#include "edit/world/global_edit.h"
#include "edit/world/water_areas.h"
#include "edit/world/water_params_editor.h"
#include "edit/world/world_editor.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- "Water Modes" -------------------------------------------------------------------------------
namespace {
// Runs when the tab changes. Both tests compare against the new kind, so only the other kind's
// selected and lit state is dropped; that keeps a lake and a river from staying selected together
// after a switch.
void WaterKindChanged(Ptr) {
  WorldEditor& w = World;
  if (WaterModes.kind() != WaterEdit::LAKE) {
    w.lakeSel = w.lakeLit = null;
    // The indices go back to -1 together with the pointers, because -1 stands for no point in the
    // bounds tests of the drawing code and in the delete commands.
    w.lakeSelPoly = w.lakeSelPoint = w.lakeLitPoly = w.lakeLitPoint = -1;
  }
  if (WaterModes.kind() != WaterEdit::RIVER) {
    w.riverSel = w.riverLit = null;
    w.riverSelVtx = w.riverLitVtx = -1;
  }
}
} // namespace

void WaterEdit::create() {
  // The window hangs from the lower edge of the main menu, flush with the right screen edge: 0.27
  // wide and 0.17 high.
  const Flt top = MainMenu.rect.min.y;
  Window::create(Rect(D.w() - 0.27f, top - 0.17f, D.w(), top),
                 MLT(u"Water Modes", LANG_GERMAN, u"Wasser Modus", LANG_POLISH, u"Tryby Wody", LANG_RUSSIAN,
                     u"Режимы воды", LANG_PORTUGUESE, u"Modos de Água"));
  barHeight(0.045f);
  Window::hide();
  CChar* names[] = {
      MLTC(u"Lake", LANG_GERMAN, u"See", LANG_POLISH, u"Jezioro", LANG_RUSSIAN, u"Озеро", LANG_PORTUGUESE, u"Lago"),
      MLTC(u"River", LANG_GERMAN, u"Fluss", LANG_POLISH, u"Rzeka", LANG_RUSSIAN, u"Река", LANG_PORTUGUESE, u"Rio")};
  const Vec2 c = clientSize();
  *this += kind.create(Rect(0.01f, -c.y + 0.01f, c.x - 0.01f, -0.01f), 0, names, 2);
  // LAKE is chosen before the callback is attached, so this first choice cannot reach
  // WaterKindChanged.
  kind.valid(true).set(LAKE, true);
  kind.func(WaterKindChanged);
}

// --- the mode ------------------------------------------------------------------------------------
namespace {
// The visibility test comes first, so a hidden parameters editor is never offered the dropped
// file.
Bool WaterDrop(const Str& name) { return WaterParamsEdit.visible() && WaterParamsEdit.dropFile(name); }

// The lit lake, else the lit river, as the tools' target.
ObjGlobal* WaterLitShape() {
  // A lit lake wins over a lit river, the same precedence as in WaterClickSelect, so a tool and a
  // plain click hit the same shape.
  if (World.lakeLit) return World.lakeLit;
  return World.riverLit;
}
// Expects a non-null result of WaterLitShape: whatever is not the lit lake is cast to River
// unchecked. It returns a reference, so callers assign straight into the shape.
WaterParamsPtr& WaterParamsOfShape(ObjGlobal* o) {
  return o == World.lakeLit ? World.lakeLit->params : static_cast<River*>(o)->params;
}

// Copies the lit shape and its point into the selection and moves the tab to its kind. With
// nothing lit, both pointers become null, so a click on empty ground deselects, and the tab stays
// as it was.
void WaterClickSelect() {
  WorldEditor& w = World;
  w.lakeSel = w.lakeLit;
  if (w.lakeSel) {
    w.lakeSelPoly = w.lakeLitPoly;
    w.lakeSelPoint = w.lakeLitPoint;
    WaterModes.kind.set(WaterEdit::LAKE);
    return;
  }
  w.riverSel = w.riverLit;
  if (w.riverSel) {
    w.riverSelVtx = w.riverLitVtx;
    WaterModes.kind.set(WaterEdit::RIVER);
  }
}

// The target is what is lit at the moment of the click, not what is selected. A negative tool,
// meaning none is active, falls to the default case and selects.
void WaterClickTool(Int tool) {
  ObjGlobal* o = WaterLitShape();
  switch (tool) {
    case WaterParamsEditor::GET_FROM:
      if (o) WaterParamsEdit.setCached(WaterParamsOfShape(o));
      break;
    case WaterParamsEditor::APPLY_TO:
      // Tested before the target, so the message appears even when the click hits no water.
      if (WaterParamsEdit.isLocal()) {
        Gui.msgBox(u"Information", u"Please save the material first");
        break;
      }
      if (!o) break;
      // One undo step, as every other change of the water.
      World.delUndo();
      // setUndo must come before the assignment, so that the undo step holds the old parameters;
      // setChanged follows once the new ones are in place.
      o->setUndo();
      WaterParamsOfShape(o) = WaterParamsEdit.cached;
      o->setChanged();
      break;
    case WaterParamsEditor::SET_DEFAULT:
      if (!o) break;
      World.delUndo();
      o->setUndo();
      // Clears the shape's own reference to its parameters; the material loaded in the editor is
      // left alone.
      WaterParamsOfShape(o).clear();
      o->setChanged();
      break;
    default: WaterClickSelect(); break;
  }
}
} // namespace

void EditModeWater::create() {
  WaterModes.create();
  WaterParamsEdit.create();
  Gui += WaterModes;
  Gui += WaterParamsEdit;
  // The GroupOf tests keep a repeated create from listing the same container twice.
  if (!GroupOf(World.lakes)) World.globalGroups.New().set(u"Lakes", World.lakes, World.lakesVisible);
  if (!GroupOf(World.rivers)) World.globalGroups.New().set(u"Rivers", World.rivers, World.riversVisible);
  // The point commands reach this mode through the hook, so the world editor needs no knowledge of
  // the tabs.
  World.waterPointAt = PointAt;
  World.dropTargets.include(WaterDrop);
}

void EditModeWater::visible(Bool on) {
  MainMenu.setCommand(Str(u"Water"), on);
  WaterModes.visible(on);
  WaterParamsEdit.visible(on);
}

// The lit shape is refreshed first, since both the click and the drag work on it. "Water Modes"
// shows only while no parameter tool is active (tools() below 0).
void EditModeWater::update() {
  WorldEditor& w = World;
  // 1.
  WaterModes.visible(WaterParamsEdit.tools() < 0);
  // 2.
  w.waterFindLit();
  // Clicks and drags count only over a view, but the lit shape has been updated by then even when
  // the cursor is elsewhere.
  if (!w.cursor.onView) return;
  // 3.
  if (Ms.bp(0)) WaterClickTool(WaterParamsEdit.tools());
  // 4.
  if (Ms.b(1)) {
    if (Ms.bp(1)) w.delUndo(); // the drag is one step
    w.waterDrag();
  }
}

void EditModeWater::PointAt(const Vec& pos, Bool standalone) {
  WorldEditor& w = World;
  switch (WaterModes.kind()) {
    case WaterEdit::LAKE: w.lakeAddPoint(pos, standalone); break;
    case WaterEdit::RIVER:
      // With a river selected and one of its own vertices under the cursor, a command that is not
      // standalone links to that vertex instead of adding a new one on top of it. Standalone, or
      // over another river's vertex, a new point is added.
      if (!standalone && w.riverSel && w.riverLit == w.riverSel && w.riverLitVtx >= 0) w.riverAddEdge(w.riverLitVtx);
      else w.riverAddPoint(pos, standalone);
      break;
    default: break;
  }
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) WaterEdit WaterModes;
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) EditModeWater ModeWater;
} // namespace MV::Edit

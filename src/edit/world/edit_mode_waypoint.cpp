// The waypoint mode and its "Waypoint Properties" window.
#include "edit/world/edit_mode_waypoint.h"

#include "application/mouse.h"
#include "base/global_order.h"
#include "base/mlt.h"
#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "edit/world/global_edit.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_editor.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- "Waypoint Properties" -----------------------------------------------------------------------
namespace {
// Shared by the name line and the loop box: either change writes both values back through fromGui.
void WaypointPropsChanged(Ptr) { WaypointProps.fromGui(); }
} // namespace

void WaypointsEdit::create() {
  const Flt w = 0.5f, h = 0.2f;
  // Sits in the bottom right corner: y runs from -D.h() at the bottom up to 0, so the top edge is
  // at -D.h() + 0.2.
  Window::create(Rect(D.w() - w, -D.h(), D.w(), -D.h() + h),
                 MLT(u"Waypoint Properties", LANG_GERMAN, u"Wegpunkt Eigenschaften", LANG_POLISH,
                     u"Właściwości Waypointu", LANG_RUSSIAN, u"Свойства путевой точки", LANG_PORTUGUESE,
                     u"Propriedades do Waypoint"));
  barHeight(0.045f);
  Window::hide();
  Gui += *this;
  // The order of the three texts is fixed: the chosen index is stored directly as the waypoint's
  // loopMode, and toGui selects by the same number.
  loopTexts[0] = MLTC(u"Single", LANG_GERMAN, u"Einzeln", LANG_POLISH, u"Pojedynczy", LANG_RUSSIAN, u"Одиночный",
                      LANG_PORTUGUESE, u"Único");
  loopTexts[1] = MLTC(u"Loop", LANG_GERMAN, u"Wiederholen", LANG_POLISH, u"Zapętlony", LANG_RUSSIAN, u"Циклический",
                      LANG_PORTUGUESE, u"Cíclo");
  loopTexts[2] = MLTC(u"Ping-Pong", LANG_GERMAN, u"Ping-Pong", LANG_POLISH, u"Ping-Pong", LANG_RUSSIAN, u"Пинг-Понг",
                      LANG_PORTUGUESE, u"Ping-Pong");
  // Captions are centred in the left column, at x = 0.02 + 0.1 = 0.12, and at the middle of their
  // row: -0.045 for the name line spanning -0.07 to -0.02.
  const Flt l = 0.02f, split = 0.2f, r = clientSize().x - 0.02f;
  *this += nameCaption.create(Vec2(l + split / 2, -0.045f),
                              MLT(u"Name", LANG_POLISH, u"Nazwa", LANG_RUSSIAN, u"Имя", LANG_PORTUGUESE, u"Nome"));
  *this += name.create(Rect(l + split, -0.07f, r, -0.02f)).func(WaypointPropsChanged);
  *this += loopCaption.create(Vec2(l + split / 2, -0.105f),
                              MLT(u"Loop mode", LANG_GERMAN, u"Wiederhol Modus", LANG_POLISH, u"Tryb Zapętlenia",
                                  LANG_RUSSIAN, u"Режим", LANG_PORTUGUESE, u"Modo Cíclico"));
  *this += loop.create(Rect(l + split, -0.13f, r, -0.08f), loopTexts, 3).func(WaypointPropsChanged);
  _stepOf = null;
  // Comes last, because it writes into the controls created above.
  toGui();
}

void WaypointsEdit::toGui() {
  if (const Waypoint* w = World.waypointSel) {
    name.set(w->name, true);
    // The box has three entries, so a stored mode outside 0 to 2 is shown as the nearest one; 5
    // selects "Ping-Pong".
    loop.set(Mid(w->waypoint.loopMode, 0, 2), true);
  } else {
    name.clear(true);
    loop.set(0, true);
  }
}

void WaypointsEdit::fromGui() {
  Waypoint* w = World.waypointSel;
  if (!w) return;
  // The name typed key by key is one step; a loop mode choice is its own.
  const Bool typing = Gui.kb() == &name;
  // Typing three letters into one waypoint's name opens a step at the first key only, as _stepOf
  // then equals w for the other two. A loop choice, or typing into another waypoint, opens a new
  // one.
  if (!typing || _stepOf != w) {
    World.delUndo();
    w->setUndo();
  }
  // A loop choice resets this to null, so the next typed key starts a fresh step rather than
  // joining the older one.
  _stepOf = typing ? w : null;
  w->waypoint.loopMode = loop();
  // Only the waypoint gets the cleaned name; the text line keeps what was typed, so editing is not
  // disturbed midway.
  w->name = CleanWaypointName(name());
  w->setChanged();
}

void WaypointsEdit::update(const GuiPC& gpc) {
  Window::update(gpc);
  // Leaving the name line ends the typing step: coming back to the same waypoint later starts a
  // new one.
  if (Gui.kb() != &name) _stepOf = null;
  // Visibility is decided anew on each update from the editor mode, the world mode and the
  // selection, so code that changes the selection need not show or hide the window.
  if (Mode() == MODE_WORLD && World.mode() == 2 && World.waypointSel) show();
  else hide();
}

// --- the mode ------------------------------------------------------------------------------------
void EditModeWaypoint::create() {
  WaypointProps.create();
  if (!GroupOf(World.waypoints))
    World.globalGroups.New().set(u"Waypoints", World.waypoints, World.waypointsVisible);
  World.waypointCreateAt = [](const Vec& pos) { World.waypointCreate(pos); };
}

// Switching the mode on does not show the window here; its own update does that once a waypoint is
// selected.
void EditModeWaypoint::visible(Bool on) {
  MainMenu.setCommand(Str(u"Waypoint"), on);
  if (!on) WaypointProps.hide();
}

void EditModeWaypoint::update() {
  WorldEditor& w = World;
  // Must precede the click handling, which copies the lit waypoint and point into the selection.
  w.waypointFindLit();
  if (!w.cursor.onView) return;
  if (Ms.bp(0)) {
    // With nothing lit this stores null, so clicking empty ground deselects.
    w.waypointSel = w.waypointLit;
    w.waypointSelPoint = w.waypointLitPoint;
    // Has to follow both assignments, as it reads the new selection; without it the controls would
    // still show the previous waypoint, and the next edit would write those values into the new
    // one.
    WaypointProps.toGui();
  }
  if (Ms.b(1)) {
    if (Ms.bp(1)) w.delUndo(); // the drag is one step
    // Runs in every frame the button is held, the first one included, all within the step opened
    // at the press.
    w.waypointDrag();
  }
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) WaypointsEdit WaypointProps;
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) EditModeWaypoint ModeWaypoint;
} // namespace MV::Edit

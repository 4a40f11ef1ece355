// The commands of the "Waypoint" and "Water" menus that act on the selected
// or lit waypoint, lake or river (the point commands at the cursor are in
// world_commands.cpp).
#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_commands.h"
#include "edit/world/world_editor.h"

namespace MV::Edit::WorldCmd {
namespace {
// The selected waypoint with its point, else the lit one.
void WaypointDeleteOf(Bool whole) {
  WorldEditor& w = World;
  if (w.waypointSel) w.waypointDelete(w.waypointSel, whole ? -1 : w.waypointSelPoint);
  else if (w.waypointLit) w.waypointDelete(w.waypointLit, whole ? -1 : w.waypointLitPoint);
}

// A new step with the selected waypoint's copy, the turn, its change.
void WaypointTurn(Game::Waypoint& (Game::Waypoint::*turn)()) {
  Waypoint* s = World.waypointSel;
  if (!s) return;
  World.delUndo();
  s->setUndo();
  (s->waypoint.*turn)();
  s->setChanged();
}

// The first of the selected lake, the selected river, the lit lake, the lit river.
void WaterDeleteOf(Bool whole) {
  WorldEditor& w = World;
  if (w.lakeSel) w.lakeDelPoint(w.lakeSel, whole ? -1 : w.lakeSelPoly, whole ? -1 : w.lakeSelPoint);
  else if (w.riverSel) w.riverDelPoint(w.riverSel, whole ? -1 : w.riverSelVtx);
  else if (w.lakeLit) w.lakeDelPoint(w.lakeLit, whole ? -1 : w.lakeLitPoly, whole ? -1 : w.lakeLitPoint);
  else if (w.riverLit) w.riverDelPoint(w.riverLit, whole ? -1 : w.riverLitVtx);
}
} // namespace

void WaypointDeletePoint() { WaypointDeleteOf(false); }
void WaypointDeleteWaypoint() { WaypointDeleteOf(true); }
void WaypointRotateLeft() { WaypointTurn(&Game::Waypoint::rol); }
void WaypointRotateRight() { WaypointTurn(&Game::Waypoint::ror); }
void WaypointReverse() { WaypointTurn(&Game::Waypoint::reverse); }
void WaterDeletePoint() { WaterDeleteOf(false); }
void WaterDeleteWater() { WaterDeleteOf(true); }
} // namespace MV::Edit::WorldCmd

// The waypoint mode's editing: the lit point, the drag, creating and
// deleting points, and what the water editing shares with it (a new global
// object, the drag's step).
#include "application/keyboard.h"
#include "application/mouse.h"
#include "edit/shell/main_menu.h"
#include "edit/world/edit_mode_waypoint.h"
#include "edit/world/global_edit.h"
#include "edit/world/obj.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_editor.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- shared --------------------------------------------------------------------------------------
ObjGlobalGroup* GroupOf(const _Memx& c) {
  // Compares addresses: the container must be the very one a group refers to, not a copy. Null
  // when no group has it.
  for (Int i = World.globalGroups.elms() - 1; i >= 0; i--)
    if (World.globalGroups[i].objs == &c) return &World.globalGroups[i];
  return null;
}

// The caller keeps scale between frames. It is set when the button goes down and then stays, so
// the speed doesn't change as the point moves away, unless PlacementDistance supplies a distance.
GroundDrag DragStep(Flt& scale, const Vec& point) {
  Flt d;
  if (PlacementDistance(d)) scale = d;
  else if (Ms.bp(1)) scale = 0.75f * Dist(CamMatrix.pos, point);
  // Looking straight down the camera's z axis has no ground part: its y
  // axis points forward then.
  Vec right = CamMatrix.x, fwd = CamMatrix.z;
  right.y = 0;
  fwd.y = 0;
  // The fallback also keeps normalize() from working on a vector of almost no length.
  if (fwd.length() < 1e-6f) fwd = Vec(CamMatrix.y.x, 0, CamMatrix.y.z);
  else if (Dot(fwd, CamMatrix.y) < 0) fwd = -fwd;
  right.normalize();
  fwd.normalize();
  const Vec2 md = Ms.d();
  // Mouse travel as a share of the screen, times the view's tangent and the distance, gives world
  // units: 0.16 of a width of 1.6 with tangent 0.8 at scale 10 moves 0.8.
  const Flt  a = md.x * CurrentViewport.fov_tan.x / Max(D.w(), 1e-6f) * scale;
  const Flt  b = md.y * CurrentViewport.fov_tan.y / Max(D.h(), 1e-6f) * scale;
  GroundDrag g;
  g.horizontal = right * a + fwd * b;
  g.vertical = b;
  return g;
}

// --- lit point -----------------------------------------------------------------------------------
void WorldEditor::waypointFindLit() {
  waypointLit = null;
  waypointLitPoint = -1;
  if (mode() != 2) return;
  Flt best = 0;
  for (Int w = waypoints.elms() - 1; w >= 0; w--) {
    Waypoint& wp = waypoints[w];
    for (Int i = wp.points() - 1; i >= 0; i--) {
      Vec2 s;
      if (!PosToScreen(wp.point(i), s)) continue;
      const Flt d = Dist(s, Ms.pos());
      // best means nothing until a point is lit, hence the first test. The loops run backwards and
      // the comparison is strict, so of equally near points the later one wins.
      if (!waypointLit || d < best) {
        waypointLit = &wp;
        waypointLitPoint = i;
        best = d;
      }
    }
  }
  // Points farther than 0.1 from the cursor on the screen don't count. With none found best is
  // still 0 and there is nothing to reset.
  if (best > 0.1f) {
    waypointLit = null;
    waypointLitPoint = -1;
  }
}

// --- drag ----------------------------------------------------------------------------------------
void WorldEditor::waypointDrag() {
  Waypoint* w = waypointSel;
  if (!w || UInt(waypointSelPoint) >= UInt(w->points())) return;
  w->setUndo();
  const GroundDrag g = DragStep(waypointDragScale, w->point(waypointSelPoint));
  const Bool align = MainMenu(Str(u"Waypoint/Heightmap Aligning"));
  Mems<Game::Waypoint::Point>& pts = w->waypoint.points;
  auto move = [&](Int i) {
    Vec& p = pts[i].pos;
    p += g.horizontal;
    if (align) {
      Bool      found = false;
      // Sampled after the horizontal move, at the new place. Where no heightmap is found the point
      // keeps its height.
      const Flt y = hmHeight(Vec2(p.x, p.z), &found);
      if (found) p.y = y;
    }
  };
  // Ctrl moves vertically instead of along the ground, and Shift takes all points instead of the
  // selected one; the two combine.
  const Bool ctrl = Kb.ctrl(), shift = Kb.shift();
  if (ctrl && shift)
    for (Int i = 0; i < pts.elms(); i++) pts[i].pos.y += g.vertical;
  else if (ctrl)
    pts[waypointSelPoint].pos.y += g.vertical;
  else if (shift)
    for (Int i = 0; i < pts.elms(); i++) move(i);
  else
    move(waypointSelPoint);
  w->setChanged();
}

// --- creating and deleting -----------------------------------------------------------------------
void WorldEditor::waypointCreate(const Vec& pos) {
  delUndo();
  if (!waypointSel) waypointSel = &NewGlobal(waypoints);
  Waypoint& w = *waypointSel;
  w.setUndo(); // a new waypoint stores its empty state
  // Inserts after the selected point: 2 of 5 gives 3. No selection (-1) gives 0, and an index left
  // from another waypoint is clamped to the end.
  waypointSelPoint = Mid(waypointSelPoint + 1, 0, w.points());
  w.waypoint.New(waypointSelPoint, pos);
  w.setChanged();
  w.includeVisible();
  WaypointProps.toGui();
}

void WorldEditor::waypointDelete(Waypoint* w, Int i) {
  if (!w) return;
  delUndo();
  w->setUndo();
  // A waypoint never stays behind without points: deleting its last one, or passing no valid index
  // such as -1, removes the whole object. w is not used after that.
  if (UInt(i) >= UInt(w->points()) || w->points() <= 1) {
    objGlobalRemove(w);
    return;
  }
  w->waypoint.remove(i);
  w->setChanged();
  // Keeps the same point selected when an earlier one goes (selected 4, deleted 2, now 3);
  // deleting the selected point selects the one before it, or the new first.
  if (w == waypointSel && waypointSelPoint >= i) waypointSelPoint = Max(waypointSelPoint - 1, 0);
  if (w == waypointLit && waypointLitPoint >= i) {
    waypointLit = null;
    waypointLitPoint = -1;
  }
}
} // namespace MV::Edit

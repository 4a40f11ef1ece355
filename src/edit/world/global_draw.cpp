// The world views' drawing of the waypoints, the lakes and rivers (their
// outlines over the frame and their surfaces in the water pass) and the
// path mode's walkability cells.
#include "edit/shell/main_menu.h"
#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_editor.h"
#include "game/area_path.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "graphics/obj_matrix.h"
#include "gui/text_ds.h"
#include "math/edge.h"
#include "mesh/material.h"

namespace MV::Edit {
// --- waypoints -----------------------------------------------------------------------------------
void WorldEditor::drawWaypoints() const {
  if (!MainMenu(Str(u"WE View/Waypoints"))) return;
  // Every waypoint is drawn plain first; the lit and then the selected one are drawn again over
  // it, so a waypoint that is both ends up yellow.
  for (Int i = 0; i < waypoints.elms(); i++) waypoints[i].waypoint.draw(WHITE, WHITE, 0.5f);
  if (mode() != 2) return;
  if (waypointLit) waypointLit->waypoint.draw(CYAN, CYAN, 0.5f);
  if (waypointSel) waypointSel->waypoint.draw(YELLOW, YELLOW, 0.5f);
  // The UInt casts reject a negative index and one past the end in a single comparison, since -1
  // becomes the largest unsigned value. The point takes the colour its waypoint does not have:
  // cyan on the yellow selected one, yellow on the cyan lit one.
  if (waypointLit && UInt(waypointLitPoint) < UInt(waypointLit->points()))
    Game::DrawWaypoint(waypointLit->point(waypointLitPoint), waypointLit == waypointSel ? CYAN : YELLOW, 0.5f);
  const Waypoint* s = waypointSel;
  if (!s) return;
  // Drawn after the lit point, so red wins when the same point is both lit and selected.
  if (UInt(waypointSelPoint) < UInt(s->points())) Game::DrawWaypoint(s->point(waypointSelPoint), RED, 0.5f);
  TextDS ts;
  ts.scale.set(0.04f, 0.04f);
  for (Int i = 0; i < s->points(); i++) {
    Vec2 p;
    // A point without a usable screen position gets no label, but the numbering of the others does
    // not shift.
    if (!PosToScreen(s->point(i), p)) continue;
    ts.color = i == waypointSelPoint ? RED : (s == waypointLit && i == waypointLitPoint) ? CYAN : WHITE;
    // The label is the zero-based index, the same number that waypointSelPoint holds.
    DisplayDraw::text(ts, p, (S + i)());
  }
}

// --- lakes and rivers ----------------------------------------------------------------------------
void WorldEditor::drawWaterOutlines() const {
  if (mode() != 3) return;
  // The previous depth state is kept and put back at the end. With the test off, outlines and
  // points stay visible behind terrain and objects.
  const Bool depth = D.depthOn;
  DisplayState::depth(false);
  // The last value is alpha: 128 of 255 is about half opaque, while the fill's 20 is only about 8
  // percent, so the ground shows through a selected shape.
  const Color half_white(255, 255, 255, 128), half_yellow(255, 255, 0, 128), fill(255, 255, 0, 20);
  for (Int i = 0; i < lakesVisible.elms(); i++) {
    Lake* l = static_cast<Lake*>(lakesVisible[i]);
    // Selection is tested before lighting, so a shape that is both keeps the selected look; only
    // its lit point then shows the hover.
    if (l == lakeSel) l->draw(half_yellow, fill);
    else l->draw(l == lakeLit ? CYAN : half_white, TRANSPARENT);
  }
  for (Int i = 0; i < riversVisible.elms(); i++) {
    River* r = static_cast<River*>(riversVisible[i]);
    if (r == riverSel) r->draw(half_yellow, fill);
    else r->draw(r == riverLit ? CYAN : half_white, TRANSPARENT);
  }
  // The lit point, then the selected one (for a lake with the side to the next point).
  if (lakeLit && UInt(lakeLitPoly) < UInt(lakeLit->polys.elms()) &&
      UInt(lakeLitPoint) < UInt(lakeLit->polys[lakeLitPoly].elms()))
    lakeLit->polys[lakeLitPoly][lakeLitPoint].draw(lakeLit == lakeSel ? CYAN : YELLOW, 0.007f);
  // As with the waypoints, the cast also filters out the -1 that means no vertex is lit.
  if (riverLit && UInt(riverLitVtx) < UInt(riverLit->vtxs.elms()))
    riverLit->vtxs[riverLitVtx].pos.draw(riverLit == riverSel ? CYAN : YELLOW, 0.007f);
  if (lakeSel && UInt(lakeSelPoly) < UInt(lakeSel->polys.elms()) &&
      UInt(lakeSelPoint) < UInt(lakeSel->polys[lakeSelPoly].elms())) {
    const Memc<Vec>& poly = lakeSel->polys[lakeSelPoly];
    poly[lakeSelPoint].draw(RED, 0.007f);
    // The modulo closes the polygon: in one of 4 points, selecting point 3 gives (3 + 1) % 4 = 0,
    // the side back to the start. The bounds test above guarantees at least one point, so it never
    // divides by zero.
    Edge(poly[lakeSelPoint], poly[(lakeSelPoint + 1) % poly.elms()]).draw(RED);
  }
  if (riverSel && UInt(riverSelVtx) < UInt(riverSel->vtxs.elms())) riverSel->vtxs[riverSelVtx].pos.draw(RED, 0.007f);
  DisplayState::depth(depth);
}

// Unlike the outlines, this has no mode test: the visible water is drawn in every mode while the
// menu item is on.
void WorldEditor::drawWater() const {
  if (!MainMenu(Str(u"WE view/Water"))) return;
  for (Int i = 0; i < lakesVisible.elms(); i++) static_cast<Lake*>(lakesVisible[i])->draw(WHITE, WHITE);
  for (Int i = 0; i < riversVisible.elms(); i++) static_cast<River*>(riversVisible[i])->draw(WHITE, WHITE);
}

// --- walkability cells ---------------------------------------------------------------------------
namespace {
// A world point of the area grid at the terrain's height: the heightmap of
// the first area around it that has one, else the grid plane level.
Vec PathCorner(const Area& a, Flt x, Flt z, Bool neighbours) {
  const Flt s = World.areaSize();
  const Vec2 p(x, z);
  // The area's own heightmap comes first, so the neighbours are searched only for an area without
  // one.
  if (a.heightmap() && a.heightmap()->is()) return Vec(x, a.hmHeight(p), z);
  if (neighbours) // a corner of the square: the four areas around it
    for (Int dz = -1; dz <= 0; dz++)
      for (Int dx = -1; dx <= 0; dx++) {
        // Adding 0.5 before Floor rounds to the nearest area corner, so a small float error cannot
        // pick the wrong one. With areas of 32, the corner x = 64 gives 2, and the offsets -1 and
        // 0 then visit areas 1 and 2, which meet there.
        const Area* n = World.area(VecI2(Floor(x / s + 0.5f) + dx, Floor(z / s + 0.5f) + dz));
        if (n && n->loaded && n->heightmap() && n->heightmap()->is()) return Vec(x, n->hmHeight(p), z);
      }
  // With no terrain to follow, the point lies flat at the editor's grid level.
  return Vec(x, World.gridLevel, z);
}

// Turns a cell index into world coordinates: with areas of 32 and res 64 a cell is 0.5 wide, so
// cell 3 of area 2 starts at x = 64 + 1.5 = 65.5. Each corner gets its own height, so the quad
// follows the slope.
void PathCell(const Area& a, Int x, Int z, Int res, const Color& color) {
  const Flt s = World.areaSize(), c = s / Flt(res);
  const Flt x0 = Flt(a.xz().x) * s + Flt(x) * c, z0 = Flt(a.xz().y) * s + Flt(z) * c;
  DisplayDraw::quad(color, PathCorner(a, x0, z0, false), PathCorner(a, x0, z0 + c, false),
                    PathCorner(a, x0 + c, z0 + c, false), PathCorner(a, x0 + c, z0, false));
}

// What drawPathCells hands to PathCellsOf for each area through the untyped user pointer; both
// must agree on this type.
struct PathDraw {
  Bool painting, cursor;
  Int  radius;
  Vec  pos;
};

// An area with a walkability grid shows its blocked cells in red and, while painting, the brush in
// green. One without a grid shows a single translucent quad, and only while painting.
void PathCellsOf(Area& a, Ptr user) {
  const PathDraw&       d = *static_cast<const PathDraw*>(user);
  const Game::AreaPath* path = a.loaded && a.data() ? a.data()->path() : null;
  const Color           red(255, 0, 0, 128), green(0, 255, 0, 128);
  if (path) {
    const Int res = path->res();
    for (Int z = 0; z < res; z++)
      for (Int x = 0; x < res; x++)
        if (!path->walkable(x, z)) PathCell(a, x, z, res, red);
    if (d.painting && d.cursor) {
      const Flt s = World.areaSize();
      // The cursor's cell relative to this area, which may lie outside it. With areas of 32 and 64
      // cells, x = 70 in area 2 gives (2.1875 - 2) * 64 = 12.
      const Int cx = Floor((d.pos.x / s - Flt(a.xz().x)) * Flt(World.path2DRes()));
      const Int cz = Floor((d.pos.z / s - Flt(a.xz().y)) * Flt(World.path2DRes()));
      // Clamping to the grid lets a brush cross area borders, each area drawing its own share.
      // With radius 2, a centre at 1 covers cells 0 to 3, and a centre at -1, in the neighbour,
      // covers 0 and 1; at -5 the range is empty.
      for (Int z = Max(cz - d.radius, 0); z <= Min(cz + d.radius, res - 1); z++)
        for (Int x = Max(cx - d.radius, 0); x <= Min(cx + d.radius, res - 1); x++) PathCell(a, x, z, res, green);
    }
  } else if (d.painting) {
    const Flt s = World.areaSize(), x0 = Flt(a.xz().x) * s, z0 = Flt(a.xz().y) * s;
    // The corners are looked up with neighbours allowed, so an area without a heightmap still
    // joins the terrain beside it.
    DisplayDraw::quad(ColorAlpha(0.5f), PathCorner(a, x0, z0, true), PathCorner(a, x0, z0 + s, true),
                      PathCorner(a, x0 + s, z0 + s, true), PathCorner(a, x0 + s, z0, true));
  }
}
} // namespace

void WorldEditor::drawPathCells() const {
  if (mode() != 4) return;
  PathDraw d;
  // The hook may be unset, so it is tested before the call; without it only the red cells are
  // drawn.
  d.painting = pathBrushPaints && pathBrushPaints();
  d.cursor = cursor.isValid;
  d.radius = pathSelSize;
  d.pos = cursor.position;
  // The cell corners are already in world space, so no object matrix left from earlier drawing may
  // apply.
  SetMatrix(MatrixIdentity);
  const Bool write = D.depthWriteOn;
  // The translucent cells must not write depth, or they would hide what is drawn behind them
  // later; the former state is restored after the loop.
  DisplayState::depthWrite(false);
  // The cast is needed because this method is const while areasFunc is called on a mutable editor.
  // The callback gets the address of a local, which is valid only during this call.
  const_cast<WorldEditor*>(this)->areasFunc(visibleRect, PathCellsOf, &d);
  DisplayState::depthWrite(write);
  MaterialClear();
}
} // namespace MV::Edit

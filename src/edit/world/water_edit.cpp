// The water mode's editing: the lit lake point or river vertex, the drag,
// and adding and deleting lake points and river vertices and edges.
#include "application/keyboard.h"
#include "application/mouse.h"
#include "edit/world/global_edit.h"
#include "edit/world/water_areas.h"
#include "edit/world/world_editor.h"
#include "graphics/camera.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- lit point -----------------------------------------------------------------------------------
void WorldEditor::waterFindLit() {
  // Everything is cleared first, so leaving early in another mode leaves nothing lit.
  lakeLit = null;
  lakeLitPoly = lakeLitPoint = -1;
  riverLit = null;
  riverLitVtx = -1;
  if (mode() != 3) return;
  Flt best = 0;
  for (Int l = lakesVisible.elms() - 1; l >= 0; l--) {
    Lake& lake = *static_cast<Lake*>(lakesVisible[l]);
    for (Int p = lake.polys.elms() - 1; p >= 0; p--)
      for (Int i = lake.polys[p].elms() - 1; i >= 0; i--) {
        Vec2 s;
        if (!PosToScreen(lake.polys[p][i], s)) continue;
        const Flt d = Dist(s, Ms.pos());
        // Lake points compete at any distance here; the limit comes at the end. Until one is lit,
        // best means nothing, hence the test of lakeLit. On equal distances the point met first
        // stays, which is the later one in the lists, as the loops run backwards.
        if (!lakeLit || d < best) {
          lakeLit = &lake;
          lakeLitPoly = p;
          lakeLitPoint = i;
          best = d;
        }
      }
  }
  // A river vertex only when it is near.
  for (Int r = riversVisible.elms() - 1; r >= 0; r--) {
    River& river = *static_cast<River*>(riversVisible[r]);
    for (Int i = river.vtxs.elms() - 1; i >= 0; i--) {
      Vec2 s;
      if (!PosToScreen(river.vtxs[i].pos, s)) continue;
      const Flt d = Dist(s, Ms.pos());
      // A vertex has to be within 0.06 and also nearer than the best so far. Against a lake point
      // at 0.05, a vertex at 0.04 takes over and one at 0.055 does not. Lighting a vertex clears
      // the lake's indexes, so a lake and a river are not lit together.
      if (d < 0.06f && ((!lakeLit && !riverLit) || d < best)) {
        riverLit = &river;
        riverLitVtx = i;
        lakeLit = null;
        lakeLitPoly = lakeLitPoint = -1;
        best = d;
      }
    }
  }
  // Only a lake point can be dropped here, since a lit vertex is already nearer than 0.06.
  if (best > 0.1f) {
    lakeLit = null;
    lakeLitPoly = lakeLitPoint = -1;
    riverLit = null;
    riverLitVtx = -1;
  }
}

// --- drag ----------------------------------------------------------------------------------------
void WorldEditor::waterDrag() {
  const Bool ctrl = Kb.ctrl(), shift = Kb.shift(), alt = Kb.alt();
  if (Lake* l = lakeSel)
    if (UInt(lakeSelPoly) < UInt(l->polys.elms()) && UInt(lakeSelPoint) < UInt(l->polys[lakeSelPoly].elms())) {
      l->setUndo();
      // The step is worked out once, from the selected point before it moves, so every point moved
      // below gets the same offset.
      const GroundDrag g = DragStep(lakeDragScale, l->polys[lakeSelPoly][lakeSelPoint]);
      auto move_all = [&](const Vec& by) {
        for (Int p = 0; p < l->polys.elms(); p++)
          for (Int i = 0; i < l->polys[p].elms(); i++) l->polys[p][i] += by;
      };
      // Key pairs are tested before single keys, or Ctrl alone would catch them. Ctrl moves the
      // whole lake up or down, which keeps a level lake level. Under Ctrl+Alt an upward step makes
      // the lake shallower: depth 3 with a step of 1 gives 2, and with a step of 5 stops at 0.
      if (ctrl && shift) move_all(g.horizontal);
      else if (ctrl && alt) l->depth = Max(l->depth - g.vertical, 0.0f);
      else if (ctrl) move_all(Vec(0, g.vertical, 0));
      else if (shift)
        for (Int i = 0; i < l->polys[lakeSelPoly].elms(); i++) l->polys[lakeSelPoly][i] += g.horizontal;
      else l->polys[lakeSelPoly][lakeSelPoint] += g.horizontal;
      l->setChanged();
    }
  if (River* r = riverSel)
    if (UInt(riverSelVtx) < UInt(r->vtxs.elms())) {
      r->setUndo();
      const GroundDrag g = DragStep(riverDragScale, r->vtxs[riverSelVtx].pos);
      const Flt        s = ScaleFactor(Ms.d().x + Ms.d().y);
      River::Vtx&      sel = r->vtxs[riverSelVtx];
      // The radius is multiplied, so the floor of 0.01 matters: from zero it could never grow
      // again.
      auto scale = [&](River::Vtx& v) { v.radius = Max(v.radius * s, 0.01f); };
      // The keys differ from the lake's: Ctrl+Shift changes the height of all vertices, and Ctrl
      // that of the selected one only.
      if (ctrl && shift)
        for (Int i = 0; i < r->vtxs.elms(); i++) r->vtxs[i].pos.y += g.vertical;
      else if (ctrl && alt) r->depth = Max(r->depth - g.vertical, 0.0f);
      else if (ctrl) sel.pos.y += g.vertical;
      else if (shift && alt)
        for (Int i = 0; i < r->vtxs.elms(); i++) scale(r->vtxs[i]);
      else if (shift)
        for (Int i = 0; i < r->vtxs.elms(); i++) r->vtxs[i].pos += g.horizontal;
      else if (alt) scale(sel);
      else sel.pos += g.horizontal;
      r->setChanged();
    }
}

// --- lakes ---------------------------------------------------------------------------------------
void WorldEditor::lakeAddPoint(const Vec& pos, Bool new_poly) {
  // 1. A lake stays level unless its points are moved.
  delUndo();
  Vec p = pos;
  // The new point takes the height of the lake's first point: in a lake at height 5, a position at
  // height 2 is added at 5.
  if (lakeSel && lakeSel->polys.elms() && lakeSel->polys[0].elms()) p.y = lakeSel->polys[0][0].y;
  // 2.
  if (!lakeSel) lakeSel = &NewGlobal(lakes);
  Lake& l = *lakeSel;
  l.setUndo(); // a new lake stores its empty state
  // 3.
  if (UInt(lakeSelPoly) >= UInt(l.polys.elms()) || new_poly) {
    // An index of -1 becomes a huge number in the unsigned compare, so having no selected polygon
    // also starts a new one.
    l.polys.New();
    lakeSelPoly = l.polys.elms() - 1;
  }
  // 4.
  Memc<Vec>& poly = l.polys[lakeSelPoly];
  // The point goes in right after the selected one, which keeps the outline's order: with point 1
  // of 4 selected it lands at 2. In a new, empty polygon the clamp gives 0, whatever was selected
  // before.
  lakeSelPoint = Mid(lakeSelPoint + 1, 0, poly.elms());
  poly.NewAt(lakeSelPoint) = p;
  // 5.
  l.setChanged();
  l.includeVisible();
}

void WorldEditor::lakeDelPoint(Lake* l, Int poly, Int point) {
  // 1.
  if (!l) return;
  delUndo();
  l->setUndo();
  // 2. Indexes compared without sign: -1 is no index.
  Bool poly_removed = false;
  // An invalid index widens the deletion: polygon 2 with point -1 removes that whole polygon, and
  // polygon -1 empties the lake.
  if (UInt(poly) < UInt(l->polys.elms())) {
    Memc<Vec>& pl = l->polys[poly];
    if (UInt(point) < UInt(pl.elms())) pl.remove(point, true);
    else pl.clear();
    if (!pl.elms()) {
      l->polys.remove(poly, true);
      poly_removed = true;
    }
  } else
    l->polys.clear();
  // 3.
  if (!l->polys.elms()) {
    // The lake is not touched after its removal, hence the return before the selection is
    // adjusted.
    objGlobalRemove(l);
    return;
  }
  // 4.
  l->setChanged();
  // This runs before the next line changes lakeSelPoly, because it compares that index with the
  // polygon edited. With point 3 selected, deleting point 1 or point 3 selects 2.
  if (l == lakeSel && poly == lakeSelPoly && lakeSelPoint >= point) lakeSelPoint = Max(lakeSelPoint - 1, 0);
  if (l == lakeSel && poly_removed && lakeSelPoly >= poly) lakeSelPoly = Max(lakeSelPoly - 1, 0);
  // The lit indexes may have shifted or gone, so they are dropped until waterFindLit() sets them
  // again.
  if (l == lakeLit) {
    lakeLit = null;
    lakeLitPoly = lakeLitPoint = -1;
  }
}

// --- rivers --------------------------------------------------------------------------------------
void WorldEditor::riverAddPoint(const Vec& pos, Bool new_branch) {
  // 1.
  delUndo();
  if (!riverSel) riverSel = &NewGlobal(rivers);
  River& r = *riverSel;
  r.setUndo();
  // 2.
  const Vec p = pos + Vec(0, r.depth / 2, 0);
  // 3.
  if (UInt(riverSelVtx) < UInt(r.vtxs.elms()) && !new_branch) {
    // The radius is copied out first, because adding a vertex may move the array it is read from.
    const Flt radius = r.vtxs[riverSelVtx].radius;
    r.vtxs.New() = River::Vtx{radius, p};
    // The count already includes the new vertex: with 4 vertices and 1 selected, the edge is
    // (1,4).
    r.edges.New() = VecI2(riverSelVtx, r.vtxs.elms() - 1);
  } else
    r.vtxs.New() = River::Vtx{3, p};
  // The new vertex becomes the selected one, so the next point added continues from it.
  riverSelVtx = r.vtxs.elms() - 1;
  // 4.
  r.setChanged();
  r.includeVisible();
}

void WorldEditor::riverAddEdge(Int vtx) {
  River* r = riverSel;
  // Rejected requests leave before the undo state is touched. The checks keep the rule that an
  // edge joins two different existing vertices.
  if (!r || UInt(riverSelVtx) >= UInt(r->vtxs.elms()) || UInt(vtx) >= UInt(r->vtxs.elms()) || vtx == riverSelVtx)
    return;
  delUndo();
  r->setUndo();
  r->edges.New() = VecI2(riverSelVtx, vtx);
  r->setChanged();
}

void WorldEditor::riverDelPoint(River* r, Int vtx) {
  // 1.
  if (!r) return;
  delUndo();
  r->setUndo();
  // 2. The edges from the last: a removed one takes the last edge's place,
  // which was already renumbered.
  if (UInt(vtx) < UInt(r->vtxs.elms())) {
    // Removal keeps the order, so later vertices move down by one and the edges have to follow.
    // Deleting vertex 2 drops edge (2,3), turns (1,4) into (1,3) and leaves (0,1) alone.
    r->vtxs.remove(vtx, true);
    for (Int i = r->edges.elms() - 1; i >= 0; i--) {
      VecI2& e = r->edges[i];
      if (e.x == vtx || e.y == vtx) {
        // After this, e no longer refers to the removed edge, so the loop moves on without
        // renumbering.
        r->edges.remove(i, false);
        continue;
      }
      if (e.x > vtx) e.x--;
      if (e.y > vtx) e.y--;
    }
  } else {
    // Without a valid vertex the whole river is meant: it is emptied here and removed below.
    r->vtxs.clear();
    r->edges.clear();
  }
  // 3.
  if (!r->vtxs.elms()) {
    objGlobalRemove(r);
    return;
  }
  // 4.
  r->setChanged();
  // vtx is a valid index here, as the other case has emptied the river and returned. A selection
  // at or behind it steps back one: 4 becomes 3 when vertex 2 goes, and 0 stays 0.
  if (r == riverSel && riverSelVtx >= vtx) riverSelVtx = Max(riverSelVtx - 1, 0);
  // A lit vertex before the deleted one keeps its index and stays lit.
  if (r == riverLit && riverLitVtx >= vtx) {
    riverLit = null;
    riverLitVtx = -1;
  }
}
} // namespace MV::Edit

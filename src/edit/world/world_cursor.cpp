// The world editor's cursor: where the mouse ray meets the heightmaps, the
// objects or the grid plane, clamped into the visible areas and snapped to
// the align cell.
#include <algorithm>

#include "application/mouse.h"
#include "edit/shell/main_menu.h"
#include "edit/world/object_pos.h"
#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "edit/world/world_editor.h"
#include "graphics/camera.h"
#include "math/scalar.h"
#include "mesh/mesh_sweep.h"

namespace MV::Edit {
namespace {
// Never an area edge: a position exactly on it would belong to the next
// area, which is not shown.
constexpr Flt CLAMP_INSIDE = 0.0002f;

struct RayHit {
  Bool found = false, heightmap = false, testHm = false, testObjs = false;
  Bool offset = false; // a pending offset moves the selected objects
  Int  ring = 0;
  Flt  frac = 0;
  Vec  start, move;
  Obj* obj = null;
  const ObjRay* ray = null;      // the same motion against boxes
  const RectI*  objCells = null; // the cells whose objects the ray can reach
};

// The areas of a rectangle, row by row (null for cells the grid lacks),
// gathered in one walk of the grid instead of one look-up a cell.
struct AreaCells {
  RectI        rect;
  Int          w = 0;
  Memc<Area*>& cells;
  AreaCells(const RectI& r, Memc<Area*>& scratch) : rect(r), w(r.max.x - r.min.x + 1), cells(scratch) {
    cells.setNumZero(w * (r.max.y - r.min.y + 1));
  }
  Area* at(const VecI2& xz) const { return cells[(xz.y - rect.min.y) * w + (xz.x - rect.min.x)]; }
  static void Gather(_Cell& c, Ptr user) {
    AreaCells& a = *static_cast<AreaCells*>(user);
    if (Area* area = static_cast<Area*>(c.data)) {
      const VecI2 xz = c.xy();
      if (a.rect.includes(xz)) a.cells[(xz.y - a.rect.min.y) * a.w + (xz.x - a.rect.min.x)] = area;
    }
  }
};

void TestArea(WorldEditor& w, Area& a, RayHit& h) {
  Flt f;
  if (h.testHm && w.visibleRect.includes(a.xz()))
    if (Area::Heightmap* hm = a.heightmap())
      if (hm->mesh.is()) {
        // The mesh form tests the mesh box first.
        const Matrix m = w.areaMatrix(a.xz());
        if (Sweep(h.start, h.move, hm->mesh, &m, &f) && (!h.found || f < h.frac)) {
          h.found = h.heightmap = true;
          h.frac = f;
          h.obj = null;
        }
      }
  if (h.testObjs && h.objCells->includes(a.xz())) {
    // The area's tree meets the boxes under the final matrices first; the
    // selected objects are the caller's while a pending offset moves them.
    f = h.found ? h.frac : 2;
    Obj* o = null;
    if (a.objTree.sweep(a, *h.ray, h.offset, f, o)) {
      h.found = true;
      h.heightmap = false;
      h.frac = f;
      h.obj = o;
    }
  }
}

// The selected objects moved by a pending offset, which the areas' trees
// leave out.
void TestOffsetSelection(WorldEditor& w, RayHit& h) {
  for (Int i = 0; i < w.objSel.elms(); i++) {
    Obj& o = *w.objSel[i];
    if (!o.visible || !o.mesh() || !o.area || !w.brushRect.includes(o.area->xz())) continue;
    const Matrix m = o.matrixFinal();
    Flt          f;
    if (Sweep(h.start, h.move, *o.mesh(), &m, &f) && (!h.found || f < h.frac)) {
      h.found = true;
      h.heightmap = false;
      h.frac = f;
      h.obj = &o;
    }
  }
}
} // namespace

const WorldEditor::ObjTreesBound& WorldEditor::objBound() {
  ObjTreesBound& b = objTreesBound;
  const UInt changes = objTreesChanged.load(std::memory_order_relaxed);
  if (b.changes == changes && b.rect == brushRect) return b;
  b.any = false;
  b.overhang = 0;
  b.rect = brushRect;
  struct Walk {
    WorldEditor&   w;
    ObjTreesBound& b;
  } walk{*this, b};
  areasFunc(brushRect, [](Area& a, Ptr user) {
    Walk& k = *static_cast<Walk*>(user);
    Box   box;
    if (!a.objTree.bound(a, box)) return;
    if (k.b.any) k.b.box |= box;
    else k.b.box = box;
    k.b.any = true;
    // How far the boxes reach beyond the area's square.
    const Flt s = k.w.areaSize(), x0 = Flt(a.xz().x) * s, z0 = Flt(a.xz().y) * s;
    k.b.overhang = Max(k.b.overhang, Max(Max(x0 - box.min.x, box.max.x - (x0 + s)), Max(z0 - box.min.z, box.max.z - (z0 + s))));
  }, &walk);
  b.changes = changes; // building a tree counts no change
  return b;
}

VecI2 WorldEditor::CursorCell(Vec& pos, Flt align_size, Bool align, Bool round) {
  if (align_size <= 0) return VecI2(Floor(pos.x), Floor(pos.z));
  const Flt   x = pos.x / align_size, z = pos.z / align_size;
  const VecI2 cell = round ? VecI2(Round(x), Round(z)) : VecI2(Floor(x), Floor(z));
  if (align) {
    pos.x = Flt(cell.x) * align_size;
    pos.z = Flt(cell.y) * align_size;
  }
  return cell;
}

void WorldEditor::cursorFromRay(const Vec& start, const Vec& dir, Flt range, Flt plane, Bool test_hm,
                                Bool test_objs) {
  cursor.isValid = cursor.onHeightmap = false;
  cursor.obj = null;
  RayHit h;
  h.start = start;
  h.move = dir * range;
  h.testHm = test_hm;
  h.testObjs = test_objs;
  h.offset = ObjPos.offset.x != 0 || ObjPos.offset.y != 0 || ObjPos.offset.z != 0;
  const ObjRay ray(start, h.move);
  h.ray = &ray;
  if ((h.testHm || h.testObjs) && brushRect.min.x <= brushRect.max.x && brushRect.min.y <= brushRect.max.y) {
    // Objects: only the cells whose objects the ray can reach, from where
    // it crosses the bound of all the trees (grown by how far a box reaches
    // beyond its area's square).
    RectI obj_cells(0, 0, -1, -1);
    Flt   t0, t1;
    if (h.testObjs && objBound().any && ray.meets(objTreesBound.box, 1, t0, t1)) {
      const ObjTreesBound& bound = objTreesBound;
      const Vec a = start + h.move * t0, b = start + h.move * t1;
      Rect      xz(Vec2(Min(a.x, b.x), Min(a.z, b.z)), Vec2(Max(a.x, b.x), Max(a.z, b.z)));
      xz.min -= bound.overhang;
      xz.max += bound.overhang;
      obj_cells = worldToAreaPos(xz);
    }
    h.objCells = &obj_cells;
    VecI2 c = cameraArea();
    c.x = Mid(c.x, brushRect.min.x, brushRect.max.x);
    c.y = Mid(c.y, brushRect.min.y, brushRect.max.y);
    auto ring_of = [&](const VecI2& xz) { return Max(Abs(xz.x - c.x), Abs(xz.y - c.y)); };
    if (h.testHm) {
      // With heightmaps every cell of the rectangle is looked at, gathered
      // in one walk of the grid. Rings of growing Chebyshev distance; a
      // farther ring may still hold a nearer hit along the ray (a tall
      // object), so every ring is visited.
      Memc<Area*> scratch;
      AreaCells   cells(brushRect, scratch);
      grid.func(brushRect, AreaCells::Gather, &cells);
      const Int rings = 2 * _areaRadius + 2;
      for (h.ring = 0; h.ring <= rings; h.ring++) {
        const Int d = h.ring;
        // The ring's rows z = c - d and c + d whole, the columns between
        // them at x = c - d and c + d only.
        for (Int z = c.y - d; z <= c.y + d; z++) {
          const Bool edge = z == c.y - d || z == c.y + d;
          const Int  step = edge || d == 0 ? 1 : 2 * d;
          for (Int x = c.x - d; x <= c.x + d; x += step) {
            const VecI2 xz(x, z);
            if (!brushRect.includes(xz)) continue;
            if (Area* a = cells.at(xz)) TestArea(*this, *a, h);
          }
        }
      }
    } else {
      // Objects alone: only the cells the ray can reach, ring by ring.
      const RectI r(Max(obj_cells.min.x, brushRect.min.x), Max(obj_cells.min.y, brushRect.min.y),
                    Min(obj_cells.max.x, brushRect.max.x), Min(obj_cells.max.y, brushRect.max.y));
      struct Cell {
        Int   ring;
        VecI2 xz;
      };
      // Mostly a handful of cells: on the stack, else in a list.
      constexpr Int FEW = 32;
      Cell          few[FEW];
      Memc<Cell>    many;
      const Int     n = r.min.x > r.max.x || r.min.y > r.max.y ? 0 : (r.max.x - r.min.x + 1) * (r.max.y - r.min.y + 1);
      if (n > FEW) many.setNum(n);
      Cell* order = n > FEW ? many.data() : few;
      Int   k = 0;
      for (Int z = r.min.y; z <= r.max.y && n; z++)
        for (Int x = r.min.x; x <= r.max.x; x++) order[k++] = {ring_of(VecI2(x, z)), VecI2(x, z)};
      std::stable_sort(order, order + k, [](const Cell& a, const Cell& b) { return a.ring < b.ring; });
      for (Int i = 0; i < k; i++) {
        h.ring = order[i].ring;
        if (Area* a = area(order[i].xz)) TestArea(*this, *a, h);
      }
    }
    if (h.testObjs && h.offset) TestOffsetSelection(*this, h);
  }

  if (h.found) {
    cursor.position = h.start + h.move * h.frac;
    cursor.isValid = true;
    cursor.onHeightmap = h.heightmap;
    cursor.obj = h.obj;
  } else {
    // Only a ray running towards the plane meets it.
    const Flt above = start.y - plane;
    if (dir.y != 0 && Sign(above) != Sign(dir.y)) {
      cursor.position = start + dir * (-above / dir.y);
      cursor.isValid = true;
    }
  }

  if (cursor.isValid) {
    const Flt s = areaSize();
    const Flt x0 = Flt(visibleRect.min.x) * s + CLAMP_INSIDE, x1 = Flt(visibleRect.max.x + 1) * s - CLAMP_INSIDE;
    const Flt z0 = Flt(visibleRect.min.y) * s + CLAMP_INSIDE, z1 = Flt(visibleRect.max.y + 1) * s - CLAMP_INSIDE;
    if (x0 <= x1) cursor.position.x = Mid(cursor.position.x, x0, x1);
    if (z0 <= z1) cursor.position.z = Mid(cursor.position.z, z0, z1);
    cursor.cell = CursorCell(cursor.position, cursorAlignSize, cursorAlign, cursorAlignRound);
    if (cursor.onHeightmap) {
      Bool found = false;
      const Flt y = hmHeight(cursor.position, &found);
      cursor.position.y = found ? y : 0;
    }
  }
  cursor.areaPos = worldToAreaPos(cursor.position);
  cursorSegment = Vec4(cursor.position.x, cursor.position.z, cursorPosPrev.x, cursorPosPrev.z);
}

void WorldEditor::updateCursor(Viewport4::View* view) {
  if (!view) view = v4.lit();
  if (_mode == 1) {
    cursorAlign = MainMenu(Str(u"Object/Grid Aligning"));
    cursorAlignRound = true;
    cursorAlignSize = objGridXZOn ? Max(objGridXZ, 0.0f) : 0;
    cursorAlignYSize = objGridYOn ? Max(objGridY, 0.0f) : 0;
  } else {
    cursorAlign = cursorAlignRound = false;
    cursorAlignSize = areaSize();
    cursorAlignYSize = 0;
  }
  cursorPosPrev = cursor.position;
  cursor.isValid = cursor.onHeightmap = false;
  cursor.obj = null;
  cursor.onView = view != null;
  // While a rectangle selection is drawn the cursor finds nothing.
  if (!view || (_mode == 1 && objRectOn)) return;

  view->setViewportCamera();
  Vec pos, dir;
  ScreenToPosDir(Ms.pos(), pos, dir);
  const Vec start = pos + dir * D.viewFrom();
  const Bool test_hm = MainMenu(Str(u"WE Edit/Cursor Collides with Heightmaps"));
  const Bool test_objs = MainMenu(Str(u"WE Edit/Cursor Collides with Objects")) && !Ms.b(1) && _mode != 0 &&
                         !(objBrushShown && objBrushShown());
  // In the water mode a selected lake point gives the plane, at its height, alone.
  const Vec* lake = _mode == 3 ? lakeSelPointPos() : null;
  cursorFromRay(start, dir, D.viewRange(), lake ? lake->y : gridLevel, test_hm && !lake, test_objs && !lake);
}

const Vec* WorldEditor::lakeSelPointPos() const {
  if (!lakeSel || UInt(lakeSelPoly) >= UInt(lakeSel->polys.elms())) return null;
  const Memc<Vec>& poly = lakeSel->polys[lakeSelPoly];
  return UInt(lakeSelPoint) < UInt(poly.elms()) ? &poly[lakeSelPoint] : null;
}

Bool WorldEditor::selPointPos(Vec& pos) const {
  if (_mode == 1 && objSel.elms()) {
    Vec sum(0, 0, 0);
    for (Int i = 0; i < objSel.elms(); i++) sum += objSel[i]->pos();
    pos = sum / Flt(objSel.elms());
    return true;
  }
  if (_mode == 2 && waypointSel && UInt(waypointSelPoint) < UInt(waypointSel->points())) {
    pos = waypointSel->point(waypointSelPoint);
    return true;
  }
  if (_mode == 3) {
    if (const Vec* p = lakeSelPointPos()) {
      pos = *p;
      return true;
    }
    if (riverSel && UInt(riverSelVtx) < UInt(riverSel->vtxs.elms())) {
      pos = riverSel->vtxs[riverSelVtx].pos;
      return true;
    }
  }
  pos = cursor.isValid ? cursor.position : Vec(0, 0, 0);
  return false;
}

void WorldEditor::cameraGoTo(const VecI2& xz) {
  const Flt s = areaSize();
  v4.moveTo(Vec((Flt(xz.x) + 0.5f) * s, Cam.at.y, (Flt(xz.y) + 0.5f) * s));
}

void WorldEditor::cameraCenter(Bool only_selection) {
  Vec p;
  if (selPointPos(p))
    v4.moveTo(p);
  else if (!only_selection && cursor.isValid)
    v4.moveTo(cursor.position);
}
} // namespace MV::Edit

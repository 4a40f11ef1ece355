/*
 * Keeps the world's areas in a grid of cells, converts positions to cells, reads terrain heights,
 * and empties or undoes the whole record. The grid calls back to make and destroy the Area of a
 * cell, and a new area is linked to its neighbours only after the grid holds it. Lookups either
 * leave missing cells alone or create them, so the choice between the two forms matters. Dropping
 * the areas also clears the undo step, objects and selection, while undoing keeps the selection by
 * remembering ids.
 */
#include "edit/world/world_editor.h"

#include <cmath>
#include <utility>

#include "base/global_order.h"
#include "edit/world/object_pos.h"
#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
void GridCreateArea(_Cell& cell, const VecI2& xz, Ptr user) { cell.data = new Area(xz, user); }
void GridDelArea(_Cell& cell) {
  delete static_cast<Area*>(cell.data);
  cell.data = null;
}

// Areas are linked to their neighbours once the grid holds them, which is
// after its create callback.
Area* LinkedArea(_Cell* cell) {
  // A null cell comes from coordinates the grid can't hold and is passed on as null.
  if (!cell || !cell->data) return null;
  Area* a = static_cast<Area*>(cell->data);
  a->link();
  return a;
}

// The grid hands its callback a single pointer, so the function, its own user pointer and the link
// choice travel together in this record on the caller's stack.
struct AreasCall {
  WorldEditor::AreaFunc func;
  Ptr                   user;
  Bool                  link;
};
void AreasCallCell(_Cell& cell, Ptr call) {
  const AreasCall& c = *static_cast<const AreasCall*>(call);
  Area* a = static_cast<Area*>(cell.data);
  if (!a) return;
  if (c.link) a->link();
  c.func(*a, c.user);
}
} // namespace

// The slots are plain function pointers, so these lambdas can't capture `this` and act on the
// global World instead: a second WorldEditor would steer World through them. The grid does get
// `this`, which reaches each new Area as its user pointer.
WorldEditor::WorldEditor() : areaData(AreaDataDefault), grid(GridCreateArea, GridDelArea, this) {
  settings.areaSize(64);
  updateAreasFunc = [] { World.updateAreas(); };
  cursorUpdate = [] { World.updateCursor(); };
  cameraCenterFunc = [](Bool only_selection) { World.cameraCenter(only_selection); };
  setShaderFunc = [] { World.chooseShader(); };
  cursorShaderFunc = [] { World.updateCursorShader(); };
  objUpdateFunc = [] { World.objUpdate(); };
  objCreateAt = [](const Vec& pos) { World.objCreate(pos); };
  dropOnViewport = [](const Str& name) { return World.dropObject(name); };
}

WorldEditor::~WorldEditor() { del(); }

void WorldEditor::setDirs(const Str& save, const Str& temp) {
  dirSave = save;
  if (dirSave.is()) dirSave.tailSlash(false);
  dirEdit = dirSave.is() ? dirSave + "/Edit" : Str();
  dirTemp = temp;
  if (dirTemp.is()) dirTemp.tailSlash(false);
}

// --- settings and coordinates --------------------------------------------------------------------
VecI2 WorldEditor::worldToAreaPos(const Vec2& xz) const {
  // Floor keeps negative positions out of cell 0: with areas of 64, x = -1 gives cell -1 and x =
  // 64 gives cell 1.
  const Flt r = 1 / areaSize();
  return VecI2(Floor(xz.x * r), Floor(xz.y * r)); // saturating: no position leaves the Int range
}
VecI2 WorldEditor::worldToAreaPos(const Vec& pos) const { return worldToAreaPos(Vec2(pos.x, pos.z)); }
// Both corners are inclusive cells, so with areas of 64 a span of 0 to 64 covers cells 0 and 1.
RectI WorldEditor::worldToAreaPos(const Rect& rect) const {
  return RectI(worldToAreaPos(rect.min), worldToAreaPos(rect.max));
}

Matrix WorldEditor::areaMatrix(const VecI2& xz) const {
  const Flt s = areaSize();
  Matrix    m;
  m.x.set(s, 0, 0);
  m.y.set(0, s, 0);
  m.z.set(0, 0, s);
  // The cell's y runs along world z: cell (2, -1) with areas of 64 lands at (128, 0, -64).
  m.pos.set(Flt(xz.x) * s, 0, Flt(xz.y) * s);
  return m;
}

Flt WorldEditor::hmHeight(const Vec2& xz, Bool* found) {
  Area* a = areaGet(worldToAreaPos(xz));
  if (a && a->heightmap()) {
    if (found) *found = true;
    return a->hmHeight(xz);
  }
  // The flag is what tells a missing heightmap from terrain at height 0.
  if (found) *found = false;
  return 0;
}
Flt WorldEditor::hmHeight(const Vec& pos, Bool* found) { return hmHeight(Vec2(pos.x, pos.z), found); }

Flt WorldEditor::hmHeightNear(const Vec2& xz) {
  const VecI2 centre = worldToAreaPos(xz);
  const Flt   s = areaSize();
  // Half-widths 0, 2 and 4 search the area itself, then 5 x 5 and 9 x 9 blocks; the first block
  // holding any heightmap decides. Only existing cells are visited, so the search creates none.
  for (Int k = 0; k <= 4; k += 2) {
    struct Near {
      const WorldEditor* w;
      Vec2               p;
      VecI2              centre;
      Flt                size;
      Area*              best = null;
      Flt                dist = 0;
    } n{this, xz, centre, s};
    const RectI rect(centre.x - k, centre.y - k, centre.x + k, centre.y + k);
    grid.func(
        rect,
        [](_Cell& cell, Ptr user) {
          Near& n = *static_cast<Near*>(user);
          Area* a = static_cast<Area*>(cell.data);
          if (!a || !a->heightmap() || (n.best && n.dist == 0)) return;
          Flt d = 0;
          if (a->xz() != n.centre) {
            // The distance of the point to the area's square.
            const Flt x0 = Flt(a->xz().x) * n.size, z0 = Flt(a->xz().y) * n.size;
            // Zero while the point lies within the square's span on this axis. With size 64, cell
            // 1 spans 64 to 128: x = 50 gives 14, x = 70 gives 0 and x = 130 gives 2.
            const Flt dx = n.p.x < x0 ? x0 - n.p.x : n.p.x > x0 + n.size ? n.p.x - x0 - n.size : 0;
            const Flt dz = n.p.y < z0 ? z0 - n.p.y : n.p.y > z0 + n.size ? n.p.y - z0 - n.size : 0;
            d = std::sqrt(dx * dx + dz * dz);
          }
          if (!n.best || d < n.dist) n.best = a, n.dist = d;
        },
        &n);
    if (n.best) return n.best->hmHeight(xz);
  }
  return gridLevel;
}

// --- areas ---------------------------------------------------------------------------------------
void WorldEditor::AreaDataDefault(Area::Data*& slot, Area& area) {
  if (!slot) slot = new Area::Data(area);
}

Area* WorldEditor::area(const VecI2& xz) const {
  _Cell* c = grid.find(xz);
  return c ? static_cast<Area*>(c->data) : null;
}

Area* WorldEditor::areaGet(const VecI2& xz) {
  _Cell* c = grid.find(xz);
  // An existing cell is returned as it is; only one made by the call below is linked here.
  if (c) return static_cast<Area*>(c->data);
  return LinkedArea(grid.get(xz));
}

void WorldEditor::areasFunc(const RectI& rect, AreaFunc func, Ptr user) {
  AreasCall c{func, user, false};
  grid.func(rect, AreasCallCell, &c);
}

void WorldEditor::areasFuncCreate(const RectI& rect, AreaFunc func, Ptr user) {
  // Cells made during this walk have no links yet, so each area is linked before the function sees
  // it.
  AreasCall c{func, user, true};
  grid.funcCreate(rect, AreasCallCell, &c);
}

void WorldEditor::delAreas() {
  areasDropped = true;
  reload = true; // the settings and global objects are read again before use
  // A maximum below the minimum makes the rectangle empty.
  areaActive.set(0, 0, -1, -1);
  grid.del();
  delUndo();
  // The lists are emptied directly, outside any change batch, so objects waiting in objRelease are
  // forgotten rather than saved.
  objs.clear();
  objSel.clear();
  objRelease.clear();
  objChangeDepth = 0;
  ObjPos.offset.zero();
  for (Int i = 0; i < globalGroups.elms(); i++) globalGroups[i].del();
}

// --- undo ----------------------------------------------------------------------------------------
void WorldEditor::delUndo() {
  {
    // Areas may record undo on worker threads, so the list is emptied under its lock.
    CritSectLock lock(undoLock);
    undos.clear();
  }
  for (Int i = 0; i < globalGroups.elms(); i++) globalGroups[i].delUndo();
}

void WorldEditor::undo() {
  // The records re-create the objects of their areas: the selection is
  // found again by id.
  Memc<UID> sel;
  // Ids are copied before any record runs, because the pointers in objSel don't outlive the
  // re-created objects.
  for (Int i = 0; i < objSel.elms(); i++) sel.New() = objSel[i]->id;
  for (Int i = undos.elms() - 1; i >= 0; i--) undos[i].undo();
  for (Int i = 0; i < globalGroups.elms(); i++) globalGroups[i].undo();
  // If the step took changed from false to true, undoing gives false, and a second undo gives true
  // again.
  std::swap(changed, changedUndo);
  // One batch spans the whole reselection, so its end work runs once. An id that matches no object
  // after the exchange simply drops out of the selection.
  objChangeBegin();
  for (Int i = 0; i < objs.elms(); i++)
    for (Int j = 0; j < sel.elms(); j++)
      if (objs[i].id == sel[j]) {
        objs[i].setSelected(true);
        break;
      }
  objChangeEnd();
}

// --- world settings file -------------------------------------------------------------------------
Bool WorldEditor::saveWorldSettings() { return dirTemp.is() && settings.save(dirTemp + "/Settings"); }

// Constructors of globals in different source files have no fixed order by default, so the macro
// gives this one its place.
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_BROWSERS) WorldEditor World;
} // namespace MV::Edit

// Moving and aligning world editor objects: every move records the area's
// undo first, so that one undo puts the object back where it stood.
#include "edit/shell/main_menu.h"
#include "edit/world/area.h"
#include "edit/world/obj.h"
#include "edit/world/object_pos.h"
#include "edit/world/world_editor.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/box.h"
#include "physics/phys_body.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- helpers -----------------------------------------------------------------------------------
Bool UniformScaleVec(const Vec& scale) {
  // No ratio can be formed with a zero y or z, so the lengths must then be exactly equal: (0, 0,
  // 0) is uniform, (1, 0, 0) is not. The ratios below make the tolerance relative to the size.
  if (!scale.y || !scale.z) return scale.x == scale.y && scale.x == scale.z;
  return Equal(scale.x / scale.y, 1) && Equal(scale.x / scale.z, 1);
}
Bool UniformScale(const Matrix3& m) { return UniformScaleVec(Vec(m.x.length(), m.y.length(), m.z.length())); }

Bool GetObjBox(const MeshPtr& mesh, const PhysBodyPtr& phys, Box& box) {
  // box is written only when the result is true; a mesh without parts adds nothing to it.
  Bool have = false;
  if (mesh && mesh->parts.elms()) {
    box = mesh->box;
    have = true;
  }
  Box body;
  if (phys && phys->getBox(body)) {
    if (have) box |= body;
    else box = body;
    have = true;
  }
  return have;
}
Bool GetObjBox(const Game::ObjParams& params, Box& box) { return GetObjBox(params.mesh(), params.phys(), box); }

Bool PlacementDistance(Flt& dist) {
  // A view without perspective uses a fixed distance of 1. In the fpp view there is none, and dist
  // is left as it was.
  if (!World.v4.perspective()) {
    dist = 1;
    return true;
  }
  if (World.v4.fpp()) return false;
  dist = Cam.dist;
  return true;
}

// --- visibility and changes --------------------------------------------------------------------
Bool Obj::updateVisibility() const {
  if (access() == Game::OBJ_ACCESS_GRASS && D.grassRange() <= 0.0002f) return false;
  if (!type().is()) return true;
  const Str path = Str(u"WE View/Objects/") + type();
  // A type with no entry in the menu has no switch to hide it, so it stays shown.
  return !MainMenu.exists(path) || MainMenu(path);
}

void Obj::setChanged(Bool refresh) {
  sortParams();
  setClass();
  visible = updateVisibility();
  // The area follows the stored position, not pos(), which includes the pending offset.
  Area* now = World.areaGet(World.worldToAreaPos(matrix.pos));
  if (now == area) {
    if (area) {
      area->setChanged(false, null);
      area->objsMoved();
    }
  } else {
    detach(false);
    if (now) {
      now->setChanged();
      area = now;
      now->_objs.New() = this;
      now->objsMoved();
    }
  }
  if (!refresh) return;
  if (World.objPropsRefresh) World.objPropsRefresh(*this);
  if (selected) ObjPos.refresh();
}

Bool Obj::onHeightmap() const {
  // alignNormal relies on true meaning that both the area and its heightmap exist.
  if (!area || !area->heightmap()) return false;
  return Abs(pos().y - area->hmHeight(pos())) <= 0.1f;
}

void Obj::moveTo(const Vec& p) {
  // Recorded before the matrix or the area changes, so the step holds the old place.
  setUndo();
  matrix.pos = p;
  Area* now = World.areaGet(World.worldToAreaPos(p));
  if (now != area) {
    detach(true);
    if (now) {
      now->setChanged();
      area = now;
      now->_objs.New() = this;
      now->objsMoved();
    }
  }
  // The area already fits the new position, so setChanged does not move the object between areas
  // again.
  setChanged(true);
}

void Obj::moveTo(const Matrix3& orn) {
  setUndo();
  matrix.orn() = orn;
  setChanged(true);
}

void Obj::moveTo(const Matrix& m) {
  moveTo(m.pos);
  moveTo(m.orn());
}

void Obj::alignHeightmap(Bool force) {
  // Sampled where the object is shown (with the pending offset); only the
  // stored height changes, so that the offset is not taken twice.
  Flt y;
  // With the ground at 12 and a pending y of 0.5, 11.5 is stored and the object shows at 12. With
  // no heightmap and no force, it returns before an undo is recorded.
  if (area && area->heightmap())
    y = area->hmHeight(pos()) - pendingOffset().y;
  else if (force)
    y = World.gridLevel - pendingOffset().y;
  else
    return;
  setUndo();
  matrix.pos.y = y;
  setChanged(true);
}

Int Obj::BestNormalAxis(const Matrix3& orn, const Vec& n) {
  // Abs lets an axis pointing away from the normal count too: products 0.2, -0.9 and 0.3 choose 1.
  // The axes are not normalised, so a longer one weighs more.
  const Flt x = Abs(Dot(orn.x, n)), y = Abs(Dot(orn.y, n)), z = Abs(Dot(orn.z, n));
  if (x > y && x > z) return 0;
  return y > z ? 1 : 2;
}

void Obj::alignNormal(Int axis) {
  if (!onHeightmap()) return;
  const Matrix3& o = matrix.orn();
  const Vec      n = area->hmNormalAvg(pos(), 0.25f * o.maxScale());
  if (axis < 0 || axis > 2) axis = BestNormalAxis(o, n);
  const Vec from = axis == 0 ? o.x : axis == 1 ? o.y : o.z;
  Matrix3   turn;
  turn.setRotation(!from, n, 1, 0);
  // Turned on a copy, so matrix still holds the old orientation when moveTo records the undo.
  Matrix3 orn = o;
  orn *= turn;
  moveTo(orn);
}

Vec Obj::GridAligned(const Vec& pos, Flt xz, Flt y) {
  Vec p = pos;
  // A step of zero or less leaves its axes free and avoids the division. With a step of 0.5, 1.3
  // becomes 2.6, rounds to 3 and gives 1.5.
  if (xz > 0) {
    p.x = Flt(Round(p.x / xz)) * xz;
    p.z = Flt(Round(p.z / xz)) * xz;
  }
  if (y > 0) p.y = Flt(Round(p.y / y)) * y;
  return p;
}

void Obj::alignGrid() {
  // Aligned where it is shown; the pending offset stays on top of the stored position.
  moveTo(GridAligned(pos(), World.cursorAlignSize, World.cursorAlignYSize) - pendingOffset());
}
} // namespace MV::Edit

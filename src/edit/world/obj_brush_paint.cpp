// Painting with the object brush in the world editor's object mode: while a
// button is held a running count grows with the brush's size and speed,
// denser for small objects; each whole unit places a random entry at a
// random point under the brush (the right button), retrying where it would
// stand too close to a listed object, or removes the listed object nearest
// to such a point (the left button alone).
#include <cmath>

#include "application/mouse.h"
#include "base/time.h"
#include "edit/shell/main_menu.h"
#include "edit/world/brush.h"
#include "edit/world/obj.h"
#include "edit/world/obj_brush.h"
#include "edit/world/world_editor.h"
#include "math/random.h"
#include "math/scalar.h"
#include "mesh/mesh.h"

namespace MV::Edit {
namespace {
constexpr Int PLACE_TRIES = 5;

// The mesh box (its parts' box), scaled.
Bool ScaledMeshBox(const Game::ObjParams& p, Flt& w, Flt& d) {
  const MeshPtr& m = p.mesh();
  if (!m || !m->is()) return false;
  const Flt s = p.scale();
  w = m->box.w() * s;
  d = m->box.d() * s;
  return true;
}
} // namespace

Bool ObjBrushReach(const Game::ObjParams& params, Flt& reach) {
  Flt w, d;
  if (!ScaledMeshBox(params, w, d)) return false;
  reach = (w + d) / 2;
  return true;
}

Bool ObjBrushFootprint(const Game::ObjParams& params, Flt& area) {
  Flt w, d;
  if (!ScaledMeshBox(params, w, d)) return false;
  area = w * d;
  return true;
}

Bool ObjBrush::listed(const Game::ObjParams* params) const {
  if (!params) return false;
  for (Int i = 0; i < objs.elms(); i++)
    if (objs[i].params() == params) return true;
  return false;
}

namespace {
// Whether a listed object of the areas around p stands closer than the two
// reaches together, scaled by cs.
Bool Collides(const ObjBrush& b, const Vec& p, Flt reach, Flt cs, Flt footprint) {
  WorldEditor& w = World;
  const Flt    look = std::sqrt(footprint) / 2 + reach * cs;
  const RectI  areas = w.worldToAreaPos(Rect(p.x - look, p.z - look, p.x + look, p.z + look));
  for (Int z = areas.min.y; z <= areas.max.y; z++)
    for (Int x = areas.min.x; x <= areas.max.x; x++) {
      const Area* a = w.area(VecI2(x, z));
      if (!a || !a->loaded) continue;
      for (Int i = 0; i < a->objsNum(); i++) {
        const Obj& o = *a->obj(i);
        if (!b.listed(o.base()())) continue;
        Flt own = 0;
        ObjBrushReach(o, own);
        const Flt limit = (own + reach) * cs;
        if (Dist2(o.pos(), p) <= limit * limit) return true;
      }
    }
  return false;
}

void Place(ObjBrush& b, Flt cs, Flt footprint, Bool hm_align) {
  WorldEditor&         w = World;
  const ObjBrush::Obj& e = b.objs[Int(Random(UInt(b.objs.elms())))];
  Vec                  p = Brush.randomPos(hm_align);
  if (!e.params) return; // a file that cannot be loaded is never placed
  Flt reach;
  if (cs > 0.0002f && ObjBrushReach(*e.params, reach)) {
    Int k = 0;
    while (Collides(b, p, reach, cs, footprint)) {
      if (++k == PLACE_TRIES) return;
      p = Brush.randomPos(hm_align);
    }
  }
  Obj& o = w.objs.New();
  o.base(e.params);
  PlaceNewObj(o, p, MainMenu(Str(u"Object/Random Object Angle on Insert")));
  if (MainMenu(Str(u"Object/Grid Aligning"))) o.alignGrid();
  if (hm_align) o.alignHeightmap(false);
  if (MainMenu(Str(u"Object/Heightmap Normal Aligning"))) o.alignNormal(1);
  w.objListRefresh = true;
}

void RemoveNearest(ObjBrush& b, Bool hm_align) {
  WorldEditor& w = World;
  const Vec    p = Brush.randomPos(hm_align);
  const RectI  r = Brush.affectedArea();
  Obj*         best = null;
  Flt          best_d = 0;
  for (Int z = r.min.y; z <= r.max.y; z++)
    for (Int x = r.min.x; x <= r.max.x; x++) {
      const Area* a = w.area(VecI2(x, z));
      if (!a || !a->loaded) continue;
      for (Int i = 0; i < a->objsNum(); i++) {
        Obj&      o = *a->obj(i);
        const Vec at = o.pos();
        if (!b.listed(o.base()()) || Brush.power(Vec2(at.x, at.z), true) <= 0.0002f) continue;
        const Flt d = Dist2(at, p);
        if (!best || d < best_d) best = &o, best_d = d;
      }
    }
  if (!best) return;
  best->setUndo();
  w.objs.removeData(best); // its destructor leaves the area's list
  w.objListRefresh = true;
}
} // namespace

void ObjBrush::paint() {
  WorldEditor& w = World;
  if (!objs.elms()) return;
  const Bool left = Ms.b(0), right = Ms.b(1);
  if (!left && !right) return;
  if (Ms.bp(0) || Ms.bp(1)) w.delUndo();
  const Flt cs = Mid(collisionScale() * 0.5f, 0.0f, 10.0f);
  Flt       footprint = 0;
  Int       boxes = 0;
  for (Int i = 0; i < objs.elms(); i++) {
    Flt a;
    if (objs[i].params && ObjBrushFootprint(*objs[i].params, a)) footprint += a, boxes++;
  }
  if (boxes) footprint /= Flt(boxes);
  const Flt density = footprint > 0 ? 40 / std::sqrt(footprint) : 1;
  paintCount += density * Brush.size() * Brush.speed() * Time.d();
  const Bool hm_align = MainMenu(Str(u"Object/Heightmap Aligning"));
  for (; paintCount >= 1; paintCount -= 1) {
    if (right) Place(*this, cs, footprint, hm_align);
    else RemoveNearest(*this, hm_align);
  }
}
} // namespace MV::Edit

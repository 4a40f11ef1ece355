// The cursor ray's tree of an area's object boxes: built by median splits of
// the box centres along their widest axis, walked nearest child first, and
// cut off beyond the nearest hit found so far.
#include "edit/world/obj_tree.h"

#include <algorithm>
#include <cmath>

#include "edit/world/area.h"
#include "edit/world/obj.h"
#include "edit/world/world_editor.h"
#include "math/matrix.h"
#include "mesh/mesh.h"
#include "mesh/mesh_sweep.h"

namespace MV::Edit {
namespace {
constexpr Int LEAF = 4, DEPTH_MAX = 64;

Vec Center(const Box& b) { return (b.min + b.max) * 0.5f; }
Flt Axis(const Vec& v, Int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// Grown so that no face the sweep accepts lies outside (its tolerance
// behind a face and the rounding of coordinates far from 0).
void Grow(Box& b) {
  const Flt far = Max(Max(Abs(b.min.x), Abs(b.min.y), Abs(b.min.z)), Max(Abs(b.max.x), Abs(b.max.y), Abs(b.max.z)));
  const Flt margin = 1e-3f + far * 1e-5f;
  b.min -= margin;
  b.max += margin;
}
} // namespace

void Area::objsMoved() {
  objTree.stale = true;
  World.objTreesChanged.fetch_add(1, std::memory_order_relaxed);
}

ObjRay::ObjRay(const Vec& s, const Vec& m) : start(s), move(m) {
  // A zero component gets a huge finite slope, so that a start on a slab's
  // plane gives 0 instead of 0 * infinity.
  auto inverse = [](Flt v) { return v != 0 ? 1 / v : std::copysign(1e30f, v); };
  inv.set(inverse(m.x), inverse(m.y), inverse(m.z));
  neg[0] = inv.x < 0, neg[1] = inv.y < 0, neg[2] = inv.z < 0;
}

Bool ObjRay::meets(const Box& b, Flt limit, Flt& enter, Flt& exit) const {
  // Per axis the near plane is the box's min along a positive direction,
  // its max along a negative one: no swaps.
  const Flt x0 = ((neg[0] ? b.max.x : b.min.x) - start.x) * inv.x, x1 = ((neg[0] ? b.min.x : b.max.x) - start.x) * inv.x;
  const Flt y0 = ((neg[1] ? b.max.y : b.min.y) - start.y) * inv.y, y1 = ((neg[1] ? b.min.y : b.max.y) - start.y) * inv.y;
  const Flt z0 = ((neg[2] ? b.max.z : b.min.z) - start.z) * inv.z, z1 = ((neg[2] ? b.min.z : b.max.z) - start.z) * inv.z;
  Flt lo = x0 > 0 ? x0 : 0, hi = x1 < limit ? x1 : limit;
  lo = y0 > lo ? y0 : lo, hi = y1 < hi ? y1 : hi;
  lo = z0 > lo ? z0 : lo, hi = z1 < hi ? z1 : hi;
  enter = lo;
  exit = hi;
  return lo <= hi;
}

void ObjTree::build(Area& area) {
  stale = false;
  _items.clear();
  _nodes.clear();
  for (Int i = 0; i < area.objsNum(); i++) {
    Obj&  o = *area.obj(i);
    Mesh* m = o.mesh();
    if (!m) continue;
    const Matrix final = static_cast<const Game::ObjParams&>(o).matrixFinal(); // without the pending offset
    Box          b = m->box;
    b *= final;
    Grow(b);
    _items.push_back({b, &o, final});
  }
  if (_items.empty()) return;
  _nodes.reserve(2 * _items.size() / LEAF + 2);
  _nodes.emplace_back();
  node(0, 0, Int(_items.size()));
}

void ObjTree::node(Int self, Int first, Int count) {
  Box box = _items[size_t(first)].box, centers(Center(box));
  for (Int i = first + 1; i < first + count; i++) {
    box |= _items[size_t(i)].box;
    centers |= Center(_items[size_t(i)].box);
  }
  _nodes[size_t(self)].box = box;
  const Vec ext = centers.max - centers.min;
  if (count <= LEAF || (ext.x <= 0 && ext.y <= 0 && ext.z <= 0)) {
    _nodes[size_t(self)].first = first;
    _nodes[size_t(self)].count = count;
    return;
  }
  const Int k = ext.x >= ext.y && ext.x >= ext.z ? 0 : ext.y >= ext.z ? 1 : 2;
  const Int half = count / 2;
  auto      begin = _items.begin() + first;
  std::nth_element(begin, begin + half, begin + count,
                   [k](const Item& a, const Item& b) { return Axis(Center(a.box), k) < Axis(Center(b.box), k); });
  const Int children = Int(_nodes.size());
  _nodes[size_t(self)].first = children;
  _nodes.resize(size_t(children) + 2);
  node(children, first, half);
  node(children + 1, first + half, count - half);
}

Bool ObjTree::bound(Area& area, Box& box) {
  if (stale) build(area);
  if (_nodes.empty()) return false;
  box = _nodes[0].box;
  return true;
}

Bool ObjTree::sweep(Area& area, const ObjRay& ray, Bool skip_selected, Flt& frac, Obj*& obj) {
  if (stale) build(area);
  if (_nodes.empty()) return false;
  Flt enter;
  if (!ray.meets(_nodes[0].box, Min(frac, 1.0f), enter)) return false;
  Bool found = false;
  Int  stack[DEPTH_MAX], depth = 0;
  stack[depth++] = 0;
  while (depth) {
    const Node& n = _nodes[size_t(stack[--depth])];
    const Flt   limit = Min(frac, 1.0f);
    if (n.count) {
      for (Int i = n.first; i < n.first + n.count; i++) {
        const Item& it = _items[size_t(i)];
        // The box first: it lies in the tree, the object elsewhere in memory.
        if (!ray.meets(it.box, Min(frac, 1.0f), enter)) continue;
        Obj& o = *it.obj;
        if (!o.visible || (skip_selected && o.selected)) continue;
        Flt   f;
        Mesh* m = o.mesh();
        if (m && Sweep(ray.start, ray.move, *m, &it.final, &f) && f < frac) {
          frac = f;
          obj = &o;
          found = true;
        }
      }
      continue;
    }
    // The nearer child is taken first (pushed last); a child entered beyond
    // the nearest hit so far is left.
    Flt        e0, e1;
    const Bool m0 = ray.meets(_nodes[size_t(n.first)].box, limit, e0);
    const Bool m1 = ray.meets(_nodes[size_t(n.first + 1)].box, limit, e1);
    if (depth + 2 > DEPTH_MAX) continue; // never: the tree is balanced
    if (m0 && m1) {
      const Bool near0 = e0 <= e1;
      stack[depth++] = near0 ? n.first + 1 : n.first;
      stack[depth++] = near0 ? n.first : n.first + 1;
    } else if (m0)
      stack[depth++] = n.first;
    else if (m1)
      stack[depth++] = n.first + 1;
  }
  return found;
}
} // namespace MV::Edit

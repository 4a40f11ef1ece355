// edgeToTri: the outline polygons filled by ear clipping, in a strict pass
// and then a lenient one. Corners are offered in ascending corner angle; an
// ear holding another outline vertex is refused, or, when that vertex lies
// on a hole, the hole is bridged into the polygon. Every step either cuts an
// ear, bridges a hole away or leaves the polygon, so the fill always ends.
//
// The corners of a polygon wait in a heap by angle. A refused corner is set
// aside until something its refusal depended on changes - a neighbour cut
// (new angle), or the vertex that blocked it leaving a polygon or the grid -
// so that large outlines are not searched again after every cut; the
// corner tried next is still the one of smallest angle that could be an ear.
#include <algorithm>
#include <vector>

#include "base/meml.h"
#include "base/memc.h"
#include "base/mems.h"
#include "math/polygon.h"
#include "math/rect.h"
#include "math/tri.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
constexpr Flt EAR_PLANE_DIST = 0.09f; // intruders farther from the ear's plane are ignored

struct EarSlot {
  Int  vtx, prev, next, poly;
  Flt  angle;
  UInt version; // bumped whenever its heap entry goes stale
  Byte state;   // 0 waiting in the heap, 1 set aside, 2 gone
};
struct EarEntry {
  Flt  angle;
  Int  slot;
  UInt version;
  // std heaps keep the largest on top: the smallest angle counts as largest.
  Bool operator<(const EarEntry& o) const { return angle > o.angle; }
};
struct EarPoly {
  Int                   id, head, count;
  Bool                  hole, alive, rejoined;
  std::vector<EarEntry> heap;
};

struct EarClipper {
  const Vec*          pos;
  Mems<EarSlot>       slots;
  std::vector<EarPoly> polys;
  Mems<Memc<Int>>     holders; // per vertex: its polygons, once per occurrence
  Mems<Memc<Int>>     citers;  // per vertex: slots set aside because of it
  RectPartition       grid;
  Mems<Memc<Int>>     cells;
  Mems<Int>           cellOf; // per vertex, -1 when not in the grid
  Memc<VecI>          outTri;
  Memc<VecI2>         outId;
  Bool                strict = true;

  Int           used = 0; // slots made; room for two more per polygon (the bridges)

  Int newSlot(Int vtx, Int poly) {
    slots[used] = EarSlot{vtx, -1, -1, poly, 0, 0, 0};
    return used++;
  }

  void computeAngle(Int s) {
    EarSlot&   e = slots[s];
    const Vec2 at = pos[e.vtx].xy();
    Flt        a = AngleBetween(pos[slots[e.prev].vtx].xy() - at, pos[slots[e.next].vtx].xy() - at);
    Flt        v = a * 0.15915494f;
    e.angle = (v - Flt(Floor(v))) * 6.2831855f;
  }
  Bool isHole(const EarPoly& p) const {
    Dbl sum = 0;
    Int counted = 0, s = p.head;
    for (Int i = 0; i < p.count; i++, s = slots[s].next) {
      Flt a = slots[s].angle;
      if (a > EPS && a < 6.283150307178651) sum += a, counted++;
    }
    return sum > counted * 3.141592653589793;
  }

  void push(Int s) {
    EarSlot& e = slots[s];
    e.state = 0;
    e.version++;
    std::vector<EarEntry>& h = polys[e.poly].heap;
    h.push_back(EarEntry{e.angle, s, e.version});
    std::push_heap(h.begin(), h.end());
  }
  void setAside(Int s) {
    slots[s].state = 1;
    slots[s].version++;
  }
  // Corners set aside because of vertex v are offered again.
  void wake(Int v) {
    Memc<Int>& c = citers[v];
    for (Int i = 0; i < c.elms(); i++)
      if (slots[c[i]].state == 1) push(c[i]);
    c.clear();
  }
  void reangle(Int s) {
    computeAngle(s);
    push(s);
  }

  void leaveGridIfFree(Int v) {
    if (holders[v].elms() || cellOf[v] < 0) return;
    cells[cellOf[v]].exclude(v);
    cellOf[v] = -1;
  }
  void dropHolder(Int v, Int poly) {
    holders[v].exclude(poly);
    wake(v);
    leaveGridIfFree(v);
  }

  void build(Meml<Poly>& list, Int vtxs, const Rect& rect) {
    holders.setNum(vtxs);
    citers.setNum(vtxs);
    cellOf.setNum(vtxs);
    for (Int v = 0; v < vtxs; v++) cellOf[v] = -1;
    Int corners = 0;
    for (MemlNode* n = list.first(); n; n = n->next()) corners += static_cast<Poly*>(n->data())->corners.elms() + 2;
    slots.setNum(corners);
    for (MemlNode* n = list.first(); n; n = n->next()) {
      Poly&   p = *static_cast<Poly*>(n->data());
      Int     pi = Int(polys.size()), first = -1, last = -1;
      polys.push_back(EarPoly{p.tag, -1, p.corners.elms(), false, true, false, {}});
      for (MemlNode* c = p.corners.first(); c; c = c->next()) {
        Int v = Poly::Of(c).index, s = newSlot(v, pi);
        holders[v].New() = pi;
        if (last >= 0) slots[last].next = s, slots[s].prev = last;
        else first = s;
        last = s;
      }
      slots[last].next = first, slots[first].prev = last;
      polys[pi].head = first;
      for (Int i = 0, s = first; i < polys[pi].count; i++, s = slots[s].next) computeAngle(s);
      polys[pi].hole = isHole(polys[pi]);
    }
    grid.create(rect, vtxs);
    cells.setNum(grid.cells.x * grid.cells.y);
    for (Int v = 0; v < vtxs; v++)
      if (holders[v].elms()) {
        VecI2 c = grid.coords(pos[v].xy());
        cellOf[v] = c.y * grid.cells.x + c.x;
        cells[cellOf[v]].New() = v;
      }
  }

  // The intruder of the ear at slot s nearest to its two sides at the
  // middle corner, or -1.
  Int intruder(Int s) const {
    const EarSlot& e = slots[s];
    Int            a = slots[e.prev].vtx, b = e.vtx, c = slots[e.next].vtx;
    const Vec &    pa = pos[a], &pb = pos[b], &pc = pos[c];
    Tri2           t(pa.xy(), pb.xy(), pc.xy());
    Vec            n = GetNormal(pa, pb, pc);
    Rect           r(t);
    r.extend(EPS);
    VecI2 lo = grid.coords(r.min), hi = grid.coords(r.max);
    Int   best = -1;
    Flt   bestDist = 0;
    for (Int y = lo.y; y <= hi.y; y++)
      for (Int x = lo.x; x <= hi.x; x++) {
        const Memc<Int>& cell = cells[y * grid.cells.x + x];
        for (Int i = 0; i < cell.elms(); i++) {
          Int v = cell[i];
          if (v == a || v == b || v == c) continue;
          Vec2 p = pos[v].xy();
          if (!(strict ? CutsEps(p, t) : Cuts(p, t))) continue;
          if (!(Abs(DistPointPlane(pos[v], pa, n)) <= EAR_PLANE_DIST)) continue;
          Flt d = Min(DistPointEdge(p, pa.xy(), pb.xy()), DistPointEdge(p, pb.xy(), pc.xy()));
          if (best < 0 || d < bestDist) best = v, bestDist = d;
        }
      }
    return best;
  }

  void deletePoly(Int pi) {
    EarPoly& p = polys[pi];
    p.alive = false;
    Int s = p.head;
    for (Int i = 0; i < p.count; i++) {
      Int next = slots[s].next;
      slots[s].state = 2;
      slots[s].version++;
      dropHolder(slots[s].vtx, pi);
      s = next;
    }
    p.count = 0;
    std::vector<EarEntry>().swap(p.heap);
  }

  void cut(Int s) {
    EarSlot& e = slots[s];
    EarPoly& p = polys[e.poly];
    Int      prev = e.prev, next = e.next;
    outTri.New().set(slots[prev].vtx, e.vtx, slots[next].vtx);
    outId.New().set(p.id, -1);
    slots[prev].next = next, slots[next].prev = prev;
    e.state = 2;
    e.version++;
    if (p.head == s) p.head = next;
    p.count--;
    dropHolder(e.vtx, e.poly);
    if (p.count > 2) {
      reangle(prev);
      reangle(next);
    }
  }

  // The hole joined into polygon pi at its corner s and the hole's corner of
  // vertex v: s, v ... (round the hole) ..., v again, s again, the rest.
  void bridge(Int s, Int hi, Int v) {
    Int      pi = slots[s].poly;
    EarPoly& h = polys[hi];
    Int      hv = h.head;
    for (Int i = 0; i < h.count && slots[hv].vtx != v; i++) hv = slots[hv].next;
    Int v2 = newSlot(v, pi), s2 = newSlot(slots[s].vtx, pi);
    Int after = slots[s].next, before = slots[hv].prev;
    slots[s].next = hv, slots[hv].prev = s;
    slots[before].next = v2, slots[v2].prev = before;
    slots[v2].next = s2, slots[s2].prev = v2;
    slots[s2].next = after, slots[after].prev = s2;
    Int hs = hv;
    for (Int i = 0; i < h.count; i++, hs = slots[hs].next) {
      slots[hs].poly = pi;
      Memc<Int>& hold = holders[slots[hs].vtx];
      for (Int k = 0; k < hold.elms(); k++)
        if (hold[k] == hi) hold[k] = pi;
      wake(slots[hs].vtx);
    }
    holders[v].New() = pi;
    holders[slots[s].vtx].New() = pi;
    EarPoly& p = polys[pi];
    p.count += h.count + 2;
    p.rejoined = true;
    h.alive = false;
    h.count = 0;
    std::vector<EarEntry>().swap(h.heap);
    // The hole's corners wait in the polygon's heap; the four at the bridge get new angles.
    for (Int k = slots[hv].next; k != v2; k = slots[k].next) push(k);
    reangle(hv);
    reangle(v2);
    reangle(s2);
    reangle(s);
  }

  // Works on polygon pi until it is filled or no corner can be cut.
  void fill(Int pi) {
    for (;;) {
      EarPoly& p = polys[pi];
      if (p.count <= 2) {
        deletePoly(pi);
        return;
      }
      Bool acted = false;
      while (!polys[pi].heap.empty()) {
        std::vector<EarEntry>& h = polys[pi].heap;
        EarEntry top = h.front();
        EarSlot& e = slots[top.slot];
        if (e.version != top.version || e.state != 0) {
          std::pop_heap(h.begin(), h.end());
          h.pop_back();
          continue;
        }
        if (top.angle >= PI - EPS) return; // left for this pass
        std::pop_heap(h.begin(), h.end());
        h.pop_back();
        Int s = top.slot;
        if (top.angle <= EPS) {
          setAside(s);
          continue;
        }
        if (strict) {
          const Tri2 t(pos[slots[e.prev].vtx].xy(), pos[e.vtx].xy(), pos[slots[e.next].vtx].xy());
          if (!t.valid()) {
            setAside(s);
            continue;
          }
        }
        Int v = intruder(s);
        if (v < 0) {
          cut(s);
          acted = true;
          break;
        }
        const Memc<Int>& hold = holders[v];
        Int              hole = -1;
        Bool             own = false;
        for (Int k = hold.elms() - 1; k >= 0; k--) {
          if (hold[k] == pi) own = true;
          else if (polys[hold[k]].hole) hole = hold[k];
        }
        if (own || hole < 0) {
          setAside(s);
          citers[v].New() = s;
          continue;
        }
        bridge(s, hole, v);
        acted = true;
        break;
      }
      if (!acted) return;
    }
  }

  void pass(Bool strictPass) {
    strict = strictPass;
    for (Int v = 0; v < citers.elms(); v++) citers[v].clear();
    for (Int pi = 0; pi < Int(polys.size()); pi++) {
      EarPoly& p = polys[pi];
      if (!p.alive) continue;
      if (p.rejoined) {
        p.hole = isHole(p);
        p.rejoined = false;
      }
      if (p.hole) continue;
      p.heap.clear();
      for (Int i = 0, s = p.head; i < p.count; i++, s = slots[s].next) push(s);
      fill(pi);
    }
  }
};
} // namespace

MeshBase& MeshBase::edgeToTri(Bool ids) {
  if (!vtxs() || !edges() || !edge.flag() || !vtx.pos()) return *this;
  Meml<Poly> list;
  edgeToPoly(list);
  Rect rect;
  getRect(rect);
  EarClipper e;
  e.pos = vtx.pos();
  e.build(list, vtxs(), rect);
  e.pass(true);
  e.pass(false);

  exclude(TRI_ALL | QUAD_ALL | EDGE_ADJ_FACE);
  ResetGroup(MeshGroupOf(*this, 2), e.outTri.elms());
  include(TRI_IND | (ids ? UInt(TRI_ID) : 0u));
  for (Int i = 0; i < e.outTri.elms(); i++) {
    tri.ind(i) = e.outTri[i];
    if (ids) tri.id(i) = e.outId[i];
  }
  return *this;
}
} // namespace MV

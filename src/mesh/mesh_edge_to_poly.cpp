// edgeToPoly: closed polygons walked along flagged outline edges. Flag bit 2
// lets an edge be walked from x to y, bit 1 from y to x; every walked side
// clears its bit, so every walk ends.
#include "base/index_group.h"
#include "base/memc.h"
#include "math/polygon.h"
#include "mesh/mesh_base.h"

namespace MV {
void MeshBase::edgeToPoly(Meml<Poly>& polys) const {
  polys.clear();
  if (!vtxs() || !edges() || !edge.flag()) return;
  Memc<Byte> flags;
  flags.setNum(edges());
  for (Int i = 0; i < edges(); i++) flags[i] = edge.flag(i);
  GroupIndex around;
  linkVtxEdges(around, true);
  const Vec* pos = vtx.pos();

  auto walk = [&](Poly& poly, Int start, Int e) {
    poly.corners.New() = Poly::Corner{start, UInt(e), 0};
    const VecI2* ind = edge.ind();
    Int          at = ind[e].x == start ? ind[e].y : ind[e].x, came = e;
    for (;;) {
      const GroupIndex::Group& g = around.group[at];
      Int                      from = 0;
      for (Int i = 0; i < g.count; i++)
        if (g.list[i] == came) {
          from = i;
          break;
        }
      Int  taken = -1;
      Bool waiting = false; // a side leading in was met: pass until a side leading only out is passed
      for (Int k = 1; k <= g.count; k++) {
        Int  ed = g.list[(from + k) % g.count];
        Byte away = ind[ed].x == at ? 2 : 1, towards = away ^ 3, f = flags[ed];
        if (waiting) {
          if ((f & away) && !(f & towards)) waiting = false;
          continue;
        }
        if (f & away) {
          taken = ed;
          flags[ed] &= ~away;
          break;
        }
        if (f & towards) waiting = true;
      }
      if (taken < 0) return;
      poly.corners.New() = Poly::Corner{at, UInt(taken), 0};
      at = ind[taken].x == at ? ind[taken].y : ind[taken].x;
      came = taken;
    }
  };

  auto newPoly = [&](Int id) -> Poly& {
    Poly& p = polys.New();
    p.pos = pos;
    p.tag = id;
    return p;
  };
  for (Int e = edges() - 1; e >= 0; e--) {
    const VecI2& ind = edge.ind(e);
    if (flags[e] & 2) {
      flags[e] &= ~2;
      walk(newPoly(edge.id() ? edge.id(e).x : -1), ind.x, e);
    }
    if (flags[e] & 1) {
      flags[e] &= ~1;
      walk(newPoly(edge.id() ? edge.id(e).y : -1), ind.y, e);
    }
  }
  for (MemlNode* n = polys.first(); n;) {
    MemlNode* next = n->next();
    if (static_cast<Poly*>(n->data())->corners.elms() <= 2) polys.remove(n);
    n = next;
  }
}
} // namespace MV

// edgeToStrip: every edge widened into a band by the sizes of its vertices
// (1 without sizes), the band's corners mitred against the neighbouring
// edges in angle order around each end. The bands become triangles (joint
// fillers) and quads, or with outline their outline as flagged edges;
// texture coordinates run across the band (signed width) and along a path
// distance that grows along the edges' direction.
#include "base/index_group.h"
#include "base/memc.h"
#include "base/mems.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
struct StripVtx {
  Vec  pos;
  Vec2 tex;
};

// Distances along the edge paths: floods from every vertex not yet reached.
void PathDistances(const MeshBase& m, const GroupIndex& edges, Mems<Flt>& dist) {
  Mems<Bool> reached;
  reached.setNum(m.vtxs());
  dist.setNum(m.vtxs());
  for (Int i = 0; i < m.vtxs(); i++) reached[i] = false, dist[i] = 0;
  const Vec* pos = m.vtx.pos();
  Memc<Int>  stack;
  for (Int start = 0; start < m.vtxs(); start++) {
    if (reached[start]) continue;
    reached[start] = true;
    stack.New() = start;
    while (stack.elms()) {
      Int b = stack.last();
      stack.removeLast();
      const GroupIndex::Group& g = edges.group[b];
      for (Int i = g.count - 1; i >= 0; i--) {
        const VecI2& e = m.edge.ind(g.list[i]);
        Int          p = e.x == b ? e.y : e.x;
        if (reached[p]) continue;
        Flt f = Dist(pos[b], pos[p]);
        if (f > 0) f *= 0.2f + 0.8f * Sqr(1 - Abs(pos[p].z - pos[b].z) / f);
        dist[p] = dist[b] + (e.x == b ? f : -f);
        reached[p] = true;
        stack.New() = p;
      }
    }
  }
}

// The corner at `at` on the side `side` of the band, mitred towards the
// neighbouring band's side `other` (both unit, in XY); length w without one.
Vec2 Mitre(const Vec2& side, const Vec2* other, Flt w, Flt& length) {
  if (!other) {
    length = w;
    return side * w;
  }
  Vec2 dir = side + *other;
  dir.normalize();
  Flt a = PI - AngleBetween(side, *other);
  Flt v = a * 0.15915494f;
  a = (v - Flt(Floor(v))) * 6.2831855f;
  length = w / Max(Sin(a * 0.5f), 0.70710677f);
  return dir * length;
}
} // namespace

MeshBase& MeshBase::edgeToStrip(Bool outline, Bool tex) {
  const Vec* pos = vtx.pos();
  const Flt* size = vtx.size();
  if (!pos) return *this;
  GroupIndex byEdge, byVtx;
  linkVtxEdges(byEdge, true);
  linkVtxVtxsByEdge(byVtx, true);
  Mems<Flt> dist;
  if (tex) PathDistances(*this, byEdge, dist);
  auto distOf = [&](Int i) { return tex ? dist[i] : 0.0f; };
  auto width = [&](Int i) { return size ? size[i] : 1.0f; };
  // The neighbours before and after `other` around `at`; -1 when at has only it.
  auto around = [&](Int at, Int other, Int& before, Int& after) {
    const GroupIndex::Group& g = byVtx.group[at];
    before = after = -1;
    if (g.count < 2) return;
    for (Int i = 0; i < g.count; i++)
      if (g.list[i] == other) {
        before = g.list[(i + g.count - 1) % g.count];
        after = g.list[(i + 1) % g.count];
        return;
      }
  };

  Memc<StripVtx> triVtx, quadVtx, edgeVtx;
  for (Int e = edges() - 1; e >= 0; e--) {
    const Int  u = edge.ind(e).x, v = edge.ind(e).y;
    const Vec &pu = pos[u], &pv = pos[v];
    const Vec2 B = PerpN((pv - pu).xy());
    Int        o, t, p, n;
    around(u, v, o, t);
    around(v, u, p, n);
    auto corner = [&](const Vec& at, const Vec2& s, Int neighbour, const Vec2& towards, Flt w, Flt sign,
                      Flt d) {
      Flt  length;
      Vec2 other = PerpN(towards);
      Vec2 off = Mitre(s, neighbour >= 0 ? &other : null, w, length);
      return StripVtx{Vec(at.x + off.x, at.y + off.y, at.z), Vec2(sign * length, d)};
    };
    const Vec2 none(0, 0);
    StripVtx c1 = corner(pu, -B, t, t >= 0 ? (pos[t] - pu).xy() : none, width(u), -1, distOf(u));
    StripVtx c2 = corner(pu, B, o, o >= 0 ? (pu - pos[o]).xy() : none, width(u), 1, distOf(u));
    StripVtx c3 = corner(pv, -B, p, p >= 0 ? (pv - pos[p]).xy() : none, width(v), -1, distOf(v));
    StripVtx c4 = corner(pv, B, n, n >= 0 ? (pos[n] - pv).xy() : none, width(v), 1, distOf(v));
    if (outline) {
      edgeVtx.New() = c1, edgeVtx.New() = c3;
      edgeVtx.New() = c4, edgeVtx.New() = c2;
      if (t < 0) edgeVtx.New() = c2, edgeVtx.New() = c1;
      if (n < 0) edgeVtx.New() = c3, edgeVtx.New() = c4;
      continue;
    }
    if (o >= 0 && o != t) {
      Flt back = Dist(pu, (c1.pos + c2.pos) * 0.5f);
      triVtx.New() = c1, triVtx.New() = c2, triVtx.New() = StripVtx{pu, Vec2(0.5f, distOf(u) - back)};
    }
    if (p >= 0 && p != n) {
      Flt ahead = Dist(pv, (c4.pos + c3.pos) * 0.5f);
      triVtx.New() = c4, triVtx.New() = c3, triVtx.New() = StripVtx{pv, Vec2(0.5f, distOf(v) + ahead)};
    }
    quadVtx.New() = c1, quadVtx.New() = c3, quadVtx.New() = c4, quadVtx.New() = c2;
  }

  const UInt texFlag = tex ? UInt(VTX_TEX0) : 0u;
  MeshBase   out;
  if (outline) {
    out.create(edgeVtx.elms(), edgeVtx.elms() / 2, 0, 0, texFlag | EDGE_FLAG);
    for (Int j = 0; j < out.edges(); j++) {
      out.edge.ind(j).set(2 * j, 2 * j + 1);
      out.edge.flag(j) = 2;
    }
    for (Int i = 0; i < edgeVtx.elms(); i++) {
      out.vtx.pos(i) = edgeVtx[i].pos;
      if (tex) out.vtx.tex0(i) = edgeVtx[i].tex;
    }
  } else {
    const Int tv = triVtx.elms();
    out.create(tv + quadVtx.elms(), 0, tv / 3, quadVtx.elms() / 4, texFlag);
    for (Int i = 0; i < out.vtxs(); i++) {
      const StripVtx& s = i < tv ? triVtx[i] : quadVtx[i - tv];
      out.vtx.pos(i) = s.pos;
      if (tex) out.vtx.tex0(i) = s.tex;
    }
    for (Int i = 0; i < out.tris(); i++) out.tri.ind(i).set(3 * i, 3 * i + 1, 3 * i + 2);
    for (Int i = 0; i < out.quads(); i++) out.quad.ind(i).set(tv + 4 * i, tv + 4 * i + 1, tv + 4 * i + 2, tv + 4 * i + 3);
  }
  swap(out);
  return weldVtx(VTX_TEX0 | VTX_TEX1 | VTX_TEX2, EPS, true);
}
} // namespace MV

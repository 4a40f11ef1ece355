// Vertex links: for every vertex the list of vertices, faces or edges
// around it, built by counting (GroupIndex, one group per vertex).
#include "base/index_group.h"
#include "base/memc.h"
#include "base/sort.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
// Runs each(owner, entry) for every entry, once to count and once to fill.
template <typename Each> void Link(GroupIndex& out, Int vtxs, Each each) {
  out.create(vtxs, 0);
  each([&](Int owner, Int) { out.group[owner].count++; });
  out.set();
  each([&](Int owner, Int entry) {
    GroupIndex::Group& g = out.group[owner];
    g.list[g.count++] = entry;
  });
}

struct AngleEntry {
  Flt angle;
  Int entry;
};
Int CompareAngle(const AngleEntry& a, const AngleEntry& b) { return a.angle < b.angle ? -1 : a.angle > b.angle ? 1 : 0; }

// Each group in ascending order of the 2D direction from its vertex to the
// neighbour other(vertex, entry).
template <typename Other> void SortByAngle(GroupIndex& out, const Vec* pos, Other other) {
  if (!pos) return;
  Memc<AngleEntry> tmp;
  for (Int v = 0; v < out.groups; v++) {
    GroupIndex::Group& g = out.group[v];
    if (!g.count) continue;
    tmp.setNum(g.count);
    for (Int i = 0; i < g.count; i++) {
      tmp[i].entry = g.list[i];
      tmp[i].angle = Angle((pos[other(v, g.list[i])] - pos[v]).xy(), true);
    }
    tmp.sort(CompareAngle);
    for (Int i = 0; i < g.count; i++) g.list[i] = tmp[i].entry;
  }
}
} // namespace

void MeshBase::linkVtxVtxs(GroupIndex& out) const {
  const DupMap d(*this);
  Link(out, vtxs(), [&](auto enter) {
    for (Int i = 0; i < tris(); i++) {
      const VecI& t = tri.ind(i);
      Int         a = d(t.x), b = d(t.y), c = d(t.z);
      enter(a, b), enter(a, c), enter(b, c), enter(b, a), enter(c, a), enter(c, b);
    }
    for (Int i = 0; i < quads(); i++) {
      const VecI4& q = quad.ind(i);
      Int          c[4] = {d(q.x), d(q.y), d(q.z), d(q.w)};
      for (Int k = 0; k < 4; k++)
        for (Int j = 1; j < 4; j++) enter(c[k], c[(k + j) & 3]);
    }
  });
  // Repeats go: each later entry equal to the current one is replaced by the group's last.
  for (Int v = 0; v < out.groups; v++) {
    GroupIndex::Group& g = out.group[v];
    for (Int i = 0; i < g.count; i++)
      for (Int j = i + 1; j < g.count;)
        if (g.list[j] == g.list[i]) g.list[j] = g.list[--g.count];
        else j++;
  }
}

void MeshBase::linkVtxFaces(GroupIndex& out) const {
  const DupMap d(*this);
  Link(out, vtxs(), [&](auto enter) {
    for (Int i = 0; i < tris(); i++) {
      const VecI& t = tri.ind(i);
      enter(d(t.x), i), enter(d(t.y), i), enter(d(t.z), i);
    }
    for (Int i = 0; i < quads(); i++) {
      const VecI4& q = quad.ind(i);
      const Int    f = Int(UInt(i) | SIGN_BIT);
      enter(d(q.x), f), enter(d(q.y), f), enter(d(q.z), f), enter(d(q.w), f);
    }
  });
}

void MeshBase::linkVtxVtxsByEdge(GroupIndex& out, Bool sort) const {
  Link(out, vtxs(), [&](auto enter) {
    for (Int i = 0; i < edges(); i++) {
      const VecI2& e = edge.ind(i);
      enter(e.x, e.y), enter(e.y, e.x);
    }
  });
  if (sort) SortByAngle(out, vtx.pos(), [](Int, Int entry) { return entry; });
}

void MeshBase::linkVtxEdges(GroupIndex& out, Bool sort) const {
  Link(out, vtxs(), [&](auto enter) {
    for (Int i = 0; i < edges(); i++) {
      const VecI2& e = edge.ind(i);
      enter(e.x, i), enter(e.y, i);
    }
  });
  if (sort) SortByAngle(out, vtx.pos(), [this](Int v, Int e) {
    const VecI2& ind = edge.ind(e);
    return ind.x == v ? ind.y : ind.x;
  });
}
} // namespace MV

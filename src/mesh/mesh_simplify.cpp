// simplify: interior vertices removed one at a time, from the last to the
// first. Each one that the tolerances let go is merged into the nearest
// corner of its faces, and the ring of neighbours it leaves is filled again
// with triangles (ear clipping, or a fan around the target); a fill that
// would fold over or smear the vertex attributes keeps the vertex. Borders
// (edges with a face on one side only, which includes every seam where
// vertices are split) never move, and no kept vertex changes position.
//
// Note: the work runs on the source's own arrays, so simplifying into
// another mesh still leaves the source prepared (normals made when missing,
// quads split, face normals, VTX_DUP dropped, adjacency rebuilt).
#include "base/memb.h"
#include "base/memc.h"
#include "base/mems.h"
#include "math/box.h"
#include "math/quad.h"
#include "math/tri.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
struct SimplifyVtx {
  Byte      border = 0, alive = 1;
  Int       newIndex = -1;
  Flt       area = 0;
  Vec       weightedNrm{0, 0, 0};
  Box       cluster;
  Memc<Int> faces; // face codes of the faces using the vertex
  // Source vertices merged into this one, itself first: a chain through
  // nextMember, so merging appends without a list (and an allocation) per vertex.
  Int nextMember = -1, lastMember = -1;
};
struct SimplifyTri {
  Byte alive;
  VecI ind;
  Vec  nrm;
};
struct SimplifyQuad {
  Byte  alive;
  VecI4 ind;
  Vec   nrm;
};

Byte BlendByte(Byte a, Byte b, Byte c, const Vec& w) {
  Flt v = a * w.x + b * w.y + c * w.z;
  Int r = Round(v);
  return Byte(r < 0 ? 0 : r > 255 ? 255 : r);
}
Bool FarBytes(const VecB4& a, const VecB4& b, Int limit) {
  for (Int i = 0; i < 4; i++)
    if (Abs(Int(a[i]) - Int(b[i])) > limit) return true;
  return false;
}

void RemoveKeepingOrder(Memc<Int>& list, Int i) {
  for (Int j = i + 1; j < list.elms(); j++) list[j - 1] = list[j];
  list.removeLast();
}

struct Simplifier {
  MeshBase&          m;
  const Vec*         pos;
  const Vec*         nrm;
  Mems<SimplifyVtx>  v;
  Memb<SimplifyTri>  tris{32};
  Memc<SimplifyQuad> quads;
  Bool               attributes;
  Memc<Int>          ring, open, faces;

  Simplifier(MeshBase& mesh, Bool attrs) : m(mesh), pos(mesh.vtx.pos()), nrm(mesh.vtx.nrm()), attributes(attrs) {}

  Bool triHas(Int face, Int vtx) const { return tris[face].ind.find(vtx) >= 0; }

  void build() {
    v.setNum(m.vtxs());
    // Face lists sized once from their counts rather than grown step by step.
    for (Int i = 0; i < m.tris(); i++)
      for (Int c = 0; c < 3; c++) v[m.tri.ind(i)[c]].newIndex++;
    for (Int i = 0; i < m.quads(); i++)
      for (Int c = 0; c < 4; c++) v[m.quad.ind(i)[c]].newIndex++;
    for (Int i = 0; i < v.elms(); i++) {
      v[i].faces.setNum(v[i].newIndex + 1).clear();
      v[i].newIndex = -1;
    }
    tris.setNum(m.tris());
    for (Int i = m.tris() - 1; i >= 0; i--) {
      SimplifyTri& t = tris[i];
      t.alive = 1;
      t.ind = m.tri.ind(i);
      t.nrm = m.tri.nrm() ? m.tri.nrm(i) : Vec(0, 0, 0);
      Flt a = pos ? Tri(pos[t.ind.x], pos[t.ind.y], pos[t.ind.z]).area() : 0;
      for (Int c = 2; c >= 0; c--) {
        SimplifyVtx& x = v[t.ind[c]];
        x.faces.New() = i;
        x.area += a;
      }
    }
    quads.setNum(m.quads());
    for (Int i = m.quads() - 1; i >= 0; i--) {
      SimplifyQuad& q = quads[i];
      q.alive = 1;
      q.ind = m.quad.ind(i);
      q.nrm = m.quad.nrm() ? m.quad.nrm(i) : Vec(0, 0, 0);
      Flt a = pos ? Quad(pos[q.ind.x], pos[q.ind.y], pos[q.ind.z], pos[q.ind.w]).area() : 0;
      for (Int c = 3; c >= 0; c--) {
        SimplifyVtx& x = v[q.ind[c]];
        x.faces.New() = Int(UInt(i) | SIGN_BIT);
        x.area += a;
      }
    }
    for (Int i = m.vtxs() - 1; i >= 0; i--) {
      SimplifyVtx& x = v[i];
      x.weightedNrm = nrm ? nrm[i] * x.area : Vec(0, 0, 0);
      Vec p = pos ? pos[i] : Vec(0, 0, 0);
      x.cluster.set(p, p);
      x.lastMember = i;
    }
    m.exclude(VTX_DUP);
    m.setAdjacencies();
    for (Int i = 0; i < m.edges(); i++) {
      if (!m.edge.adjFace()) break;
      const VecI2& f = m.edge.adjFace(i);
      if (f.x == -1 || f.y == -1) {
        const VecI2& e = m.edge.ind(i);
        v[e.x].border = v[e.y].border = 1;
      }
    }
  }

  // The ring of neighbours around r in face order (step by step through the
  // faces that share the last vertex); open stays non-empty when the faces
  // do not close around r.
  void makeRing(Int r) {
    const Memc<Int>& f = v[r].faces;
    open.clear();
    for (Int i = f.elms() - 1; i >= 0; i--) open.New() = f[i];
    ring.clear();
    const VecI& first = tris[open.last()].ind;
    Int         at = first.find(r);
    ring.New() = first[(at + 1) % 3];
    ring.New() = first[(at + 2) % 3];
    open.removeLast();
    for (;;) {
      Int last = ring.last(), found = -1;
      for (Int i = open.elms() - 1; i >= 0; i--)
        if (triHas(open[i], last)) {
          found = i;
          break;
        }
      if (found < 0) break;
      const VecI& t = tris[open[found]].ind;
      Int         x = t[(t.find(last) + 1) % 3];
      if (x == r || x == last) break;
      ring.New() = x;
      open.remove(found);
    }
    if (ring.elms() > 1 && ring.last() == ring.first()) ring.removeLast();
  }

  void addTri(Int a, Int b, Int c, const Vec& n) {
    SimplifyTri& t = tris.New();
    t.alive = 1;
    t.ind.set(a, b, c);
    t.nrm = n;
  }

  // The replacement triangles of r merged into g, appended to tris.
  void fill(Int r, Int g) {
    const Memc<Int>& f = v[r].faces;
    if (open.elms()) {
      for (Int i = f.elms() - 1; i >= 0; i--) {
        const VecI& t = tris[f[i]].ind;
        if (t.find(g) >= 0) continue;
        VecI n = t;
        n[n.find(r)] = g;
        addTri(n.x, n.y, n.z, GetNormal(pos[n.x], pos[n.y], pos[n.z]));
      }
      return;
    }
    Vec ref(0, 0, 0);
    for (Int i = 0; i < f.elms(); i++) {
      const VecI& t = tris[f[i]].ind;
      ref += GetNormalU(pos[t.x], pos[t.y], pos[t.z]);
    }
    Int gi = ring.find(g);
    if (gi >= 0) { // rotated so that g comes last
      faces.clear();
      for (Int i = 1; i <= ring.elms(); i++) faces.New() = ring[(gi + i) % ring.elms()];
      ring = faces;
    }
    while (ring.elms() > 2) {
      Bool cut = false;
      for (Int k = ring.elms() - 3; k >= 0; k--) {
        const Vec &a = pos[ring[k]], &b = pos[ring[k + 1]], &c = pos[ring[k + 2]];
        Vec n = GetNormalU(a, b, c);
        if (!(Dot(n, ref) > 0)) continue;
        Vec nn = n;
        nn.normalize();
        // Cuts(point, Tri(a, b, c, &nn)), its side normals made once for the whole ring.
        const Vec side[3] = {Cross(nn, a - b), Cross(nn, b - c), Cross(nn, c - a)};
        Bool      inside = false;
        for (Int j = 0; j < ring.elms() && !inside; j++) {
          if (j >= k && j <= k + 2) continue;
          const Vec& q = pos[ring[j]];
          inside = !(Dot(q - a, side[0]) > 0) && !(Dot(q - b, side[1]) > 0) && !(Dot(q - c, side[2]) > 0);
        }
        if (inside) continue;
        addTri(ring[k], ring[k + 1], ring[k + 2], nn);
        RemoveKeepingOrder(ring, k + 1);
        cut = true;
        break;
      }
      if (!cut) {
        while (ring.elms() >= 3) {
          Int n = ring.elms();
          addTri(ring[n - 3], ring[n - 2], ring[n - 1], GetNormal(pos[ring[n - 3]], pos[ring[n - 2]], pos[ring[n - 1]]));
          RemoveKeepingOrder(ring, n - 2);
        }
      }
    }
  }

  Bool attributesKept(Int r, Int first) const {
    const MeshVtxs& x = m.vtx;
    for (Int i = first; i < tris.elms(); i++) {
      const VecI& t = tris[i].ind;
      Vec         w = TriBlend(pos[r], Tri(pos[t.x], pos[t.y], pos[t.z], &tris[i].nrm));
      if (x.material()) {
        const VecB4 &a = x.material(t.x), &b = x.material(t.y), &c = x.material(t.z);
        VecB4 mix(BlendByte(a.x, b.x, c.x, w), BlendByte(a.y, b.y, c.y, w), BlendByte(a.z, b.z, c.z, w),
                  BlendByte(a.w, b.w, c.w, w));
        if (FarBytes(mix, x.material(r), 5)) return false;
      }
      if (x.color()) {
        Color mix = Lerp(x.color(t.x), x.color(t.y), x.color(t.z), w);
        if (FarBytes(mix.asVecB4(), x.color(r).asVecB4(), 3)) return false;
      }
      const Vec2* tex[3] = {x.tex0(), x.tex1(), x.tex2()};
      for (const Vec2* uv : tex) {
        if (!uv) continue;
        Vec2 mix = uv[t.x] * w.x + uv[t.y] * w.y + uv[t.z] * w.z;
        if (Dist2(mix, uv[r]) >= 0.0004f) return false;
      }
    }
    return true;
  }

  Bool unfolded(Int first) const {
    for (Int i = first; i < tris.elms(); i++)
      for (Int j = i + 1; j < tris.elms(); j++)
        if (!(Dot(tris[i].nrm, tris[j].nrm) >= 0.62f)) return false;
    return true;
  }

  void commit(Int r, Int g, Int first) {
    SimplifyVtx &R = v[r], &G = v[g];
    R.alive = 0;
    G.cluster.include(R.cluster);
    G.weightedNrm += R.weightedNrm;
    v[G.lastMember].nextMember = r; // the member sets never overlap
    G.lastMember = R.lastMember;
    // R's own list is dropped whole afterwards, so only the others are updated.
    for (Int i = 0; i < R.faces.elms(); i++) {
      SimplifyTri& t = tris[R.faces[i]];
      t.alive = 0;
      for (Int c = 0; c < 3; c++)
        if (t.ind[c] != r) v[t.ind[c]].faces.exclude(R.faces[i]);
    }
    R.faces.clear();
    for (Int i = first; i < tris.elms(); i++)
      for (Int c = 0; c < 3; c++) v[tris[i].ind[c]].faces.New() = i;
  }

  // Whether r goes, and the removal committed when it does.
  void visit(Int r, Flt normalCos, Bool posTest, Flt pos2, Flt normalDistance) {
    SimplifyVtx& R = v[r];
    if (R.border || !R.faces.elms()) return;
    for (Int i = 0; i < R.faces.elms(); i++)
      if (R.faces[i] < 0) return; // quads are not refilled: their vertices stay
    Bool normalTest = true;
    if (posTest) {
      Bool exceeded = false;
      for (Int i = R.faces.elms() - 1; i >= 0 && !exceeded; i--) {
        const VecI& t = tris[R.faces[i]].ind;
        for (Int c = 2; c >= 0 && !exceeded; c--) {
          if (t[c] == r) continue;
          Box b = R.cluster;
          b.include(v[t[c]].cluster);
          Vec d = b.size();
          if (Dot(d, d) > pos2) exceeded = true;
        }
      }
      normalTest = exceeded;
    }
    if (normalTest && normalCos > -1 && nrm) {
      for (Int i = R.faces.elms() - 1; i >= 0; i--) {
        const Vec& fn = tris[R.faces[i]].nrm;
        for (Int k = r; k >= 0; k = v[k].nextMember)
          if (Dot(nrm[k], fn) < normalCos) return;
      }
    }
    Int g = -1;
    Flt best = 0;
    for (Int i = R.faces.elms() - 1; i >= 0; i--) {
      const VecI& t = tris[R.faces[i]].ind;
      for (Int c = 2; c >= 0; c--) {
        if (t[c] == r) continue;
        Flt d = Dist2(pos[t[c]], pos[r]);
        if (g < 0 || d < best) g = t[c], best = d;
      }
    }
    if (g < 0) return;
    if (normalDistance > 0 && nrm)
      for (Int mi = r; mi >= 0; mi = v[mi].nextMember)
        if (Abs(DistPointPlane(pos[g], pos[mi], nrm[mi])) > normalDistance) return;
    makeRing(r);
    Int first = tris.elms();
    fill(r, g);
    if ((attributes && !attributesKept(r, first)) || !unfolded(first)) {
      tris.setNum(first);
      return;
    }
    commit(r, g, first);
  }

  void output(MeshBase& dest) {
    Int kept = 0, aliveTris = 0, aliveQuads = 0;
    for (Int i = 0; i < v.elms(); i++)
      if (v[i].alive) v[i].newIndex = kept++;
    for (Int i = 0; i < tris.elms(); i++) aliveTris += tris[i].alive;
    for (Int i = 0; i < quads.elms(); i++) aliveQuads += quads[i].alive;
    MeshBase      out(kept, 0, aliveTris, aliveQuads, m.flag() & 0xF80001FF);
    MeshGroupView src = MeshGroupOf(m, 0), dst = MeshGroupOf(out, 0);
    for (Int a = 0; a < dst.arrays; a++) {
      if (!dst.array[a]) continue;
      Int s = GroupArray(src, dst.bits[a]);
      if (s < 0 || !src.array[s]) continue;
      const Byte* from = static_cast<const Byte*>(src.array[s]);
      Byte*       to = static_cast<Byte*>(dst.array[a]);
      Int         size = dst.sizes[a];
      for (Int i = 0; i < v.elms(); i++)
        if (v[i].alive) std::memcpy(to + IntPtr(v[i].newIndex) * size, from + IntPtr(i) * size, size);
    }
    if (Vec* n = out.vtx.nrm())
      for (Int i = 0; i < v.elms(); i++) {
        const SimplifyVtx& x = v[i];
        if (!x.alive || x.border) continue;
        Vec w = x.weightedNrm;
        // A vertex without area (no faces left) keeps its own normal rather than none.
        if (w.normalize() > 0) n[x.newIndex] = w;
      }
    for (Int i = tris.elms() - 1, o = 0; i >= 0; i--)
      if (tris[i].alive) {
        const VecI& t = tris[i].ind;
        out.tri.ind(o++).set(v[t.x].newIndex, v[t.y].newIndex, v[t.z].newIndex);
      }
    for (Int i = quads.elms() - 1, o = 0; i >= 0; i--)
      if (quads[i].alive) {
        const VecI4& q = quads[i].ind;
        out.quad.ind(o++).set(v[q.x].newIndex, v[q.y].newIndex, v[q.z].newIndex, v[q.w].newIndex);
      }
    dest.swap(out);
  }
};
} // namespace

MeshBase& MeshBase::simplify(Flt normalCos, Flt posDistance, Flt normalDistance, MeshBase* dest) {
  if (!dest) dest = this;
  const Bool attributes = (flag() & (VTX_TEX0 | VTX_TEX1 | VTX_TEX2 | VTX_MATERIAL | VTX_COLOR)) != 0;
  if (!vtx.nrm()) setNormals(true);
  quadToTri(2);
  if ((tris() && !tri.nrm()) || (quads() && !quad.nrm())) setFaceNormals();

  Simplifier s(*this, attributes);
  s.build();
  const Bool posTest = posDistance > 0;
  Flt        pos2 = 0;
  if (posTest) {
    if (normalDistance > 0 && posDistance > normalDistance) normalDistance = posDistance;
    pos2 = posDistance * posDistance;
  }
  if (s.pos)
    for (Int r = vtxs() - 1; r >= 0; r--) s.visit(r, normalCos, posTest, pos2, normalDistance);
  s.output(*dest);
  return *dest;
}
} // namespace MV

// weldCoplanarFaces: a face and a coplanar neighbour become one face when
// the corner between them lies on a straight line (and, for textured or
// coloured meshes, its values lie on the line between its neighbours').
#include <initializer_list>

#include "base/mems.h"
#include "math/edge.h"
#include "math/plane.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
// Grows faces over their coplanar neighbours by editing corner indices and adjacency in place.
// weldCoplanarFaces builds the adjacency and face normals this relies on, then tries mergeTri on
// the triangles and afterwards mergeQuad on the quads. Absorbed faces are only marked in tri_kept
// and quad_kept until both passes end, so face codes stay valid meanwhile. A code is a triangle's
// index or a quad's index with the sign bit set; -1 means no neighbour.
struct CoplanarWelder {
  MeshBase&  m;
  const Vec* pos;
  const Vec* nrm;  // vertex normals, when their test is on
  Flt        nrm_cos;
  Bool       values; // the attribute test
  Mems<Bool> tri_kept, quad_kept;

  // With vtx_nrm_cos at -1 or below, nrm stays null and nrmApart() lets any pair through.
  CoplanarWelder(MeshBase& mesh, Flt vtx_nrm_cos)
      : m(mesh), pos(mesh.vtx.pos()), nrm(vtx_nrm_cos > -1 ? mesh.vtx.nrm() : null), nrm_cos(vtx_nrm_cos) {
    values = m.vtx.tex0() || m.vtx.tex1() || m.vtx.tex2() || m.vtx.material() || m.vtx.color();
    tri_kept.setNum(m.tris());
    quad_kept.setNum(m.quads());
    for (Int i = 0; i < m.tris(); i++) tri_kept[i] = true;
    for (Int i = 0; i < m.quads(); i++) quad_kept[i] = true;
  }

  // Clearing the sign bit gives the quad's index: code 0x80000002 is quad 2. Callers must filter
  // out -1 first.
  const Vec& faceNrm(Int f) const { return f >= 0 ? m.tri.nrm(f) : m.quad.nrm(f & 0x7FFFFFFF); }
  Int*       adj(Int f) const { return f >= 0 ? &m.tri.adjFace(f).x : &m.quad.adjFace(f & 0x7FFFFFFF).x; }
  Int*       ind(Int f) const { return f >= 0 ? &m.tri.ind(f).x : &m.quad.ind(f & 0x7FFFFFFF).x; }
  Bool       nrmApart(Int a, Int b) const { return nrm && Dot(nrm[a], nrm[b]) < nrm_cos; }
  Bool       onLine(Int s, Int a, Int b) const { return DistPointEdge(pos[s], pos[a], pos[b]) <= EPS; }

  // Whether vertex s's values stray from the line between a's and b's.
  Bool differs(Int s, Int a, Int b) const {
    if (!values) return false;
    Flt ab = Dist(pos[a], pos[b]);
    if (ab <= EPS) return false;
    // With s at distance 1 from a and b at distance 4, t is 0.25, so a colour channel going from
    // 100 to 200 is expected at 125: 128 passes, 129 strays.
    Flt             t = Dist(pos[s], pos[a]) / ab;
    const MeshVtxs& v = m.vtx;
    if (v.material()) {
      const VecB4 &sa = v.material(a), &sb = v.material(b), &ss = v.material(s);
      Color        mix = Lerp(Color(sa.x, sa.y, sa.z, sa.w), Color(sb.x, sb.y, sb.z, sb.w), t);
      const Byte   want[4] = {mix.r, mix.g, mix.b, mix.a};
      for (Int c = 0; c < 4; c++)
        if (Abs(Int(ss[c]) - Int(want[c])) > 5) return true;
    }
    if (v.color()) {
      Color mix = Lerp(v.color(a), v.color(b), t);
      const Color& c = v.color(s);
      if (Abs(c.r - mix.r) > 3 || Abs(c.g - mix.g) > 3 || Abs(c.b - mix.b) > 3 || Abs(c.a - mix.a) > 3) return true;
    }
    for (const Vec2* tex : {v.tex0(), v.tex1(), v.tex2()})
      if (tex && Dist2(tex[s], Lerp(tex[a], tex[b], t)) >= 0.0001f) return true;
    return false;
  }

  // Every neighbour of the removed face `gone` names `into` instead.
  void handOver(Int gone, Int into) {
    // The absorbing face must have replaced its own link to gone beforehand, or that entry would
    // become a link to itself.
    const Int* a = adj(gone);
    for (Int k = (gone >= 0 ? 3 : 4) - 1; k >= 0; k--) {
      Int f = a[k];
      if (f == -1) continue;
      Int* b = adj(f);
      for (Int j = 0, n = f >= 0 ? 3 : 4; j < n; j++)
        if (b[j] == gone) b[j] = into;
    }
  }

  Bool mergeTri(Int ti) {
    Int* t = ind(ti);
    Int* ta = adj(ti);
    for (Int k = 2; k >= 0; k--) {
      const Int v = ta[k];
      // Quads have negative codes, so v < 0 skips them along with missing neighbours: triangles
      // absorb triangles alone.
      if (v < 0 || v == ti || Dot(faceNrm(v), faceNrm(ti)) < face_cos) continue;
      const Int* va = adj(v);
      const Int* vi = ind(v);
      Int        i = 2;
      while (i >= 0 && va[i] != ti) i--;
      if (i < 0) continue;
      const Int k1 = (k + 1) % 3, k2 = (k + 2) % 3, i1 = (i + 1) % 3, i2 = (i + 2) % 3;
      if (t[k] != vi[i1] || t[k1] != vi[i]) continue;
      const Int s = t[k1], ft = t[k2], fv = vi[i2];
      if (nrmApart(ft, fv)) continue;
      // A face across either of these sides would keep s as a corner in the middle of the merged
      // side, a T-junction, so safe mode wants both sides open.
      if (safe && (ta[k1] != -1 || va[i2] != -1)) continue;
      if (!onLine(s, ft, fv) || differs(s, ft, fv)) continue;
      // Corners (t[k], s, ft) become (t[k], fv, ft). Side k now runs from t[k] to fv, formerly
      // side i1 of v, so its neighbour comes from there.
      t[k1] = fv;
      ta[k] = va[i1];
      handOver(v, ti);
      tri_kept[v] = false;
      return true;
    }
    return false;
  }

  Bool mergeQuad(Int qi) {
    const Int code = Int(UInt(qi) | SIGN_BIT);
    Int*      x = ind(code);
    Int*      qa = adj(code);
    const Vec qn = faceNrm(code);
    for (Int k = 3; k >= 0; k--) {
      const Int w = qa[k];
      if (w == -1 || w == code || Dot(faceNrm(w), qn) < face_cos) continue;
      const Int  n = w >= 0 ? 3 : 4;
      const Int* wa = adj(w);
      const Int* wi = ind(w);
      Int        i = n - 1;
      while (i >= 0 && wa[i] != code) i--;
      if (i < 0) continue;
      // The index can be -1 and % keeps the sign, hence the added n: for n = 4, -1 becomes 3.
      auto       W = [&](Int j) { return wi[((j % n) + n) % n]; };
      auto       WA = [&](Int j) { return wa[((j % n) + n) % n]; };
      auto       X = [&](Int j) -> Int& { return x[j & 3]; };
      if (X(k) != W(i + 1) || X(k + 1) != W(i)) continue;
      const Int h = n == 4 ? W(i - 1) : -1, far = W(i + 2);
      if (nrmApart(far, X(k + 2)) || nrmApart(far, X(k + 3))) continue;
      if (n == 4 && (nrmApart(h, X(k + 2)) || nrmApart(h, X(k + 3)))) continue;
      if (safe && (qa[(k + 1) & 3] != -1 || qa[(k + 3) & 3] != -1)) continue;
      if (safe && n == 4 && (WA(i + 1) != -1 || WA(i - 1) != -1)) continue;
      if (n == 3) {
        const Int f = far;
        // X(k) can give way to f when it lies on the line from X(k + 3) to f. The plane stands on
        // the side X(k + 1) to X(k + 2), facing outward; f beyond it would make the quad concave
        // at X(k + 1). The second branch mirrors this for X(k + 1).
        if (onLine(X(k), X(k + 3), f) &&
            DistPointPlane(pos[f], pos[X(k + 1)], CrossN(qn, pos[X(k + 1)] - pos[X(k + 2)])) <= EPS) {
          if (safe && WA(i + 1) != -1) continue;
          X(k) = f;
          qa[k] = WA(i + 2);
        } else if (onLine(X(k + 1), X(k + 2), f) &&
                   DistPointPlane(pos[f], pos[X(k)], CrossN(qn, pos[X(k + 3)] - pos[X(k)])) <= EPS) {
          if (safe && WA(i + 2) != -1) continue;
          X(k + 1) = f;
          qa[k] = WA(i + 1);
        } else {
          continue;
        }
        tri_kept[w] = false;
      } else {
        const Int g = far;
        // Both ends of the shared side have to go together for the result, g, h, X(k + 2), X(k +
        // 3), to have four corners.
        if (!onLine(X(k), X(k + 3), g) || !onLine(X(k + 1), X(k + 2), h)) continue;
        if (differs(X(k), X(k + 3), g) || differs(X(k + 1), X(k + 2), h)) continue;
        X(k) = g;
        X(k + 1) = h;
        qa[k] = WA(i + 2);
        quad_kept[w & 0x7FFFFFFF] = false;
      }
      handOver(w, code);
      return true;
    }
    return false;
  }

  Flt  face_cos = 0;
  Bool safe = false;
};
} // namespace

MeshBase& MeshBase::weldCoplanarFaces(Flt faceCos, Flt vtxNrmCos, Bool safe) {
  setAdjacencies().setFaceNormals().exclude(TRI_ADJ_EDGE | QUAD_ADJ_EDGE | EDGE_ADJ_FACE);
  if (!vtx.pos()) return *this;
  CoplanarWelder w(*this, vtxNrmCos);
  w.face_cos = faceCos;
  w.safe = safe;
  // t advances only when nothing merged, so a grown triangle is tried again with the neighbours it
  // inherited.
  for (Int t = 0; t < tris();)
    if (!w.tri_kept[t] || !w.mergeTri(t)) t++;
  for (Int q = 0; q < quads();)
    if (!w.quad_kept[q] || !w.mergeQuad(q)) q++;
  // Removing faces renumbers the rest, which would leave adjacency codes stale, so adjacency goes
  // first. Vertices come last, once absorbed faces no longer refer to them.
  exclude(EDGE_ALL | TRI_ADJ_FACE | TRI_ADJ_EDGE | QUAD_ADJ_FACE | QUAD_ADJ_EDGE);
  removeTri(w.tri_kept.data());
  removeQuad(w.quad_kept.data());
  return removeUnusedVtxs(false);
}
} // namespace MV

// triToQuad: neighbouring, nearly coplanar triangles whose outline is
// strictly convex paired into quads, the pairs with the longest shared side
// first.
#include "base/mems.h"
#include "math/tri.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
struct PairCandidate {
  Int t, d;  // triangles, t < d
  Flt score; // squared length of the shared side
};
Int CompareScoreDown(const PairCandidate& a, const PairCandidate& b) {
  return a.score > b.score ? -1 : a.score < b.score ? 1 : 0;
}

// The side of d that runs from a to b, corners taken 2, 1, 0; -1 when none.
Int SideFromTo(const VecI& d, Int a, Int b) {
  for (Int i = 2; i >= 0; i--)
    if (d[i] == a && d[(i + 1) % 3] == b) return i;
  return -1;
}
} // namespace

MeshBase& MeshBase::triToQuad(Flt cos) {
  if (!tris()) return *this;
  setAdjacencies().setFaceNormals();
  const Vec*          pos = vtx.pos();
  Memc<PairCandidate> candidates;
  for (Int t = 0; t < tris(); t++) {
    const VecI& c = tri.ind(t);
    for (Int k = 2; k >= 0; k--) {
      const Int d = tri.adjFace(t)[k];
      if (d <= t || Dot(tri.nrm(t), tri.nrm(d)) < cos) continue; // quads are negative codes
      const Int s0 = c[k], s1 = c[(k + 1) % 3], u = c[(k + 2) % 3];
      const Int i = SideFromTo(tri.ind(d), s1, s0);
      if (i < 0 || !pos) continue; // a neighbour only through duplicates
      const Int l = tri.ind(d)[(i + 2) % 3];
      const Vec D = Cross(tri.nrm(t), pos[l] - pos[u]);
      if (Dot(pos[s1] - pos[u], D) > EPS && Dot(pos[s0] - pos[u], D) < -EPS)
        candidates.New() = {t, d, Dist2(pos[s1], pos[s0])};
    }
  }
  if (!candidates.elms()) return *this;
  exclude(ADJ_ALL);
  candidates.sort(CompareScoreDown);

  Mems<Int> partner; // the other triangle of a pair, -1 for none
  partner.setNum(tris());
  for (Int i = 0; i < tris(); i++) partner[i] = -1;
  Int pairs = 0;
  for (Int i = 0; i < candidates.elms(); i++) {
    const PairCandidate& p = candidates[i];
    if (partner[p.t] >= 0 || partner[p.d] >= 0) continue;
    partner[p.t] = p.d;
    partner[p.d] = p.t;
    pairs++;
  }

  MeshBase out(0, 0, tris() - 2 * pairs, quads() + pairs, 0);
  for (Int i = 0, k = 0; i < tris(); i++)
    if (partner[i] < 0) out.tri.ind(k++) = tri.ind(i);
  for (Int i = 0; i < quads(); i++) out.quad.ind(i) = quad.ind(i);
  for (Int t = 0, q = quads(); t < tris(); t++) {
    const Int d = partner[t];
    if (d < t) continue; // unpaired, or seen as the pair's lower triangle
    const VecI &a = tri.ind(t), &b = tri.ind(d);
    for (Int k = 2, found = 0; k >= 0 && !found; k--)
      for (Int i = 2; i >= 0; i--)
        if (a[k] == b[(i + 1) % 3] && a[(k + 1) % 3] == b[i]) {
          out.quad.ind(q++).set(b[(i + 2) % 3], a[(k + 1) % 3], a[(k + 2) % 3], a[k]);
          found = 1;
          break;
        }
  }
  std::swap(tri, out.tri);
  std::swap(quad, out.quad);
  return *this;
}
} // namespace MV

// Checks of meshes that should bound a solid: the enclosed volume, whether
// the surface is closed with every side met once from each direction
// (coincident vertices count as one), and whether faces point away from a
// centre.
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "math/tri.h"
#include "mesh/mesh_base.h"

namespace MVTest {
// The corners of face f (triangles first, then quads): 3 or 4.
inline int FaceCorners(const MV::MeshBase& m, int f, int (&c)[4]) {
  if (f < m.tris()) {
    for (int k = 0; k < 3; k++) c[k] = m.tri.ind(f)[k];
    return 3;
  }
  const MV::VecI4& q = m.quad.ind(f - m.tris());
  c[0] = q.x, c[1] = q.y, c[2] = q.z, c[3] = q.w;
  return 4;
}

// Signed volume: positive when the faces wind outwards (GetNormal out).
inline double SignedVolume(const MV::MeshBase& m) {
  double v = 0;
  for (int f = 0; f < m.faces(); f++) {
    int c[4], n = FaceCorners(m, f, c);
    for (int k = 1; k + 1 < n; k++) {
      const MV::Vec &a = m.vtx.pos(c[0]), &b = m.vtx.pos(c[k]), &d = m.vtx.pos(c[k + 1]);
      v += MV::Dot(MV::VecD(a.x, a.y, a.z), MV::Cross(MV::VecD(b.x, b.y, b.z), MV::VecD(d.x, d.y, d.z))) / 6;
    }
  }
  return v;
}

// Empty when the surface is closed and consistently wound: after merging
// vertices within eps, every directed side between two different points
// occurs once and its reverse once. Otherwise a description of the first fault.
inline std::string ClosedFault(const MV::MeshBase& m, float eps = 1e-4f) {
  // Coincident vertices by a sweep along x.
  std::vector<int> order(m.vtxs()), id(m.vtxs());
  for (int i = 0; i < m.vtxs(); i++) order[i] = i;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return m.vtx.pos(a).x < m.vtx.pos(b).x; });
  for (int k = 0; k < m.vtxs(); k++) {
    int i = order[k];
    id[i] = i;
    for (int j = k - 1; j >= 0 && m.vtx.pos(i).x - m.vtx.pos(order[j]).x <= eps; j--)
      if (MV::Dist2(m.vtx.pos(i), m.vtx.pos(order[j])) <= eps * eps) id[i] = id[order[j]]; // the group's first
  }
  std::map<std::pair<int, int>, int> sides;
  for (int f = 0; f < m.faces(); f++) {
    int c[4], n = FaceCorners(m, f, c);
    for (int k = 0; k < n; k++) {
      int a = id[c[k]], b = id[c[(k + 1) % n]];
      if (a != b) sides[{a, b}]++;
    }
  }
  for (const auto& [s, n] : sides) {
    std::string name = "side " + std::to_string(s.first) + "-" + std::to_string(s.second);
    if (n != 1) return name + " repeated";
    auto back = sides.find({s.second, s.first});
    if (back == sides.end() || back->second != 1) return name + " has no single partner";
  }
  return "";
}

// Index of the first face whose normal does not point away from centre
// (faces without area are skipped), or -1.
inline int InwardFace(const MV::MeshBase& m, const MV::Vec& centre) {
  for (int f = 0; f < m.faces(); f++) {
    int c[4], n = FaceCorners(m, f, c);
    MV::Vec nrm(0, 0, 0), mid(0, 0, 0);
    for (int k = 1; k + 1 < n; k++) nrm += MV::GetNormalU(m.vtx.pos(c[0]), m.vtx.pos(c[k]), m.vtx.pos(c[k + 1]));
    for (int k = 0; k < n; k++) mid += m.vtx.pos(c[k]);
    mid /= float(n);
    if (nrm.length() < 1e-9f) continue;
    if (!(MV::Dot(nrm, mid - centre) > 0)) return f;
  }
  return -1;
}
} // namespace MVTest

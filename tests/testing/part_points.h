// A mesh part's positions as a point set: sorted, so that what a reader
// made can be compared with what it should have made whatever the order it
// wrote the vertexes in.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mesh/mesh.h"
#include "testing/math_near.h"

namespace MVTest {
// By x, then y, then z.
inline void SortPoints(std::vector<MV::Vec>& v) {
  std::sort(v.begin(), v.end(), [](const MV::Vec& a, const MV::Vec& c) {
    return a.x != c.x ? a.x < c.x : a.y != c.y ? a.y < c.y : a.z < c.z;
  });
}

inline std::vector<MV::Vec> PartPoints(const MV::Mesh& mesh, MV::Int part) {
  const MV::MeshBase&  b = mesh.parts[part].base;
  std::vector<MV::Vec> v(b.vtx.pos(), b.vtx.pos() + b.vtxs());
  SortPoints(v);
  return v;
}

// The part holds the points of `want`, in any order, each within eps.
inline void ExpectPartPoints(const MV::Mesh& mesh, MV::Int part, std::vector<MV::Vec> want, MV::Flt eps = 1e-5f) {
  SortPoints(want);
  std::vector<MV::Vec> got = PartPoints(mesh, part);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++) EXPECT_TRUE(VecNear(got[i], want[i], eps)) << i;
}
} // namespace MVTest

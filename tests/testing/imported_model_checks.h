// Checks on what a model importer gave, for its tests on damaged files:
// every triangle on its part's vertices, and every bone after its parent.
#pragma once
#include <gtest/gtest.h>

#include "animation/skeleton.h"
#include "base/types.h"
#include "mesh/mesh.h"

namespace MVTest {
inline ::testing::AssertionResult TrianglesOnVertices(const MV::Mesh& mesh) {
  for (MV::Int p = 0; p < mesh.parts.elms(); p++) {
    const MV::MeshBase& b = mesh.parts[p].base;
    for (MV::Int t = 0; t < b.tris(); t++)
      for (MV::Int k = 0; k < 3; k++)
        if (MV::UInt(b.tri.ind(t)[k]) >= MV::UInt(b.vtxs()))
          return ::testing::AssertionFailure() << "part " << p << " triangle " << t << " names vertex "
                                               << b.tri.ind(t)[k] << " of " << b.vtxs();
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ParentsBeforeChildren(const MV::Skeleton& skeleton) {
  for (MV::Int i = 0; i < skeleton.bones.elms(); i++)
    if (!(skeleton.bones[i].parent == 255 || skeleton.bones[i].parent < i))
      return ::testing::AssertionFailure() << "bone " << i << " has parent " << int(skeleton.bones[i].parent);
  return ::testing::AssertionSuccess();
}
} // namespace MVTest

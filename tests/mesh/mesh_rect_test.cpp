/*
 * Checks that a Rect made from a mesh bounds the vertices' x and y, ignores z, and is zero without
 * vertices.
 */
#include <gtest/gtest.h>

#include "math/rect.h"
#include "mesh/mesh_base.h"

using namespace MV;

namespace {
TEST(MeshRect, BoundsOfTheVertexPositions) {
  MeshBase m(3, 0, 1, 0, 0);
  m.vtx.pos(0).set(1, -2, 9);
  m.vtx.pos(1).set(-3, 4, -9);
  m.vtx.pos(2).set(0.5f, 0, 100);
  EXPECT_EQ(Rect(m), Rect(-3, -2, 1, 4));
  MeshBase empty;
  EXPECT_EQ(Rect(empty), Rect(0, 0, 0, 0));
}
} // namespace

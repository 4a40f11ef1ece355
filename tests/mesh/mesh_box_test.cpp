/*
 * Checks the bounding box of a mesh's vertices, taken through getBox and through the Box
 * constructor.
 */
#include <gtest/gtest.h>

#include "math/box.h"
#include "mesh/mesh_base.h"

using namespace MV;

namespace {
TEST(MeshBox, BoundsOfTheVertexPositions) {
  MeshBase mesh(3, 0, 1, 0, 0);
  mesh.vtx.pos(0).set(1, 5, -2);
  mesh.vtx.pos(1).set(-3, 2, 0);
  mesh.vtx.pos(2).set(0, 7, -1);
  // Starts outside the vertices: a box that was only extended would keep 9 as its maximum.
  Box b(Vec(9, 9, 9));
  EXPECT_TRUE(mesh.getBox(b));
  EXPECT_EQ(b.min, Vec(-3, 2, -2));
  EXPECT_EQ(b.max, Vec(1, 7, 0));
  Box c(mesh);
  EXPECT_EQ(c.min, Vec(-3, 2, -2));
  EXPECT_EQ(c.max, Vec(1, 7, 0));
}

TEST(MeshBox, NoVerticesLeaveTheBoxOrGiveZero) {
  MeshBase empty;
  Box b(Vec(1, 2, 3), Vec(4, 5, 6));
  EXPECT_FALSE(empty.getBox(b));
  EXPECT_EQ(b.min, Vec(1, 2, 3));
  EXPECT_EQ(b.max, Vec(4, 5, 6));
  Box z(empty);
  EXPECT_EQ(z.min, Vec(0, 0, 0));
  EXPECT_EQ(z.max, Vec(0, 0, 0));
  MeshBase faces_only(0, 0, 2, 1, 0); // faces but no vertices
  // The result depends on vertices alone, not on faces.
  EXPECT_FALSE(faces_only.getBox(b));
}
} // namespace

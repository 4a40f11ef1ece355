// Random points in shapes of any kind: the dispatch draws exactly as the
// held shape's own sampler.
#include <gtest/gtest.h>

#include "math/random.h"
#include "math/shape.h"
#include "random_seeds.h"

using namespace MV;

namespace {
TEST(RandomShape, DispatchDrawsAsTheHeldShape) {
  Matrix m;
  m.setRotateY(0.4f).move(Vec(1, 2, 3));
  const Shape shapes[] = {
      Shape(Edge(Vec(0, 0, 0), Vec(2, 4, 6))),
      Shape(Box(Vec(-1, -2, -3), Vec(1, 2, 3))),
      Shape(OBox(Box(Vec(-1, -1, -1), Vec(1, 2, 3)), m)),
      Shape(Ball(2, Vec(1, 1, 1))),
      Shape(Capsule(0.5f, 3, Vec(0, 1, 0), Vec(0, 1, 0))),
      Shape(Tube(1, 2, Vec(1, 0, 0), Vec(1, 0, 0))),
      Shape(Torus(2, 0.5f, Vec(0, 0, 1), Vec(0, 0, 1))),
      Shape(Cone(1, 0.5f, 2, Vec(0, 0, 0), Vec(0, 1, 0))),
      Shape(Pyramid(0.5f, 2, Vec(0, 0, 0), Vec(0, 0, 1))),
  };
  for (const Shape& s : shapes)
    for (Bool inside : {false, true})
      for (Int i = 0; i < 20; i++) {
        Randomizer a(1 + i, 2, 3), b = a;
        Vec p = a(s, inside), want;
        switch (s.type) {
          case SHAPE_EDGE: want = b(s.edge); break;
          case SHAPE_BOX: want = b(s.box, inside); break;
          case SHAPE_OBOX: want = b(s.obox, inside); break;
          case SHAPE_BALL: want = b(s.ball, inside); break;
          case SHAPE_CAPSULE: want = b(s.capsule, inside); break;
          case SHAPE_TUBE: want = b(s.tube, inside); break;
          case SHAPE_TORUS: want = b(s.torus, inside); break;
          case SHAPE_CONE: want = b(s.cone, inside); break;
          default: want = b(s.pyramid, inside); break;
        }
        ASSERT_EQ(p, want) << s.type;
        ASSERT_TRUE(SameState(a, b)) << s.type;
      }
}

TEST(RandomShape, FlatAndEmptyKinds) {
  Randomizer a(4, 5, 6), b = a;
  // Rects and circles at z 0, with their own draws.
  EXPECT_EQ(a(Shape(Rect(1, 2, 3, 5)), true), Vec(b(Rect(1, 2, 3, 5), true), 0));
  EXPECT_EQ(a(Shape(Circle(2, 1, 1)), false), Vec(b(Circle(2, 1, 1), false), 0));
  ASSERT_TRUE(SameState(a, b));
  // A point is itself; none and a plane give the origin; none of them draws.
  EXPECT_EQ(a(Shape(Vec(7, 8, 9)), true), Vec(7, 8, 9));
  EXPECT_EQ(a(Shape(), true), Vec(0, 0, 0));
  EXPECT_EQ(a(Shape(Plane(Vec(1, 1, 1), Vec(0, 1, 0))), false), Vec(0, 0, 0));
  EXPECT_TRUE(SameState(a, b));
}
} // namespace

// Shape::draw hands each kind to its own draw: the recorded batches are the
// same as those of the held shape's draw with the arguments the kind uses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "math/color.h"
#include "graphics_state.h"
#include "math/shape.h"

using namespace MV;

namespace {
// Compares draws by what they leave in the batcher: Record runs a call against an emptied record
// and flattens the result to bytes, so that two calls can be compared with one ==.
class ShapeKindDraw : public MVTest::GraphicsState {
 protected:
  // The batches one draw call leaves, as raw bytes per batch.
  static std::vector<std::vector<Byte>> Record(const std::function<void()>& draw) {
    // Without this the batches of the previous call would be counted in this one.
    VI.clearBatches();
    draw();
    // Ends whatever the draw may have left open before the batches are read.
    VI.end();
    std::vector<std::vector<Byte>> out;
    const Memc<DrawBatch>& b = VI.batches();
    for (Int i = 0; i < b.elms(); i++) {
      const DrawBatch& d = b[i];
      std::vector<Byte> bytes = {d.type, d.flags, d.color.r, d.color.g, d.color.b, d.color.a};
      // The vertices go in as raw memory, so equality means identical bits, with no tolerance for
      // rounding.
      bytes.insert(bytes.end(), d.vtx.data(), d.vtx.data() + d.vtx.elms());
      // Each index adds two bytes, the low one first: 300 becomes 44, 1.
      for (Int j = 0; j < d.ind.elms(); j++) bytes.push_back(Byte(d.ind[j])), bytes.push_back(Byte(d.ind[j] >> 8));
      out.push_back(bytes);
    }
    return out;
  }
};

TEST_F(ShapeKindDraw, EachKindDrawsItself) {
  const Color c(10, 200, 30, 255);
  Matrix m;
  m.setRotateY(0.5f).move(Vec(0, 0, 5));
  // Pairs a shape with the direct draw of the same geometry. The row's call spells out the
  // arguments that Shape::draw has to supply by itself, such as 0.007 for a point, 10 for a plane
  // and -1 for the resolutions.
  struct Row {
    Shape s;
    // Receives the fill flag. The point and the edge ignore it, so both of their runs must give
    // the same batches.
    std::function<void(Bool)> own;
  } rows[] = {
      {Shape(Vec(1, 2, 6)), [&](Bool) { Vec(1, 2, 6).draw(c, 0.007f); }},
      {Shape(Edge(Vec(0, 0, 4), Vec(1, 1, 6))), [&](Bool) { Edge(Vec(0, 0, 4), Vec(1, 1, 6)).draw(c); }},
      {Shape(Rect(-0.5f, -0.5f, 0.5f, 0.25f)), [&](Bool f) { Rect(-0.5f, -0.5f, 0.5f, 0.25f).draw(c, f); }},
      {Shape(Box(1, Vec(0, 0, 5))), [&](Bool f) { Box(1, Vec(0, 0, 5)).draw(c, f); }},
      {Shape(OBox(Box(1, Vec(0, 0, 0)), m)), [&](Bool f) { OBox(Box(1, Vec(0, 0, 0)), m).draw(c, f); }},
      {Shape(Circle(0.5f, 0.1f, 0.2f)), [&](Bool f) { Circle(0.5f, 0.1f, 0.2f).draw(c, f, -1); }},
      {Shape(Ball(1, Vec(0, 0, 5))), [&](Bool f) { Ball(1, Vec(0, 0, 5)).draw(c, f, VecI2(-1, -1)); }},
      {Shape(Capsule(0.5f, 3, Vec(0, 0, 5), Vec(0, 1, 0))),
       [&](Bool f) { Capsule(0.5f, 3, Vec(0, 0, 5), Vec(0, 1, 0)).draw(c, f, -1); }},
      {Shape(Tube(0.5f, 2, Vec(0, 0, 5), Vec(1, 0, 0))),
       [&](Bool f) { Tube(0.5f, 2, Vec(0, 0, 5), Vec(1, 0, 0)).draw(c, f, -1); }},
      {Shape(Torus(1, 0.2f, Vec(0, 0, 5), Vec(0, 1, 0))),
       [&](Bool f) { Torus(1, 0.2f, Vec(0, 0, 5), Vec(0, 1, 0)).draw(c, f, VecI2(-1, -1)); }},
      {Shape(Cone(1, 0.5f, 2, Vec(0, 0, 5), Vec(0, 1, 0))),
       [&](Bool f) { Cone(1, 0.5f, 2, Vec(0, 0, 5), Vec(0, 1, 0)).draw(c, f, -1); }},
      {Shape(Pyramid(0.5f, 2, Vec(0, 0, 3), Vec(0, 0, 1))),
       [&](Bool f) { Pyramid(0.5f, 2, Vec(0, 0, 3), Vec(0, 0, 1)).draw(c, f); }},
      {Shape(Plane(Vec(0, -1, 5), Vec(0, 1, 0))),
       [&](Bool f) { Plane(Vec(0, -1, 5), Vec(0, 1, 0)).drawLocal(c, 10, f, -1); }},
  };
  // Thirteen kinds, each drawn as outline and filled, so both values of the flag have to reach the
  // held shape.
  for (const Row& r : rows)
    for (Bool fill : {false, true}) {
      auto got = Record([&] { r.s.draw(c, fill); });
      auto want = Record([&] { r.own(fill); });
      // Two empty records would be equal too, so the direct draw must first be shown to leave
      // something.
      EXPECT_FALSE(want.empty()) << r.s.type;
      EXPECT_EQ(got, want) << r.s.type << " fill " << fill;
    }
  // A default constructed shape holds nothing to draw and must leave no batch.
  EXPECT_TRUE(Record([&] { Shape().draw(c, true); }).empty());
}
} // namespace

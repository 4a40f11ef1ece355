// The draws of orientations, triangles, quads, pyramids and polygons, read
// back from the batcher's record.
#include <gtest/gtest.h>

#include <vector>

#include "batch_vertices.h"
#include "graphics_state.h"
#include "math/orient.h"
#include "math/polygon.h"
#include "math/pyramid.h"
#include "math/quad.h"
#include "testing/draw_colors.h"

using namespace MV;
using MVTest::V2;
using MVTest::V3;

namespace {
class ShapeDraw : public MVTest::GraphicsState {};

using MVTest::Red;
using MVTest::Green;
using MVTest::Clear;

// Copies the batch's positions in recorded order into a std::vector, so that a test compares the
// whole sequence with one ==. The number of vertices takes part in that comparison, so an extra or
// missing vertex fails as well as a misplaced one.
std::vector<Vec> All3(const DrawBatch& b) {
  std::vector<Vec> v;
  for (Int i = 0; i < b.vtxs(); i++) v.push_back(V3(b, i));
  return v;
}
// The flat counterpart of All3, for batches whose vertices hold two coordinates.
std::vector<Vec2> All2(const DrawBatch& b) {
  std::vector<Vec2> v;
  for (Int i = 0; i < b.vtxs(); i++) v.push_back(V2(b, i));
  return v;
}

TEST_F(ShapeDraw, OrientationArrow) {
  OrientP o(Vec(1, 2, 3), Vec(0, 0, 1), Vec(0, 1, 0)); // cross() = (1, 0, 0)
  o.draw(Red);
  // The draw must close what it began: no primitive type may still be open when it returns.
  EXPECT_EQ(VI.type(), VI_NONE);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches()[0];
  EXPECT_EQ(b.type, VI_3D_FLAT);
  EXPECT_EQ(b.flags, VI_LINE);
  EXPECT_EQ(b.color, Red);
  ASSERT_EQ(b.vtxs(), 16);
  // d is 0.05 along the direction and c is 0.05 along cross(), the sideways axis. The tip lies
  // three d from the position, so here at (1, 2, 3.15).
  Vec p = o.pos, d(0, 0, 0.05f), c(0.05f, 0, 0), tip = p + d * 3;
  // Sixteen vertices are eight separate line segments, read in pairs: four from the position to
  // points one d ahead and a quarter or half of c to either side, two from the tip back to the
  // outer points, the shaft, and a short tick of 0.02 along the perpendicular axis.
  const Vec want[16] = {p, p + d + c * 0.25f, p, p + d - c * 0.25f, p, p + d + c * 0.5f, p, p + d - c * 0.5f,
                        tip, p + d + c * 0.5f, tip, p + d - c * 0.5f, tip, p, p, p + Vec(0, 0.02f, 0)};
  // The wanted points are sums of rounded floats, so they are compared with a tolerance and not
  // bit for bit.
  for (Int i = 0; i < 16; i++) EXPECT_TRUE(Equal(V3(b, i), want[i], 1e-6f)) << i;
}

TEST_F(ShapeDraw, TrianglesFilledAndOutlined) {
  Tri2 t(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0));
  t.draw(Red, true);
  // Without a second argument the draw gives the outline, as the line flags of batch 1 show.
  t.draw(Green);
  TriD2(t).draw(Green, false);
  Tri t3(Vec(0, 0, 1), Vec(1, 0, 1), Vec(0, 1, 1));
  t3.draw(Red, true);
  TriD(t3).draw(Red, false);
  // One batch for each draw: the second and third both outline the same triangle in green and
  // still stay apart, since joining two line strips would add a segment between them.
  ASSERT_EQ(VI.batches().elms(), 5);
  const DrawBatch &fill = VI.batches()[0], &line = VI.batches()[1], &line_d = VI.batches()[2];
  EXPECT_EQ(fill.type, VI_2D_FLAT);
  EXPECT_EQ(fill.flags, 0);
  EXPECT_EQ(fill.color, Red);
  EXPECT_EQ(All2(fill), (std::vector<Vec2>{t.p[0], t.p[1], t.p[2]}));
  EXPECT_EQ(line.flags, VI_LINE | VI_STRIP);
  EXPECT_EQ(line.color, Green);
  // A closed outline drawn as a strip has to repeat its first corner: three corners give four
  // vertices and three segments.
  EXPECT_EQ(All2(line), (std::vector<Vec2>{t.p[0], t.p[1], t.p[2], t.p[0]}));
  // The double precision triangle gives exactly the same floats, because the coordinates 0 and 1
  // convert without rounding.
  EXPECT_EQ(All2(line_d), All2(line));
  const DrawBatch &fill3 = VI.batches()[3], &line3 = VI.batches()[4];
  EXPECT_EQ(fill3.type, VI_3D_FLAT);
  EXPECT_EQ(All3(fill3), (std::vector<Vec>{t3.p[0], t3.p[1], t3.p[2]}));
  EXPECT_EQ(line3.type, VI_3D_FLAT);
  EXPECT_EQ(line3.flags, VI_LINE | VI_STRIP);
  EXPECT_EQ(All3(line3), (std::vector<Vec>{t3.p[0], t3.p[1], t3.p[2], t3.p[0]}));
}

TEST_F(ShapeDraw, QuadsAsStripsAndOutlines) {
  Quad2 q(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0));
  q.draw(Red, true);
  q.draw(Green, false);
  Quad q3(Vec(0, 0, 1), Vec(1, 0, 1), Vec(1, 1, 1), Vec(0, 1, 1));
  q3.draw(Red, true);
  q3.draw(Green);
  ASSERT_EQ(VI.batches().elms(), 4);
  const DrawBatch &fill = VI.batches()[0], &line = VI.batches()[1];
  EXPECT_EQ(fill.flags, VI_STRIP);
  // A strip of n vertices makes n - 2 triangles, so four corners fill the quad with two.
  EXPECT_EQ(fill.prims, 2);
  // The last two corners are swapped for the strip. Its triangles are then (0, 1, 3) and (1, 3,
  // 2), which meet along the diagonal 1-3. In outline order they would be (0, 1, 2) and (1, 2, 3),
  // which overlap and leave a part of the quad empty.
  EXPECT_EQ(All2(fill), (std::vector<Vec2>{q.p[0], q.p[1], q.p[3], q.p[2]}));
  EXPECT_EQ(line.flags, VI_LINE | VI_STRIP);
  // The outline keeps the corners in their own order and returns to corner 0, so five vertices
  // make four edges.
  EXPECT_EQ(All2(line), (std::vector<Vec2>{q.p[0], q.p[1], q.p[2], q.p[3], q.p[0]}));
  EXPECT_EQ(VI.batches()[2].type, VI_3D_FLAT);
  EXPECT_EQ(All3(VI.batches()[2]), (std::vector<Vec>{q3.p[0], q3.p[1], q3.p[3], q3.p[2]}));
  EXPECT_EQ(All3(VI.batches()[3]), (std::vector<Vec>{q3.p[0], q3.p[1], q3.p[2], q3.p[3], q3.p[0]}));
}

TEST_F(ShapeDraw, PyramidFacesAndEdges) {
  Pyramid p(0.5f, 2, Vec(0, 0, 1), Vec(0, 0, 1));
  Vec c[5];
  // The wanted vertices are taken from toCorners, so this test fixes which corners the draw joins
  // and in what order, not where they lie. c[0] is the point all four sides share, and c[1] to
  // c[4] go round the base.
  p.toCorners(c);
  p.draw(Red, true);
  p.draw(Green, false);
  ASSERT_EQ(VI.batches().elms(), 2);
  const DrawBatch &fill = VI.batches()[0], &line = VI.batches()[1];
  EXPECT_EQ(fill.type, VI_3D_FLAT);
  EXPECT_EQ(fill.flags, 0);
  EXPECT_EQ(fill.color, Red);
  // Four side triangles and two for the base. As a plain triangle list without indices this takes
  // 18 vertices, with the corners repeated.
  EXPECT_EQ(fill.prims, 6);
  EXPECT_EQ(All3(fill), (std::vector<Vec>{c[0], c[1], c[2], c[0], c[2], c[3], c[0], c[3], c[4], c[0], c[4], c[1],
                                          c[1], c[2], c[4], c[4], c[2], c[3]}));
  EXPECT_EQ(line.flags, VI_LINE);
  EXPECT_EQ(line.color, Green);
  // Eight edges as separate pairs: four from c[0] to the base, then four round the base. One strip
  // could not hold them without drawing an edge twice, since three edges meet at each of the four
  // base corners.
  EXPECT_EQ(All3(line), (std::vector<Vec>{c[0], c[1], c[0], c[2], c[0], c[3], c[0], c[4], c[1], c[2], c[2], c[3],
                                          c[3], c[4], c[4], c[1]}));
}

TEST_F(ShapeDraw, PolygonOutlinesAndCorners) {
  Memc<Vec> poly;
  // The corners share z = 2, which the 2D draw leaves out and the 3D draw keeps.
  poly.New().set(0, 0, 2);
  poly.New().set(1, 0, 2);
  poly.New().set(1, 1, 2);
  DrawPoly2D(poly, Red, Green);
  // The lines are recorded before the dots, each part as a batch of its own colour.
  ASSERT_EQ(VI.batches().elms(), 2);
  const DrawBatch &lines = VI.batches()[0], &dots = VI.batches()[1];
  EXPECT_EQ(lines.type, VI_2D_FLAT);
  EXPECT_EQ(lines.flags, VI_LINE);
  EXPECT_EQ(lines.color, Red);
  // Corner 0 to the last, then each corner to the one before it.
  EXPECT_EQ(All2(lines), (std::vector<Vec2>{Vec2(0, 0), Vec2(1, 1), Vec2(1, 1), Vec2(1, 0), Vec2(1, 0), Vec2(0, 0)}));
  EXPECT_EQ(dots.color, Green);
  EXPECT_EQ(dots.prims, 6); // two triangles a dot
  // No size is passed, so this fixes the default: the first dot starts 0.007 to the side of and
  // 0.007 above corner 0 at (0, 0).
  EXPECT_EQ(V2(dots, 0), Vec2(-0.007f, 0.007f));

  // Emptying the record makes the indices below start from 0 again.
  VI.clearBatches();
  DrawPoly(poly, Red, Green);
  ASSERT_EQ(VI.batches().elms(), 2);
  EXPECT_EQ(VI.batches()[0].type, VI_3D_FLAT);
  EXPECT_EQ(All3(VI.batches()[0]), (std::vector<Vec>{poly[0], poly[2], poly[2], poly[1], poly[1], poly[0]}));
  EXPECT_EQ(VI.batches()[1].type, VI_2D_FLAT); // the dots at the screen positions
  EXPECT_EQ(VI.batches()[1].prims, 6);

  // A colour without alpha skips its part; an empty polygon draws nothing.
  VI.clearBatches();
  DrawPoly2D(poly, Clear, Green);
  // With the lines left out there is no empty batch in their place: the dots become batch 0.
  ASSERT_EQ(VI.batches().elms(), 1);
  EXPECT_EQ(VI.batches()[0].color, Green);
  VI.clearBatches();
  DrawPoly(poly, Red, Clear);
  ASSERT_EQ(VI.batches().elms(), 1);
  EXPECT_EQ(VI.batches()[0].flags, VI_LINE);
  VI.clearBatches();
  // The outline begins by joining corner 0 to the last one, and an empty polygon has neither.
  Memc<Vec> none;
  DrawPoly2D(none, Red, Green);
  DrawPoly(none, Red, Green);
  EXPECT_EQ(VI.batches().elms(), 0);
}
} // namespace

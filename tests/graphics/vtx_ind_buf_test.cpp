/*
 * Checks how the batcher gathers primitives, by reading the batches it records. Vertices and
 * indices collect in one open batch until VI.end(), a change of type, flags or colour, or a lack
 * of room closes it. A closed batch that makes at least one primitive then stands in VI.batches()
 * with its type, flags, colour, counts and contents. A batch therefore has to be closed before it
 * can be read, and the number of batches also tells when a draw took place.
 */
#include <gtest/gtest.h>

#include "graphics_state.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::ExpectVec2;

namespace {
class Batcher : public MVTest::GraphicsState {};

TEST_F(Batcher, DotIsTwoTrianglesAroundThePoint) {
  VI.color(Color(1, 2, 3, 4));
  VI.dot(Vec2(1, 2), 0.5f);
  EXPECT_EQ(VI.type(), VI_2D_FLAT); // opened, not ended
  EXPECT_TRUE(VI.batches().elms() == 0);
  VI.end();
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches()[0];
  EXPECT_EQ(b.type, VI_2D_FLAT);
  EXPECT_EQ(b.flags, 0);
  EXPECT_EQ(b.color, Color(1, 2, 3, 4));
  EXPECT_EQ(b.prims, 2);
  ASSERT_EQ(b.vtxs(), 6);
  // The corners lie 0.5 to each side of (1, 2). There are no indices, so the two triangles repeat
  // the corners they share, (0.5, 1.5) and (1.5, 2.5).
  const Flt corners[6][2] = {{0.5f, 2.5f}, {1.5f, 2.5f}, {0.5f, 1.5f}, {0.5f, 1.5f}, {1.5f, 2.5f}, {1.5f, 1.5f}};
  for (Int i = 0; i < 6; i++) ExpectVec2(b.vtxAs<Vtx2DFlat>(i).pos, corners[i][0], corners[i][1]);
  EXPECT_EQ(VI.type(), VI_NONE);
}

TEST_F(Batcher, PrimitivesShareOneBatchUntilTheEnd) {
  VI.line(Vec2(0, 0), Vec2(1, 0));
  VI.line(0, 1, 2, 3);
  VI.end();
  VI.tri(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0));
  VI.quad(Vec(0, 0, 1), Vec(1, 0, 1), Vec(1, 1, 1), Vec(0, 1, 1));
  VI.end();
  ASSERT_EQ(VI.batches().elms(), 2);
  const DrawBatch& lines = VI.batches()[0];
  EXPECT_EQ(lines.type, VI_2D_FLAT);
  EXPECT_EQ(lines.flags, VI_LINE);
  EXPECT_EQ(lines.prims, 2);
  ExpectVec2(lines.vtxAs<Vtx2DFlat>(2).pos, 0, 1);
  ExpectVec2(lines.vtxAs<Vtx2DFlat>(3).pos, 2, 3);
  const DrawBatch& faces = VI.batches()[1];
  EXPECT_EQ(faces.type, VI_3D_FLAT);
  EXPECT_EQ(faces.flags, 0);
  EXPECT_EQ(faces.prims, 3); // the triangle and the quad's two
  ASSERT_EQ(faces.vtxs(), 9);
  // The quad a, b, c, d as (a, b, d) and (d, b, c).
  const Vec quad[6] = {Vec(0, 0, 1), Vec(1, 0, 1), Vec(0, 1, 1), Vec(0, 1, 1), Vec(1, 0, 1), Vec(1, 1, 1)};
  // The first three vertices belong to the triangle, so the quad's begin at 3.
  for (Int i = 0; i < 6; i++) EXPECT_EQ(faces.vtxAs<Vtx3DFlat>(3 + i).pos, quad[i]) << i;
}

TEST_F(Batcher, ColourChangeDrawsWhatIsPending) {
  VI.color(Color(255, 0, 0, 255));
  VI.line(Vec(0, 0, 0), Vec(1, 0, 0));
  VI.color(Color(0, 255, 0, 255));
  VI.line(Vec(0, 0, 0), Vec(0, 1, 0));
  ASSERT_EQ(VI.batches().elms(), 1); // the red line, drawn by the colour change
  VI.end();
  ASSERT_EQ(VI.batches().elms(), 2);
  EXPECT_EQ(VI.batches()[0].color, Color(255, 0, 0, 255));
  EXPECT_EQ(VI.batches()[1].color, Color(0, 255, 0, 255));
  EXPECT_EQ(VI.batches()[1].vtxAs<Vtx3DFlat>(1).pos, Vec(0, 1, 0));
  EXPECT_EQ(VI.color(), Color(0, 255, 0, 255)); // stays after the end
}

TEST_F(Batcher, ColouredPrimitivesCarryTheirColoursInTheVertices) {
  const Color red(255, 0, 0, 255), green(0, 255, 0, 255);
  VI.line(red, Vec(0, 0, 0), Vec(1, 0, 0));
  VI.line(green, Vec(0, 0, 0), Vec(0, 1, 0)); // no draw between: one batch
  VI.quad(red, green, Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1));
  VI.end();
  ASSERT_EQ(VI.batches().elms(), 2);
  const DrawBatch& lines = VI.batches()[0];
  EXPECT_EQ(lines.type, VI_3D_COL);
  EXPECT_EQ(lines.flags, VI_LINE);
  EXPECT_EQ(lines.prims, 2);
  EXPECT_EQ(lines.vtxAs<Vtx3DCol>(1).color, red);
  EXPECT_EQ(lines.vtxAs<Vtx3DCol>(2).color, green);
  const DrawBatch& quad = VI.batches()[1];
  EXPECT_EQ(quad.type, VI_2D_COL);
  // (p0, p1, p3), (p3, p1, p2): p0 and p3 take the first colour.
  const Color want[6] = {red, green, red, red, green, green};
  for (Int i = 0; i < 6; i++) EXPECT_EQ(quad.vtxAs<Vtx2DCol>(i).color, want[i]) << i;
}

TEST_F(Batcher, PrimitiveOfAnotherKindStartsItsOwnBatch) {
  VI.line(Vec2(0, 0), Vec2(1, 1));
  VI.line(Vec(1, 2, 3), Vec(4, 5, 6)); // 12-byte vertices never go into the 8-byte batch
  // The type is the same as that of the 3D line before it; the missing VI_LINE flag alone is
  // enough to start another batch.
  VI.tri(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0));
  VI.end();
  ASSERT_EQ(VI.batches().elms(), 3);
  EXPECT_EQ(VI.batches()[0].type, VI_2D_FLAT);
  EXPECT_EQ(VI.batches()[1].type, VI_3D_FLAT);
  EXPECT_EQ(VI.batches()[1].flags, VI_LINE);
  EXPECT_EQ(VI.batches()[1].vtxAs<Vtx3DFlat>(1).pos, Vec(4, 5, 6));
  EXPECT_EQ(VI.batches()[2].flags, 0);
}

TEST_F(Batcher, FullBufferIsDrawnBeforeMoreRoomIsGiven) {
  VI.setType(VI_2D_COL);
  ASSERT_EQ(VI.vtxCapacity(), 1365); // 16384 / 12
  Vtx2DCol* v = static_cast<Vtx2DCol*>(VI.addVtx(1365));
  ASSERT_NE(v, nullptr);
  for (Int i = 0; i < 1365; i++) v[i] = Vtx2DCol{Vec2(Flt(i), 0), Color(Byte(i), 0, 0, 255)};
  EXPECT_EQ(VI.batches().elms(), 0);
  Vtx2DCol* w = static_cast<Vtx2DCol*>(VI.addVtx(2));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& full = VI.batches()[0];
  EXPECT_EQ(full.type, VI_2D_COL);
  EXPECT_EQ(full.vtxs(), 1365);
  EXPECT_EQ(full.prims, 455);
  EXPECT_EQ(full.vtxAs<Vtx2DCol>(1364).pos.x, 1364.0f);
  // Byte keeps the low eight bits, so 300 is stored as 300 - 256 = 44.
  EXPECT_EQ(full.vtxAs<Vtx2DCol>(300).color.r, Byte(300));
  w[0].pos.set(7, 7);
  w[1].pos.set(8, 8);
  VI.end(); // two vertices make no triangle: nothing to draw
  EXPECT_EQ(VI.batches().elms(), 1);
}

TEST_F(Batcher, NoRoomGivesNullAndDrawsNothing) {
  EXPECT_EQ(VI.addVtx(1), nullptr); // no batch open
  EXPECT_EQ(VI.addInd(1), nullptr);
  VI.setType(VI_2D_FLAT);
  EXPECT_EQ(VI.vtxCapacity(), 2048);
  // More than a whole buffer can never fit, so drawing first would not help: 16384 / 8 = 2048
  // vertices is the limit, and a larger or negative count gives null while the batch stays open.
  EXPECT_EQ(VI.addVtx(2049), nullptr);
  EXPECT_EQ(VI.addVtx(-1), nullptr);
  EXPECT_NE(VI.addVtx(3), nullptr);
  EXPECT_EQ(VI.addInd(VI.indCapacity() + 1), nullptr);
  VI.setType(99); // unknown: no batch
  EXPECT_EQ(VI.type(), VI_NONE);
  EXPECT_EQ(VI.addVtx(1), nullptr);
  EXPECT_EQ(VI.batches().elms(), 1); // the three vertices, drawn when the type changed
}

TEST_F(Batcher, IndicesNumberTheVerticesOfTheBatch) {
  VI.setType(VI_2D_FLAT);
  Ptr     pa;
  UShort* ia;
  ASSERT_EQ(VI.addVtxInd(3, pa, 3, ia), 0);
  Vec2* a = static_cast<Vec2*>(pa);
  a[0].set(0, 0); a[1].set(1, 0); a[2].set(0, 1);
  ia[0] = 0; ia[1] = 1; ia[2] = 2;
  Ptr     pb;
  UShort* ib;
  Int     f = VI.addVtxInd(4, pb, 6, ib);
  ASSERT_EQ(f, 3); // the first new vertex
  Vec2* b = static_cast<Vec2*>(pb);
  b[0].set(5, 5); b[1].set(6, 5); b[2].set(6, 6); b[3].set(5, 6);
  const UShort quad[6] = {0, 1, 3, 3, 1, 2};
  // Indices count from the start of the batch, not of the request, so the caller adds the returned
  // first vertex: corner 3 becomes 3 + 3 = 6, which is the (5, 6) checked at the end.
  for (Int i = 0; i < 6; i++) ib[i] = UShort(f + quad[i]);
  VI.end();
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& batch = VI.batches()[0];
  EXPECT_EQ(batch.prims, 3);
  ASSERT_EQ(batch.ind.elms(), 9);
  const UShort want[9] = {0, 1, 2, 3, 4, 6, 6, 4, 5};
  for (Int i = 0; i < 9; i++) EXPECT_EQ(batch.ind[i], want[i]) << i;
  ExpectVec2(batch.vtxAs<Vtx2DFlat>(batch.ind[5]).pos, 5, 6);
}

TEST_F(Batcher, AddIndDoesNotDrawToMakeRoom) {
  VI.setType(VI_2D_FLAT);
  ASSERT_EQ(VI.indCapacity(), 8192);
  ASSERT_NE(VI.addVtx(3), nullptr);
  ASSERT_NE(VI.addInd(8190), nullptr);
  // 8190 + 3 = 8193 is one more than fits. A draw here would part the new indices from the
  // vertices already added, so addInd() returns null and leaves the count and the open batch as
  // they were.
  EXPECT_EQ(VI.addInd(3), nullptr);
  EXPECT_EQ(VI.batches().elms(), 0);
  EXPECT_EQ(VI.indCount(), 8190);
  VI.cancel();
  EXPECT_EQ(VI.batches().elms(), 0);
}

TEST_F(Batcher, StripsCountOnePrimitivePerVertexAfterTheFirst) {
  // With n vertices a line strip makes n - 1 primitives (5 give 4) and a triangle strip n - 2 (6
  // give 4). Lists divide and drop the rest: 5 / 2 gives 2 lines and 7 / 3 gives 2 triangles.
  struct Row { UInt flags; Int vtxs, prims; } rows[] = {
      {VI_LINE | VI_STRIP, 1, 0}, // a line strip of one vertex draws nothing
      {VI_LINE | VI_STRIP, 5, 4},
      {VI_STRIP, 2, 0},
      {VI_STRIP, 6, 4},
      {VI_LINE, 5, 2},
      {0, 7, 2}};
  for (const Row& r : rows) {
    VI.clearBatches();
    VI.setType(VI_3D_FLAT, r.flags);
    ASSERT_NE(VI.addVtx(r.vtxs), nullptr);
    VI.end();
    // A batch without a whole primitive is not recorded, so there is no batch 0 to read in these
    // rows.
    if (!r.prims) { EXPECT_EQ(VI.batches().elms(), 0) << r.flags << " " << r.vtxs; continue; }
    ASSERT_EQ(VI.batches().elms(), 1);
    EXPECT_EQ(VI.batches()[0].prims, r.prims) << r.flags << " " << r.vtxs;
    // Leftover vertices stay in the record: the last row keeps all 7, though its two triangles use
    // 6.
    EXPECT_EQ(VI.batches()[0].vtxs(), r.vtxs);
  }
}

TEST_F(Batcher, Dot3DOnlyInFrontOfTheCamera) {
  View90();
  // With this view x and y are divided by the depth: 2 / 4 = 0.5 and 1 / 4 = 0.25. The corners
  // then lie 0.1 to each side, from (0.4, 0.35) to (0.6, 0.15). The second dot adds no vertices,
  // hence 6 and not 12.
  VI.dot(Vec(2, 1, 4), 0.1f); // lands at (0.5, 0.25)
  VI.dot(Vec(0, 0, -4), 0.1f); // behind the camera
  VI.end();
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches()[0];
  ASSERT_EQ(b.vtxs(), 6);
  ExpectVec2(b.vtxAs<Vtx2DFlat>(0).pos, 0.4f, 0.35f);
  ExpectVec2(b.vtxAs<Vtx2DFlat>(5).pos, 0.6f, 0.15f);
}
} // namespace

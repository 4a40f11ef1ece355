// Waypoints: editing with the total lengths kept, positions along the path
// in the three loop modes, the "WPNT" file with its refusals, the cache and
// the debug drawing through the batcher.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "file/data_path.h"
#include "file/file.h"
#include "game/waypoint.h"
#include "graphics/vtx_ind_buf.h"
#include "math/color.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/math_near.h"
#include "testing/mutations.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;
using Game::Waypoint;
using MVTest::Near;

namespace waypoint_test {
// (0,0,0), (10,0,0), (10,0,10) in a loop mode.
Waypoint Corner(Int mode) {
  // The segments are 10 and 10 long, so the stored totals are 0, 10 and 20. The rows of the tests
  // below count on these numbers.
  Waypoint w;
  w.New(Vec(0, 0, 0)).New(Vec(10, 0, 0)).New(Vec(10, 0, 10));
  w.loopMode = mode;
  return w;
}

// Each row holds the length of one full round in its mode and the point expected at a distance.
// For the corner the round is 20 once through, about 34.14 with the closing segment and 40 there
// and back. In the loop, -5 wraps to about 29.14, which is 5 short of the start on the closing
// segment, so the point is (10,0,10) scaled by 5 / back. In ping-pong, 30 folds to 40 - 30 = 10
// and 45 to 5.
TEST(WaypointTest, PositionsAlongThePathInEachLoopMode) {
  const Flt back = std::sqrt(200.0f); // from (10,0,10) back to the start
  // The totals are 0, 4, 4 and 10. Distance 4 falls on both equal points, where a fraction of the
  // segment would be 0 / 0.
  Waypoint dup;
  dup.New(Vec(0, 0, 0)).New(Vec(4, 0, 0)).New(Vec(4, 0, 0)).New(Vec(4, 0, 6));
  struct Row {
    const char* what;
    Waypoint    w;
    Flt         length, distance;
    Vec         expected;
  } rows[] = {
      {"single: along the first segment", Corner(0), 20, 5, {5, 0, 0}},
      {"single: along the second", Corner(0), 20, 15, {10, 0, 5}},
      {"single: before the start", Corner(0), 20, -3, {0, 0, 0}},
      {"single: past the end", Corner(0), 20, 25, {10, 0, 10}},
      {"an unknown mode runs once", Corner(7), 20, 25, {10, 0, 10}},
      {"loop: one round and 5", Corner(1), 20 + back, 20 + back + 5, {5, 0, 0}},
      {"loop: before the start wraps", Corner(1), 20 + back, -5, Vec(10, 0, 10) * (5 / back)},
      {"loop: on the closing segment", Corner(1), 20 + back, 20 + back / 2, {5, 0, 5}},
      {"ping-pong: on the way back", Corner(2), 40, 30, {10, 0, 0}},
      {"ping-pong: the turning point", Corner(2), 40, 20, {10, 0, 10}},
      {"ping-pong: a round later", Corner(2), 40, 45, {5, 0, 0}},
      {"a segment of no length gives its first point", dup, 10, 4, {4, 0, 0}},
      {"and the next segment goes on", dup, 10, 7, {4, 0, 3}},
  };
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(r.w.length(), r.length) << r.what;
    // Wrapping and interpolating round a little, so positions get a tolerance.
    EXPECT_TRUE(Near(r.w.pos(r.distance), r.expected, 1e-4f)) << r.what;
  }
  Waypoint none, one;
  one.New(Vec(1, 2, 3));
  // A loop over one point has length 0, so there is no round to wrap the distance into; the point
  // itself is the answer.
  one.loopMode = 1;
  EXPECT_EQ(none.pos(3), Vec(0, 0, 0));
  EXPECT_EQ(one.pos(3, true), Vec(1, 2, 3));
  EXPECT_EQ(one.length(), 0);
  // Both distances name the same spot, 10 along the path, once on the way back and once on the way
  // out. The numbers are whole, so the results can be compared exactly.
  EXPECT_EQ(Corner(2).pos(30), Corner(2).pos(10));
}

// The smooth path goes through the points; its neighbours wrap in the
// looping modes and are held at the ends in the single one.
TEST(WaypointTest, SmoothPathsUseTheRightNeighbours) {
  // Three sides of a square, with totals 0, 10, 20 and 30. The looping mode adds the fourth side,
  // from 30 to 40.
  Waypoint w;
  w.New(Vec(0, 0, 0)).New(Vec(10, 0, 0)).New(Vec(10, 0, 10)).New(Vec(0, 0, 10));
  const Vec p[4] = {w.points[0].pos, w.points[1].pos, w.points[2].pos, w.points[3].pos};
  // These distances hit the points themselves, where the curve and the straight path must agree.
  for (Flt d : {0.0f, 10.0f, 20.0f}) EXPECT_TRUE(Near(w.pos(d, true), w.pos(d, false))) << d;
  w.loopMode = 0;
  // Lerp4 runs from its second to its third argument, and the outer two only shape the curve.
  // Distance 5 is halfway from p[0] to p[1]; no point comes before p[0], so it stands in for its
  // own neighbour.
  EXPECT_TRUE(Near(w.pos(5, true), Lerp4(p[0], p[0], p[1], p[2], 0.5f))) << "held at the start";
  EXPECT_TRUE(Near(w.pos(25, true), Lerp4(p[1], p[2], p[3], p[3], 0.5f))) << "held at the end";
  w.loopMode = 1;
  EXPECT_TRUE(Near(w.pos(5, true), Lerp4(p[3], p[0], p[1], p[2], 0.5f))) << "wrapped before the start";
  EXPECT_TRUE(Near(w.pos(35, true), Lerp4(p[2], p[3], p[0], p[1], 0.5f))) << "the closing segment";
  w.loopMode = 2;
  // Distance 25 is still on the way out, between p[2] and p[3]. The neighbour after p[3] is p[0],
  // as in the loop, although the path itself turns back towards p[2].
  EXPECT_TRUE(Near(w.pos(25, true), Lerp4(p[1], p[2], p[3], p[0], 0.5f))) << "wrapped after the end";
}

TEST(WaypointTest, EditingKeepsTheTotalLengths) {
  // The distances are AB = 3, BC = 4 and AC = 5, all whole, so sums of them carry no rounding and
  // the totals can be compared exactly.
  const Vec A(0, 0, 0), B(3, 0, 0), C(3, 4, 0);
  auto order = [](const Waypoint& w) {
    std::string s;
    for (Int i = 0; i < Game::Elms(w); i++) s += w.points[i].pos == Vec(0, 0, 0) ? 'A' : w.points[i].pos.y ? 'C' : 'B';
    return s;
  };
  // Rebuilds the running sum from the positions alone and compares it at every point; the first
  // point must have 0.
  auto totals = [](const Waypoint& w) {
    Flt t = 0;
    for (Int i = 0; i < Game::Elms(w); i++) {
      if (i) t += Dist(w.points[i - 1].pos, w.points[i].pos);
      if (w.points[i].totalLength != t) return false;
    }
    return true;
  };
  Waypoint w;
  // Inserting B between the others must also move the total of C, from 5 straight from A to 3 + 4
  // = 7.
  w.New(A).New(C).New(1, B);
  EXPECT_EQ(order(w), "ABC");
  EXPECT_EQ(w.points[2].totalLength, 7);
  struct Row {
    const char* what;
    Waypoint& (Waypoint::*edit)();
    const char* result;
  } rows[] = {{"rol", &Waypoint::rol, "BCA"}, {"ror", &Waypoint::ror, "CAB"}, {"reverse", &Waypoint::reverse, "CBA"}};
  for (const Row& r : rows) {
    // A fresh copy for each row, so every edit starts from ABC.
    Waypoint e = w;
    (e.*r.edit)();
    EXPECT_EQ(order(e), r.result) << r.what;
    EXPECT_TRUE(totals(e)) << r.what;
  }
  // -5 becomes the front and 99 the end.
  w.New(-5, C).New(99, A);
  EXPECT_EQ(order(w), "CABCA") << "indexes clamped";
  EXPECT_TRUE(totals(w));
  // Removing does not clamp: index 10 is past the end and changes nothing, so only the A at index
  // 1 goes.
  w.remove(1).remove(10);
  EXPECT_EQ(order(w), "CBCA");
  EXPECT_TRUE(totals(w));
  // Set away from 0 so that the reset by del shows.
  w.loopMode = 2;
  w.del();
  EXPECT_EQ(Game::Elms(w), 0);
  EXPECT_EQ(w.loopMode, 0);
}

// The file keeps the total lengths as stored and a loop byte above 2; a
// wrong tag or version, a count beyond the data and every cut give an empty
// waypoint and false.
TEST(WaypointTest, FileForm) {
  Waypoint w = Corner(1);
  w.points[1].totalLength = 99; // as stored, not recomputed
  File f;
  f.writeMem();
  ASSERT_TRUE(w.save(f));
  const std::string bytes = MVTest::WrittenString(f);
  // Tag, version byte, point count, then 16 bytes per point (three position floats and the total
  // length), and the loop mode as the last byte: 58 in all.
  ASSERT_EQ(bytes.size(), 4u + 1 + 4 + 3 * 16 + 1);
  EXPECT_EQ(bytes.substr(0, 5), std::string("WPNT\0", 5));
  File in(bytes.data(), UInt(bytes.size()));
  Waypoint back;
  ASSERT_TRUE(back.load(in));
  EXPECT_EQ(back.loopMode, 1);
  ASSERT_EQ(Game::Elms(back), 3);
  EXPECT_EQ(back.points[1].totalLength, 99);
  EXPECT_EQ(back.points[2].pos, Vec(10, 0, 10));

  std::string seven = bytes;
  seven.back() = 7;
  File s(seven.data(), UInt(seven.size()));
  ASSERT_TRUE(back.load(s));
  EXPECT_EQ(back.loopMode, 7);

  // Overwrites four bytes of a copy. Offset 5 is the point count, right after the tag and the
  // version; memcpy is used because that offset is not aligned for an Int.
  auto with = [&](size_t at, Int v) {
    std::string b = bytes;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  std::string tag = bytes, version = bytes;
  tag[0] = 'X';
  version[4] = 1;
  // A count of 4 needs 64 bytes where only 49 are left, and 0x7FFFFFFF times 16 does not fit in 32
  // bits.
  for (const std::string& bad : {tag, version, with(5, -1), with(5, 4), with(5, 0x7FFFFFFF)}) {
    File b(bad.data(), UInt(bad.size()));
    // Filled beforehand, so points or a mode left over from before the failed load would show.
    Waypoint x = Corner(2);
    EXPECT_FALSE(x.load(b));
    EXPECT_EQ(Game::Elms(x), 0);
    EXPECT_EQ(x.loopMode, 0);
  }
  MVTest::ForEachTruncation(bytes, [](const std::string& label, const std::string& cut) {
    File c(cut.data(), UInt(cut.size()));
    Waypoint x = Corner(2);
    EXPECT_FALSE(x.load(c)) << label;
    EXPECT_EQ(Game::Elms(x), 0) << label;
  });
}

TEST(WaypointTest, TheCacheLoadsByName) {
  MVTest::TempDir dir;
  ASSERT_TRUE(Corner(2).save(MVTest::P(dir.file("patrol"))));
  DataPath(MVTest::P(dir.path()));
  // The file was saved as "patrol"; the other case and the "./" below must both lead to the same
  // cached object.
  Waypoint* w = Game::Waypoints.get(u"Patrol");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->loopMode, 2);
  EXPECT_EQ(Game::Waypoints.get(u"./patrol"), w);
  EXPECT_EQ(Game::Waypoints.get(u"none"), nullptr);
  // The cache outlives the test, so it is emptied here; w came from it and is not used after this.
  Game::Waypoints.del();
  DataPath(S);
  EXPECT_FALSE(Waypoint().load(MVTest::P(dir.file("none"))));
}

// The debug drawing: the segments as line pairs radius below and above, the
// closing one in a loop of more than two points, and two 8-line circles per
// point; transparent colours draw nothing of their kind.
TEST(WaypointTest, DrawsThroughTheBatcher) {
  MVTest::StandInDisplay display;
  // The segments and the markers get different colours, which is how the counts below tell their
  // batches apart.
  const Color line(255, 0, 0, 255), point(0, 255, 0, 255), none(255, 255, 255, 0);
  auto lines = [](Color c) {
    Int n = 0;
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const DrawBatch& b = VI.batches()[i];
      if (b.color == c) {
        EXPECT_EQ(b.type, VI_3D_FLAT);
        EXPECT_EQ(b.flags, VI_LINE);
        n += b.prims;
      }
    }
    return n;
  };
  // Three points make two segments of two lines each, and the loop adds a third; ping-pong has no
  // closing segment. Each point has 16 marker lines. With the tiny radius of the last row the
  // markers vanish but the segment lines stay.
  struct Row {
    Int   mode;
    Color p, l;
    Flt   radius;
    Int   segment_lines, marker_lines;
  } rows[] = {
      {0, point, line, 0.5f, 2 * 2, 3 * 16},
      {1, point, line, 0.5f, 3 * 2, 3 * 16},
      {2, point, line, 0.5f, 2 * 2, 3 * 16},
      {1, none, line, 0.5f, 3 * 2, 0},
      {1, point, none, 0.5f, 0, 3 * 16},
      {0, point, line, 0.00003f, 2 * 2, 0},
  };
  for (const Row& r : rows) {
    VI.clearBatches();
    Corner(r.mode).draw(r.p, r.l, r.radius);
    EXPECT_EQ(lines(line), r.segment_lines) << r.mode;
    EXPECT_EQ(lines(point), r.marker_lines) << r.mode;
  }
  // The first segment's two lines, radius below and above.
  VI.clearBatches();
  // With the markers transparent only the segment batch is left, and its first four vertices are
  // the two lines of the first segment.
  Corner(0).draw(none, line, 0.5f);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches()[0];
  const Vtx3DFlat* v = &b.vtxAs<Vtx3DFlat>(0);
  EXPECT_EQ(v[0].pos, Vec(0, -0.5f, 0));
  EXPECT_EQ(v[1].pos, Vec(10, -0.5f, 0));
  EXPECT_EQ(v[2].pos, Vec(0, 0.5f, 0));
  EXPECT_EQ(v[3].pos, Vec(10, 0.5f, 0));
  // A marker: every point at the radius from its centre, in the planes xy and yz.
  VI.clearBatches();
  // The centre is off the origin, so a marker drawn without its offset would fail the distance
  // check.
  Game::DrawWaypoint(Vec(1, 2, 3), point, 2);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& m = VI.batches()[0];
  EXPECT_EQ(m.prims, 16);
  Int in_xy = 0, in_yz = 0;
  for (Int i = 0; i < m.vtxs(); i++) {
    Vec d = m.vtxAs<Vtx3DFlat>(i).pos - Vec(1, 2, 3);
    EXPECT_NEAR(d.length(), 2, 1e-5f);
    in_xy += std::fabs(d.z) < 1e-6f;
    in_yz += std::fabs(d.x) < 1e-6f;
  }
  // Each circle has 8 lines with two ends, so 16 vertices. The test asks for at least that many
  // because a vertex on the y axis through the centre lies in both planes and counts twice.
  EXPECT_GE(in_xy, 16);
  EXPECT_GE(in_yz, 16);
  VI.clearBatches();
  Game::DrawWaypoint(Vec(1, 2, 3), none, 2);
  EXPECT_EQ(VI.batches().elms(), 0);
}
} // namespace waypoint_test

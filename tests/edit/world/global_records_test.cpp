// Waypoint, lake and river records (their bytes, the older waypoint form,
// hostile records) and the lakes' and rivers' water surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "edit_data.h"
#include "file/file.h"
#include "math/tri.h"
#include "mesh/mesh_base.h"
#include "testing/date.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace global_records_test {
// Compares each kind's saved record with bytes written by hand, then loads records back whole,
// patched or cut short and looks at what the object keeps. Saved gives an object's record as a
// string, Bytes does the same for a hand-written file, and Load goes the other way. The sample
// objects live in the shared Edit::World, so they are filled before a test and cleared after it.
// The surface tests need no records: they build meshes straight from outlines or edges and measure
// them with CoverOf.
std::string Saved(const Edit::ObjGlobal& o) {
  File f;
  f.writeMem();
  EXPECT_TRUE(o.save(f));
  std::string s(size_t(f.size()), '\0');
  f.pos(0);
  f.get(s.data(), Int(s.size()));
  return s;
}
std::string Bytes(File& f) {
  std::string s(size_t(f.size()), '\0');
  f.pos(0);
  f.get(s.data(), Int(s.size()));
  return s;
}
// The id and time are passed in because the record's own bytes hold neither.
template <typename T> bool Load(T& o, const std::string& bytes, const UID& id, const DateTime& t) {
  File f(bytes.data(), UInt(bytes.size()));
  return o.load(f, id, t);
}

// Fills the world's sample waypoints, lakes and rivers for each test; the tests reach them by
// index, so their order in MVEditData matters.
class GlobalRecordsTest : public world_editor_test::WorldEditorTest {
 protected:
  UID      id;
  DateTime time = MVTest::Date(2024, 3, 2, 1);
  void     SetUp() override {
    WorldEditorTest::SetUp();
    id.randomize();
    MVEditData::FillGlobals();
  }
  void TearDown() override {
    MVEditData::ClearGlobals();
    WorldEditorTest::TearDown();
  }
};

TEST_F(GlobalRecordsTest, EveryKindWritesItsFieldsInOrderAndReadsThemBack) {
  const Edit::WorldEditor& w = Edit::World;
  // The bytes each kind's record is made of, written field by field here.
  auto base = [](File& f, const Edit::ObjGlobal& o) {
    // One version byte and four floats, 17 bytes in all. The tests that patch records count their
    // offsets from this size.
    f.cmpUIntV(1).putFlt(o.rect.min.x).putFlt(o.rect.min.y).putFlt(o.rect.max.x).putFlt(o.rect.max.y);
  };
  const Edit::Waypoint& patrol = w.waypoints[0];
  File expect;
  expect.writeMem();
  // A waypoint has a version of its own ahead of the base's, so its record starts with two version
  // bytes; lakes and rivers start directly with the base.
  expect.cmpUIntV(1);
  base(expect, patrol);
  expect.putStr(u"Patrol").cmpUIntV(0).putUInt(3);
  // Each point is followed by its stored running length, so a record carries four floats a point.
  for (Int i = 0; i < 3; i++) expect.putFlt(patrol.point(i).x).putFlt(patrol.point(i).y).putFlt(patrol.point(i).z).putFlt(patrol.waypoint.points[i].totalLength);
  expect.putByte(1);
  EXPECT_EQ(Bytes(expect), Saved(patrol));

  const Edit::Lake& lake = w.lakes[0];
  // Starts the expected file afresh; otherwise the lake's bytes would follow the waypoint's.
  expect.writeMem();
  base(expect, lake);
  expect.cmpUIntV(0).putFlt(4).putInt(2);
  for (Int p = 0; p < 2; p++) {
    expect.putInt(lake.polys[p].elms());
    for (Int i = 0; i < lake.polys[p].elms(); i++)
      expect.putFlt(lake.polys[p][i].x).putFlt(lake.polys[p][i].y).putFlt(lake.polys[p][i].z);
  }
  expect.putStr(u"");
  EXPECT_EQ(Bytes(expect), Saved(lake));

  const Edit::River& river = w.rivers[0];
  expect.writeMem();
  base(expect, river);
  expect.cmpUIntV(0).putFlt(2).putInt(4);
  for (Int i = 0; i < 4; i++)
    expect.putFlt(river.vtxs[i].radius).putFlt(river.vtxs[i].pos.x).putFlt(river.vtxs[i].pos.y).putFlt(river.vtxs[i].pos.z);
  // Edges come after all the vertices, as pairs of vertex indexes.
  expect.putInt(3);
  for (Int i = 0; i < 3; i++) expect.putInt(river.edges[i].x).putInt(river.edges[i].y);
  expect.putStr(u"");
  EXPECT_EQ(Bytes(expect), Saved(river));

  // Each loads back into an equal object that saves the same bytes, id
  // and time from the pak entry.
  Edit::Waypoint wb;
  ASSERT_TRUE(Load(wb, Saved(patrol), id, time));
  EXPECT_EQ(wb.name, Str(u"Patrol"));
  EXPECT_EQ(wb.waypoint.loopMode, 1);
  EXPECT_EQ(wb.id, id);
  EXPECT_EQ(wb.time, time);
  // Equal although the loaded object has another id and time, since neither is part of the record.
  EXPECT_EQ(Saved(wb), Saved(patrol));
  Edit::Lake lb;
  ASSERT_TRUE(Load(lb, Saved(lake), id, time));
  EXPECT_EQ(lb.polys.elms(), 2);
  // A polygon of two points survives loading, even though it adds no faces to the surface.
  EXPECT_EQ(lb.polys[1].elms(), 2);
  EXPECT_EQ(Saved(lb), Saved(lake));
  Edit::River rb;
  ASSERT_TRUE(Load(rb, Saved(river), id, time));
  EXPECT_EQ(rb.edges.elms(), 3);
  EXPECT_EQ(Saved(rb), Saved(river));
}

TEST_F(GlobalRecordsTest, AVersion0WaypointTakesItsBoundsAQuarterAreaInsideItsAreas) {
  // Must be set before loading, as the bounds are worked out from the area size. Area (2, 3)
  // covers x 128..192 and z 192..256; a quarter of 64 is 16, which gives 144..176 and 208..240.
  Edit::World.settings.areaSize(64);
  Edit::Waypoint w;
  ASSERT_TRUE(Load(w, MVEditData::WaypointV0Bytes(), id, time));
  EXPECT_EQ(w.rect.min, Vec2(144, 208));
  EXPECT_EQ(w.rect.max, Vec2(176, 240));
  EXPECT_EQ(w.areaRect.min, VecI2(2, 3));
  EXPECT_EQ(w.areaRect.max, VecI2(2, 3));
  EXPECT_EQ(w.id, id);
  EXPECT_EQ(w.time, time);
  EXPECT_EQ(w.name, Str(u"Old Road"));
  EXPECT_EQ(w.points(), 2);
}

TEST_F(GlobalRecordsTest, RecordsOfOtherVersionsFailAndDamagedCountsAllocateNothing) {
  const std::string patrol = MVEditData::GlobalObjectBytes(0);
  // The waypoint part follows the name: its version byte comes after it.
  File prefix;
  prefix.writeMem();
  prefix.cmpUIntV(1).cmpUIntV(1);
  prefix.put(&Edit::World.waypoints[0].rect, 16);
  prefix.putStr(u"Patrol");
  // The prefix repeats all that precedes the waypoint part, so its length is the offset of that
  // part's version byte.
  const size_t part = size_t(prefix.size());
  std::string  other_part = patrol;
  // Confirms the offset really points at version 0 before the byte is changed; a shifted layout
  // would otherwise damage some other field.
  ASSERT_EQ(other_part[part], '\0');
  other_part[part] = 1;
  std::string other_top = patrol;
  other_top[0] = 2;
  // Ten bytes hold the two versions and the lower corner of the bounds, so the last record ends in
  // the middle of the rectangle.
  for (const std::string& b : {other_part, other_top, patrol.substr(0, 10)}) {
    Edit::Waypoint w;
    // A point is put in first, to show that a failed load empties the waypoint instead of leaving
    // the old points.
    w.waypoint.New(Vec(1, 2, 3));
    EXPECT_FALSE(Load(w, b, id, time));
    EXPECT_EQ(w.points(), 0);
    EXPECT_EQ(w.waypoint.loopMode, 0);
  }
  // Lakes and rivers: another version after the base, a failing base, and
  // counts far beyond the bytes left.
  for (int which : {2, 3}) {
    std::string v1 = MVEditData::GlobalObjectBytes(which);
    v1[17] = 1; // the kind's version, right after the 17-byte base
    std::string base_fails = v1;
    base_fails[0] = 5;
    // Taken from the unpatched bytes, so that the versions pass and the load gets as far as the
    // count.
    std::string huge = MVEditData::GlobalObjectBytes(which);
    // After the 17-byte base come a version byte at 17, a float at 18..21 and the count at 22..25,
    // lowest byte first. 0x7F in the top byte makes the count more than two thousand million.
    huge[25] = '\x7F'; // the first count's high byte
    for (const std::string& b : {v1, base_fails, huge}) {
      if (which == 2) {
        Edit::Lake l;
        EXPECT_FALSE(Load(l, b, id, time));
      } else {
        Edit::River r;
        EXPECT_FALSE(Load(r, b, id, time));
      }
    }
  }
}

TEST_F(GlobalRecordsTest, RiverEdgesOutsideTheVerticesOrToThemselvesAreDropped) {
  Edit::River r;
  ASSERT_TRUE(Load(r, MVEditData::RiverBadEdgesBytes(), id, time));
  // Only the bad edges go: the remaining three equal the sample river's, in the same order.
  ASSERT_EQ(r.edges.elms(), 3);
  for (Int i = 0; i < 3; i++) EXPECT_EQ(r.edges[i], Edit::World.rivers[0].edges[i]);
}

TEST_F(GlobalRecordsTest, WaypointNamesFromAPakAreCleanedAsTypedOnes) {
  const struct {
    const char16_t* name;
    const char16_t* kept;
  } cases[] = {{u"Patrol", u"Patrol"}, {u"../../x", u"....x"}, {u"a\\b:c?d", u"abcd"}, {u"..", u""},
               {u".", u""},            {u"\x01tab\tx", u"tabx"}};
  for (const auto& c : cases) {
    Edit::Waypoint w = Edit::World.waypoints[0];
    // Set directly on the field, so the name reaches the record without passing through the rules
    // for typed names.
    w.name = c.name;
    Edit::Waypoint back;
    ASSERT_TRUE(Load(back, Saved(w), id, time));
    EXPECT_EQ(back.name, Str(c.kept)) << Str8(Str(c.name))();
  }
}

TEST_F(GlobalRecordsTest, AParametersFileThatCannotLoadKeepsItsNameAndNeverEndsTheProgram) {
  // The editor's mode: the cache keeps an empty element under the name, so
  // that the name is written back.
  const UInt mode = WaterParamsCache.mode(CACHE_DUMMY);
  Edit::Lake l = Edit::World.lakes[0];
  l.params = Edit::WaterParamsOf(u"missing.water");
  ASSERT_TRUE(l.params);
  std::string bytes = Saved(l);
  Edit::Lake back;
  ASSERT_TRUE(Load(back, bytes, id, time));
  ASSERT_TRUE(back.params);
  EXPECT_EQ("missing.water", std::string(Str8(Edit::WaterParamsName(back.params))()));
  EXPECT_EQ(Saved(back), bytes);
  // The strict mode, with a name the cache never saw: no parameters, no exit.
  WaterParamsCache.mode(CACHE_EXIT);
  size_t at = bytes.find("missing");
  // The name may be stored with one or two bytes a character, so both forms are searched. The
  // length 7 is given because the text contains zero bytes, which would end a plain C string.
  if (at == std::string::npos) at = bytes.find(std::string("m\0i\0s\0s", 7));
  ASSERT_NE(std::string::npos, at);
  // Replacing one letter makes a new name of the same length, so the rest of the record stays in
  // place.
  bytes[at] = 'k';
  Edit::Lake strict;
  EXPECT_TRUE(Load(strict, bytes, id, time));
  EXPECT_FALSE(strict.params);
  // Puts back the mode found at the start, since the cache is shared with the tests that follow.
  WaterParamsCache.mode(mode);
}

// --- surfaces ------------------------------------------------------------------------------------
// The faces' area in the x-z plane, and whether every face faces up.
struct Cover {
  Flt  area = 0;
  // Starts true and can only turn false, so a mesh without faces also reports up; check the area
  // or face count beside it.
  Bool up = true;
  Int  faces = 0;
};
Cover CoverOf(const MeshBase& m) {
  Cover c;
  auto tri = [&](const Vec& a, const Vec& b, const Vec& d) {
    const Vec n = Cross(b - a, d - a);
    // Half the cross product's y is the triangle's area seen from above. The absolute value counts
    // faces turned down as well, and overlapping faces count twice, so a surface laid double shows
    // as too large an area.
    c.area += 0.5f * std::fabs(n.y);
    c.up &= GetNormal(a, b, d).y > 0.99f;
    c.faces++;
  };
  for (Int i = 0; i < m.tris(); i++) tri(m.vtx.pos(m.tri.ind(i).x), m.vtx.pos(m.tri.ind(i).y), m.vtx.pos(m.tri.ind(i).z));
  for (Int i = 0; i < m.quads(); i++) {
    const VecI4& q = m.quad.ind(i);
    tri(m.vtx.pos(q.x), m.vtx.pos(q.y), m.vtx.pos(q.z));
    tri(m.vtx.pos(q.x), m.vtx.pos(q.z), m.vtx.pos(q.w));
  }
  return c;
}

Memc<Vec> Square(Flt x0, Flt z0, Flt size, Flt y, Bool clockwise) {
  Memc<Vec> p;
  for (const Vec2& c : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) p.New() = Vec(x0 + c.x * size, y, z0 + c.y * size);
  // Swapping the second and fourth corners reverses the direction but keeps the same start and
  // shape.
  if (clockwise) std::swap(p[1], p[3]);
  return p;
}

TEST(WaterSurfaceTest, ALakeCoversItsOutlinesFacingUpWhicheverWayTheyRun) {
  for (Bool clockwise : {false, true}) {
    Memc<Memc<Vec>> polys;
    polys.New() = Square(0, 0, 10, 2, clockwise);
    MeshBase m;
    Edit::Lake::BuildSurface(polys, m);
    const Cover c = CoverOf(m);
    EXPECT_NEAR(c.area, 100, 1e-3) << clockwise;
    EXPECT_TRUE(c.up) << clockwise;
    for (Int i = 0; i < m.vtxs(); i++) EXPECT_FLOAT_EQ(m.vtx.pos(i).y, 2);
    // An island inside, wound either way, is left open.
    for (Bool island_cw : {false, true}) {
      Memc<Memc<Vec>> with_island = polys;
      with_island.New() = Square(3, 3, 4, 2, island_cw);
      MeshBase mi;
      Edit::Lake::BuildSurface(with_island, mi);
      // The lake's 100 less the island's 4 by 4 leaves 84; an island that was filled in would not
      // lower the area.
      EXPECT_NEAR(CoverOf(mi).area, 84, 1e-3) << clockwise << island_cw;
      EXPECT_TRUE(CoverOf(mi).up);
    }
  }
}

TEST(WaterSurfaceTest, APolygonOfTwoPointsAddsNothingToTheSurface) {
  Memc<Memc<Vec>> polys;
  polys.New() = Square(0, 0, 10, 0, false);
  MeshBase square;
  Edit::Lake::BuildSurface(polys, square);
  Memc<Vec>& pair = polys.New();
  pair.New() = Vec(20, 0, 0);
  pair.New() = Vec(25, 0, 5);
  MeshBase both;
  Edit::Lake::BuildSurface(polys, both);
  EXPECT_EQ(CoverOf(both).faces, CoverOf(square).faces);
  Memc<Memc<Vec>> only_pair;
  only_pair.New() = pair;
  MeshBase none;
  Edit::Lake::BuildSurface(only_pair, none);
  EXPECT_EQ(none.faces(), 0);
}

TEST(WaterSurfaceTest, AStraightRiverEdgeIsAStripTwiceItsRadiusWideFacingUp) {
  for (Flt r : {0.5f, 3.0f}) {
    Memc<Edit::River::Vtx> v;
    v.New() = Edit::River::Vtx{r, Vec(0, 1, 0)};
    v.New() = Edit::River::Vtx{r, Vec(0, 1, 20)};
    Memc<VecI2> e;
    e.New() = VecI2(0, 1);
    MeshBase m;
    Edit::River::BuildSurface(v, e, m);
    Box b;
    ASSERT_TRUE(m.getBox(b));
    EXPECT_NEAR(b.max.x - b.min.x, 2 * r, 1e-4) << r;
    EXPECT_NEAR(b.max.z - b.min.z, 20, 1e-4) << r;
    EXPECT_NEAR(b.min.y, 1, 1e-5);
    EXPECT_NEAR(b.max.y, 1, 1e-5);
    const Cover c = CoverOf(m);
    // Length 20 times width 2r: 20 for radius 0.5 and 120 for radius 3.
    EXPECT_NEAR(c.area, 40 * r, 1e-3) << r;
    EXPECT_TRUE(c.up) << r;
  }
  // A branch: every face of the joined ribbon faces up too.
  MVEditData::FillGlobals();
  const Edit::River& river = Edit::World.rivers[0];
  MeshBase m;
  Edit::River::BuildSurface(river.vtxs, river.edges, m);
  EXPECT_GT(m.faces(), 3);
  EXPECT_TRUE(CoverOf(m).up);
  // These surface tests use no fixture, so the sample objects filled above must be cleared by
  // hand.
  MVEditData::ClearGlobals();
}
} // namespace global_records_test

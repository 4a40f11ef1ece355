// Physical part, body and group files: byte-exact round trips, the older
// part bodies, damaged input, and the reading rules for partial files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "file/file.h"
#include "math/ball.h"
#include "math/box.h"
#include "mesh/mesh_base.h"
#include "physics/phys_body.h"
#include "physics/phys_mesh.h"
#include "testing/file_bytes.h"
#include "testing/mesh_fixtures.h"
#include "testing/temp_dir.h"
#include "world_fixture.h"

namespace phys_body_file_test {
using namespace MV;
using namespace PhysicsTest;
typedef std::vector<Byte> Bytes;

using PhysFileTest = LiveWorldTest;

// Bytes written field by field.
struct Writer {
  // Kept in memory. Each writing method returns the writer, so a whole record can be laid out as
  // one chain in file order.
  File f;
  Writer() { f.writeMem(); }
  Writer& tag(const char* t) { f.put(t, 4); return *this; }
  // A variable-length number; the small versions used here take one byte, as the 10-byte group
  // header shows: 4 for the tag, 1, 1, and 4 for the count.
  Writer& v(UInt x) { f.cmpUIntV(x); return *this; }
  Writer& b(Byte x) { f.putByte(x); return *this; }
  Writer& i(Int x) { f.putInt(x); return *this; }
  Writer& fl(Flt x) { f.putFlt(x); return *this; }
  Writer& raw(const void* p, Int n) { f.put(p, n); return *this; }
  Bytes   bytes() { return MVTest::Written(f); }
};

// A failed save is reported as a test failure, but the bytes written so far are still returned.
template <typename T> Bytes Saved(const T& t) {
  File f;
  f.writeMem();
  EXPECT_TRUE(t.save(f));
  return MVTest::Written(f);
}
// Reads straight from b, which has to outlive the call. Bytes left over after a successful load
// are not checked, so tests that care compare a new save instead.
template <typename T> Bool Load(T& t, const Bytes& b) {
  File f(b.data(), UInt(b.size()));
  return t.load(f);
}

MeshBase Cube() {
  MeshBase m;
  MVTest::MeshQuadCube(m);
  return m;
}

// A body of a ball, a hull with every form it can have, a hull kept only
// cooked, and a triangle mesh with its Bullet form.
PhysBody RichBody() {
  // The tests rely on the order: 0 is the ball, 1 the full hull, 2 the hull with cooked bytes
  // alone, 3 the triangle mesh and 4 the empty part.
  PhysBody body;
  body.density = 2.5f;
  body.parts.New().create(Ball(0.5f, Vec(1, 2, 3)), 3);
  EXPECT_TRUE(body.parts.New().createConvexTry(Cube(), 2, false));
  EXPECT_TRUE(body.parts.New().createConvexTry(Cube(), 1, true));
  // The three switches stand for the universal mesh, the cooked bytes and the Bullet form, so this
  // drops the universal mesh of the part just added.
  EXPECT_TRUE(body.parts[body.parts.elms() - 1].adjustStorage(false, true, false));
  EXPECT_TRUE(body.parts.New().createMeshTry(Cube()));
  EXPECT_TRUE(body.parts[body.parts.elms() - 1].adjustStorage(true, true, true));
  body.parts.New(); // an empty part
  return body;
}

TEST_F(PhysFileTest, BodiesRoundTripByteForByte) {
  PhysBody body = RichBody();
  Bytes bytes = Saved(body);
  PhysBody back;
  ASSERT_TRUE(Load(back, bytes));
  ASSERT_EQ(Elms(back), 5);
  EXPECT_EQ(back.density, 2.5f);
  EXPECT_EQ(back.parts[0].type(), PHYS_SHAPE);
  EXPECT_EQ(back.parts[0].shape.ball.pos, Vec(1, 2, 3));
  EXPECT_EQ(back.parts[1].type(), PHYS_CONVEX);
  EXPECT_NE(back.parts[1].runtimeConvex(), nullptr);
  // The universal mesh was dropped before saving and loading does not bring it back, so the
  // runtime hull can come from the cooked bytes alone.
  EXPECT_EQ(back.parts[2].physMesh->universal, nullptr);
  EXPECT_NE(back.parts[2].runtimeConvex(), nullptr) << "made from the cooked bytes";
  EXPECT_EQ(back.parts[3].type(), PHYS_MESH);
  EXPECT_NE(back.parts[3].runtimeTriangleMesh(), nullptr);
  ASSERT_NE(back.parts[3].physMesh->bulletData, nullptr);
  // The block has to start on a 16-byte boundary in memory, wherever the loaded data happens to
  // lie.
  EXPECT_EQ(UIntPtr(back.parts[3].physMesh->bulletAligned()) % 16, 0u);
  EXPECT_EQ(back.parts[4].type(), PHYS_NONE);
  EXPECT_EQ(Saved(back), bytes);

  // The header and the ball part, field by field.
  Bytes head = Writer().tag("PHYS").v(0).b(0).i(5).b(0).fl(2.5f).v(3).b(PHYS_SHAPE).fl(3).v(0).b(SHAPE_BALL).bytes();
  // Makes sure that the header comparison and the 16 bytes of the ball behind it stay inside the
  // buffer.
  ASSERT_GT(bytes.size(), head.size() + 16);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  Ball ball(0.5f, Vec(1, 2, 3));
  EXPECT_EQ(std::memcmp(&bytes[head.size()], &ball, 16), 0);

  // A part file holds one part body; a group, bodies without their tag.
  Bytes part = Saved(body.parts[3]);
  EXPECT_EQ(std::memcmp(part.data(), "PHSP", 4), 0);
  PhysGroup group;
  group.bodies.New() = body;
  group.bodies.New();
  Bytes g = Saved(group);
  PhysGroup group_back;
  ASSERT_TRUE(Load(group_back, g));
  ASSERT_EQ(Elms(group_back), 2);
  EXPECT_EQ(Elms(group_back.bodies[0]), 5);
  EXPECT_EQ(Saved(group_back), g);
  // Skips the body's 4-byte tag on one side and the group's 10-byte header on the other; from
  // there the first body is stored exactly as in its own file.
  EXPECT_TRUE(std::equal(bytes.begin() + 4, bytes.end(), g.begin() + 10)) << "tag, version, reserved, count, body";
}

TEST_F(PhysFileTest, TagsDecideWhatLoads) {
  PhysPart ball(Ball(1, Vec(0, 0, 0)), 4);
  // The two buffers differ in the tag alone, and either one has to load as a body and as a part.
  Bytes phsp = Saved(ball), phsb = phsp;
  std::memcpy(phsb.data(), "PHSB", 4);
  for (const Bytes* b : {&phsp, &phsb}) {
    // Starting from five parts and density 2.5 shows that loading replaces the contents: one part
    // remains, and the body's density is back at 1 while the part keeps its own 4.
    PhysBody body = RichBody();
    ASSERT_TRUE(Load(body, *b));
    EXPECT_EQ(Elms(body), 1);
    EXPECT_EQ(body.density, 1);
    EXPECT_EQ(body.parts[0].density, 4);
    PhysPart p;
    EXPECT_TRUE(Load(p, *b));
    EXPECT_EQ(p.type(), PHYS_SHAPE);
  }
  PhysPart first;
  ASSERT_TRUE(Load(first, Saved(RichBody())));
  EXPECT_EQ(first.type(), PHYS_SHAPE) << "the first part of a body";
  EXPECT_EQ(first.density, 3);

  PhysBody none;
  Bytes empty = Saved(none);
  // Holds a ball beforehand, so that PHYS_NONE afterwards proves the failed load cleared it. The
  // same empty file is valid for a body.
  PhysPart p(Ball(1, Vec(0, 0, 0)), 1);
  EXPECT_FALSE(Load(p, empty)) << "a body without parts";
  EXPECT_EQ(p.type(), PHYS_NONE);
  EXPECT_TRUE(Load(none, empty));

  Bytes other = phsp;
  std::memcpy(other.data(), "MESH", 4);
  PhysBody body = RichBody();
  // A foreign tag fails and also resets the target: no parts and the default density of 1, not the
  // old contents.
  EXPECT_FALSE(Load(body, other));
  EXPECT_EQ(Elms(body), 0);
  EXPECT_EQ(body.density, 1);
  PhysGroup group;
  group.bodies.New();
  EXPECT_FALSE(Load(group, other));
  EXPECT_EQ(Elms(group), 0);
}

TEST_F(PhysFileTest, OlderPartBodies) {
  // Version 0: a ball's 16 bytes at the start of a 72-byte area; the next
  // part starts right after the area.
  Byte area[72];
  // Fills the area behind the ball with a pattern, so that a reader taking more than the ball's 16
  // bytes from it would show.
  std::memset(area, 0xEE, sizeof(area));
  Ball ball(2, Vec(4, 5, 6));
  std::memcpy(area, &ball, 16);
  // The 0x1200 bits above the shape kind must be ignored. The second part, in version 3 with
  // density 8, loads correctly only if the reader has passed all 72 bytes of the area.
  Bytes v0 = Writer().tag("PHYS").v(0).b(0).i(2).b(0).fl(1)
                 .v(0).b(9).b(PHYS_SHAPE).fl(7).i(0x1200 | SHAPE_BALL).raw(area, 72)
                 .v(3).b(PHYS_NONE).fl(8).bytes();
  PhysBody body;
  ASSERT_TRUE(Load(body, v0));
  ASSERT_EQ(Elms(body), 2);
  EXPECT_EQ(body.parts[0].shape.type, SHAPE_BALL);
  EXPECT_EQ(body.parts[0].shape.ball.r, 2);
  EXPECT_EQ(body.parts[0].shape.ball.pos, Vec(4, 5, 6));
  EXPECT_EQ(body.parts[0].density, 7);
  EXPECT_EQ(body.parts[1].density, 8);

  // Versions 1 and 2: cooked bytes, then (2) a universal mesh before them.
  PhysPart hull;
  ASSERT_TRUE(hull.createConvexTry(Cube(), 1, false));
  // Refers to the hull's own storage, so hull has to live until the buffers below are built.
  const Mems<Byte>& cooked = hull.physMesh->physxData;
  File mesh_bytes;
  mesh_bytes.writeMem();
  ASSERT_TRUE(hull.physMesh->universal->saveData(mesh_bytes));
  Bytes universal = MVTest::Written(mesh_bytes);
  Bytes v1 = Writer().tag("PHSP").v(1).b(PHYS_CONVEX).fl(2).i(cooked.elms()).raw(cooked.data(), cooked.elms()).bytes();
  // The 1 announces a universal mesh, and the cooked size after it is 0, so the runtime hull has
  // to be cooked from that mesh during loading.
  Bytes v2 = Writer().tag("PHSP").v(2).b(PHYS_CONVEX).fl(2).b(1).raw(universal.data(), Int(universal.size()))
                 .i(0).bytes();
  // Version 0 has one more byte between the version and the type than version 1. It is 0 here and
  // 9 in the ball file above, and both load.
  Bytes v0_hull = Writer().tag("PHSP").v(0).b(0).b(PHYS_CONVEX).fl(2).i(cooked.elms())
                      .raw(cooked.data(), cooked.elms()).bytes();
  for (const Bytes* b : {&v1, &v2, &v0_hull}) {
    PhysPart p;
    ASSERT_TRUE(Load(p, *b));
    EXPECT_EQ(p.type(), PHYS_CONVEX);
    EXPECT_EQ(p.density, 2);
    EXPECT_NE(p.runtimeConvex(), nullptr) << "cooked from the universal mesh when the file had no cooked bytes";
  }

  // Version 3 with a Bullet kind it does not know: the block is skipped.
  Bytes v3 = Writer().tag("PHYS").v(0).b(0).i(2).b(0).fl(1)
                 .v(3).b(PHYS_MESH).fl(0).b(0).i(0).v(2).i(3).b(1).b(2).b(3)
                 .v(3).b(PHYS_NONE).fl(5).bytes();
  // The unknown kind 2 is followed by a count of 3 and the bytes 1, 2, 3. Density 5 in the next
  // part proves that exactly those were skipped.
  ASSERT_TRUE(Load(body, v3));
  EXPECT_EQ(body.parts[0].type(), PHYS_MESH);
  EXPECT_EQ(body.parts[1].density, 5);
}

TEST_F(PhysFileTest, DamagedPartsFail) {
  // Zeros will do, since these cases fail on the shape kind or on the length. The cut one has 71
  // of 72 bytes and must fail although the ball's own 16 are complete.
  Byte area[72] = {};
  // Each record breaks one rule. The size 0x7FFFFFF0 is positive and a multiple of 16, so it can
  // be refused only by comparing it with the bytes that are left.
  struct Case {
    const char* name;
    Bytes       bytes;
  } cases[] = {
      {"version 4", Writer().tag("PHSP").v(4).b(PHYS_NONE).fl(0).bytes()},
      {"type 4", Writer().tag("PHSP").v(3).b(4).fl(0).bytes()},
      {"cooked size below 0", Writer().tag("PHSP").v(3).b(PHYS_CONVEX).fl(0).b(0).i(-1).v(0).bytes()},
      {"cooked size beyond the end", Writer().tag("PHSP").v(3).b(PHYS_CONVEX).fl(0).b(0).i(100).b(1).v(0).bytes()},
      {"Bullet size below 0", Writer().tag("PHSP").v(3).b(PHYS_MESH).fl(0).b(0).i(0).v(1).i(-16).bytes()},
      {"Bullet size beyond the end",
       Writer().tag("PHSP").v(3).b(PHYS_MESH).fl(0).b(0).i(0).v(1).i(0x7FFFFFF0).b(1).bytes()},
      {"unknown kind's count beyond the end", Writer().tag("PHSP").v(3).b(PHYS_MESH).fl(0).b(0).i(0).v(7).i(9).bytes()},
      {"unknown kind's count below 0", Writer().tag("PHSP").v(3).b(PHYS_MESH).fl(0).b(0).i(0).v(7).i(-1).bytes()},
      {"version 0 shape 0", Writer().tag("PHSP").v(0).b(0).b(PHYS_SHAPE).fl(0).i(0).raw(area, 72).bytes()},
      {"version 0 shape 14", Writer().tag("PHSP").v(0).b(0).b(PHYS_SHAPE).fl(0).i(14).raw(area, 72).bytes()},
      {"version 0 area cut", Writer().tag("PHSP").v(0).b(0).b(PHYS_SHAPE).fl(0).i(SHAPE_BALL).raw(area, 71).bytes()},
      {"bad universal mesh", Writer().tag("PHSP").v(3).b(PHYS_MESH).fl(0).b(1).v(9).bytes()},
  };
  for (const Case& c : cases) {
    // Starts as a valid ball, so the checks below show that a failed load leaves an empty part and
    // not the previous one.
    PhysPart p(Ball(1, Vec(0, 0, 0)), 1);
    EXPECT_FALSE(Load(p, c.bytes)) << c.name;
    EXPECT_EQ(p.type(), PHYS_NONE) << c.name;
    EXPECT_EQ(p.physMesh, nullptr) << c.name;
  }
}

TEST_F(PhysFileTest, PartialBodiesAndGroupsKeepWhatWasRead) {
  Bytes ball_part = Saved(PhysPart(Ball(1, Vec(0, 0, 0)), 2));
  // Parts inside a body have no tag of their own, so the 4 bytes are removed before the part is
  // embedded.
  ball_part.erase(ball_part.begin(), ball_part.begin() + 4);
  Bytes bad_part = Writer().v(9).bytes();
  Writer body;
  // Announces three parts and supplies a good one, one of unknown version 9 and another good one,
  // to show where reading stops.
  body.tag("PHYS").v(0).b(0).i(3).b(0).fl(6).raw(ball_part.data(), Int(ball_part.size()));
  body.raw(bad_part.data(), Int(bad_part.size())).raw(ball_part.data(), Int(ball_part.size()));
  PhysBody b;
  EXPECT_FALSE(Load(b, body.bytes()));
  // The list keeps the announced length, and the parts from the failure on stay empty.
  ASSERT_EQ(Elms(b), 3);
  EXPECT_EQ(b.parts[0].type(), PHYS_SHAPE);
  EXPECT_EQ(b.parts[1].type(), PHYS_NONE);
  EXPECT_EQ(b.parts[2].type(), PHYS_NONE) << "after the failure nothing is read";
  EXPECT_EQ(b.density, 6);

  // Impossible counts leave no parts at all. A count of 4 with one part present is accepted, so
  // four parts remain when the data runs out.
  for (Int count : {-1, 0x7FFFFFFF, 4}) {
    PhysBody c = RichBody();
    EXPECT_FALSE(Load(c, Writer().tag("PHYS").v(0).b(0).i(count).b(0).fl(1).raw(ball_part.data(), Int(ball_part.size())).bytes()))
        << count;
    EXPECT_EQ(Elms(c), count == 4 ? 4 : 0) << count;
  }
  PhysBody version1 = RichBody();
  EXPECT_FALSE(Load(version1, Writer().tag("PHYS").v(1).b(0).i(0).b(0).fl(1).bytes()));
  EXPECT_EQ(Elms(version1), 0);
  EXPECT_EQ(version1.density, 1);

  Bytes one = Saved(RichBody());
  one.erase(one.begin(), one.begin() + 4);
  Writer group;
  // The second body consists of version 1 alone, which is refused, and nothing follows for the
  // third; the group still keeps three entries.
  group.tag("PHSG").v(0).b(0).i(3).raw(one.data(), Int(one.size())).v(1);
  PhysGroup g;
  EXPECT_FALSE(Load(g, group.bytes()));
  ASSERT_EQ(Elms(g), 3);
  EXPECT_EQ(Elms(g.bodies[0]), 5);
  EXPECT_EQ(Elms(g.bodies[2]), 0);
  for (Int count : {-1, 1000000}) {
    PhysGroup h;
    // Gives the group something to lose, so that 0 afterwards shows the refused count cleared it.
    h.bodies.New();
    EXPECT_FALSE(Load(h, Writer().tag("PHSG").v(0).b(0).i(count).raw(one.data(), Int(one.size())).bytes()));
    EXPECT_EQ(Elms(h), 0);
  }
}

TEST_F(PhysFileTest, EveryTruncationFails) {
  PhysBody body = RichBody();
  Bytes bytes = Saved(body);
  // Goes through every length from the empty file to one byte short. The rich body makes the cuts
  // fall inside each kind of stored block.
  for (size_t n = 0; n < bytes.size(); n++) {
    Bytes cut(bytes.begin(), bytes.begin() + long(n));
    PhysBody b;
    EXPECT_FALSE(Load(b, cut)) << n;
  }
  PhysGroup group;
  group.bodies.New().parts.New().create(Ball(1, Vec(0, 0, 0)), 1);
  Bytes g = Saved(group);
  for (size_t n = 0; n < g.size(); n++) {
    PhysGroup h;
    EXPECT_FALSE(Load(h, Bytes(g.begin(), g.begin() + long(n)))) << n;
  }
}

TEST_F(PhysFileTest, LoadAddAveragesDensitiesAndAppends) {
  PhysBody add;
  add.density = 3;
  add.parts.New().create(MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)), 1);
  ASSERT_TRUE(add.parts.New().createConvexTry(Cube(), 1, false));
  Bytes bytes = Saved(add);

  PhysBody body;
  body.parts.New().create(Ball(1, Vec(0, 0, 0)), 1);
  File f(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(body.loadAdd(f));
  // The plain average of the two bodies, (1 + 3) / 2 = 2; weighting by their one and two parts
  // would give about 2.33.
  EXPECT_EQ(body.density, 2);
  ASSERT_EQ(Elms(body), 3);
  EXPECT_EQ(body.parts[2].type(), PHYS_CONVEX);
  // One mesh belongs to the hull in add and one to the hull appended to body; the balls and the
  // box have none.
  EXPECT_EQ(PhysMeshes.elms(), 2);
  // Three bytes are too few even for the tag, so the load fails before anything in the body
  // changes, unlike a plain load, which resets its target.
  File bad(bytes.data(), 3);
  EXPECT_FALSE(body.loadAdd(bad));
  EXPECT_EQ(Elms(body), 3) << "unchanged";
  PhysBody empty;
  File again(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(empty.loadAdd(again));
  EXPECT_EQ(empty.density, 3) << "a body without parts simply loads";
}
TEST_F(PhysFileTest, NamedFiles) {
  MVTest::TempDir dir;
  Str body_name = dir.file("body.phys").c_str(), group_name = dir.file("g.phsg").c_str(),
      part_name = dir.file("p.phsp").c_str(), absent = dir.file("absent").c_str();
  PhysBody body = RichBody();
  ASSERT_TRUE(body.save(body_name));
  PhysGroup group;
  group.bodies.New() = body;
  ASSERT_TRUE(group.save(group_name));
  ASSERT_TRUE(body.parts[1].save(part_name));
  // Missing folders are not created, so the save reports failure.
  EXPECT_FALSE(body.save(Str(dir.file("no/such/folder/b.phys").c_str())));

  PhysBody b;
  // Assigning a name loads the file, as load does, but with no result to test: the last check
  // shows that a failure ends the program.
  b = body_name;
  EXPECT_EQ(Saved(b), Saved(body));
  PhysGroup g;
  ASSERT_TRUE(g.load(group_name));
  EXPECT_EQ(Elms(g.bodies[0]), 5);
  PhysPart p;
  p = part_name;
  EXPECT_EQ(p.type(), PHYS_CONVEX);

  // b still holds five parts from the load above, so the zero count shows that a missing file
  // empties the target too.
  EXPECT_FALSE(b.load(absent));
  EXPECT_EQ(Elms(b), 0);
  EXPECT_FALSE(g.load(absent));
  EXPECT_EQ(Elms(g), 0);
  EXPECT_FALSE(p.load(absent));
  EXPECT_EQ(p.type(), PHYS_NONE);
  // Runs in a child process, so the exit does not end the test run; the error output has to
  // contain the file's name.
  EXPECT_EXIT(b = absent, testing::ExitedWithCode(255), "absent");
}
} // namespace phys_body_file_test

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "math/ball.h"
#include "math/box.h"
#include "math/matrix.h"
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"
#include "mesh/mesh_sweep.h"
#include "testing/math_near.h"
#include "testing/mesh_fixtures.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_sweep_test {
using MVTest::VecNear;

// One triangle in the plane y = h facing up (+y), covering x, z in 0..1.
void FloorTri(MeshBase& m, Flt h) {
  m.create(3, 0, 1, 0, 0);
  m.vtx.pos(0).set(0, h, 0);
  m.vtx.pos(1).set(0, h, 1);
  m.vtx.pos(2).set(1, h, 0);
  m.tri.ind(0).set(0, 1, 2);
}

TEST(MeshSweep, FacesAreMetOnlyFromTheirFront) {
  MeshBase floor;
  FloorTri(floor, 0);
  ASSERT_GT(GetNormal(floor.vtx.pos(0), floor.vtx.pos(1), floor.vtx.pos(2)).y, 0.99f);
  struct Row { const char* what; Vec start, move; Bool hit; Flt frac; } rows[] = {
      {"down onto the front", Vec(0.2f, 1, 0.2f), Vec(0, -2, 0), true, 0.5f},
      {"up from behind", Vec(0.2f, -1, 0.2f), Vec(0, 2, 0), false, 0},
      {"stops short", Vec(0.2f, 1, 0.2f), Vec(0, -0.5f, 0), false, 0},
      {"outside the outline", Vec(0.8f, 1, 0.8f), Vec(0, -2, 0), false, 0},
      {"starts 1e-4 behind", Vec(0.2f, -1e-4f, 0.2f), Vec(0, -1, 0), true, 0},
      {"starts 3e-4 behind", Vec(0.2f, -3e-4f, 0.2f), Vec(0, -1, 0), false, 0},
      {"along the plane", Vec(-1, 0, 0.2f), Vec(2, 0, 0), false, 0},
  };
  for (const Row& r : rows) {
    Flt frac = -1;
    Vec pos(9, 9, 9);
    Int face = -7;
    EXPECT_EQ(Sweep(r.start, r.move, floor, nullptr, &frac, &pos, &face), r.hit) << r.what;
    if (r.hit) {
      EXPECT_NEAR(frac, r.frac, 1e-6f) << r.what;
      EXPECT_EQ(face, 0) << r.what;
      EXPECT_TRUE(VecNear(pos, r.start + r.move * r.frac)) << r.what;
    } else {
      EXPECT_EQ(frac, -1) << r.what; // outputs untouched on a miss
      EXPECT_EQ(face, -7) << r.what;
    }
  }
  EXPECT_TRUE(Sweep(Vec(0.2f, 1, 0.2f), Vec(0, -2, 0), floor)); // every output may be null
}

// The faces' outlines count grown by the shape tests' tolerance (3.5e-5); far
// from the origin the point rounds onto the side itself. The quick bounds
// check before each face must rule none of these hits out.
TEST(MeshSweep, OutlineToleranceHoldsNearAndFar) {
  struct Row { Flt offset, outside; Bool hit; } rows[] = {
      {0, 2e-5f, true}, {0, 1e-3f, false}, {5000, 2e-5f, true}, {5000, 0.1f, false}, {-20000, 2e-5f, true},
  };
  for (const Row& r : rows) {
    MeshBase floor;
    FloorTri(floor, 0);
    floor.move(Vec(r.offset, r.offset, r.offset));
    // Just past side 2-0 (x = offset), straight down and slanted.
    for (const Vec& move : {Vec(0, -2, 0), Vec(0.5f, -2, 0.25f)}) {
      const Vec at(r.offset - r.outside, r.offset, r.offset + 0.3f);
      const Vec start = at - move * 0.5f;
      EXPECT_EQ(Sweep(start, move, floor), r.hit) << r.offset << " " << r.outside << " " << move.x;
    }
  }
}

// Two coincident floors as triangles 0 and 1 and a quad over them: the
// first tested (highest triangle index; triangles before quads) is reported.
TEST(MeshSweep, TiesGoToTheFaceTestedFirst) {
  MeshBase m;
  m.create(4, 0, 2, 1, 0);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(0, 0, 1), Vec(1, 0, 1), Vec(1, 0, 0)});
  m.tri.ind(0).set(0, 1, 3);
  m.tri.ind(1).set(0, 1, 3);
  m.quad.ind(0).set(0, 1, 2, 3);
  Int face = -1;
  ASSERT_TRUE(Sweep(Vec(0.2f, 1, 0.2f), Vec(0, -2, 0), m, nullptr, nullptr, nullptr, &face));
  EXPECT_EQ(face, 1);
  // Where only the quad lies, its code carries the sign bit.
  ASSERT_TRUE(Sweep(Vec(0.8f, 1, 0.8f), Vec(0, -2, 0), m, nullptr, nullptr, nullptr, &face));
  EXPECT_EQ(UInt(face), SIGN_BIT | 0u);
  // A nearer face wins whatever its place in the lists.
  MeshBase two;
  two.create(6, 0, 2, 0, 0);
  MVTest::MeshSetPositions(two, {Vec(0, 0.5f, 0), Vec(0, 0.5f, 1), Vec(1, 0.5f, 0), Vec(0, 0, 0), Vec(0, 0, 1),
                                 Vec(1, 0, 0)});
  two.tri.ind(0).set(0, 1, 2); // higher, tested last
  two.tri.ind(1).set(3, 4, 5);
  Flt frac = 0;
  ASSERT_TRUE(Sweep(Vec(0.2f, 1, 0.2f), Vec(0, -2, 0), two, nullptr, &frac, nullptr, &face));
  EXPECT_EQ(face, 0);
  EXPECT_NEAR(frac, 0.25f, 1e-6f);
}

// A quad bent along its diagonal c1-c3: as two triangles the motion meets
// the raised half where it is; as one plane it meets the plane of c0, c1, c3.
TEST(MeshSweep, QuadFlagChoosesPlaneOrTrianglePair) {
  MeshBase m;
  m.create(4, 0, 0, 1, 0);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(0, 0, 1), Vec(1, 1, 1), Vec(1, 0, 0)});
  m.quad.ind(0).set(0, 1, 2, 3);
  const Vec start(0.8f, 3, 0.8f), move(0, -6, 0);
  Vec as_pair, as_plane;
  ASSERT_TRUE(Sweep(start, move, m, nullptr, nullptr, &as_pair, nullptr, false));
  ASSERT_TRUE(Sweep(start, move, m, nullptr, nullptr, &as_plane, nullptr, true));
  EXPECT_NEAR(as_pair.y, 0.6f, 1e-5f); // triangle (c1, c2, c3): y = x + z - 1
  EXPECT_NEAR(as_plane.y, 0, 1e-5f);   // the plane of c0, c1, c3
}

// A unit floor quad at y = 0 in a mesh, moved up by 10 and scaled by 2.
struct PlacedFloor {
  Mesh   mesh;
  Matrix matrix;
  PlacedFloor() {
    MeshBase floor;
    floor.create(4, 0, 0, 1, 0);
    MVTest::MeshSetPositions(floor, {Vec(0, 0, 0), Vec(0, 0, 1), Vec(1, 0, 1), Vec(1, 0, 0)});
    floor.quad.ind(0).set(0, 1, 2, 3);
    mesh.add(floor);
    matrix.setScale(2);
    matrix.pos.set(0, 10, 0);
  }
};

TEST(MeshSweep, MatrixPlacesTheMeshAndMeshFormReportsInItsOwnSpace) {
  PlacedFloor f;
  const Vec start(1, 12, 1), move(0, -4, 0); // above (0.5, 0, 0.5) of the mesh
  Flt frac[3];
  Vec pos[3];
  Int face[3], part[3];
  ASSERT_TRUE(Sweep(start, move, f.mesh.parts[0].base, &f.matrix, &frac[0], &pos[0], &face[0]));
  ASSERT_TRUE(Sweep(start, move, static_cast<MeshLod&>(f.mesh), &f.matrix, &frac[1], &pos[1], &face[1], &part[1]));
  ASSERT_TRUE(Sweep(start, move, f.mesh, &f.matrix, &frac[2], &pos[2], &face[2], &part[2]));
  for (Int i = 0; i < 3; i++) {
    EXPECT_NEAR(frac[i], 0.5f, 1e-6f) << i;
    EXPECT_EQ(UInt(face[i]), SIGN_BIT) << i;
  }
  EXPECT_EQ(part[1], 0);
  EXPECT_EQ(part[2], 0);
  EXPECT_TRUE(VecNear(pos[0], Vec(1, 10, 1)));
  EXPECT_TRUE(VecNear(pos[1], Vec(1, 10, 1)));
  EXPECT_TRUE(VecNear(pos[2], Vec(0.5f, 0, 0.5f))); // the mesh's own space
  // The stored box gates the Mesh form: a mesh whose box was never set is missed.
  f.mesh.box.set(Vec(5, 5, 5), Vec(6, 6, 6));
  EXPECT_FALSE(Sweep(start, move, f.mesh, &f.matrix));
  EXPECT_TRUE(Sweep(start, move, static_cast<MeshLod&>(f.mesh), &f.matrix));
}

TEST(MeshSweep, NaNInStartOrMoveMeetsNothing) {
  PlacedFloor f;
  MeshGroup group;
  group.meshes(0).create(f.mesh);
  group.setBox();
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  const Vec good_start(0.5f, 1, 0.5f), good_move(0, -2, 0);
  struct Row { Vec start, move; } rows[] = {
      {Vec(nan, 1, 0.5f), good_move}, {Vec(0.5f, nan, 0.5f), good_move}, {good_start, Vec(0, nan, 0)},
      {good_start, Vec(nan, -2, nan)},
  };
  MeshBase& base = f.mesh.parts[0].base;
  ASSERT_TRUE(Sweep(good_start, good_move, base));
  ASSERT_TRUE(Sweep(good_start, good_move, f.mesh));
  ASSERT_TRUE(Sweep(good_start, good_move, group));
  for (const Row& r : rows) {
    Flt frac = 7;
    EXPECT_FALSE(Sweep(r.start, r.move, base, nullptr, &frac));
    EXPECT_FALSE(Sweep(r.start, r.move, base, &f.matrix, &frac));
    EXPECT_FALSE(Sweep(r.start, r.move, static_cast<MeshLod&>(f.mesh), nullptr, &frac));
    EXPECT_FALSE(Sweep(r.start, r.move, f.mesh, nullptr, &frac));
    EXPECT_FALSE(Sweep(r.start, r.move, group, nullptr, &frac));
    EXPECT_EQ(frac, 7);
  }
  EXPECT_FALSE(PosPointMeshY(Vec2(nan, 0.5f), base));
  EXPECT_FALSE(PosPointMeshZ(Vec2(0.5f, nan), base));
}

// A grid over x, z in 0..4 whose height is the plane y = 0.5 + 0.25 x - 0.5 z.
Flt SlopeHeight(Flt x, Flt z) { return 0.5f + 0.25f * x - 0.5f * z; }
void SlopedGrid(MeshBase& m) {
  m.createPlane(9, 9);          // (0,0)..(1,1) in x-y, facing -z
  m.transform(Matrix3().setRotateX(Flt(PI_2))); // y to z: now in x-z, facing +y
  m.scale(Vec(4, 1, 4));
  for (Int i = 0; i < m.vtxs(); i++) m.vtx.pos(i).y = SlopeHeight(m.vtx.pos(i).x, m.vtx.pos(i).z);
}

TEST(MeshSweep, HeightOverSlopedGridIsTheAnalyticHeight) {
  MeshBase grid;
  SlopedGrid(grid);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.01f, 3.99f);
  for (Int i = 0; i < 200; i++) {
    const Vec2 xz(u(rng), u(rng));
    Vec pos;
    Int face = -1;
    ASSERT_TRUE(PosPointMeshY(xz, grid, &pos, &face)) << xz.x << " " << xz.y;
    EXPECT_NEAR(pos.y, SlopeHeight(xz.x, xz.y), 2e-5f);
    EXPECT_NEAR(pos.x, xz.x, 1e-6f);
    EXPECT_NEAR(pos.z, xz.y, 1e-6f);
    EXPECT_NE(face, -1);
  }
  EXPECT_FALSE(PosPointMeshY(Vec2(4.5f, 2), grid));  // outside the x-z extent
  EXPECT_FALSE(PosPointMeshY(Vec2(2, -0.5f), grid));
  // A given box replaces the mesh's: one lying below the surface misses it.
  Box low(Vec(0, -10, 0), Vec(4, -5, 4));
  EXPECT_FALSE(PosPointMeshY(Vec2(2, 2), grid, nullptr, nullptr, &low));
}

// A wall in the plane z = 1 + 0.5 x facing -z, met by PosPointMeshZ from before it.
TEST(MeshSweep, DepthQueryMeetsTheFirstSurfaceAlongZ) {
  MeshBase wall;
  wall.createPlane(3, 3); // (0,0)..(1,1) in x-y, facing -z
  for (Int i = 0; i < wall.vtxs(); i++) wall.vtx.pos(i).z = 1 + 0.5f * wall.vtx.pos(i).x;
  Mesh mesh;
  mesh.add(wall);
  MeshGroup group;
  group.meshes(0).create(mesh);
  group.setBox();
  Vec pos;
  ASSERT_TRUE(PosPointMeshZ(Vec2(0.5f, 0.5f), wall, &pos));
  EXPECT_NEAR(pos.z, 1.25f, 1e-5f);
  Int part = -1, mesh_index = -1;
  ASSERT_TRUE(PosPointMeshZ(Vec2(0.5f, 0.5f), mesh, &pos, nullptr, &part));
  EXPECT_NEAR(pos.z, 1.25f, 1e-5f);
  EXPECT_EQ(part, 0);
  ASSERT_TRUE(PosPointMeshZ(Vec2(0.5f, 0.5f), group, &pos, nullptr, &part, &mesh_index));
  EXPECT_EQ(mesh_index, 0);
  EXPECT_FALSE(PosPointMeshZ(Vec2(1.5f, 0.5f), wall));
  EXPECT_FALSE(PosPointMeshY(Vec2(0.5f, 1.2f), wall)); // a wall has no top
}

// Two stacked floors in two meshes of a group (the upper one at y = 1 in mesh 0, the
// lower at y = 0 in mesh 1, each in its part 1 after an empty part 0).
TEST(MeshSweep, GroupReportsTheNearestMeshAndPart) {
  MeshGroup group;
  for (Flt h : {1.0f, 0.0f}) {
    Mesh& mesh = group.meshes(group.meshes.elms());
    MeshBase floor;
    FloorTri(floor, h);
    mesh.parts.setNum(2);
    mesh.parts[1].base.create(floor, ~0u);
    mesh.setBox();
  }
  group.setBox(false);
  Int face = -1, part = -1, mesh_index = -1;
  Vec pos;
  ASSERT_TRUE(PosPointMeshY(Vec2(0.2f, 0.2f), group, &pos, &face, &part, &mesh_index));
  EXPECT_EQ(mesh_index, 0);
  EXPECT_EQ(part, 1);
  EXPECT_EQ(face, 0);
  EXPECT_NEAR(pos.y, 1, 1e-6f);
  // From below, against both normals: nothing.
  EXPECT_FALSE(Sweep(Vec(0.2f, -1, 0.2f), Vec(0, 3, 0), group));
  // A group box that misses the motion hides every mesh.
  group.box.set(Vec(5, 5, 5), Vec(6, 6, 6));
  EXPECT_FALSE(PosPointMeshY(Vec2(0.2f, 0.2f), group));
}

// The reference: rays against every face in double precision, the faces in
// the order the sweep tests them (triangles last to first, then quads last to
// first as (c0, c1, c3) and (c1, c2, c3)), the front side only, a strictly
// smaller fraction replacing the best. Rays passing within 1e-3 of an edge
// of a face they meet are left out (the two tests' tolerances differ there).
struct BruteHit {
  bool   hit = false, near_edge = false;
  double frac = 0;
  int    face = -1;
};
void BruteTri(const Vec& s, const Vec& m, const Vec& a, const Vec& b, const Vec& c, int face, BruteHit& best) {
  const VecD S(s.x, s.y, s.z), M(m.x, m.y, m.z), A(a.x, a.y, a.z), B(b.x, b.y, b.z), C(c.x, c.y, c.z);
  const VecD n = Cross(B - A, C - A);
  const double len = n.length();
  if (len <= 0) return;
  const VecD N = n / len;
  const double along = Dot(M, N), dist = Dot(S - A, N);
  if (!(along < 0) || dist < 0 || dist + along > 0) return;
  const double t = -dist / along;
  const VecD p = S + M * t;
  // Signed distances of p inside each side, in the face's plane.
  const VecD corners[3] = {A, B, C};
  double inside = 1e30;
  for (int k = 0; k < 3; k++) {
    const VecD& e0 = corners[k];
    const VecD& e1 = corners[(k + 1) % 3];
    VecD side = Cross(N, e1 - e0);
    side.normalize();
    inside = std::min(inside, Dot(p - e0, side));
  }
  if (inside < -1e-3) return;
  if (inside < 1e-3) { best.near_edge = true; return; }
  if (best.hit && !(t < best.frac)) return;
  best.hit = true;
  best.frac = t;
  best.face = face;
}
BruteHit BruteSweep(const Vec& s, const Vec& m, const MeshBase& mesh) {
  BruteHit best;
  const Vec* p = mesh.vtx.pos();
  for (int i = mesh.tris() - 1; i >= 0; i--) {
    const VecI& t = mesh.tri.ind(i);
    BruteTri(s, m, p[t.x], p[t.y], p[t.z], i, best);
  }
  for (int i = mesh.quads() - 1; i >= 0; i--) {
    const VecI4& q = mesh.quad.ind(i);
    const int code = int(UInt(i) | SIGN_BIT);
    BruteTri(s, m, p[q.x], p[q.y], p[q.w], code, best);
    BruteTri(s, m, p[q.y], p[q.z], p[q.w], code, best);
  }
  return best;
}

TEST(MeshSweep, RandomRaysAgreeWithBruteForce) {
  // A cube sphere (quads) and a triangulated copy with a second sphere inside:
  // nearer and farther faces, both lists.
  MeshBase quads, mixed, inner;
  quads.create(Ball(1, Vec(0, 0, 0)), 0, 6);
  mixed.create(Ball(1, Vec(0, 0, 0)), 0, 5);
  mixed.quadToTri(2);
  inner.create(Ball(0.4f, Vec(0.1f, 0, 0)), 0, 4);
  mixed += inner;
  ASSERT_GT(mixed.tris(), 0);
  ASSERT_GT(mixed.quads(), 0);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  Int compared = 0, hits = 0;
  for (const MeshBase* mesh : {&quads, &mixed}) {
    for (Int i = 0; i < 2000; i++) {
      Vec s(u(rng), u(rng), u(rng)), target(u(rng) * 0.5f, u(rng) * 0.5f, u(rng) * 0.5f);
      s.normalize();
      s *= 2.5f;
      const Vec m = (target - s) * 2;
      const BruteHit ref = BruteSweep(s, m, *mesh);
      if (ref.near_edge) continue;
      compared++;
      Flt frac;
      Int face;
      const Bool hit = Sweep(s, m, *mesh, nullptr, &frac, nullptr, &face);
      ASSERT_EQ(hit, ref.hit) << i;
      if (!hit) continue;
      hits++;
      EXPECT_EQ(face, ref.face) << i;
      EXPECT_NEAR(frac, ref.frac, 1e-5) << i;
    }
  }
  EXPECT_GT(compared, 3000);
  EXPECT_GT(hits, 3000);
}

// Render buffers live on the stand-in display's device.
class MeshSweepRenderTest : public MVTest::StandInDisplayTest {};

TEST_F(MeshSweepRenderTest, PartWithoutEditableDataIsSweptThroughItsBuffers) {
  MeshBase floor;
  FloorTri(floor, 0);
  Mesh mesh;
  mesh.add(floor);
  mesh.add(floor); // part 1, lifted to y = 1
  mesh.parts[1].base.move(Vec(0, 1, 0));
  for (Int i = 0; i < mesh.parts.elms(); i++) {
    MeshPart& part = mesh.parts[i];
    ASSERT_TRUE(part.render.create(part.base, ~0u, false, false));
    part.delBase();
  }
  mesh.box.set(Vec(0, 0, 0), Vec(1, 1, 1));
  Flt frac = 0;
  Int face = -1, part = -1;
  Vec pos;
  ASSERT_TRUE(Sweep(Vec(0.2f, 3, 0.2f), Vec(0, -4, 0), mesh, nullptr, &frac, &pos, &face, &part));
  EXPECT_EQ(part, 1);
  EXPECT_EQ(face, 0);
  EXPECT_NEAR(frac, 0.5f, 1e-6f);
  EXPECT_TRUE(VecNear(pos, Vec(0.2f, 1, 0.2f)));
  ASSERT_TRUE(Sweep(Vec(0.2f, 3, 0.2f), Vec(0, -4, 0), mesh.parts[0].render, nullptr, &frac, &pos, &face));
  EXPECT_NEAR(frac, 0.75f, 1e-6f);
  // Both buffers are unlocked again.
  EXPECT_EQ(mesh.parts[0].render.vb.lockMode(), LOCK_NONE);
  EXPECT_EQ(mesh.parts[0].render.ib.lockMode(), LOCK_NONE);

  // A render without positions never hits.
  MeshRender no_pos;
  ASSERT_TRUE(no_pos.create(3, 1, VTX_NRM, false));
  ASSERT_EQ(no_pos.vtxOfs(VTX_POS), -1);
  EXPECT_FALSE(Sweep(Vec(0.2f, 3, 0.2f), Vec(0, -4, 0), no_pos));
}

// Index buffers are not checked when filled: an index past the vertices
// names no face instead of reading outside the buffer.
TEST_F(MeshSweepRenderTest, IndexPastTheVerticesNamesNoFace) {
  MeshBase floor;
  FloorTri(floor, 0);
  MeshRender r;
  ASSERT_TRUE(r.create(floor, ~0u, false, false));
  UShort* ind = static_cast<UShort*>(r.ib.lock(LOCK_WRITE));
  ASSERT_NE(ind, nullptr);
  ASSERT_TRUE(r.ib.bit16());
  ind[0] = 0, ind[1] = 1, ind[2] = 60000;
  r.ib.unlock();
  EXPECT_FALSE(Sweep(Vec(0.2f, 1, 0.2f), Vec(0, -2, 0), r));
}
} // namespace mesh_sweep_test

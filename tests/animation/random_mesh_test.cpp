#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "animation/cskeleton.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "math/random_seeds.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace {
// Keeps the global generator of the other tests as it was.
// The mesh's buffers live on the stand-in display's device.
struct RandomMeshTest : MVTest::StandInDisplayTest {
  Randomizer saved = Random;
  ~RandomMeshTest() override { Random = saved; }
};

void ExpectNear(const Vec& a, const Vec& b, Flt eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The inside point of a triangle drawn from ref, as the samplers define it.
Vec TriPoint(Randomizer& ref, const Vec& p0, const Vec& p1, const Vec& p2) {
  Flt u1 = ref.f(), u2 = ref.f();
  if (u1 + u2 > 1) u1 = 1 - u1, u2 = 1 - u2;
  return p0 + (p1 - p0) * u1 + (p2 - p0) * u2;
}

// Skeleton of two bones: the root moves by (100, 0, 0), bone 0 by (0, 10, 0),
// bone 1 by (0, 0, 1000).
struct TwoBones {
  Skeleton  skeleton;
  CSkeleton skel;
  TwoBones() {
    skeleton.bones.setNum(2);
    skel.create(&skeleton, 1, Matrix(Vec(100, 0, 0)));
    skel.bone(0).matrix() = Matrix(Vec(0, 10, 0));
    skel.bone(1).matrix() = Matrix(Vec(0, 0, 1000));
  }
};

// A render mesh of the given positions and triangle indices; the bone bytes
// and weight are the same for every vertex.
void MakeRender(MeshRender& r, const std::vector<Vec>& pos, const std::vector<UInt>& ind, UInt flag,
                VecB4 bones = VecB4(0), Flt weight = 1) {
  ASSERT_TRUE(r.create(Int(pos.size()), Int(ind.size() / 3), flag, false));
  Byte* v = static_cast<Byte*>(r.vb.lock(LOCK_WRITE));
  for (size_t i = 0; i < pos.size(); i++) {
    Byte* e = v + i * r.vb.vtxSize();
    if (r.vtxOfs(VTX_POS) >= 0) std::memcpy(e + r.vtxOfs(VTX_POS), &pos[i], sizeof(Vec));
    if (r.vtxOfs(VTX_MATRIX) >= 0) std::memcpy(e + r.vtxOfs(VTX_MATRIX), &bones, 4);
    if (r.vtxOfs(VTX_BLEND) >= 0) std::memcpy(e + r.vtxOfs(VTX_BLEND), &weight, 4);
  }
  r.vb.unlock();
  Byte* b = static_cast<Byte*>(r.ib.lock(LOCK_WRITE));
  for (size_t i = 0; i < ind.size(); i++) {
    if (r.ib.bit16()) {
      UShort s = UShort(ind[i]);
      std::memcpy(b + i * 2, &s, 2);
    } else {
      std::memcpy(b + i * 4, &ind[i], 4);
    }
  }
  r.ib.unlock();
}

TEST_F(RandomMeshTest, MeshBaseWithoutFacesDrawsNothing) {
  MeshBase empty, vertices_only(3, 2, 0, 0, 0);
  for (const MeshBase* m : {&empty, &vertices_only}) {
    Random = Randomizer(1, 2, 3);
    Randomizer r(4, 5, 6);
    EXPECT_EQ(r(*m, null), Vec(0, 0, 0));
    EXPECT_TRUE(SameState(Random, Randomizer(1, 2, 3)));
    EXPECT_TRUE(SameState(r, Randomizer(4, 5, 6)));
  }
}

// One triangle and one quad: the face is Random() % 2, then the point's
// draws follow, all from the global generator.
TEST_F(RandomMeshTest, MeshBaseFollowsTheDrawsOfTheGlobalGenerator) {
  MeshBase m(7, 0, 1, 1, 0);
  const Vec p[7] = {Vec(0, 0, 0), Vec(2, 0, 0), Vec(0, 3, 1),                  // the triangle
                    Vec(0, 0, 5), Vec(4, 0, 5), Vec(4, 1, 5), Vec(0, 3, 5)};   // the quad
  for (Int i = 0; i < 7; i++) m.vtx.pos(i) = p[i];
  m.tri.ind(0) = VecI(0, 1, 2);
  m.quad.ind(0) = VecI4(3, 4, 5, 6);
  Int faces[2] = {};
  for (UInt seed = 1; seed <= 40; seed++) {
    Random = Randomizer(seed, seed * 7, seed * 13);
    Randomizer ref = Random, r(9, 9, 9);
    Vec got = r(m, null);
    Vec want;
    if (ref() % 2 == 0) {
      faces[0]++;
      want = TriPoint(ref, p[0], p[1], p[2]);
    } else {
      faces[1]++;
      // Areas 6 (corners 3, 4, 6) and 2 (corners 4, 5, 6).
      want = 6 >= ref.f() * 8 ? TriPoint(ref, p[3], p[4], p[6]) : TriPoint(ref, p[4], p[5], p[6]);
    }
    ExpectNear(got, want);
    EXPECT_TRUE(SameState(Random, ref)) << seed;
    EXPECT_TRUE(SameState(r, Randomizer(9, 9, 9))) << "the calling generator is not used";
  }
  EXPECT_GT(faces[0], 5);
  EXPECT_GT(faces[1], 5);
}

// Faces are picked by index: a tiny and a huge triangle get half each.
TEST_F(RandomMeshTest, MeshBaseFacesArePickedByIndexNotArea) {
  MeshBase m(6, 0, 2, 0, 0);
  const Vec p[6] = {Vec(0, 0, 0), Vec(0.01f, 0, 0), Vec(0, 0.01f, 0),
                    Vec(0, 0, 10), Vec(100, 0, 10), Vec(0, 100, 10)};
  for (Int i = 0; i < 6; i++) m.vtx.pos(i) = p[i];
  m.tri.ind(0) = VecI(0, 1, 2);
  m.tri.ind(1) = VecI(3, 4, 5);
  Random = Randomizer(2, 7, 1);
  Int tiny = 0;
  for (Int i = 0; i < 4000; i++) tiny += Random(m, null).z == 0;
  EXPECT_NEAR(tiny, 2000, 200);
}

// Inside a quad, the two triangles of the split are chosen by area (6 : 2).
TEST_F(RandomMeshTest, MeshBaseQuadPointsAreInsideAndWeightedByArea) {
  MeshBase m(4, 0, 0, 1, 0);
  const Vec p[4] = {Vec(0, 0, 0), Vec(4, 0, 0), Vec(4, 1, 0), Vec(0, 3, 0)};
  for (Int i = 0; i < 4; i++) m.vtx.pos(i) = p[i];
  m.quad.ind(0) = VecI4(0, 1, 2, 3);
  Random = Randomizer(3, 3, 3);
  Int in_first = 0;
  const Int n = 8000;
  for (Int i = 0; i < n; i++) {
    Vec v = Random(m, null);
    ASSERT_EQ(v.z, 0);
    ASSERT_GE(v.x, -1e-5f);
    ASSERT_GE(v.y, -1e-5f);
    ASSERT_LE(v.x, 4 + 1e-5f);
    // Inside the quad: below the edge from (4, 1) to (0, 3).
    ASSERT_LE(v.y, 3 - 0.5f * v.x + 1e-4f);
    in_first += v.x / 4 + v.y / 3 <= 1;
  }
  EXPECT_NEAR(Dbl(in_first) / n, 0.75, 0.02);
}

TEST_F(RandomMeshTest, MeshBaseSkinsByTheMainBone) {
  TwoBones b;
  const Vec P(1, 2, 3);
  struct Row { VecB4 bones; Flt weight; Vec want; };
  const Row rows[] = {
      {VecB4(2, 1, 0, 0), 0.7f, P + Vec(0, 0, 1000)},  // first byte: bone 1
      {VecB4(2, 1, 0, 0), 0.5f, P + Vec(0, 0, 1000)},  // 0.5 still takes the first
      {VecB4(2, 1, 0, 0), 0.3f, P + Vec(0, 10, 0)},    // the second byte: bone 0
      {VecB4(1, 2, 0, 0), 0.49f, P + Vec(0, 0, 1000)}, // the byte equal to the bone count: the last bone
      {VecB4(0, 1, 0, 0), 0.9f, P + Vec(100, 0, 0)},   // byte 0: the root
      {VecB4(5, 1, 0, 0), 1.0f, P + Vec(100, 0, 0)},   // no such bone: the root
      {VecB4(1, 255, 0, 0), 0.0f, P + Vec(100, 0, 0)},
  };
  for (const Row& row : rows) {
    // A triangle of three equal corners, so the point is the skinned position itself.
    MeshBase m(3, 0, 1, 0, VTX_MATRIX | VTX_BLEND);
    for (Int i = 0; i < 3; i++) {
      m.vtx.pos(i) = P;
      m.vtx.matrix(i) = row.bones;
      m.vtx.blend(i) = row.weight;
    }
    m.tri.ind(0) = VecI(0, 1, 2);
    EXPECT_EQ(Random(m, &b.skel), row.want) << Int(row.bones.x) << " " << Int(row.bones.y) << " " << row.weight;
    EXPECT_EQ(Random(m, null), P) << "no skeleton: bind pose";
  }
  MeshBase unskinned(3, 0, 1, 0, VTX_MATRIX); // bone bytes but no weights
  for (Int i = 0; i < 3; i++) unskinned.vtx.pos(i) = P, unskinned.vtx.matrix(i) = VecB4(1, 1, 0, 0);
  unskinned.tri.ind(0) = VecI(0, 1, 2);
  EXPECT_EQ(Random(unskinned, &b.skel), P);
}

TEST_F(RandomMeshTest, MeshBaseCorruptFaceGivesZero) {
  MeshBase m(3, 0, 1, 0, 0);
  for (Int i = 0; i < 3; i++) m.vtx.pos(i) = Vec(1, 1, 1);
  for (VecI bad : {VecI(0, 1, 3), VecI(-1, 0, 1)}) {
    m.tri.ind(0) = bad;
    EXPECT_EQ(Random(m, null), Vec(0, 0, 0));
  }
}

// The triangle comes from the global generator, its point from the caller's.
TEST_F(RandomMeshTest, MeshRenderSplitsItsDrawsBetweenGenerators) {
  MeshRender mr;
  const std::vector<Vec> pos = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(5, 5, 5), Vec(6, 5, 5), Vec(5, 5, 7)};
  MakeRender(mr, pos, {0, 1, 2, 3, 4, 5}, VTX_POS | VTX_NRM);
  for (UInt seed = 1; seed <= 20; seed++) {
    Random = Randomizer(seed, 2, 3);
    Randomizer r(7, seed, 8), global = Random, local = r;
    Vec got = r(mr, null);
    UInt tri = global() % 2;
    Vec want = TriPoint(local, pos[tri * 3], pos[tri * 3 + 1], pos[tri * 3 + 2]);
    ExpectNear(got, want);
    EXPECT_TRUE(SameState(Random, global)) << "one draw from the global generator";
    EXPECT_TRUE(SameState(r, local)) << "two draws from the caller's";
  }
  EXPECT_EQ(mr.vb.lockMode(), LOCK_NONE);
  EXPECT_EQ(mr.ib.lockMode(), LOCK_NONE);
}

TEST_F(RandomMeshTest, MeshRenderReads32BitIndices) {
  MeshRender mr;
  std::vector<Vec> pos(65539, Vec(0, 0, 0));
  pos[65536] = Vec(1, 1, 1), pos[65537] = Vec(2, 1, 1), pos[65538] = Vec(1, 2, 1);
  MakeRender(mr, pos, {65536, 65537, 65538}, VTX_POS);
  ASSERT_FALSE(mr.ib.bit16());
  for (Int i = 0; i < 50; i++) {
    Vec v = Random(mr, null);
    ASSERT_EQ(v.z, 1);
    ASSERT_GE(v.x, 1);
    ASSERT_GE(v.y, 1);
    ASSERT_LE(v.x + v.y, 3 + 1e-5f);
  }
}

TEST_F(RandomMeshTest, MeshRenderWithoutUsableDataGivesZero) {
  const std::vector<Vec> tri = {Vec(1, 1, 1), Vec(2, 1, 1), Vec(1, 2, 1)};
  MeshRender no_tris, no_pos, no_buffers, no_index_buffer, bad_index, short_indices;
  MakeRender(no_tris, tri, {}, VTX_POS);
  MakeRender(no_pos, tri, {0, 1, 2}, VTX_NRM);
  no_buffers.tri_count = 1, no_buffers.vtx_flag = VTX_POS;
  MakeRender(no_index_buffer, tri, {0, 1, 2}, VTX_POS);
  no_index_buffer.ib.del();
  MakeRender(bad_index, tri, {0, 1, 3}, VTX_POS);
  MakeRender(short_indices, tri, {0, 1, 2}, VTX_POS);
  short_indices.tri_count = 2;
  struct Row { MeshRender* mesh; const char* name; Bool draws; };
  const Row rows[] = {{&no_tris, "no triangles", false},    {&no_pos, "no positions", false},
                      {&no_buffers, "no buffers", false},   {&no_index_buffer, "no index buffer", false},
                      {&bad_index, "index past the vertices", true}, {&short_indices, "too few indices", true}};
  for (const Row& row : rows) {
    Random = Randomizer(1, 2, 3);
    Randomizer r(4, 5, 6);
    EXPECT_EQ(r(*row.mesh, null), Vec(0, 0, 0)) << row.name;
    EXPECT_TRUE(SameState(r, Randomizer(4, 5, 6))) << row.name;
    if (!row.draws) {
      EXPECT_TRUE(SameState(Random, Randomizer(1, 2, 3))) << row.name;
    }
    EXPECT_EQ(row.mesh->vb.lockMode(), LOCK_NONE) << row.name;
    EXPECT_EQ(row.mesh->ib.lockMode(), LOCK_NONE) << row.name;
  }
}

TEST_F(RandomMeshTest, MeshRenderSkinsThroughTheBoneGroupOfTheTriangle) {
  TwoBones b;
  const Vec P(1, 2, 3);
  MeshRender mr;
  // Two triangles of equal corners; every vertex names local bone 1 with weight 1.
  MakeRender(mr, std::vector<Vec>(6, P), {0, 1, 2, 3, 4, 5}, VTX_POS | VTX_MATRIX | VTX_BLEND, VecB4(1, 0, 0, 0), 1);
  Random = FIRST_DRAW_ZERO; // triangle 0
  EXPECT_EQ(Random(mr, &b.skel), P + Vec(0, 10, 0)) << "no groups: byte 1 is bone 0";
  EXPECT_EQ(Random(mr, null), P);

  mr.splits.setNum(2);
  mr.splits[0].tris = 1;
  mr.splits[0].bone[1] = 2; // bone 1
  mr.splits[1].tris = 1;
  mr.splits[1].bone[1] = 0; // the root
  Random = FIRST_DRAW_ZERO;
  EXPECT_EQ(Random(mr, &b.skel), P + Vec(0, 0, 1000));
  Random = FIRST_DRAW_ONES; // 0xFFFFFFFF % 2: triangle 1
  EXPECT_EQ(Random(mr, &b.skel), P + Vec(100, 0, 0));

  // Weight below 0.5 takes the second byte, remapped as well.
  MakeRender(mr, std::vector<Vec>(3, P), {0, 1, 2}, VTX_POS | VTX_MATRIX | VTX_BLEND, VecB4(1, 3, 0, 0), 0.25f);
  mr.splits.setNum(1);
  mr.splits[0].tris = 1;
  mr.splits[0].bone[3] = 1;
  EXPECT_EQ(Random(mr, &b.skel), P + Vec(0, 10, 0));
}

TEST_F(RandomMeshTest, MeshPicksAPartWithTheCallersGenerator) {
  Mesh empty;
  Randomizer r(4, 5, 6);
  Random = Randomizer(1, 2, 3);
  EXPECT_EQ(r(empty, null), Vec(0, 0, 0));
  EXPECT_TRUE(SameState(r, Randomizer(4, 5, 6)));
  EXPECT_TRUE(SameState(Random, Randomizer(1, 2, 3)));

  // Part 0 has editable faces at A; part 1 only a render mesh at B.
  const Vec A(1, 0, 0), B(0, 0, 2);
  Mesh mesh;
  mesh.create(2);
  mesh.parts[0].base.create(3, 0, 1, 0, 0);
  for (Int i = 0; i < 3; i++) mesh.parts[0].base.vtx.pos(i) = A;
  mesh.parts[0].base.tri.ind(0) = VecI(0, 1, 2);
  MakeRender(mesh.parts[0].render, std::vector<Vec>(3, B * 10), {0, 1, 2}, VTX_POS); // not used: the base has faces
  MakeRender(mesh.parts[1].render, std::vector<Vec>(3, B), {0, 1, 2}, VTX_POS);

  Randomizer first = FIRST_DRAW_ZERO, second = FIRST_DRAW_ONES;
  EXPECT_EQ(first(mesh, null), A);
  EXPECT_EQ(second(mesh, null), B);
  EXPECT_EQ(Random(mesh.parts[1], null), B);
}
} // namespace

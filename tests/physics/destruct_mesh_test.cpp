// Destructible meshes: cutting into convex parts, islands, joints between
// touching parts, "DSTR" files and the cache. The random planes come from
// the global generator, seeded by every test: results depend on the seed.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "file/file.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/random.h"
#include "graphics/color.h"
#include "graphics/obj_matrix.h"
#include "graphics/shader.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "mesh/draw_lists.h"
#include "mesh/mesh.h"
#include "physics/destruct_mesh.h"
#include "physics/world_fixture.h"
#include "testing/lod_choice.h"
#include "testing/math_near.h"
#include "testing/mesh_solid.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

namespace destruct_mesh_test {
using namespace MV;
using PhysicsTest::LiveWorldTest;

class DestructMeshTest : public LiveWorldTest {
 protected:
  void SetUp() override {
    LiveWorldTest::SetUp();
    display.emplace();
    MVTest::NoteLodChoices(true); // no shader files: no techniques chosen
    ResourceLoader<Material> = MVTest::BlankMaterial;
    cap = Materials(u"cap.mtrl");
  }
  void TearDown() override {
    cap.clear();
    ResourceLoader<Material> = nullptr;
    MVTest::NoteLodChoices(false);
    display.reset();
    LiveWorldTest::TearDown();
  }
  std::optional<MVTest::StandInDisplay> display;
  MaterialPtr                           cap;
};

void Seed(UInt s) { Random = Randomizer(s, s * 7 + 1, s * 13 + 5); }

// Axis-aligned boxes, each as six unwelded 2x2 grids with normals and
// texture coordinates, in one part; `lods` copies of it as levels.
void Boxes(Mesh& mesh, std::initializer_list<MV::Box> boxes, Int lods = 1) {
  MeshBase all;
  for (const MV::Box& b : boxes) {
    MeshBase one;
    one.create(b, VTX_NRM | VTX_TEX0, 2);
    all.add(one, ~0u);
  }
  mesh.del();
  mesh.add(all);
  mesh.setBox();
  for (Int l = 1; l < lods; l++) {
    MeshLod& lod = mesh.newLod();
    lod.dist2 = Flt(l * 100);
    lod.parts.setNum(1);
    lod.parts[0].base.create(all, ~0u);
  }
}

double HullVolume(const DestructMesh::Part& part) {
  MeshBase m;
  m.create(part.phys);
  return std::fabs(MVTest::SignedVolume(m));
}
double MeshVolume(const DestructMesh::Part& part) {
  MeshBase m;
  m.create(part.mesh, VTX_POS, false);
  return MVTest::SignedVolume(m);
}

// Bodies of a mesh: faces joined through shared corners (positions within 1e-4).
int Bodies(const MeshBase& m) {
  std::vector<int> root(m.vtxs());
  for (int i = 0; i < m.vtxs(); i++) root[i] = i;
  auto find = [&](int v) {
    while (root[v] != v) v = root[v] = root[root[v]];
    return v;
  };
  auto join = [&](int a, int b) { root[find(a)] = find(b); };
  for (int i = 0; i < m.vtxs(); i++)
    for (int j = 0; j < i; j++)
      if (Dist2(m.vtx.pos(i), m.vtx.pos(j)) < 1e-8f) join(i, j);
  for (int f = 0; f < m.faces(); f++) {
    int c[4], n = MVTest::FaceCorners(m, f, c);
    for (int k = 1; k < n; k++) join(c[0], c[k]);
  }
  int bodies = 0;
  for (int i = 0; i < m.vtxs(); i++) bodies += find(i) == i;
  return bodies;
}

TEST_F(DestructMeshTest, NoCutsLeaveItEmpty) {
  Mesh cube;
  Boxes(cube, {MV::Box(Vec(0, 0, 0), Vec(1, 1, 1))});
  for (Int cuts : {0, -3}) {
    Seed(1);
    DestructMesh d;
    d.create(cube, cuts, cap, 1, 0, false);
    EXPECT_EQ(d.parts(), 0) << cuts;
    EXPECT_EQ(d.joints(), 0) << cuts;
  }
}

// A convex source: every piece is convex, so the hulls add up to the
// source's volume, and the piece count stays within what the mode allows.
TEST_F(DestructMeshTest, CutsMakeConvexPartsThatFillTheSource) {
  Mesh cube;
  Boxes(cube, {MV::Box(Vec(0, 0, 0), Vec(2, 1, 1))});
  const struct { Int cuts; Bool biggest; Int most; } rows[] = {
      {1, false, 2}, {3, false, 8}, {4, false, 16}, {3, true, 4}, {6, true, 7},
  };
  for (const auto& r : rows)
    for (UInt seed : {3u, 4u}) {
      SCOPED_TRACE(testing::Message() << r.cuts << (r.biggest ? " biggest" : " all") << " seed " << seed);
      Seed(seed);
      DestructMesh d;
      d.create(cube, r.cuts, cap, 1, 0, r.biggest);
      ASSERT_GE(d.parts(), 2);
      EXPECT_LE(d.parts(), r.most);
      double hulls = 0, meshes = 0;
      for (Int i = 0; i < d.parts(); i++) {
        DestructMesh::Part& p = d.part(i);
        EXPECT_EQ(p.phys.type(), PHYS_CONVEX);
        hulls += HullVolume(p), meshes += MeshVolume(p);
        ASSERT_GT(p.mesh.parts.elms(), 0);
        for (Int k = 0; k < p.mesh.parts.elms(); k++) {
          EXPECT_FALSE(p.mesh.parts[k].base.is()) << "render data only";
          EXPECT_TRUE(p.mesh.parts[k].render.is());
        }
      }
      EXPECT_NEAR(hulls, 2, 1e-3);
      EXPECT_NEAR(meshes, 2, 1e-3);
      // Every part touches another through a cut.
      std::vector<bool> joined(d.parts());
      for (Int i = 0; i < d.joints(); i++) {
        const DestructMesh::Joint& j = d.joint(i);
        EXPECT_GT(j.a, j.b);
        ASSERT_LT(j.a, d.parts());
        ASSERT_GE(j.b, 0);
        joined[j.a] = joined[j.b] = true;
      }
      for (Int i = 0; i < d.parts(); i++) EXPECT_TRUE(joined[i]) << "part " << i;
    }
}

TEST_F(DestructMeshTest, OneCutGivesTwoHalvesJoinedHigherFirst) {
  Mesh cube;
  Boxes(cube, {MV::Box(Vec(0, 0, 0), Vec(1, 1, 1))});
  Seed(11);
  DestructMesh d;
  d.create(cube, 1, cap, 1, 0, true);
  ASSERT_EQ(d.parts(), 2);
  ASSERT_EQ(d.joints(), 1);
  EXPECT_EQ(d.joint(0).a, 1);
  EXPECT_EQ(d.joint(0).b, 0);
  // The cut faces carry the cap material.
  Int capped = 0;
  for (Int i = 0; i < 2; i++)
    for (Int k = 0; k < d.part(i).mesh.parts.elms(); k++) capped += d.part(i).mesh.parts[k].material(0)() == cap();
  EXPECT_EQ(capped, 2);
}

// A U (a bar with two posts) cut once: pieces that fall apart become parts
// of their own, each one body; together they keep the volume.
TEST_F(DestructMeshTest, IslandsBecomePartsOfTheirOwn) {
  Mesh u;
  Boxes(u, {MV::Box(Vec(0, 0, 0), Vec(3, 1, 1)), MV::Box(Vec(0, 1, 0), Vec(1, 3, 1)), MV::Box(Vec(2, 1, 0), Vec(3, 3, 1))});
  const double volume = MVTest::SignedVolume(MeshBase(u, VTX_POS));
  Int most = 0;
  for (UInt seed = 1; seed <= 12; seed++) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Seed(seed);
    DestructMesh d;
    d.create(u, 1, cap, 1, 0, false);
    double sum = 0;
    for (Int i = 0; i < d.parts(); i++) {
      MeshBase m;
      m.create(d.part(i).mesh, VTX_POS, false);
      EXPECT_EQ(Bodies(m), 1) << "part " << i;
      sum += MVTest::SignedVolume(m);
    }
    EXPECT_NEAR(sum, volume, 1e-3);
    most = Max(most, d.parts());
  }
  EXPECT_GT(most, 2) << "some cut split the U into more than its two sides";
}

// Separate bodies of a one-level mesh become parts whether or not a cut
// crosses them; a mesh of two levels is never separated.
TEST_F(DestructMeshTest, OnlyOneLevelMeshesAreSeparated) {
  for (Int lods : {1, 2}) {
    Mesh two;
    Boxes(two, {MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)), MV::Box(Vec(3, 0, 0), Vec(4, 1, 1))}, lods);
    Int    most_parts = 0;
    double widest = 0;
    for (UInt seed = 1; seed <= 6; seed++) {
      SCOPED_TRACE(testing::Message() << lods << " levels, seed " << seed);
      Seed(seed);
      DestructMesh d;
      d.create(two, 1, cap, 1, 0, false);
      double hulls = 0;
      for (Int i = 0; i < d.parts(); i++) hulls += HullVolume(d.part(i));
      most_parts = Max(most_parts, d.parts());
      widest = std::max(widest, hulls);
      if (lods == 1) {
        EXPECT_GE(d.parts(), 2);
        EXPECT_NEAR(hulls, 2, 1e-3) << "every part convex";
        // Boxes 2 apart, grown by 0.1, never meet: no joint crosses the gap.
        for (Int i = 0; i < d.joints(); i++)
          EXPECT_EQ(d.part(d.joint(i).a).mesh.box.min.x < 2, d.part(d.joint(i).b).mesh.box.min.x < 2);
      } else {
        EXPECT_LE(d.parts(), 2);
        EXPECT_EQ(d.part(0).mesh.lods(), 2);
      }
    }
    if (lods == 1) { EXPECT_GE(most_parts, 3) << "some cut crossed a box"; }
    else EXPECT_GT(widest, 2.5) << "some hull spans both boxes";
  }
}

// Faces of two pieces touch when they lie within 0.03 of one plane and
// overlap once shrunk; a small gap is bridged, a wider one is not.
TEST_F(DestructMeshTest, JointsNeedFacesThatTouch) {
  const struct { Flt gap; bool joined; } rows[] = {{0.002f, true}, {0.05f, false}, {0.5f, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "gap " << r.gap);
    Mesh two;
    Boxes(two, {MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)), MV::Box(Vec(1 + r.gap, 0, 0), Vec(2 + r.gap, 1, 1))});
    // A plane cutting both boxes lengthwise leaves four parts with faces on both sides of the gap.
    Seed(5);
    DestructMesh d;
    d.create(two, 1, cap, 1, 0, false);
    ASSERT_GE(d.parts(), 3);
    bool across = false;
    for (Int i = 0; i < d.joints(); i++)
      across |= (d.part(d.joint(i).a).mesh.box.center().x < 1) != (d.part(d.joint(i).b).mesh.box.center().x < 1);
    EXPECT_EQ(across, r.joined);
  }
}

TEST_F(DestructMeshTest, HullsKeepToTheVertexLimit) {
  Mesh ball;
  ball.add(MeshBase().create(Ball(1, Vec(0, 0, 0)), VTX_NRM | VTX_TEX0, 8));
  ball.setBox();
  for (Int limit : {0, 12}) {
    Seed(2);
    DestructMesh d;
    d.create(ball, 2, cap, 1, limit, false);
    ASSERT_GE(d.parts(), 2);
    Int most = 0;
    for (Int i = 0; i < d.parts(); i++) most = Max(most, MeshBase().create(d.part(i).phys).vtxs());
    if (limit) { EXPECT_LE(most, limit); }
    else EXPECT_GT(most, 12);
  }
}

// Pieces the cooker cannot make a hull of are left out, without ending the program.
TEST_F(DestructMeshTest, PartsThatCannotBeCookedAreLeftOut) {
  Mesh cube;
  Boxes(cube, {MV::Box(Vec(0, 0, 0), Vec(1, 1, 1))});
  const struct { int first, count, parts; } rows[] = {{1, 1, 1}, {1, 2, 0}};
  for (const auto& r : rows) {
    Seed(11);
    Platform::PhysX::Harness::FailNth("NxCookConvexMesh", r.first, r.count);
    DestructMesh d;
    d.create(cube, 1, cap, 1, 0, false);
    EXPECT_EQ(d.parts(), r.parts);
    EXPECT_EQ(d.joints(), 0);
  }
}

TEST_F(DestructMeshTest, StorageAndHelperDataReachEveryPart) {
  Mesh cube;
  Boxes(cube, {MV::Box(Vec(0, 0, 0), Vec(1, 1, 1))});
  Seed(11);
  DestructMesh d;
  d.create(cube, 2, cap, 1, 0, false);
  ASSERT_GE(d.parts(), 2);
  Bool changed = false;
  EXPECT_TRUE(d.adjustStorage(true, false, true, &changed));
  EXPECT_TRUE(changed);
  d.freeHelperData();
  for (Int i = 0; i < d.parts(); i++) EXPECT_EQ(d.part(i).phys.type(), PHYS_CONVEX);
}

ShaderTech PreviewTech;

// The previews pull every part out by its box centre times (sin(time) + 1) / 2;
// the highlighted part is red, the parts joined to it blue, the rest plain.
TEST_F(DestructMeshTest, PreviewsPullThePartsApartAndMarkTheChosenOne) {
  Mesh cube;
  Boxes(cube, {MV::Box(Vec(0, 0, 0), Vec(2, 1, 1))});
  Seed(4);
  DestructMesh d;
  d.create(cube, 3, cap, 1, 0, false);
  ASSERT_GE(d.parts(), 3);
  for (Int i = 0; i < d.parts(); i++)
    for (Int k = 0; k < d.part(i).mesh.parts.elms(); k++) d.part(i).mesh.parts[k].shader[RM_SOLID] = &PreviewTech;
  const Flt f = (std::sin(Time.time()) + 1) / 2;
  auto owner = [&](const MeshPart* p) {
    for (Int i = 0; i < d.parts(); i++)
      for (Int k = 0; k < d.part(i).mesh.parts.elms(); k++)
        if (&d.part(i).mesh.parts[k] == p) return i;
    return -1;
  };
  auto joined = [&](Int a, Int b) {
    for (Int i = 0; i < d.joints(); i++)
      if ((d.joint(i).a == a && d.joint(i).b == b) || (d.joint(i).a == b && d.joint(i).b == a)) return true;
    return false;
  };
  Int blue_seen = 0;
  for (Int highlight : {-1, 0, d.parts() - 1}) {
    SCOPED_TRACE(testing::Message() << "highlight " << highlight);
    DrawListsClear();
    d.draw(highlight);
    EXPECT_EQ(Renderer.highlight, TRANSPARENT);
    Int drawn = 0;
    for (Int n = 0; n < DrawInstances.elms(); n++) {
      const DrawInstance& r = DrawInstances[n];
      const Int i = owner(r.part);
      ASSERT_GE(i, 0);
      drawn++;
      EXPECT_TRUE(MVTest::VecNear(r.matrix.pos, d.part(i).mesh.box.center() * f)) << "part " << i;
      const Color want = i == highlight ? RED : joined(i, highlight) ? BLUE : TRANSPARENT;
      EXPECT_EQ(r.highlight, want) << "part " << i;
      blue_seen += want == BLUE;
    }
    Int parts = 0;
    for (Int i = 0; i < d.parts(); i++) parts += d.part(i).mesh.parts.elms();
    EXPECT_EQ(drawn, parts);
  }
  EXPECT_GT(blue_seen, 0);
  DrawListsClear();

  // The physical parts in white, the first part's offset set last.
  VI.clearBatches();
  d.drawPhys();
  ASSERT_GT(VI.batches().elms(), 0);
  for (Int i = 0; i < VI.batches().elms(); i++) EXPECT_EQ(VI.batches()[i].color, WHITE);
  EXPECT_TRUE(MVTest::VecNear(ObjMatrix.pos, d.part(0).mesh.box.center() * f));
  VI.clearBatches();
}

// --- files ---

std::string Saved(const DestructMesh& d) {
  File f;
  f.writeMem();
  EXPECT_TRUE(d.save(f));
  std::string bytes(size_t(f.size()), '\0');
  f.pos(0);
  f.get(bytes.data(), Int(bytes.size()));
  return bytes;
}

class DestructFileTest : public DestructMeshTest {
 protected:
  void SetUp() override {
    DestructMeshTest::SetUp();
    Boxes(cube, {MV::Box(Vec(0, 0, 0), Vec(1, 1, 1))});
    Seed(7);
    made.create(cube, 2, cap, 1, 0, false);
    ASSERT_GE(made.parts(), 2);
    ASSERT_GE(made.joints(), 1);
  }
  void TearDown() override {
    made.del();
    cube.del();
    DestructMeshTest::TearDown();
  }
  Mesh         cube;
  DestructMesh made;
};

TEST_F(DestructFileTest, RoundTripKeepsPartsAndJointsInOrder) {
  const std::string bytes = Saved(made);
  ASSERT_EQ(bytes.substr(0, 5), std::string("DSTR\0", 5));
  Int n;
  std::memcpy(&n, bytes.data() + 5, 4);
  EXPECT_EQ(n, made.parts());
  EXPECT_EQ(bytes.substr(9, 4), "MESH");

  File f(bytes.data(), UInt(bytes.size()));
  DestructMesh back;
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(f.left(), 0);
  ASSERT_EQ(back.parts(), made.parts());
  for (Int i = 0; i < made.parts(); i++) {
    EXPECT_EQ(back.part(i).phys.type(), PHYS_CONVEX);
    EXPECT_NEAR(HullVolume(back.part(i)), HullVolume(made.part(i)), 1e-5) << i;
    EXPECT_NEAR(MeshVolume(back.part(i)), MeshVolume(made.part(i)), 1e-5) << i;
    EXPECT_EQ(back.part(i).mesh.box.min, made.part(i).mesh.box.min) << i;
  }
  ASSERT_EQ(back.joints(), made.joints());
  for (Int i = 0; i < made.joints(); i++) {
    EXPECT_EQ(back.joint(i).a, made.joint(i).a);
    EXPECT_EQ(back.joint(i).b, made.joint(i).b);
  }
  EXPECT_EQ(Saved(back), bytes) << "saved again byte for byte";
}

TEST_F(DestructFileTest, NamedFilesAndTheCache) {
  MVTest::TempDir dir;
  const Str name = dir.file("a.destruct").c_str();
  ASSERT_TRUE(made.save(name));
  EXPECT_FALSE(made.save(Str(dir.file("no/such/folder/b.destruct").c_str())));
  DestructMesh* cached = DestructMeshes.get(name);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->parts(), made.parts());
  EXPECT_EQ(cached->joints(), made.joints());
  DestructMesh missing;
  EXPECT_FALSE(missing.load(Str(dir.file("missing.destruct").c_str())));
  DestructMeshes.del();
}

// Damaged files give false: every cut-short length, a wrong tag or version,
// counts beyond the bytes; a damaged part keeps the parts before it.
TEST_F(DestructFileTest, DamagedFilesFail) {
  const std::string bytes = Saved(made);
  for (size_t n = 0; n < bytes.size(); n++) {
    File f(bytes.data(), UInt(n));
    DestructMesh d;
    ASSERT_FALSE(d.load(f)) << n << " bytes";
    EXPECT_EQ(d.joints(), 0);
  }
  auto changed = [&](size_t at, const std::string& with) {
    std::string b = bytes;
    b.replace(at, with.size(), with);
    return b;
  };
  const Int huge = 0x7FFFFFF0;
  const std::string huge_bytes(reinterpret_cast<const char*>(&huge), 4);
  const size_t joints_at = bytes.size() - 4 - 8 * size_t(made.joints());
  const struct { const char* what; std::string data; } rows[] = {
      {"tag", changed(0, "DSTX")},
      {"version", changed(4, "\x01")},
      {"part count", changed(5, huge_bytes)},
      {"negative part count", changed(5, "\xFF\xFF\xFF\xFF")},
      {"joint count", changed(joints_at, huge_bytes)},
      {"mesh tag", changed(9, "MESX")},
  };
  for (const auto& r : rows) {
    File f(r.data.data(), UInt(r.data.size()));
    DestructMesh d;
    EXPECT_FALSE(d.load(f)) << r.what;
    EXPECT_EQ(d.joints(), 0) << r.what;
  }
  // Cut inside the second part: the first one stays.
  File f(bytes.data(), UInt(joints_at - 10));
  DestructMesh d;
  EXPECT_FALSE(d.load(f));
  EXPECT_EQ(d.parts(), made.parts() - 1);
  EXPECT_EQ(d.part(0).phys.type(), PHYS_CONVEX);
}
} // namespace destruct_mesh_test

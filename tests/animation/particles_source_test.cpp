// Particle sets born at the bones of an animated skeleton and on the surface
// of a (skinned) mesh: the source forms, the births, the skeleton's matrix
// as the glue source, the counted mesh reference, and the fallbacks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "animation/cskeleton.h"
#include "base/cache_loader.h"
#include "base/time.h"
#include "graphics/particles.h"
#include "math/random.h"
#include "mesh/meshes.h"
#include "platform/clock.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace particles_source_test {
// "cube": the unit cube (0..1) of quads; "skin": the triangle (0,0,0),
// (1,0,0), (0,1,0) skinned whole to bone 0; "empty": no parts.
Bool SourceMeshLoad(Mesh& m, const Str& name) {
  m.del();
  const std::string n = std::string(Str8(name)());
  MeshBase b;
  if (n.find("cube") != std::string::npos) {
    MVTest::MeshQuadCube(b);
  } else if (n.find("skin") != std::string::npos) {
    b.create(3, 0, 1, 0, VTX_MATRIX | VTX_BLEND);
    MVTest::MeshSetPositions(b, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)});
    for (Int i = 0; i < 3; i++) b.vtx.matrix(i) = VecB4(1, 1, 0, 0), b.vtx.blend(i) = 1;
    b.tri.ind(0) = VecI(0, 1, 2);
  } else if (n.find("empty") == std::string::npos) {
    return false;
  }
  if (b.vtxs()) m.add(b);
  return true;
}

// Three bones: bone i starts at (10 i, 0, 0) and runs 2 along +y; its
// animated matrix moves it to z = 100 (i + 1), the root sits at z = -7.
struct ThreeBones {
  Skeleton  skeleton;
  CSkeleton skel;
  explicit ThreeBones(const Byte (&flags)[3] = {0, 0, 0}) {
    skeleton.bones.setNum(3);
    for (Int i = 0; i < 3; i++) {
      SkelBone& b = skeleton.bones[i];
      b.pos.set(10.0f * i, 0, 0);
      b.dir.set(0, 1, 0);
      b.perp.set(0, 0, 1);
      b.length = 2;
      b.flag = flags[i];
    }
    skel.create(&skeleton, 1, Matrix(Vec(0, 0, -7)));
    for (Int i = 0; i < 3; i++) skel.bone(i).matrix() = Matrix(Vec(0, 0, 100.0f * (i + 1)));
  }
};

// The bone a birth lies on, or -1 when it lies on none.
Int BoneOf(const Vec& p) {
  for (Int i = 0; i < 3; i++)
    if (std::abs(p.z - 100.0f * (i + 1)) < 1e-3f && std::abs(p.x - 10.0f * i) < 1e-3f && p.y >= 0 && p.y <= 2)
      return i;
  return -1;
}

class ParticlesSource : public testing::Test {
 protected:
  void SetUp() override {
    Platform::ClockManual(true);
    Time.create();
    Time.smooth(SV_NONE);
    Frame(0.001f);
    Frame(0.001f);
    saved = Random;
    Random = Randomizer(5, 6, 7);
    ResourceLoader<Mesh> = SourceMeshLoad;
  }
  void TearDown() override {
    ResourceLoader<Mesh> = nullptr;
    Random = saved;
    Platform::ClockManual(false);
    EXPECT_EQ(_Meshes.elms(), 0); // every reference let go
  }
  static void Frame(Flt seconds) {
    Platform::ClockAdvance(uint64_t(Dbl(seconds) * 1e9 + 0.5));
    Time.update();
  }
  // Still particles (no velocity) that live long, placed away from the origin.
  static void Still(Particles& p, Int n) {
    p.create(ImagePtr(), Color(255, 255, 255, 255), n, 1, 1000);
    p.matrix = Matrix(Vec(-50, -50, -50));
  }
  Randomizer saved;
};

TEST_F(ParticlesSource, SkeletonBirthsLieOnTheChosenBones) {
  struct Row {
    const char*       what;
    Byte              flags[3];
    Bool              ragdoll;
    std::vector<Byte> list; // src_bones
    std::set<Int>     bones; // where births land
  } rows[] = {
      {"every bone", {0, 0, 0}, false, {}, {0, 1, 2}},
      {"ragdoll flags unused", {1, 0, 1}, false, {}, {0, 1, 2}},
      {"ragdoll bones, last first", {1, 0, 1}, true, {2, 0}, {0, 2}},
      {"one ragdoll bone", {0, 1, 0}, true, {1}, {1}},
      {"ragdoll asked, none flagged", {0, 0, 0}, true, {}, {0, 1, 2}},
  };
  for (const Row& r : rows) {
    ThreeBones b(r.flags);
    Particles  p;
    Still(p, 300);
    p.source(&b.skel, r.ragdoll);
    EXPECT_EQ(p.sourceType(), PARTICLE_SRC_SKELETON) << r.what;
    EXPECT_EQ(p.src_ptr, &b.skel) << r.what;
    EXPECT_EQ(p.src_elms, Int(r.list.size())) << r.what;
    EXPECT_EQ(std::vector<Byte>(p.src_bones.data(), p.src_bones.data() + p.src_bones.elms()), r.list) << r.what;
    p.reset();
    std::set<Int> hit;
    for (Int i = 0; i < Elms(p); i++) {
      const Int bone = BoneOf(p.particles[i].pos);
      ASSERT_GE(bone, 0) << r.what << ": " << p.particles[i].pos.x << " " << p.particles[i].pos.y << " "
                         << p.particles[i].pos.z;
      hit.insert(bone);
    }
    EXPECT_EQ(hit, r.bones) << r.what;
  }
}

// A listed bone past the skeleton's last is clamped to it.
TEST_F(ParticlesSource, ListedBonesBeyondTheSkeletonUseItsLastBone) {
  ThreeBones b;
  Particles  p;
  Still(p, 50);
  p.source(&b.skel, false);
  p.src_bones.setNum(1);
  p.src_bones[0] = 9;
  p.src_elms = 1;
  p.reset();
  for (Int i = 0; i < Elms(p); i++) EXPECT_EQ(BoneOf(p.particles[i].pos), 2) << i;
}

// Without the object a kind needs, births go to the position of matrix.
TEST_F(ParticlesSource, MissingObjectsFallBackToTheMatrixPosition) {
  Skeleton  no_bones;
  CSkeleton without_skeleton, with_empty_skeleton;
  with_empty_skeleton.create(&no_bones, 1, Matrix(Vec(3, 3, 3)));
  struct Row {
    const char* what;
    void (*set)(Particles& p, CSkeleton* a, CSkeleton* b);
  } rows[] = {
      {"null skeleton", [](Particles& p, CSkeleton*, CSkeleton*) { p.source(static_cast<CSkeleton*>(nullptr), true); }},
      {"pose without skeleton", [](Particles& p, CSkeleton* a, CSkeleton*) { p.source(a, false); }},
      {"skeleton without bones", [](Particles& p, CSkeleton*, CSkeleton* b) { p.source(b, false); }},
      {"no mesh", [](Particles& p, CSkeleton*, CSkeleton*) { p.source(MeshPtr()); }},
      {"no mesh, skinned", [](Particles& p, CSkeleton*, CSkeleton* b) { p.source(MeshPtr(), b); }},
  };
  for (const Row& r : rows) {
    Particles p;
    Still(p, 8);
    r.set(p, &without_skeleton, &with_empty_skeleton);
    p.reset();
    for (Int i = 0; i < Elms(p); i++) EXPECT_EQ(p.particles[i].pos, Vec(-50, -50, -50)) << r.what;
  }
}

// Births on the cube's faces, placed by matrix: inside its placed box and
// on one of its six sides.
TEST_F(ParticlesSource, MeshBirthsLieOnTheSurfacePlacedByTheMatrix) {
  Particles p;
  Still(p, 400);
  Matrix m(Vec(2, 2, 2), Vec(10, 20, 30)); // scale 2, then move
  p.matrix = m;
  p.source(MeshPtr().get(u"cube"));
  EXPECT_EQ(p.sourceType(), PARTICLE_SRC_MESH);
  EXPECT_EQ(p.src_ptr, nullptr);
  EXPECT_EQ(p.src_elms, 1);
  ASSERT_NE(p.src_mesh(), nullptr);
  p.reset();
  Int sides[6] = {};
  for (Int i = 0; i < Elms(p); i++) {
    const Vec l = (p.particles[i].pos - m.pos) / 2; // back in the cube's space
    for (Flt c : {l.x, l.y, l.z}) {
      ASSERT_GE(c, -1e-4f) << i;
      ASSERT_LE(c, 1 + 1e-4f) << i;
    }
    Int side = -1;
    for (Int a = 0; a < 3; a++) {
      const Flt c = a == 0 ? l.x : a == 1 ? l.y : l.z;
      if (std::abs(c) < 1e-4f) side = 2 * a;
      if (std::abs(c - 1) < 1e-4f) side = 2 * a + 1;
    }
    ASSERT_GE(side, 0) << "off the surface: " << l.x << " " << l.y << " " << l.z;
    sides[side]++;
  }
  for (Int s = 0; s < 6; s++) EXPECT_GT(sides[s], 20) << s;
}

// The skinned triangle follows its bone; without a skeleton it stays in the
// bind pose, and the set's matrix never places it.
TEST_F(ParticlesSource, SkinnedMeshBirthsFollowTheSkeleton) {
  Skeleton one;
  one.bones.setNum(1);
  CSkeleton skel;
  skel.create(&one, 1, Matrix(Vec(0, 0, -7)));
  MeshPtr mesh = MeshPtr().get(u"skin");
  ASSERT_NE(mesh(), nullptr);
  struct Row {
    const char* what;
    Bool        with_skeleton;
    Vec         bone_at;
    Flt         z; // of every birth
  } rows[] = {
      {"bone at 50", true, Vec(0, 0, 50), 50},
      {"bone moved to 80", true, Vec(0, 0, 80), 80},
      {"no skeleton: bind pose", false, Vec(0, 0, 80), 0},
  };
  for (const Row& r : rows) {
    skel.bone(0).matrix() = Matrix(r.bone_at);
    Particles p;
    Still(p, 100);
    p.source(mesh, r.with_skeleton ? &skel : nullptr);
    EXPECT_EQ(p.sourceType(), PARTICLE_SRC_MESH_SKELETON) << r.what;
    EXPECT_EQ(p.src_ptr, r.with_skeleton ? &skel : nullptr) << r.what;
    EXPECT_EQ(p.src_elms, 1) << r.what;
    p.reset();
    for (Int i = 0; i < Elms(p); i++) {
      const Vec& q = p.particles[i].pos;
      ASSERT_NEAR(q.z, r.z, 1e-4f) << r.what;
      ASSERT_GE(q.x, -1e-4f) << r.what;
      ASSERT_GE(q.y, -1e-4f) << r.what;
      ASSERT_LE(q.x + q.y, 1 + 1e-4f) << r.what << ": inside the triangle";
    }
  }
}

// With full glue the skeleton kinds follow the skeleton's root matrix;
// without a skeleton the source matrix is the identity and nothing follows.
TEST_F(ParticlesSource, FullGlueFollowsTheSkeletonsRootMatrix) {
  MeshPtr mesh = MeshPtr().get(u"skin");
  struct Row {
    const char* what;
    Bool        mesh_kind, with_skeleton;
    Flt         moved; // how far the particles follow the root's move of 5
  } rows[] = {
      {"bones", false, true, 5},
      {"skinned mesh", true, true, 5},
      {"skinned mesh without skeleton", true, false, 0},
  };
  for (const Row& r : rows) {
    ThreeBones b;
    Particles  p;
    Still(p, 20);
    p.glue = 1;
    CSkeleton* skel = r.with_skeleton ? &b.skel : nullptr;
    if (r.mesh_kind) p.source(mesh, skel);
    else p.source(skel, false);
    Frame(0.01f);
    ASSERT_TRUE(p.update()) << r.what;
    std::vector<Vec> before;
    for (Int i = 0; i < Elms(p); i++) before.push_back(p.particles[i].pos);
    b.skel.matrix().pos += Vec(5, 0, 0);
    Frame(0.01f);
    ASSERT_TRUE(p.update()) << r.what;
    for (Int i = 0; i < Elms(p); i++) {
      const Vec d = p.particles[i].pos - before[size_t(i)];
      EXPECT_NEAR(d.x, r.moved, 1e-3f) << r.what << " " << i;
      EXPECT_NEAR(d.y, 0, 1e-3f) << r.what << " " << i;
      EXPECT_NEAR(d.z, 0, 1e-3f) << r.what << " " << i;
    }
  }
}

// The mesh is a counted reference: copies share it, del and the other
// source forms let it go, a shape copy keeps it.
TEST_F(ParticlesSource, TheMeshIsCountedAndReleasedByOtherSources) {
  Shape     ball(Ball(1, Vec(0, 0, 0)));
  OrientP   orient;
  ThreeBones b;
  struct Row {
    const char* what;
    void (*change)(Particles& p, Shape& s, OrientP& o, CSkeleton& k);
    Bool keeps;
  } rows[] = {
      {"own shape", [](Particles& p, Shape& s, OrientP&, CSkeleton&) { p.source(Shape(s)); }, true},
      {"shape pointer", [](Particles& p, Shape& s, OrientP&, CSkeleton&) { p.source(&s); }, false},
      {"shape array", [](Particles& p, Shape& s, OrientP&, CSkeleton&) { p.source(&s, 1); }, false},
      {"oriented point", [](Particles& p, Shape&, OrientP& o, CSkeleton&) { p.source(&o); }, false},
      {"skeleton", [](Particles& p, Shape&, OrientP&, CSkeleton& k) { p.source(&k, true); }, false},
      {"del", [](Particles& p, Shape&, OrientP&, CSkeleton&) { p.del(); }, false},
  };
  for (const Row& r : rows) {
    Particles p;
    Still(p, 1);
    p.source(MeshPtr().get(u"cube"));
    EXPECT_EQ(_Meshes.elms(), 1) << r.what << ": the set holds the only reference";
    r.change(p, ball, orient, b.skel);
    EXPECT_EQ(p.src_mesh() != nullptr, r.keeps) << r.what;
    EXPECT_EQ(_Meshes.elms(), r.keeps ? 1 : 0) << r.what;
  }

  Particles a;
  Still(a, 1);
  a.source(MeshPtr().get(u"cube"), &b.skel);
  {
    Particles copy(a);
    EXPECT_EQ(copy.src_mesh(), a.src_mesh());
    EXPECT_EQ(copy.src_ptr, &b.skel);
    a.del();
    EXPECT_EQ(_Meshes.elms(), 1) << "the copy still holds it";
  }
  EXPECT_EQ(_Meshes.elms(), 0);

  // The bone list is copied with the set.
  ThreeBones flagged({1, 1, 0});
  Particles  bones;
  Still(bones, 1);
  bones.source(&flagged.skel, true);
  Particles bones_copy(bones);
  ASSERT_EQ(bones_copy.src_bones.elms(), 2);
  EXPECT_EQ(bones_copy.src_bones[0], 1);
  EXPECT_EQ(bones_copy.src_bones[1], 0);
  EXPECT_EQ(bones_copy.src_elms, 2);
}

// A mesh without parts gives the mesh kinds no surface: births at the
// placing matrix's origin for the placed kind.
TEST_F(ParticlesSource, AMeshWithoutPartsBirthsAtTheMatrix) {
  Particles p;
  Still(p, 4);
  p.source(MeshPtr().get(u"empty"));
  p.reset();
  for (Int i = 0; i < Elms(p); i++) EXPECT_EQ(p.particles[i].pos, Vec(-50, -50, -50));
}
} // namespace particles_source_test

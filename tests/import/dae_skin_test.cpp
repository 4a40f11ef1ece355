#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "dae_skin_docs.h"
#include "import/import_dae.h"
#include "mesh/mesh.h"
#include "testing/temp_dir.h"
#include "testing/watchdog.h"

using namespace MV;

namespace dae_skin_test {
using MVTest::DAE_IDENTITY;

// A vertex as the mesh holds it: position, bone bytes and blend weight.
struct SkinVtx {
  Vec   pos;
  VecB4 bones;
  Flt   blend;
};

class DaeSkinTest : public testing::Test {
 protected:
  MVTest::TempDir dir;
  Mesh            mesh;
  Skeleton        skel;
  Animation       anim;

  Bool import(const MVTest::DaeDocText& doc, Bool want_anim = false) {
    MVTest::WriteFile(dir.file("s.dae"), doc.text());
    return ImportDAE(Str(dir.file("s.dae").c_str()), &mesh, &skel, want_anim ? &anim : null, null, null);
  }
  // The vertex at the position (welding leaves one per place here).
  SkinVtx at(const Vec& p) const {
    for (Int i = 0; i < mesh.parts.elms(); i++) {
      const MeshBase& b = mesh.parts[i].base;
      for (Int v = 0; v < b.vtxs(); v++)
        if (Dist(b.vtx.pos(v), p) < 1e-4f)
          return {b.vtx.pos(v), b.vtx.matrix() ? b.vtx.matrix(v) : VecB4(0, 0, 0, 0), b.vtx.blend() ? b.vtx.blend(v) : -1};
    }
    ADD_FAILURE() << "no vertex at " << p.x << " " << p.y << " " << p.z;
    return {};
  }
  std::vector<std::string> boneNames() const {
    std::vector<std::string> v;
    for (Int i = 0; i < skel.bones.elms(); i++) v.push_back(skel.bones[i].name);
    return v;
  }
};

// Three joint nodes R > A > B at the origin, and a skinned triangle at
// (0,0,0) (1,0,0) (0,1,0) whose joints are named `joints` (identity bind
// matrices, so the skin rests where the geometry is).
MVTest::DaeDocText ChainDoc(const std::vector<std::string>& joints, const std::string& vcount, const std::string& v,
                            const std::string& weights = "1 0.25 0.75", Int weight_count = 3) {
  MVTest::DaeDocText d;
  d.geometries = MVTest::DaeTriGeometry("g", "0 0 0 1 0 0 0 1 0", 3, "0 1 2");
  std::string ib;
  for (size_t j = 0; j < joints.size(); j++) ib += std::string(DAE_IDENTITY) + " ";
  d.controllers = MVTest::DaeSkinController("c", "g", joints, ib, weights, weight_count, vcount, v);
  d.nodes = "<node id=\"nR\" sid=\"sr\" name=\"R\" type=\"JOINT\">"
            "<node id=\"nA\" sid=\"sa\" name=\"A\" type=\"JOINT\">"
            "<node id=\"nB\" sid=\"sb\" name=\"B\" type=\"JOINT\"/></node></node>"
            "<node id=\"body\" name=\"body\"><instance_controller url=\"#c\"/></node>";
  return d;
}

TEST_F(DaeSkinTest, JointsMatchBoneNodesBySidOnly) {
  struct Case {
    const char*              what;
    std::vector<std::string> joints;
    VecB4                    v0, v1, v2; // bone + 1 bytes after import
  };
  const Case cases[] = {
      // joint 0 is B (bone 2), joint 1 is A (bone 1).
      {"sids", {"sb", "sa"}, VecB4(3, 3, 0, 0), VecB4(2, 2, 0, 0), VecB4(2, 3, 0, 0)},
      {"sids in other case", {"SB", "Sa"}, VecB4(3, 3, 0, 0), VecB4(2, 2, 0, 0), VecB4(2, 3, 0, 0)},
      // Node ids and names are never compared: everything falls to bone 0.
      {"ids", {"nB", "nA"}, VecB4(1, 1, 0, 0), VecB4(1, 1, 0, 0), VecB4(1, 1, 0, 0)},
      {"names", {"B", "A"}, VecB4(1, 1, 0, 0), VecB4(1, 1, 0, 0), VecB4(1, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // v0 wholly joint 0, v1 wholly joint 1, v2 a quarter joint 0 and three quarters joint 1.
    ASSERT_TRUE(import(ChainDoc(c.joints, "1 1 2", "0 0 1 0 0 1 1 2")));
    EXPECT_EQ(boneNames(), (std::vector<std::string>{"R", "A", "B"}));
    const SkinVtx v0 = at(Vec(0, 0, 0)), v1 = at(Vec(1, 0, 0)), v2 = at(Vec(0, 1, 0));
    EXPECT_EQ(v0.bones, c.v0);
    EXPECT_EQ(v1.bones, c.v1);
    EXPECT_EQ(v2.bones, c.v2);
    EXPECT_FLOAT_EQ(v2.blend, 0.75f);
  }
}

TEST_F(DaeSkinTest, InfluencesReduceToTheTwoHeaviest) {
  // Four joints on R, A, B, R; vertex 2 has all four with weights 0.1 0.4 0.2 0.3.
  ASSERT_TRUE(import(ChainDoc({"sr", "sa", "sb", "sr"}, "1 1 4", "0 0 1 0 0 1 1 2 2 3 3 4",
                              "1 0.1 0.4 0.2 0.3", 5)));
  const SkinVtx v2 = at(Vec(0, 1, 0));
  // A (bone 1) and the second R joint (bone 0) carry the most.
  EXPECT_EQ(v2.bones, VecB4(2, 1, 0, 0));
  EXPECT_GT(v2.blend, 0.5f);
  EXPECT_LT(v2.blend, 1.0f);
}

TEST_F(DaeSkinTest, DamagedWeightListsDropInfluencesWithoutReadingPastThem) {
  MVTest::Watchdog dog;
  struct Case {
    const char* what;
    const char *vcount, *v;
    VecB4       v0, v2;
  };
  const Case cases[] = {
      // "v" ends inside vertex 2's second influence: it keeps the first.
      {"short v", "1 1 2", "0 0 1 0 0 1 1", VecB4(3, 3, 0, 0), VecB4(3, 3, 0, 0)},
      {"v ends early", "1 1 2", "0 0", VecB4(3, 3, 0, 0), VecB4(0, 0, 0, 0)},
      // Joint 7 and joint -1 are not in the list of two.
      {"joint beyond the list", "1 1 2", "7 0 1 0 0 1 1 2", VecB4(0, 0, 0, 0), VecB4(2, 3, 0, 0)},
      {"negative joint", "1 1 2", "-1 0 1 0 -1 1 1 2", VecB4(0, 0, 0, 0), VecB4(2, 2, 0, 0)},
      // Weight index 9 reads weight 0: still the vertex's one influence.
      {"weight beyond the source", "1 1 2", "0 9 1 0 0 1 1 2", VecB4(3, 3, 0, 0), VecB4(2, 3, 0, 0)},
      // Counts far beyond "v" read nothing more; a negative count reads
      // nothing, so the next vertex starts where it would have.
      {"huge count", "1 1 2147483647", "0 0 1 0 0 1 1 2", VecB4(3, 3, 0, 0), VecB4(2, 3, 0, 0)},
      {"negative count", "-5 1 2", "0 0 1 0 0 1 1 2", VecB4(0, 0, 0, 0), VecB4(2, 3, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dog.begin(c.what);
    ASSERT_TRUE(import(ChainDoc({"sb", "sa"}, c.vcount, c.v)));
    EXPECT_EQ(at(Vec(0, 0, 0)).bones, c.v0);
    EXPECT_EQ(at(Vec(0, 1, 0)).bones, c.v2);
  }
}

TEST_F(DaeSkinTest, JointMatricesAreBindShapeThenInverseBindThenTheBoneWorld) {
  // Bind shape moves by (0,0,5), the inverse bind matrix scales by 2, the
  // bone node sits at (0,1,0): (1,0,0) -> (1,0,5) -> (2,0,10) -> (2,1,10).
  MVTest::DaeDocText d;
  d.geometries = MVTest::DaeTriGeometry("g", "1 0 0 0 0 0 0 0 1", 3, "0 1 2");
  d.controllers = MVTest::DaeSkinController("c", "g", {"j"}, "2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1", "1", 1, "1 1 1",
                                            "0 0 0 0 0 0", "1 0 0 0 0 1 0 0 0 0 1 5 0 0 0 1");
  d.nodes = "<node id=\"J\" sid=\"j\" name=\"J\" type=\"JOINT\"><translate>0 1 0</translate></node>"
            "<node id=\"body\"><translate>50 50 50</translate><instance_controller url=\"#c\"/></node>";
  ASSERT_TRUE(import(d));
  EXPECT_EQ(at(Vec(2, 1, 10)).bones, VecB4(1, 1, 0, 0));
  at(Vec(0, 1, 10));
  at(Vec(0, 1, 12));
}

// The first-to-third corner order of the one triangle, as positions.
std::vector<Vec> Corners(const Mesh& mesh) {
  const MeshBase& b = mesh.parts[0].base;
  const VecI      t = b.tri.ind(0);
  return {b.vtx.pos(t.x), b.vtx.pos(t.y), b.vtx.pos(t.z)};
}

TEST_F(DaeSkinTest, MostlyMirroredJointMatricesSwapTheCorners) {
  auto doc = [](const std::string& ib0, const std::string& ib1) {
    MVTest::DaeDocText d;
    d.geometries = MVTest::DaeTriGeometry("g", "1 0 0 2 0 0 1 1 0", 3, "0 1 2");
    d.controllers = MVTest::DaeSkinController("c", "g", {"a", "b"}, ib0 + " " + ib1, "1", 1, "1 1 1", "0 0 0 0 0 0");
    d.nodes = "<node id=\"A\" sid=\"a\" name=\"A\" type=\"JOINT\"/><node id=\"B\" sid=\"b\" name=\"B\" type=\"JOINT\"/>"
              "<node id=\"body\"><instance_controller url=\"#c\"/></node>";
    return d;
  };
  const std::string mirror = "-1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
  ASSERT_TRUE(import(doc(DAE_IDENTITY, DAE_IDENTITY)));
  const std::vector<Vec> plain = Corners(mesh);
  // One mirrored joint of two: not a majority, nothing swapped.
  ASSERT_TRUE(import(doc(mirror, DAE_IDENTITY)));
  const std::vector<Vec> half = Corners(mesh);
  ASSERT_TRUE(import(doc(mirror, mirror)));
  const std::vector<Vec> both = Corners(mesh);
  for (Int k = 0; k < 3; k++) {
    const Vec m = Vec(-plain[k].x, plain[k].y, plain[k].z);
    EXPECT_TRUE(Dist(half[k], m) < 1e-5f) << k;
    EXPECT_TRUE(Dist(both[2 - k], m) < 1e-5f) << k;
  }
}

TEST_F(DaeSkinTest, SkeletonFromJointAndAnimatedNodes) {
  MVTest::DaeDocText d;
  // R turned 90 degrees about Z at (1,0,0); a plain node between R and C;
  // T is no joint but an animation targets it.
  d.nodes = "<node id=\"R\" name=\"Root\" type=\"JOINT\"><translate>1 0 0</translate><rotate>0 0 1 90</rotate>"
            "<node id=\"P\" name=\"Plain\"><translate>2 0 0</translate>"
            "<node id=\"C\" name=\"Child\" type=\"joint\"/></node>"
            "<node id=\"T\" name=\"Target\"/></node>"
            "<node id=\"Other\" name=\"Other\"/>";
  d.animations = MVTest::DaeChannel("a", "T/translate.X", "0 1", 2, "0 1", 1);
  ASSERT_TRUE(import(d));
  ASSERT_EQ(boneNames(), (std::vector<std::string>{"Root", "Child", "Target"}));
  EXPECT_EQ(skel.bones[0].parent, 255);
  EXPECT_EQ(skel.bones[1].parent, 0); // past the plain node
  EXPECT_EQ(skel.bones[2].parent, 0);
  // Directions are the nodes' X axes, perpendiculars their Y axes.
  EXPECT_TRUE(Dist(skel.bones[0].dir, Vec(0, 1, 0)) < 1e-5f);
  EXPECT_TRUE(Dist(skel.bones[0].perp, Vec(-1, 0, 0)) < 1e-5f);
  EXPECT_TRUE(Dist(skel.bones[0].pos, Vec(1, 0, 0)) < 1e-5f);
  EXPECT_TRUE(Dist(skel.bones[1].pos, Vec(1, 2, 0)) < 1e-5f);
  // The child lies two units along the root's direction: its length.
  EXPECT_NEAR(skel.bones[0].length, 2, 1e-5f);
}

TEST_F(DaeSkinTest, AtMost255BoneNodesAndJointsNamingOthersFallToBoneZero) {
  MVTest::DaeDocText d;
  for (Int i = 0; i < 300; i++)
    d.nodes += "<node id=\"n" + std::to_string(i) + "\" sid=\"j" + std::to_string(i) + "\" name=\"b" +
               std::to_string(i) + "\" type=\"JOINT\"/>";
  d.geometries = MVTest::DaeTriGeometry("g", "0 0 0 1 0 0 0 1 0", 3, "0 1 2");
  // Joint 0 names the 300th node (no bone), joint 1 the 4th (bone 3).
  d.controllers = MVTest::DaeSkinController("c", "g", {"j299", "j3"}, std::string(DAE_IDENTITY) + " " + DAE_IDENTITY,
                                            "1", 1, "1 1 1", "0 0 1 0 1 0");
  d.nodes += "<node id=\"body\"><instance_controller url=\"#c\"/></node>";
  ASSERT_TRUE(import(d));
  ASSERT_EQ(skel.bones.elms(), 255);
  EXPECT_STREQ(skel.bones[254].name, "b254");
  EXPECT_EQ(at(Vec(0, 0, 0)).bones, VecB4(1, 1, 0, 0));
  EXPECT_EQ(at(Vec(1, 0, 0)).bones, VecB4(4, 4, 0, 0));
}

TEST_F(DaeSkinTest, GeometryUnderABoneMovesRigidlyWithIt) {
  MVTest::DaeDocText d;
  d.geometries = MVTest::DaeTriGeometry("g", "0 0 0 1 0 0 0 1 0", 3, "0 1 2");
  d.nodes = "<node id=\"R\" name=\"R\" type=\"JOINT\"><node id=\"A\" name=\"A\" type=\"JOINT\">"
            "<node id=\"plain\"><translate>5 0 0</translate><instance_geometry url=\"#g\"/></node></node></node>"
            "<node id=\"free\"><translate>0 5 0</translate><instance_geometry url=\"#g\"/></node>";
  ASSERT_TRUE(import(d));
  ASSERT_EQ(mesh.parts.elms(), 2);
  const MeshBase& bound = mesh.parts[0].base;
  ASSERT_TRUE(bound.vtx.matrix() && bound.vtx.blend());
  for (Int v = 0; v < bound.vtxs(); v++) {
    EXPECT_EQ(bound.vtx.matrix(v), VecB4(2, 0, 0, 0));
    EXPECT_EQ(bound.vtx.blend(v), 1);
  }
  // Away from every bone node a geometry carries no bone data.
  EXPECT_FALSE(mesh.parts[1].base.vtx.matrix());
}
} // namespace dae_skin_test

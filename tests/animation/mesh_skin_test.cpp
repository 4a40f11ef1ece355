#include <gtest/gtest.h>

#include "animation/cskeleton.h"
#include "math/matrix.h"
#include "mesh/mesh_base.h"
#include "mesh/skin.h"

using namespace MV;

namespace {
// Bones by parent: 255 is none.
void SkinSkeleton(Skeleton& s, std::initializer_list<Byte> parents) {
  s.bones.setNum(Int(parents.size()));
  Int i = 0;
  for (Byte p : parents) s.bones[i++].parent = p;
}

TEST(SkeletonHierarchy, ParentStepsThroughTheNearestCommonAncestor) {
  Skeleton s;
  SkinSkeleton(s, {255, 0, 1, 0, 3, 255, 7, 6}); // 0-1-2, 0-3-4; 5 alone; 6 and 7 each other's parent
  struct Row { Int a, b, d; } rows[] = {
      {2, 2, 0}, {1, 0, 1}, {0, 2, 2}, {2, 0, 2}, {1, 3, 2}, {2, 4, 4}, {4, 3, 1},
      // Top-level bones meet at the virtual root above them, which indexes
      // that name no bone stand for; a parent cycle never meets it.
      {5, 0, 2}, {0, 5, 2}, {-1, 0, 1}, {0, 8, 1}, {6, 0, 255}, {6, 7, 1},
  };
  for (const Row& r : rows) EXPECT_EQ(s.hierarchyDistance(r.a, r.b), r.d) << r.a << " " << r.b;
}

TEST(SetSkin, TwoBonesFromAnyInfluenceList) {
  Skeleton chain, fan;
  SkinSkeleton(chain, {255, 0, 1, 0, 3});       // 0-1-2, 0-3-4
  SkinSkeleton(fan, {255, 0, 0, 1});            // 1 and 2 children of 0, 3 child of 1
  struct Row {
    const char*                        what;
    std::initializer_list<IndexWeight> skin;
    const Skeleton*                    skel;
    VecB4                              matrix;
    Flt                                blend;
  } rows[] = {
      {"none", {}, null, VecB4(0, 0, 0, 0), 0},
      {"one", {{5, 0.7f}}, null, VecB4(5, 5, 0, 0), 0},
      {"sorted, the rest ignored", {{1, 0.3f}, {3, 0.5f}, {2, 0.2f}}, null, VecB4(3, 1, 0, 0), 0.625f},
      {"all zero", {{1, 0}, {2, 0}, {3, 0}}, null, VecB4(0, 0, 0, 0), 0},
      {"low bytes", {{257, 0.75f}, {2, 0.25f}}, null, VecB4(1, 2, 0, 0), 0.75f},
      // Bone 4's weight goes to the first entry (bone 0, two steps) although
      // the entry just before it (bone 3, one step) is nearer: it is not searched.
      {"hand-over skips the entry before the last", {{1, 0.5f}, {4, 0.3f}, {5, 0.2f}}, &chain, VecB4(1, 4, 0, 0), 0.7f},
      // The root (index 1, bone 0) is one step from bones 1 and 2: both get
      // half; then bone 3's weight goes to the first entry.
      {"equal distances share", {{2, 0.4f}, {3, 0.3f}, {4, 0.2f}, {1, 0.1f}}, &fan, VecB4(2, 3, 0, 0), 0.65f},
      {"two entries need no skeleton", {{2, 0.25f}, {3, 0.75f}}, &fan, VecB4(3, 2, 0, 0), 0.75f},
  };
  for (const Row& r : rows) {
    Memc<IndexWeight> skin;
    for (const IndexWeight& w : r.skin) skin.New() = w;
    VecB4 m(9, 9, 9, 9);
    Flt   blend = -1;
    SetSkin(skin, m, blend, r.skel);
    EXPECT_EQ(m, r.matrix) << r.what;
    EXPECT_NEAR(blend, r.blend, 1e-6f) << r.what;
    EXPECT_EQ(skin.elms(), Int(r.skin.size())) << r.what; // the caller's list stays
  }
}

TEST(MeshAnimate, ByAnAnimatedSkeleton) {
  Skeleton s;
  SkinSkeleton(s, {255, 0});
  MeshBase m(2, 0, 0, 0, VTX_MATRIX | VTX_BLEND);
  m.vtx.pos(0).set(1, 0, 0), m.vtx.pos(1).set(1, 0, 0);
  m.vtx.matrix(0) = VecB4(2, 0, 0, 0), m.vtx.blend(0) = 1; // bone 1
  m.vtx.matrix(1) = VecB4(0, 0, 0, 0), m.vtx.blend(1) = 1; // the root
  CSkeleton none;
  m.animate(none); // no skeleton: nothing
  EXPECT_EQ(m.vtx.pos(0), Vec(1, 0, 0));
  CSkeleton skel;
  skel.create(&s, 1, Matrix(Vec(0, 5, 0)));
  skel.bone(0).matrix() = Matrix(Vec(0, 0, 1));
  skel.bone(1).matrix() = Matrix(Vec(0, 0, 7));
  m.animate(skel);
  EXPECT_EQ(m.vtx.pos(0), Vec(1, 0, 7));
  EXPECT_EQ(m.vtx.pos(1), Vec(1, 5, 0));
}
} // namespace

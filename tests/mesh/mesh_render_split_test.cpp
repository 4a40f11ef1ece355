#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "mesh/split_part.h"
#include "testing/mesh_render_read.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_render_split_test {
class MeshRenderSplit : public MVTest::StandInDisplayTest {};

UInt BoneWord(Byte first, Byte second) { return UInt(first) | UInt(second) << 8 | 0xAB0000u; }

TEST(SplitPartTest, CountsOnlyBonesTheSplitLacks) {
  SplitPart s;
  const UInt face[3] = {BoneWord(1, 2), BoneWord(2, 3), BoneWord(3, 1)};
  EXPECT_TRUE(s.addTemp(face, 3));
  EXPECT_EQ(s.new_bones, 3u);
  EXPECT_EQ(s.bones, 0); // only a test
  s.add(face, 3);
  EXPECT_EQ(s.bones, 3);
  EXPECT_TRUE(s.used[1] && s.used[2] && s.used[3] && !s.used[0xAB]); // bytes 2 and 3 are not bones

  const UInt next[3] = {BoneWord(3, 4), BoneWord(4, 5), BoneWord(5, 3)};
  EXPECT_TRUE(s.addTemp(next, 3));
  EXPECT_EQ(s.new_bones, 2u);
  EXPECT_EQ(s.new_bone[0], 5); // the last vertex first
  EXPECT_EQ(s.new_bone[1], 4);

  // The split's bones plus the new ones must stay at most 60.
  s.bones = 58;
  EXPECT_TRUE(s.addTemp(next, 3));
  s.bones = 59;
  EXPECT_FALSE(s.addTemp(next, 3));
  EXPECT_TRUE(s.addTemp(face, 3)); // nothing new
}

TEST(SplitPartDeathTest, MoreThanSixteenNewBonesEndTheProgram) {
  SplitPart s;
  UInt      words[9];
  for (Int i = 0; i < 9; i++) words[i] = BoneWord(Byte(2 * i), Byte(2 * i + 1));
  EXPECT_TRUE(s.addTemp(words, 8)); // 16 fit the list
  EXPECT_EXIT(s.addTemp(words, 9), testing::ExitedWithCode(255), "SplitPart::addTemp");
}

// Triangle i has its own three vertices, at x = i, skinned to bones
// first(i) and second(i).
void SkinnedStrip(MeshBase& m, Int tris, Byte (*first)(Int), Byte (*second)(Int)) {
  m.create(tris * 3, 0, tris, 0, VTX_MATRIX | VTX_BLEND);
  for (Int i = 0; i < tris; i++) {
    for (Int k = 0; k < 3; k++) {
      Int v = i * 3 + k;
      m.vtx.pos(v).set(Flt(i), Flt(k), 0);
      m.vtx.matrix(v).set(first(i), second(i), 0, 0);
      m.vtx.blend(v) = 0.5f;
    }
    m.tri.ind(i).set(i * 3, i * 3 + 1, i * 3 + 2);
  }
}

TEST_F(MeshRenderSplit, BonesUpTo59StayUnsplit) {
  MeshBase m;
  SkinnedStrip(m, 30, [](Int i) { return Byte(2 * i); }, [](Int i) { return Byte(2 * i + 1); });
  MeshRender r;
  ASSERT_TRUE(r.create(m, ~0u, false, true));
  EXPECT_EQ(r.splits.elms(), 0); // bones 0 .. 59
  EXPECT_EQ(MVTest::RenderComponent<VecB4>(r, VTX_MATRIX)[89].y, 59); // indices stay the skeleton's

  m.vtx.matrix(89).y = 60;
  ASSERT_TRUE(r.create(m, ~0u, false, true));
  EXPECT_EQ(r.splits.elms(), 2);
  EXPECT_EQ(r.storage, 5);
  // Without bone indices asked for there is nothing to split by.
  ASSERT_TRUE(r.create(m, VTX_POS | VTX_BLEND, false, true));
  EXPECT_EQ(r.splits.elms(), 0);
}

TEST_F(MeshRenderSplit, FacesJoinTheFirstSplitTheirBonesFit) {
  // Triangle i uses bones i and i + 1: bones 0..59 fill the first split
  // with triangles 0..58; triangle 59 brings bone 60 and starts the second.
  MeshBase m;
  SkinnedStrip(m, 69, [](Int i) { return Byte(i); }, [](Int i) { return Byte(i + 1); });
  MeshRender r;
  ASSERT_TRUE(r.create(m, ~0u, false, false));
  ASSERT_EQ(r.splits.elms(), 2);
  const BoneSplit &a = r.splits[0], &b = r.splits[1];
  EXPECT_EQ(a.tris, 59);
  EXPECT_EQ(a.vtxs, 177);
  EXPECT_EQ(a.bones, 60);
  EXPECT_EQ(b.tris, 10);
  EXPECT_EQ(b.vtxs, 30);
  EXPECT_EQ(b.bones, 11);
  for (Int i = 0; i < 60; i++) EXPECT_EQ(a.bone[i], i);
  for (Int i = 0; i < 11; i++) EXPECT_EQ(b.bone[i], 59 + i);
  EXPECT_EQ(r.tris(), 69);
  EXPECT_EQ(r.vtxs(), 207);

  // The first split's vertices and triangles come first, bone indices local.
  std::vector<Vec>      pos = MVTest::RenderComponent<Vec>(r, VTX_POS);
  std::vector<VecB4>    bones = MVTest::RenderComponent<VecB4>(r, VTX_MATRIX);
  std::vector<uint32_t> ind = MVTest::RenderIndices(r);
  for (Int v = 0; v < r.vtxs(); v++) {
    Int tri = Int(pos[v].x), first = v < 177 ? 0 : 59;
    EXPECT_EQ(v < 177, tri < 59) << v;
    EXPECT_EQ(bones[v].x, tri - first) << v;
    EXPECT_EQ(bones[v].y, tri + 1 - first) << v;
  }
  for (Int t = 0; t < 69; t++)
    for (Int k = 0; k < 3; k++) EXPECT_EQ(ind[t * 3 + k] < 177, t < 59) << t;
}

TEST_F(MeshRenderSplit, QuadsOfASplitBecomeTriangles) {
  // A triangle on bone 1, then a quad on bones 70 and 71: both fit one split.
  MeshBase m(7, 0, 1, 1, VTX_MATRIX);
  for (Int i = 0; i < 7; i++) {
    m.vtx.pos(i).set(Flt(i), 0, 0);
    m.vtx.matrix(i).set(i < 3 ? 1 : 70, i < 3 ? 1 : 71, 0, 0);
  }
  m.tri.ind(0).set(0, 1, 2);
  m.quad.ind(0).set(3, 4, 5, 6);
  MeshRender r;
  ASSERT_TRUE(r.create(m, ~0u, false, true));
  ASSERT_EQ(r.splits.elms(), 1);
  EXPECT_EQ(r.splits[0].tris, 3);
  EXPECT_EQ(r.splits[0].vtxs, 7);
  EXPECT_EQ(r.splits[0].bones, 3);
  EXPECT_EQ(r.splits[0].bone[0], 1);
  EXPECT_EQ(r.splits[0].bone[1], 70);
  EXPECT_EQ(r.splits[0].bone[2], 71);
  EXPECT_EQ(MVTest::RenderIndices(r), (std::vector<uint32_t>{0, 1, 2, 3, 4, 6, 6, 4, 5}));
  EXPECT_EQ(MVTest::RenderComponent<VecB4>(r, VTX_MATRIX)[5], VecB4(1, 2, 0, 0));
}

TEST_F(MeshRenderSplit, BoneHighlightIsTheBonesPlaceInEachSplit) {
  MeshBase m;
  SkinnedStrip(m, 31, [](Int i) { return Byte(2 * i); }, [](Int i) { return Byte(2 * i + 1); }); // bones 0 .. 61
  MeshRender r;
  ASSERT_TRUE(r.create(m, ~0u, false, true));
  ASSERT_EQ(r.splits.elms(), 2);
  // The first split keeps the skeleton's order for the bones it holds.
  struct Row {
    Int bone, value;
  } rows[] = {{0, 1}, {5, 6}, {61, 0}};
  for (const Row& row : rows) EXPECT_EQ(r.boneHighlight(0, row.bone), row.value) << row.bone;
  // The second split: its own place of the bone, 0 for one it does not use.
  const BoneSplit& second = r.splits[1];
  ASSERT_GT(second.bones, 0);
  EXPECT_EQ(r.boneHighlight(1, second.bone[second.bones - 1]), second.bones);
  EXPECT_EQ(r.boneHighlight(1, 200), 0);
  // Without splits the bone itself, plus one.
  MeshRender whole;
  ASSERT_TRUE(whole.create(m, VTX_POS | VTX_BLEND, false, true));
  EXPECT_EQ(whole.boneHighlight(0, 7), 8);
}
} // namespace mesh_render_split_test

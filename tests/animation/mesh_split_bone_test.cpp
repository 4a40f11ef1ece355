#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "animation/skeleton.h"
#include "mesh/mesh.h"

using namespace MV;

namespace mesh_split_bone_test {
// Part 0, "body": triangle 0 bound to bone 0, triangle 1 to bone 1; part 1
// is another part that must stay where it is.
void BoneLevel(MeshLod& lod) {
  lod.create(2);
  MeshPart& p = lod.parts[0];
  p.base.create(6, 0, 2, 0, VTX_MATRIX);
  for (Int i = 0; i < 6; i++) {
    p.base.vtx.pos(i) = Vec(Flt(i), 0, Flt(i % 2));
    p.base.vtx.matrix(i).set(i < 3 ? 1 : 2, 0, 0, 0);
  }
  p.base.tri.ind(0) = VecI(0, 1, 2);
  p.base.tri.ind(1) = VecI(3, 4, 5);
  std::snprintf(p.name, sizeof p.name, "body");
  p.flag = MSHP_HIDDEN;
  std::snprintf(lod.parts[1].name, sizeof lod.parts[1].name, "other");
}

TEST(MeshSplitBone, TheBonesFacesGoToANewPartNamedAfterTheBone) {
  Skeleton skel;
  skel.bones.setNum(2);
  std::snprintf(skel.bones[0].name, sizeof skel.bones[0].name, "spine");
  std::memset(skel.bones[1].name, 'a', sizeof skel.bones[1].name - 1); // the longest name a bone holds
  const std::string longest(sizeof skel.bones[1].name - 1, 'a');
  struct Row {
    Int             part, bone;
    const Skeleton* skel;
    Int             parts, moved; // part count after; triangles in the new part
    std::string     name;         // of the new part
  } rows[] = {
      {0, 1, &skel, 3, 1, longest},
      {0, 0, &skel, 3, 1, "spine"},
      {0, 1, nullptr, 3, 1, "body"}, // no skeleton: the source's name
      {0, 2, &skel, 3, 0, "body"},   // a bone the skeleton lacks
      {0, -1, &skel, 3, 0, "body"},
      {-1, 1, &skel, 2, 0, ""}, // parts outside the level do nothing
      {2, 1, &skel, 2, 0, ""},
  };
  for (const Row& r : rows) {
    const std::string at = std::to_string(r.part) + "/" + std::to_string(r.bone);
    MeshLod lod;
    BoneLevel(lod);
    lod.splitBone(r.part, r.bone, r.skel);
    ASSERT_EQ(lod.parts.elms(), r.parts) << at;
    EXPECT_STREQ(lod.parts[1].name, "other") << at;
    if (r.parts == 2) {
      EXPECT_EQ(lod.parts[0].base.tris(), 2) << at;
      continue;
    }
    const MeshPart& made = lod.parts[2];
    EXPECT_EQ(made.name, r.name) << at;
    EXPECT_EQ(made.flag, MSHP_HIDDEN) << at; // the source's settings
    EXPECT_EQ(made.base.tris(), r.moved) << at;
    EXPECT_EQ(lod.parts[0].base.tris(), 2 - r.moved) << at;
    EXPECT_FALSE(made.render.is()) << at;
  }
}
} // namespace mesh_split_bone_test

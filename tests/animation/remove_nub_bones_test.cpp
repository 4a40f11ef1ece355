/*
 * Checks that removing nub bones keeps a skeleton, its animations and a skinned mesh consistent.
 * One call gets five bones, two tracks and one vertex; the asserts then read back all three, since
 * deleting a bone shifts the indexes of those after it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "animation/animation.h"
#include "animation/remove_nub_bones.h"
#include "animation/skeleton.h"
#include "mesh/mesh.h"

using namespace MV;

namespace remove_nub_bones_test {
void Bone(SkelBone& b, const char* name, Byte parent) {
  std::strncpy(b.name, name, sizeof b.name - 1);
  b.parent = parent;
}

TEST(RemoveNubBones, ChildlessNubBonesGoWithTheirTracksAndMeshIndexes) {
  Skeleton s;
  s.bones.setNum(5);
  Bone(s.bones[0], "root", 255);
  Bone(s.bones[1], "Hand nub", 0); // childless: removed
  Bone(s.bones[2], "HeadNub", 0);  // has a child: stays
  Bone(s.bones[3], "eye", 2);
  Bone(s.bones[4], "tailNUB", 3);  // childless, any letter case: removed
  Animation anim;
  anim.bones.setNum(2);
  std::strcpy(anim.bones[0].name, "HAND NUB");
  std::strcpy(anim.bones[1].name, "eye");
  Memc<Animation*> anims;
  anims.New() = &anim;
  Mesh m;
  m.create(1);
  m.parts[0].base.create(1, 0, 0, 0, VTX_MATRIX);
  m.parts[0].base.vtx.matrix(0) = VecB4(3, 4, 0, 0); // bones 2 (HeadNub) and 3 (eye), stored plus one

  RemoveNubBones(&m, s, anims);
  ASSERT_EQ(s.bones.elms(), 3);
  EXPECT_STREQ(s.bones[1].name, "HeadNub");
  EXPECT_STREQ(s.bones[2].name, "eye");
  ASSERT_EQ(anim.bones.elms(), 1);
  EXPECT_STREQ(anim.bones[0].name, "eye");
  // HeadNub slides from index 2 to 1 and eye from 3 to 2, so the plus-one bytes 3 and 4 become 2
  // and 3.
  EXPECT_EQ(m.parts[0].base.vtx.matrix(0).x, 2);
  EXPECT_EQ(m.parts[0].base.vtx.matrix(0).y, 3);
}
} // namespace remove_nub_bones_test

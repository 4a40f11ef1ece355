// assimp reads the same BVH file as an independent oracle: the joint names,
// their rest positions (ours mirrored back), the key counts per joint and
// kind, the position keys and the length must agree.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <map>
#include <string>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "import/import_bvh.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace assimp_bvh_oracle_test {
const char* const DANCE =
    "HIERARCHY\n"
    "ROOT Hips\n{\n  OFFSET 0.5 1 -2\n  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "  JOINT Chest\n  {\n    OFFSET 0 1.5 0.25\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
    "    JOINT Head\n    {\n      OFFSET 0 1 0\n      CHANNELS 3 Zrotation Xrotation Yrotation\n"
    "      End Site\n      {\n        OFFSET 0 0.5 0\n      }\n    }\n"
    "    JOINT Arm\n    {\n      OFFSET -1 0.5 0\n      CHANNELS 6 Xposition Yposition Zposition Xrotation Yrotation Zrotation\n"
    "      End Site\n      {\n        OFFSET -1 0 0\n      }\n    }\n  }\n"
    "  JOINT Leg\n  {\n    OFFSET 0.4 -1 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
    "    End Site\n    {\n      OFFSET 0 -1 0\n    }\n  }\n}\n"
    "MOTION\nFrames: 4\nFrame Time: 0.04\n";

std::string Dance() {
  std::string t = DANCE;
  for (Int f = 0; f < 4; f++) {
    // Hips: position and rotation; Chest, Head: rotation; Arm: position and rotation; Leg: rotation.
    const Int v[21] = {f, 1 + f, -2 * f, 5 * f, 10, -5 * f, 2 * f, 0, 3, -f, 4, 1,
                       -1 - f, 2, f % 2, 15 * f, 0, 30, 0, 7 * f, -20};
    for (Int k = 0; k < 21; k++) t += std::to_string(v[k]) + (k < 20 ? " " : "\n");
  }
  return t;
}

struct Joint {
  aiVector3D rest; // in model space
  unsigned   position_keys = 0, rotation_keys = 0;
  aiVector3D last_position;
};

void Collect(const aiNode* n, const aiMatrix4x4& parent, std::map<std::string, Joint>& joints) {
  const aiMatrix4x4 m = parent * n->mTransformation;
  const std::string name = n->mName.C_Str();
  if (name.find("EndSite") == std::string::npos) joints[name].rest = aiVector3D(m.a4, m.b4, m.c4);
  for (unsigned i = 0; i < n->mNumChildren; i++) Collect(n->mChildren[i], m, joints);
}

TEST(AssimpBvhOracle, JointsKeysAndLength) {
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("dance.bvh"), Dance()));

  Assimp::Importer importer;
  const aiScene*   scene = importer.ReadFile(dir.file("dance.bvh"), 0);
  ASSERT_TRUE(scene) << importer.GetErrorString();
  std::map<std::string, Joint> theirs;
  Collect(scene->mRootNode, aiMatrix4x4(), theirs);
  ASSERT_EQ(scene->mNumAnimations, 1u);
  const aiAnimation* anim = scene->mAnimations[0];
  for (unsigned c = 0; c < anim->mNumChannels; c++) {
    const aiNodeAnim* ch = anim->mChannels[c];
    Joint&            j = theirs[ch->mNodeName.C_Str()];
    j.position_keys = ch->mNumPositionKeys;
    j.rotation_keys = ch->mNumRotationKeys;
    j.last_position = ch->mPositionKeys[ch->mNumPositionKeys - 1].mValue;
  }

  Skeleton  skeleton;
  Animation animation;
  ASSERT_TRUE(ImportBVH(Str(dir.file("dance.bvh").c_str()), &skeleton, &animation));
  // assimp's duration ends at the last frame, ours one frame time after it.
  EXPECT_NEAR(animation.length(), (anim->mDuration + 1) / anim->mTicksPerSecond, 1e-4);
  // assimp may add a node above the hierarchy; every joint must be there.
  Int found = 0;
  for (Int i = 0; i < skeleton.bones.elms(); i++) {
    const SkelBone& b = skeleton.bones[i];
    auto            it = theirs.find(b.name);
    ASSERT_NE(it, theirs.end()) << b.name;
    found++;
    const Joint& j = it->second;
    EXPECT_NEAR(-b.pos.x, j.rest.x, 1e-5) << b.name;
    EXPECT_NEAR(b.pos.y, j.rest.y, 1e-5) << b.name;
    EXPECT_NEAR(b.pos.z, j.rest.z, 1e-5) << b.name;

    const Int t = animation.findBoneI(b.name);
    ASSERT_GE(t, 0) << b.name;
    const AnimBone& track = animation.bones[t];
    EXPECT_EQ(unsigned(track.orns.elms()), j.rotation_keys) << b.name;
    // assimp gives every joint position keys (the rest offset where the file has none).
    if (track.poss.elms()) {
      EXPECT_EQ(unsigned(track.poss.elms()), j.position_keys) << b.name;
      const Vec& p = track.poss[track.poss.elms() - 1].pos;
      EXPECT_NEAR(-p.x, j.last_position.x, 1e-5) << b.name;
      EXPECT_NEAR(p.y, j.last_position.y, 1e-5) << b.name;
      EXPECT_NEAR(p.z, j.last_position.z, 1e-5) << b.name;
    }
  }
  EXPECT_EQ(found, 5);
  Int with_positions = 0;
  for (Int t = 0; t < animation.bones.elms(); t++) with_positions += animation.bones[t].poss.elms() > 0;
  EXPECT_EQ(with_positions, 2);
}
} // namespace assimp_bvh_oracle_test

/*
 * Writes a small skinned COLLADA document, reads it with both ImportDAE and assimp, and compares
 * the bone names and the number of position keys per animated joint. Document builds the text, and
 * the test turns each reader's result into a set of names and a map of counts, so the order of
 * bones or channels does not matter. Vertex positions are not compared, so the Z_UP axis
 * conversion plays no part in the result.
 */
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <map>
#include <set>
#include <string>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "dae_skin_docs.h"
#include "import/import_dae.h"
#include "mesh/mesh.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace assimp_oracle_dae_skin_test {
// Joints with id, sid and name alike (the oracle names bones after nodes),
// every joint weighted, and channels on two of them with different key
// times, in the "translate"/"rotateZ" form both readers take.
std::string Document() {
  MVTest::DaeDocText d;
  d.up_axis = "Z_UP";
  d.geometries = MVTest::DaeTriGeometry("g", "0 0 0 1 0 0 0 1 0 1 1 0", 4, "0 1 2 2 1 3");
  // The index pairs are joint, weight: vertex 0 follows Hip, vertex 1 is split half and half
  // between Hip and Knee, vertex 2 follows Knee and vertex 3 Foot. The fourth column of the three
  // matrices undoes heights of 0, 1 and 2.
  d.controllers = MVTest::DaeSkinController(
      "c", "g", {"Hip", "Knee", "Foot"},
      "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1 1 0 0 0 0 1 0 -2 0 0 1 0 0 0 0 1", "1 0.5", 2,
      "1 2 1 1", "0 0 0 1 1 1 1 0 2 0");
  // The sids must match the channel targets below, such as "Knee/rotateZ.ANGLE".
  const char* transforms = "<translate sid=\"translate\">0 1 0</translate><rotate sid=\"rotateZ\">0 0 1 0</rotate>";
  d.nodes = std::string("<node id=\"Hip\" sid=\"Hip\" name=\"Hip\" type=\"JOINT\">") + transforms +
            "<node id=\"Knee\" sid=\"Knee\" name=\"Knee\" type=\"JOINT\">" + transforms +
            "<node id=\"Foot\" sid=\"Foot\" name=\"Foot\" type=\"JOINT\">" + transforms + "</node></node></node>"
            "<node id=\"body\" name=\"body\"><instance_controller url=\"#c\"><skeleton>#Hip</skeleton>"
            "</instance_controller></node>";
  d.animations = MVTest::DaeChannel("k1", "Knee/translate.X", "0 1 2", 3, "0 1 0", 1) +
                 MVTest::DaeChannel("k2", "Knee/rotateZ.ANGLE", "0 0.5 2", 3, "0 30 60", 1) +
                 MVTest::DaeChannel("f1", "Foot/rotateZ.ANGLE", "0 0.25 0.75 1", 4, "0 10 20 30", 1);
  return d.text();
}

TEST(AssimpOracleDae, BoneNamesAndKeyCounts) {
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("s.dae"), Document()));

  Assimp::Importer importer;
  const aiScene*   scene = importer.ReadFile(dir.file("s.dae"), 0);
  ASSERT_TRUE(scene) << importer.GetErrorString();
  std::set<std::string> theirs_bones;
  for (unsigned m = 0; m < scene->mNumMeshes; m++)
    for (unsigned b = 0; b < scene->mMeshes[m]->mNumBones; b++) theirs_bones.insert(scene->mMeshes[m]->mBones[b]->mName.C_Str());
  std::map<std::string, unsigned> theirs_keys;
  for (unsigned a = 0; a < scene->mNumAnimations; a++)
    for (unsigned c = 0; c < scene->mAnimations[a]->mNumChannels; c++) {
      const aiNodeAnim* ch = scene->mAnimations[a]->mChannels[c];
      // Position keys stand for the channel's key count, matching what is taken from our side
      // below.
      theirs_keys[ch->mNodeName.C_Str()] = ch->mNumPositionKeys;
    }

  Mesh      mesh;
  Skeleton  skel;
  Animation anim;
  ASSERT_TRUE(ImportDAE(Str(dir.file("s.dae").c_str()), &mesh, &skel, &anim, null, null));
  std::set<std::string> ours_bones;
  for (Int i = 0; i < skel.bones.elms(); i++) ours_bones.insert(skel.bones[i].name);
  std::map<std::string, unsigned> ours_keys;
  for (Int i = 0; i < anim.bones.elms(); i++) ours_keys[anim.bones[i].name] = unsigned(anim.bones[i].poss.elms());

  EXPECT_EQ(ours_bones, (std::set<std::string>{"Hip", "Knee", "Foot"}));
  EXPECT_EQ(ours_bones, theirs_bones);
  // Knee's two channels merge to the times 0, 0.5, 1 and 2, hence 4 keys. Foot has only a rotation
  // channel, yet a position key is expected at each of its 4 times. Hip has no channel and so no
  // entry.
  EXPECT_EQ(ours_keys, (std::map<std::string, unsigned>{{"Knee", 4}, {"Foot", 4}}));
  EXPECT_EQ(ours_keys, theirs_keys);
}
} // namespace assimp_oracle_dae_skin_test

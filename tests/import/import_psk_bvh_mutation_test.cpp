// The PSK, PSA and BVH readers on damaged copies of small files: every
// prefix, seeded byte changes, every 4-byte field set to hostile counts and
// (BVH) every number set to extremes. Each answers true or false under the
// sanitizers, leaves nothing behind when it fails, and never hangs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "import/import_bvh.h"
#include "import/import_psk.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/mutations.h"
#include "testing/psk_bytes.h"
#include "testing/temp_dir.h"
#include "testing/watchdog.h"

using namespace MV;

namespace import_psk_bvh_mutation_test {
// The quaternion is a turn about z and has unit length, since 0.36 + 0.64 = 1.
MVTest::PskBoneRec MutBone(const std::string& name, int32_t parent, float z) {
  return {name, parent, {0, 0, 0.6f, 0.8f}, {0, 0, z}};
}

// The model is kept small because the number of cases grows with its size in bytes. Point 1 is
// shared by bones 1 and 2 at half weight each, and "Spine Nub" is a childless bone that carries
// weight.
std::string PskFixture() {
  MVTest::PskModel m;
  m.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m.wedges = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 1}};
  m.faces = {{0, 1, 2, 0}, {0, 2, 3, 1}};
  m.materials = {"a", "b"};
  m.bones = {MutBone("Root", 0, 0), MutBone("Spine", 0, 1), MutBone("Spine Nub", 1, 1)};
  m.weights = {{1, 0, 0}, {0.5f, 1, 1}, {0.5f, 1, 2}, {1, 2, 1}, {1, 3, 0}};
  return m.bytes();
}

std::string PsaFixture() {
  MVTest::PsaModel m;
  m.bones = {MutBone("Root", 0, 0), MutBone("Arm", 0, 1), MutBone("Arm Nub", 1, 1)};
  // Both sequences use frame 1, so they read the same key records; two frames of three bones make
  // the six keys below.
  m.sequences = {{"a", 3, 30, 0, 2}, {"b", 3, 24, 1, 1}};
  for (Int f = 0; f < 2; f++)
    for (Int b = 0; b < 3; b++) m.keys.push_back({{0, 0, Flt(b)}, {0, 0, 0.1f * f, 1}, 1});
  return m.bytes();
}

// Each motion line holds nine numbers: the six channels of Hips, then the three of Arm.
const char* const BVH_FIXTURE =
    "HIERARCHY\nROOT Hips\n{\n\tOFFSET 1 2 3\n\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "\tJOINT Arm\n\t{\n\t\tOFFSET 0 0 2\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
    "\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 3 0\n\t\t}\n\t}\n}\n"
    "MOTION\nFrames: 2\nFrame Time: 0.5\n1 2 3 10 20 30 0 45 0\n4 5 6 0 0 0 90 0 0\n";

// Truncations, flips, and each 4-byte window set to 0, -1, and the largest Int.
void ForEachBinaryMutation(const std::string& fixture, unsigned seed, const MVTest::MutationCase& run) {
  MVTest::ForEachTruncation(fixture, run);
  MVTest::ForEachByteFlip(fixture, seed, 300, run);
  // The window moves by one byte, not four, so a field is hit wherever it starts, and values lying
  // across two fields are tried too.
  for (size_t at = 0; at + 4 <= fixture.size(); at++)
    for (int32_t v : {0, -1, 0x7FFFFFFF}) {
      std::string b = fixture;
      std::memcpy(&b[at], &v, 4);
      run("field " + std::to_string(v) + " at " + std::to_string(at), b);
    }
}

class ImportPskBvhMutation : public testing::Test {
 protected:
  MVTest::TempDir  dir;
  MVTest::Watchdog dog;

  Str put(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file(name), bytes));
    return Str(dir.file(name).c_str());
  }
};

TEST_F(ImportPskBvhMutation, Psk) {
  Int ok = 0, cases = 0;
  ForEachBinaryMutation(PskFixture(), 11, [&](const std::string& label, const std::string& bytes) {
    dog.begin("psk " + label);
    const Str       name = put("m.psk", bytes);
    Mesh            mesh;
    Skeleton        skeleton;
    Memc<XMaterial> materials;
    Memc<Int>       indexes;
    cases++;
    if (ImportPSK(name, &mesh, &skeleton, &materials, &indexes)) {
      ok++;
      ASSERT_EQ(indexes.elms(), mesh.parts.elms()) << label;
    } else {
      // An assertion inside the lambda leaves only that call, so the remaining cases still run
      // after a failure.
      ASSERT_TRUE(!mesh.parts.elms() && !skeleton.bones.elms() && !materials.elms() && !indexes.elms()) << label;
    }
  });
  // Both outcomes must occur. If nothing were accepted, the fixture itself might be broken; if
  // nothing were refused, the damage would not be reaching the reader's checks.
  EXPECT_GT(ok, 0);
  EXPECT_LT(ok, cases);
}

TEST_F(ImportPskBvhMutation, Psa) {
  Int ok = 0, cases = 0;
  ForEachBinaryMutation(PsaFixture(), 12, [&](const std::string& label, const std::string& bytes) {
    dog.begin("psa " + label);
    const Str        name = put("a.psa", bytes);
    Skeleton         skeleton;
    Memc<XAnimation> animations;
    cases++;
    if (ImportPSA(name, &skeleton, &animations)) ok++;
    else ASSERT_TRUE(!skeleton.bones.elms() && !animations.elms()) << label;
  });
  EXPECT_GT(ok, 0);
  EXPECT_LT(ok, cases);
}

TEST_F(ImportPskBvhMutation, Bvh) {
  auto run = [&](const std::string& label, const std::string& bytes) {
    dog.begin("bvh " + label);
    const Str name = put("m.bvh", bytes);
    Skeleton  skeleton;
    Animation animation;
    // Unlike the two binary readers, this one must answer true however the text is damaged, so
    // there is no failure branch to check. What is bounded instead is the skeleton, at 255 bones.
    ASSERT_TRUE(ImportBVH(name, &skeleton, &animation)) << label;
    ASSERT_LE(skeleton.bones.elms(), 255) << label;
  };
  MVTest::ForEachTruncation(BVH_FIXTURE, run);
  MVTest::ForEachByteFlip(BVH_FIXTURE, 13, 300, run);
  MVTest::ForEachNumberSwap(BVH_FIXTURE, run);
}
} // namespace import_psk_bvh_mutation_test

// The B3D reader on damaged copies of a small skinned, animated file: every
// prefix, seeded byte changes, and every 4-byte field set to hostile values.
// Each answers true or false under the sanitizers, leaves nothing behind
// when it fails, keeps its parts' triangles on their vertices, and never hangs.
#include <gtest/gtest.h>

#include <string>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "import/import_b3d.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/b3d_bytes.h"
#include "testing/imported_model_checks.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"
#include "testing/watchdog.h"

using namespace MV;

namespace import_b3d_mutation_test {
using namespace MVTest;
// Each vertex is ten floats: position, normal and two texture pairs. The two triangle lists use
// the same vertices with opposite winding and different brushes, giving two materials.
std::string B3dMutationFixture() {
  const std::string mesh = B3dMeshChunk(B3dVrtsChunk(1, 2, 2, {0, 0, 0, 0, 0, 1, 0, 0, 1, 1, /**/ 1, 0, 0, 0, 0, 1, 1, 0, 0, 1,
                                                              /**/ 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}) +
                                        B3dTrisChunk(0, {0, 1, 2}) + B3dTrisChunk(1, {2, 1, 0}));
  // Vertex 0 has full weight, vertex 1 half and vertex 2 none. Each key carries seven floats,
  // three for position and four for rotation.
  const std::string bone = B3dNodeChunk("bone", {0, 1, 0}, {1, 1, 1}, {1, 0, 0, 0},
                                        B3dBoneChunk({{0, 1}, {1, 0.5f}}) +
                                            B3dKeysChunk(5, {{0, {0, 1, 0, 1, 0, 0, 0}}, {8, {0, 2, 0, 0.7f, 0.7f, 0, 0}}}));
  // The second brush uses -1 for an unused texture slot, and the root's rotation is not of unit
  // length.
  return B3dFile(B3dTexsChunk({{"a_lm.png", 65536}, {"b.png", 2}}) +
                 B3dBrusChunk(2, {{"one", {1, 1, 1, 1}, 0.5f, 17, {0, 1}}, {"two", {1, 0, 0, 1}, 0, 0, {1, -1}}}) +
                 B3dNodeChunk("root", {1, 0, 0}, {1, 2, 1}, {0.9f, 0, 0.3f, 0}, mesh + bone + B3dAnimChunk(8, 4)));
}

TEST(ImportB3DMutation, DamagedCopiesAnswerWithoutHarm) {
  MVTest::TempDir  dir;
  MVTest::Watchdog dog;
  const std::string fixture = B3dMutationFixture();
  Int               ok = 0, cases = 0;
  // The assertions return from this lambda only, so one failed case does not stop the rest.
  auto run = [&](const std::string& label, const std::string& bytes) {
    dog.begin("b3d " + label);
    ASSERT_TRUE(MVTest::WriteFile(dir.file("m.b3d"), bytes));
    // Fresh outputs for each case keep results from leaking into the next.
    Mesh            mesh;
    Skeleton        skeleton;
    Animation       animation;
    Memc<XMaterial> materials;
    Memc<Int>       indexes;
    cases++;
    if (!ImportB3D(Str(dir.file("m.b3d").c_str()), &mesh, &skeleton, &animation, &materials, &indexes)) {
      ASSERT_TRUE(!mesh.is() && !skeleton.bones.elms() && !animation.is() && !materials.elms() && !indexes.elms())
          << label;
      return;
    }
    ok++;
    // There must be one material index per part.
    ASSERT_EQ(indexes.elms(), mesh.parts.elms()) << label;
    ASSERT_TRUE(MVTest::TrianglesOnVertices(mesh)) << label;
    ASSERT_TRUE(MVTest::ParentsBeforeChildren(skeleton)) << label;
  };
  MVTest::ForEachTruncation(fixture, run);
  MVTest::ForEachByteFlip(fixture, 53, 400, run);
  MVTest::ForEachFieldSet<int32_t>(fixture, {0, -1, -8, 0x7FFFFFFF, 0x40000000}, "field", run);
  // Both outcomes have to occur, or one branch of checks above would never have run.
  EXPECT_GT(ok, 0);
  EXPECT_LT(ok, cases);
}
} // namespace import_b3d_mutation_test

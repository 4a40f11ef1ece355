// The MS3D reader on damaged copies of a small file with every section:
// every prefix, seeded byte changes, and every 2- and 4-byte field set to
// hostile counts. Each answers true or false under the sanitizers, leaves
// nothing behind when it fails, names only what it holds, and never hangs.
#include <gtest/gtest.h>

#include <string>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "import/import_ms3d.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/imported_model_checks.h"
#include "testing/ms3d_bytes.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"
#include "testing/watchdog.h"

using namespace MV;

namespace import_ms3d_mutation_test {
// The records overlap on purpose: triangle 1 sits in both groups, the last vertex has bone -1, and
// joints hang three deep.
std::string Ms3dFixture() {
  MVTest::Ms3dModel m;
  m.vertices = {{{0, 0, 0}, 0}, {{1, 0, 0}, 1}, {{1, 1, 0}, 2}, {{0, 1, 0}, -1}};
  m.triangles = {{{0, 1, 2}}, {{0, 2, 3}}};
  m.groups = {{"a", {0, 1}, 0}, {"b", {1}, 1}};
  m.materials.resize(2);
  m.materials[0].name = "m";
  MVTest::Ms3dJointRec root, arm, nub;
  root.name = "Root";
  arm.name = "Arm";
  arm.parent = "Root";
  arm.position[1] = 1;
  arm.rotations = {{0, {0, 0, 0.5f}}, {1, {0.2f, 0, 0}}};
  arm.positions = {{0.5f, {0, 0.1f, 0}}};
  nub.name = "Arm Nub";
  nub.parent = "Arm";
  m.joints = {root, arm, nub};
  m.group_comments = std::vector<MVTest::Ms3dComment>{{0, "c"}};
  m.model_comment = "model";
  m.vertex_extra = std::vector<MVTest::Ms3dExtraWeights>(4, MVTest::Ms3dExtraWeights{{1, 2, -1}, {50, 30, 0}});
  m.joint_extra = m.model_extra = true;
  return m.bytes();
}

TEST(ImportMs3dMutation, DamagedCopies) {
  MVTest::TempDir  dir;
  MVTest::Watchdog dog;
  const std::string fixture = Ms3dFixture();
  const Str        name(dir.file("m.ms3d").c_str());
  Int              ok = 0, cases = 0;
  // Each case overwrites the same file and reads it into fresh outputs, so nothing carries over. A
  // failed ASSERT returns from this lambda only, and the remaining cases still run.
  auto run = [&](const std::string& label, const std::string& bytes) {
    dog.begin("ms3d " + label);
    ASSERT_TRUE(MVTest::WriteFile(dir.file("m.ms3d"), bytes));
    Mesh            mesh;
    Skeleton        skeleton;
    Animation       animation;
    Memc<XMaterial> materials;
    Memc<Int>       indexes;
    // Counted before the import, so refused cases are included and the last comparison of the test
    // means something.
    cases++;
    if (!ImportMS3D(name, &mesh, &skeleton, &animation, &materials, &indexes)) {
      ASSERT_TRUE(!mesh.parts.elms() && !skeleton.bones.elms() && !animation.bones.elms() && !materials.elms() &&
                  !indexes.elms())
          << label;
      return;
    }
    ok++;
    ASSERT_EQ(indexes.elms(), mesh.parts.elms()) << label;
    // -1 stands for no material; any other value must be a position in the material list.
    for (Int i = 0; i < indexes.elms(); i++) ASSERT_TRUE(indexes[i] >= -1 && indexes[i] < materials.elms()) << label;
    ASSERT_TRUE(MVTest::ParentsBeforeChildren(skeleton)) << label;
    ASSERT_TRUE(MVTest::TrianglesOnVertices(mesh)) << label;
    for (Int p = 0; p < mesh.parts.elms(); p++) {
      const MeshBase& b = mesh.parts[p].base;
      // A part without bone components has no matrix array, and matrix(v) below would read through
      // null.
      if (!b.vtx.matrix()) continue;
      // The stored values are bone index plus one, so a value equal to the bone count is valid:
      // with two bones, 0 to 2.
      for (Int v = 0; v < b.vtxs(); v++)
        ASSERT_TRUE(b.vtx.matrix(v).x <= skeleton.bones.elms() && b.vtx.matrix(v).y <= skeleton.bones.elms()) << label;
    }
  };
  MVTest::ForEachTruncation(fixture, run);
  MVTest::ForEachByteFlip(fixture, 21, 400, run);
  // Read as signed 16-bit, the last two values are -1 and the lowest possible number.
  MVTest::ForEachFieldSet<uint16_t>(fixture, {0, 0xFFFF, 0x8000}, "u16", run);
  // 0x7FFFFFFF times any record size above one byte no longer fits in 32 signed bits.
  MVTest::ForEachFieldSet<int32_t>(fixture, {-1, 0x7FFFFFFF}, "field", run);
  // Together these two show that both branches of the lambda ran. A reader refusing everything
  // would otherwise pass.
  EXPECT_GT(ok, 0);
  EXPECT_LT(ok, cases);
}
} // namespace import_ms3d_mutation_test

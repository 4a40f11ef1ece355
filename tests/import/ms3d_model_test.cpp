// The MS3D file form: optional sections, comments, sub-versions, and files
// cut short or with counts and lengths reaching past their end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "import/ms3d_model.h"
#include "testing/math_near.h"
#include "testing/ms3d_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::Ms3dModel;
using MVTest::VecNear;

namespace ms3d_model_test {
Ms3dModel Small() {
  Ms3dModel m;
  m.vertices = {{{1, 2, 3}, 0}, {{4, 5, 6}, 1}};
  m.triangles = {{{0, 1, 1}}};
  m.groups = {{"G", {0}, 0}};
  m.materials.resize(1);
  m.materials[0].name = "M";
  MVTest::Ms3dJointRec a, b;
  a.name = "A";
  b.name = "B";
  b.parent = "A";
  b.rotations = {{0.5f, {1, 2, 3}}};
  m.joints = {a, b};
  return m;
}

std::string Text(const Str8& s) { return s.is() ? std::string(s()) : std::string(); }

class Ms3dModelTest : public testing::Test {
 protected:
  MVTest::TempDir dir;
  MS3D::msModel   model;

  Bool load(const std::string& bytes) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file("m.ms3d"), bytes));
    return model.load(Str(dir.file("m.ms3d").c_str()));
  }
};

TEST_F(Ms3dModelTest, EverySectionKept) {
  Ms3dModel m = Small();
  m.group_comments = std::vector<MVTest::Ms3dComment>{{0, "group"}, {5, "dropped"}, {-1, "dropped too"}};
  m.material_comments = {{0, "material"}};
  m.joint_comments = {{1, "joint"}, {2, "dropped"}};
  m.model_comment = "model";
  m.vertex_extra = std::vector<MVTest::Ms3dExtraWeights>{{{3, -1, 2}, {10, 20, 30}}, {{0, 0, 0}, {0, 0, 0}}};
  m.joint_extra = m.model_extra = true;
  ASSERT_TRUE(load(m.bytes()));
  ASSERT_EQ(model.vertices.elms(), 2);
  EXPECT_TRUE(VecNear(model.vertices[1].pos, Vec(4, 5, 6)));
  EXPECT_EQ(model.vertices[0].extra_bones[1], -1);
  EXPECT_EQ(model.vertices[0].weights[2], 30);
  EXPECT_EQ(Text(model.groups[0].comment), "group");
  EXPECT_EQ(Text(model.materials[0].comment), "material");
  EXPECT_EQ(Text(model.joints[0].comment), "");
  EXPECT_EQ(Text(model.joints[1].comment), "joint");
  EXPECT_EQ(Text(model.comment), "model");
  EXPECT_TRUE(VecNear(model.joints[1].color, Vec(0.5f, 0.5f, 1)));
  EXPECT_EQ(model.joint_size, 2);
  EXPECT_EQ(model.transparency_mode, 1);
  EXPECT_EQ(model.alpha_ref, 0.25f);
  // Key times in frames; the parent found by name.
  EXPECT_EQ(model.joints[1].rotation_keys[0].time, 12);
  EXPECT_EQ(model.joints[1].parent, 0);
}

TEST_F(Ms3dModelTest, AbsentOptionalSectionsKeepTheirDefaults) {
  ASSERT_TRUE(load(Small().bytes()));
  EXPECT_EQ(model.vertices[0].extra_bones[0], -1);
  EXPECT_EQ(model.vertices[0].weights[0], 0);
  EXPECT_EQ(model.joint_size, 1);
  EXPECT_EQ(model.transparency_mode, 0);
  EXPECT_EQ(model.alpha_ref, 0.5f);
  EXPECT_EQ(model.fps, 24);
  EXPECT_EQ(model.total_frames, 48);
}

// A sub-version the reader does not know reads nothing more of its section;
// the next section's sub-version follows at once.
TEST_F(Ms3dModelTest, UnknownSubVersionsSkipOnlyTheirOwnSection) {
  MVTest::ChunkBytes b;
  b.raw(Small().bytes()).u32(7);                             // comments: unknown
  b.u32(1).u8(4).u8(5).u8(6).u8(50).u8(25).u8(0);           // vertex extra 1: no extra word
  b.u8(1).u8(1).u8(1).u8(1).u8(1).u8(1);
  b.u32(9);                                                  // joint extra: unknown
  b.u32(1).f32(3).u32(2).f32(0.75f);                         // model extra
  ASSERT_TRUE(load(b.bytes));
  EXPECT_EQ(Text(model.groups[0].comment), "");
  EXPECT_EQ(model.vertices[0].extra_bones[2], 6);
  EXPECT_EQ(model.vertices[0].weights[1], 25);
  EXPECT_EQ(model.vertices[1].weights[0], 1);
  EXPECT_TRUE(VecNear(model.joints[0].color, Vec(0, 0, 0)));
  EXPECT_EQ(model.joint_size, 3);
  EXPECT_EQ(model.transparency_mode, 2);
  EXPECT_EQ(model.alpha_ref, 0.75f);
}

TEST_F(Ms3dModelTest, CommentLengthsAndCountsPastTheEnd) {
  const struct {
    const char* what;
    int32_t     count;
    int32_t     length;
    std::string text, expected;
  } cases[] = {{"length past the end", 1, 1000, "abc", "abc"},
               {"negative length", 1, -5, "", ""},
               {"largest length", 1, 0x7FFFFFFF, "xy", "xy"},
               {"largest count", 0x7FFFFFFF, 2, "ok", "ok"},
               {"negative count", -1, 2, "no", ""}};
  for (const auto& c : cases) {
    MVTest::ChunkBytes b;
    b.raw(Small().bytes()).u32(1).u32(uint32_t(c.count)).u32(0).u32(uint32_t(c.length)).raw(c.text);
    ASSERT_TRUE(load(b.bytes)) << c.what;
    EXPECT_EQ(Text(model.groups[0].comment), c.expected) << c.what;
  }
  MVTest::ChunkBytes b;
  b.raw(Small().bytes()).u32(1).u32(0).u32(0).u32(0).u32(1).u32(0x7FFFFFFF).raw("end");
  ASSERT_TRUE(load(b.bytes));
  EXPECT_EQ(Text(model.comment), "end");
}

// A file cut short loads, what is missing left at zero; records that would
// start past the end are not made, whatever their count says.
TEST_F(Ms3dModelTest, CountsPastTheEnd) {
  const std::string whole = Small().bytes();
  const size_t      vertices = 14, second_vertex = 16 + 15;
  {
    std::string b = whole.substr(0, second_vertex + 5); // into the second vertex's position
    ASSERT_TRUE(load(b));
    ASSERT_EQ(model.vertices.elms(), 2);
    EXPECT_TRUE(VecNear(model.vertices[1].pos, Vec(4, 0, 0)));
    EXPECT_EQ(model.triangles.elms(), 0);
    EXPECT_EQ(model.fps, 1); // a fps of 0 counts as 1
    EXPECT_EQ(model.total_frames, 0);
    EXPECT_EQ(model.joints.elms(), 0);
  }
  {
    std::string b = whole;
    b[vertices] = char(0xFF), b[vertices + 1] = char(0xFF); // 65,535 vertices
    ASSERT_TRUE(load(b));
    EXPECT_LE(model.vertices.elms(), Int(whole.size() / 15 + 1));
  }
  {
    // The last joint's rotation key count set to 65,535: one key is there.
    std::string  b = whole;
    const size_t counts = whole.size() - 16 - 4;
    b[counts] = char(0xFF), b[counts + 1] = char(0xFF);
    ASSERT_TRUE(load(b));
    ASSERT_EQ(model.joints.elms(), 2);
    EXPECT_EQ(model.joints[1].rotation_keys.elms(), 1);
    EXPECT_EQ(model.joints[1].rotation_keys[0].time, 12);
  }
  {
    // A group's triangle count set to 65,535.
    Ms3dModel m = Small();
    m.materials.clear();
    m.joints.clear();
    std::string  b = m.bytes();
    const size_t count = 16 + 2 * 15 + 2 + 70 + 2 + 1 + 32;
    ASSERT_EQ(uint8_t(b[count]), 1);
    b[count] = char(0xFF), b[count + 1] = char(0xFF);
    ASSERT_TRUE(load(b));
    ASSERT_EQ(model.groups.elms(), 1);
    EXPECT_LE(model.groups[0].triangles.elms(), Int(b.size() - count) / 2);
  }
}
} // namespace ms3d_model_test

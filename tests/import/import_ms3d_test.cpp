// MS3D import: the header, parts per group, materials, skinning, the
// skeleton from the joints' rest matrices, the keyframes and the X mirror,
// over files built field by field.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "import/import.h"
#include "import/import_ms3d.h"
#include "mesh/mesh.h"
#include "mesh/skin.h"
#include "mesh/x_material.h"
#include "model_import_fixture.h"
#include "testing/math_near.h"
#include "testing/ms3d_bytes.h"

using namespace MV;
using MVTest::Ms3dModel;
using MVTest::VecNear;

namespace import_ms3d_test {
// Rotations in the column-vector convention of the format, built from the
// three elementary turns (x first, then y, then z), independently of the reader.
using M3 = std::array<std::array<double, 3>, 3>; // [row][column]
// For column vectors the product applies b first and then a. r starts zeroed because the innermost
// loop adds to it.
M3 Mul(const M3& a, const M3& b) {
  M3 r{};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      for (int k = 0; k < 3; k++) r[i][j] += a[i][k] * b[k][j];
  return r;
}
// Angles are in radians. Turns(0, 0, pi/2) has (0, 1, 0) as its first column, so it carries the x
// axis onto y.
M3 Turns(double x, double y, double z) {
  const M3 rx = {{{1, 0, 0}, {0, std::cos(x), -std::sin(x)}, {0, std::sin(x), std::cos(x)}}};
  const M3 ry = {{{std::cos(y), 0, std::sin(y)}, {0, 1, 0}, {-std::sin(y), 0, std::cos(y)}}};
  const M3 rz = {{{std::cos(z), -std::sin(z), 0}, {std::sin(z), std::cos(z), 0}, {0, 0, 1}}};
  return Mul(rz, Mul(ry, rx));
}
// Column c is where the matrix sends axis c. The tests compare column 0 with a bone's dir and
// column 1 with its perp.
Vec Column(const M3& m, int c) { return Vec(Flt(m[0][c]), Flt(m[1][c]), Flt(m[2][c])); }
Vec Apply(const M3& m, const Vec& v) {
  return Vec(Flt(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z), Flt(m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z),
             Flt(m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z));
}
// The mirror is its own inverse, so the same function takes file positions to imported ones and
// back.
Vec Mirror(const Vec& v) { return Vec(-v.x, v.y, v.z); }
// A quarter turn about y: (1, 0, 0) becomes (0, 0, 1) and (0, 0, 1) becomes (-1, 0, 0), while y
// stays. Key orientations of joints with a parent are expected in these exchanged axes.
Vec ChildAxes(const Vec& v) { return Vec(-v.z, v.y, v.x); }

// The joint has no keys, so it gets no animation track unless a test adds some.
MVTest::Ms3dJointRec Joint(const std::string& name, const std::string& parent, std::array<float, 3> pos,
                           std::array<float, 3> rot = {0, 0, 0}) {
  MVTest::Ms3dJointRec j;
  j.name = name;
  j.parent = parent;
  for (int k = 0; k < 3; k++) j.position[k] = pos[size_t(k)], j.rotation[k] = rot[size_t(k)];
  return j;
}

// Four vertices, three triangles in two groups on two materials, two joints.
Ms3dModel Quad() {
  Ms3dModel m;
  // Vertex 3 has no bone and is the only one off the z = 0 plane, which gives the bounding box its
  // depth.
  m.vertices = {{{0, 0, 0}, 0}, {{1, 0, 0}, 1}, {{1, 1, 0}, 1}, {{0, 1, 0.5f}, -1}};
  MVTest::Ms3dTriangleRec a{{0, 1, 2}}, b{{0, 2, 3}}, c{{1, 2, 3}};
  // A unit normal (0.36 + 0.64 = 1) on one corner only, with an x part, so that both a mixed-up
  // corner order and a missing mirror show.
  a.normal[1][0] = 0.6f, a.normal[1][2] = 0.8f;
  a.s[2] = 0.25f, a.t[2] = 0.75f;
  m.triangles = {a, b, c};
  m.groups = {{"Body", {0, 1}, 0}, {"Head", {2}, 1}};
  m.materials.resize(2);
  m.materials[0].name = "Skin";
  m.materials[0].texture = "skin.png";
  // None of the tests creates this file, so the name stands for a texture that can't be found.
  m.materials[0].alpha_map = "gone.png";
  m.materials[1].name = "Hair";
  m.materials[1].transparency = 0.5f;
  m.joints = {Joint("Root", "", {0, 0, 0}), Joint("Spine", "Root", {0, 1, 0})};
  return m;
}

// Holds the outputs that the base fixture lacks. They live as long as one test, so a test that
// imports in a loop hands the reader the results of the previous round.
class ImportMs3dTest : public MVTest::ModelImportTest {
 protected:
  Skeleton  skeleton;
  Animation animation;

  // With the default name each call replaces the previous model file, so the returned path is good
  // for the latest bytes only.
  Str write(const std::string& bytes, const std::string& file = "m.ms3d") {
    EXPECT_TRUE(MVTest::WriteFile(dir.file(file), bytes));
    return path(file);
  }
  // The outputs are not cleared here. Tests that loop depend on the reader replacing old content
  // rather than adding to it.
  Bool import(const Ms3dModel& m) { return ImportMS3D(write(m.bytes()), &mesh, &skeleton, &animation, &materials, &indexes); }
  std::vector<std::string> boneNames() const {
    std::vector<std::string> v;
    for (Int i = 0; i < skeleton.bones.elms(); i++) v.push_back(skeleton.bones[i].name);
    return v;
  }
  const SkelBone& bone(const char* name) const { return skeleton.getBone(name); }
  // The skinning of the part's first vertex at the file position p (mirrored).
  Int vertexAt(const MeshBase& b, const Vec& p) const {
    // A file vertex is repeated for each corner that uses it, so several may match and the first
    // is returned. Vertex 0 of the quad appears twice in part 0, with the same skin both times.
    for (Int v = 0; v < b.vtxs(); v++)
      if (MVTest::Near(b.vtx.pos(v), Mirror(p))) return v;
    // Callers must check for -1 before using the result as an index.
    return -1;
  }
};

// The first case succeeds, so the second starts with a filled mesh and skeleton that its refusal
// has to empty.
TEST_F(ImportMs3dTest, HeaderTagAndVersion) {
  const struct {
    const char* what;
    std::string tag;
    int32_t     version;
    bool        ok;
  } cases[] = {{"version 4", "MS3D000000", 4, true},
               {"version 3", "MS3D000000", 3, false},
               {"version 5", "MS3D000000", 5, false},
               {"other tag", "MS3D000001", 4, false},
               {"lower case", "ms3d000000", 4, false}};
  for (const auto& c : cases) {
    Ms3dModel m = Quad();
    m.tag = c.tag;
    m.version = c.version;
    // Stale entries go in before the import. A success must replace them, giving 2 rather than 3,
    // and a refusal must remove them.
    materials.New().name = u"old";
    indexes.New() = 7;
    EXPECT_EQ(import(m), c.ok) << c.what;
    EXPECT_EQ(mesh.parts.elms(), c.ok ? 2 : 0) << c.what;
    EXPECT_EQ(materials.elms(), c.ok ? 2 : 0) << c.what;
    EXPECT_EQ(indexes.elms(), c.ok ? 2 : 0) << c.what;
    EXPECT_EQ(skeleton.bones.elms(), c.ok ? 2 : 0) << c.what;
  }
  // A header cut short, and no file at all.
  EXPECT_FALSE(ImportMS3D(write("MS3D00000"), &mesh, &skeleton, &animation, &materials, &indexes));
  // The text written above has nine characters, one short of the ten-character tag, so the reader
  // runs out before it reaches a version.
  EXPECT_FALSE(ImportMS3D(path("missing.ms3d"), &mesh, &skeleton, &animation, &materials, &indexes));
  EXPECT_FALSE(mesh.parts.elms() || skeleton.bones.elms() || materials.elms());
}

TEST_F(ImportMs3dTest, OnePartPerGroupWithTheFileCornersMirrored) {
  ASSERT_TRUE(import(Quad()));
  EXPECT_EQ(partTris(), (std::vector<Int>{2, 1}));
  EXPECT_STREQ(mesh.parts[0].name, "Body");
  EXPECT_STREQ(mesh.parts[1].name, "Head");
  const MeshBase& b = mesh.parts[0].base;
  // Two triangles with three corners each. File vertices 0 and 2 belong to both triangles but are
  // not shared, since normals and texture coordinates are stored per corner.
  ASSERT_EQ(b.vtxs(), 6);
  ASSERT_TRUE(b.flag() & VTX_NRM);
  // The mirror reverses each triangle's corners: its last index is the file's first corner.
  const VecI t = b.tri.ind(0);
  EXPECT_TRUE(VecNear(b.vtx.pos(t.z), Vec(0, 0, 0)));
  EXPECT_TRUE(VecNear(b.vtx.pos(t.y), Vec(-1, 0, 0)));
  EXPECT_TRUE(VecNear(b.vtx.pos(t.x), Vec(-1, 1, 0)));
  EXPECT_TRUE(VecNear(b.vtx.nrm(t.y), Vec(-0.6f, 0, 0.8f))); // the file's normal of that corner
  EXPECT_TRUE(VecNear(b.vtx.nrm(t.z), Vec(0, 0, 1)));
  EXPECT_TRUE(MVTest::Near(b.vtx.tex0(t.x), Vec2(0.25f, 0.75f))); // as stored, t not flipped
  EXPECT_TRUE(MVTest::Near(b.vtx.tex0(t.y), Vec2(1, 0)));
  // The second triangle is file vertices 0, 2, 3, so after the reversal its first index is vertex
  // 3. Its x is 0, which the mirror leaves alone.
  const VecI u = b.tri.ind(1);
  EXPECT_TRUE(VecNear(b.vtx.pos(u.x), Vec(0, 1, 0.5f)));
  // The file's x range 0 to 1 turns into -1 to 0, so min and max have to trade places as well as
  // change sign.
  Box box;
  ASSERT_TRUE(mesh.getBox(box));
  EXPECT_TRUE(VecNear(box.min, Vec(-1, 0, 0)));
  EXPECT_TRUE(VecNear(box.max, Vec(0, 1, 0.5f)));
}

// The list has two materials. Index 2 or 100 lies past its end and gives -1, and so does a stored
// -1, because it reads as 255.
TEST_F(ImportMs3dTest, PartMaterialIndexesReadUnsigned) {
  const struct {
    int8_t material;
    Int    expected;
  } cases[] = {{0, 0}, {1, 1}, {-1, -1}, {2, -1}, {100, -1}};
  for (const auto& c : cases) {
    Ms3dModel m = Quad();
    m.groups[1].material = c.material;
    ASSERT_TRUE(import(m));
    EXPECT_EQ(partIndexes(), (std::vector<Int>{0, c.expected})) << int(c.material);
  }
  // With 256 materials a group's -1 is the byte 255, a material of the list.
  Ms3dModel m = Quad();
  // The list must reach 256 entries for 255 to be a valid position; with 255 entries the result
  // would be -1 again.
  m.materials.resize(256);
  m.groups[1].material = -1;
  ASSERT_TRUE(import(m));
  EXPECT_EQ(partIndexes(), (std::vector<Int>{0, 255}));
}

TEST_F(ImportMs3dTest, MaterialsFromTheirRecords) {
  // The file must exist before the import for the name to be kept. Its content is not a picture,
  // so the test depends on the name being found and not on decoding.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("skin.png"), "image"));
  ASSERT_TRUE(import(Quad()));
  EXPECT_EQ(materialNames(), (std::vector<std::string>{"Skin", "Hair"}));
  const XMaterial& s = materials[0];
  // Quad sets no colours, so the expected numbers are the defaults of the material record; only
  // the second material's transparency is changed.
  EXPECT_TRUE(MVTest::Near(s.color, Vec4(0.8f, 0.6f, 0.4f, 1)));
  EXPECT_TRUE(MVTest::Near(materials[1].color, Vec4(0.8f, 0.6f, 0.4f, 0.5f))); // transparency as w
  EXPECT_TRUE(VecNear(s.ambient, Vec(0.05f, 0.04f, 0.03f)));                   // the emissive colour
  EXPECT_TRUE(VecNear(s.specular, Vec(0.3f, 0.2f, 0.1f)));
  EXPECT_TRUE(s.cull);
  EXPECT_EQ(s.technique, 0);
  // Texture names made usable from the model's folder; a missing one is cleared.
  EXPECT_EQ(Text(s.color_map).substr(Text(s.color_map).size() - 8), "skin.png");
  EXPECT_EQ(Text(s.alpha_map), "");
}

// Quad has triangles 0 to 2 and vertices 0 to 3. Index 3 is thus the first bad triangle and 4 the
// first bad vertex; a bad reference costs that face only, and the import still succeeds.
TEST_F(ImportMs3dTest, FacesNamingMissingTrianglesOrVerticesAreLeftOut) {
  const struct {
    const char*           what;
    std::vector<uint16_t> body;
    uint16_t              bad_vertex; // put in triangle 1's middle corner
    std::vector<Int>      tris;
  } cases[] = {{"all present", {0, 1}, 2, {2, 1}},
               {"triangle past the list", {0, 3, 60000, 1}, 2, {2, 1}},
               {"vertex past the list", {0, 1}, 4, {1, 1}},
               {"vertex 65535", {1, 0, 1}, 65535, {1, 1}},
               {"nothing left", {1, 9}, 4, {0, 1}}};
  for (const auto& c : cases) {
    Ms3dModel m = Quad();
    m.groups[0].triangles = c.body;
    // Triangle 1 already has vertex 2 in this corner, so the rows with 2 leave it unchanged.
    m.triangles[1].v[1] = c.bad_vertex;
    ASSERT_TRUE(import(m)) << c.what;
    // In the last row the first part ends up with no triangles yet stays in the mesh, so part
    // numbers still match the groups.
    EXPECT_EQ(partTris(), c.tris) << c.what;
    // Dropped faces must not leave vertices behind: three for each surviving triangle and no more.
    EXPECT_EQ(mesh.parts[0].base.vtxs(), 3 * c.tris[0]) << c.what;
  }
}

TEST_F(ImportMs3dTest, SkinWeightsFromBoneIdsAndExtraWeights) {
  // Ten joints in a chain; vertex 0 is tested, vertex 1 to 3 are the quad's.
  struct Case {
    const char*                            what;
    int8_t                                 bone;
    std::optional<MVTest::Ms3dExtraWeights> extra;
    std::vector<IndexWeight>               influences; // bone + 1, weight
  };
  // The first percentage goes to the vertex's own bone, the next two to the first two extra bones,
  // and what is missing from 100 to the third. With bone 2, ids 5, 7, 9 and weights 60, 30, 0,
  // bone 2 gets 0.6, bone 5 gets 0.3, bone 7 nothing and bone 9 the remaining 0.1. When all three
  // weights are 0, the extra bones get nothing.
  const Case cases[] = {
      {"no extra section: full weight", 4, std::nullopt, {{5, 1}}},
      {"no bone, no extra weights", -1, MVTest::Ms3dExtraWeights{{3, 4, 5}, {0, 0, 0}}, {}},
      {"extra weights 60 30 0", 2, MVTest::Ms3dExtraWeights{{5, 7, 9}, {60, 30, 0}}, {{3, 0.6f}, {6, 0.3f}, {10, 0.1f}}},
      {"bones past the joints dropped", 1, MVTest::Ms3dExtraWeights{{-1, 40, 3}, {50, 20, 0}}, {{2, 0.5f}, {4, 0.3f}}},
      {"the rest alone", 8, MVTest::Ms3dExtraWeights{{6, 0, 0}, {0, 25, 0}}, {{7, 0.25f}, {1, 0.75f}}},
  };
  for (const Case& c : cases) {
    Ms3dModel m = Quad();
    m.joints.clear();
    for (int i = 0; i < 10; i++) m.joints.push_back(Joint("B" + std::to_string(i), i ? "B" + std::to_string(i - 1) : "", {0, 1, 0}));
    m.vertices[0].bone = c.bone;
    if (c.extra) {
      // The comment sections come before the extra weights in the format, so an empty one is
      // written to keep the order.
      m.group_comments.emplace();
      // The other vertices get neutral records, because the section holds one record for each of
      // the four vertices.
      m.vertex_extra = std::vector<MVTest::Ms3dExtraWeights>(4, MVTest::Ms3dExtraWeights{{-1, -1, -1}, {0, 0, 0}});
      (*m.vertex_extra)[0] = *c.extra;
    }
    ASSERT_TRUE(import(m)) << c.what;
    ASSERT_EQ(skeleton.bones.elms(), 10) << c.what;
    Memc<IndexWeight> list;
    for (const IndexWeight& w : c.influences) list.New() = w;
    VecB4 matrix;
    Flt   blend;
    // The expected values go through the engine's own packing. The comparison therefore tests
    // which influences the reader gathered, not how SetSkin rounds or orders them.
    SetSkin(list, matrix, blend, &skeleton);
    const MeshBase& b = mesh.parts[0].base;
    const Int       v = vertexAt(b, Vec(0, 0, 0));
    ASSERT_GE(v, 0) << c.what;
    EXPECT_EQ(b.vtx.matrix(v).x, matrix.x) << c.what;
    EXPECT_EQ(b.vtx.matrix(v).y, matrix.y) << c.what;
    EXPECT_NEAR(b.vtx.blend(v), blend, 1e-6) << c.what;
    // A literal is checked too, since the values above come from SetSkin. The 3 is bone 2, the one
    // with weight 0.6, plus one.
    if (c.influences.size() == 3) {
      EXPECT_EQ(b.vtx.matrix(v).x, 3) << c.what; // the heaviest kept first
    }
  }
}

TEST_F(ImportMs3dTest, BoneIdsAreUnsignedBytes) {
  Ms3dModel m = Quad();
  m.joints.clear();
  // 131 joints make 130 the last valid index, so the byte is accepted only if it is read as
  // unsigned. As a signed value it would be negative and match no joint.
  for (int i = 0; i < 131; i++) m.joints.push_back(Joint("J" + std::to_string(i), "", {float(i), 0, 0}));
  m.vertices[0].bone = int8_t(-126); // 130
  ASSERT_TRUE(import(m));
  const MeshBase& b = mesh.parts[0].base;
  const Int       v = vertexAt(b, Vec(0, 0, 0));
  ASSERT_GE(v, 0);
  // The stored value is 130 plus one, and a single influence fills both slots.
  EXPECT_EQ(b.vtx.matrix(v).x, 131);
  EXPECT_EQ(b.vtx.matrix(v).y, 131);
}

TEST_F(ImportMs3dTest, NoJointsNoBoneComponents) {
  Ms3dModel m = Quad();
  m.joints.clear();
  ASSERT_TRUE(import(m));
  // With no bones to refer to, the vertices must not carry skin components at all.
  EXPECT_FALSE(mesh.parts[0].base.flag() & (VTX_MATRIX | VTX_BLEND));
  EXPECT_EQ(skeleton.bones.elms(), 0);
}

TEST_F(ImportMs3dTest, BonesFromTheAbsoluteRestMatrices) {
  const std::array<float, 3> root_rot = {0.3f, -0.5f, 0.7f}, child_rot = {-0.2f, 0.4f, 0.1f};
  Ms3dModel                  m = Quad();
  m.joints = {Joint("Root", "", {1, 2, 3}, root_rot), Joint("Spine", "Root", {0.5f, 1.5f, -1}, child_rot),
              Joint("Spine Nub", "Spine", {0, 1, 0})};
  ASSERT_TRUE(import(m));
  // Three joints give two bones: "Spine Nub" marks an end and gets none of its own.
  EXPECT_EQ(boneNames(), (std::vector<std::string>{"Root", "Spine"}));
  const M3  r = Turns(root_rot[0], root_rot[1], root_rot[2]);
  const M3  a = Mul(r, Turns(child_rot[0], child_rot[1], child_rot[2])); // parent x local
  // The child's offset is turned by the parent's rotation before the parent's position is added.
  // Without that turn the child would land at (1.5, 3.5, 2).
  const Vec child_pos = Apply(r, Vec(0.5f, 1.5f, -1)) + Vec(1, 2, 3);
  const SkelBone& root = bone("Root");
  const SkelBone& spine = bone("Spine");
  EXPECT_TRUE(VecNear(root.pos, Vec(-1, 2, 3)));
  EXPECT_TRUE(VecNear(root.dir, Mirror(Column(r, 0))));
  EXPECT_TRUE(VecNear(root.perp, Mirror(Column(r, 1))));
  // 255 means no parent; other values are positions in the bone list.
  EXPECT_EQ(root.parent, 255);
  EXPECT_TRUE(VecNear(spine.pos, Mirror(child_pos)));
  EXPECT_TRUE(VecNear(spine.dir, Mirror(Column(a, 0))));
  EXPECT_TRUE(VecNear(spine.perp, Mirror(Column(a, 1))));
  EXPECT_EQ(spine.parent, 0);
  EXPECT_GT(root.length, 0);
}

// A parent counts only if it comes earlier in the file. In the second row B names C, which is
// still to come, so B becomes a root, while C finds A at index 0.
TEST_F(ImportMs3dTest, ParentsAreEarlierJointsNamedExactly) {
  const struct {
    const char*              what;
    std::vector<std::string> parents; // of joints A, B, C
    std::vector<Byte>        expected;
  } cases[] = {{"a chain", {"", "A", "B"}, {255, 0, 1}},
               {"parent named after the child", {"", "C", "A"}, {255, 255, 0}},
               {"naming itself", {"", "B", "C"}, {255, 255, 255}},
               {"no such joint", {"Nope", "A", "a"}, {255, 0, 255}},
               {"names are case-sensitive", {"", "a", "b"}, {255, 255, 255}}};
  for (const auto& c : cases) {
    Ms3dModel m = Quad();
    m.joints = {Joint("A", c.parents[0], {0, 0, 0}), Joint("B", c.parents[1], {0, 1, 0}), Joint("C", c.parents[2], {0, 1, 0})};
    ASSERT_TRUE(import(m)) << c.what;
    ASSERT_EQ(skeleton.bones.elms(), 3) << c.what;
    for (Int i = 0; i < 3; i++) EXPECT_EQ(skeleton.bones[i].parent, c.expected[size_t(i)]) << c.what << " bone " << i;
    // A root sits where its own record puts it.
    if (c.expected[2] == 255) {
      // A wrong link to B would add B's offset and put the bone at (0, 2, 0).
      EXPECT_TRUE(VecNear(bone("C").pos, Vec(0, 1, 0))) << c.what;
    }
  }
}

// Parent indexes are bytes and 255 is taken for no parent, so the bones may use 0 to 254. One
// joint more refuses the whole import and does not cut the list.
TEST_F(ImportMs3dTest, AtMost255Joints) {
  for (const int joints : {255, 256}) {
    Ms3dModel m = Quad();
    m.joints.clear();
    for (int i = 0; i < joints; i++) m.joints.push_back(Joint("J" + std::to_string(i), "", {0, 0, 0}));
    EXPECT_EQ(import(m), joints == 255) << joints;
    EXPECT_EQ(skeleton.bones.elms(), joints == 255 ? 255 : 0) << joints;
  }
}

TEST_F(ImportMs3dTest, RotationAndPositionKeys) {
  const std::array<float, 3> root_rot = {0.3f, -0.5f, 0.7f}, child_rot = {-0.2f, 0.4f, 0.1f};
  const Vec                  root_key(0.1f, 0.2f, -0.6f), child_key(0.5f, -0.3f, 0.2f);
  const Vec                  root_move(0.5f, 0, 0.25f), child_move(0.1f, 0.2f, 0.3f);
  Ms3dModel                  m = Quad();
  // Both keyed joints have turned rest poses, so a product taken in the wrong order gives a
  // different result.
  m.joints = {Joint("Root", "", {1, 2, 3}, root_rot), Joint("Spine", "Root", {0.5f, 1.5f, -1}, child_rot),
              Joint("Still", "Spine", {0, 1, 0})};
  m.joints[0].rotations = {{0, {0, 0, 0}}, {0.5f, {root_key.x, root_key.y, root_key.z}}};
  m.joints[0].positions = {{0.25f, {root_move.x, root_move.y, root_move.z}}};
  m.joints[1].rotations = {{1, {child_key.x, child_key.y, child_key.z}}};
  m.joints[1].positions = {{1.5f, {child_move.x, child_move.y, child_move.z}}};
  ASSERT_TRUE(import(m));
  EXPECT_FLOAT_EQ(animation.length(), 2); // 48 frames at 24
  // Tracks are found by name below, because the track list is shorter than the bone list and its
  // indexes need not agree.
  ASSERT_EQ(animation.bones.elms(), 2);  // the joint without keys has no track
  const AnimBone& root = animation.bones[animation.findBoneI("Root")];
  const AnimBone& spine = animation.bones[animation.findBoneI("Spine")];
  ASSERT_EQ(root.orns.elms(), 2);
  ASSERT_EQ(root.poss.elms(), 1);
  ASSERT_EQ(spine.orns.elms(), 1);
  ASSERT_EQ(spine.poss.elms(), 1);
  // Key times back in the file's seconds.
  EXPECT_NEAR(root.orns[1].time, 0.5f, 1e-5);
  EXPECT_NEAR(root.poss[0].time, 0.25f, 1e-5);
  EXPECT_NEAR(spine.orns[0].time, 1, 1e-5);

  const M3 lr = Turns(root_rot[0], root_rot[1], root_rot[2]), lc = Turns(child_rot[0], child_rot[1], child_rot[2]);
  // Root: the rest turned by the key's angles (L x R), in model space.
  EXPECT_TRUE(VecNear(root.orns[0].orn.dir, Mirror(Column(lr, 0)), 1e-4f));
  // The key's turn stands on the right of the rest rotation, so it acts within the joint's rest
  // axes. The first key has zero angles and must reproduce the rest pose.
  const M3 k = Mul(lr, Turns(root_key.x, root_key.y, root_key.z));
  EXPECT_TRUE(VecNear(root.orns[1].orn.dir, Mirror(Column(k, 0)), 1e-4f));
  EXPECT_TRUE(VecNear(root.orns[1].orn.perp, Mirror(Column(k, 1)), 1e-4f));
  EXPECT_TRUE(VecNear(root.poss[0].pos, Mirror(Apply(lr, root_move)), 1e-5f));
  // Child: the same product with its axes exchanged, told in the parent bone's space.
  const M3 kc = Mul(lc, Turns(child_key.x, child_key.y, child_key.z));
  EXPECT_TRUE(VecNear(spine.orns[0].orn.dir, Mirror(ChildAxes(Column(kc, 0))), 1e-4f));
  EXPECT_TRUE(VecNear(spine.orns[0].orn.perp, Mirror(ChildAxes(Column(kc, 1))), 1e-4f));
  const Vec world = Apply(lr, Apply(lc, child_move)); // through the parent's absolute rotation
  // These are the parent bone's axes in model space, with px completing dir and perp.
  const Vec pdir = Column(lr, 0), pperp = Column(lr, 1), px = Cross(pperp, pdir);
  // The dot products read the move along the parent's axes. For an unturned parent (a, b, c) gives
  // (-c, b, a), the same exchange as ChildAxes. The mirror comes last because everything before it
  // is in the file's space.
  EXPECT_TRUE(VecNear(spine.poss[0].pos, Mirror(Vec(Dot(world, px), Dot(world, pperp), Dot(world, pdir))), 1e-5f));
}

// Quad's 48 frames give 48 / 30 = 1.6 seconds at 30 fps, and 48 seconds for any rate counted as
// one. NAN is listed because ordinary comparisons with it are false, so a plain "less than one"
// test would let it through.
TEST_F(ImportMs3dTest, FramesPerSecondBelowOneCountAsOne) {
  const struct {
    float fps;
    Flt   length;
  } cases[] = {{24, 2}, {30, 1.6f}, {0, 48}, {0.5f, 48}, {-5, 48}, {NAN, 48}};
  for (const auto& c : cases) {
    Ms3dModel m = Quad();
    m.fps = c.fps;
    m.joints[0].rotations = {{0.5f, {0, 0, 0.3f}}, {1.5f, {0, 0, 0.6f}}};
    ASSERT_TRUE(import(m)) << c.fps;
    EXPECT_NEAR(animation.length(), c.length, 1e-5) << c.fps;
    ASSERT_EQ(animation.bones.elms(), 1) << c.fps;
    // Seconds times fps on reading, divided again at the end.
    EXPECT_NEAR(animation.bones[0].orns[0].time, 0.5f, 1e-5) << c.fps;
    EXPECT_NEAR(animation.bones[0].orns[1].time, 1.5f, 1e-5) << c.fps;
  }
}

TEST_F(ImportMs3dTest, EachOutputMayBeLeftOut) {
  const std::string bytes = Quad().bytes();
  // With no outputs at all the call still reads the file and reports whether it is a valid model.
  EXPECT_TRUE(ImportMS3D(write(bytes), null, null, null, null, null));
  EXPECT_TRUE(ImportMS3D(write(bytes), null, &skeleton, null, null, &indexes));
  EXPECT_EQ(skeleton.bones.elms(), 2);
  EXPECT_EQ(indexes.elms(), 0); // part material indexes come with the mesh
  // The joints are still needed for skinning and keys when the caller does not want the skeleton.
  EXPECT_TRUE(ImportMS3D(write(bytes), &mesh, null, &animation, null, null));
  EXPECT_EQ(mesh.parts.elms(), 2);
  // The mesh's bone names are the skeleton's, without keeping a link to it.
  EXPECT_EQ(mesh.skeleton(), nullptr);
}

TEST_F(ImportMs3dTest, ImportNamesTheAnimationAfterTheFile) {
  Ms3dModel m = Quad();
  // One key is enough to keep the animation; without it the list would come back empty, as in the
  // second half.
  m.joints[1].rotations = {{0, {0, 0, 0.5f}}};
  // The upper-case extension must still be recognised, and neither folder nor extension may end up
  // in the animation's name.
  const Str        name = write(m.bytes(), "Walk.MS3D");
  Memc<XAnimation> animations;
  ASSERT_TRUE(Import(name, &mesh, &skeleton, &animations, &materials, &indexes));
  ASSERT_EQ(animations.elms(), 1);
  EXPECT_EQ(Text(animations[0].name), "Walk");
  EXPECT_EQ(animations[0].anim.bones.elms(), 1);
  // Without keys the animation is dropped again.
  ASSERT_TRUE(Import(write(Quad().bytes(), "still.ms3d"), &mesh, &skeleton, &animations, &materials, &indexes));
  // The list held "Walk" from the first import, so this also shows that old entries are removed.
  EXPECT_EQ(animations.elms(), 0);
}
} // namespace import_ms3d_test

// B3D import over files built chunk by chunk: brushes as materials, node
// transforms, parts per triangle list, UV set order, skeleton, animation,
// and damaged chunk structures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/path.h"
#include "import/b3d_read.h"
#include "import/import.h"
#include "import/import_b3d.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "model_import_fixture.h"
#include "testing/b3d_bytes.h"
#include "testing/math_near.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace import_b3d_test {
using namespace MVTest;
const Flt S45 = std::sqrt(0.5f);

// A triangle's three vertices: positions only.
std::string TriangleMesh(int32_t brush = -1) {
  return B3dMeshChunk(B3dVrtsChunk(0, 0, 0, {0, 0, 0, 1, 0, 0, 0, 1, 0}) + B3dTrisChunk(brush, {0, 1, 2}));
}

class ImportB3DTest : public ModelImportTest {
 protected:
  Skeleton  skeleton;
  Animation animation;

  Str write(const std::string& bytes, const std::string& file = "m.b3d") {
    EXPECT_TRUE(WriteFile(dir.file(file), bytes));
    return path(file);
  }
  Bool import(const std::string& bytes) {
    return ImportB3D(write(bytes), &mesh, &skeleton, &animation, &materials, &indexes);
  }
  std::vector<std::string> partNames() const {
    std::vector<std::string> v;
    for (Int i = 0; i < mesh.parts.elms(); i++) v.push_back(mesh.parts[i].name);
    return v;
  }
  std::vector<Vec> positions(Int part) const {
    const MeshBase& b = mesh.parts[part].base;
    return std::vector<Vec>(b.vtx.pos(), b.vtx.pos() + b.vtxs());
  }
};

TEST(B3dLightmapScore, CountsEachSubstringIgnoringCase) {
  const struct {
    const char* name;
    Int         score;
  } cases[] = {{"scene_lightmap.png", 14}, {"wall.bmp", 0}, {"room_lm.png", 1}, {"detail.png", 0},
               {"LIGHT.BMP", 3},           {"Map.tga", 1},  {"LightMap_LM.dds", 15}};
  for (const auto& c : cases) EXPECT_EQ(B3dLightmapScore(c.name), c.score) << c.name;
}

TEST_F(ImportB3DTest, BrushesBecomeMaterials) {
  const std::string file = B3dFile(
      B3dTexsChunk({{"color.png", 0}, {"room_lm.png", 0}, {"detail.png", 0}, {"a.png", 0}, {"b.png", 0},
               {"glass.png", 2}, {"sky.png", 65536}}) +
      B3dBrusChunk(2, {{"none", {0.5f, 0.25f, 1, 1}, 0.75f, 0, {-1, 99}},
                  {"swap", {1, 1, 1, 1}, 0, 16, {1, 2}},
                  {"keep", {1, 1, 1, 1}, 0, 17, {3, 4}},
                  {"alpha", {1, 0, 0, 0.5f}, 0, 0, {5, 0}},
                  {"bright", {1, 1, 1, 1}, 0, 1, {0, 5}},
                  {"late", {1, 1, 1, 1}, 0, 0, {7, 0}}}) +
      B3dTexsChunk({{"after.png", 0}}));
  // Texture names are kept where the files exist beside the model.
  for (const char* t : {"color.png", "room_lm.png", "detail.png", "a.png", "b.png", "glass.png", "sky.png", "after.png"})
    ASSERT_TRUE(WriteFile(dir.file(t), "x"));
  ASSERT_TRUE(import(file));
  const struct {
    const char* name;
    Bool        cull;
    Int         technique;
    Vec4        color;
    Flt         ambient, specular;
    const char *color_map, *light_map;
  } want[] = {
      {"none", true, 0, Vec4(0.5f, 0.25f, 1, 1), 0, 0.75f, "", ""},
      {"swap", false, 0, Vec4(1, 1, 1, 1), 0, 0, "detail.png", "room_lm.png"},
      {"keep", false, 0, Vec4(1, 1, 1, 1), 1, 0, "a.png", "b.png"},
      {"alpha", true, 1, Vec4(1, 0, 0, 0.9f), 0, 0, "glass.png", "color.png"},
      {"bright", true, 0, Vec4(1, 1, 1, 1), 1, 0, "color.png", "glass.png"},
      {"late", true, 0, Vec4(1, 1, 1, 1), 0, 0, "color.png", ""},
  };
  ASSERT_EQ(materials.elms(), Int(std::size(want)));
  for (Int i = 0; i < materials.elms(); i++) {
    const XMaterial& m = materials[i];
    const auto&      w = want[i];
    SCOPED_TRACE(w.name);
    EXPECT_EQ(Text(m.name), w.name);
    EXPECT_EQ(m.cull, w.cull);
    EXPECT_EQ(m.technique, w.technique);
    EXPECT_TRUE(Near(m.color, w.color));
    EXPECT_TRUE(VecNear(m.ambient, Vec(w.ambient, w.ambient, w.ambient)));
    EXPECT_TRUE(VecNear(m.specular, Vec(w.specular, w.specular, w.specular)));
    EXPECT_EQ(Text(GetBase(m.color_map)), w.color_map);
    EXPECT_EQ(Text(GetBase(m.light_map)), w.light_map);
  }
}

// Parent: at (10, 0, 0), scaled (2, 3, 4), turned 90 degrees about y by a
// quaternion of length 2. Child: at (0, 1, 0). The scale multiplies the
// turned axes component by component; the child's transform applies first.
TEST_F(ImportB3DTest, NodesPlaceVerticesAndTurnNormalsWithoutRenormalising) {
  const std::string vrts = B3dVrtsChunk(1, 0, 0, {1, 0, 0, 2, 0, 0, /**/ 0, 0, 0, 1, 1, 0, /**/ 0, 0, 1, 0, 0, 1});
  const std::string child = B3dNodeChunk("child", {0, 1, 0}, {1, 1, 1}, {1, 0, 0, 0}, B3dMeshChunk(vrts + B3dTrisChunk(0, {0, 1, 2})));
  ASSERT_TRUE(import(B3dFile(B3dNodeChunk("parent", {10, 0, 0}, {2, 3, 4}, {2 * S45, 0, 2 * S45, 0}, child))));
  ASSERT_EQ(mesh.parts.elms(), 1);
  const MeshBase& b = mesh.parts[0].base;
  ASSERT_EQ(b.vtxs(), 3);
  EXPECT_TRUE(VecNear(b.vtx.pos(0), Vec(10, 3, 4)));
  EXPECT_TRUE(VecNear(b.vtx.pos(1), Vec(10, 3, 0)));
  EXPECT_TRUE(VecNear(b.vtx.pos(2), Vec(8, 3, 0)));
  // Axes normalised to (0, 0, 1), (0, 1, 0), (-1, 0, 0); lengths kept.
  EXPECT_TRUE(VecNear(b.vtx.nrm(0), Vec(0, 0, 2)));
  EXPECT_TRUE(VecNear(b.vtx.nrm(1), Vec(0, 1, 1)));
  EXPECT_TRUE(VecNear(b.vtx.nrm(2), Vec(-1, 0, 0)));
  EXPECT_EQ(b.tri.ind(0), VecI(0, 1, 2));
}

TEST_F(ImportB3DTest, OnePartPerTriangleListWithTheVerticesItUses) {
  const std::string name(40, 'n');
  const std::string vrts = B3dVrtsChunk(0, 0, 0, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 5, 5});
  // The second list also holds triangles naming vertices the mesh lacks; the third only such.
  const std::string body = vrts + B3dTrisChunk(2, {0, 1, 3}) + B3dTrisChunk(-1, {3, 1, 2, 0, 7, 1, -1, 0, 1}) +
                           B3dTrisChunk(0, {5, 6, 7}) + B3dTrisChunk(1, {});
  ASSERT_TRUE(import(B3dFile(B3dPlainNodeChunk(name, B3dMeshChunk(body)))));
  EXPECT_EQ(partTris(), (std::vector<Int>{1, 1}));
  EXPECT_EQ(partIndexes(), (std::vector<Int>{2, -1}));
  EXPECT_EQ(partNames(), (std::vector<std::string>{name.substr(0, 31), name.substr(0, 31)}));
  EXPECT_EQ(positions(0), (std::vector<Vec>{Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)}));
  EXPECT_EQ(mesh.parts[0].base.tri.ind(0), VecI(0, 1, 2));
  EXPECT_EQ(positions(1), (std::vector<Vec>{Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)}));
  EXPECT_EQ(mesh.parts[1].base.tri.ind(0), VecI(2, 0, 1));
  // Without normals in the file they are computed from the faces.
  ASSERT_TRUE(mesh.parts[0].base.vtx.nrm());
  EXPECT_TRUE(VecNear(mesh.parts[0].base.vtx.nrm(0), Vec(0, 0, 1)));
  EXPECT_TRUE(VecNear(mesh.box.max, Vec(1, 1, 0)));
}

TEST_F(ImportB3DTest, UVSetsSwapWhenTheBrushWantsTheSecondSetFirst) {
  const std::string texs = B3dTexsChunk({{"plain.png", 0}, {"second.png", 65536}});
  const struct {
    const char*          what;
    std::vector<int32_t> ids;
    Int                  brush;
    Bool                 swapped;
  } cases[] = {
      {"one texture on set 1", {1}, 0, true},     {"one texture on set 0", {0}, 0, false},
      {"set 1 then set 0", {1, 0}, 0, true},      {"set 0 then set 1", {0, 1}, 0, false},
      {"both on set 1", {1, 1}, 0, false},        {"brush out of range", {1}, 1, false},
      {"brush -1", {1}, -1, false},               {"no texture kept", {-1}, 0, false},
  };
  // Two vertices per triangle corner set: three sets of three coordinates,
  // so set s, coordinate j sits at s * 3 + j.
  std::vector<float> floats;
  for (int v = 0; v < 3; v++) {
    for (float p : {float(v), 0.0f, float(v % 2)}) floats.push_back(p);
    for (int k = 0; k < 9; k++) floats.push_back(float(10 * v + k));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string mesh_chunk = B3dMeshChunk(B3dVrtsChunk(0, 3, 3, floats) + B3dTrisChunk(c.brush, {0, 1, 2}));
    ASSERT_TRUE(import(B3dFile(texs + B3dBrusChunk(int32_t(c.ids.size()), {{"b", {1, 1, 1, 1}, 0, 0, c.ids}}) +
                               B3dPlainNodeChunk("n", mesh_chunk))));
    ASSERT_EQ(mesh.parts.elms(), 1);
    const MeshBase& b = mesh.parts[0].base;
    ASSERT_TRUE(b.vtx.tex0() && b.vtx.tex1());
    for (Int v = 0; v < 3; v++) {
      const Vec2 set0(Flt(10 * v), Flt(10 * v + 1)), set1(Flt(10 * v + 3), Flt(10 * v + 4));
      EXPECT_TRUE(VecNear(b.vtx.tex0(v), c.swapped ? set1 : set0)) << v;
      EXPECT_TRUE(VecNear(b.vtx.tex1(v), c.swapped ? set0 : set1)) << v;
    }
  }
}

TEST_F(ImportB3DTest, OneUVSetGivesNoSecondSetAndNoSwap) {
  const std::string mesh_chunk = B3dMeshChunk(B3dVrtsChunk(0, 1, 2, {0, 0, 0, 0.25f, 0.5f, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1}) +
                                         B3dTrisChunk(0, {0, 1, 2}));
  ASSERT_TRUE(import(B3dFile(B3dTexsChunk({{"second.png", 65536}}) + B3dBrusChunk(1, {{"b", {1, 1, 1, 1}, 0, 0, {0}}}) +
                             B3dPlainNodeChunk("n", mesh_chunk))));
  const MeshBase& b = mesh.parts[0].base;
  ASSERT_TRUE(b.vtx.tex0());
  EXPECT_FALSE(b.vtx.tex1());
  EXPECT_TRUE(VecNear(b.vtx.tex0(0), Vec2(0.25f, 0.5f)));
}

// A root node holding a mesh of three vertices; bones "a" (turned 90 degrees
// about z) with child "b" beside it, and a second mesh deeper down with a
// bone of its own, which stays out of the skeleton.
std::string SkinnedScene(const std::string& extra_a = "", const std::string& root_extra = "") {
  const std::string second = B3dPlainNodeChunk("other", TriangleMesh() + B3dPlainNodeChunk("c", B3dBoneChunk({{0, 1}})));
  const std::string b = B3dNodeChunk("b", {0, 2, 0}, {1, 1, 1}, {1, 0, 0, 0}, B3dBoneChunk({{1, 1}, {2, 0.25f}}) + second);
  const std::string a = B3dNodeChunk("a", {1, 0, 0}, {1, 1, 1}, {S45, 0, 0, S45},
                                B3dBoneChunk({{0, 1}, {2, 0.75f}, {3, 1}, {-1, 1}}) + extra_a + b);
  return B3dFile(B3dPlainNodeChunk("root", TriangleMesh() + root_extra + a));
}

TEST_F(ImportB3DTest, BonesOfTheFirstSkinnedMeshMakeTheSkeleton) {
  ASSERT_TRUE(import(SkinnedScene()));
  ASSERT_EQ(skeleton.bones.elms(), 2);
  const SkelBone &a = skeleton.bones[0], &b = skeleton.bones[1];
  EXPECT_STREQ(a.name, "a");
  EXPECT_STREQ(b.name, "b");
  EXPECT_EQ(a.parent, 255);
  EXPECT_EQ(b.parent, 0);
  // World y of "a" is (-1, 0, 0) turned... the node's axes: x (0, -1, 0), y (1, 0, 0), z (0, 0, 1).
  EXPECT_TRUE(VecNear(a.pos, Vec(1, 0, 0)));
  EXPECT_TRUE(VecNear(a.dir, Vec(1, 0, 0)));
  EXPECT_TRUE(VecNear(a.perp, Vec(0, 0, -1)));
  // "b" at (0, 2, 0) in a's space: 2 * a's y axis from a.
  EXPECT_TRUE(VecNear(b.pos, Vec(3, 0, 0)));
  EXPECT_NEAR(a.length, 2, 1e-5f);

  // Vertex 0 on a, 1 on b, 2 on both (a heavier); the second mesh's vertex
  // names its own mesh's first bone.
  ASSERT_EQ(mesh.parts.elms(), 2);
  const MeshBase& first = mesh.parts[0].base;
  ASSERT_TRUE(first.vtx.matrix() && first.vtx.blend());
  EXPECT_EQ(first.vtx.matrix(0), VecB4(1, 1, 0, 0));
  EXPECT_EQ(first.vtx.matrix(1), VecB4(2, 2, 0, 0));
  EXPECT_EQ(first.vtx.matrix(2), VecB4(1, 2, 0, 0));
  EXPECT_NEAR(first.vtx.blend(2), 0.75f, 1e-6f);
  const MeshBase& second = mesh.parts[1].base;
  ASSERT_TRUE(second.vtx.matrix());
  EXPECT_EQ(second.vtx.matrix(0), VecB4(1, 1, 0, 0));
  EXPECT_EQ(second.vtx.matrix(1), VecB4(0, 0, 0, 0));
}

TEST_F(ImportB3DTest, RepeatedWeightsOfOneBoneAddUp) {
  // Vertex 0: "a" twice at 0.25, "b" once at 0.4: "a" is the heavier bone.
  const std::string b = B3dPlainNodeChunk("b", B3dBoneChunk({{0, 0.4f}}));
  const std::string a = B3dPlainNodeChunk("a", B3dBoneChunk({{0, 0.25f}, {0, 0.25f}}) + b);
  ASSERT_TRUE(import(B3dFile(B3dPlainNodeChunk("root", TriangleMesh() + a))));
  const MeshBase& m = mesh.parts[0].base;
  EXPECT_EQ(m.vtx.matrix(0), VecB4(1, 2, 0, 0));
  EXPECT_NEAR(m.vtx.blend(0), 0.5f / 0.9f, 1e-6f);
}

TEST_F(ImportB3DTest, KeysFromTheirListsInSecondsOfTheAnimationHeader) {
  // Positions from the first list with positions, rotations from the last with rotations.
  const std::string keys = B3dKeysChunk(1, {{0, {1, 0, 0}}, {10, {1, 2, 0}}}) +
                           B3dKeysChunk(4, {{0, {1, 0, 0, 0}}, {5, {1, 0, 0, 0}}}) +
                           B3dKeysChunk(5, {{40, {9, 9, 9, S45, 0, 0, S45}}, {0, {9, 9, 9, S45, 0, 0, S45}},
                                       {20, {9, 9, 9, 1, 0, 0, 0}}}) +
                           B3dKeysChunk(2, {{0, {2, 2, 2}}});
  ASSERT_TRUE(import(SkinnedScene(keys, B3dAnimChunk(10, 20))));
  EXPECT_NEAR(animation.length(), 2, 1e-6f); // frame 40 at 20 frames per second
  ASSERT_EQ(animation.bones.elms(), 1);       // "b" has no keys
  const AnimBone& a = animation.bones[0];
  EXPECT_STREQ(a.name, "a");
  ASSERT_EQ(a.poss.elms(), 2);
  EXPECT_NEAR(a.poss[1].time, 0.5f, 1e-6f);
  // (1, 2, 0) - (1, 0, 0), by the root's identity: (0, 2, 0); "a" has no parent bone.
  EXPECT_TRUE(VecNear(a.poss[1].pos, Vec(0, 2, 0)));
  EXPECT_TRUE(VecNear(a.poss[0].pos, Vec(0, 0, 0)));
  ASSERT_EQ(a.orns.elms(), 3);
  EXPECT_NEAR(a.orns[0].time, 0, 1e-6f);
  EXPECT_NEAR(a.orns[1].time, 1, 1e-6f);
  EXPECT_NEAR(a.orns[2].time, 2, 1e-6f);
  // The node's own turn is the rest pose; without it the bone turns back a quarter about z.
  EXPECT_NEAR(Dot(a.orns[0].orn.dir, a.orns[2].orn.dir), 1, 1e-5f);
  EXPECT_NEAR(Dot(a.orns[0].orn.dir, a.orns[1].orn.dir), 0, 1e-5f);
  EXPECT_NEAR(Dot(a.orns[0].orn.perp, a.orns[1].orn.perp), 1, 1e-5f);
}

TEST_F(ImportB3DTest, FramesPerSecondZeroCountsAsSixty) {
  const std::string keys = B3dKeysChunk(1, {{0, {1, 0, 0}}, {30, {1, 0, 0}}});
  ASSERT_TRUE(import(SkinnedScene(keys, B3dAnimChunk(30, 0))));
  EXPECT_NEAR(animation.length(), 0.5f, 1e-6f);
  ASSERT_EQ(animation.bones.elms(), 1);
  ASSERT_EQ(animation.bones[0].poss.elms(), 2);
  EXPECT_NEAR(animation.bones[0].poss[1].time, 0.5f, 1e-6f);
}

TEST_F(ImportB3DTest, PositionKeysOfAChildBoneAreToldInTheParentBone) {
  // Root turned 90 degrees about z: its x axis (0, -1, 0), y (1, 0, 0). Bone
  // "a" keeps those axes: dir (1, 0, 0), perp (0, 0, -1). Bone "b" moves by
  // (0, 2, 0) in its parent node, (2, 0, 0) in the scene, (0, 0, 2) in a.
  const std::string b = B3dNodeChunk("b", {1, 0, 0}, {1, 1, 1}, {1, 0, 0, 0},
                                B3dBoneChunk({{0, 1}}) + B3dKeysChunk(1, {{0, {1, 2, 0}}}));
  const std::string a = B3dPlainNodeChunk("a", B3dBoneChunk({{1, 1}}) + B3dKeysChunk(1, {{0, {0, 2, 0}}}) + b);
  ASSERT_TRUE(import(B3dFile(B3dNodeChunk("root", {0, 0, 0}, {1, 1, 1}, {S45, 0, 0, S45}, TriangleMesh() + a))));
  ASSERT_EQ(animation.bones.elms(), 2);
  EXPECT_TRUE(VecNear(animation.bones[0].poss[0].pos, Vec(2, 0, 0)));
  EXPECT_TRUE(VecNear(animation.bones[1].poss[0].pos, Vec(0, 0, 2)));
  EXPECT_NEAR(animation.length(), 0, 1e-6f); // no header: times stay in frames
}

TEST_F(ImportB3DTest, AnimationHeaderReadOnlyInsideItsNode) {
  const std::string keys = B3dKeysChunk(1, {{0, {1, 0, 0}}, {30, {1, 0, 0}}});
  const struct {
    const char* what;
    std::string root_extra;
    Flt         length;
  } cases[] = {
      {"length 0, followed by a mesh", B3dChunk("ANIM", B3dBytes().i32(0).i32(30).f32(60).b, 0), 0.5f},
      {"header in frames", "", 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(import(SkinnedScene(keys, c.root_extra)));
    EXPECT_NEAR(animation.length(), c.length, 1e-5f);
    EXPECT_EQ(skeleton.bones.elms(), 2);
  }
  // The 12 bytes reach past the node: not read, nothing after it either.
  const std::string cut = B3dChunk("ANIM", B3dBytes().i32(0).i32(30).b);
  const std::string a = B3dPlainNodeChunk("a", B3dBoneChunk({{0, 1}}) + keys + cut);
  ASSERT_TRUE(import(B3dFile(B3dPlainNodeChunk("root", TriangleMesh() + B3dChunk("NODE", a.substr(8)) + B3dAnimChunk(30, 1)))));
  EXPECT_NEAR(animation.length(), 30, 1e-5f);
}

TEST_F(ImportB3DTest, TruncatedLastNameKeepsWhatCameBefore) {
  std::string file = B3dFile(B3dTexsChunk({{"a.png", 0}}) + B3dBrusChunk(1, {{"brush", {1, 1, 1, 1}, 0, 0, {0}}}) +
                             B3dPlainNodeChunk("n", TriangleMesh(0)) + B3dPlainNodeChunk("last-node"));
  file.resize(file.size() - 44); // into the name of the last node
  ASSERT_TRUE(import(file));
  EXPECT_EQ(materialNames(), (std::vector<std::string>{"brush"}));
  EXPECT_EQ(partNames(), (std::vector<std::string>{"n"}));
}

TEST_F(ImportB3DTest, WrongTagOrMissingFileFailsWithOutputsEmpty) {
  ASSERT_TRUE(import(B3dFile(B3dTexsChunk({{"a.png", 0}}) + B3dBrusChunk(1, {{"b", {1, 1, 1, 1}, 0, 0, {0}}}) +
                         B3dPlainNodeChunk("n", TriangleMesh()))));
  std::string wrong = B3dFile(B3dPlainNodeChunk("n", TriangleMesh()));
  wrong[3] = 'X';
  for (const std::string& bytes : {wrong, std::string("BB3"), std::string()}) {
    ASSERT_FALSE(import(bytes));
    EXPECT_FALSE(mesh.is() || skeleton.bones.elms() || materials.elms() || indexes.elms() || animation.is());
  }
  EXPECT_FALSE(ImportB3D(path("missing.b3d"), &mesh, &skeleton, &animation, &materials, &indexes));
  // Only the tag and length: true and empty.
  EXPECT_TRUE(import(std::string("BB3D\0\0\0\0", 8)));
  EXPECT_FALSE(mesh.is());
}

TEST_F(ImportB3DTest, DamagedChunkLengthsStayInsideTheirChunk) {
  const std::string good = B3dPlainNodeChunk("n", TriangleMesh());
  const std::string node_body = good.substr(8);
  const struct {
    const char* what;
    std::string chunks;
    Int         parts;
  } cases[] = {
      {"negative length skipped as empty", B3dChunk("ABCD", "", -5) + good, 1},
      {"most negative length", B3dChunk("TEXS", "", INT32_MIN) + good, 1},
      {"length past the file", good + B3dChunk("XXXX", "abc", 0x7FFFFFFF), 1},
      {"node length past the file", B3dChunk("NODE", node_body, 0x7FFFFFF0), 1},
      // The child claims more than its parent holds: it ends with the parent,
      // and the parent's following sibling is read at the top level.
      {"child longer than its parent",
       B3dChunk("NODE", B3dBytes().name("p").f32s({0, 0, 0, 1, 1, 1, 1, 0, 0, 0}).b + B3dChunk("NODE", node_body, 10000)) +
           good,
       2},
      {"vertices with a huge UV set count", B3dPlainNodeChunk("n", B3dMeshChunk(B3dVrtsChunk(0, 0x7FFFFFFF, 0x7FFFFFFF,
                                                                       {0, 0, 0, 1, 0, 0, 0, 1, 0}) +
                                                              B3dTrisChunk(0, {0, 0, 0}))),
       1},
      {"negative UV set size", B3dPlainNodeChunk("n", B3dMeshChunk(B3dVrtsChunk(0, 2, -4, {0, 0, 0, 1, 0, 0, 0, 1, 0}) +
                                                         B3dTrisChunk(0, {0, 1, 2}))),
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(import(B3dFile(c.chunks)));
    EXPECT_EQ(mesh.parts.elms(), c.parts);
  }
}

TEST_F(ImportB3DTest, DeepNestingStopsAt256Levels) {
  // 100,000 nested nodes, each holding a triangle mesh before its child.
  const std::string mesh_chunk = TriangleMesh();
  const Int         levels = 100000;
  std::string       file;
  std::vector<size_t> length_at;
  for (Int i = 0; i < levels; i++) {
    length_at.push_back(file.size() + 4);
    file += B3dChunk("NODE", B3dBytes().name("n").f32s({0, 1, 0, 1, 1, 1, 1, 0, 0, 0}).b + mesh_chunk);
  }
  // Each node's length reaches to the end of the file.
  for (size_t at : length_at) {
    const int32_t length = int32_t(file.size() - at - 4);
    std::memcpy(&file[at], &length, 4);
  }
  ASSERT_TRUE(import(B3dFile(file)));
  ASSERT_EQ(mesh.parts.elms(), 256);
  EXPECT_TRUE(VecNear(mesh.parts[255].base.vtx.pos(0), Vec(0, 256, 0)));
}

TEST_F(ImportB3DTest, OutOfRangeBoneVerticesAreIgnored) {
  ASSERT_TRUE(import(SkinnedScene()));
  // "a" weights vertex 3 and -1 of a three-vertex mesh: only 0 and 2 take it.
  const MeshBase& b = mesh.parts[0].base;
  for (Int v = 0; v < b.vtxs(); v++) EXPECT_LE(b.vtx.matrix(v).x, 2) << v;
}

TEST_F(ImportB3DTest, ImportGivesOneAnimationNamedAfterTheFile) {
  Memc<XAnimation> animations;
  Skeleton         skel;
  const std::string keys = B3dKeysChunk(1, {{0, {1, 0, 0}}, {30, {1, 0, 0}}});
  ASSERT_TRUE(Import(write(SkinnedScene(keys, B3dAnimChunk(30, 30)), "Walk.B3D"), &mesh, &skel, &animations, &materials,
                     &indexes));
  ASSERT_EQ(animations.elms(), 1);
  EXPECT_EQ(Text(animations[0].name), "Walk");
  EXPECT_NEAR(animations[0].anim.length(), 1, 1e-6f);
  EXPECT_EQ(skel.bones.elms(), 2);
  // Without bones the animation is dropped again.
  ASSERT_TRUE(Import(write(B3dFile(B3dPlainNodeChunk("n", TriangleMesh())), "still.b3d"), &mesh, &skel, &animations,
                     &materials, &indexes));
  EXPECT_EQ(animations.elms(), 0);
  EXPECT_EQ(mesh.parts.elms(), 1);
}
} // namespace import_b3d_test

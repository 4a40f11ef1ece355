// DirectX X import over the D3DX stand-in: frames placing the geometry,
// parts and materials per attribute, skeletons from skin information,
// animations sampled per set and per skinned container, the one-mesh
// fallback, and damaged files that must end with true or false.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "import/import.h"
#include "import/import_x.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "model_import_fixture.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "testing/math_near.h"
#include "testing/mutations.h"
#include "testing/stand_in_display.h"
#include "testing/watchdog.h"
#include "testing/x_files.h"

using namespace MV;

namespace import_x_test {
namespace PW = Platform::Win32;

// Bone0 at the origin with Bone1 one unit along x under it; a strip skinned
// to both. `sets` follows the mesh. Offsets undo the bones' rest places.
std::string Skinned(const std::string& sets, const std::string& extra_mesh = "") {
  return R"(xof 0303txt 0032
AnimTicksPerSecond { 100; }
Frame Bone0 {
 Frame Bone1 {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 1.0,0.0,0.0,1.0;; }
 }
}
Frame Body {
 Mesh Strip {
  4; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 2.0;0.0;0.0;, 2.0;1.0;0.0;;
  2; 3;0,1,2;, 3;2,1,3;;
  SkinWeights { "Bone0"; 3; 0,1,2; 1.0,1.0,0.25;
   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
  SkinWeights { "Bone1"; 2; 2,3; 0.75,1.0;
   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, -1.0,0.0,0.0,1.0;; }
 }
)" + extra_mesh + "}\n" + sets;
}
// A set of one track: rotation keys (w, x, y, z at 0 and 100 ticks) and,
// when given, position keys; `options` "0" plays once, "1" loops.
std::string Set(const std::string& name, const std::string& bone, const std::string& rot0, const std::string& rot1,
                const std::string& pos1 = "", const std::string& options = "1") {
  std::string s = "AnimationSet " + name + " {\n Animation {\n  { " + bone + " }\n  AnimationKey { 0; 2; 0;4;" + rot0 +
                  ";;, 100;4;" + rot1 + ";;; }\n";
  if (!pos1.empty()) s += "  AnimationKey { 2; 2; 0;3;0.0,0.0,0.0;;, 100;3;" + pos1 + ";;; }\n";
  return s + "  AnimationOptions { " + options + "; 0; }\n }\n}\n";
}
const char* const NO_TURN = "1.0,0.0,0.0,0.0";
const char* const QUARTER_Z = "0.70710678,0.0,0.0,0.70710678";

class ImportXTest : public MVTest::ModelImportTest {
 protected:
  MVTest::StandInDisplay display;
  Skeleton               skeleton;
  Memc<XAnimation>       animations;

  Bool import(const std::string& text, const std::string& file = "m.x") {
    EXPECT_TRUE(MVTest::WriteFile(dir.file(file), text));
    return ImportX(path(file), &mesh, &skeleton, &animations, &materials, &indexes);
  }
  const XAnimation* animation(Int i) const { return i < animations.elms() ? &animations[i] : nullptr; }
};

// The world orientation a relative key stands for under its parent's bind orientation.
Orient World(const Orient& key, const SkelBone& parent) { return key * Matrix3(parent.orient()); }

TEST_F(ImportXTest, CubeFramePlacesPartsPerMaterialOneToOne) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("red.png"), "png"));
  ASSERT_TRUE(import(MVTest::X_CUBE));
  // Two materials: two parts of the "BoxMesh" container, six triangles each.
  ASSERT_EQ(mesh.parts.elms(), 2);
  EXPECT_EQ(partTris(), (std::vector<Int>{6, 6}));
  EXPECT_EQ(partIndexes(), (std::vector<Int>{0, 1}));
  EXPECT_EQ(Str8(mesh.parts[0].name), Str8("BoxMesh"));
  ASSERT_EQ(materials.elms(), 2);
  EXPECT_EQ(materials[0].color, Vec4(0, 0, 1, 0.5f));
  EXPECT_EQ(materials[0].specular, Vec(0, 0, 0));
  EXPECT_EQ(Text(materials[0].name), "0"); // neither a name nor a texture
  EXPECT_EQ(materials[1].color, Vec4(1, 0, 0, 1));
  EXPECT_NE(Text(materials[1].color_map).find("red.png"), std::string::npos);
  EXPECT_EQ(Text(materials[1].name), "");
  // The root frame moves the cube by 10 along x; no axis or winding change.
  EXPECT_TRUE(MVTest::Near(mesh.box.min, Vec(10, 0, 0)));
  EXPECT_TRUE(MVTest::Near(mesh.box.max, Vec(11, 1, 1)));
  const MeshBase& b = mesh.parts[0].base;
  ASSERT_TRUE(b.vtx.nrm());
  EXPECT_FALSE(b.flag() & TRI_ID);
  EXPECT_FALSE(skeleton.is());
  EXPECT_EQ(animations.elms(), 0);
  // Face 0 of the file, (0, 3, 2, 1) at z = 0, keeps its corners' order and its -z normal.
  EXPECT_TRUE(MVTest::Near(b.vtx.pos(b.tri.ind(0).x), Vec(10, 0, 0)));
  EXPECT_TRUE(MVTest::Near(b.vtx.pos(b.tri.ind(0).y), Vec(10, 1, 0)));
  EXPECT_TRUE(MVTest::Near(b.vtx.nrm(b.tri.ind(0).x), Vec(0, 0, -1)));
}

TEST_F(ImportXTest, MeshesWithoutMaterialsGetOneNamedByIndexEach) {
  ASSERT_TRUE(import(R"(xof 0303txt 0032
Frame A { Mesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; } }
Frame B {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,10.0,1.0;; }
 Mesh Named { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }
}
)"));
  ASSERT_EQ(mesh.parts.elms(), 2);
  EXPECT_EQ(Str8(mesh.parts[0].name), Str8("A")); // an unnamed container takes its frame's name
  EXPECT_EQ(Str8(mesh.parts[1].name), Str8("Named"));
  EXPECT_EQ(materialNames(), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(partIndexes(), (std::vector<Int>{0, 1}));
  EXPECT_TRUE(MVTest::Near(mesh.parts[1].base.vtx.pos(0), Vec(0, 0, 10)));
  // Normals are made for meshes that have none.
  ASSERT_TRUE(mesh.parts[0].base.vtx.nrm());
  EXPECT_NEAR(std::fabs(mesh.parts[0].base.vtx.nrm(0).z), 1.0f, 1e-5f);
}

TEST_F(ImportXTest, SkeletonFromSkinInformationAndBlendedBones) {
  ASSERT_TRUE(import(Skinned(Set("Wave", "Bone1", NO_TURN, QUARTER_Z))));
  ASSERT_EQ(skeleton.bones.elms(), 2);
  const SkelBone& b0 = skeleton.bones[0];
  const SkelBone& b1 = skeleton.bones[1];
  EXPECT_EQ(Str8(b0.name), Str8("Bone0"));
  EXPECT_EQ(Str8(b1.name), Str8("Bone1"));
  EXPECT_EQ(b0.parent, 255);
  EXPECT_EQ(b1.parent, 0); // Bone1's frame is a child of Bone0's
  EXPECT_TRUE(MVTest::Near(b1.pos, Vec(1, 0, 0))); // the inverse of its offset
  EXPECT_TRUE(MVTest::Near(b1.dir, Vec(1, 0, 0)));
  EXPECT_TRUE(MVTest::Near(b1.perp, Vec(0, 1, 0)));
  EXPECT_NEAR(b0.length, 1.0f, 1e-5f); // from its child
  // Vertex 2: Bone1 at 0.75 first, then Bone0; bytes are bone + 1.
  ASSERT_EQ(mesh.parts.elms(), 1);
  const MeshBase& m = mesh.parts[0].base;
  ASSERT_TRUE(m.vtx.matrix() && m.vtx.blend());
  Int v2 = -1;
  for (Int v = 0; v < m.vtxs(); v++)
    if (MVTest::Near(m.vtx.pos(v), Vec(2, 0, 0))) v2 = v;
  ASSERT_GE(v2, 0);
  EXPECT_EQ(m.vtx.matrix(v2).x, 2);
  EXPECT_EQ(m.vtx.matrix(v2).y, 1);
  EXPECT_NEAR(m.vtx.blend(v2), 0.75f, 1e-6f);
  // The mesh itself is not left bound.
  EXPECT_EQ(mesh.skeleton(), nullptr);
}

TEST_F(ImportXTest, ChildBoneGetsOrientationKeysOnly) {
  ASSERT_TRUE(import(Skinned(Set("Wave", "Bone1", NO_TURN, QUARTER_Z, "5.0,0.0,0.0"))));
  ASSERT_EQ(animations.elms(), 1);
  const XAnimation& a = animations[0];
  EXPECT_EQ(Text(a.name), "Wave");
  EXPECT_TRUE(a.anim.loop());
  EXPECT_NEAR(a.anim.length(), 1.0f, 1e-6f); // 100 ticks at 100 per second
  ASSERT_EQ(a.anim.bones.elms(), 1);
  const AnimBone& k = a.anim.bones[0];
  EXPECT_EQ(Str8(k.name), Str8("Bone1"));
  EXPECT_EQ(k.poss.elms(), 0); // a child bone
  ASSERT_EQ(k.orns.elms(), 2);
  EXPECT_NEAR(k.orns[0].time, 0.0f, 1e-6f);
  EXPECT_NEAR(k.orns[1].time, 1.0f, 1e-6f);
  const SkelBone& parent = skeleton.bones[0];
  // At rest the bone keeps its bind orientation; the second key, at the end
  // of the looping set, turns it a quarter about z (x goes to y).
  const Orient rest = World(k.orns[0].orn, parent), turned = World(k.orns[1].orn, parent);
  EXPECT_TRUE(MVTest::Near(rest.dir, Vec(1, 0, 0), 1e-5f));
  EXPECT_TRUE(MVTest::Near(rest.perp, Vec(0, 1, 0), 1e-5f));
  EXPECT_TRUE(MVTest::Near(turned.dir, Vec(0, 1, 0), 1e-5f));
  EXPECT_TRUE(MVTest::Near(turned.perp, Vec(-1, 0, 0), 1e-5f));
}

TEST_F(ImportXTest, RootBoneGetsPositionKeysAndPlayOnceSetsDoNotLoop) {
  ASSERT_TRUE(import(Skinned(Set("Walk", "Bone0", NO_TURN, NO_TURN, "0.0,3.0,0.0", "0"))));
  ASSERT_EQ(animations.elms(), 1);
  EXPECT_FALSE(animations[0].anim.loop());
  const AnimBone& k = animations[0].anim.bones[0];
  EXPECT_EQ(Str8(k.name), Str8("Bone0"));
  ASSERT_EQ(k.poss.elms(), 2);
  EXPECT_TRUE(MVTest::Near(k.poss[0].pos, Vec(0, 0, 0)));
  EXPECT_TRUE(MVTest::Near(k.poss[1].pos, Vec(0, 3, 0), 1e-5f));
  EXPECT_NEAR(k.poss[1].time, 1.0f, 1e-6f);
}

TEST_F(ImportXTest, MergePlacesGeometryInTheFilesPoseNotTheLastSampled) {
  // The set also moves the mesh's own frame; sampling Bone1 poses it too.
  const std::string set = Set("Wave", "Bone1", NO_TURN, QUARTER_Z).substr(0, std::string("AnimationSet Wave {\n").size()) +
                          " Animation {\n  { Body }\n  AnimationKey { 2; 2; 0;3;0.0,3.0,0.0;;, 100;3;0.0,3.0,0.0;;; }\n }\n" +
                          Set("Wave", "Bone1", NO_TURN, QUARTER_Z).substr(std::string("AnimationSet Wave {\n").size());
  ASSERT_TRUE(import(Skinned(set)));
  ASSERT_EQ(animations.elms(), 1);
  EXPECT_EQ(animations[0].anim.bones[0].orns.elms(), 2);
  EXPECT_TRUE(MVTest::Near(mesh.box.min, Vec(0, 0, 0)));
  EXPECT_TRUE(MVTest::Near(mesh.box.max, Vec(2, 1, 0)));
  EXPECT_TRUE(MVTest::Near(skeleton.bones[1].pos, Vec(1, 0, 0)));
}

TEST_F(ImportXTest, EachSetIsSampledFromItsOwnKeys) {
  ASSERT_TRUE(import(Skinned(Set("Still", "Bone1", NO_TURN, NO_TURN) + Set("Turn", "Bone1", QUARTER_Z, QUARTER_Z))));
  ASSERT_EQ(animations.elms(), 2);
  // A container's animations come out last set first.
  EXPECT_EQ(Text(animations[0].name), "Turn");
  EXPECT_EQ(Text(animations[1].name), "Still");
  const SkelBone& parent = skeleton.bones[0];
  const Orient    turn = World(animations[0].anim.bones[0].orns[0].orn, parent);
  const Orient    still = World(animations[1].anim.bones[0].orns[0].orn, parent);
  EXPECT_TRUE(MVTest::Near(turn.dir, Vec(0, 1, 0), 1e-5f));
  EXPECT_TRUE(MVTest::Near(still.dir, Vec(1, 0, 0), 1e-5f));
}

TEST_F(ImportXTest, TwoSkinnedContainersGiveBothAnimationsAndTheFirstSkeleton) {
  const std::string second = R"( Mesh Tip {
  3; 2.0;0.0;0.0;, 3.0;0.0;0.0;, 2.0;1.0;0.0;;
  1; 3;0,1,2;;
  SkinWeights { "Bone1"; 3; 0,1,2; 1.0,1.0,1.0;
   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, -1.0,0.0,0.0,1.0;; }
 }
)";
  ASSERT_TRUE(import(Skinned(Set("Wave", "Bone1", NO_TURN, QUARTER_Z), second)));
  EXPECT_EQ(skeleton.bones.elms(), 2); // the first container's
  ASSERT_EQ(animations.elms(), 2);     // the set once per container
  EXPECT_EQ(Text(animations[0].name), "Wave");
  EXPECT_EQ(Text(animations[1].name), "Wave");
  EXPECT_EQ(animations[1].anim.bones[0].orns.elms(), 2);
  EXPECT_EQ(mesh.parts.elms(), 2);
}

TEST_F(ImportXTest, FailedHierarchyFallsBackToOneMeshOnlyWhenAMeshIsWanted) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.x"), MVTest::X_CUBE));
  PW::FailNext("D3DXLoadMeshHierarchyFromXW", 1, 0);
  ASSERT_TRUE(ImportX(path("m.x"), &mesh, &skeleton, &animations, &materials, &indexes));
  ASSERT_EQ(mesh.parts.elms(), 1);
  EXPECT_EQ(mesh.parts[0].base.tris(), 12);
  EXPECT_TRUE(mesh.parts[0].base.vtx.nrm());
  EXPECT_TRUE(MVTest::Near(mesh.box.min, Vec(10, 0, 0))); // placed by its frames
  EXPECT_EQ(materials.elms(), 0);
  EXPECT_EQ(indexes.elms(), 0);
  EXPECT_FALSE(skeleton.is());

  // Without a mesh wanted there is no fallback; with both loads failing the
  // outputs stay empty.
  PW::FailNext("D3DXLoadMeshHierarchyFromXW", 1, 0);
  EXPECT_FALSE(ImportX(path("m.x"), nullptr, &skeleton, &animations, &materials, &indexes));
  PW::FailNext("D3DXLoadMeshHierarchyFromXW", 1, 0);
  PW::FailNext("D3DXLoadMeshFromXW", 1, 0);
  EXPECT_FALSE(ImportX(path("m.x"), &mesh, &skeleton, &animations, &materials, &indexes));
  EXPECT_FALSE(mesh.is());
  EXPECT_FALSE(ImportX(path("missing.x"), &mesh, nullptr, nullptr, &materials, nullptr));
}

TEST_F(ImportXTest, WithoutAMeshEveryContainerMaterialIsListed) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.x"), MVTest::X_CUBE));
  ASSERT_TRUE(ImportX(path("m.x"), nullptr, nullptr, nullptr, &materials, nullptr));
  EXPECT_EQ(materials.elms(), 2);
}

TEST_F(ImportXTest, TakesTheDisplayLockAndMakesTheDocumentedCalls) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.x"), Skinned(Set("Wave", "Bone1", NO_TURN, QUARTER_Z))));
  Int held = 0;
  while (D.lock.owned()) D.lock.off(), held++;
  const Bool ok = ImportX(path("m.x"), &mesh, &skeleton, &animations, &materials, &indexes);
  while (held--) D.lock.on();
  EXPECT_TRUE(ok);
  EXPECT_EQ(PW::Log().count("LockViolation"), 0u);
  EXPECT_EQ(animations.elms(), 1);
  EXPECT_EQ(skeleton.bones.elms(), 2);
  // System memory, palette 255; the set put on track 0; everything handed back.
  const auto load = PW::Log().records("D3DXLoadMeshHierarchyFromXW");
  ASSERT_EQ(load.size(), 1u);
  EXPECT_NE(load[0].args.find("|0x110|"), std::string::npos) << load[0].args;
  const auto convert = PW::Log().records("ID3DXSkinInfo_ConvertToIndexedBlendedMesh");
  ASSERT_EQ(convert.size(), 1u);
  EXPECT_EQ(convert[0].args, "0x110|255");
  EXPECT_EQ(PW::Log().count("ID3DXAnimationController_SetTrackAnimationSet"), 1u);
  EXPECT_EQ(PW::Log().count("D3DXFrameDestroy"), 1u);
  const auto released = PW::Log().records("ID3DXAnimationController_Release");
  ASSERT_FALSE(released.empty());
  EXPECT_EQ(released.back().result, 0);
}

TEST_F(ImportXTest, ImportReachesItByExtension) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.X"), MVTest::X_SKINNED_STRIP));
  ASSERT_TRUE(Import(path("m.X"), &mesh, &skeleton, &animations, &materials, &indexes));
  EXPECT_EQ(mesh.parts.elms(), 1);
  EXPECT_EQ(skeleton.bones.elms(), 2);
  ASSERT_EQ(animations.elms(), 1);
  EXPECT_EQ(Text(animations[0].name), "Wave");
}

TEST_F(ImportXTest, DamagedFilesGiveTrueOrFalse) {
  MVTest::Watchdog dog;
  const std::string fixtures[] = {Skinned(Set("Wave", "Bone1", NO_TURN, QUARTER_Z, "1.0,0.0,0.0")),
                                  MVTest::X_CUBE};
  Int ok = 0, cases = 0;
  const MVTest::MutationCase run = [&](const std::string& label, const std::string& bytes) {
    dog.begin(label);
    ASSERT_TRUE(MVTest::WriteFile(dir.file("d.x"), bytes));
    cases++;
    if (ImportX(path("d.x"), &mesh, &skeleton, &animations, &materials, &indexes)) {
      ok++;
      ASSERT_EQ(indexes.elms(), mesh.parts.elms()) << label;
      for (Int p = 0; p < indexes.elms(); p++) ASSERT_TRUE(indexes[p] >= 0 && indexes[p] < materials.elms()) << label;
    }
  };
  for (const std::string& f : fixtures) {
    MVTest::ForEachTruncation(f, run);
    MVTest::ForEachByteFlip(f, 7, 200, run);
    MVTest::ForEachNumberSwap(f, run);
    MVTest::ForEachByteFlip(MVTest::XToBinary(f), 8, 200, run);
  }
  EXPECT_GT(ok, 0);
  EXPECT_LT(ok, cases);
}
} // namespace import_x_test

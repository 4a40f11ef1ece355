// Cloth meshes: the split into cloth and skinned parts, the bone weights of
// cloth vertices, skeleton binding through the bone table, "CLMS" files and
// damaged ones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "animation/cloth_mesh.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "graphics/shader.h"
#include "testing/file_bytes.h"
#include "testing/lod_choice.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace cloth_mesh_test {
// Separate skinned triangles, three vertices each: the first `cloth` have
// the cloth flag on their first vertex. Vertex i of triangle t uses bone
// (t + i) % 3 + 1 with weight 0.75.
void SkinnedTris(MeshBase& m, Int cloth, Int other) {
  const Int tris = cloth + other;
  m.create(tris * 3, 0, tris, 0, VTX_NRM | VTX_TEX0 | VTX_MATRIX | VTX_BLEND | VTX_FLAG);
  for (Int t = 0; t < tris; t++) {
    for (Int i = 0; i < 3; i++) {
      const Int v = 3 * t + i;
      m.vtx.pos(v) = Vec(Flt(t), Flt(i == 1), Flt(i == 2));
      m.vtx.nrm(v) = Vec(1, 0, 0);
      m.vtx.tex0(v) = Vec2(Flt(i), Flt(t));
      // Bone numbers in vertices are one-based: 1 refers to entry 0 of the bone table. The later
      // binding test recomputes this same formula, so the two must change together.
      m.vtx.matrix(v) = VecB4(Byte((t + i) % 3 + 1), 0, 0, 0);
      m.vtx.blend(v) = 0.75f;
      // One flagged vertex is enough to make its whole triangle cloth.
      m.vtx.flag(v) = Byte(t < cloth && i == 0);
    }
    m.tri.ind(t).set(3 * t, 3 * t + 1, 3 * t + 2);
  }
}

// Bones named as given; bone i's parent is parents[i].
void Bones(Skeleton& s, std::initializer_list<const char*> names, std::initializer_list<Byte> parents) {
  s.del();
  s.bones.setNum(Int(names.size()));
  Int i = 0;
  for (const char* n : names) std::strcpy(s.bones[i++].name, n);
  i = 0;
  for (Byte p : parents) s.bones[i++].parent = p;
}

// Stands in for loading from disk: a name containing "missing" fails, and other names give a reset
// material.
Bool FailingMaterial(Material& m, const Str& name) {
  m.reset();
  return !Contains(name(), u"missing");
}

// A technique per render mode, and the vertex components each was asked for.
ShaderTech ClothTechs[2][CLOTH_MESH_SHADERS];
Int        ClothTechSet = 0;
UInt       AskedFlags[CLOTH_MESH_SHADERS];
// Flags are collected with OR because the cloth and the skinned part may both ask for the same
// mode. The returned address identifies the technique, and ClothTechSet selects which of the two
// rows is handed out.
ShaderTech* ClothChooser(RENDER_MODE mode, Material*[4], UInt flags, Int, Bool) {
  if (mode >= CLOTH_MESH_SHADERS) return nullptr;
  AskedFlags[mode] |= flags;
  return &ClothTechs[ClothTechSet][mode];
}

class ClothMeshTest : public MVTest::StandInDisplayTest {
 protected:
  // The chooser has to be installed before a test creates a mesh, since creation already picks the
  // techniques. Clearing the flags keeps requests of an earlier test out of the next one.
  void SetUp() override {
    MVTest::StandInDisplayTest::SetUp();
    ResourceLoader<Material> = FailingMaterial;
    D.setShaderFunc(ClothChooser);
    ClothTechSet = 0;
    for (UInt& f : AskedFlags) f = 0;
  }
  void TearDown() override {
    D.setShaderFunc(nullptr);
    ResourceLoader<Material> = nullptr;
    MVTest::StandInDisplayTest::TearDown();
  }
  static std::string Saved(const ClothMesh& m) {
    File f;
    f.writeMem();
    EXPECT_TRUE(m.save(f));
    return MVTest::WrittenString(f);
  }
  static Bool Load(ClothMesh& m, const std::string& bytes) {
    File f(bytes.data(), UInt(bytes.size()));
    return m.load(f);
  }
};

TEST_F(ClothMeshTest, FewOtherTrianglesBecomeClothToo) {
  // The limit is a count: up to 8 other triangles join the cloth, while 9 stay skinned. It applies
  // only when there is some cloth, so 5 triangles without any flag all remain skinned.
  struct Case {
    Int cloth, other, clothTris, skinTris;
  } cases[] = {{100, 8, 108, 0}, {100, 9, 100, 9}, {0, 5, 0, 5}, {1, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cloth << " + " << c.other);
    MeshBase src;
    SkinnedTris(src, c.cloth, c.other);
    ClothMesh m;
    m.create(src, MaterialPtr(), null);
    EXPECT_EQ(m.base.tris(), c.clothTris);
    EXPECT_EQ(m.vtxs(), c.clothTris * 3);
    EXPECT_EQ(m.render.tris(), c.skinTris);
    EXPECT_EQ(m.render.is(), c.skinTris > 0);
    // The cloth part keeps positions, texture coordinates, bones and flags only.
    if (c.clothTris) {
      EXPECT_NE(m.matrix(), nullptr);
      EXPECT_NE(m.flag(), nullptr);
      EXPECT_NE(m.base.vtx.tex0(), nullptr);
      EXPECT_EQ(m.base.vtx.blend(), nullptr);
    }
    // A part without triangles gets no technique, so its pointers must be null.
    for (Int mode = 0; mode < CLOTH_MESH_SHADERS; mode++) {
      EXPECT_EQ(m.clothShader[mode], c.clothTris ? &ClothTechs[0][mode] : nullptr) << mode;
      EXPECT_EQ(m.skinShader[mode], c.skinTris ? &ClothTechs[0][mode] : nullptr) << mode;
    }
  }
}

TEST_F(ClothMeshTest, TechniquesForClothAndSkinFormatsAndChosenAgainOnReset) {
  MeshBase src;
  // Nine other triangles are just enough to keep a separate skinned part.
  SkinnedTris(src, 2, 9);
  ClothMesh local;
  local.create(src, MaterialPtr(), null);
  // Both parts asked: the cloth's position, normal and texture coordinates,
  // the skin's own components.
  EXPECT_EQ(AskedFlags[RM_SOLID], CLOTH_VTX_FLAG | local.render.vtx_flag);
  EXPECT_TRUE(local.render.vtx_flag & VTX_MATRIX);
  // The display's re-choice walks the cache.
  ResourceLoader<ClothMesh> = [](ClothMesh& mesh, const Str&) {
    MeshBase s;
    SkinnedTris(s, 2, 0);
    mesh.create(s, MaterialPtr(), null);
    return true;
  };
  ClothMesh* cached = ClothMeshes.get(u"a.clothmesh");
  ResourceLoader<ClothMesh> = nullptr;
  ASSERT_NE(cached, nullptr);
  // Handing out the second row makes the new choice visible: the cached mesh moves to row 1, while
  // the local one, which the display does not know, keeps row 0.
  ClothTechSet = 1;
  D.resetShaders();
  for (Int mode = 0; mode < CLOTH_MESH_SHADERS; mode++) {
    EXPECT_EQ(cached->clothShader[mode], &ClothTechs[1][mode]) << mode;
    EXPECT_EQ(local.clothShader[mode], &ClothTechs[0][mode]) << mode; // not in the cache
  }
  // Empties the cache so that its mesh does not outlive this test; the cached pointer must not be
  // used after this.
  ClothMeshes.del();
}

TEST_F(ClothMeshTest, ClothVerticesFollowTheirStrongestBone) {
  MeshBase src;
  SkinnedTris(src, 1, 0);
  // These are the weights of the first bone, and the second has the rest: 0.5, 0.49 and 0.8. The
  // first bone leads only when its weight is above one half, so vertices 0 and 2 have their bone
  // numbers swapped and vertex 1 does not.
  const Flt weights[3] = {0.5f, 0.51f, 0.2f};
  for (Int i = 0; i < 3; i++) {
    src.vtx.matrix(i) = VecB4(1, 2, 0, 0);
    src.vtx.blend(i) = weights[i];
  }
  ClothMesh m;
  m.create(src, MaterialPtr(), null);
  ASSERT_EQ(m.vtxs(), 3);
  EXPECT_EQ(m.matrix()[0].x, 2); // exactly half follows the second bone
  EXPECT_EQ(m.matrix()[0].y, 1);
  EXPECT_EQ(m.matrix()[1].x, 1);
  EXPECT_EQ(m.matrix()[2].x, 2);
}

TEST_F(ClothMeshTest, MeshWithoutSkinIsAllCloth) {
  // The source has neither bones nor flags, so the whole mesh turns into cloth, and its quad
  // becomes two triangles.
  MeshBase src;
  src.create(4, 0, 0, 1, VTX_TEX0);
  src.quad.ind(0).set(0, 1, 2, 3);
  ClothMesh m;
  m.create(src, MaterialPtr(), null);
  EXPECT_EQ(m.base.tris(), 2);
  EXPECT_EQ(m.base.quads(), 0);
  EXPECT_FALSE(m.render.is());
  EXPECT_EQ(m.bones(), 0);
}

TEST_F(ClothMeshTest, BindingFollowsBoneNamesToNearestAncestor) {
  Skeleton abc, ac, same;
  // This skeleton lacks "B". Vertices on a missing bone move to the nearest ancestor that exists,
  // here A, and the bones that remain are renumbered.
  Bones(abc, {"A", "B", "C"}, {255, 0, 1});
  Bones(ac, {"a", "c"}, {255, 0});
  Bones(same, {"a", "B", "c"}, {255, 0, 1});
  MeshBase src;
  SkinnedTris(src, 3, 9); // bones 1..3 on both parts
  ClothMesh m;
  m.create(src, MaterialPtr(), &abc);
  ASSERT_EQ(m.bones(), 3);
  EXPECT_STREQ(m.boneName(1), "B");
  EXPECT_EQ(m.boneParent(2), 1);
  // Same names in another case: nothing moves.
  m.skeleton(&same);
  EXPECT_STREQ(m.boneName(1), "B");
  m.skeleton(&ac);
  EXPECT_EQ(m.skeleton(), &ac);
  ASSERT_EQ(m.bones(), 2);
  EXPECT_STREQ(m.boneName(1), "c");
  // A (1) stays, B (2) goes to A, C (3) becomes bone 1 (2).
  for (Int v = 0; v < m.vtxs(); v++) {
    SCOPED_TRACE(v);
    // Rebuilds the number the vertex had at creation. Vertex 2 of triangle 0 had 3 and must now
    // have 2; vertex 1 had 2 and must now have 1.
    const Int t = v / 3, i = v % 3, before = (t + i) % 3 + 1;
    EXPECT_EQ(m.matrix()[v].x, before == 3 ? 2 : 1);
  }
  // Copies the skinned part with all its components so that its vertices can be read. Only two
  // bones are left, so a remaining 3 would point past the table.
  MeshBase skin(m.render, ~0u);
  ASSERT_EQ(skin.vtxs(), 27);
  for (Int v = 0; v < skin.vtxs(); v++) EXPECT_NE(skin.vtx.matrix(v).x, 3) << v;
}

TEST_F(ClothMeshTest, BoneRenameTakesTheLastMatch) {
  Skeleton s;
  Bones(s, {"Arm", "arm", "Hand"}, {255, 0, 1});
  MeshBase src;
  SkinnedTris(src, 1, 9);
  ClothMesh m;
  m.create(src, MaterialPtr(), &s);
  // Both "Arm" and "arm" match when case is ignored, and only the later one is renamed. Without a
  // match the call returns false.
  EXPECT_TRUE(m.boneRename("ARM", "Forearm"));
  EXPECT_STREQ(m.boneName(0), "Arm");
  EXPECT_STREQ(m.boneName(1), "Forearm");
  EXPECT_STREQ(m.boneName(2), "Hand");
  EXPECT_FALSE(m.boneRename("Leg", "x"));
}

TEST_F(ClothMeshTest, FileRoundTripAndVersionZero) {
  Skeleton s;
  Bones(s, {"Root", "Spine"}, {255, 0});
  MeshBase src;
  SkinnedTris(src, 4, 10);
  ClothMesh m;
  m.create(src, MaterialPtr(), &s);
  const std::string bytes = Saved(m);
  EXPECT_EQ(bytes.substr(0, 4), "CLMS");
  EXPECT_EQ(Byte(bytes[4]), 1); // the version
  ClothMesh back;
  ASSERT_TRUE(Load(back, bytes));
  EXPECT_EQ(back.base.tris(), 4);
  EXPECT_EQ(back.render.tris(), 10);
  EXPECT_EQ(back.pos()[5], m.pos()[5]);
  ASSERT_EQ(back.bones(), 2);
  EXPECT_STREQ(back.boneName(1), "Spine");
  EXPECT_EQ(back.boneParent(1), 0);
  EXPECT_EQ(back.skeleton(), nullptr); // the skeleton is not a cached one: no name stored
  // Saving what was loaded must give the same bytes, which also covers the fields not compared
  // above.
  EXPECT_EQ(Saved(back), bytes);

  // Version 0 ends after the parts.
  File f;
  f.writeMem();
  // Written by hand, as save produces version 1. Without a bone table in the file, the mesh loads
  // with no bones and no skeleton.
  f.putUInt(CLMS_TAG).cmpUIntV(0).putStr(u"");
  ASSERT_TRUE(m.base.saveData(f));
  ASSERT_TRUE(m.render.saveData(f));
  ClothMesh old;
  ASSERT_TRUE(Load(old, MVTest::WrittenString(f)));
  EXPECT_EQ(old.base.tris(), 4);
  EXPECT_EQ(old.bones(), 0);
  EXPECT_EQ(old.skeleton(), nullptr);
}

TEST_F(ClothMeshTest, DamagedFilesFailAndLeaveTheMeshEmpty) {
  Skeleton s;
  Bones(s, {"A", "B", "C"}, {255, 0, 1});
  MeshBase src;
  SkinnedTris(src, 2, 9);
  ClothMesh m;
  m.create(src, MaterialPtr(), &s);
  const std::string good = Saved(m);
  // The tail: bone count, names size, 3 entries, "A\0B\0C\0", the skeleton name.
  const size_t n_at = good.size() - 33, pool_at = n_at + 4, entries = n_at + 8, names = entries + 15;
  // The last 33 bytes are 4 for the count, 4 for the names size, 15 for the entries, 6 for the
  // names and 4 for the skeleton name. An entry is a parent byte followed by a 4-byte name offset,
  // so e + 1 is the first offset and e + 5 the second parent. Valid offsets run from 0 to 5 and
  // parents from 0 to 2.
  struct Case {
    const char* what;
    void (*spoil)(std::string& b, size_t n_at, size_t pool_at, size_t entries, size_t names);
  } cases[] = {
      {"magic", [](std::string& b, size_t, size_t, size_t, size_t) { b[0] = 'X'; }},
      {"version 2", [](std::string& b, size_t, size_t, size_t, size_t) { b[4] = 2; }},
      {"negative count",
       [](std::string& b, size_t n, size_t, size_t, size_t) { Int v = -1; std::memcpy(&b[n], &v, 4); }},
      {"count past the end",
       [](std::string& b, size_t n, size_t, size_t, size_t) { Int v = 1 << 28; std::memcpy(&b[n], &v, 4); }},
      {"negative names size",
       [](std::string& b, size_t, size_t p, size_t, size_t) { Int v = -1; std::memcpy(&b[p], &v, 4); }},
      {"names past the end",
       [](std::string& b, size_t, size_t p, size_t, size_t) { Int v = 1000; std::memcpy(&b[p], &v, 4); }},
      {"offset at the size",
       [](std::string& b, size_t, size_t, size_t e, size_t) { Int v = 6; std::memcpy(&b[e + 1], &v, 4); }},
      {"negative offset",
       [](std::string& b, size_t, size_t, size_t e, size_t) { Int v = -2; std::memcpy(&b[e + 1], &v, 4); }},
      {"no terminator", [](std::string& b, size_t, size_t, size_t, size_t t) { b[t + 5] = 'D'; }},
      {"parent past the bones", [](std::string& b, size_t, size_t, size_t e, size_t) { b[e + 5] = 3; }},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    c.spoil(bad, n_at, pool_at, entries, names);
    ClothMesh l;
    // The mesh is filled beforehand, so the checks show that a failed load empties it and does not
    // leave the old vertices.
    l.create(src, MaterialPtr(), null);
    EXPECT_FALSE(Load(l, bad)) << c.what;
    EXPECT_EQ(l.vtxs(), 0) << c.what;
    EXPECT_EQ(l.bones(), 0) << c.what;
  }
  // A parent of 255 is no parent.
  std::string root = good;
  // Entry 2 starts 10 bytes into the table, with its parent byte. 255 is accepted although it is
  // far above the bone count.
  root[entries + 10] = char(255);
  ClothMesh l;
  ASSERT_TRUE(Load(l, root));
  EXPECT_EQ(l.boneParent(2), 255);
  // Cut anywhere, the file fails.
  for (size_t n = 0; n < good.size(); n++) {
    ClothMesh cut;
    EXPECT_FALSE(Load(cut, good.substr(0, n))) << n;
  }
}

TEST_F(ClothMeshTest, MaterialThatCannotLoadFailsTheFile) {
  MeshBase src;
  SkinnedTris(src, 2, 0);
  ClothMesh m;
  m.create(src, MaterialPtr(), null);
  // The fixture's loader accepts the first name and refuses the second, so the two files differ
  // only in whether their material loads.
  for (const char16_t* name : {u"cloth.mtrl", u"missing.mtrl"}) {
    File f;
    f.writeMem();
    f.putUInt(CLMS_TAG).cmpUIntV(1).putStr(name);
    ASSERT_TRUE(m.base.saveData(f));
    ASSERT_TRUE(m.render.saveData(f));
    // No bones, followed by an empty skeleton name.
    f.putInt(0).putStr(u"");
    ClothMesh l;
    const Bool ok = Load(l, MVTest::WrittenString(f));
    EXPECT_EQ(ok, name[0] == u'c');
    EXPECT_EQ(l.material()() != nullptr, ok);
  }
  // The successful load left a material in the shared cache, which is emptied here for the tests
  // that follow.
  _Materials.del();
}
} // namespace cloth_mesh_test

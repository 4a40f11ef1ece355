/*
 * Checks how Import picks a reader from a file's last extension and which outputs it hands over.
 * The fixture swaps the global reader table for fakes that record their name and the outputs they
 * received in one shared record, then puts the table back after each test. Since the fakes never
 * open a file, the dispatch tests can use paths that do not exist. The engine's own mesh,
 * skeleton, animation and material files are instead saved to a temporary folder and really
 * loaded. A last test covers the cutting of part names.
 */
#include <gtest/gtest.h>

#include <string>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/text_copy.h"
#include "file/data_path.h"
#include "graphics/image.h"
#include "import/import.h"
#include "import/import_conventions.h"
#include "import/import_formats.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace import_test {
// Which reader ran last, with which outputs, and what it should do.
struct Seen {
  std::string reader;
  // Set from the pointers a fake receives, so true means that a non-null output was passed.
  Bool        mesh = false, skeleton = false, anim = false, anims = false, mats = false, pmi = false;
  Bool        result = true;
  Bool        fillAnim = false;
};
// Shared by all the fakes. A test sets result and fillAnim before calling Import and reads the
// other fields after it; SetUp resets it for every test.
Seen seen;

// Stands in for the formats that hold one animation and so receive an Animation instead of a list.
Bool FakeSingle(const char* r, Mesh* m, Skeleton* s, Animation* a, Memc<XMaterial>* x, Memc<Int>* p) {
  seen.reader = r;
  seen.mesh = m, seen.skeleton = s, seen.anim = a, seen.mats = x, seen.pmi = p;
  // One bone with one position key is enough for the animation to count as not empty, so the
  // importer keeps it.
  if (a && seen.fillAnim) a->getBone("b").poss.setNum(1);
  return seen.result;
}
// Stands in for the formats that fill a list of animations themselves, or have none. It leaves
// seen.anim alone, so that flag stays false after a reset.
Bool FakeFull(const char* r, Mesh* m, Skeleton* s, Memc<XAnimation>* a, Memc<XMaterial>* x, Memc<Int>* p) {
  seen.reader = r;
  seen.mesh = m, seen.skeleton = s, seen.anims = a, seen.mats = x, seen.pmi = p;
  return seen.result;
}

class ImportDispatch : public testing::Test {
 protected:
  // Copied when the fixture is constructed, before SetUp replaces the entries, so TearDown can
  // restore the real readers for tests that run later in the same program.
  ImportFormats saved = ImportReaders;
  MVTest::TempDir dir;

  void SetUp() override {
    seen = Seen();
    ImportFormats& f = ImportReaders;
    f.dae = [](const Str&, Mesh* m, Skeleton* s, Animation* a, Memc<XMaterial>* x, Memc<Int>* p) { return FakeSingle("dae", m, s, a, x, p); };
    f.b3d = [](const Str&, Mesh* m, Skeleton* s, Animation* a, Memc<XMaterial>* x, Memc<Int>* p) { return FakeSingle("b3d", m, s, a, x, p); };
    f.ms3d = [](const Str&, Mesh* m, Skeleton* s, Animation* a, Memc<XMaterial>* x, Memc<Int>* p) { return FakeSingle("ms3d", m, s, a, x, p); };
    // Where a format has no such output, the fake is given null, and the matching flag stays false
    // whatever the caller passed to Import.
    f.bvh = [](const Str&, Skeleton* s, Animation* a) { return FakeSingle("bvh", null, s, a, null, null); };
    f.fbx = [](const Str&, Mesh* m, Skeleton* s, Memc<XAnimation>* a, Memc<XMaterial>* x, Memc<Int>* p) { return FakeFull("fbx", m, s, a, x, p); };
    f.x = [](const Str&, Mesh* m, Skeleton* s, Memc<XAnimation>* a, Memc<XMaterial>* x, Memc<Int>* p) { return FakeFull("x", m, s, a, x, p); };
    f.ogre = [](const Str&, Mesh* m, Skeleton* s, Memc<XAnimation>* a, Memc<XMaterial>* x, Memc<Int>* p) { return FakeFull("scene", m, s, a, x, p); };
    f.ase = [](const Str&, Mesh* m, Memc<XMaterial>* x, Memc<Int>* p) { return FakeFull("ase", m, null, null, x, p); };
    f.obj = [](const Str&, Mesh* m, Memc<XMaterial>* x, Memc<Int>* p) { return FakeFull("obj", m, null, null, x, p); };
    f._3ds = [](const Str&, Mesh* m, Memc<XMaterial>* x, Memc<Int>* p) { return FakeFull("3ds", m, null, null, x, p); };
    f.psk = [](const Str&, Mesh* m, Skeleton* s, Memc<XMaterial>* x, Memc<Int>* p) { return FakeFull("psk", m, s, null, x, p); };
    f.psa = [](const Str&, Skeleton* s, Memc<XAnimation>* a) { return FakeFull("psa", null, s, a, null, null); };
    f.wrl = [](const Str&, Mesh* m) { return FakeFull("wrl", m, null, null, null, null); };
  }
  void TearDown() override { ImportReaders = saved; }
  Str path(const std::string& name) const { return Str(dir.file(name).c_str()); }
};

TEST_F(ImportDispatch, ReaderByLastExtensionIgnoringCase) {
  // The names with two extensions come in both orders: a.fbx.x must reach the x reader and a.x.fbx
  // the fbx reader, so a search for the first match would fail one of them.
  struct Row { const char* file; const char* reader; } rows[] = {
      {"a.dae", "dae"},   {"a.B3D", "b3d"},   {"a.ms3d", "ms3d"}, {"a.bvh", "bvh"},   {"a.fbx", "fbx"},
      {"a.x", "x"},       {"a.fbx.x", "x"},   {"a.ase", "ase"},   {"a.Obj", "obj"},   {"a.3ds", "3ds"},
      {"a.psk", "psk"},   {"a.psa", "psa"},   {"a.WRL", "wrl"},   {"a.scene", "scene"}, {"a.x.fbx", "fbx"},
  };
  for (const Row& r : rows) {
    // Without the reset, a call that reached no reader could pass on the name left by the row
    // before.
    seen = Seen();
    Mesh mesh;
    Skeleton skel;
    Memc<XAnimation> anims;
    Memc<XMaterial> mats;
    Memc<Int> pmi;
    EXPECT_TRUE(Import(path(r.file), &mesh, &skel, &anims, &mats, &pmi)) << r.file;
    EXPECT_EQ(seen.reader, r.reader) << r.file;
  }
}

TEST_F(ImportDispatch, EachReaderGetsItsOutputsAndNullOnesStayNull) {
  // A 1 means the output must reach the reader. A dae or bvh reader gets a single animation and no
  // list, fbx and psa get the list, and psk gets neither, although every call passes all five
  // outputs.
  struct Row { const char* file; Bool mesh, skeleton, anim, anims, mats, pmi; } rows[] = {
      {"a.dae", 1, 1, 1, 0, 1, 1}, {"a.bvh", 0, 1, 1, 0, 0, 0}, {"a.fbx", 1, 1, 0, 1, 1, 1},
      {"a.obj", 1, 0, 0, 0, 1, 1}, {"a.psk", 1, 1, 0, 0, 1, 1}, {"a.psa", 0, 1, 0, 1, 0, 0},
      {"a.wrl", 1, 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    Mesh mesh;
    Skeleton skel;
    Memc<XAnimation> anims;
    Memc<XMaterial> mats;
    Memc<Int> pmi;
    seen = Seen();
    Import(path(r.file), &mesh, &skel, &anims, &mats, &pmi);
    EXPECT_EQ(seen.mesh, r.mesh) << r.file;
    EXPECT_EQ(seen.skeleton, r.skeleton) << r.file;
    EXPECT_EQ(seen.anim, r.anim) << r.file;
    EXPECT_EQ(seen.anims, r.anims) << r.file;
    EXPECT_EQ(seen.mats, r.mats) << r.file;
    EXPECT_EQ(seen.pmi, r.pmi) << r.file;
    seen = Seen();
    // For the single animation readers this also shows that no temporary animation is made when
    // the caller passes no list.
    Import(path(r.file), null, null, null, null, null);
    EXPECT_FALSE(seen.mesh || seen.skeleton || seen.anim || seen.anims || seen.mats || seen.pmi) << r.file;
  }
}

TEST_F(ImportDispatch, UnknownExtensionFailsWithEveryOutputEmptied) {
  // An ordinary unknown extension, no extension at all, a known one with a letter added, and a
  // bare file name that spells a known extension without a dot.
  for (const char* file : {"a.txt", "a", "a.objx", "obj"}) {
    Mesh mesh;
    mesh.create(2);
    Skeleton skel;
    skel.bones.setNum(1);
    Memc<XAnimation> anims;
    anims.New();
    Memc<XMaterial> mats;
    mats.New();
    Memc<Int> pmi;
    pmi.New();
    EXPECT_FALSE(Import(path(file), &mesh, &skel, &anims, &mats, &pmi)) << file;
    EXPECT_EQ(mesh.parts.elms(), 0);
    EXPECT_EQ(skel.bones.elms(), 0);
    EXPECT_EQ(anims.elms(), 0);
    EXPECT_EQ(mats.elms(), 0);
    EXPECT_EQ(pmi.elms(), 0);
    // The reader name is still empty from SetUp, so no fake was called for this name or the ones
    // before it.
    EXPECT_EQ(seen.reader, "") << file;
  }
}

TEST_F(ImportDispatch, SingleAnimationReadersNameOrDropTheirAnimation) {
  Memc<XAnimation> anims;
  seen.fillAnim = true;
  // Only the last extension is removed to form the name, so the dot inside walk.fast survives.
  ASSERT_TRUE(Import(path("walk.fast.b3d"), null, null, &anims, null, null));
  ASSERT_EQ(anims.elms(), 1);
  EXPECT_EQ(Str8(anims[0].name), Str8("walk.fast"));
  // No bones and no keys: the list ends empty, the result is still true.
  seen.fillAnim = false;
  // The list still holds walk.fast from the import above, so ending with none shows both that the
  // old contents were cleared and that the empty new animation was dropped.
  EXPECT_TRUE(Import(path("run.bvh"), null, null, &anims, null, null));
  EXPECT_EQ(anims.elms(), 0);
  // A failing reader fails the import.
  seen.result = false;
  EXPECT_FALSE(Import(path("run.ms3d"), null, null, &anims, null, null));
}

TEST_F(ImportDispatch, MissingReaderFails) {
  // One reader of each kind is removed, since a list reader and a single animation reader are
  // called with different arguments. The missing dae reader must not leave an element in the list
  // either.
  ImportReaders.x = null;
  ImportReaders.dae = null;
  Memc<XAnimation> anims;
  EXPECT_FALSE(Import(path("a.x"), null, null, &anims, null, null));
  EXPECT_FALSE(Import(path("a.dae"), null, null, &anims, null, null));
  EXPECT_EQ(anims.elms(), 0);
}

TEST_F(ImportDispatch, EngineFilesLoadAndNeedTheirOutput) {
  // A mesh, a skeleton and an animation file, saved by the engine.
  Mesh m;
  m.create(1);
  m.parts[0].base.create(3, 0, 1, 0, 0);
  m.parts[0].base.tri.ind(0).set(0, 1, 2);
  ASSERT_TRUE(m.save(path("m.mesh")));
  ASSERT_TRUE(m.save(path("u.MESH")));
  Skeleton s;
  s.bones.setNum(2);
  Set(s.bones[0].name, "root", 32);
  Set(s.bones[1].name, "arm", 32);
  s.bones[1].parent = 0;
  // 255 marks a bone without a parent.
  s.bones[0].parent = 255;
  ASSERT_TRUE(s.save(path("s.skel")));
  Animation a;
  a.getBone("arm").poss.setNum(2);
  ASSERT_TRUE(a.save(path("walk.anim")));

  Mesh mesh;
  // The same mesh saved under an upper case extension, so the engine's own formats ignore case as
  // well.
  EXPECT_TRUE(Import(path("u.MESH"), &mesh, null, null, null, null));
  EXPECT_TRUE(Import(path("m.mesh"), &mesh, null, null, null, null));
  EXPECT_EQ(mesh.parts.elms(), 1);
  // The file is valid, but a format whose only output is null counts as a failure. This differs
  // from the reader table, where null outputs are simply passed on.
  EXPECT_FALSE(Import(path("m.mesh"), null, null, null, null, null));
  Skeleton skel;
  EXPECT_TRUE(Import(path("s.skel"), null, &skel, null, null, null));
  EXPECT_EQ(skel.bones.elms(), 2);
  // The mesh given here is not what a skeleton file fills, so the import fails, and the mesh
  // loaded above is lost.
  EXPECT_FALSE(Import(path("s.skel"), &mesh, null, null, null, null));
  EXPECT_EQ(mesh.parts.elms(), 0); // emptied first

  Memc<XAnimation> anims;
  for (Int i = 0; i < 2; i++) { // twice into the same list: one element each time
    ASSERT_TRUE(Import(path("walk.anim"), null, null, &anims, null, null));
    ASSERT_EQ(anims.elms(), 1);
    EXPECT_EQ(Str8(anims[0].name), Str8("walk"));
    EXPECT_EQ(anims[0].anim.bones.elms(), 1);
  }
  EXPECT_FALSE(Import(path("walk.anim"), null, null, null, null, null));
  // A failed load keeps the appended element, unnamed.
  EXPECT_FALSE(Import(path("none.anim"), null, null, &anims, null, null));
  // The walk animation from the loop is gone, and the one element left is the new one. It gets its
  // name only after a successful load, so callers cannot take a non-empty list as a sign of
  // success.
  ASSERT_EQ(anims.elms(), 1);
  EXPECT_FALSE(anims[0].name.is());
}

TEST_F(ImportDispatch, MaterialFileBecomesAnImportedMaterial) {
  // Four textures, each under its own name in the image cache.
  Str savedPath = DataPath();
  // The images are fetched by bare name below, so the data path must point at the temporary
  // folder, with its closing slash, until the end of the test.
  DataPath(Str((dir.path() + "/").c_str()));
  ImagePtr tex[4];
  const char* files[4] = {"base0.gfx", "base1.gfx", "refl.gfx", "light.gfx"};
  for (Int i = 0; i < 4; i++) {
    Image img;
    // The widths run from 2 to 5, so the four images differ in size as well as in name.
    ASSERT_TRUE(img.createSoftTry(2 + i, 2, 1, IMAGE_B8G8R8A8));
    ASSERT_TRUE(img.save(path(files[i])));
    ASSERT_TRUE(tex[i].get(Str(files[i])()));
  }
  Material m;
  m.cull = false;
  m.technique = MATERIAL_TECHNIQUE(1);
  m.color = Vec4(0.5f, 0.25f, 0.125f, 0.75f);
  m.ambient = Vec(0.1f, 0.2f, 0.3f);
  m.specular = 0.625f;
  m.base_0 = tex[0], m.base_1 = tex[1], m.reflection_map = tex[2], m.light_map = tex[3];
  ASSERT_TRUE(m.save(path("stone.mtrl")));
  Memc<XMaterial> mats;
  // Without the list: false, whether or not the file is there.
  EXPECT_FALSE(Import(path("stone.mtrl"), null, null, null, null, null));
  EXPECT_FALSE(Import(path("none.mtrl"), null, null, null, &mats, null));
  EXPECT_EQ(mats.elms(), 0);
  ASSERT_TRUE(Import(path("stone.mtrl"), null, null, null, &mats, null));
  ASSERT_EQ(mats.elms(), 1);
  const XMaterial& x = mats[0];
  EXPECT_EQ(Str8(x.name), Str8("stone"));
  EXPECT_FALSE(x.cull);
  EXPECT_EQ(x.technique, 1);
  EXPECT_EQ(x.color, Vec4(0.5f, 0.25f, 0.125f, 0.75f));
  EXPECT_EQ(x.ambient, Vec(0.1f, 0.2f, 0.3f));
  // The material has one specular number and the imported material three, so 0.625 is repeated in
  // each.
  EXPECT_EQ(x.specular, Vec(0.625f, 0.625f, 0.625f));
  // The order matches tex: base_0 becomes the colour map and base_1 the bump map, while the
  // reflection and light maps keep their roles.
  const Str* slots[4] = {&x.color_map, &x.bump_map, &x.reflection_map, &x.light_map};
  for (Int i = 0; i < 4; i++) {
    // The name must be checked before a string is built from it on the next line.
    ASSERT_TRUE(_Images.name(tex[i]())) << i;
    EXPECT_EQ(Str8(*slots[i]), Str8(Str(_Images.name(tex[i]())))) << i;
    // Each slot must contain its own file name, so two swapped textures would be noticed.
    EXPECT_NE(std::string(Str8(*slots[i])()).find(files[i]), std::string::npos) << i;
  }
  EXPECT_FALSE(x.alpha_map.is() || x.normal_map.is() || x.glow_map.is() || x.specular_map.is());
  for (ImagePtr& t : tex) t.clear();
  DataPath(savedPath);
}

TEST(ImportConventions, PartNamesKeepAtMost31Characters) {
  // The long name has 36 characters; 26 letters and the digits 0 to 4 make the 31 that are kept.
  struct Row { const char16_t* name; const char* kept; } rows[] = {
      {u"", ""},
      {u"Box01", "Box01"},
      {u"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234"},
  };
  for (const Row& r : rows) {
    MeshPart part;
    // Fills the whole array, including its last byte, so the comparison below fails if the call
    // does not write a terminator. For the empty name, the terminator has to land on the first
    // byte.
    std::memset(part.name, 'x', sizeof(part.name));
    ImportPartName(part, Str(r.name));
    EXPECT_STREQ(part.name, r.kept);
  }
}
} // namespace import_test

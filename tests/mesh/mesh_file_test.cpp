/*
 * Checks the mesh file format by writing meshes to memory files and reading them back, comparing
 * fields, raw bytes and the level indices noted in ChosenLods. Current bodies come from the save
 * methods; older versions and a body with a missing material are put together by hand, so there
 * the order of the put calls is the layout under test. Build and FillPart supply the meshes, and
 * Saved turns one into bytes. Loads from the same bytes get a new File each, because reading moves
 * its position. A mesh whose load fails is expected to end up without parts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/cache_loader.h"
#include "file/file.h"
#include "graphics/display.h"
#include "mesh/mesh.h"
#include "mesh/mesh_file.h"
#include "mesh/mesh_group.h"
#include "testing/file_bytes.h"
#include "testing/lod_choice.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_file_test {
using MVTest::ChosenLods;

class MeshFile : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    MVTest::StandInDisplayTest::SetUp();
    MVTest::NoteLodChoices(true);
  }
  void TearDown() override {
    MVTest::NoteLodChoices(false);
    MVTest::StandInDisplayTest::TearDown();
  }
};

// Part k: a triangle at x = k with normals.
void FillPart(MeshPart& p, Int k) {
  p.base.create(3, 0, 1, 0, VTX_NRM);
  for (Int i = 0; i < 3; i++) {
    p.base.vtx.pos(i) = Vec(Flt(k), Flt(i), Flt(i % 2));
    p.base.vtx.nrm(i) = Vec(0, 0, 1);
  }
  p.base.tri.ind(0) = VecI(0, 1, 2);
  std::snprintf(p.name, sizeof p.name, "part%d", k);
  // Only part 1 gets a flag, and the scale differs from part to part, so lost or swapped records
  // show.
  p.flag = Byte(k == 1 ? MSHP_NO_PHYS_BODY : 0);
  p.tex_scale = Flt(k) / 4;
  // Comes last because the render data is made from the arrays filled above.
  p.setRender();
}

// Three parts in level 0, two extra levels of one part each, and a bone map.
void Build(Mesh& m) {
  m.create(3);
  for (Int k = 0; k < 3; k++) FillPart(m.parts[k], k);
  // The levels hold "part11" and "part12" with dist2 100 and 200, so the content tells which level
  // it is.
  for (Int l = 1; l <= 2; l++) {
    MeshLod& lod = m.newLod();
    lod.parts.setNum(1);
    FillPart(lod.parts[0], 10 + l);
    lod.dist2 = Flt(l * 100);
  }
  // "a" hangs from "root" and "bb" from "a". The root's 255 cannot be an index into three bones.
  const Byte   parents[3] = {255, 0, 1};
  CChar8* const names[3] = {"root", "a", "bb"};
  m.setBoneMap(parents, names, 3);
  m.setBox();
  // The parts have z from 0 to 1, so z = 3 cannot be mistaken for a centre worked out from their
  // box.
  m.lod_center = Vec(1, 2, 3);
}

std::vector<Byte> Saved(const Mesh& m) {
  File f;
  f.writeMem();
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
  // void.
  EXPECT_TRUE(m.save(f));
  return MVTest::Written(f);
}

TEST_F(MeshFile, RoundTripIsByteIdentical) {
  Mesh m;
  Build(m);
  std::vector<Byte> bytes = Saved(m);
  Mesh back;
  File in(bytes.data(), UInt(bytes.size()));
  ChosenLods.clear();
  ASSERT_TRUE(back.load(in));
  // Each part first with index 0, then every level again with its own index.
  ASSERT_EQ(ChosenLods.size(), 10u);
  EXPECT_EQ(std::vector<Int>(ChosenLods.begin(), ChosenLods.begin() + 5), std::vector<Int>(5, 0));
  std::vector<Int> levels(ChosenLods.begin() + 5, ChosenLods.end());
  // Sorted because the second pass is checked for its indices, not for the order in which it
  // visits the levels.
  std::sort(levels.begin(), levels.end());
  EXPECT_EQ(levels, std::vector<Int>({0, 0, 0, 1, 2}));
  EXPECT_EQ(back.lods(), 3);
  EXPECT_EQ(back.parts.elms(), 3);
  EXPECT_STREQ(back.parts[2].name, "part2");
  EXPECT_EQ(back.parts[1].flag, MSHP_NO_PHYS_BODY);
  EXPECT_EQ(back.lod(2).dist2, 200);
  EXPECT_EQ(back.lod_center, Vec(1, 2, 3));
  ASSERT_EQ(back.boneMapElms(), 3);
  EXPECT_STREQ(back.boneMapName(2), "bb");
  EXPECT_EQ(back.boneMapParent(2), 1);
  // Saving again also covers written fields that the checks above do not name.
  EXPECT_EQ(Saved(back), bytes);
}

TEST_F(MeshFile, BoneMapPoolLayout) {
  Mesh m;
  Build(m);
  std::vector<Byte> bytes = Saved(m);
  // The bone map sits before the skeleton's empty name (4 bytes of 0):
  // count 3, pool 10, entries (255, 0) (0, 5) (1, 7), "root\0a\0bb\0".
  const size_t end = bytes.size() - 4;
  // Counting back from the end avoids working out the size of the parts: count 4, pool size 4,
  // three entries of 5 and 10 bytes of names make 33.
  const size_t at = end - (4 + 4 + 15 + 10);
  Int count, pool, ofs[3];
  std::memcpy(&count, &bytes[at], 4);
  std::memcpy(&pool, &bytes[at + 4], 4);
  // An entry is a parent byte followed by a 4-byte offset, so offset i starts at at + 9 + 5 * i.
  // It may be unaligned, hence memcpy.
  for (Int i = 0; i < 3; i++) std::memcpy(&ofs[i], &bytes[at + 8 + size_t(i) * 5 + 1], 4);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(pool, 10);
  EXPECT_EQ(std::vector<Int>(ofs, ofs + 3), std::vector<Int>({0, 5, 7}));
  // The names start after 8 + 15 = 23 bytes. They contain zeros, at which a string comparison
  // would stop.
  EXPECT_EQ(std::memcmp(&bytes[at + 23], "root\0a\0bb\0", 10), 0);

  Mesh empty;
  empty.create(1);
  FillPart(empty.parts[0], 0);
  std::vector<Byte> e = Saved(empty);
  Int c;
  // The last 8 bytes are the bone count and the skeleton's empty name.
  std::memcpy(&c, &e[e.size() - 8], 4);
  EXPECT_EQ(c, 0); // no pool size follows
}

TEST_F(MeshFile, TooManyLevelsAreRefusedWithNothingWritten) {
  Mesh m;
  m.create(1);
  FillPart(m.parts[0], 0);
  // The number of extra levels is stored in one byte, so 255 is the most that fits. The size of 0
  // below shows that the refusal comes before the tag is written.
  m.setLods(257); // 256 extra levels
  File f;
  f.writeMem();
  EXPECT_FALSE(m.save(f));
  EXPECT_EQ(f.size(), 0);
}

TEST_F(MeshFile, TagsDispatch) {
  Mesh m;
  Build(m);
  // "MSHB" and "MSHR": one part.
  File b;
  b.writeMem();
  // save() writes the tag itself, whereas saveData() further down writes the body alone. The mesh
  // "one" is reused throughout, so each load must also replace what the previous one left.
  ASSERT_TRUE(m.parts[0].base.save(b));
  std::vector<Byte> bb = MVTest::Written(b);
  Mesh one;
  File in(bb.data(), UInt(bb.size()));
  ASSERT_TRUE(one.load(in));
  EXPECT_EQ(one.parts.elms(), 1);
  EXPECT_EQ(one.vtxs(), 3);

  File r;
  r.writeMem();
  ASSERT_TRUE(m.parts[2].render.save(r));
  std::vector<Byte> rb = MVTest::Written(r);
  File rin(rb.data(), UInt(rb.size()));
  // With just a render body the base stays empty, and the box has to come from the render
  // vertices: part 2 lies at x = 2.
  ASSERT_TRUE(one.load(rin));
  EXPECT_FALSE(one.parts[0].base.is());
  EXPECT_EQ(one.parts[0].render.vtxs(), 3);
  EXPECT_EQ(one.box.min.x, 2);

  // "MSHL": level 0.
  File l;
  l.writeMem();
  l.putUInt(MSHL_TAG);
  // Level 1 is saved but arrives as level 0, since this tag carries a single level.
  ASSERT_TRUE(m.lod(1).saveData(l));
  std::vector<Byte> lb = MVTest::Written(l);
  File lin(lb.data(), UInt(lb.size()));
  ASSERT_TRUE(one.load(lin));
  EXPECT_EQ(one.lods(), 1);
  EXPECT_STREQ(one.parts[0].name, "part11");

  // "MESH" through the element and group readers.
  std::vector<Byte> mb = Saved(m);
  MeshBase base;
  File     bin(mb.data(), UInt(mb.size()));
  ASSERT_TRUE(base.load(bin));
  EXPECT_EQ(base.vtxs(), 9); // level 0's three parts
  MeshGroup g;
  File      gin(mb.data(), UInt(mb.size()));
  ASSERT_TRUE(g.load(gin));
  ASSERT_EQ(g.meshes.elms(), 1);
  EXPECT_EQ(g.box.max, m.box.max);

  // Unknown tags delete.
  mb[0] = 'X';
  File bad(mb.data(), UInt(mb.size()));
  // The mesh still holds "part11" here, so the failed load has something to clear.
  EXPECT_FALSE(one.load(bad));
  EXPECT_EQ(one.parts.elms(), 0);
}

TEST_F(MeshFile, GroupBodyAndLoadAdd) {
  MeshGroup g;
  g.meshes.setNum(2);
  Build(g.meshes[0]);
  g.meshes[1].create(1);
  FillPart(g.meshes[1].parts[0], 5);
  g.meshes[1].setBox();
  g.setBox();
  File f;
  f.writeMem();
  ASSERT_TRUE(g.save(f));
  std::vector<Byte> bytes = MVTest::Written(f);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[5], 0);
  MeshGroup back;
  File      in(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(back.load(in));
  EXPECT_EQ(back.meshes.elms(), 2);
  File in2(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(back.loadAdd(in2));
  EXPECT_EQ(back.meshes.elms(), 4);
  Mesh joined;
  File in3(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(joined.load(in3));
  // Nine vertices from level 0 of the first mesh and three from the second; the extra levels add
  // none.
  EXPECT_EQ(joined.vtxs(), 12);
  bytes[4] = 1; // the 2-byte prefix must be 0
  File in4(bytes.data(), UInt(bytes.size()));
  EXPECT_FALSE(back.load(in4));
  EXPECT_EQ(back.meshes.elms(), 0);
}

TEST_F(MeshFile, OlderBodiesAndMissingResources) {
  // Version 3: no bone map and no skeleton; version 2: centre from the box.
  for (UInt ver : {3u, 2u}) {
    File f;
    f.writeMem();
    f.putUInt(MESH_TAG).cmpUIntV(ver);
    if (ver == 2) f.putByte(0);
    // Its centre is (1, 2, 3) while the part lies at x = 0, so the version 2 centre must come from
    // the stored box and not from the vertices.
    const Box box(Vec(0, 0, 0), Vec(2, 4, 6));
    f.put(&box, 24);
    if (ver == 3) f.putFlt(7).putFlt(8).putFlt(9);
    f.putByte(0);
    MeshLod lod;
    lod.parts.setNum(1);
    FillPart(lod.parts[0], 0);
    ASSERT_TRUE(lod.saveData(f));
    std::vector<Byte> bytes = MVTest::Written(f);
    Mesh m;
    File in(bytes.data(), UInt(bytes.size()));
    ASSERT_TRUE(m.load(in)) << ver;
    EXPECT_EQ(m.lod_center, ver == 3 ? Vec(7, 8, 9) : Vec(1, 2, 3));
    EXPECT_EQ(m.boneMapElms(), 0);
  }
  // A material that cannot be loaded fails the load (and does not exit).
  Mesh m;
  Build(m);
  std::vector<Byte> bytes = Saved(m);
  Mesh withMissing;
  File f;
  f.writeMem();
  // A whole version 4 body: box, centre, no extra levels, one level with one part, then no bones
  // and an empty skeleton name. The first of the part's four material names is the one that cannot
  // be found.
  f.putUInt(MESH_TAG).cmpUIntV(4);
  f.put(&m.box, 24);
  f.put(&m.lod_center, 12);
  f.putByte(0);
  f.cmpUIntV(0).putInt(1).putFlt(0);
  f.cmpUIntV(3);
  f.put(m.parts[0].name, 32);
  f.putByte(0).putByte(0).putFlt(0);
  f.putStr(Str("no such material.mtrl"));
  for (Int i = 0; i < 3; i++) f.putStr(Str());
  ASSERT_TRUE(m.parts[0].base.saveData(f));
  ASSERT_TRUE(m.parts[0].render.saveData(f));
  f.putInt(0).putStr(Str());
  std::vector<Byte> missing = MVTest::Written(f);
  File in(missing.data(), UInt(missing.size()));
  EXPECT_FALSE(withMissing.load(in));
  EXPECT_EQ(withMissing.parts.elms(), 0);

  // These are prefixes of the intact mesh, of 0, 5, 10 and so on bytes. Each lacks at least the
  // last byte, so none may load.
  for (size_t n = 0; n < bytes.size(); n += 5) { // truncations
    Mesh cut;
    File c(bytes.data(), UInt(n));
    EXPECT_FALSE(cut.load(c)) << n;
  }
}
// Names the material loader was asked for.
std::vector<std::string> LoadedMaterials;
// Reports success with a reset material, so no material files are needed. Names are only appended,
// so a test must clear the list before comparing it. Cutting characters to char is enough for the
// ASCII names used here.
Bool NoteMaterial(Material& m, const Str& name) {
  std::string n;
  for (Int i = 0; i < name.length(); i++) n += char(name[i]);
  LoadedMaterials.push_back(n);
  m.reset();
  return true;
}
void PutOldStr(File& f, const char* s) {
  // The stored count leaves out the closing zero, but the zero is written too: "rock.mtrl" gives 9
  // and then 10 bytes, "" gives 0 and then 1.
  Int n = Int(std::strlen(s));
  f.putInt(n);
  f.put(s, n + 1);
}
// A triangle's element and render bodies, as every part record ends.
void PutBodies(File& f) {
  MeshPart p;
  FillPart(p, 3);
  ASSERT_TRUE(p.base.saveData(f));
  ASSERT_TRUE(p.render.saveData(f));
}

TEST_F(MeshFile, OlderPartRecords) {
  ResourceLoader<Material> = NoteMaterial;
  for (UInt ver : {0u, 1u, 2u, 4u}) {
    File f;
    f.writeMem();
    f.cmpUIntV(ver);
    Char8 name[32] = {};
    // The version 0 name fills its 16 bytes with no closing zero, so the reader has to supply one.
    // The later field has 32 bytes, of which 19 are used.
    std::memcpy(name, ver == 0 ? "sixteen-letters!" : "a part of version n", ver == 0 ? 16 : 19);
    f.put(name, ver == 0 ? 16 : 32);
    // The filler 0xEE is not zero, so a field read from the wrong place shows up in the checks
    // below.
    f.putByte(0xEE).putByte(MSHP_HIDDEN); // skipped, flag
    if (ver == 2) f.putByte(0xEE).putFlt(0.5f);
    for (Int i = 0; i < 20; i++) f.putByte(0xEE);
    if (ver == 0) {
      PutOldStr(f, "rock.mtrl");
      for (Int i = 0; i < 3; i++) PutOldStr(f, "");
    } else {
      f.putStr(u"rock.mtrl");
      for (Int i = 0; i < 3; i++) f.putStr(u"");
    }
    PutBodies(f);
    std::vector<Byte> bytes = MVTest::Written(f);
    MeshPart p;
    File     in(bytes.data(), UInt(bytes.size()));
    ChosenLods.clear();
    // The body written for 4 has the layout of version 1, so the number alone is the reason to
    // refuse it.
    if (ver == 4) { // not a version a part record has
      EXPECT_FALSE(p.loadData(in));
      continue;
    }
    ASSERT_TRUE(p.loadData(in)) << ver;
    // Nothing left over means that the skipped bytes were counted exactly.
    EXPECT_EQ(in.left(), 0) << ver;
    EXPECT_STREQ(p.name, ver == 0 ? "sixteen-letters!" : "a part of version n") << ver;
    EXPECT_EQ(p.flag, MSHP_HIDDEN) << ver;
    EXPECT_EQ(p.tex_scale, ver == 2 ? 0.5f : 0) << ver;
    ASSERT_NE(p.material(0)(), nullptr) << ver;
    EXPECT_EQ(p.material(1)(), nullptr) << ver;
    EXPECT_EQ(p.base.vtxs(), 3) << ver;
    EXPECT_EQ(p.render.vtxs(), 3) << ver;
    EXPECT_EQ(ChosenLods, std::vector<Int>{0}) << ver;
  }
  ResourceLoader<Material> = nullptr;
}

TEST_F(MeshFile, MeshBodiesOfVersionsZeroAndOne) {
  ResourceLoader<Material> = NoteMaterial;
  const Box box(Vec(0, 0, 0), Vec(2, 4, 6));
  auto oldPart = [](File& f, const char* name, Bool v0) {
    Char8 n[16] = {};
    std::memcpy(n, name, std::strlen(name));
    f.put(n, 16);
    f.putByte(0xEE).putByte(MSHP_NO_PHYS_BODY);
    if (v0) {
      // One zero-padded field of 80 bytes stands where version 1 has four strings.
      Char8 field[80] = {};
      std::memcpy(field, "rock.mtrl", 9);
      f.put(field, 80);
    } else {
      PutOldStr(f, "rock.mtrl");
      PutOldStr(f, "moss.mtrl");
      PutOldStr(f, "");
      PutOldStr(f, "");
    }
    PutBodies(f);
  };
  { // version 1: two levels of old level records
    File f;
    f.writeMem();
    f.putUInt(MESH_TAG).cmpUIntV(1).putByte(0xEE);
    f.put(&box, 24);
    // One extra level. Each level then gives its part count followed by its parts.
    f.putByte(1);
    f.putInt(2);
    oldPart(f, "first", false);
    oldPart(f, "second", false);
    f.putInt(1);
    oldPart(f, "far", false);
    std::vector<Byte> bytes = MVTest::Written(f);
    Mesh m;
    File in(bytes.data(), UInt(bytes.size()));
    ChosenLods.clear();
    ASSERT_TRUE(m.load(in));
    EXPECT_EQ(in.left(), 0);
    ASSERT_EQ(m.lods(), 2);
    EXPECT_EQ(m.parts.elms(), 2);
    EXPECT_STREQ(m.parts[1].name, "second");
    EXPECT_STREQ(m.lod(1).parts[0].name, "far");
    // The old level record has no distance, so the level gets 0.
    EXPECT_EQ(m.lod(1).dist2, 0);
    EXPECT_EQ(m.lod_center, Vec(1, 2, 3));
    EXPECT_EQ(m.parts[0].flag, MSHP_NO_PHYS_BODY);
    EXPECT_NE(m.parts[0].material(1)(), nullptr);
    EXPECT_NE(m.parts[0].multi, nullptr);
    // Parts with index 0 as read, then each level with its own index.
    std::vector<Int> after(ChosenLods.end() - 3, ChosenLods.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (std::vector<Int>{0, 0, 1}));
  }
  { // version 0: one level, one material field, names without a folder
    File f;
    f.writeMem();
    // Here the part count comes before the box, and there is no count of levels.
    f.putUInt(MESH_TAG).cmpUIntV(0).putByte(0xEE).putInt(2);
    f.put(&box, 24);
    oldPart(f, "a", true);
    oldPart(f, "b", true);
    std::vector<Byte> bytes = MVTest::Written(f);
    Mesh m;
    File in(bytes.data(), UInt(bytes.size()));
    LoadedMaterials.clear();
    ASSERT_TRUE(m.load(in, u"Some/Folder"));
    EXPECT_EQ(in.left(), 0);
    EXPECT_EQ(m.lods(), 1);
    ASSERT_EQ(m.parts.elms(), 2);
    EXPECT_STREQ(m.parts[1].name, "b");
    EXPECT_EQ(m.box.max, Vec(2, 4, 6));
    EXPECT_EQ(m.lod_center, Vec(1, 2, 3));
    // Both parts name the same material and must share it, so the loader is asked once, and by the
    // bare name even though a folder was passed to load.
    EXPECT_EQ(m.parts[1].material(0)(), m.parts[0].material(0)());
    EXPECT_EQ(m.parts[0].material(1)(), nullptr);
    EXPECT_EQ(LoadedMaterials, std::vector<std::string>{"rock.mtrl"});
    // Cut short anywhere, it fails and leaves the mesh empty.
    for (size_t n = 0; n + 1 < bytes.size(); n += 7) {
      Mesh cut;
      File c(bytes.data(), UInt(n));
      EXPECT_FALSE(cut.load(c)) << n;
      EXPECT_EQ(cut.parts.elms(), 0) << n;
    }
  }
  for (UInt ver : {5u, 200u}) { // unknown versions delete
    File f;
    f.writeMem();
    f.putUInt(MESH_TAG).cmpUIntV(ver).putByte(0);
    f.put(&box, 24);
    std::vector<Byte> bytes = MVTest::Written(f);
    Mesh m;
    // Two parts are made first, so that the refused load has something to delete.
    m.create(2);
    File in(bytes.data(), UInt(bytes.size()));
    EXPECT_FALSE(m.load(in)) << ver;
    EXPECT_EQ(m.parts.elms(), 0) << ver;
  }
  ResourceLoader<Material> = nullptr;
}
} // namespace mesh_file_test

// The area file: every chunk read back as written (saving the loaded data
// again gives the same bytes), the materials' order, the older forms,
// skipped versions, data that is not a chunk list, and counts beyond the
// chunk.
#include <gtest/gtest.h>

#include <string>

#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "file/chunk.h"
#include "game/area_path.h"
#include "game/world_manager.h"
#include "mesh/material.h"
#include "testing/lod_choice.h" // BlankMaterial
#include "world_fixtures.h"

using namespace MV;
using MVTest::Utf16;

namespace area_file_test {
// A derived data with a chunk of its own.
struct Custom : Game::Area::Data {
  using Data::Data;
  Int  note = 0;
  Str  seen;
  void customLoad(File& f, CChar* name, UInt version) override {
    seen = name;
    // Only version 3 has a number to read. For any other version note keeps its value, while seen
    // still records the chunk's name.
    if (version == 3) note = f.getInt();
  }
  void customSave(ChunkWriter& cw) override {
    // A note of 0 writes no chunk at all, so loading such data leaves note at its default.
    if (note) cw.beginChunk(u"Note", 3)->putInt(note);
  }
};

class AreaFile : public MVTest::BlankMaterialTest {
 protected:
  void SetUp() override {
    BlankMaterialTest::SetUp();
    MVTest::TypeEnum();
  }
  Game::Area area{VecI2(2, -3), nullptr};
};

std::string Bytes(Game::Area::Data& d) {
  File f;
  f.writeMem();
  EXPECT_TRUE(d.save(f));
  // Writing leaves the position at the end, so the file is rewound before its whole content is
  // read.
  f.pos(0);
  std::string s(size_t(f.size()), '\0');
  f.get(s.data(), Int(s.size()));
  return s;
}
void Load(Game::Area::Data& d, const std::string& bytes) {
  File f(bytes.data(), UInt(bytes.size()));
  EXPECT_TRUE(d.load(f));
}

TEST_F(AreaFile, EveryChunkRoundTrips) {
  Custom d(area);
  d._height.createSoft(3, 3, 1, IMAGE_F32);
  d.materialMap.createSoft(3, 3, 1, IMAGE_I8);
  d.materials.setNum(3);
  d.materials[0].require(u"m0.mtrl");
  d.materials[2].require(u"m2.mtrl"); // 1 stays null
  d.objs.New() = MVTest::Template("OBJ_STATIC", Vec(1, 2, 3), 5);
  d.constObjs.New() = MVTest::Template("OBJ_CHR", Vec(4, 5, 6));
  Game::Area::Data::EmbedObj& e = d.embedObjs.New();
  e.path = Game::OBJ_PATH_BLOCK;
  e.matrix = Matrix(Vec(7, 8, 9));
  e.material.require(u"embed.mtrl");
  d.embedBox = Box(Vec(-1, -2, -3), Vec(1, 2, 3));
  Game::Area::Data::GrassObj& g = d.grassObjs.New();
  g.fade = true;
  g.material.require(u"grass.mtrl");
  g.instances.setNum(2);
  g.instances[1].matrix = Matrix(Vec(1, 0, 1));
  d.grassBox = Box(Vec(0, 0, 0), Vec(1, 1, 1));
  d._decals.New().material(MaterialPtr().require(u"decal.mtrl"));
  d._path = new Game::AreaPath;
  d._path->create(4);
  d._path->walkable(1, 1, false);
  // Changing a cell marks the path as changed; build() numbers the regions and links again before
  // the data is saved.
  d._path->build();
  d.note = 77;

  const std::string first = Bytes(d);
  Custom back(area);
  Load(back, first);
  // Comparing a second save covers every chunk at once. It cannot show a value that both saves
  // lack, so the checks below test single fields against what was put in.
  EXPECT_EQ(Bytes(back), first);
  EXPECT_EQ(back.note, 77);
  EXPECT_EQ(Utf16(back.seen), u"Note");
  ASSERT_EQ(back.materials.elms(), 3);
  // These compare pointers: requiring the same name again has to return the same material object.
  EXPECT_EQ(back.materials[0](), d.materials[0]());
  EXPECT_EQ(back.materials[1](), nullptr);
  EXPECT_EQ(back.materials[2](), d.materials[2]());
  ASSERT_EQ(back.objs.elms(), 1);
  // The current form stores the id with the object, unlike version 0, which is tested below.
  EXPECT_EQ(back.objs[0].id, d.objs[0].id);
  EXPECT_EQ(back.objs[0].getParam(u"value").asInt(), 5);
  ASSERT_EQ(back.constObjs.elms(), 1);
  ASSERT_EQ(back.embedObjs.elms(), 1);
  EXPECT_EQ(back.embedObjs[0].path, Game::OBJ_PATH_BLOCK);
  EXPECT_EQ(back.embedBox.max, Vec(1, 2, 3));
  ASSERT_EQ(back.grassObjs.elms(), 1);
  EXPECT_TRUE(back.grassObjs[0].fade);
  EXPECT_EQ(back.grassObjs[0].instances[1].matrix.pos, Vec(1, 0, 1));
  ASSERT_NE(back.path(), nullptr);
  EXPECT_FALSE(back.path()->walkable(1, 1));
  EXPECT_EQ(back._decals.elms(), 1);
}

TEST_F(AreaFile, MaterialsAreWrittenLastFirst) {
  Game::Area::Data d(area);
  d.materials.setNum(3);
  d.materials[0].require(u"a.mtrl");
  d.materials[1].require(u"b.mtrl");
  d.materials[2].require(u"c.mtrl");
  File f;
  f.writeMem();
  ASSERT_TRUE(d.save(f));
  f.pos(0);
  // Reads the chunk by hand, because a load would put the materials back in order and hide how
  // they are stored.
  ChunkReader cr(f);
  File* c = cr();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Utf16(cr.name()), u"Heightmap");
  Image skip;
  // The height image and the material map come before the count, so both must be read to reach it,
  // even when they are empty.
  skip.load(*c), skip.load(*c); // the two empty images
  EXPECT_EQ(c->getUInt(), 3u);
  EXPECT_EQ(Utf16(c->getStr()), u"c.mtrl");
  EXPECT_EQ(Utf16(c->getStr()), u"b.mtrl");
  EXPECT_EQ(Utf16(c->getStr()), u"a.mtrl");
}

TEST_F(AreaFile, NothingWritesAnEmptyListAndJunkReadsAsNothing) {
  Game::Area::Data d(area);
  File f;
  f.writeMem();
  ASSERT_TRUE(d.save(f));
  EXPECT_EQ(f.size(), 5) << "the tag and the end byte";
  const char junk[] = "not a chunk list";
  File j(junk, sizeof(junk));
  // Data that does not start as a chunk list counts as an empty one: load returns true and adds
  // nothing.
  EXPECT_TRUE(d.load(j));
  EXPECT_EQ(d.objs.elms(), 0);
}

TEST_F(AreaFile, OlderFormsAndSkippedVersions) {
  Game::AreaObj o = MVTest::Template("OBJ_STATIC", Vec(1, 0, 1));
  File f;
  f.writeMem();
  {
    ChunkWriter cw(f);
    // "Object" 0: bare bodies, each given a new id at every read.
    File* c = cw.beginChunk(u"object", 0); // names match without case
    // The same object is written twice, so any difference between the loaded ids comes from
    // reading.
    o.saveData(*c);
    o.saveData(*c);
    // "Embed Object" 2: unknown, skipped.
    c = cw.beginChunk(u"Embed Object", 2);
    // Announces one entry but writes none. Skipping goes by the chunk's extent, so the short body
    // does not disturb the chunk that follows.
    c->putUInt(1);
    // "Grass Object" 5: unknown, skipped.
    c = cw.beginChunk(u"Grass Object", 5);
    c->putUInt(0);
    cw.endChunkList();
  }
  Game::Area::Data a(area), b(area);
  f.pos(0);
  ASSERT_TRUE(a.load(f));
  // The same bytes are read again for b, which lets its ids be compared with those of a.
  f.pos(0);
  ASSERT_TRUE(b.load(f));
  ASSERT_EQ(a.objs.elms(), 2);
  ASSERT_EQ(b.objs.elms(), 2);
  EXPECT_TRUE(a.objs[0].id.valid());
  EXPECT_NE(a.objs[0].id, a.objs[1].id);
  EXPECT_NE(a.objs[0].id, b.objs[0].id) << "a new id at every read";
  EXPECT_EQ(a.embedObjs.elms(), 0);
  EXPECT_EQ(a.grassObjs.elms(), 0);
}

TEST_F(AreaFile, OldEmbeddedObjectsReadTheBoxAfterAFailure) {
  File f;
  f.writeMem();
  {
    ChunkWriter cw(f);
    File*       c = cw.beginChunk(u"Embed Object", 0);
    c->putUInt(1);
    c->put(&MatrixIdentity, sizeof(Matrix));
    c->putInt(-5); // a broken name: the entry fails
    const Box box(Vec(1, 2, 3), Vec(4, 5, 6));
    *c << box;
    cw.endChunkList();
  }
  f.pos(0);
  Game::Area::Data d(area);
  // Set to a box that is not in the file, so the value checked below can only come from reading.
  d.embedBox = Box(Vec(9, 9, 9), Vec(9, 9, 9));
  ASSERT_TRUE(d.load(f));
  // The entry whose material name failed stays in the list.
  EXPECT_EQ(d.embedObjs.elms(), 1);
  EXPECT_EQ(d.embedBox.min, Vec(1, 2, 3)) << "the box read from what followed";
}

TEST_F(AreaFile, CountsBeyondTheChunkAllocateNothing) {
  for (CChar* name : {u"Embed Object", u"Grass Object", u"Decal", u"Mesh Overlay", u"Water", u"Heightmap"}) {
    SCOPED_TRACE(MVTest::Txt(Str(name)));
    File f;
    f.writeMem();
    {
      ChunkWriter cw(f);
      // Embed Object is written as version 1 and the others as version 0, so that each chunk takes
      // a reading path that starts with a count.
      File*       c = cw.beginChunk(name, Equal(name, u"Embed Object") ? 1 : 0);
      if (Equal(name, u"Heightmap")) {
        // The heightmap chunk has two images in front of its material count. Without them the huge
        // number would be read as part of an image.
        Image().save(*c), Image().save(*c);
      }
      c->putUInt(0x7FFFFFFF);
      cw.endChunkList();
    }
    f.pos(0);
    Game::Area::Data d(area);
    ASSERT_TRUE(d.load(f));
    // One sum covers all six lists, since no count is negative. The load itself still succeeds, so
    // a bad count costs only its own chunk.
    EXPECT_EQ(d.embedObjs.elms() + d.grassObjs.elms() + d._decals.elms() + d._meshOverlays.elms() + d.water.elms() +
                  d.materials.elms(),
              0);
  }
}

TEST_F(AreaFile, DataOnRequestOnlyForLoadedAreas) {
  MVTest::WorldFolder folder;
  Game::World.init(Game::WORLD_MANUAL, 0);
  ASSERT_TRUE(Game::World.NewTry(folder.path));
  Game::Area* a = Game::World.areaGrid(VecI2(0, 0), true);
  // An area can exist in the grid without data, and both getters then return null.
  EXPECT_EQ(a->getData(), nullptr);
  EXPECT_EQ(a->data(), nullptr);
  Game::Area::Data* d = MVTest::ManualArea(Game::World, VecI2(0, 0), Game::AREA_LOAD);
  ASSERT_NE(d, nullptr);
  // The load was requested with AREA_LOAD, but the area ends up in AREA_CACHE, a state in which
  // getData() already returns the data.
  EXPECT_EQ(a->state(), Game::AREA_CACHE);
  EXPECT_EQ(a->getData(), d);
  // Game::World is shared by the whole program, so the manual mode set above is replaced before
  // other tests run.
  Game::World.init(Game::WORLD_STREAM, 0);
}
} // namespace area_file_test

#include "edit/world/blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/str_library.h"
#include "file/file.h"
#include "math/matrix.h"
#include "physics/world_fixture.h"
#include "testing/file_bytes.h"
#include "terrain_mesh_fixture.h"

using namespace MV;

namespace world_test {
class BlocksTest : public WorldMaterials {};
// With a physics world over the stand-in, for the collision parts.
class BlocksPhysTest : public PhysicsTest::LiveWorldTest {
 protected:
  void SetUp() override {
    PhysicsTest::LiveWorldTest::SetUp();
    InstallMaterialLoader();
  }
  void TearDown() override {
    RemoveMaterialLoader();
    PhysicsTest::LiveWorldTest::TearDown();
  }
};

// With the stand-in display too, for grids saved with their mesh.
class BlocksBuiltTest : public BlocksPhysTest {
 protected:
  void SetUp() override {
    display = new MeshDisplay();
    BlocksPhysTest::SetUp();
  }
  void TearDown() override {
    BlocksPhysTest::TearDown();
    delete display;
  }
  MeshDisplay* display = nullptr;
};

std::vector<Int> Ys(const Edit::Blocks& b) {
  std::vector<Int> ys;
  for (auto& l : b.levels) ys.push_back(l->y);
  return ys;
}

TEST_F(BlocksTest, SetKeepsLayersSortedAndRefusesWhatChangesNothing) {
  Edit::Blocks b;
  b.create(4);
  EXPECT_FALSE(b.set(4, 0, 0, Mtrl(1))); // x = res
  EXPECT_FALSE(b.set(0, 0, -1, Mtrl(1)));
  EXPECT_EQ(b.palette.elms(), 0); // refused before the palette saw it
  EXPECT_FALSE(b.is());
  EXPECT_FALSE(b.set(1, 0, 1, MaterialPtr())); // empty cell
  EXPECT_FALSE(b.is());
  EXPECT_TRUE(b.set(1, 5, 1, Mtrl(1)));
  EXPECT_FALSE(b.set(1, 5, 1, Mtrl(1))); // same value
  EXPECT_TRUE(b.set(1, -3, 1, Mtrl(2)));
  EXPECT_TRUE(b.set(0, 2, 3, Mtrl(1)));
  EXPECT_EQ(Ys(b), (std::vector<Int>{-3, 2, 5}));
  EXPECT_TRUE(b.hasBlock(VecI(1, 5, 1)));
  EXPECT_FALSE(b.hasBlock(VecI(1, 4, 1)));
  EXPECT_FALSE(b.hasBlock(VecI(-1, 5, 1)));
  EXPECT_EQ(b.material(VecI(1, -3, 1))(), Mtrl(2)());
  EXPECT_FALSE(b.material(VecI(0, -3, 0))); // empty cell: entry 0
  EXPECT_TRUE(b.set(1, 5, 1, MaterialPtr()));
  EXPECT_EQ(Ys(b), (std::vector<Int>{-3, 2, 5})); // the empty layer stays
  b.cleanLevels();
  EXPECT_EQ(Ys(b), (std::vector<Int>{-3, 2}));
  // A value past the palette is no block.
  b.levels[0]->cells[0] = 200;
  EXPECT_FALSE(b.hasBlock(VecI(0, -3, 0)));
  EXPECT_FALSE(b.material(VecI(0, -3, 0)));
}

TEST_F(BlocksTest, AFullPaletteRefusesNewMaterials) {
  Edit::Blocks b;
  b.create(16);
  for (Int i = 1; i <= 254; i++) ASSERT_TRUE(b.set(i % 16, 0, i / 16, Mtrl(i)));
  EXPECT_EQ(b.palette.elms(), 255);
  EXPECT_FALSE(b.set(0, 0, 0, Mtrl(255)));
  EXPECT_TRUE(b.set(0, 0, 0, Mtrl(3)));
}

TEST_F(BlocksTest, CleanMaterialsRemapsCellsAndDropsMeshParts) {
  Edit::Blocks b;
  b.create(2);
  b.set(0, 0, 0, Mtrl(1));
  b.cleanMaterials(); // every entry used: nothing
  EXPECT_EQ(b.palette.elms(), 2);
  b.set(1, 0, 1, Mtrl(2));
  b.set(0, 0, 0, MaterialPtr());
  b.mesh.create(2);
  b.mesh.parts[1].name[0] = 'B';
  b.cleanMaterials();
  ASSERT_EQ(b.palette.elms(), 2);
  EXPECT_EQ(b.palette[1](), Mtrl(2)());
  EXPECT_EQ(b.levels[0]->cells[3], 1);
  ASSERT_EQ(b.mesh.parts.elms(), 1);
  EXPECT_EQ(b.mesh.parts[0].name[0], 'B');
}

TEST_F(BlocksTest, CollisionRunsStartWhereASideIsOpen) {
  Edit::Blocks b;
  b.create(4);
  // Row z = 1 filled at x = 0..2; below it (z = 0) x = 1 and 2 are filled,
  // so only x = 0 has an open -z side: one -z quad spanning all three.
  for (Int x = 0; x < 3; x++) b.set(x, 7, 1, Mtrl(1));
  b.set(1, 7, 0, Mtrl(1));
  b.set(2, 7, 0, Mtrl(1));
  Memc<Vec> q;
  b.levels[0]->physQuads(4, q);
  Int minusZ = 0;
  for (Int i = 0; i < q.elms(); i += 4)
    if (q[i] == Vec(0, 7, 1) && q[i + 1] == Vec(0, 8, 1) && q[i + 2] == Vec(3, 8, 1) && q[i + 3] == Vec(3, 7, 1))
      minusZ++;
  EXPECT_EQ(minusZ, 1);
  // All quads: -z 2 (row 0 from x = 1, row 1 from x = 0), +z 1 (row 1),
  // -x 2 (column 0 at z = 1, column 1 from z = 0), +x 1 (column 2), and a
  // bottom and a top quad for each of the 2 row runs.
  EXPECT_EQ(q.elms() / 4, 2 + 1 + 2 + 1 + 4);
}

TEST_F(BlocksPhysTest, UpdatePhysBodyRebuildsWholeLayersInTheBox) {
  Edit::Blocks b;
  b.create(4);
  b.set(0, 1, 0, Mtrl(1));
  b.set(3, 1, 3, Mtrl(1));
  b.set(0, 2, 0, Mtrl(1));
  Matrix m(1);
  b.updatePhysBody(m, BoxI(VecI(4, 1, 0), VecI(5, 1, 0)), false); // beside the grid
  EXPECT_EQ(b.levels[0]->phys.type(), PHYS_NONE);
  b.updatePhysBody(m, BoxI(VecI(0, 1, 0)), false);
  EXPECT_NE(b.levels[0]->phys.type(), PHYS_NONE);
  EXPECT_EQ(b.levels[1]->phys.type(), PHYS_NONE);
  EXPECT_FALSE(b.levels[0]->actor.is());
}

// Which layers (by y) have an actor after a sequence of calls on a grid
// with blocks at y = 1, 2 and 3 and an empty layer at y = 4.
TEST_F(BlocksPhysTest, ActorsOfTheLayersInTheBox) {
  struct Case {
    const char*      what;
    BoxI             box;
    Bool             createActorsFirst, createActor;
    std::vector<Int> withActor;
  } cases[] = {
      {"one block, actors made", BoxI(VecI(1, 2, 1)), false, true, {2}},
      {"two layers, actors made", BoxI(VecI(0, 1, 0), VecI(3, 2, 3)), false, true, {1, 2}},
      {"beside the grid", BoxI(VecI(-3, 1, 0), VecI(-1, 3, 0)), false, true, {}},
      {"rebuilt without actors", BoxI(VecI(0, 2, 0)), true, false, {1, 3}},
      {"rebuilt with actors", BoxI(VecI(0, 2, 0)), true, true, {1, 2, 3}},
      {"the empty layer", BoxI(VecI(0, 4, 0)), false, true, {}},
  };
  for (const Case& c : cases) {
    Edit::Blocks b;
    b.create(4);
    b.set(0, 1, 0, Mtrl(1));
    b.set(1, 2, 1, Mtrl(1));
    b.set(3, 3, 3, Mtrl(2));
    b.set(2, 4, 2, Mtrl(1));
    b.set(2, 4, 2, MaterialPtr());
    Matrix m(1);
    b.createPhysBody(m);
    if (c.createActorsFirst) b.createActor(); // the empty layer gets none, and nothing ends
    b.updatePhysBody(m, c.box, c.createActor);
    std::vector<Int> have;
    for (auto& l : b.levels)
      if (l->actor.is()) have.push_back(l->y);
    EXPECT_EQ(have, c.withActor) << c.what;
    b.delActor();
    for (auto& l : b.levels) EXPECT_FALSE(l->actor.is()) << c.what;
  }
}

// --- records ---

TEST_F(BlocksTest, RecordBytesOfOneBlock) {
  Edit::Blocks b;
  b.create(2);
  b.set(1, -1, 0, Mtrl(1));
  File f;
  f.writeMem();
  ASSERT_TRUE(b.save(f, false));
  std::string expected = std::string("\x00", 1) + std::string("\x02\x00\x00\x00", 4) +          // version, res
                         std::string("\x00\x02", 2) + std::string("\x00\x00\x00\x00", 4) +       // palette
                         std::string("\x07\x00\x00\x00", 4) + "m1.mtrl" + std::string("\x00", 1) + // not built
                         std::string("\x01\x00\x00\x00", 4) +                                   // one layer
                         std::string("\x00\x01", 2) +                                           // version, y -1
                         std::string("\x00\x01\x00\x00", 4);                                    // cells
  EXPECT_EQ(MVTest::WrittenString(f), expected);
  Edit::Blocks back;
  f.pos(0);
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back.resolution(), 2);
  EXPECT_TRUE(back.hasBlock(VecI(1, -1, 0)));
  EXPECT_EQ(back.levels[0]->phys.type(), PHYS_NONE);
  EXPECT_EQ(back.mesh.parts.elms(), 0);
}

TEST_F(BlocksTest, CompactRecordCodesYSigned) {
  struct Case {
    Int         y;
    std::string bytes;
  } cases[] = {{0, std::string("\x00", 1)}, {1, "\x40"}, {-1, "\x01"}, {64, "\x7F"},
               {65, "\xC0\x01"},            {-64, "\x80\x01"}};
  Memc<Str> none;
  StrLibrary lib(none, false);
  for (const Case& c : cases) {
    Edit::Blocks b;
    b.create(1);
    b.set(0, c.y, 0, Mtrl(1));
    File f;
    f.writeMem();
    ASSERT_TRUE(b.compress(f, lib));
    std::string s = MVTest::WrittenString(f);
    // res 1, palette (count 2, two inline names), count 1, y, one cell.
    std::string head = s.substr(0, 2);
    EXPECT_EQ(head, std::string("\x01\x02", 2));
    size_t at = s.size() - 1 - c.bytes.size();
    EXPECT_EQ(s.substr(at, c.bytes.size()), c.bytes) << c.y;
    EXPECT_EQ(s[at - 1], 1);
    Edit::Blocks back;
    File r;
    r.readMem(s.data(), UInt(s.size()));
    ASSERT_TRUE(back.decompress(r, lib));
    EXPECT_TRUE(back.hasBlock(VecI(0, c.y, 0))) << c.y;
  }
}

std::string Saved(const Edit::Blocks& b) {
  File f;
  f.writeMem();
  b.save(f, false);
  return MVTest::WrittenString(f);
}

TEST_F(BlocksTest, DamagedRecordsLeaveNothing) {
  Edit::Blocks b;
  b.create(2);
  b.set(0, 1, 0, Mtrl(1));
  b.set(1, 4, 1, Mtrl(2));
  const std::string good = Saved(b);
  // Offsets: version 0, res 1..4, palette 5..(5 + 2 + 3 * 4 + 14), built, count, layers.
  const size_t palette_end = 5 + 2 + 4 + 11 + 11;
  const size_t count_at = palette_end + 1, first_layer = count_at + 4, second_layer = first_layer + 2 + 4;
  auto with = [&](size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"version 1", with(0, "\x01")},
      {"resolution -1", with(1, "\xFF\xFF\xFF\xFF")},
      {"resolution 5000", with(1, std::string("\x88\x13\x00\x00", 4))},
      {"second layer version 1", with(second_layer, "\x01")},
      {"layers out of order", with(second_layer + 1, std::string("\x00", 1))},
      {"too many layers", with(count_at, std::string("\x03\x00\x00\x00", 4))},
      {"negative count", with(count_at, "\xFF\xFF\xFF\xFF")},
  };
  Edit::Blocks back;
  File         r;
  r.readMem(good.data(), UInt(good.size()));
  ASSERT_TRUE(back.load(r));
  ASSERT_EQ(back.levels.size(), 2u);
  for (const Case& c : cases) {
    back.mesh.create(1);
    r.readMem(c.bytes.data(), UInt(c.bytes.size()));
    EXPECT_FALSE(back.load(r)) << c.what;
    EXPECT_TRUE(back.levels.empty() && !back.palette.elms() && !back.mesh.parts.elms()) << c.what;
  }
  for (size_t cut = 0; cut < good.size(); cut++) {
    r.readMem(good.data(), UInt(cut));
    EXPECT_FALSE(back.load(r)) << cut;
  }
  // The compact record: truncations and a bad library reference.
  Memc<Str> names;
  b.palette.names(names);
  StrLibrary lib(names, false);
  File       f;
  f.writeMem();
  b.compress(f, lib);
  const std::string compact = MVTest::WrittenString(f);
  for (size_t cut = 0; cut < compact.size(); cut++) {
    r.readMem(compact.data(), UInt(cut));
    EXPECT_FALSE(back.decompress(r, lib)) << cut;
  }
  std::string bad = compact;
  bad[2] = char(lib.elms()); // the first palette name
  r.readMem(bad.data(), UInt(bad.size()));
  EXPECT_FALSE(back.decompress(r, lib));
  r.readMem(compact.data(), UInt(compact.size()));
  EXPECT_TRUE(back.decompress(r, lib));
  EXPECT_TRUE(back.hasBlock(VecI(1, 4, 1)));
}

// The full record with the built mesh and collision parts: read back, it
// holds the same mesh and parts and writes the same bytes again; cut short
// anywhere, it is refused and leaves nothing.
TEST_F(BlocksBuiltTest, RecordWithMeshAndPhysics) {
  Edit::Blocks b;
  b.create(3);
  b.set(0, 0, 0, Mtrl(1));
  b.set(1, 0, 0, Mtrl(1));
  b.set(2, 1, 2, Mtrl(2));
  b.set(2, 3, 1, Mtrl(1));
  b.buildMesh(0.5f, null, {});
  b.createPhysBody(Matrix(1));
  File f;
  f.writeMem();
  ASSERT_TRUE(b.save(f, true));
  const std::string built = MVTest::WrittenString(f);
  EXPECT_GT(built.size(), Saved(b).size());

  Edit::Blocks back;
  File         r;
  r.readMem(built.data(), UInt(built.size()));
  ASSERT_TRUE(back.load(r));
  EXPECT_EQ(r.left(), 0);
  ASSERT_EQ(back.levels.size(), 3u);
  for (size_t i = 0; i < back.levels.size(); i++) {
    EXPECT_EQ(back.levels[i]->phys.type(), b.levels[i]->phys.type()) << i;
    EXPECT_NE(back.levels[i]->phys.type(), PHYS_NONE) << i;
  }
  ASSERT_EQ(back.mesh.parts.elms(), 2);
  for (Int p = 0; p < 2; p++) {
    EXPECT_EQ(back.mesh.parts[p].base.quads(), b.mesh.parts[p].base.quads()) << p;
    EXPECT_EQ(back.mesh.parts[p].material(0)(), b.palette[p + 1]()) << p;
  }
  EXPECT_EQ(back.mesh.parts[0].base.quads(), 10 + 6); // two blocks side by side and one alone
  File again;
  again.writeMem();
  ASSERT_TRUE(back.save(again, true));
  EXPECT_TRUE(MVTest::WrittenString(again) == built);
  back.createActor();
  for (auto& l : back.levels) EXPECT_TRUE(l->actor.is());
  back.delActor();

  for (size_t cut = 0; cut < built.size(); cut++) {
    r.readMem(built.data(), UInt(cut));
    ASSERT_FALSE(back.load(r)) << cut;
    ASSERT_TRUE(back.levels.empty() && !back.palette.elms() && !back.mesh.parts.elms()) << cut;
  }
}
} // namespace world_test

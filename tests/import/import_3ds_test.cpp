// 3DS import: objects and material groups into parts, the material chunks,
// the Z-up conversion and v flip, and damaged files that must end cleanly.
// Fixtures are built byte for byte with the chunk builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import.h"
#include "import/import_3ds.h"
#include "base/text_compare.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "model_import_fixture.h"
#include "testing/chunk_bytes.h"
#include "testing/watchdog.h"
#include "testing/math_near.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::Chunk;
using MVTest::ChunkBytes;

namespace import_3ds_test {
// The count is taken from the list itself, so a count that disagrees with the data has to be built
// by hand with header(), as the damage cases do.
ChunkBytes Vertices(const std::vector<Vec>& v) {
  ChunkBytes b;
  b.u16(uint16_t(v.size()));
  for (const Vec& p : v) b.f32s({p.x, p.y, p.z});
  return Chunk(0x4110, b);
}
// Each face is four 16-bit words: three corners and a trailing word, here 7, that the reader has
// to step over to reach the next face. Chunks passed in sub follow the face list inside the same
// chunk, which is where material groups belong.
ChunkBytes Faces(const std::vector<VecI>& f, const ChunkBytes& sub = {}) {
  ChunkBytes b;
  b.u16(uint16_t(f.size()));
  for (const VecI& t : f) b.u16s({uint16_t(t.x), uint16_t(t.y), uint16_t(t.z), 7});
  return Chunk(0x4120, b + sub);
}
// The face numbers are written unchecked, so a test can name a face that does not exist. The
// material is named by text, not by index, and the name need not have a material block.
ChunkBytes Group(const std::string& material, const std::vector<uint16_t>& faces) {
  ChunkBytes b;
  b.text(material).u16(uint16_t(faces.size()));
  for (uint16_t f : faces) b.u16(f);
  return Chunk(0x4130, b);
}
// count_field is separate from the number of pairs written so that a test can make the two
// disagree.
ChunkBytes Mapping(const std::vector<Vec2>& uv, uint16_t count_field) {
  ChunkBytes b;
  b.u16(count_field);
  for (const Vec2& t : uv) b.f32s({t.x, t.y});
  return Chunk(0x4140, b);
}
// The name comes first as plain text and the mesh chunk follows it directly, so the reader must
// find the end of the name before it can read the next chunk header.
ChunkBytes Object(const std::string& name, const ChunkBytes& tri_mesh) {
  return Chunk(0x4000, ChunkBytes().text(name) + Chunk(0x4100, tri_mesh));
}
ChunkBytes File3DS(const ChunkBytes& editor) { return Chunk(0x4D4D, Chunk(0x3D3D, editor)); }
// rest lands beside the name chunk, inside the material block, so colours and maps given there
// belong to this name.
ChunkBytes Material(const std::string& name, const ChunkBytes& rest = {}) {
  return Chunk(0xAFFF, Chunk(0xA000, ChunkBytes().text(name)) + rest);
}
ChunkBytes Color24(uint8_t r, uint8_t g, uint8_t b) { return Chunk(0x0011, ChunkBytes().u8(r).u8(g).u8(b)); }
// The outer chunk id says which map slot is meant and the inner chunk only carries the file name,
// so the name means nothing without its wrapper.
ChunkBytes Map(uint16_t kind, const std::string& file) { return Chunk(kind, Chunk(0xA300, ChunkBytes().text(file))); }

// A unit square in the file's xy plane, facing +z, as two triangles.
const std::vector<Vec> SQUARE = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)};
// Both triangles share the diagonal 0-2 and run counter-clockwise seen from +z. Dropping vertex 2
// therefore invalidates both of them.
const std::vector<VecI> SQUARE_TRIS = {VecI(0, 1, 2), VecI(0, 2, 3)};

class Import3DSTest : public MVTest::ModelImportTest {
 protected:
  // The same file is overwritten on each call and the outputs are not cleared here. Tests that
  // call this in a loop rely on Import3DS emptying them before it fills them.
  Bool import(const ChunkBytes& file) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file("model.3ds"), file.bytes));
    return Import3DS(path("model.3ds"), &mesh, &materials, &indexes);
  }
};

TEST_F(Import3DSTest, ObjectWithoutGroupsIsOnePartConvertedFromZUp) {
  // Vertex 2 gets v 0.25, a value that differs from the others, so the flip checked below cannot
  // be mistaken for a swapped corner.
  ChunkBytes body = Vertices(SQUARE) + Faces(SQUARE_TRIS) +
                    Mapping({Vec2(0, 0), Vec2(1, 0), Vec2(1, 0.25f), Vec2(0, 1)}, 4);
  ASSERT_TRUE(import(File3DS(Object("Box", body))));
  ASSERT_EQ(mesh.parts.elms(), 1);
  // Index -1 stands for a part without a material.
  EXPECT_EQ(partIndexes(), std::vector<Int>{-1});
  const MeshBase& b = mesh.parts[0].base;
  ASSERT_EQ(b.vtxs(), 4);
  ASSERT_EQ(b.tris(), 2);
  // (x, y, z) becomes (-x, z, -y); the winding is reversed with it.
  EXPECT_TRUE(MVTest::VecNear(b.vtx.pos(2), Vec(-1, 0, -1)));
  // Negating x and swapping y with z mirrors the geometry, so the file's corners 0 1 2 have to
  // come out as 2 1 0. Without the reversal the square would face the other way.
  EXPECT_EQ(b.tri.ind(0).x, 2);
  EXPECT_EQ(b.tri.ind(0).y, 1);
  EXPECT_EQ(b.tri.ind(0).z, 0);
  // v is negated, not subtracted from one: 0.25 becomes -0.25.
  EXPECT_TRUE(MVTest::VecNear(b.vtx.tex0(2), Vec2(1, -0.25f)));
  // The face still looks the way it did: file +z is engine +y.
  ASSERT_TRUE(b.vtx.nrm());
  EXPECT_TRUE(MVTest::VecNear(b.vtx.nrm(0), Vec(0, 1, 0)));
  EXPECT_FALSE(b.tri.id()) << "the ids are working data only";
  // The box is measured after conversion: file x 0..1 gives engine x -1..0, and file y 0..1 gives
  // engine z -1..0.
  EXPECT_TRUE(MVTest::VecNear(mesh.box.min, Vec(-1, 0, -1)));
  EXPECT_TRUE(MVTest::VecNear(mesh.box.max, Vec(0, 0, 0)));
}

TEST_F(Import3DSTest, MaterialGroupsSplitAnObjectFromIdMinusOneUpward) {
  // Face 0 is in no group; "Red" is new (index 1), "BLUE" matches the block
  // "blue" (index 0) without regard to case.
  const std::vector<Vec>  v = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0), Vec(2, 0, 0), Vec(2, 1, 0)};
  const std::vector<VecI> f = {VecI(0, 1, 2), VecI(0, 2, 3), VecI(1, 4, 5), VecI(1, 5, 2)};
  // Face 99 does not exist and is ignored, so "Red" holds faces 1 and 3 only. The group sits
  // inside the face chunk and refers to faces by their place in that list.
  ChunkBytes body = Vertices(v) + Faces(f, Group("Red", {1, 3, 99}) + Group("BLUE", {2}));
  ASSERT_TRUE(import(File3DS(Material("blue") + Object("Two", body))));
  ASSERT_EQ(materials.elms(), 2);
  EXPECT_EQ(Text(materials[0].name), "blue");
  EXPECT_EQ(Text(materials[1].name), "Red");
  // Parts come in rising material index, not in the order of the groups: face 0 under -1, face 2
  // under "blue", then faces 1 and 3 under "Red".
  EXPECT_EQ(partIndexes(), (std::vector<Int>{-1, 0, 1}));
  EXPECT_EQ(partTris(), (std::vector<Int>{1, 1, 2}));
  // Each part holds only the vertices its faces use.
  EXPECT_EQ(mesh.parts[0].base.vtxs(), 3);
  // Faces 1 and 3 are 0 2 3 and 1 5 2. Together they use vertices 0, 1, 2, 3 and 5, so vertex 4 is
  // left out.
  EXPECT_EQ(mesh.parts[2].base.vtxs(), 5);
}

TEST_F(Import3DSTest, EveryFaceGroupedLeavesNoPartForMinusOne) {
  ChunkBytes body = Vertices(SQUARE) + Faces(SQUARE_TRIS, Group("A", {0, 1}));
  // The split is made per object. "Box" gives one part for material 0 and no empty one for -1,
  // while "Plain" still gets its own -1 part after it.
  ASSERT_TRUE(import(File3DS(Object("Box", body) + Object("Plain", Vertices(SQUARE) + Faces({VecI(0, 1, 2)})))));
  EXPECT_EQ(partIndexes(), (std::vector<Int>{0, -1}));
  EXPECT_EQ(partTris(), (std::vector<Int>{2, 1}));
}

TEST_F(Import3DSTest, MaterialBlocksGiveNamesColoursAndMaps) {
  for (const char* f : {"wood.png", "shine.png", "alpha.png", "mirror.png", "bump.png"})
    ASSERT_TRUE(MVTest::WriteFile(dir.file(f), "x"));
  ChunkBytes wood = Material("Wood", Chunk(0xA000 + 0x10, Color24(255, 0, 0)) + // ambient: skipped whole
                                         Chunk(0xA020, Color24(51, 102, 255)) + Map(0xA200, "wood.png") +
                                         Map(0xA204, "shine.png") + Map(0xA210, "alpha.png") +
                                         Map(0xA220, "mirror.png") + Map(0xA230, "bump.png"));
  ChunkBytes again = Material("WOOD"); // the same name: not a second material
  ASSERT_TRUE(import(File3DS(wood + again)));
  ASSERT_EQ(materials.elms(), 1);
  const XMaterial& m = materials[0];
  // Each byte is divided by 255: 51 gives 0.2, 102 gives 0.4 and 255 gives 1. Alpha stays 1
  // because the block sets no transparency.
  EXPECT_TRUE(MVTest::Near(m.color, Vec4(0.2f, 0.4f, 1, 1)));
  const std::pair<const Str*, const char*> maps[] = {{&m.color_map, "wood.png"},     {&m.specular_map, "shine.png"},
                                                     {&m.alpha_map, "alpha.png"},    {&m.reflection_map, "mirror.png"},
                                                     {&m.normal_map, "bump.png"}};
  // The file stores bare names, while the material is expected to hold the full path, so the
  // comparison is made against path(file).
  for (const auto& [field, file] : maps) EXPECT_EQ(ComparePath(*field, path(file)), 0) << file;
  // The 0xA230 map goes to normal_map, and bump_map must not receive a copy.
  EXPECT_FALSE(m.bump_map.is());
  // A file with materials and no objects is still a successful import.
  EXPECT_EQ(mesh.parts.elms(), 0);
}

TEST_F(Import3DSTest, MapFileBeforeAnyMapKindIsDropped) {
  // The image exists on disk, so an empty slot below can only mean that the name was dropped, not
  // that the file was not found.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("early.png"), "x"));
  ASSERT_TRUE(import(File3DS(Material("M", Chunk(0xA300, ChunkBytes().text("early.png"))))));
  ASSERT_EQ(materials.elms(), 1);
  const XMaterial& m = materials[0];
  for (const Str* s : {&m.color_map, &m.alpha_map, &m.normal_map, &m.glow_map, &m.light_map, &m.bump_map,
                       &m.specular_map, &m.reflection_map})
    EXPECT_FALSE(s->is());
}

TEST_F(Import3DSTest, OnlyTheFirstListsOfAnObjectAreRead) {
  const std::vector<Vec> other = {Vec(5, 5, 5), Vec(6, 6, 6), Vec(7, 7, 7)};
  // Each list appears twice with different content. Had the second vertex list won, vertex 1 would
  // be at (-6, 6, -6) instead of (-1, 0, 0).
  ChunkBytes body = Vertices(SQUARE) + Vertices(other) + Faces(SQUARE_TRIS) + Faces({VecI(0, 1, 2)}) +
                    Mapping({Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(0, 0.5f)}, 1) +
                    Mapping({Vec2(9, 9), Vec2(9, 9), Vec2(9, 9), Vec2(9, 9)}, 4);
  ASSERT_TRUE(import(File3DS(Object("Box", body))));
  ASSERT_EQ(mesh.parts.elms(), 1);
  const MeshBase& b = mesh.parts[0].base;
  EXPECT_EQ(b.vtxs(), 4);
  EXPECT_EQ(b.tris(), 2);
  EXPECT_TRUE(MVTest::VecNear(b.vtx.pos(1), Vec(-1, 0, 0)));
  // The mapping list follows the vertex count, not its own count field.
  EXPECT_TRUE(MVTest::VecNear(b.vtx.tex0(3), Vec2(0, -0.5f)));
}

TEST_F(Import3DSTest, WithoutMaterialsGroupsAreIgnoredAndWithoutMeshNoIndexes) {
  ChunkBytes file = File3DS(Object("Box", Vertices(SQUARE) + Faces(SQUARE_TRIS, Group("A", {0}))));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("model.3ds"), file.bytes));
  // With no material list to index into, group "A" cannot split the object, and both triangles
  // stay in a single -1 part.
  ASSERT_TRUE(Import3DS(path("model.3ds"), &mesh, null, &indexes));
  EXPECT_EQ(partIndexes(), std::vector<Int>{-1});
  EXPECT_EQ(partTris(), std::vector<Int>{2});

  // A stale entry, added so that the empty list below proves the reader clears it.
  indexes.New() = 5;
  ASSERT_TRUE(Import3DS(path("model.3ds"), null, &materials, &indexes));
  // The group alone creates the material "A", even when no mesh is asked for.
  EXPECT_EQ(materials.elms(), 1);
  EXPECT_EQ(indexes.elms(), 0) << "emptied, and filled only with a mesh";
}

TEST_F(Import3DSTest, ImportReachesTheReaderForAnUpperCaseExtension) {
  ChunkBytes file = File3DS(Object("Box", Vertices(SQUARE) + Faces(SQUARE_TRIS, Group("A", {0}))));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("MODEL.3DS"), file.bytes));
  ASSERT_TRUE(Import(path("MODEL.3DS"), &mesh, null, null, &materials, &indexes));
  // Face 1 is in no group and forms the -1 part. Face 0 follows under "A".
  EXPECT_EQ(partIndexes(), (std::vector<Int>{-1, 0}));
  EXPECT_EQ(materials.elms(), 1);
}

TEST_F(Import3DSTest, MissingFileIsFalseWithEveryOutputEmptied) {
  // All three outputs start with old content, because a failed import must not leave a caller with
  // data from an earlier model.
  mesh.create(2);
  materials.New().name = "old";
  indexes.New() = 3;
  EXPECT_FALSE(Import3DS(path("none.3ds"), &mesh, &materials, &indexes));
  EXPECT_EQ(mesh.parts.elms(), 0);
  EXPECT_EQ(materials.elms(), 0);
  EXPECT_EQ(indexes.elms(), 0);
}

// Damaged files read what they can and end: each case names its parts'
// triangle counts.
TEST_F(Import3DSTest, DamagedChunksEndTheWalkCleanly) {
  const ChunkBytes square = Vertices(SQUARE) + Faces(SQUARE_TRIS);
  // tris holds one triangle count per part in order. An empty list means no part at all, while {0}
  // means a part that exists but lost all its triangles.
  struct Case {
    const char*      what;
    ChunkBytes       file;
    std::vector<Int> tris;
  };
  // A chunk header is 6 bytes, so lengths 3 and 0 cannot be valid and object "B" after them is not
  // read. In the vertex count case the length is 6 + 2 + 24, which holds two vertices although the
  // count says 65535. Its faces come first in the file, so they can be checked only once the
  // vertices are known, and both name vertex 2 and go. In the group count case only face 1 is
  // present, leaving one triangle for -1 and one for "M".
  const Case cases[] = {
      {"a length below the header ends the reading",
       File3DS(Object("A", square)) + ChunkBytes().header(0x3D3D, 3) + File3DS(Object("B", square)),
       {2}},
      {"a length of 0 inside a container",
       Chunk(0x4D4D, Chunk(0x3D3D, Object("A", square)) + ChunkBytes().header(0x1234, 0) + Object("B", square)),
       {2}},
      {"an unknown chunk longer than the file", File3DS(Object("A", square)) + ChunkBytes().header(0x1234, 0xFFFFFFFF),
       {2}},
      {"a container length past the end",
       ChunkBytes().header(0x4D4D, 0x7FFFFFFF) + Chunk(0x3D3D, Object("A", square)), {2}},
      {"a vertex count past the file: two vertices, and the faces naming more dropped",
       File3DS(Chunk(0x4100, Faces(SQUARE_TRIS) + ChunkBytes().header(0x4110, 6 + 2 + 24).u16(0xFFFF).f32s(
                                                      {0, 0, 0, 1, 0, 0}))),
       {0}},
      {"a face count past the file",
       File3DS(Chunk(0x4100, Vertices(SQUARE) + ChunkBytes().header(0x4120, 0xFFFF).u16(0xFFFF).u16s({0, 1, 2, 0}))),
       {1}},
      {"faces naming missing vertices are dropped",
       File3DS(Object("A", Vertices(SQUARE) + Faces({VecI(0, 1, 2), VecI(0, 2, 4), VecI(9, 0, 1)}))), {1}},
      {"a grouped face naming a missing vertex",
       File3DS(Object("A", Vertices(SQUARE) + Faces({VecI(0, 1, 2), VecI(0, 2, 4)}, Group("M", {0, 1})))), {1}},
      {"a group count past the file",
       File3DS(Object("A", Vertices(SQUARE) + Faces(SQUARE_TRIS, ChunkBytes().header(0x4130, 9).text("M").u16(0xFFFF).u16(1)))),
       {1, 1}},
      {"a mapping list longer than the file",
       File3DS(Object("A", square + ChunkBytes().header(0x4140, 14).u16(4).f32s({0.5f, 0.5f}))), {2}},
      {"lists before any mesh chunk", File3DS(square + Group("M", {0}) + Mapping({}, 3)), {}},
      {"a name without its terminator", File3DS(Object("A", square)) + ChunkBytes().header(0xA000, 9).raw("abc"), {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Damage inside the file is not a failure: the import answers true with whatever could be
    // read.
    EXPECT_TRUE(import(c.file));
    EXPECT_EQ(partTris(), c.tris);
    for (Int i = 0; i < mesh.parts.elms(); i++) {
      const MeshBase& b = mesh.parts[i].base;
      // Casting to UInt turns a negative index into a very large one, so a single comparison
      // catches both ends of the range.
      for (Int t = 0; t < b.tris(); t++)
        for (Int k = 0; k < 3; k++) EXPECT_LT(UInt(b.tri.ind(t)[k]), UInt(b.vtxs()));
    }
  }
}

// Every cut and seeded damage of a full fixture, and its counts and lengths
// set to the extremes, reads to the end without a fault or a hang.
TEST_F(Import3DSTest, MutatedFilesNeverFaultOrHang) {
  for (const char* f : {"wood.png", "bump.png"}) ASSERT_TRUE(MVTest::WriteFile(dir.file(f), "x"));
  // The fixture holds a colour, two maps, all the list kinds, one group naming a known material
  // and one naming a new one, so damage can reach each of those reading paths.
  const ChunkBytes fixture = File3DS(
      Material("Wood", Chunk(0xA020, Color24(1, 2, 3)) + Map(0xA200, "wood.png") + Map(0xA230, "bump.png")) +
      Object("A", Vertices(SQUARE) + Faces(SQUARE_TRIS, Group("Wood", {1}) + Group("New", {0})) +
                      Mapping({Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}, 4) +
                      Chunk(0x4160, ChunkBytes().f32s({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}))));
  MVTest::Watchdog watchdog;
  // The watchdog gets the label before the import starts, so a case that hangs can be told from
  // the others.
  auto run = [&](const std::string& label, const std::string& bytes) {
    watchdog.begin(label);
    ChunkBytes b;
    b.bytes = bytes;
    EXPECT_TRUE(import(b)) << label;
  };
  MVTest::ForEachTruncation(fixture.bytes, run);
  MVTest::ForEachByteFlip(fixture.bytes, 3, 400, run);
  // Every 16-bit and 32-bit place set to 0, all ones and the largest Int.
  for (size_t at = 0; at + 2 <= fixture.size(); at++)
    for (uint32_t v : {0u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
      // Each value goes into a fresh copy, so just one place is damaged at a time.
      std::string b = fixture.bytes;
      // The value is written low byte first, as the file stores it. The bound on at + k matters at
      // the last positions, where only two or three bytes remain. A 16-bit field receives the low
      // half, so 0x7FFFFFFF sets it to 0xFFFF.
      for (size_t k = 0; k < 4 && at + k < b.size(); k++) b[at + k] = char(v >> (8 * k));
      run("value " + std::to_string(v) + " at " + std::to_string(at), b);
    }
}
} // namespace import_3ds_test

/*
 * Checks the binary form of a mesh by saving it to memory, sometimes altering the bytes, and
 * loading it again. Strip builds the mesh, Saved turns it into bytes and LoadBytes reads them
 * back. These two use the untagged body: a version byte, four bytes of flags and four 4-byte
 * counts, so array data starts at byte 21. The tagged forms put four more bytes in front. A failed
 * load has to leave the mesh empty, even one that held data before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "file/file.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_file.h"
#include "testing/file_bytes.h"
#include "testing/fuzz_regression.h"

using namespace MV;

namespace mesh_base_file_test {
// A small mesh with arrays of every group: n vertices in a strip of triangles,
// one edge and one quad.
MeshBase Strip(Int n, UInt extra) {
  // n must be at least 4, because the quad uses vertices 0 to 3. Optional arrays are filled only
  // if present, so the same builder serves any choice of extra.
  MeshBase m(n, 1, n - 2, 1, extra);
  for (Int i = 0; i < n; i++) {
    m.vtx.pos(i) = Vec(Flt(i), Flt(i % 2), 0);
    if (m.vtx.color()) m.vtx.color(i) = Color(Byte(i), 20, 30, 40);
    if (m.vtx.nrm()) m.vtx.nrm(i) = Vec(0, 0, 1);
    if (m.vtx.tex0()) m.vtx.tex0(i) = Vec2(Flt(i) / 2, 1);
    if (m.vtx.dup()) m.vtx.dup(i) = i;
    if (m.vtx.flag()) m.vtx.flag(i) = Byte(i);
  }
  for (Int t = 0; t < n - 2; t++) {
    m.tri.ind(t) = VecI(t, t + 1, t + 2);
    if (m.tri.id()) m.tri.id(t) = VecI2(t, 7);
    // Here -1 stands for no neighbour, and the last triangle gets it in y too: with n = 6 there
    // are four triangles, and t = 3 has no successor. The z value has just the top bit set and
    // must survive saving unchanged.
    if (m.tri.adjFace()) m.tri.adjFace(t) = VecI(-1, t + 1 < n - 2 ? t + 1 : -1, Int(SIGN_BIT));
    if (m.tri.adjEdge()) m.tri.adjEdge(t) = VecI(0, -1, -1);
  }
  m.edge.ind(0) = VecI2(0, n - 1);
  m.quad.ind(0) = VecI4(0, 1, 2, 3);
  if (m.quad.adjFace()) m.quad.adjFace(0) = VecI4(0, -1, -1, -1);
  if (m.quad.adjEdge()) m.quad.adjEdge(0) = VecI4(-1, -1, -1, -1);
  if (m.edge.adjFace()) m.edge.adjFace(0) = VecI2(0, -1);
  return m;
}

std::vector<Byte> Saved(const MeshBase& m) {
  File f;
  f.writeMem();
  // EXPECT is used because ASSERT needs a function that returns void.
  EXPECT_TRUE(m.saveData(f));
  return MVTest::Written(f);
}

// Hands back the result instead of checking it, since the tests for damaged data expect false.
Bool LoadBytes(MeshBase& m, const std::vector<Byte>& bytes) {
  File f(bytes.data(), UInt(bytes.size()));
  return m.loadData(f);
}

// Takes in all five adjacency arrays, whose contents are checked on loading, and VTX_DUP, which
// must not reach the file.
constexpr UInt RICH = VTX_NRM | VTX_TEX0 | VTX_COLOR | VTX_FLAG | VTX_DUP | TRI_ID | TRI_ADJ_FACE | TRI_ADJ_EDGE |
                      QUAD_ADJ_FACE | QUAD_ADJ_EDGE | EDGE_ADJ_FACE;

TEST(MeshBaseFile, RoundTripIsByteIdenticalAndDropsDuplicates) {
  MeshBase m = Strip(6, RICH);
  std::vector<Byte> bytes = Saved(m);
  MeshBase back;
  ASSERT_TRUE(LoadBytes(back, bytes));
  EXPECT_EQ(back.flag(), m.flag() & ~VTX_DUP); // duplicates are never stored
  EXPECT_EQ(back.vtxs(), 6);
  EXPECT_EQ(back.tris(), 4);
  EXPECT_EQ(back.tri.ind(3), VecI(3, 4, 5));
  EXPECT_EQ(back.tri.adjFace(0).z, Int(SIGN_BIT));
  EXPECT_EQ(back.vtx.color(2).r, 2);
  // Saving the loaded mesh again also compares the arrays that are not looked at one by one.
  EXPECT_EQ(Saved(back), bytes);
  // The header: version 1, the flag set without VTX_DUP, the four counts.
  ASSERT_GE(bytes.size(), 21u);
  EXPECT_EQ(bytes[0], 1);
  UInt flag;
  // The flag word starts at byte 1, which is not aligned for a UInt, so it is copied out.
  std::memcpy(&flag, &bytes[1], 4);
  EXPECT_EQ(flag, m.flag() & ~VTX_DUP);
}

TEST(MeshBaseFile, IndexWidthFollowsTheVertexCountAndAdjacencyIsWide) {
  // The width must hold the highest index, one less than the count: 256 vertices end at 255 and
  // fit 8 bits, 257 end at 256 and need 16, and 65537 end at 65536 and need 24.
  struct Row { Int vtxs; Byte width; } rows[] = {{256, 8}, {257, 16}, {65536, 16}, {65537, 24}};
  for (const Row& row : rows) {
    MeshBase m(row.vtxs, 0, 1, 0, TRI_ADJ_FACE);
    std::memset(m.vtx.pos(), 0, sizeof(Vec) * size_t(row.vtxs));
    m.tri.ind(0) = VecI(0, 1, row.vtxs - 1);
    m.tri.adjFace(0) = VecI(-1, -1, -1);
    std::vector<Byte> bytes = Saved(m);
    // version, flag, counts, positions, then the packed triangle indices.
    const size_t at = 1 + 4 + 16 + size_t(row.vtxs) * 12;
    ASSERT_GT(bytes.size(), at);
    EXPECT_EQ(bytes[at], row.width) << row.vtxs;
    // The packed array is one width byte and three indices, so at 16 bits the next array starts 1
    // + 6 = 7 bytes on. Adjacency stays at 32 bits whatever the vertex count.
    EXPECT_EQ(bytes[at + 1 + 3 * row.width / 8], 32) << row.vtxs; // adjacency
    MeshBase back;
    ASSERT_TRUE(LoadBytes(back, bytes));
    EXPECT_EQ(back.tri.ind(0).z, row.vtxs - 1);
    EXPECT_EQ(back.tri.adjFace(0), VecI(-1, -1, -1));
  }
}

TEST(MeshBaseFile, VersionZeroSkipsAByteAndSwapsColours) {
  // ver 0, the ignored byte, flag, counts 1 vertex, positions, colours, no faces.
  File f;
  f.writeMem();
  // The index flags are set although their counts are 0, so each of the three arrays still has to
  // appear in the data as a lone width byte.
  f.cmpUIntV(0).putByte(99).putUInt(VTX_POS | VTX_COLOR | EDGE_IND | TRI_IND | QUAD_IND);
  f.putInt(1).putInt(0).putInt(0).putInt(0);
  f.putFlt(1).putFlt(2).putFlt(3);
  const Byte color[4] = {10, 20, 30, 40};
  f.put(color, 4);
  f.putByte(8).putByte(8).putByte(8); // three empty packed arrays
  std::vector<Byte> bytes = MVTest::Written(f);
  MeshBase m;
  ASSERT_TRUE(LoadBytes(m, bytes));
  EXPECT_EQ(m.vtx.pos(0), Vec(1, 2, 3));
  const Color c = m.vtx.color(0);
  // Red and blue change places while green and alpha stay. Comparing as Int makes a failure print
  // numbers.
  EXPECT_EQ(std::vector<Int>({c.r, c.g, c.b, c.a}), std::vector<Int>({30, 20, 10, 40}));
}

TEST(MeshBaseFile, DamagedBodiesFailAndLeaveTheMeshEmpty) {
  const std::vector<Byte> good = Saved(Strip(5, RICH));
  // Returns a copy of the good bytes with n of them overwritten at one offset: 0 is the version, 1
  // the flags, 5 the vertex count, 13 the triangle count and 17 the quad count.
  auto with = [&](size_t at, const void* p, size_t n) {
    std::vector<Byte> b = good;
    std::memcpy(&b[at], p, n);
    return b;
  };
  const Int huge = 0x7FFFFFF0, negative = -1;
  const UInt no_tri_ind = (Strip(5, RICH).flag() & ~(TRI_IND | VTX_DUP));
  // Vertices with no vertex array: nothing in the file backs them (the
  // writer never stores such a count), so no room is made for them.
  const UInt faces_only = Strip(5, RICH).flag() & ~(VTX_ALL | VTX_DUP);
  const Byte version = 2;
  struct Row { const char* what; std::vector<Byte> bytes; } rows[] = {
      {"unknown version", with(0, &version, 1)},
      {"huge vertex count", with(5, &huge, 4)},
      {"negative triangle count", with(13, &negative, 4)},
      {"huge quad count", with(17, &huge, 4)},
      {"faces without their index array", with(1, &no_tri_ind, 4)},
      {"vertices without a vertex array", with(1, &faces_only, 4)},
      {"empty", {}},
  };
  for (const Row& row : rows) {
    // Starts with a filled mesh, so the check below proves that the failed load cleared it.
    MeshBase m = Strip(4, 0);
    EXPECT_FALSE(LoadBytes(m, row.bytes)) << row.what;
    EXPECT_FALSE(m.is()) << row.what;
  }
  // Stops short of the full size, which would load. Each shorter length has to fail, so the format
  // has no optional tail.
  for (size_t n = 0; n < good.size(); n++) { // every truncation
    MeshBase m;
    EXPECT_FALSE(LoadBytes(m, std::vector<Byte>(good.begin(), good.begin() + long(n)))) << n;
    EXPECT_FALSE(m.is()) << n;
  }
}

TEST(MeshBaseFile, IndicesOutsideTheVerticesFailButBadAdjacencyIsDropped) {
  MeshBase m = Strip(5, RICH);
  // Five vertices make three triangles, 0 to 2, so 3 is the first bad number. One bad entry costs
  // the mesh the adjacency of its quads and edges as well, while ids stay and the load succeeds.
  m.tri.adjFace(0).y = 3; // no triangle 3
  MeshBase back;
  ASSERT_TRUE(LoadBytes(back, Saved(m)));
  EXPECT_FALSE(back.flag() & (TRI_ADJ_FACE | QUAD_ADJ_EDGE | EDGE_ADJ_FACE));
  EXPECT_TRUE(back.flag() & TRI_ID);

  MeshBase wide(300, 0, 1, 0, 0); // 16-bit indices, so 299 < v < 65536 fits the width
  std::memset(wide.vtx.pos(), 0, sizeof(Vec) * 300);
  wide.tri.ind(0) = VecI(0, 1, 299);
  std::vector<Byte> bytes = Saved(wide);
  // Skips the 21 header bytes, the positions, the width byte and two 16-bit indices.
  const size_t at = 1 + 4 + 16 + 300 * 12 + 1 + 4; // the third index
  // Low byte first, 0x012C is 300, one past the last vertex.
  bytes[at] = 0x2C;                                // 300
  bytes[at + 1] = 0x01;
  // The mesh still holds the strip loaded above, so it must be emptied by this failure.
  EXPECT_FALSE(LoadBytes(back, bytes));
  EXPECT_FALSE(back.is());
}

TEST(MeshBaseFile, TaggedFormsCheckTheTag) {
  MeshBase m = Strip(4, VTX_NRM);
  File f;
  f.writeMem();
  ASSERT_TRUE(m.save(f));
  std::vector<Byte> bytes = MVTest::Written(f);
  UInt tag;
  std::memcpy(&tag, bytes.data(), 4);
  EXPECT_EQ(tag, MSHB_TAG);
  MeshBase back;
  File in(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(back.load(in));
  EXPECT_EQ(back.vtxs(), 4);
  // Only the tag changes and the body stays valid, so the refusal can come from nothing but the
  // tag check.
  bytes[3] = 'X';
  File bad(bytes.data(), UInt(bytes.size()));
  EXPECT_FALSE(back.load(bad));
  EXPECT_FALSE(back.is());
}
// The fuzzer's input: 25 bytes announcing 268,435,456 vertices and no
// vertex data are refused before any room is made for them.
TEST(MeshBaseFile, AVertexCountWithoutDataIsRefused) {
  const std::string bytes = MVTest::FuzzRegression("mesh_files/vertex-count-without-data.mshb");
  File     f(bytes.data(), UInt(bytes.size()));
  MeshBase m;
  EXPECT_FALSE(m.load(f, null));
  EXPECT_FALSE(m.is());
}
} // namespace mesh_base_file_test

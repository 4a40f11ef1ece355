/*
 * Saves MeshRender objects to memory, loads them again and reads them back into MeshBase, checking
 * what survives each step. Saved and LoadBytes carry a render to bytes and back, and Skinned
 * supplies a mesh whose positions name their triangle and corner, so vertices can be matched after
 * the trip. Body writes a file field by field, which lets the tests produce damaged content and
 * older versions. A load that fails is expected to return false and leave the render empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "file/file.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "testing/file_bytes.h"
#include "testing/mesh_render_read.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_render_file_test {
class MeshRenderFile : public MVTest::StandInDisplayTest {};

// Triangle i owns vertices 3i..3i+2 at x = i, skinned to bones 2i and 2i+1
// (so 40 triangles need two bone splits), with normals, tangents and colours.
MeshBase Skinned(Int tris) {
  MeshBase m(tris * 3, 0, tris, 0, VTX_NRM | VTX_TAN | VTX_BIN | VTX_MATRIX | VTX_BLEND | VTX_COLOR);
  for (Int i = 0; i < tris; i++) {
    for (Int k = 0; k < 3; k++) {
      const Int v = i * 3 + k;
      m.vtx.pos(v) = Vec(Flt(i), Flt(k), 0);
      m.vtx.nrm(v) = Vec(0, 0, 1);
      m.vtx.tan(v) = Vec(1, 0, 0);
      m.vtx.bin(v) = Vec(0, k == 1 ? -1.0f : 1.0f, 0); // -1 or +1 times nrm x tan
      m.vtx.matrix(v) = VecB4(Byte(2 * i), Byte(2 * i + 1), 0, 0);
      m.vtx.blend(v) = 0.5f;
      m.vtx.color(v) = Color(Byte(v), 2, 3, 4);
    }
    m.tri.ind(i) = VecI(i * 3, i * 3 + 1, i * 3 + 2);
  }
  return m;
}

std::vector<Byte> Saved(const MeshRender& r) {
  File f;
  f.writeMem();
  EXPECT_TRUE(r.saveData(f));
  return MVTest::Written(f);
}
Bool LoadBytes(MeshRender& r, const std::vector<Byte>& bytes) {
  File f(bytes.data(), UInt(bytes.size()));
  return r.loadData(f);
}

TEST_F(MeshRenderFile, EmptyRenderIsSixteenBytes) {
  MeshRender r;
  std::vector<Byte> bytes = Saved(r);
  EXPECT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[0], 4);
  ASSERT_TRUE(LoadBytes(r, bytes));
  EXPECT_FALSE(r.is());
}

TEST_F(MeshRenderFile, SplitCompressedRenderRoundTripsAndReadsBack) {
  MeshBase   m = Skinned(40);
  MeshRender r;
  ASSERT_TRUE(r.create(m, ~0u, false, true));
  // The 40 triangles use 80 bones, more than one split may hold: DamagedBodiesFail expects 61 to
  // be refused.
  ASSERT_EQ(r.splits.elms(), 2);
  std::vector<Byte> bytes = Saved(r);
  MeshRender back;
  ASSERT_TRUE(LoadBytes(back, bytes));
  EXPECT_EQ(back.storage, r.storage);
  EXPECT_EQ(back.tris(), 40);
  EXPECT_NE(back.vtx_decl, nullptr);
  EXPECT_EQ(MVTest::RenderVertexBytes(back), MVTest::RenderVertexBytes(r));
  // Saving the loaded render again must give identical bytes, which also covers fields not
  // compared one by one, such as the split table.
  EXPECT_EQ(Saved(back), bytes);

  MeshBase read(back, ~0u);
  ASSERT_EQ(read.vtxs(), m.vtxs());
  ASSERT_EQ(read.tris(), 40);
  // Vertices keep their triangle (no optimisation), so compare by position.
  for (Int v = 0; v < read.vtxs(); v++) {
    // The position tells where a vertex came from: x = 17, y = 2 is corner 2 of triangle 17, so o
    // = 17 * 3 + 2 = 53.
    const Int i = Int(read.vtx.pos(v).x), k = Int(read.vtx.pos(v).y), o = i * 3 + k;
    EXPECT_EQ(read.vtx.matrix(v).x, m.vtx.matrix(o).x) << v; // split-local bones back to the mesh's
    EXPECT_EQ(read.vtx.matrix(v).y, m.vtx.matrix(o).y) << v;
    EXPECT_NEAR(read.vtx.nrm(v).z, 1, 0.01f);
    EXPECT_NEAR(read.vtx.tan(v).x, 1, 0.01f);
    EXPECT_NEAR(read.vtx.bin(v).y, m.vtx.bin(o).y, 0.02f) << v; // the sign byte
    EXPECT_EQ(read.vtx.color(v).r, m.vtx.color(o).r);
  }
  EXPECT_FALSE(read.flag() & VTX_DUP);
}

TEST_F(MeshRenderFile, ReadBackHonoursTheFlagAndSignedPacking) {
  MeshBase   m = Skinned(2);
  MeshRender r;
  ASSERT_TRUE(r.create(m, ~0u, false, true));
  MeshBase only(r, VTX_POS | VTX_BIN);
  EXPECT_EQ(only.flag() & VTX_ALL, UInt(VTX_POS | VTX_BIN));
  // Without normals the binormal is a perpendicular of the tangent.
  EXPECT_NEAR(Dot(only.vtx.bin(0), Vec(1, 0, 0)), 0, 0.01f);
  EXPECT_NEAR(only.vtx.bin(0).length(), 1, 0.01f);

  // The same bytes as signed packing: each byte less 128.
  Byte* v = static_cast<Byte*>(r.vb.lock(LOCK_READ_WRITE));
  ASSERT_NE(v, nullptr);
  const Int nrm = r.vtxOfs(VTX_NRM), tan = r.vtxOfs(VTX_TAN);
  for (Int i = 0; i < r.vtxs(); i++)
    for (Int k = 0; k < 4; k++) {
      // Byte arithmetic wraps: 255 becomes 127, 128 becomes 0, and 0 becomes 128, which is -128 as
      // a signed byte. The fourth byte is shifted too, as the tangent's holds the binormal's sign.
      v[i * r.vb.vtxSize() + nrm + k] -= 128;
      v[i * r.vb.vtxSize() + tan + k] -= 128;
    }
  r.vb.unlock();
  // This bit tells the reader that the packed bytes are signed; without it the shifted values
  // would be decoded as unsigned.
  r.storage |= 2;
  MeshBase read(r, ~0u);
  for (Int i = 0; i < read.vtxs(); i++) {
    EXPECT_NEAR(read.vtx.nrm(i).z, 1, 0.01f);
    EXPECT_NEAR(read.vtx.bin(i).y, m.vtx.bin(i).y, 0.02f) << i;
  }
}

TEST_F(MeshRenderFile, SixteenBitIndicesAreWidened) {
  MeshBase m(4, 0, 2, 0, 0);
  for (Int i = 0; i < 4; i++) m.vtx.pos(i) = Vec(Flt(i), 0, 0);
  m.tri.ind(0) = VecI(0, 1, 2);
  m.tri.ind(1) = VecI(3, 2, 1);
  MeshRender r;
  ASSERT_TRUE(r.create(m, ~0u, false, false));
  ASSERT_TRUE(r.ib.bit16());
  MeshBase read(r, ~0u);
  ASSERT_EQ(read.tris(), 2);
  EXPECT_EQ(read.tri.ind(1), VecI(3, 2, 1));
  EXPECT_EQ(read.vtx.pos(3), Vec(3, 0, 0));
}

// A version 4 body by hand: the buffers, then storage, flags and splits.
struct Body {
  // Sizes, counts and flags are written as given and not checked against each other, so a test can
  // make them contradict the data.
  Int  vtx_size, vtxs;
  std::vector<Byte> vertices;
  Bool bit16;
  std::vector<UInt> inds;
  Byte storage;
  UInt flag;
  std::vector<BoneSplit> splits;
  Int  ver = 4;
  std::vector<Byte> write() const {
    File f;
    f.writeMem();
    f.cmpUIntV(UInt(ver)).cmpUIntV(0).putInt(vtx_size).putInt(vtxs);
    f.put(vertices.data(), Int(vertices.size()));
    f.cmpUIntV(0).putByte(bit16).putInt(Int(inds.size()));
    for (UInt i : inds) bit16 ? f.putUShort(UShort(i)) : f.putUInt(i);
    f.putByte(storage);
    if (ver == 3) f.putByte(0);
    f.putUInt(flag).putInt(Int(splits.size()));
    // Each split goes out as 268 raw bytes, so the memory layout of BoneSplit is also its layout
    // in the file.
    for (const BoneSplit& s : splits) f.put(&s, 268);
    return MVTest::Written(f);
  }
};
Body Triangle() {
  Body b{12, 3, std::vector<Byte>(36, 0), true, {0, 1, 2}, 4, VTX_POS, {}};
  return b;
}

TEST_F(MeshRenderFile, DamagedBodiesFail) {
  // The lambdas below share this split by reference and the rows are built from top to bottom, so
  // changes carry on into later rows: first 61 bones, then 1 bone with 2 of the 3 vertices, then
  // no vertices or triangles. Reordering the rows would change what they test.
  BoneSplit split{};
  split.vtxs = 3;
  split.tris = 1;
  split.bones = 61;
  struct Row { const char* what; Body body; } rows[] = {
      {"vertex size not the layout's", [] { Body b = Triangle(); b.flag = VTX_POS | VTX_NRM; return b; }()},
      {"partial triangle", [] { Body b = Triangle(); b.inds = {0, 1, 2, 0}; return b; }()},
      {"index past the vertices", [] { Body b = Triangle(); b.inds = {0, 1, 3}; return b; }()},
      {"flags outside the layout", [] { Body b = Triangle(); b.flag = VTX_POS | VTX_DUP; return b; }()},
      {"split with too many bones", [&] { Body b = Triangle(); b.splits = {split}; return b; }()},
      {"splits not adding up", [&] { Body b = Triangle(); split.bones = 1; split.vtxs = 2; b.splits = {split}; return b; }()},
      {"more splits than triangles", [&] { Body b = Triangle(); split.vtxs = 0; split.tris = 0; b.splits = {split, split}; return b; }()},
      {"unknown version", [] { Body b = Triangle(); b.ver = 5; return b; }()},
  };
  for (const Row& row : rows) {
    MeshRender r;
    EXPECT_FALSE(LoadBytes(r, row.body.write())) << row.what;
    EXPECT_FALSE(r.is()) << row.what;
  }
  // The undamaged body must load, or the failures above would say nothing about the damage.
  MeshRender ok;
  EXPECT_TRUE(LoadBytes(ok, Triangle().write()));

  MeshBase   m = Skinned(40);
  MeshRender r;
  ASSERT_TRUE(r.create(m, ~0u, false, true));
  const std::vector<Byte> good = Saved(r);
  // n stays below the full size, so each prefix lacks at least one byte; n = 0 tries an empty
  // file.
  for (size_t n = 0; n < good.size(); n += 7) { // truncations
    MeshRender back;
    EXPECT_FALSE(LoadBytes(back, std::vector<Byte>(good.begin(), good.begin() + long(n)))) << n;
    EXPECT_FALSE(back.is()) << n;
  }
}

TEST_F(MeshRenderFile, LocalBonesOutsideTheirSplitFail) {
  Body b = Triangle();
  b.flag = VTX_POS | VTX_MATRIX;
  // Position takes 12 bytes and the bone indices 4, so three vertices make 48 bytes. Vertex 1
  // starts at byte 16, which puts its first bone index at 12 + 16 = 28.
  b.vtx_size = 16;
  b.vertices.assign(48, 0);
  b.vertices[12 + 16] = 2; // vertex 1 uses local bone 2 of a two-bone split
  BoneSplit split{};
  split.vtxs = 3;
  split.tris = 1;
  split.bones = 2;
  b.splits = {split};
  MeshRender r;
  EXPECT_FALSE(LoadBytes(r, b.write()));
  // Local bones run from 0 to bones - 1, so 1 is the highest index a two-bone split accepts.
  b.vertices[12 + 16] = 1;
  EXPECT_TRUE(LoadBytes(r, b.write()));
}

TEST_F(MeshRenderFile, OlderVersionsSwapColoursAndOldestAreRebuilt) {
  for (Int ver : {2, 3}) {
    Body b = Triangle();
    b.ver = ver;
    b.storage = 0; // the "compressed" byte of these versions
    b.flag = VTX_POS | VTX_COLOR;
    b.vtx_size = 16;
    b.vertices.assign(48, 0);
    const Byte c[4] = {10, 20, 30, 40};
    std::memcpy(&b.vertices[12], c, 4);
    std::vector<Byte> bytes = b.write();
    MeshRender r;
    ASSERT_TRUE(LoadBytes(r, bytes)) << ver;
    // Whatever the old byte said, the loaded storage is 4.
    EXPECT_EQ(r.storage, 4);
    const VecB4 got = MVTest::RenderComponent<VecB4>(r, VTX_COLOR)[0];
    EXPECT_EQ(got, VecB4(30, 20, 10, 40)) << ver;
  }
  // Version 1: counts, then the raw buffers; rebuilt compressed.
  File f;
  f.writeMem();
  // The 24 is an unpacked vertex, 12 bytes of position and 12 of normal. Rebuilding packs the
  // normal into 4 bytes, hence the size of 12 + 4 = 16 expected below.
  f.cmpUIntV(1).putInt(3).putInt(1).putByte(0).putInt(24).putInt(6).putInt(0).putUInt(VTX_POS | VTX_NRM);
  for (Int i = 0; i < 3; i++) f.putFlt(Flt(i)).putFlt(0).putFlt(0).putFlt(0).putFlt(1).putFlt(0);
  f.putUShort(0).putUShort(1).putUShort(2);
  std::vector<Byte> bytes = MVTest::Written(f);
  MeshRender r;
  ASSERT_TRUE(LoadBytes(r, bytes));
  EXPECT_EQ(r.storage & 1, 1);
  EXPECT_EQ(r.vb.vtxSize(), 16);
  EXPECT_EQ(r.tris(), 1);
  MeshBase read(r, ~0u);
  EXPECT_NEAR(read.vtx.nrm(0).y, 1, 0.01f);
  // An empty version 1 body is an empty render.
  File e;
  e.writeMem();
  e.cmpUIntV(1).putInt(0).putInt(0);
  // r still holds the triangle loaded above, so this successful load has to clear it.
  EXPECT_TRUE(LoadBytes(r, MVTest::Written(e)));
  EXPECT_FALSE(r.is());
}
} // namespace mesh_render_file_test

// Vertex and index buffers on the stand-in device, their records inside
// other files, vertex declarations of component sets, and the packing of
// unit vectors.
#include <gtest/gtest.h>

#include "file/file.h"
#include "graphics/vtx_buf.h"
#include "graphics/vtx_format.h"
#include "graphics/vtx_pack.h"
#include "platform/d3d9/d3d9_buffers.h"
#include "platform/win32/api_log.h"
#include "testing/math_near.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// Supplies the tests with a device and with two helpers: one lists the buffers that exist on it,
// the other reads a memory file back as bytes.
class VtxBufTest : public MVTest::StandInDisplayTest {
 protected:
  // Buffers the device holds besides the batcher's two.
  static std::vector<D9::Harness::ResourceFacts> Buffers() {
    std::vector<D9::Harness::ResourceFacts> out;
    // Textures and other resources are passed over. The buffers that already exist are kept, so a
    // caller notes the count first and looks for its own ones after it.
    for (const auto& r : D9::Harness::Resources(D3D))
      if (r.type == D9::D3DRTYPE_VERTEXBUFFER || r.type == D9::D3DRTYPE_INDEXBUFFER) out.push_back(r);
    return out;
  }
  // Reads from the start and rewinds afterwards, so a caller can inspect a record and then load it
  // from the same file without moving the position itself.
  static std::vector<Byte> Bytes(File& f) {
    std::vector<Byte> out(size_t(f.size()));
    f.pos(0);
    f.get(out.data(), Int(out.size()));
    f.pos(0);
    return out;
  }
};

TEST_F(VtxBufTest, EmptyBufferLocksToNull) {
  VtxBuf vb;
  // A size of zero is a valid request that makes nothing: it succeeds, yet is() stays false.
  EXPECT_TRUE(vb.create(0, false));
  EXPECT_FALSE(vb.is());
  EXPECT_EQ(vb.lock(LOCK_READ), nullptr);
  // Nothing was locked, so the mode must not claim a lock that a later unlock would have to undo.
  EXPECT_EQ(vb.lockMode(), LOCK_NONE);
  EXPECT_FALSE(vb.create(-1, false));
  IndBuf ib;
  EXPECT_TRUE(ib.create(0, true, true));
  EXPECT_FALSE(ib.is());
}

TEST_F(VtxBufTest, DynamicBuffersAreWriteOnlyInTheDefaultPool) {
  // The new buffers are found by their position after these.
  const size_t before = Buffers().size(); // the batcher's pair
  VtxBuf vs, vd;
  IndBuf i16, i32;
  // The creation order below, static vertices, dynamic vertices, static indices, dynamic indices,
  // is the order of the wanted rows.
  ASSERT_TRUE(vs.create(12, 10, false));
  ASSERT_TRUE(vd.create(12, 10, true));
  ASSERT_TRUE(i16.create(6, true, false));
  ASSERT_TRUE(i32.create(6, false, true));
  auto made = Buffers();
  ASSERT_EQ(made.size(), before + 4);
  // Direct3D 9 does not allow dynamic buffers in the managed pool, so the dynamic flag decides
  // both the usage and the pool.
  const D9::DWORD dynamic = D9::D3DUSAGE_DYNAMIC | D9::D3DUSAGE_WRITEONLY;
  struct Row { D9::D3DRESOURCETYPE type; D9::D3DPOOL pool; D9::DWORD usage; } want[] = {
      {D9::D3DRTYPE_VERTEXBUFFER, D9::D3DPOOL_MANAGED, 0},
      {D9::D3DRTYPE_VERTEXBUFFER, D9::D3DPOOL_DEFAULT, dynamic},
      {D9::D3DRTYPE_INDEXBUFFER, D9::D3DPOOL_MANAGED, 0},
      {D9::D3DRTYPE_INDEXBUFFER, D9::D3DPOOL_DEFAULT, dynamic}};
  for (size_t i = 0; i < 4; i++) {
    EXPECT_EQ(made[before + i].type, want[i].type) << i;
    EXPECT_EQ(made[before + i].pool, want[i].pool) << i;
    EXPECT_EQ(made[before + i].usage, want[i].usage) << i;
  }
  D9::D3DINDEXBUFFER_DESC d16{}, d32{};
  i16.buffer()->GetDesc(&d16);
  i32.buffer()->GetDesc(&d32);
  EXPECT_EQ(d16.Format, D9::D3DFMT_INDEX16);
  // Six indices take 12 bytes at two bytes each and 24 at four.
  EXPECT_EQ(d16.Size, 12u);
  EXPECT_EQ(d32.Format, D9::D3DFMT_INDEX32);
  EXPECT_EQ(d32.Size, 24u);
  EXPECT_TRUE(vd.dynamic());
  EXPECT_FALSE(vs.dynamic());
}

TEST_F(VtxBufTest, ComponentSetsGiveTheirVertexSize) {
  VtxBuf vb;
  ASSERT_TRUE(vb.create(5, VTXC_POSITION | VTXC_NORMAL | VTXC_TANGENT | VTXC_BINORMAL, true, false));
  // Compressed, the position takes 12 bytes, the normal 4, and tangent and binormal share another
  // 4: 20 in all, so five vertices need 100.
  EXPECT_EQ(vb.vtxSize(), 20);
  EXPECT_EQ(vb.vtxs(), 5);
  D9::D3DVERTEXBUFFER_DESC d{};
  vb.buffer()->GetDesc(&d);
  EXPECT_EQ(d.Size, 100u);
}

TEST_F(VtxBufTest, LocksDiscardOnWriteAndReadOnlyOnRead) {
  VtxBuf vb;
  ASSERT_TRUE(vb.create(4, 3, false));
  // Leaves only this test's locks in the log, so they can be counted and indexed from 0.
  PW::Log().clear();
  Byte* w = static_cast<Byte*>(vb.lock(LOCK_WRITE));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(vb.lockMode(), LOCK_WRITE);
  for (Int i = 0; i < 12; i++) w[i] = Byte(i);
  // Locking again unlocks first.
  const Byte* r = static_cast<const Byte*>(vb.lock(LOCK_READ));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[7], 7);
  EXPECT_EQ(vb.lockMode(), LOCK_READ);
  // This is the third lock, and the second one taken while the buffer is still locked.
  EXPECT_NE(vb.lock(LOCK_READ_WRITE), nullptr);
  vb.unlock();
  EXPECT_EQ(vb.data(), nullptr);
  EXPECT_EQ(vb.lockMode(), LOCK_NONE);
  std::vector<std::string> locks;
  for (const auto& c : PW::Log().records("IDirect3DVertexBuffer9_Lock")) locks.push_back(c.args);
  ASSERT_EQ(locks.size(), 3u);
  // The logged arguments are offset, size and flags. The size is the whole buffer, 4 * 3 = 12
  // bytes, for each of the three modes.
  EXPECT_EQ(locks[0], "0|12|0x2000"); // DISCARD
  EXPECT_EQ(locks[1], "0|12|0x10");   // READONLY
  EXPECT_EQ(locks[2], "0|12|0x0");
  // Three unlocks match three locks: two came from locking again and one from the unlock() call.
  EXPECT_EQ(PW::Log().records("IDirect3DVertexBuffer9_Unlock").size(), 3u);
}

TEST_F(VtxBufTest, CopiesKeepTheBytesAndCopyingItselfChangesNothing) {
  VtxBuf a, b;
  ASSERT_TRUE(a.create(4, 2, false));
  Int* p = static_cast<Int*>(a.lock(LOCK_WRITE));
  p[0] = 11;
  p[1] = 22;
  a.unlock();
  // The vertex size, count and bytes come from the source, but whether the copy is dynamic comes
  // from the second argument: a is static and b is not.
  ASSERT_TRUE(b.create(a, true));
  EXPECT_EQ(b.vtxSize(), 4);
  EXPECT_EQ(b.vtxs(), 2);
  EXPECT_TRUE(b.dynamic());
  EXPECT_EQ(static_cast<Int*>(b.lock(LOCK_READ))[1], 22);
  b.unlock();
  // Copying a buffer onto itself succeeds without doing anything, even when the other kind is
  // asked for: a stays static. Releasing the old buffer first would destroy the source.
  EXPECT_TRUE(a.create(a, true));
  EXPECT_FALSE(a.dynamic());
  EXPECT_EQ(static_cast<Int*>(a.lock(LOCK_READ))[0], 11);
  a.unlock();

  IndBuf i, j;
  ASSERT_TRUE(i.create(3, true, false));
  UShort* q = static_cast<UShort*>(i.lock(LOCK_WRITE));
  // 65535 is the largest 16-bit index and would turn up as -1 if it were handled as signed.
  q[0] = 1; q[1] = 2; q[2] = 65535;
  i.unlock();
  ASSERT_TRUE(j.create(i, false));
  EXPECT_TRUE(j.bit16());
  EXPECT_EQ(j.inds(), 3);
  EXPECT_EQ(static_cast<UShort*>(j.lock(LOCK_READ))[2], 65535);
  j.unlock();
  // An index buffer accepts itself as its source too.
  EXPECT_TRUE(i.create(i, false));
}

TEST_F(VtxBufTest, RecordsRoundTripIntoStaticBuffers) {
  VtxBuf vb;
  // Made dynamic on purpose: the record does not carry that property, and load gives a static
  // buffer below.
  ASSERT_TRUE(vb.create(8, 3, true));
  Byte* w = static_cast<Byte*>(vb.lock(LOCK_WRITE));
  for (Int i = 0; i < 24; i++) w[i] = Byte(100 + i);
  vb.unlock();
  File f;
  f.writeMem();
  ASSERT_TRUE(vb.save(f));
  std::vector<Byte> bytes = Bytes(f);
  // One byte of version, four of vertex size, four of vertex count, then 8 * 3 = 24 bytes of data.
  ASSERT_EQ(bytes.size(), 1u + 4 + 4 + 24);
  EXPECT_EQ(bytes[0], 0); // version
  // The numbers are stored with the low byte first, so the small values 8 and 3 appear in the
  // first byte of their fields. The data starts at byte 9.
  EXPECT_EQ(bytes[1], 8);
  EXPECT_EQ(bytes[5], 3);
  EXPECT_EQ(bytes[9], 100);
  VtxBuf back;
  ASSERT_TRUE(back.load(f));
  EXPECT_FALSE(back.dynamic());
  EXPECT_EQ(back.vtxSize(), 8);
  EXPECT_EQ(back.vtxs(), 3);
  // The last byte was written as 100 + 23.
  EXPECT_EQ(static_cast<Byte*>(back.lock(LOCK_READ))[23], 123);
  back.unlock();

  IndBuf ib;
  ASSERT_TRUE(ib.create(2, false, false));
  UInt* q = static_cast<UInt*>(ib.lock(LOCK_WRITE));
  // The second value needs more than 16 bits, so it would not survive being stored as a short
  // index.
  q[0] = 7; q[1] = 0x12345678;
  ib.unlock();
  File g;
  g.writeMem();
  ASSERT_TRUE(ib.save(g));
  std::vector<Byte> ibytes = Bytes(g);
  // The index record has a byte for the index width after the version, then the count and 2 * 4
  // bytes of indices.
  ASSERT_EQ(ibytes.size(), 1u + 1 + 4 + 8);
  EXPECT_EQ(ibytes[1], 0); // 32-bit
  IndBuf iback;
  ASSERT_TRUE(iback.load(g));
  EXPECT_FALSE(iback.bit16());
  EXPECT_EQ(static_cast<UInt*>(iback.lock(LOCK_READ))[1], 0x12345678u);
  iback.unlock();
}

TEST_F(VtxBufTest, EmptyRecordsLoadWithoutLocking) {
  VtxBuf vb;
  File f;
  f.writeMem();
  // A buffer that was never created saves as a valid record of size and count zero.
  ASSERT_TRUE(vb.save(f));
  // Saving leaves the position at the end, so the file has to be rewound before it is loaded.
  f.pos(0);
  PW::Log().clear();
  VtxBuf back;
  EXPECT_TRUE(back.load(f));
  EXPECT_FALSE(back.is());
  // An empty buffer locks to null, which must not be taken for a failed load; the load finishes
  // without asking for a lock.
  EXPECT_TRUE(PW::Log().records("IDirect3DVertexBuffer9_Lock").empty());
  IndBuf ib, iback;
  File g;
  g.writeMem();
  ASSERT_TRUE(ib.save(g));
  g.pos(0);
  EXPECT_TRUE(iback.load(g));
  EXPECT_FALSE(iback.is());
}

TEST_F(VtxBufTest, BadRecordsAreRefused) {
  // Each row is a version byte, the vertex size, the count and then the data. The overflowing one
  // has 65536 for both numbers: their product is 2^32, which wraps to 0 in 32 bits and would seem
  // to fit the bytes that remain. The row with too little data announces 4 * 2 = 8 bytes and has
  // four.
  struct Row { const char* what; std::vector<Byte> bytes; } rows[] = {
      {"version 1", {1, 4, 0, 0, 0, 1, 0, 0, 0, 9, 9, 9, 9}},
      {"negative size", {0, 0xFC, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
      {"negative count", {0, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"overflowing product", {0, 0, 0, 1, 0, 0, 0, 1, 0}},
      {"more than is left", {0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 2, 3, 4}},
      {"truncated header", {0, 4, 0}},
      {"nothing", {}},
  };
  for (const Row& r : rows) {
    File f(r.bytes.data(), UInt(r.bytes.size()));
    VtxBuf vb;
    // The buffer holds something before the load, so the check of is() below shows that a refused
    // record also removes the old content.
    ASSERT_TRUE(vb.create(4, 1, false));
    EXPECT_FALSE(vb.load(f)) << r.what;
    EXPECT_FALSE(vb.is()) << r.what;
  }
  // In the third row the width byte 0 means 32-bit indices, so a count of 2 needs 8 bytes while
  // four follow. The last row ends before the count.
  struct IRow { const char* what; std::vector<Byte> bytes; } irows[] = {
      {"version 2", {2, 1, 1, 0, 0, 0, 5, 0}},
      {"negative count", {0, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"more than is left", {0, 0, 2, 0, 0, 0, 1, 0, 0, 0}},
      {"truncated", {0, 1}},
  };
  for (const IRow& r : irows) {
    File f(r.bytes.data(), UInt(r.bytes.size()));
    IndBuf ib;
    EXPECT_FALSE(ib.load(f)) << r.what;
    EXPECT_FALSE(ib.is()) << r.what;
  }
}

TEST_F(VtxBufTest, SaveWritesZerosForABufferThatCannotBeRead) {
  VtxBuf vb;
  ASSERT_TRUE(vb.create(4, 2, false));
  Byte* w = static_cast<Byte*>(vb.lock(LOCK_WRITE));
  std::memset(w, 0x55, 8);
  vb.unlock();
  // Makes the lock inside save fail, after the test's own lock has already written 0x55 to the
  // buffer.
  PW::FailNext("VertexBuffer.Lock");
  File f;
  f.writeMem();
  // Save still succeeds and writes the full length. A shorter record would shift whatever follows
  // it in the same file.
  ASSERT_TRUE(vb.save(f));
  std::vector<Byte> bytes = Bytes(f);
  ASSERT_EQ(bytes.size(), 1u + 8 + 8);
  // Bytes 0 to 8 are the header; from 9 on the eight data bytes must be zero and not 0x55.
  for (size_t i = 9; i < bytes.size(); i++) EXPECT_EQ(bytes[i], 0) << i;
  VtxBuf back;
  EXPECT_TRUE(back.load(f)); // the record keeps its size
  EXPECT_EQ(back.vtxs(), 2);
}

TEST_F(VtxBufTest, FailuresLeaveTheBuffersEmpty) {
  // Arms one failure of the device call, which the next creation meets.
  PW::FailNext("CreateVertexBuffer");
  VtxBuf vb;
  EXPECT_FALSE(vb.create(16, true));
  EXPECT_FALSE(vb.is());
  PW::FailNext("CreateIndexBuffer");
  IndBuf ib;
  EXPECT_FALSE(ib.create(4, true, true));
  EXPECT_FALSE(ib.is());
  // The count must go back to zero as well, or the buffer would report indices it does not have.
  EXPECT_EQ(ib.inds(), 0);
  // 65536 * 65536 is 2^32 bytes, which would wrap to 0 in 32 bits and look like a request for an
  // empty buffer.
  EXPECT_FALSE(vb.create(1 << 16, 1 << 16, false)); // beyond an Int
}

// A plain TEST without the fixture, so no display is set up and there is no device to create
// anything on.
TEST(VtxBufWithoutDevice, CreationFails) {
  VtxBuf vb;
  IndBuf ib;
  VtxFormat format;
  EXPECT_FALSE(vb.create(12, 1, false));
  EXPECT_FALSE(ib.create(3, true, false));
  EXPECT_FALSE(format.create(VTXC_POSITION, false));
  // A size of zero succeeds even here, because it needs no device.
  EXPECT_TRUE(vb.create(0, false)); // nothing to make
}

// --- declarations ---------------------------------------------------------------------------------
struct ElementRow { Int offset; Byte type, usage, index; };

// Checks a declaration element by element, including the end marker after the last one. The rows
// leave out the stream and the method, which must be 0 and the default for each element.
void ExpectElements(const D9::D3DVERTEXELEMENT9* e, Int n, std::initializer_list<ElementRow> want) {
  // The count includes the end marker, hence the + 1. The assertion leaves this function on a
  // mismatch, so the loop below does not read elements that were not filled in.
  ASSERT_EQ(n, Int(want.size()) + 1);
  Int i = 0;
  for (const ElementRow& w : want) {
    EXPECT_EQ(e[i].Stream, 0) << i;
    EXPECT_EQ(e[i].Offset, w.offset) << i;
    EXPECT_EQ(e[i].Type, w.type) << i;
    EXPECT_EQ(e[i].Method, D9::D3DDECLMETHOD_DEFAULT) << i;
    EXPECT_EQ(e[i].Usage, w.usage) << i;
    EXPECT_EQ(e[i].UsageIndex, w.index) << i;
    i++;
  }
  // Stream 0xFF with an unused type is the marker by which Direct3D 9 finds the end of a
  // declaration.
  EXPECT_EQ(e[i].Stream, 0xFF);
  EXPECT_EQ(e[i].Type, D9::D3DDECLTYPE_UNUSED);
}

TEST(VtxComponents, SizesFollowTheTable) {
  // Uncompressed, position, normal, tangent and binormal take 12 bytes each, which gives 48; each
  // texture coordinate takes 8, so 12 + 12 + 3 * 8 is also 48. The fifth row adds five components
  // of 4 bytes to a position: 12 + 20 = 32.
  struct Row { UInt flags; Bool compress; Int size; } rows[] = {
      {VTXC_POSITION | VTXC_NORMAL | VTXC_TANGENT | VTXC_BINORMAL, true, 20},
      {VTXC_POSITION | VTXC_NORMAL | VTXC_TANGENT | VTXC_BINORMAL, false, 48},
      {VTXC_POSITION | VTXC_NORMAL | VTXC_TEX0 | VTXC_TEX1 | VTXC_TEX2, false, 48},
      {VTXC_POSITION | VTXC_BINORMAL, true, 16}, // a binormal alone makes the packed tangent
      {VTXC_POSITION1 | VTXC_BONE_INDICES | VTXC_BONE_WEIGHT | VTXC_POINT_SIZE | VTXC_COLOR0 | VTXC_COLOR1, false, 32},
      {0, false, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(VtxSize(r.flags, r.compress), r.size) << std::hex << r.flags << r.compress;
}

TEST(VtxComponents, ElementsInTheTablesOrder) {
  D9::D3DVERTEXELEMENT9 e[MAX_VTX_DECL_ELEMENTS];
  // The flags are named in reverse here to show that their order in the call is irrelevant. Each
  // offset is the sum of the sizes before it: 0, 12, 24, 32, 40.
  Int n = VtxDeclElements(VTXC_TEX2 | VTXC_TEX1 | VTXC_TEX0 | VTXC_NORMAL | VTXC_POSITION, false, e);
  ExpectElements(e, n, {{0, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_POSITION, 0},
                        {12, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_NORMAL, 0},
                        {24, D9::D3DDECLTYPE_FLOAT2, D9::D3DDECLUSAGE_TEXCOORD, 0},
                        {32, D9::D3DDECLTYPE_FLOAT2, D9::D3DDECLUSAGE_TEXCOORD, 1},
                        {40, D9::D3DDECLTYPE_FLOAT2, D9::D3DDECLUSAGE_TEXCOORD, 2}});
  // Compressed, the binormal gets no element of its own, since the packed tangent carries its
  // sign. The colour therefore follows directly at 20, and keeps usage index 1 although colour 0
  // is absent.
  n = VtxDeclElements(VTXC_POSITION | VTXC_NORMAL | VTXC_TANGENT | VTXC_BINORMAL | VTXC_COLOR1, true, e);
  ExpectElements(e, n, {{0, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_POSITION, 0},
                        {12, D9::D3DDECLTYPE_UBYTE4N, D9::D3DDECLUSAGE_NORMAL, 0},
                        {16, D9::D3DDECLTYPE_UBYTE4N, D9::D3DDECLUSAGE_TANGENT, 0},
                        {20, D9::D3DDECLTYPE_UBYTE4N, D9::D3DDECLUSAGE_COLOR, 1}});
  // Uncompressed, tangent and binormal are separate elements of 12 bytes. The second position
  // shares the usage of the first and differs by its index 1.
  n = VtxDeclElements(VTXC_POSITION | VTXC_TANGENT | VTXC_BINORMAL | VTXC_POSITION1 | VTXC_BONE_INDICES |
                          VTXC_BONE_WEIGHT | VTXC_POINT_SIZE | VTXC_COLOR0,
                      false, e);
  ExpectElements(e, n, {{0, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_POSITION, 0},
                        {12, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_TANGENT, 0},
                        {24, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_BINORMAL, 0},
                        {36, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_POSITION, 1},
                        {48, D9::D3DDECLTYPE_UBYTE4, D9::D3DDECLUSAGE_BLENDINDICES, 0},
                        {52, D9::D3DDECLTYPE_FLOAT1, D9::D3DDECLUSAGE_BLENDWEIGHT, 0},
                        {56, D9::D3DDECLTYPE_FLOAT1, D9::D3DDECLUSAGE_PSIZE, 0},
                        {60, D9::D3DDECLTYPE_UBYTE4N, D9::D3DDECLUSAGE_COLOR, 0}});
}

TEST_F(VtxBufTest, DeclarationMapGivesOneFormatPerKeyInKeyOrder) {
  VtxFormat* a = VtxDeclMap(VTXC_POSITION | VTXC_COLOR1, false);
  VtxFormat* b = VtxDeclMap(VTXC_POSITION | VTXC_COLOR1, true);
  VtxFormat* c = VtxDeclMap(VTXC_TEX2 | VTXC_POSITION, false); // flags above 0x7FFFFFFF sort last
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  // The compress flag is part of the key, so the same components give two formats.
  EXPECT_NE(a, b);
  // Asking again returns the same pointer, so the map holds one format for a key.
  EXPECT_EQ(VtxDeclMap(VTXC_POSITION | VTXC_COLOR1, false), a);
  D9::D3DVERTEXELEMENT9 e[MAX_VTX_DECL_ELEMENTS];
  ASSERT_TRUE(GetVtxDeclElements(c->decl(), e));
  // The second texture coordinate set to be absent does not matter: the element keeps usage index
  // 2 and moves up to offset 12, right after the position.
  ExpectElements(e, 3, {{0, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_POSITION, 0},
                        {12, D9::D3DDECLTYPE_FLOAT2, D9::D3DDECLUSAGE_TEXCOORD, 2}});
  EXPECT_FALSE(GetVtxDeclElements(null, e));
  // Keys: flags as unsigned numbers, then the plain form first.
  VtxDeclKey k1{false, 0x20000001}, k2{true, 0x20000001}, k3{false, 0x80000001};
  // The flags are equal here, so the compress flag decides.
  EXPECT_LT(Compare(k1, k2), 0);
  // The flags are compared before the compress flag. As a signed number 0x80000001 would be
  // negative and sort first; as an unsigned one it comes after 0x20000001.
  EXPECT_LT(Compare(k2, k3), 0);
  EXPECT_EQ(Compare(k3, k3), 0);
}

// --- packing -----------------------------------------------------------------------------------------
TEST(VtxPack, NormalsToBytes) {
  // The unsigned form maps -1 to 0, 0 to 127 and 1 to 255. The signed form is the same value less
  // 128, so 127 becomes -1 and the fixed fourth byte 128 becomes 0.
  struct Row { Vec n; Byte u[4]; I8 s[4]; } rows[] = {
      {Vec(0, 0, 1), {127, 127, 255, 128}, {-1, -1, 127, 0}},
      {Vec(1, 0, 0), {255, 127, 127, 128}, {127, -1, -1, 0}},
      {Vec(0, -1, 0), {127, 0, 127, 128}, {-1, -128, -1, 0}},
  };
  for (const Row& r : rows) {
    VecB4  u = NrmToUByte4(r.n);
    VecSB4 s = NrmToSByte4(r.n);
    EXPECT_EQ(u, VecB4(r.u[0], r.u[1], r.u[2], r.u[3]));
    EXPECT_EQ(s.x, r.s[0]);
    EXPECT_EQ(s.y, r.s[1]);
    EXPECT_EQ(s.z, r.s[2]);
    EXPECT_EQ(s.w, r.s[3]);
    // Zero has no exact byte: 127 unpacks to slightly below 0. The direction is therefore compared
    // through the dot product, which stays close to 1.
    EXPECT_NEAR(Dot(UByte4ToNrm(&u.x), r.n), 1, 1e-4);
    EXPECT_NEAR(Dot(SByte4ToNrm(reinterpret_cast<const Byte*>(&s)), r.n), 1, 1e-4);
  }
}

TEST(VtxPack, TangentsKeepTheBinormalsSign) {
  // With no vectors at all the result is the neutral middle value in all four bytes, 128 unsigned
  // and 0 signed.
  EXPECT_EQ(PackTangent(nullptr, nullptr, nullptr), VecB4(128));
  VecSB4 none = PackTangentS(nullptr, nullptr, nullptr);
  EXPECT_TRUE(!none.x && !none.y && !none.z && !none.w);
  const Vec t(1, 0, 0), n(0, 0, 1);
  for (Flt sign : {1.0f, -1.0f}) {
    // Cross(n, t) is (0, 1, 0), so the two passes use a binormal along +y and one along -y with
    // the same tangent and normal.
    Vec b = Cross(n, t) * sign; // sign +1: Cross(t, b) = n
    VecB4 p = PackTangent(&t, &b, &n);
    // The fourth byte holds only which side the binormal lies on. Unpacking rebuilds the binormal
    // from the normal, the tangent and this sign, so losing it would mirror the result.
    EXPECT_EQ(p.w, sign > 0 ? 255 : 0);
    Vec tan, bin;
    UnpackTangent(&p.x, &tan, &bin, &n);
    EXPECT_TRUE(MVTest::VecNear(tan, Vec(1, 0, 0), 0.01f));
    EXPECT_TRUE(MVTest::VecNear(bin, b, 0.01f)); // the tangent's bytes are a little off (1, 0, 0)
    VecSB4 s = PackTangentS(&t, &b, &n);
    // The signed form uses the ends of its own range for the two signs.
    EXPECT_EQ(s.w, sign > 0 ? 127 : -128);
    UnpackTangentS(reinterpret_cast<const Byte*>(&s), &tan, &bin, &n);
    EXPECT_TRUE(MVTest::VecNear(bin, b, 0.01f)); // the tangent's bytes are a little off (1, 0, 0)
  }
  // Without a tangent the cross product of binormal and normal stands in, with the sign 255.
  const Vec b(0, 1, 0);
  // Cross(b, n) is (1, 0, 0), which packs to 255, 127, 127.
  VecB4 p = PackTangent(nullptr, &b, &n);
  EXPECT_EQ(p, VecB4(255, 127, 127, 255));
  // Without a normal the binormal is perpendicular to the tangent.
  Vec tan, bin;
  // The normal is missing, so the binormal's exact direction is left open: only its right angle to
  // the tangent and its unit length are checked.
  UnpackTangent(&p.x, &tan, &bin, nullptr);
  EXPECT_NEAR(Dot(bin, tan), 0, 1e-4);
  EXPECT_NEAR(bin.length(), 1, 1e-4);
}
} // namespace

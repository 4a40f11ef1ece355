#include <gtest/gtest.h>

#include "graphics/vtx_buf.h"

using namespace MV;

namespace {
TEST(VtxBuf, EmptyBufferLocksToNull) {
  VtxBuf vb;
  EXPECT_TRUE(vb.create(0, false));
  EXPECT_FALSE(vb.is());
  EXPECT_EQ(vb.lock(LOCK_READ), nullptr);
  EXPECT_EQ(vb.lockMode(), LOCK_NONE);
  EXPECT_FALSE(vb.create(-1, false));
}

TEST(VtxBuf, LockHandsOutTheVerticesUntilUnlock) {
  VtxBuf vb;
  ASSERT_TRUE(vb.create(12, 10, true));
  EXPECT_EQ(vb.vtxSize(), 12);
  EXPECT_EQ(vb.vtxs(), 10);
  EXPECT_TRUE(vb.dynamic());
  Byte* w = static_cast<Byte*>(vb.lock(LOCK_WRITE));
  ASSERT_NE(w, nullptr);
  for (Int i = 0; i < 120; i++) w[i] = Byte(i);
  vb.unlock();
  EXPECT_EQ(vb.data(), nullptr);
  const Byte* r = static_cast<const Byte*>(vb.lock(LOCK_READ));
  ASSERT_EQ(r, w);
  EXPECT_EQ(vb.lockMode(), LOCK_READ);
  EXPECT_EQ(r[119], 119);
  // Locking again relocks with the new mode.
  EXPECT_EQ(vb.lock(LOCK_READ_WRITE), w);
  EXPECT_EQ(vb.lockMode(), LOCK_READ_WRITE);
  vb.del();
  EXPECT_EQ(vb.vtxs(), 0);
  EXPECT_EQ(vb.lock(LOCK_READ), nullptr);
}

TEST(VtxBuf, SizesThatDoNotFitAnIntFail) {
  VtxBuf vb;
  EXPECT_FALSE(vb.create(1 << 16, 1 << 16, false));
  EXPECT_FALSE(vb.create(-4, 3, false));
  EXPECT_FALSE(vb.is());
}

TEST(IndBuf, WidthFollowsTheFlag) {
  IndBuf ib;
  ASSERT_TRUE(ib.create(6, true, false));
  EXPECT_TRUE(ib.bit16());
  EXPECT_EQ(ib.inds(), 6);
  UShort* p = static_cast<UShort*>(ib.lock(LOCK_WRITE));
  ASSERT_NE(p, nullptr);
  p[5] = 65535; // the last of 12 bytes
  ib.unlock();
  ASSERT_TRUE(ib.create(6, false, false));
  EXPECT_FALSE(ib.bit16());
  UInt* q = static_cast<UInt*>(ib.lock(LOCK_WRITE));
  ASSERT_NE(q, nullptr);
  q[5] = 0xFFFFFFFF; // the last of 24 bytes
  EXPECT_TRUE(ib.create(0, true, false));
  EXPECT_EQ(ib.lock(LOCK_READ), nullptr);
  EXPECT_FALSE(ib.create(-1, true, false));
}
} // namespace

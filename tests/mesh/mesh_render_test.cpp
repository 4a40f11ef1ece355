#include <gtest/gtest.h>

#include "mesh/mesh_render.h"
#include "mesh/mesh_base.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace {
// The buffers live on the stand-in display's device.
class MeshRenderTest : public MVTest::StandInDisplayTest {};

TEST_F(MeshRenderTest, ComponentOffsetsFollowTheLayout) {
  MeshRender r;
  const UInt flag = VTX_POS | VTX_NRM | VTX_TAN | VTX_BIN | VTX_TEX0 | VTX_MATRIX | VTX_BLEND | VTX_COLOR;
  struct Row { Bool compressed; UInt ask; Int ofs; } rows[] = {
      {false, VTX_POS, 0}, {false, VTX_NRM, 12}, {false, VTX_TAN, 24}, {false, VTX_BIN, 36},
      {false, VTX_TEX0, 48}, {false, VTX_MATRIX, 56}, {false, VTX_BLEND, 60}, {false, VTX_COLOR, 64},
      {false, VTX_TEX1, -1}, {false, VTX_HLP, -1},
      {false, VTX_BLEND | VTX_NRM, 12}, // the first present one in layout order
      {true, VTX_NRM, 12}, {true, VTX_TAN, 16}, {true, VTX_BIN, 16}, // the packed tangent
      {true, VTX_TEX0, 20}, {true, VTX_MATRIX, 28}, {true, VTX_BLEND, 32}, {true, VTX_COLOR, 36},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(r.create(4, 2, flag, row.compressed));
    EXPECT_EQ(r.vtxOfs(row.ask), row.ofs) << row.compressed << " " << row.ask;
  }
  ASSERT_TRUE(r.create(1, 1, VTX_POS | VTX_BIN, true)); // a binormal alone still makes the packed tangent
  EXPECT_EQ(r.vtxOfs(VTX_TAN), 12);
  EXPECT_EQ(r.vb.vtxSize(), 16);
}

TEST_F(MeshRenderTest, CreateMakesBuffersOfTheLayoutsSize) {
  MeshRender r;
  ASSERT_TRUE(r.create(10, 4, VTX_POS | VTX_NRM | VTX_TEX0 | VTX_MATRIX | VTX_BLEND | VTX_DUP, false));
  EXPECT_EQ(r.vtx_flag, UInt(VTX_POS | VTX_NRM | VTX_TEX0 | VTX_MATRIX | VTX_BLEND)); // no duplicate index in buffers
  EXPECT_EQ(r.storage, 4);
  EXPECT_EQ(r.vtxs(), 10);
  EXPECT_EQ(r.tris(), 4);
  EXPECT_EQ(r.vb.vtxSize(), 40);
  EXPECT_EQ(r.ib.inds(), 12);
  EXPECT_TRUE(r.ib.bit16());
  EXPECT_NE(r.vb.lock(LOCK_READ), nullptr);
  r.vb.unlock();
  ASSERT_TRUE(r.create(65537, 1, VTX_POS, true));
  EXPECT_EQ(r.storage, 5);
  EXPECT_FALSE(r.ib.bit16()); // too many vertices for 16-bit indices
  EXPECT_FALSE(r.create(-1, 1, VTX_POS, false));
  EXPECT_FALSE(r.is());
  r.splits.setNum(2);
  r.splits[1].bone[0] = 7;
  r.del();
  EXPECT_EQ(r.splits.elms(), 0);
  EXPECT_EQ(r.vtxOfs(VTX_POS), -1);
}
} // namespace

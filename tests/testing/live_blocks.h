// A fixture for code that allocates: each test must end holding as many
// counted memory blocks (App.memBlocks) as it started with.
#pragma once
#include <gtest/gtest.h>

#include "base/app.h"

namespace MVTest {
class LiveBlocksTest : public testing::Test {
 protected:
  void SetUp() override { start = MV::App.memBlocks; }
  void TearDown() override { EXPECT_EQ(MV::App.memBlocks, start); }
  MV::Int start = 0;
};
} // namespace MVTest

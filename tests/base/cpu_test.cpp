/*
 * Checks that the core count is at least 1 and at most the standard library's thread count, which
 * is taken as 1 when reported as 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "base/cpu.h"

using namespace MV;

namespace {
TEST(CpuTest, CountsTheProcessorsWeMayUse) {
  EXPECT_GE(Cpu.cores(), 1u);
  EXPECT_LE(Cpu.cores(), std::max(1u, std::thread::hardware_concurrency()));
}
} // namespace

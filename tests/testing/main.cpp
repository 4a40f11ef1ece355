// Entry point of every test program.
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "testing/temp_dir.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Death tests re-run the program; "threadsafe" keeps that correct when a
  // test has started threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static MVTest::TempDir scratch;
  Platform::Harness::Reset(scratch.path());
  return RUN_ALL_TESTS();
}

// Under AddressSanitizer an impossible allocation must fail like the system
// heap does (null), so the engine's own exhausted-heap path can be tested.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

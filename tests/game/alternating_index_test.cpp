/*
 * Checks that odd indices give (i + 1) / 2 and even ones -i / 2, up to 0xFFFFFFFE.
 */
#include <gtest/gtest.h>

#include "game/alternating_index.h"

namespace alternating_index_test {
using namespace MV;

TEST(AlternatingIndex, NearestFirstOnAlternateSides) {
  const Int want[] = {0, 1, -1, 2, -2, 3, -3};
  for (UInt i = 0; i < 7; i++) EXPECT_EQ(AlternatingIndex(i), want[i]) << i;
  EXPECT_EQ(AlternatingIndex(0xFFFFFFFEu), -0x7FFFFFFF);
}
} // namespace alternating_index_test

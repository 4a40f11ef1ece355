/*
 * Checks RandomPassword by the statistics of long results, since single passwords cannot be
 * predicted. The expected alphabet is put together from the three sets below, and a long draw must
 * stay inside it, reach all of it and favour none of it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/password.h"

using namespace MV;

namespace {
const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz", DIGITS[] = "0123456789",
           SPECIAL[] = "~!@#$%^&*()_-+=[]{};:,.<>?'\"/|\\";

// Constructing std::string from a null pointer is undefined, so a null text becomes "". Passing
// the length keeps any zero byte visible to the checks.
std::string Text(const Str8& s) { return std::string(s() ? s() : "", size_t(s.length())); }

// The escapes in the literal make it hard to count by eye, and the 67 used below depends on it: 26
// + 10 + 31.
TEST(RandomPasswordTest, SpecialSetHas31Characters) { EXPECT_EQ(std::strlen(SPECIAL), 31u); }

// Every character comes from the chosen sets, and with enough characters
// every member of the set shows up.
TEST(RandomPasswordTest, CharacterSets) {
  struct Row { Bool letters, digits, special; std::string set; };
  const Row rows[] = {{true, false, false, LETTERS},
                      {false, true, false, DIGITS},
                      {false, false, true, SPECIAL},
                      {true, true, false, std::string(LETTERS) + DIGITS},
                      {true, true, true, std::string(LETTERS) + DIGITS + SPECIAL}};
  for (const Row& r : rows) {
    std::string p = Text(RandomPassword(3000, r.letters, r.digits, r.special));
    ASSERT_EQ(p.size(), 3000u);
    for (char c : p) ASSERT_NE(r.set.find(c), std::string::npos) << "'" << c << "' not in " << r.set;
    // With the full set each character is expected 3000 / 67, about 45 times, so one that never
    // appears points to a broken draw and not to bad luck.
    for (char c : r.set) EXPECT_NE(p.find(c), std::string::npos) << "'" << c << "' never drawn from " << r.set;
  }
}

TEST(RandomPasswordTest, EmptyCases) {
  EXPECT_EQ(RandomPassword(8, false, false, false).length(), 0);
  EXPECT_EQ(RandomPassword(0, true, true, true).length(), 0);
  EXPECT_EQ(RandomPassword(-5, true, true, true).length(), 0);
}

TEST(RandomPasswordTest, EightDigits) {
  std::string p = Text(RandomPassword(8, false, true, false));
  ASSERT_EQ(p.size(), 8u);
  for (char c : p) EXPECT_TRUE(c >= '0' && c <= '9') << c;
}

// Chi-square over 67 characters (66 degrees of freedom; the 0.1% point is
// about 107.3): no character is favoured by the draw.
TEST(RandomPasswordTest, CharactersAreUniform) {
  const std::string set = std::string(LETTERS) + DIGITS + SPECIAL;
  const Int draws = 67 * 1000;
  std::string p = Text(RandomPassword(draws, true, true, true));
  Int count[256] = {};
  for (char c : p) count[Byte(c)]++;
  Dbl expect = Dbl(draws) / Dbl(set.size()), chi2 = 0;
  // Each character is expected 67000 / 67 = 1000 times, so one drawn 1100 times adds 100 * 100 /
  // 1000 = 10. The limit of 125 lies above the 0.1% point, which keeps chance failures rarer than
  // one in a thousand.
  for (char c : set) chi2 += (count[Byte(c)] - expect) * (count[Byte(c)] - expect) / expect;
  EXPECT_LT(chi2, 125.0);
}
} // namespace

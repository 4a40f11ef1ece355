/*
 * Stores typed values under root, key and name in a text file and reads them back through the
 * registry calls. Each test points the registry at a file in its own temporary directory and puts
 * the old path back afterwards. The tests cover lookup rules, deletion, damaged lines and refused
 * arguments.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "testing/temp_dir.h"

namespace {
using namespace Platform;

class RegistryTest : public testing::Test {
 protected:
  // The file path is shared by the whole process, so the previous one is kept for TearDown.
  void SetUp() override { saved_ = RegistryFile(); SetRegistryFile(dir_.file("cfg/registry.txt")); }
  void TearDown() override { SetRegistryFile(saved_); }
  MVTest::TempDir dir_;
  std::string saved_;
};

TEST_F(RegistryTest, ValuesOfEveryTypeRoundTrip) {
  // Tab and newline also separate fields and lines in the file, so this text survives only if they
  // are escaped.
  RegValue s; s.type = REG_TYPE_STRING; s.text = u"C:\\Program Files\\x\ty\nz";
  RegValue u; u.type = REG_TYPE_UINT; u.number = 0x1FFFFFFFFull; // kept to 32 bits
  RegValue q; q.type = REG_TYPE_U64; q.number = 0xFFFFFFFFFFFFFFFFull;
  RegValue b; b.type = REG_TYPE_BINARY; b.data = {0, 1, 0xAB, 0xFF};
  ASSERT_TRUE(RegistrySet(REG_ROOT_CURRENT_USER, u"Software\\Test", u"s", s));
  ASSERT_TRUE(RegistrySet(REG_ROOT_CURRENT_USER, u"Software\\Test", u"u", u));
  ASSERT_TRUE(RegistrySet(REG_ROOT_CURRENT_USER, u"Software\\Test", u"q", q));
  ASSERT_TRUE(RegistrySet(REG_ROOT_CURRENT_USER, u"Software\\Test", u"", b)); // the default value
  RegValue r;
  // Lookup ignores case, takes either slash and drops a trailing one.
  ASSERT_TRUE(RegistryGet(REG_ROOT_CURRENT_USER, u"software/test/", u"S", r));
  EXPECT_EQ(r.type, REG_TYPE_STRING);
  EXPECT_EQ(r.text, s.text);
  ASSERT_TRUE(RegistryGet(REG_ROOT_CURRENT_USER, u"SOFTWARE\\TEST", u"u", r));
  EXPECT_EQ(r.number, 0xFFFFFFFFu);
  ASSERT_TRUE(RegistryGet(REG_ROOT_CURRENT_USER, u"Software\\Test", u"q", r));
  EXPECT_EQ(r.number, 0xFFFFFFFFFFFFFFFFull);
  ASSERT_TRUE(RegistryGet(REG_ROOT_CURRENT_USER, u"Software\\Test", u"", r));
  EXPECT_EQ(r.data, b.data);
  EXPECT_FALSE(RegistryGet(REG_ROOT_LOCAL_MACHINE, u"Software\\Test", u"s", r)); // other root
}

TEST_F(RegistryTest, DeleteKeyTakesSubKeysButNotSiblings) {
  RegValue v; v.text = u"1";
  RegistrySet(REG_ROOT_CLASSES, u".mesh", u"", v);
  RegistrySet(REG_ROOT_CLASSES, u".mesh\\shell\\open", u"", v);
  RegistrySet(REG_ROOT_CLASSES, u".meshes", u"", v);
  // Only .mesh and .mesh\shell\open were written; the key between them exists because something
  // lies below it.
  EXPECT_TRUE(RegistryKeyExists(REG_ROOT_CLASSES, u".MESH\\Shell"));
  EXPECT_TRUE(RegistryDeleteKey(REG_ROOT_CLASSES, u".mesh"));
  EXPECT_FALSE(RegistryKeyExists(REG_ROOT_CLASSES, u".mesh"));
  // .meshes begins with the same letters but is no sub-key, so deletion must match whole path
  // parts.
  EXPECT_TRUE(RegistryKeyExists(REG_ROOT_CLASSES, u".meshes"));
  EXPECT_FALSE(RegistryDeleteKey(REG_ROOT_CLASSES, u".mesh"));
  EXPECT_TRUE(RegistryDeleteValue(REG_ROOT_CLASSES, u".meshes", u""));
  EXPECT_FALSE(RegistryDeleteValue(REG_ROOT_CLASSES, u".meshes", u""));
}

TEST_F(RegistryTest, DamagedLinesAreSkipped) {
  RegValue v; v.text = u"kept";
  ASSERT_TRUE(RegistrySet(REG_ROOT_USERS, u"A", u"x", v));
  std::string text = MVTest::ReadFile(RegistryFile());
  // The bad lines go in front of the good one, so a reader that gave up at the first would lose
  // the value. They have no fields, an unknown root and data that is not hex.
  MVTest::WriteFile(RegistryFile(), "garbage line\n9\tA\tx\tstring\tbad root\n1\tB\ty\tbinary\tzz\n" + text);
  RegValue r;
  ASSERT_TRUE(RegistryGet(REG_ROOT_USERS, u"A", u"x", r));
  EXPECT_EQ(r.text, u"kept");
  EXPECT_FALSE(RegistryGet(REG_ROOT_CURRENT_USER, u"B", u"y", r));
}

TEST_F(RegistryTest, BadArgumentsFail) {
  RegValue v, r;
  EXPECT_FALSE(RegistrySet(REG_ROOT_USERS, u"", u"x", v));
  EXPECT_FALSE(RegistrySet(RegRoot(9), u"A", u"x", v));
  EXPECT_FALSE(RegistryGet(REG_ROOT_USERS, u"Nothing", u"x", r));
  // Directories can't be created under /proc, even by root, so the write must fail.
  SetRegistryFile("/proc/no/such/place/registry.txt");
  EXPECT_FALSE(RegistrySet(REG_ROOT_USERS, u"A", u"x", v));
}
} // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/os_file_version.h"
#include "file/fs_testing.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::P;

namespace {
typedef std::vector<uint8_t> Bytes;

void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// Offsets of the pieces in the image the builder makes.
constexpr size_t PE = 0x40, COFF = PE + 4, OPT = COFF + 20, RSRC = 0x200, VERSION = RSRC + 0x58;

// A minimal program file: one ".rsrc" section holding the version resource
// (type 16, name 1, language 0x409) whose root block carries the fixed
// record with file version major.minor.
Bytes MakePe(bool plus, uint32_t major, uint32_t minor) {
  Bytes b(0x400, 0);
  b[0] = 'M';
  b[1] = 'Z';
  Put32(b, 0x3C, PE);
  std::memcpy(&b[PE], "PE\0\0", 4);
  uint32_t opt_size = plus ? 0xF0 : 0xE0, dirs = plus ? 112 : 96;
  Put16(b, COFF, plus ? 0x8664 : 0x14C);
  Put16(b, COFF + 2, 1);
  Put16(b, COFF + 16, opt_size);
  Put16(b, OPT, plus ? 0x20B : 0x10B);
  Put32(b, OPT + dirs - 4, 16);
  Put32(b, OPT + dirs + 16, 0x1000); // the resource directory
  Put32(b, OPT + dirs + 20, 0x100);
  size_t sec = OPT + opt_size;
  std::memcpy(&b[sec], ".rsrc", 5);
  Put32(b, sec + 8, 0x100);  // virtual size
  Put32(b, sec + 12, 0x1000); // virtual address
  Put32(b, sec + 16, 0x200); // raw size
  Put32(b, sec + 20, RSRC);  // raw position
  // type 16 → name 1 → language 0x409 → data entry
  Put16(b, RSRC + 14, 1);
  Put32(b, RSRC + 16, 16);
  Put32(b, RSRC + 20, 0x80000018);
  Put16(b, RSRC + 0x18 + 14, 1);
  Put32(b, RSRC + 0x18 + 16, 1);
  Put32(b, RSRC + 0x18 + 20, 0x80000030);
  Put16(b, RSRC + 0x30 + 14, 1);
  Put32(b, RSRC + 0x30 + 16, 0x409);
  Put32(b, RSRC + 0x30 + 20, 0x48);
  Put32(b, RSRC + 0x48, 0x1058); // data RVA
  Put32(b, RSRC + 0x4C, 92);
  // VS_VERSIONINFO: lengths, type, key, padding, VS_FIXEDFILEINFO
  Put16(b, VERSION, 92);
  Put16(b, VERSION + 2, 52);
  const char* key = "VS_VERSION_INFO";
  for (size_t i = 0; key[i]; i++) Put16(b, VERSION + 6 + 2 * i, uint8_t(key[i]));
  Put32(b, VERSION + 40, 0xFEEF04BD);
  Put32(b, VERSION + 44, 0x10000);
  Put32(b, VERSION + 48, major << 16 | minor);
  return b;
}

Int VersionOf(const MVTest::TempDir& dir, const Bytes& b) {
  std::string path = dir.file("prog.exe");
  MVTest::WriteFile(path, std::string(b.begin(), b.end()));
  return FileVersion(P(path));
}

TEST(FileVersionTest, ReadsTheMajorVersion) {
  MVTest::TempDir dir;
  EXPECT_EQ(VersionOf(dir, MakePe(false, 7, 3)), 7);
  EXPECT_EQ(VersionOf(dir, MakePe(true, 65535, 1)), 65535);
  EXPECT_EQ(FileVersion(P(dir.file("missing.exe"))), -1);
  MVTest::WriteFile(dir.file("text.txt"), "MZ but nothing else");
  EXPECT_EQ(FileVersion(P(dir.file("text.txt"))), -1);
}

TEST(FileVersionTest, DamagedFilesGiveMinusOne) {
  MVTest::TempDir dir;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"not MZ", [](Bytes& b) { b[0] = 'X'; }},
      {"no PE signature", [](Bytes& b) { b[PE + 1] = 'X'; }},
      {"header beyond the end", [](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFF0); }},
      {"unknown optional header", [](Bytes& b) { Put16(b, OPT, 0x107); }},
      {"too few directories", [](Bytes& b) { Put32(b, OPT + 92, 2); }},
      {"directories past the optional header", [](Bytes& b) { Put16(b, COFF + 16, 100); }},
      {"no resources", [](Bytes& b) { Put32(b, OPT + 96 + 16, 0); }},
      {"resources outside every section", [](Bytes& b) { Put32(b, OPT + 96 + 16, 0x5000); }},
      {"no sections", [](Bytes& b) { Put16(b, COFF + 2, 0); }},
      {"many sections past the end", [](Bytes& b) { Put16(b, COFF + 2, 0xFFFF); Put32(b, OPT + 0xE0 + 12, 0x9000); }},
      {"no version type", [](Bytes& b) { Put32(b, RSRC + 16, 3); }},
      {"version type not a folder", [](Bytes& b) { Put32(b, RSRC + 20, 0x18); }},
      {"no name 1", [](Bytes& b) { Put32(b, RSRC + 0x18 + 16, 2); }},
      {"language is a folder", [](Bytes& b) { Put32(b, RSRC + 0x30 + 20, 0x80000048); }},
      {"directory offset far away", [](Bytes& b) { Put32(b, RSRC + 20, 0xFFFFFFFF); }},
      {"entry counts past the end",
       [](Bytes& b) { Put16(b, RSRC + 0x18 + 12, 0xFFFF); Put16(b, RSRC + 0x18 + 14, 0xFFFF); Put32(b, RSRC + 0x18 + 16, 2); }},
      {"data outside every section", [](Bytes& b) { Put32(b, RSRC + 0x48, 0x8000); }},
      {"value not the fixed record", [](Bytes& b) { Put16(b, VERSION + 2, 0); }},
      {"value of another size", [](Bytes& b) { Put16(b, VERSION + 2, 48); }},
      {"block shorter than its value", [](Bytes& b) { Put16(b, VERSION, 60); }},
      {"data shorter than the block", [](Bytes& b) { Put32(b, RSRC + 0x4C, 60); }},
      {"key without end", [](Bytes& b) { for (size_t i = VERSION + 6; i < VERSION + 92; i += 2) Put16(b, i, 'A'); }},
  };
  for (const Case& c : cases) {
    Bytes b = MakePe(false, 7, 0);
    c.damage(b);
    EXPECT_EQ(VersionOf(dir, b), -1) << c.what;
  }
}

TEST(FileVersionTest, TruncatedAndScrambledFilesAreReadSafely) {
  MVTest::TempDir dir;
  Bytes good = MakePe(false, 7, 0);
  for (size_t n = 0; n < VERSION + 52; n += 3) {
    Bytes b(good.begin(), good.begin() + n);
    EXPECT_EQ(VersionOf(dir, b), -1) << n;
  }
  std::mt19937 rng(5);
  for (int round = 0; round < 150; round++) {
    Bytes b = good;
    for (int k = 0; k < 4; k++) b[rng() % 0x2C0] = uint8_t(rng());
    Int v = VersionOf(dir, b);
    EXPECT_GE(v, -1);
    EXPECT_LE(v, 65535);
  }
}
} // namespace

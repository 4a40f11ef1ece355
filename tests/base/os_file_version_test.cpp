/*
 * Exercises FileVersion, which gives a program file's major version, or -1 when none can be read.
 * Each test starts from a small valid image, changes bytes at known offsets or cuts the image
 * short, writes it to a temporary folder and reads it back by path. The offsets must match the
 * layout of the built image: if that layout moves, the damage lands elsewhere and the cases no
 * longer test what their labels say.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/os_file_version.h"
#include "platform/visual_studio.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::P;

namespace {
typedef std::vector<uint8_t> Bytes;

void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
// Both halves go out low byte first, so 0x5000 is stored as 00 50 00 00. There is no bounds check:
// at + 3 must lie inside b.
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// Offsets of the pieces in the image the builder makes.
constexpr size_t PE = 0x40, COFF = PE + 4, OPT = COFF + 20, RSRC = 0x200, VERSION = RSRC + 0x58;

// The stand-ins' minimal program file, the layout above.
Bytes MakePe(bool plus, uint32_t major, uint32_t minor) { return Platform::ProgramImage(plus, major, minor); }

// Every call writes the same prog.exe, so a test with hundreds of images still leaves one file in
// its folder.
Int VersionOf(const MVTest::TempDir& dir, const Bytes& b) {
  std::string path = dir.file("prog.exe");
  MVTest::WriteFile(path, std::string(b.begin(), b.end()));
  return FileVersion(P(path));
}

// The minor numbers differ from the major ones, so mixing the two up would show. 65535 is the
// largest value a 16-bit major version can hold.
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
  // Each case damages a fresh image, so a -1 comes from that one change and not from an earlier
  // case.
  for (const Case& c : cases) {
    Bytes b = MakePe(false, 7, 0);
    c.damage(b);
    EXPECT_EQ(VersionOf(dir, b), -1) << c.what;
  }
}

TEST(FileVersionTest, TruncatedAndScrambledFilesAreReadSafely) {
  MVTest::TempDir dir;
  Bytes good = MakePe(false, 7, 0);
  // The lengths run 0, 3, 6 and so on up to 651, just short of VERSION + 52 = 0x258 + 52 = 652, so
  // each cut loses part of the version block.
  for (size_t n = 0; n < VERSION + 52; n += 3) {
    Bytes b(good.begin(), good.begin() + n);
    EXPECT_EQ(VersionOf(dir, b), -1) << n;
  }
  std::mt19937 rng(5);
  for (int round = 0; round < 150; round++) {
    Bytes b = good;
    // Up to four bytes change per round. They may miss everything that is read or hit the version
    // number itself, so only the range of the result can be checked. The fixed seed keeps the
    // rounds repeatable.
    for (int k = 0; k < 4; k++) b[rng() % 0x2C0] = uint8_t(rng());
    Int v = VersionOf(dir, b);
    EXPECT_GE(v, -1);
    EXPECT_LE(v, 65535);
  }
}
} // namespace

/*
 * Tests the pak tool from end to end: a real folder is packed with PakFolder, the pak is loaded,
 * and PakExtract writes it out again for comparison with the source. Other tests hand extraction
 * hostile or damaged paks and check what it refuses, what it reports and what remains on disk. The
 * folder tests share a fixture with a temporary directory, and faults injected into the platform's
 * file layer play the full disk. InitCRC32 has to run before checksums are computed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "platform/file_handle.h"
#include "mvpak/pak_tool.h"
#include "pak_test_util.h"
#include "testing/engine_text.h"
#include "testing/fuzz_regression.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::S8;
namespace fs = std::filesystem;

namespace {
// Cuts each character down to one char, which keeps ASCII text intact and garbles anything beyond
// it, so compare ASCII text through it.
std::string N(const Str& s) {
  std::string out;
  for (Int i = 0; i < s.length(); i++) out += char(s[i]);
  return out;
}

// Every file and folder under `root`, relative, with file contents.
std::vector<std::pair<std::string, std::string>> Tree(const std::string& root) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    std::string rel = fs::relative(e.path(), root).string();
    // A folder gets a fixed marker in place of contents, so an empty folder missing on one side
    // makes the comparison fail.
    out.emplace_back(rel, e.is_directory() ? "<dir>" : MVTest::ReadFile(e.path().string()));
  }
  // Directory iteration has no defined order, so two equal trees could otherwise give different
  // lists.
  std::sort(out.begin(), out.end());
  return out;
}
} // namespace

TEST(MvPak, FolderRoundTrip) {
  InitCRC32();
  MVTest::TempDir dir;
  std::string     in = dir.file("in");
  fs::create_directories(in + "/docs/deep");
  fs::create_directories(in + "/empty folder");
  MVTest::WriteFile(in + "/readme.txt", std::string(5000, 'r'));
  MVTest::WriteFile(in + "/docs/notes.md", "notes");
  MVTest::WriteFile(in + "/docs/deep/zero.bin", "");
  fs::create_directory_symlink("..", in + "/docs/loop"); // a cycle the walk must not follow
  Str error;
  ASSERT_TRUE(PakFolder(S8(in), S8(dir.file("t.pak")), COMPRESS_ZLIB, 9, true, error)) << N(error);

  Pak pak;
  ASSERT_TRUE(pak.load(S8(dir.file("t.pak"))));
  // The three are docs, empty folder and readme.txt; an entry wrapping the input folder would make
  // this 1.
  EXPECT_EQ(pak.rootFiles(), 3); // the folder's content is the root
  EXPECT_FALSE(pak.find(u"docs/loop"));
  EXPECT_EQ(pak.find(u"readme.txt")->dataCrc32, CRC32Mem(std::string(5000, 'r').data(), 5000));
  std::string listing = N(PakListing(pak));
  EXPECT_NE(listing.find("-C-       5000"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" docs\\deep\\zero.bin\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("D--"), std::string::npos) << listing;

  Str refused;
  ASSERT_TRUE(PakExtract(pak, S8(dir.file("out")), refused, error)) << N(error);
  EXPECT_FALSE(refused.is());
  // The pak left the link out, but the tree walk would list it in the source, so it goes before
  // the comparison.
  fs::remove(in + "/docs/loop");
  EXPECT_EQ(Tree(dir.file("out")), Tree(in));
}

TEST(MvPak, SafePaths) {
  const std::pair<CChar*, Bool> cases[] = {
      {u"a.txt", true},        {u"dir\\sub/file.bin", true}, {u"..a\\b..", true},      {u"a...b", true},
      {u"", false},            {u"..", false},               {u"a\\..\\..\\x", false}, {u"a/../b", false},
      {u"./a", false},         {u"/etc/passwd", false},      {u"\\\\server\\x", false}, {u"a//b", false},
      {u"a\\", false},         {u"C:", false},               {u"C:\\x", false},        {u"c:x", false},
  };
  for (auto& [path, ok] : cases) EXPECT_EQ(PakSafePath(path), ok) << N(path);
}

TEST(MvPak, ExtractionStaysInsideTheTarget) {
  using namespace PakTest;
  MVTest::TempDir dir;
  // Hostile names, some carrying separators inside one entry's own name.
  std::string bytes = Build(2, 6,
                            {E(u"..", -1, 6, 1, {}, PAK_FILE_FOLDER), E(u"/abs.txt", -1, 0, 0, "abs"),
                             E(u"C:", -1, 0, 0, "drive"), E(u"a/../../up.txt", -1, 0, 0, "up"),
                             E(u"ok.txt", -1, 0, 0, "fine"), E(u"x\\..\\..\\win.txt", -1, 0, 0, "win"),
                             E(u"evil.txt", 0, 0, 0, "evil")});
  Pak         pak;
  ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size())));
  // The target lies two levels down, so a climb out of it, such as a/../../up.txt landing in box,
  // still ends inside the temporary directory, where the test can see it.
  std::string target = dir.file("box/out");
  Str         refused, error;
  ASSERT_TRUE(PakExtract(pak, S8(target), refused, error)) << N(error);
  // Listing from the top of the temporary directory, not from the target, is what reveals a file
  // written beside the target.
  EXPECT_EQ(Tree(dir.path()), (std::vector<std::pair<std::string, std::string>>{
                                  {"box", "<dir>"}, {"box/out", "<dir>"}, {"box/out/ok.txt", "fine"}}));
  // Refused entries are listed one to a line. evil.txt has a harmless name of its own but lies in
  // the refused folder, so it appears as ..\evil.txt.
  std::string r = N(refused);
  for (const char* name : {"..\n", "/abs.txt", "C:", "a/../../up.txt", "x\\..\\..\\win.txt", "..\\evil.txt"})
    EXPECT_NE(r.find(name), std::string::npos) << name << " in:\n" << r;
}

// --- creating from a real folder: names, links, the pak's own place ---

namespace {
// Fixture for tests that pack a real folder, `in`. The temporary directory around it also holds
// files that must stay outside the folder. Members are initialized in declaration order, so dir
// has to stay above in.
struct MvPakFolder : testing::Test {
  void SetUp() override { InitCRC32(); }
  MVTest::TempDir dir;
  std::string     in = dir.file("in");

  void write(const std::string& rel, const std::string& bytes) {
    // Opening a file does not create its parents. On POSIX fs::path splits at / alone, so a
    // backslash in rel stays part of the name.
    fs::create_directories(fs::path(in + "/" + rel).parent_path());
    ASSERT_TRUE(MVTest::WriteFile(in + "/" + rel, bytes));
  }
  // The temporary file a creation of `pak` writes.
  static bool LeftOver(const std::string& pak) { return MVTest::Exists(MVTest::Txt(PakTempName(S8(pak)))); }
};
} // namespace

TEST_F(MvPakFolder, CreationCases) {
  struct Case {
    const char*              what;
    void (*setup)(MvPakFolder& t);
    Bool                     ok;
    std::vector<std::string> said;     // in the error (failures) or the warnings
    Int                      skipped;  // warnings counted in the summary
    std::vector<const char*> present = {}; // entries of the pak
    std::vector<const char*> absent = {};
  } cases[] = {
      {"names differing only in case", [](MvPakFolder& t) {
         // There are two clashes, one at the root and one in a subfolder: the error has to name
         // both pairs, not stop at the first.
         t.write("Readme.txt", "1"), t.write("README.txt", "2"), t.write("sub/x.bin", "3"), t.write("sub/X.bin", "4");
         t.write("fine.txt", "5");
       }, false, {"'Readme.txt'", "'README.txt'", "'sub/x.bin'", "'sub/X.bin'", "the names differ only in case"}, 0},
      {"a backslash in a name", [](MvPakFolder& t) { t.write("a\\b.txt", "x"); }, false,
       {"'a\\b.txt': the name holds \"\\\", the separator of folders in a pak"}, 0},
      {"a name that is not UTF-8", [](MvPakFolder& t) { t.write("sub/bad\xFF.txt", "x"); }, false,
       {"'sub/bad\\xFF.txt': the name is not valid UTF-8"}, 0},
      {"a first name like a drive", [](MvPakFolder& t) { t.write("C:/x.txt", "x"), t.write("ok/D:", "y"); }, false,
       {"'C:': extraction would take the name for a drive"}, 0},
      {"a drive-like name deeper down", [](MvPakFolder& t) { t.write("ok/D:", "y"); }, true, {}, 0, {"ok/D:"}},
      {"a link to nothing", [](MvPakFolder& t) {
         t.write("kept.txt", "k");
         fs::create_symlink(t.dir.file("nowhere"), t.in + "/dead");
       }, true, {"skipped 'dead': a symbolic link to nothing"}, 1, {"kept.txt"}, {"dead"}},
      {"links to a file and to a folder are followed", [](MvPakFolder& t) {
         t.write("kept.txt", "k");
         ASSERT_TRUE(MVTest::WriteFile(t.dir.file("x.txt"), "outside file"));
         fs::create_directories(t.dir.file("outdir/deep"));
         ASSERT_TRUE(MVTest::WriteFile(t.dir.file("outdir/deep/y.txt"), "outside folder"));
         fs::create_symlink(t.dir.file("x.txt"), t.in + "/file-link");
         fs::create_directory_symlink(t.dir.file("outdir"), t.in + "/dir-link");
       }, true, {}, 0, {"kept.txt", "file-link", "dir-link/deep/y.txt"}},
      {"a link loop", [](MvPakFolder& t) {
         t.write("sub/a.txt", "a");
         // The .. is resolved from sub, so the link leads to the packed folder itself, which holds
         // sub; following it would go round without end.
         fs::create_directory_symlink("..", t.in + "/sub/up");
       }, true, {"skipped 'sub/up': a link to a folder it lies in"}, 1, {"sub/a.txt"}, {"sub/up"}},
      {"the pak inside the folder it packs", [](MvPakFolder& t) {
         t.write("a.txt", "a");
         t.write("self.pak.77.tmp", "an interrupted creation's leftover");
         t.write("self.pak.tmp.txt", "kept: not a temporary file of the pak");
         Str error;
         // A first creation puts a finished self.pak into the folder, so that the one under test
         // finds an old pak of its own name to leave out and replace.
         ASSERT_TRUE(PakFolder(S8(t.in), S8(t.in + "/self.pak"), COMPRESS_NONE, 0, false, error)) << N(error);
       }, true, {}, 0, {"a.txt", "self.pak.tmp.txt"}, {"self.pak", "self.pak.77.tmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one directory, so it is emptied for each; otherwise names from one case
    // would turn up in the next.
    fs::remove_all(dir.path());
    fs::create_directories(in);
    c.setup(*this);
    std::string   pak = in + "/self.pak";
    PakToolReport report;
    Str           error;
    ASSERT_EQ(PakFolder(S8(in), S8(pak), COMPRESS_ZLIB, 6, true, report, error), c.ok) << N(error);
    std::string said = N(c.ok ? report.warnings : error);
    for (const std::string& s : c.said) EXPECT_NE(said.find(s), std::string::npos) << s << " in:\n" << said;
    EXPECT_EQ(report.skipped, c.skipped);
    EXPECT_FALSE(LeftOver(pak));
    if (!c.ok) {
      EXPECT_FALSE(MVTest::Exists(pak));
      continue;
    }
    Pak p;
    ASSERT_TRUE(p.load(S8(pak)));
    for (const char* e : c.present) EXPECT_TRUE(p.find(S8(e))) << e;
    for (const char* e : c.absent) EXPECT_FALSE(p.find(S8(e))) << e;
    // The count is the size of the whole pak file, tables included, not the sum of the stored
    // data.
    EXPECT_EQ(report.bytesOut, I64(MVTest::ReadFile(pak).size()));
  }
}

// --- extraction: damaged entries and failed writes leave no file behind ---

TEST_F(MvPakFolder, ExtractionChecksAndCleansUp) {
  write("a.txt", std::string(3000, 'a'));
  write("b/b.txt", "bravo");
  std::string   pak = dir.file("t.pak");
  PakToolReport made;
  Str           error;
  ASSERT_TRUE(PakFolder(S8(in), S8(pak), COMPRESS_NONE, 0, true, made, error)) << N(error);
  EXPECT_EQ(made.files, 2);
  // 3000 bytes of a.txt plus the 5 of bravo.
  EXPECT_EQ(made.bytesIn, 3005);

  struct Case {
    const char* what;
    Bool        flip;        // one byte of a.txt's data changed in the pak
    Int         full_disk;   // writes failing with ENOSPC
    Bool        ok;
    std::string said;        // in the damaged list, or in the error
    Int         files;       // written
  } cases[] = {
      {"a sound pak", false, 0, true, "", 2},
      {"a changed byte", true, 0, true, "a.txt: CRC-32 mismatch (stored ", 1},
      {"a full disk", false, 1, false, "/out/a.txt': No space left on device", 0},
  };
  // The cases overwrite the pak file, so each starts again from this untouched copy in memory.
  const std::string sound = MVTest::ReadFile(pak);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = sound;
    Pak         p;
    ASSERT_TRUE(p.loadMem(sound.data(), Int(sound.size())));
    // Entry offsets count from dataStart. The pak is uncompressed, so byte 1000 of the 3000 is a
    // plain 'a' (0x61), which the XOR turns into 'A' (0x41): the sizes still fit, and the checksum
    // is what gives the change away.
    if (c.flip) bytes[size_t(p.dataStart() + p.find(u"a.txt")->dataOffset + 1000)] ^= 0x20;
    ASSERT_TRUE(MVTest::WriteFile(pak, bytes));
    ASSERT_TRUE(p.load(S8(pak)));
    fs::remove_all(dir.file("out"));
    // Armed right before the extraction, so that the failing write falls on a.txt and not on the
    // test's own preparations.
    if (c.full_disk) Platform::FileFaults().failNext("FileWrite", c.full_disk, ENOSPC);
    PakToolReport report;
    Str           why;
    EXPECT_EQ(PakExtract(p, S8(dir.file("out")), report, why), c.ok);
    Platform::FileFaults().clear();
    std::string said = N(c.ok ? report.damaged : why);
    // An empty text is found in any string, so the sound pak passes here and is judged by the
    // counts below.
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(report.files, c.files);
    EXPECT_EQ(MVTest::Exists(dir.file("out/a.txt")), c.files == 2);
    if (c.ok) {
      EXPECT_EQ(MVTest::ReadFile(dir.file("out/b/b.txt")), "bravo");
      // 3000 + 5 bytes, or just the 5 of b.txt: the bytes of a file that was dropped as damaged do
      // not count.
      EXPECT_EQ(report.bytesOut, c.files == 2 ? 3005 : 5);
    }
  }
}

// An interrupt while a file is written removes it, and the program ends as
// the signal would have ended it.
TEST_F(MvPakFolder, InterruptRemovesThePartialFile) {
  std::string partial = dir.file("half-written.pak.4242.tmp");
  ASSERT_TRUE(MVTest::WriteFile(partial, "partial"));
  // The child is forked, so that it removes this test's own file.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // The threadsafe style would start the program anew and run this test from its top, with another
  // temporary directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (int sig : {SIGINT, SIGTERM}) {
    // KilledBySignal demands death by the signal itself; a handler that removed the file and then
    // called exit would fail here.
    EXPECT_EXIT(
        {
          static std::string path;
          path = partial;
          PakToolCatchInterrupts();
          PakToolPartialFile = path.c_str();
          std::raise(sig);
        },
        testing::KilledBySignal(sig), "");
    EXPECT_FALSE(MVTest::Exists(partial));
    ASSERT_TRUE(MVTest::WriteFile(partial, "partial"));
  }
  GTEST_FLAG_SET(death_test_style, style);
  // The forked child set its own copy of the pointer; the parent's was not touched.
  EXPECT_EQ(PakToolPartialFile.load(), nullptr); // outside a create or an extract
}

TEST(MvPak, CreateOptions) {
  struct Case {
    std::vector<std::string> args;
    const char*              error; // null: accepted
    // The defaults also fill the rejected cases, whose options are not compared.
    COMPRESS_TYPE            compress = COMPRESS_NONE;
    Int                      level = 9;
    Bool                     crc = false;
  } cases[] = {
      {{}, null, COMPRESS_NONE, 9, false},
      {{"-c", "lzma", "-l", "0", "--crc"}, null, COMPRESS_LZMA, 0, true},
      {{"-l", "7", "-c", "rle"}, null, COMPRESS_RLE, 7, false},
      {{"-c", "gzip"}, "unknown compression method 'gzip' (use none, zlib, lzma, snappy or rle)"},
      {{"-c", "ZLIB"}, "unknown compression method 'ZLIB'"},
      {{"-l", "10"}, "the level must be a whole number from 0 to 9, not '10'"},
      {{"-l", "-1"}, "not '-1'"},
      {{"-l", "fast"}, "not 'fast'"},
      {{"-l", ""}, "not ''"},
      {{"-l", "5x"}, "not '5x'"},
      {{"-c"}, "option -c needs a value"},
      {{"--crc", "-l"}, "option -l needs a value"},
      {{"--fast"}, "unknown option '--fast'"},
  };
  for (const Case& c : cases) {
    PakCreateOptions options;
    std::string      error;
    std::string      shown = c.args.empty() ? "(none)" : c.args[0];
    ASSERT_EQ(ParsePakCreateOptions(c.args, options, error), !c.error) << shown << ": " << error;
    if (c.error) {
      // A part of the message is enough, which lets the later cases of a kind give just the quoted
      // value.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(options.compress, c.compress) << shown;
    EXPECT_EQ(options.level, c.level) << shown;
    EXPECT_EQ(options.crc, c.crc) << shown;
  }
}

// The fuzzer's paks: extraction never reports a file it did not leave whole,
// never replaces or removes one it wrote, and writes no name a file cannot
// have; each refused entry is named with its reason.
TEST(MvPak, ExtractionKeepsTheFirstFileOfAPathAndRefusesLoneSurrogates) {
  InitCRC32();
  struct Case {
    const char* input;
    // A value of -1 leaves the number open, and just the agreement of report and disk is checked.
    Int         files; // reported, and on disk
    const char* damaged;
  } cases[] = {
      {"duplicate-path.pak", -1, "a second entry of this path"},
      {"damaged-duplicate-deletes.pak", 1, "a second entry of this path"},
      {"lone-surrogate-name.pak", -1, "unpaired surrogate"},
  };
  for (const Case& c : cases) {
    MVTest::TempDir   dir;
    const std::string bytes = MVTest::FuzzRegression(std::string("mvpak_extract/") + c.input);
    Pak               pak;
    ASSERT_TRUE(pak.loadMem(bytes.data(), Int(bytes.size()))) << c.input;
    PakToolReport report;
    Str           error;
    ASSERT_TRUE(PakExtract(pak, S8(dir.file("out")), report, error)) << c.input << ": " << N(error);
    Int on_disk = 0;
    for (auto& e : fs::recursive_directory_iterator(dir.file("out"))) {
      if (!e.is_regular_file()) continue;
      on_disk++;
      // EF BF BD is U+FFFD in UTF-8, the character a lossy conversion puts in place of an unpaired
      // surrogate, so finding it means a bad name was written after all.
      EXPECT_EQ(e.path().string().find("\xEF\xBF\xBD"), std::string::npos) << c.input << ": U+FFFD written";
    }
    EXPECT_EQ(report.files, on_disk) << c.input;
    if (c.files >= 0) {
      EXPECT_EQ(on_disk, c.files) << c.input;
    }
    EXPECT_NE(MVTest::Txt(report.damaged).find(c.damaged), std::string::npos) << c.input << ": "
                                                                              << MVTest::Txt(report.damaged);
  }
}

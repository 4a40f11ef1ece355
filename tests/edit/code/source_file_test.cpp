/*
 * Runs sources through real files in a temporary folder, in both directions. Loading turns bytes
 * of several encodings into lines and sets the path, time, language and read-only state; saving
 * turns the lines into exact bytes again, and when it fails it has to leave file, source and
 * folder as they were. The recording host of the fixture collects the messages and requests made
 * on the way; it only appends, so tests clear its calls before the step they look at.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "file/file_info.h"
#include "source_fixture.h"
#include "testing/date.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace MVTest;
namespace fs = std::filesystem;

namespace {
using SourceFileTest = SourceTest;

struct LoadRow {
  std::string              name, bytes;
  std::vector<std::string> lines; // UTF-8
  bool                     read_only_by_null;
};

// Low byte first, behind the mark FF FE: U+03A9 becomes A9 03.
std::string Utf16Bytes(const std::u16string& s) {
  std::string b = "\xFF\xFE";
  for (char16_t c : s) b += char(c & 0xFF), b += char(c >> 8);
  return b;
}
} // namespace

TEST_F(SourceFileTest, ReadingTurnsBytesIntoLines) {
  // A tab becomes three spaces, and a CR without LF vanishes like other control characters. Bytes
  // without a mark that are not valid UTF-8 are read as code page 1252: ED A0 80 gives U+00ED,
  // U+00A0 and U+20AC. After a mark the encoding is fixed, so missing bytes count as 0 instead, as
  // with the lone "c" after the UTF-16 "ab". A null ends the text, and later lines are dropped
  // with the rest of its own.
  const LoadRow rows[] = {
      {"CR LF", "a\r\nb", {"a", "b"}, false},
      {"LF", "a\nb", {"a", "b"}, false},
      {"final LF", "a\nb\n", {"a", "b", ""}, false},
      {"empty", "", {}, false},
      {"one LF", "\n", {"", ""}, false},
      {"tab", "\ta\tb", {"   a   b"}, false},
      {"control characters", "a\fb\rc\x01\x1F" "d", {"abcd"}, false},
      {"CR only", "a\rb\rc\r", {"abc"}, false},
      {"UTF-8 mark", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nx", {"caf\xC3\xA9", "x"}, false},
      {"UTF-16 mark", Utf16Bytes(u"\u03A9\r\nz"), {"\xCE\xA9", "z"}, false},
      {"UTF-16 odd byte", Utf16Bytes(u"ab") + "c", {"abc"}, false},
      {"UTF-8 without a mark", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"}, false},
      {"code page 1252", "caf\xE9 \x80", {"caf\xC3\xA9 \xE2\x82\xAC"}, false},
      {"overlong UTF-8 is not UTF-8", "\xC0\xAF", {"\xC3\x80\xC2\xAF"}, false},
      {"surrogate in UTF-8 is not UTF-8", "\xED\xA0\x80", {"\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, false},
      {"cut UTF-8 is not UTF-8", "a\xC3", {"a\xC3\x83"}, false},
      {"cut UTF-8 after a mark", "\xEF\xBB\xBF" "a\xE2\x82", {"a\xE2\x82\x80"}, false}, // U+2080: the missing byte reads as 0
      {"NUL", std::string("ab\0cd\nef", 8), {"ab"}, true},
      {"NUL first", std::string("\0x", 2), {}, true},
      {"unterminated", "\"abc\n/* open\n'x\\", {"\"abc", "/* open", "'x\\"}, false},
  };
  TempDir dir;
  for (const LoadRow& r : rows) {
    SCOPED_TRACE(r.name);
    WriteFile(dir.file("a.mv"), r.bytes);
    Edit::Source src;
    host.calls.clear();
    ASSERT_TRUE(src.load(P(dir.file("a.mv"))));
    EXPECT_EQ(SourceLines(src), r.lines);
    EXPECT_EQ(src.read_only, r.read_only_by_null);
    EXPECT_EQ(host.messages(), r.read_only_by_null
                                   ? std::vector<std::string>{"a.mv|File contains a null character and was opened read-only"}
                                   : std::vector<std::string>{});
    EXPECT_FALSE(src.modified());
    EXPECT_FALSE(src.cpp);
    for (Int y = 0; y < src.lines.elms(); y++) EXPECT_EQ(src.lines[y].types.elms(), src.lines[y].length());
  }
}

TEST_F(SourceFileTest, HostileFilesLoadWithoutOverReadOrHang) {
  TempDir dir;
  std::string big(1 << 20, 'x');
  big[1000] = '"'; // an unterminated string over a megabyte
  std::vector<std::string> files = {big, std::string(1 << 20, '\\'), std::string(100000, '\r'),
                                    std::string(1 << 16, '\n')};
  // Sizes run from 20997 to 27976 bytes. The two files after these have an odd count behind their
  // mark, which cuts the last UTF-16 unit in half.
  for (unsigned seed = 1; seed <= 8; seed++) files.push_back(RandomBytes<std::string>(20000 + seed * 997, seed));
  files.push_back("\xFF\xFE" + RandomBytes<std::string>(4001, 77));
  files.push_back("\xEF\xBB\xBF" + RandomBytes<std::string>(4001, 78));
  for (size_t i = 0; i < files.size(); i++) {
    WriteFile(dir.file("x.h"), files[i]);
    Edit::Source src;
    EXPECT_TRUE(src.load(P(dir.file("x.h")))) << i;
    EXPECT_TRUE(src.cpp);
    Int chars = 0;
    for (Int y = 0; y < src.lines.elms(); y++) {
      chars += src.lines[y].length();
      ASSERT_EQ(src.lines[y].types.elms(), src.lines[y].length()) << i;
    }
    // A tab is the widest growth, one byte to three characters, so a larger total would mean
    // characters that did not come from the file.
    EXPECT_LE(chars, Int(files[i].size()) * 3) << i;
  }
  WriteFile(dir.file("x.h"), big);
  Edit::Source src;
  ASSERT_TRUE(src.load(P(dir.file("x.h"))));
  ASSERT_EQ(src.lines.elms(), 1);
  EXPECT_EQ(src.lines[0].length(), 1 << 20);
  // The 1000 x before the quote are one token, and the unterminated string from the quote to the
  // end of the line is the other.
  EXPECT_EQ(src.tokens.elms(), 2);

  Edit::Source missing;
  missing.lines.New().setText(u"old");
  EXPECT_FALSE(missing.load(P(dir.file("none.mv"))));
  EXPECT_EQ(missing.lines.elms(), 0);
}

TEST_F(SourceFileTest, SavingWritesExactBytes) {
  struct Row {
    std::vector<std::string> lines;
    std::string              bytes;
  };
  // CR LF stands between lines and not after the last, so a final line break takes an empty last
  // line. No lines and one empty line both give an empty file.
  const Row rows[] = {
      {{"a", "b"}, "a\r\nb"},
      {{"a", "b", ""}, "a\r\nb\r\n"},
      {{}, ""},
      {{""}, ""},
      {{"int x;", "   y = 1;"}, "int x;\r\n   y = 1;"},
      {{"caf\xC3\xA9"}, "\xEF\xBB\xBF" "caf\xC3\xA9"},            // above 127: UTF-8 with a mark
      {{"x", "\xF0\x9F\x98\x80"}, "\xEF\xBB\xBF" "x\r\n\xF0\x9F\x98\x80"},
      {{"~\x7F"}, "~\x7F"},                                       // 127 is not above it
  };
  TempDir dir;
  for (const Row& r : rows) {
    Edit::Source src;
    FillSource(src, r.lines);
    ASSERT_TRUE(src.save(P(dir.file("out.mv"))));
    EXPECT_EQ(ReadFile(dir.file("out.mv")), r.bytes) << r.bytes;
    EXPECT_FALSE(Exists(dir.file("out.mv~0.tmp")));
  }

  // A file read and written again: line breaks become CR LF, tabs spaces.
  WriteFile(dir.file("in.mv"), "a\n\tb\r\nc\n");
  Edit::Source src;
  ASSERT_TRUE(src.load(P(dir.file("in.mv"))));
  ASSERT_TRUE(src.save());
  // Reading gave four lines, "a", "   b", "c" and an empty one, and the empty one is what puts the
  // last CR LF here.
  EXPECT_EQ(ReadFile(dir.file("in.mv")), "a\r\n   b\r\nc\r\n");
}

TEST_F(SourceFileTest, PathsModesTimesAndTheHost) {
  TempDir dir;
  fs::create_directories(dir.file("one/two"));
  WriteFile(dir.file("one/two/Code.MV"), "x");
  Edit::Source src;
  ASSERT_TRUE(src.load(P(dir.file("one/two/Code.MV"))));
  std::string stored = dir.file("one/two/Code.MV");
  // The temporary path has slashes, the stored one backslashes; FileInfo and save() below work
  // from the stored form and still have to find the file.
  std::replace(stored.begin(), stored.end(), '/', '\\');
  EXPECT_EQ(Txt(src.path), stored); // kept with the engine's separator
  EXPECT_EQ(Txt(src.title), "Code.MV");
  EXPECT_FALSE(src.cpp); // "mv" in any case
  FileInfo info(src.path);
  EXPECT_EQ(Compare(src.modify_time, info.modifyTimeUTC), 0);

  // Saving goes back to the same file through the stored path.
  src.lines[0].insert(1, u"yz", TOKEN_NONE);
  src.parse(0, 1);
  src.undoPush(0);
  ASSERT_TRUE(src.save());
  EXPECT_EQ(ReadFile(dir.file("one/two/Code.MV")), "xyz");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1); // no stray file
  EXPECT_FALSE(src.modified());
  EXPECT_EQ(src.undo_kind, 0);
  // The file's time is the source's.
  EXPECT_EQ(Compare(FileInfo(src.path).modifyTimeUTC, src.modify_time), 0);

  struct Ext {
    const char* name;
    bool        cpp;
  };
  // Only the last extension counts, and anything but mv means C++: a.mv.h is C++, and so is a name
  // without an extension.
  for (const Ext& e : {Ext{"a.h", true}, Ext{"a.cpp", true}, Ext{"noext", true}, Ext{"a.mv", false}, Ext{"a.mv.h", true}}) {
    WriteFile(dir.file(e.name), "");
    Edit::Source s;
    ASSERT_TRUE(s.load(P(dir.file(e.name))));
    EXPECT_EQ(s.cpp, e.cpp) << e.name;
    EXPECT_EQ(s.lines.elms(), 0);
  }

  // A read-only file opens read-only.
  WriteFile(dir.file("ro.mv"), "r");
  fs::permissions(dir.file("ro.mv"), fs::perms(0444));
  Edit::Source ro;
  ASSERT_TRUE(ro.load(P(dir.file("ro.mv"))));
  EXPECT_TRUE(ro.read_only);

  // Saving a header re-parses the project; a source without a path asks for one.
  Edit::Source h;
  FillSource(h, {"int a;"}, true);
  h.header = true;
  host.calls.clear();
  ASSERT_TRUE(h.save(P(dir.file("h.h"))));
  EXPECT_EQ(host.calls, std::vector<std::string>{"reparse 1"});
  Edit::Source untitled;
  host.calls.clear();
  EXPECT_FALSE(untitled.save());
  EXPECT_EQ(host.calls, std::vector<std::string>{"openSaveDialog"});
}

TEST_F(SourceFileTest, SavingKeepsPermissionBits) {
  TempDir dir;
  // The modes differ, so no single mode given to a newly created file could pass for all of them.
  for (fs::perms p : {fs::perms(0640), fs::perms(0755), fs::perms(0600)}) {
    WriteFile(dir.file("p.mv"), "old");
    fs::permissions(dir.file("p.mv"), p);
    Edit::Source src;
    ASSERT_TRUE(src.load(P(dir.file("p.mv"))));
    src.lines[0].setText(u"new");
    ASSERT_TRUE(src.save());
    EXPECT_EQ(ReadFile(dir.file("p.mv")), "new");
    EXPECT_EQ(fs::status(dir.file("p.mv")).permissions(), p);
  }
}

TEST_F(SourceFileTest, AFailedSaveLeavesTheFileAndTheSourceAsTheyWere) {
  TempDir dir;
  const std::string old = "old text\r\nkept";
  // The file must hold the old text beforehand. Path, undo_saved and modified() are noted before
  // the save and may not move: a source that counted as saved would hide that its text is not on
  // disk. The folder is searched for names with '~', the character a temporary beside the target
  // would carry.
  auto check_failure = [&](Edit::Source& src, const std::string& file, const char* why) {
    SCOPED_TRACE(why);
    host.calls.clear();
    Str  path = src.path;
    Int  saved = src.undo_saved;
    bool modified = src.modified();
    EXPECT_FALSE(src.save(P(file)));
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_EQ(host.messages(), std::vector<std::string>{"Error|Error saving to " + file});
    EXPECT_EQ(src.path, path);
    EXPECT_EQ(src.undo_saved, saved);
    EXPECT_EQ(src.modified(), modified);
    for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
      EXPECT_EQ(e.path().string().find('~'), std::string::npos) << "left behind: " << e.path();
  };
  // 2000 lines of 100 characters joined by CR LF make 203998 bytes, far beyond the limit of 4096
  // below.
  std::vector<std::string> text(2000, std::string(100, 'n'));

  // Writing stops half-way (the file-size limit stands in for a full disk).
  WriteFile(dir.file("a.mv"), old);
  {
    Edit::Source src;
    ASSERT_TRUE(src.load(P(dir.file("a.mv"))));
    for (const std::string& l : text) src.lines.New().setText(P(l));
    src.parse(0, -1);
    src.undoPush(0);
    rlimit saved_limit;
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    rlimit small = saved_limit;
    // Only the soft limit drops, so it can be raised again without privileges.
    small.rlim_cur = 4096;
    // SIGXFSZ ends the process by default; when it is ignored, the write returns an error instead.
    // It is ignored before the limit falls and restored after the limit is back.
    auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    check_failure(src, dir.file("a.mv"), "write cut short");
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previous_handler);
  }

  // A read-only file is not replaced.
  {
    // POSIX lets a rename replace a read-only file in a writable folder, so a save by way of a
    // temporary has to look at the file's own permissions. This source has no path and must still
    // have none afterwards.
    fs::permissions(dir.file("a.mv"), fs::perms(0444));
    Edit::Source src;
    FillSource(src, text);
    check_failure(src, dir.file("a.mv"), "read-only file");
    fs::permissions(dir.file("a.mv"), fs::perms(0644));
  }

  // A folder that cannot be written (not for an administrator, who may).
  if (geteuid() != 0) {
    fs::create_directories(dir.file("locked"));
    WriteFile(dir.file("locked/a.mv"), old);
    // The file itself stays writable, so the refusal comes from the folder, where no new file can
    // be made. The folder is made writable again below because its entries could not be deleted
    // otherwise.
    fs::permissions(dir.file("locked"), fs::perms(0555));
    Edit::Source src;
    FillSource(src, text);
    check_failure(src, dir.file("locked/a.mv"), "read-only folder");
    fs::permissions(dir.file("locked"), fs::perms(0755));
  }
}

TEST_F(SourceFileTest, DiscardingChangesReadsTheFileAgain) {
  TempDir dir;
  WriteFile(dir.file("d.mv"), "disk");
  Edit::Source src;
  ASSERT_TRUE(src.load(P(dir.file("d.mv"))));
  // An undo step and an edit are both in place, so discarding has a history to drop as well as a
  // text to replace.
  src.undoPush(1);
  src.lines[0].setText(u"edited");
  src.parse(0, 1);
  ASSERT_TRUE(src.modified());
  src.discardChanges();
  EXPECT_EQ(SourceLines(src), std::vector<std::string>{"disk"});
  EXPECT_EQ(src.undos.elms(), 0);
  EXPECT_FALSE(src.modified());
}

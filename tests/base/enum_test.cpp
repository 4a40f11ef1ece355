/*
 * Exercises named enumerations through their three forms: the binary stream, the binary file with
 * its ENUM tag, and the C header text that is read and written by loadH and saveH. Helpers build
 * the binary form by hand, so loading is tested apart from saving and can be given damaged data.
 * The fixture counts memory blocks around each test and empties the enumeration cache before
 * comparing, so a leak in any test fails it. The last tests convert a whole folder of headers and
 * look at the files, the time stamps, the generated include list and the returned messages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/cache.h"
#include "base/date_time.h"
#include "base/enum.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "testing/engine_text.h"
#include "testing/fuzz_regression.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace {
typedef std::vector<unsigned char> Bytes;

// Names are stored in fixed fields of 64 bytes filled up with zeros. A name of 64 characters or
// more fills the field and leaves no terminator, which one of the tests below relies on.
void PutName(Bytes& b, const std::string& name) {
  unsigned char field[64] = {};
  std::memcpy(field, name.data(), name.size() < 64 ? name.size() : 64);
  b.insert(b.end(), field, field + 64);
}
// Copies the integer in the machine's own byte order; the damaged counts further down are written
// as little-endian bytes.
void PutInt(Bytes& b, int v) {
  unsigned char x[4];
  std::memcpy(x, &v, 4);
  b.insert(b.end(), x, x + 4);
}

// The stored form of an enumeration with these elements in value order and
// this order (sorted indexes when empty).
Bytes Stored(const std::string& name, const std::vector<std::string>& elms, std::vector<int> order) {
  // The first two bytes are the version. The name follows at offset 2, the count at 66 and the
  // elements from 70, then one integer per entry of the order. Tests that damage the count depend
  // on offset 66.
  Bytes b = {0, 0};
  PutName(b, name);
  PutInt(b, int(elms.size()));
  for (const std::string& e : elms) PutName(b, e);
  for (int i : order) PutInt(b, i);
  return b;
}
const std::vector<std::string> COLORS = {"RED", "green", "Blue"};
const std::vector<int>         COLORS_ORDER = {2, 1, 0}; // Blue, green, RED

// Reads from the bytes in memory. This stream form has no ENUM tag; that belongs to the file form,
// which is loaded by name.
Bool Load(Enum& e, const Bytes& b) {
  File f(b.data(), UInt(b.size()));
  return e.load(f);
}

std::string FileText(const std::string& path) { return MVTest::ReadFile(path); }

class EnumTest : public testing::Test {
 protected:
  void SetUp() override { blocks = App.memBlocks; }
  void TearDown() override {
    // Cached enumerations own memory blocks too, so they have to go before the count is compared.
    // The objects local to the test body are already destroyed at this point.
    DelEnumCache();
    EXPECT_EQ(App.memBlocks, blocks);
  }
  Int blocks = 0;
};

// Lookup ignores case but needs the whole name, so blu does not find Blue. The result is the
// element's position in the enumeration, not its place in the sorted order.
TEST_F(EnumTest, StoredFormLoadsAndFinds) {
  Enum e;
  ASSERT_TRUE(Load(e, Stored("COLOR", COLORS, COLORS_ORDER)));
  EXPECT_STREQ(e.name, "COLOR");
  EXPECT_EQ(e.elms(), 3);
  EXPECT_EQ(Elms(e), 3);
  EXPECT_STREQ(e.elm(1).name, "green");
  EXPECT_EQ(e.elm(), &e.elm(0));
  EXPECT_EQ(e.find("red"), 0);
  EXPECT_EQ(e.find("GREEN"), 1);
  EXPECT_EQ(e.find("blue"), 2);
  EXPECT_EQ(e.find("blu"), -1);
  EXPECT_EQ(e.find(""), -1);
  EXPECT_EQ(e("Blue"), 2);

  // Saved again byte for byte.
  File out;
  out.writeMem();
  EXPECT_TRUE(e.save(out));
  Bytes again(size_t(out.size()));
  // Writing leaves the position at the end, so it goes back to the start before the bytes are
  // read.
  out.pos(0);
  out.get(again.data(), Int(again.size()));
  EXPECT_EQ(again, Stored("COLOR", COLORS, COLORS_ORDER));
}

// An element with an empty name is accepted when loading and keeps its index, so A is still 1, but
// searching for empty text gives -1 and not 0.
TEST_F(EnumTest, EmptyNameIsNeverFound) {
  Enum e;
  ASSERT_TRUE(Load(e, Stored("E", {"", "A"}, {0, 1})));
  EXPECT_EQ(e.find(""), -1);
  EXPECT_EQ(e.find("a"), 1);
}

TEST_F(EnumTest, EmptyEnumerationFile) {
  MVTest::TempDir dir;
  std::string path = dir.file("empty.enum");
  Enum e;
  ASSERT_TRUE(e.save(Str(path.c_str())));
  std::string bytes = FileText(path);
  // An enumeration without elements is the tag followed by 70 zero bytes: 2 for the version, 64
  // for the name and 4 for the count.
  std::string expected = std::string("ENUM") + std::string(2 + 64 + 4, '\0');
  EXPECT_EQ(bytes, expected);
  Enum f;
  EXPECT_TRUE(f.load(Str(path.c_str())));
  EXPECT_EQ(f.elms(), 0);
  EXPECT_EQ(f.find("x"), -1);
}

// A failed load must not leave old content behind: f holds three colours when the first bad file
// is read and has to end up with no elements and no name. Saving into a folder that does not exist
// fails.
TEST_F(EnumTest, FileRoundTripAndBadFiles) {
  MVTest::TempDir dir;
  Enum e;
  ASSERT_TRUE(Load(e, Stored("COLOR", COLORS, COLORS_ORDER)));
  std::string path = dir.file("color.enum");
  ASSERT_TRUE(e.save(Str(path.c_str())));
  Enum f;
  ASSERT_TRUE(f.load(Str(path.c_str())));
  EXPECT_STREQ(f.name, "COLOR");
  EXPECT_EQ(f.find("green"), 1);

  std::string good = FileText(path);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"wrong tag", "ENUX" + good.substr(4)},
      {"version 1", "ENUM" + std::string(1, '\1') + good.substr(5)},
      {"tag only", "ENUM"},
      {"short tag", "EN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(MVTest::WriteFile(path, c.bytes));
    ASSERT_TRUE(f.load(Str(path.c_str())) == false);
    EXPECT_EQ(f.elms(), 0);
    EXPECT_STREQ(f.name, "");
  }
  EXPECT_FALSE(f.load(Str(dir.file("missing.enum").c_str())));
  EXPECT_FALSE(e.save(Str(dir.file("no/such/folder/x.enum").c_str())));
}

// A file that opens but takes no bytes: every form reports the lost writes.
TEST_F(EnumTest, WriteErrorsAreReported) {
  File probe;
  // Linux offers /dev/full as a device that opens normally and then fails each write for lack of
  // space. Where it cannot be opened, the test is skipped.
  if (!probe.writeTry(u"/dev/full")) GTEST_SKIP() << "no /dev/full";
  probe.del();
  Enum e;
  ASSERT_TRUE(Load(e, Stored("COLOR", COLORS, COLORS_ORDER)));
  EXPECT_FALSE(e.save(Str(u"/dev/full")));
  EXPECT_FALSE(e.saveH(u"/dev/full"));
}

TEST_F(EnumTest, DamagedStoredFormsLoadAsEmpty) {
  Bytes good = Stored("COLOR", COLORS, COLORS_ORDER);
  Bytes huge_count = Stored("COLOR", COLORS, COLORS_ORDER);
  // Read as a little-endian integer, these bytes are 2147483647, far more elements than the data
  // holds. The load has to fail and leave the enumeration empty.
  std::memcpy(&huge_count[66], "\xff\xff\xff\x7f", 4);
  Bytes negative_count = good;
  std::memcpy(&negative_count[66], "\xff\xff\xff\xff", 4);
  // The order must name each element once and be sorted by name without regard to case. For RED,
  // green, Blue that is 2, 1, 0, so the plain 0, 1, 2 is refused although its indexes are valid.
  struct Case {
    const char* what;
    Bytes       bytes;
  } cases[] = {
      {"version 1", Bytes{1, 0}},
      {"nothing", Bytes{}},
      {"count beyond the data", huge_count},
      {"negative count", negative_count},
      {"index out of range", Stored("E", COLORS, {2, 1, 3})},
      {"negative index", Stored("E", COLORS, {2, -1, 0})},
      {"index twice", Stored("E", COLORS, {2, 2, 0})},
      {"not sorted", Stored("E", COLORS, {0, 1, 2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enum e;
    EXPECT_FALSE(Load(e, c.bytes));
    EXPECT_EQ(e.elms(), 0);
    EXPECT_EQ(e.find("RED"), -1);
  }
  // Every cut of a good form fails cleanly (the complete form loads).
  for (size_t n = 0; n < good.size(); n++) {
    Enum e;
    EXPECT_FALSE(Load(e, Bytes(good.begin(), good.begin() + long(n)))) << n;
    EXPECT_EQ(e.elms(), 0) << n;
  }
  Enum e;
  EXPECT_TRUE(Load(e, good));
}

// With 64 characters the field has no room for a terminator, so the last character gives way to it
// and 63 remain.
TEST_F(EnumTest, UnterminatedNamesAreCut) {
  Enum e;
  std::string long_name(64, 'N'), long_elm(64, 'e');
  ASSERT_TRUE(Load(e, Stored(long_name, {long_elm}, {0})));
  EXPECT_EQ(std::string(e.name), std::string(63, 'N'));
  EXPECT_EQ(std::string(e.elm(0).name), std::string(63, 'e'));
}

// Unlike find, which returns -1, the call operator ends the program with code 255 when the element
// is missing. EXPECT_EXIT runs the call in a child process. The message gives the file the
// enumeration was cached under, not its own name, so for the loose COLOR it shows empty quotes.
TEST_F(EnumTest, UnknownElementEndsTheProgram) {
  Enum loose;
  ASSERT_TRUE(Load(loose, Stored("COLOR", COLORS, COLORS_ORDER)));
  EXPECT_EXIT(loose("pink"), testing::ExitedWithCode(255), "Error: Element \"pink\" not found in enum \"\"");

  MVTest::TempDir dir;
  std::string path = dir.file("color.enum");
  ASSERT_TRUE(loose.save(Str(path.c_str())));
  Enum* cached = Enums.get(Str(path.c_str()));
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ((*cached)("GREEN"), 1);
  EXPECT_EXIT((*cached)("pink"), testing::ExitedWithCode(255),
              "Error: Element \"pink\" not found in enum \"/.*/color.enum\""); // the child has its own folder
}

TEST_F(EnumTest, CacheLoadsAndReloadsByExtension) {
  MVTest::TempDir dir;
  Enum colors;
  ASSERT_TRUE(Load(colors, Stored("COLOR", COLORS, COLORS_ORDER)));
  std::string path = dir.file("c.enum");
  ASSERT_TRUE(colors.save(Str(path.c_str())));
  Enum* e = Enums.get(Str(path.c_str()));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->elms(), 3);
  EXPECT_EQ(Enums.get(Str(dir.file("none.enum").c_str())), nullptr);

  Enum two;
  ASSERT_TRUE(Load(two, Stored("TWO", {"A", "B"}, {0, 1})));
  ASSERT_TRUE(two.save(Str(path.c_str())));
  // Only the extension changes to upper case. The reload must still recognise it as an enumeration
  // and reach the entry that was cached under the lower-case path.
  std::string upper = path.substr(0, path.size() - 4) + "ENUM";
  ReloadResource(Str(upper.c_str()));
  // The reload fills the existing object with the new content, so pointers obtained earlier stay
  // usable and see the new elements.
  EXPECT_EQ(Enums.get(Str(path.c_str())), e); // in place
  EXPECT_STREQ(e->name, "TWO");
  EXPECT_EQ(e->find("b"), 1);
  DelEnumCache();
  EXPECT_EQ(Enums.elms(), 0);
}
} // namespace

namespace {
// A C comment exactly 80 characters wide, the rule that saveH puts above and below the
// enumeration.
const std::string LINE = "/" + std::string(78, '*') + "/";

std::string Header(const std::string& body) { return LINE + "\nenum COLOR\n{\n" + body + "};\n" + LINE + "\n"; }

class EnumHeaderTest : public EnumTest {
 protected:
  // The order of these members matters, since path is built from dir and name from path. They are
  // constructed before SetUp counts the memory blocks and destroyed after TearDown, so they do not
  // upset the leak check.
  MVTest::TempDir dir;
  std::string     path = dir.file("color.enum.h");
  Str             name = Str(path.c_str());

  // A failed ASSERT leaves only this helper; the calling test carries on.
  void Write(const std::string& text) { ASSERT_TRUE(MVTest::WriteFile(path, text)); }
};

TEST_F(EnumHeaderTest, SaveHWritesTheHeaderForm) {
  Enum e;
  ASSERT_TRUE(Load(e, Stored("COLOR", COLORS, COLORS_ORDER)));
  ASSERT_TRUE(e.saveH(name));
  std::string crlf = "\r\n";
  // The expected text starts with the UTF-8 byte order mark, ends its lines with CR LF and puts a
  // comma after the last element too.
  EXPECT_EQ(FileText(path), "\xEF\xBB\xBF" + LINE + crlf + "enum COLOR" + crlf + "{" + crlf + "   RED," + crlf +
                                "   green," + crlf + "   Blue," + crlf + "};" + crlf + LINE + crlf);
  Enum back;
  ASSERT_TRUE(back.loadH(name));
  EXPECT_STREQ(back.name, "COLOR");
  ASSERT_EQ(back.elms(), 3);
  for (Int i = 0; i < 3; i++) {
    EXPECT_STREQ(back.elm(i).name, e.elm(i).name);
    // The header holds no sorted order, so loadH has to work it out again and arrive at the same
    // one as the binary form.
    EXPECT_EQ(back._order[i], e._order[i]);
  }
  EXPECT_FALSE(e.saveH(Str(dir.file("no/such/folder/x.enum.h").c_str())));
}

TEST_F(EnumHeaderTest, ElementLines) {
  // A line gives at most one element, its first word, so ELM_C is ignored. Blank lines and comment
  // lines give none, a tab may separate the name from what follows, and the last element needs no
  // comma. Text ahead of the enumeration is skipped.
  Write("// A header\n#pragma once\n" + Header("   ELM_A, // the first = most important\n"
                                                "\n"
                                                "   // a comment line\n"
                                                "\tELM_B ELM_C,\n"
                                                "   ELM_D\t, /* tabbed */\n"
                                                "   elm_e\n"));
  Enum e;
  ASSERT_TRUE(e.loadH(name));
  EXPECT_STREQ(e.name, "COLOR");
  ASSERT_EQ(e.elms(), 4);
  const char* expected[] = {"ELM_A", "ELM_B", "ELM_D", "elm_e"};
  for (int i = 0; i < 4; i++) EXPECT_STREQ(e.elm(i).name, expected[i]);
  EXPECT_EQ(e.find("elm_a"), 0);
  EXPECT_EQ(e.find("ELM_E"), 3);
}

TEST_F(EnumHeaderTest, NamesAreCutTo63Characters) {
  std::string long_name(70, 'L'), long_elm(80, 'x');
  Write(LINE + "\nenum " + long_name + "\n{\n   " + long_elm + ",\n};\n");
  Enum e;
  ASSERT_TRUE(e.loadH(name));
  EXPECT_EQ(std::string(e.name), std::string(63, 'L'));
  EXPECT_EQ(std::string(e.elm(0).name), std::string(63, 'x'));
}

// The keyword is accepted in any case, but must stand outside braces and be followed by an opening
// brace before a closing one. An enumeration with empty braces is valid and loads with no
// elements, so true does not mean that there are any.
TEST_F(EnumHeaderTest, MissingPartsGiveFalse) {
  struct Case {
    const char* what;
    std::string text;
    bool        ok;
    int         elms;
  } cases[] = {
      {"no enum", "struct X\n{\n   A,\n};\n", false, 0},
      {"no brace", "enum X\n", false, 0},
      {"closing brace first", "enum X\n}\n{\n   A,\n};\n", false, 0},
      {"enum inside a block only", "{\n enum X\n{\n A,\n}\n}\n", false, 0},
      {"no elements", "enum X\n{\n};\n", true, 0},
      {"upper-case keyword", "ENUM X { A,\nB,\n};", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.text);
    Enum e;
    EXPECT_EQ(e.loadH(name), c.ok);
    EXPECT_EQ(e.elms(), c.elms);
  }
  Enum e;
  EXPECT_FALSE(e.loadH(Str(dir.file("missing.enum.h").c_str())));
}

// Values are positions in the list, so an assigned value cannot be kept, and two names equal but
// for case could not be told apart by find. loadH ends the program on either, while loadHTry
// returns false with the same message and leaves the enumeration empty.
TEST_F(EnumHeaderTest, AssignedValuesAndDuplicatesEndTheProgram) {
  Write(Header("   A,\n   B = 5, // five\n   C,\n"));
  Enum e;
  EXPECT_EXIT(e.loadH(name), testing::ExitedWithCode(255),
              "Error: Enum \".*color.enum.h\" has a manually assigned value:\n\"B = 5\"\nWhich is not supported by "
              "'Enum' class.");
  Str error;
  EXPECT_FALSE(e.loadHTry(name, error));
  EXPECT_EQ(std::string(Str8(error)()), "Enum \"" + path + "\" has a manually assigned value:\n\"B = 5\"\nWhich is not "
                                                           "supported by 'Enum' class.");
  EXPECT_EQ(e.elms(), 0);

  Write(Header("   Foo,\n   Bar,\n   FOO,\n"));
  // Either spelling may be the one reported, so the pattern accepts both.
  EXPECT_EXIT(e.loadH(name), testing::ExitedWithCode(255),
              "Error: Enum \".*color.enum.h\" has multiple elements of same name: \"(Foo|FOO)\"\\.");
  EXPECT_FALSE(e.loadHTry(name, error));
  EXPECT_NE(std::string(Str8(error)()).find("has multiple elements of same name: \""), std::string::npos);
  EXPECT_EQ(e.elms(), 0);

  // The very same name twice, apart in the file.
  Write(Header("   Same,\n   Other,\n   Same, // again\n"));
  EXPECT_EXIT(e.loadH(name), testing::ExitedWithCode(255),
              "Error: Enum \".*color.enum.h\" has multiple elements of same name: \"Same\"\\.");
  EXPECT_FALSE(e.loadHTry(name, error));
  EXPECT_EQ(std::string(Str8(error)()), "Enum \"" + path + "\" has multiple elements of same name: \"Same\".");
  EXPECT_EQ(e.elms(), 0);

  Write(Header("   Foo,\n   Bar,\n"));
  // The same object loads a good header after the refusals, so no state from them remains.
  EXPECT_TRUE(e.loadHTry(name, error));
  EXPECT_EQ(e.elms(), 2);
}
} // namespace

namespace {
// Makes path separators uniform, so the include lines compare equal whichever slash was written.
std::string Slashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

int savedCalls = 0;
// The handler is added while globals are initialised, before any test runs, and nothing here
// removes it. The counter therefore goes on counting conversions made by other tests, and a test
// that reads it must reset it first.
[[maybe_unused]] const Bool SavedHandlerAdded = AddEnumsSavedHandler([] { savedCalls++; });

TEST_F(EnumTest, SaveEnumsHeaderConvertsAFolder) {
  savedCalls = 0;
  MVTest::TempDir data;
  // The data path is a program-wide setting, so it is pointed at the temporary folder here and
  // cleared at the end of the test.
  DataPath(Str(data.path().c_str()));
  std::string enum_dir = data.file("Enum");
  ASSERT_TRUE(FCreateDir(Str(enum_dir.c_str())));
  ASSERT_TRUE(FCreateDir(Str((enum_dir + "/sub").c_str())));
  auto write = [&](const std::string& name, const std::string& text) {
    ASSERT_TRUE(MVTest::WriteFile(enum_dir + "/" + name, text));
  };
  // Only names ending in .enum.h, in any case, are converted, including those in subfolders. The
  // files c.h and d.enum.txt have the wrong ending, and e.enum.h has the right one but no
  // enumeration, so it gives neither a binary file nor an include line.
  write("a.enum.h", "enum A\n{\n   X,\n   Y,\n};\n");
  write("sub/b.ENUM.H", "enum B\n{\n   P,\n};\n");
  write("c.h", "enum C\n{\n   Q,\n};\n");
  write("d.enum.txt", "enum D\n{\n   R,\n};\n");
  write("e.enum.h", "no enumeration here\n");
  write("material_user_shader.enum.h", "enum MUS\n{\n   S0,\n   S1,\n};\n");
  DateTime header_time;
  header_time.year = 2001, header_time.month = 2, header_time.day = 3, header_time.hour = 4, header_time.minute = 5;
  ASSERT_TRUE(FSetTimeUTC(Str((enum_dir + "/a.enum.h").c_str()), header_time));

  SaveEnumsHeader(Str(enum_dir.c_str()));
  Enum a;
  ASSERT_TRUE(a.load(Str((enum_dir + "/a.enum").c_str())));
  EXPECT_STREQ(a.name, "A");
  EXPECT_EQ(a.find("y"), 1);
  // The binary file takes over the header's modification time, compared with a tolerance of one
  // second.
  EXPECT_EQ(Compare(FileInfo(Str((enum_dir + "/a.enum").c_str())).modifyTimeUTC, header_time, 1), 0);
  // Only the final .H is removed, so the case of the rest of the name is kept.
  EXPECT_TRUE(FExistStd(Str((enum_dir + "/sub/b.ENUM").c_str())));
  EXPECT_FALSE(FExistStd(Str((enum_dir + "/c").c_str())));
  EXPECT_FALSE(FExistStd(Str((enum_dir + "/e.enum").c_str()))); // loadH failed

  // One include a converted header, in the order found, between the lines.
  std::string text = FileText(enum_dir + "/_enums.h");
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  std::vector<std::string> lines;
  // Reading starts after the three bytes of the byte order mark. A last line without CR LF fails
  // the assertion instead of being dropped.
  for (size_t at = 3; at < text.size();) {
    size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(Slashes(text.substr(at, end - at)));
    at = end + 2;
  }
  // Two ruled lines enclose three includes. These are compared as a set, so the test does not
  // depend on the order in which the folder was listed.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.front(), Slashes(LINE));
  EXPECT_EQ(lines.back(), Slashes(LINE));
  std::set<std::string> includes(lines.begin() + 1, lines.end() - 1);
  EXPECT_EQ(includes, (std::set<std::string>{"#include \"a.enum.h\"", "#include \"sub/b.ENUM.H\"",
                                             "#include \"material_user_shader.enum.h\""}));

  // The registered handlers run after each conversion.
  EXPECT_EQ(savedCalls, 1);

  // Again: the existing "_enums.h" keeps its time.
  DateTime old_time = header_time;
  old_time.year = 1999;
  ASSERT_TRUE(FSetTimeUTC(Str((enum_dir + "/_enums.h").c_str()), old_time));
  // The second run finds the same headers, now through a path with a trailing slash. The include
  // list keeps its 1999 time stamp, which spares files that include it a rebuild, yet the handlers
  // still run.
  SaveEnumsHeader(Str((enum_dir + "/").c_str()));
  EXPECT_EQ(savedCalls, 2);
  EXPECT_EQ(Compare(FileInfo(Str((enum_dir + "/_enums.h").c_str())).modifyTimeUTC, old_time, 1), 0);

  DataPath("");
}

// Headers the user wrote against the rules (found by fuzzing: an assigned
// value, two names equal but for case) are reported and left out; the
// program goes on and the other headers are converted.
TEST_F(EnumTest, SaveEnumsHeaderSkipsRefusedHeaders) {
  // The two bad headers come from stored fuzzing inputs and sit beside a good one. Where loadH
  // would end the program, the folder conversion carries on and returns the messages as text, so a
  // refused header must show up there and nowhere in the output files.
  MVTest::TempDir data;
  std::string     enum_dir = data.file("Enum");
  ASSERT_TRUE(FCreateDir(Str(enum_dir.c_str())));
  for (const char* name : {"assigned-value.enum.h", "same-name-but-case.enum.h"})
    ASSERT_TRUE(MVTest::WriteFile(enum_dir + "/" + name, MVTest::FuzzRegression(std::string("enum_header/") + name)));
  ASSERT_TRUE(MVTest::WriteFile(enum_dir + "/good.enum.h", "enum GOOD\n{\n   ONE,\n   TWO,\n};\n"));

  std::string errors = MVTest::Txt(SaveEnumsHeader(Str(enum_dir.c_str())));
  Enum good;
  ASSERT_TRUE(good.load(Str((enum_dir + "/good.enum").c_str())));
  EXPECT_EQ(good.find("two"), 1);
  EXPECT_FALSE(FExistStd(Str((enum_dir + "/assigned-value.enum").c_str())));
  EXPECT_FALSE(FExistStd(Str((enum_dir + "/same-name-but-case.enum").c_str())));
  std::string text = FileText(enum_dir + "/_enums.h");
  EXPECT_NE(text.find("#include \"good.enum.h\""), std::string::npos) << text;
  EXPECT_EQ(text.find("assigned-value"), std::string::npos) << text;
  EXPECT_EQ(text.find("same-name-but-case"), std::string::npos) << text;
  // One line per refused header, with loadH's message.
  EXPECT_NE(errors.find("assigned-value.enum.h\" has a manually assigned value:\n\"FRUIT_APPLE = 1\""),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("same-name-but-case.enum.h\" has multiple elements of same name: \""), std::string::npos)
      << errors;
  // A folder that does not exist is not reported as an error; the returned text is empty.
  EXPECT_EQ(MVTest::Txt(SaveEnumsHeader(Str(data.file("nothing").c_str()))), "");
}
} // namespace

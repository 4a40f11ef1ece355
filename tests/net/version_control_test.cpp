// The repository on disk: its layout, histories, versions, removals,
// listings, pruning, paks, the older index form, and what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file/file.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "misc/compress.h"
#include "net/version_control.h"
#include "platform/file_handle.h"
#include "platform/process.h"
#include "testing/date.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"
#include "vc_testing.h"

namespace {
using namespace MV;
using MVTest::Date;
typedef VersionControl::History History;

// 2011-03-13 07:06:40 UTC, the manual clock's time in these tests.
const DateTime VC_REPO_NOW = Date(2011, 3, 13, 7, 6, 40);

// Members are built in this order and destroyed in reverse, so root can use dir in its initializer
// and the temporary folder outlives vc. The repository sits in a subfolder so that tests can also
// watch what happens beside it.
struct VcRepo : testing::Test {
  MVTest::TempDir dir;
  MVTest::VcClock clock;
  VersionControl  vc;
  std::string     root = dir.path() + "/repo";

  // A fatal failure in SetUp keeps the test body from running, so the tests may take an open
  // repository for granted.
  void SetUp() override { ASSERT_TRUE(vc.init(Str(root.c_str())).valid()); }

  // The user is fixed to "ann", and some tests rely on the default modify time: the removal test
  // expects 2010-05-06 07:08:09 back from getVersion.
  Bool put(const Str& path, const std::string& bytes, const DateTime& modify = Date(2010, 5, 6, 7, 8, 9),
           Bool keep_newer = false, Bool compressed = false) {
    File f;
    f.writeMem();
    f.put(bytes.data(), Int(bytes.size()));
    // Writing leaves the position at the end, so it goes back to 0 for vc.put to find the bytes.
    f.pos(0);
    return vc.put(path, f, compressed, modify, u"ann", keep_newer);
  }
  // The newest version's bytes, or "<none>".
  std::string get(const Str& path) {
    File     out;
    Bool     compressed;
    DateTime time, modify;
    out.writeMem();
    if (!vc.get(path, out, compressed, time, modify)) return "<none>";
    return MVTest::WrittenString(out);
  }
  std::string disk(const std::string& rel) const { return MVTest::VcDiskPath(root, rel); }
  // Records come newest first, so h[0] is the latest event and the last element the oldest. The
  // result of the call is dropped; a failure shows up only through the size of the vector.
  std::vector<History> history(const Str& path, Bool file = true) {
    Memc<History> h;
    if (file) vc.historyFile(path, h);
    else vc.historyDir(path, h);
    return std::vector<History>(h.data(), h.data() + h.elms());
  }
};

std::string VcRepoFileTime(const std::string& path) {
  FileInfo info;
  info.get(Str(path.c_str()));
  return std::string(Str8(info.modifyTimeUTC.asText(true))());
}

// --- the record -----------------------------------------------------------------------------

TEST(VersionControlHistory, IsWrittenFieldByFieldIn68Bytes) {
  History h;
  h.flags = 3;
  h.setUser(u"Abcdefghijklmnopqrstuvwxy"); // 25 characters: 19 are kept
  h.time = Date(2011, 3, 7, 9, 5, 41);
  h.modifyTime = Date(2010, 12, 31, 23, 59, 58);
  Byte raw[History::SIZE];
  // The filler makes a byte that save() skips show up as 0xEE instead of passing as a lucky zero.
  std::memset(raw, 0xEE, sizeof(raw));
  h.save(raw);
  // Name units are 2 bytes, low byte first, from offset 2: the 19th kept unit, 's', lands at 2 + 2
  // * 18 = 38 and the terminator at 40. Each time takes 12 bytes, at 44 and 56: second, minute,
  // hour, day, month, 3 bytes of padding, then a 4-byte year, so 2011 is DB 07 at 52. The record
  // ends at 56 + 12 = 68.
  struct {
    int  at;
    Byte value;
  } const expected[] = {
      {0, 3},   {1, 0},    {2, 'A'}, {3, 0},  {38, 's'}, {39, 0},  {40, 0},   {41, 0}, // 19 units, then 0
      {42, 0},  {43, 0},   {44, 41}, {45, 5}, {46, 9},   {47, 7},  {48, 3},   {49, 0},
      {50, 0},  {51, 0},   {52, 0xDB}, {53, 0x07}, {54, 0}, {55, 0}, // 2011
      {56, 58}, {57, 59},  {58, 23}, {59, 31}, {60, 12}, {61, 0},  {64, 0xDA}, {65, 0x07},
  };
  for (const auto& e : expected) EXPECT_EQ(raw[e.at], e.value) << "byte " << e.at;

  // Whatever the padding and the units after the terminator held, the
  // record reads back the same and writes zeros there.
  raw[1] = raw[42] = raw[43] = raw[61] = 0x55;
  raw[40] = 'Z'; // after the terminator at units 19: never part of the name
  History back;
  // With 'Z' at byte 40 the last of the 20 units is no longer zero, so load() itself has to cut
  // the name at 19 units.
  back.load(raw);
  EXPECT_EQ(back.userName(), Str(u"Abcdefghijklmnopqrs"));
  EXPECT_EQ(back.time, h.time);
  EXPECT_EQ(back.modifyTime, h.modifyTime);
  Byte again[History::SIZE];
  back.save(again);
  EXPECT_EQ(again[1], 0);
  EXPECT_EQ(again[40], 0);
  EXPECT_EQ(again[42], 0);
  EXPECT_EQ(again[61], 0);

  // Without a terminator in its 20 units, the name stops at 19.
  for (int i = 0; i < 20; i++) raw[2 + 2 * i] = 'x', raw[3 + 2 * i] = 0;
  back.load(raw);
  EXPECT_EQ(back.userName().length(), 19);
}

// --- layout and versions --------------------------------------------------------------------

TEST_F(VcRepo, ElementsLiveInPrefixedFoldersWithTheirIndexAndVersions) {
  DateTime modify = Date(2010, 1, 2, 3, 4, 5);
  ASSERT_TRUE(put(u"Data/Images/Logo.gfx", "logo", modify));
  EXPECT_TRUE(MVTest::Exists(disk("D-Data/index")));
  EXPECT_TRUE(MVTest::Exists(disk("D-Data/D-Images/index")));
  // Folders get the prefix D- and files F-, which keeps the two kinds apart on disk. A version is
  // a file inside its element's folder, named after the time it was stored, with commas between
  // hours, minutes and seconds.
  std::string version = disk("D-Data/D-Images/F-Logo.gfx/2011-03-13 07,06,40");
  EXPECT_EQ(MVTest::ReadFile(version), "logo");
  // The version file's own modification time is the one given to put, while its name holds the
  // repository's clock time.
  EXPECT_EQ(VcRepoFileTime(version), "2010-01-02 03:04:05");

  // A leading separator is skipped; either separator divides.
  ASSERT_TRUE(put(u"/Data\\Images\\Logo.gfx", "logo 2", modify));
  EXPECT_EQ(get(u"Data/Images/Logo.gfx"), "logo 2");
  EXPECT_EQ(history(u"Data/Images/Logo.gfx").size(), 2u);
}

TEST_F(VcRepo, APutIntoAnEmptyRepositoryRecordsEveryFolderOnTheWay) {
  // The compressed flag is recorded as the caller gives it: the bytes here are the plain "c", yet
  // the record must say COMPRESSED.
  ASSERT_TRUE(put(u"A/B/c.txt", "c", Date(2009, 9, 9), false, true));
  for (CChar* folder : {u"A", u"A/B"}) {
    std::vector<History> h = history(folder, false);
    ASSERT_EQ(h.size(), 1u) << Str8(folder)();
    EXPECT_EQ(h[0].flags, 0);
    EXPECT_EQ(h[0].userName(), Str(u"ann"));
    EXPECT_EQ(h[0].time, VC_REPO_NOW);
    EXPECT_EQ(h[0].modifyTime, VC_REPO_NOW); // no time was given for them
  }
  std::vector<History> f = history(u"A/B/c.txt");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].flags, History::COMPRESSED);
  EXPECT_EQ(f[0].modifyTime, Date(2009, 9, 9));
  EXPECT_TRUE(vc.existDir(u"A/B"));
  EXPECT_TRUE(vc.existFile(u"A/B/c.txt"));
  // File and folder lookups are separate, so a path that exists as one kind is reported missing as
  // the other.
  EXPECT_FALSE(vc.existFile(u"A/B"));
  EXPECT_FALSE(vc.existDir(u"A/B/c.txt"));
}

// The manual clock stands still between the puts, so the clock alone would give all three versions
// 07:06:40. As the time is also the version's file name, equal times would collide; each put
// therefore takes at least the previous version's time plus one second, giving 40, 41 and 42.
TEST_F(VcRepo, VersionTimesStrictlyIncreaseWithinOneSecond) {
  for (const char* text : {"1", "2", "3"}) ASSERT_TRUE(put(u"f", text));
  std::vector<History> h = history(u"f");
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[2].time, VC_REPO_NOW);
  EXPECT_EQ(h[1].time, Date(2011, 3, 13, 7, 6, 41));
  EXPECT_EQ(h[0].time, Date(2011, 3, 13, 7, 6, 42));
  EXPECT_EQ(MVTest::ReadFile(disk("F-f/2011-03-13 07,06,41")), "2");

  // The clock advances in milliseconds, so it now reads 07:06:50. That is already past the last
  // version's 07:06:42, and the clock time is used as it is.
  MVTest::VcClock::Advance(10000);
  ASSERT_TRUE(put(u"f", "4"));
  EXPECT_EQ(history(u"f")[0].time, Date(2011, 3, 13, 7, 6, 50));
  EXPECT_EQ(get(u"f"), "4");
}

// The comparison is between modify times and is strict: an equal time does not count as newer. A
// skipped put still returns true, so success is no proof that a version was added; the history
// size shows that.
TEST_F(VcRepo, KeepNewerStoresOnlyWhatIsNewerThanTheStoredFile) {
  DateTime m = Date(2010, 6, 1, 12, 0, 0);
  ASSERT_TRUE(put(u"f", "old", m));
  EXPECT_TRUE(put(u"f", "same time", m, true));
  EXPECT_TRUE(put(u"f", "earlier", Date(2010, 6, 1, 11, 59, 59), true));
  EXPECT_EQ(history(u"f").size(), 1u);
  EXPECT_EQ(get(u"f"), "old");
  EXPECT_TRUE(put(u"f", "later", Date(2010, 6, 1, 12, 0, 1), true));
  EXPECT_EQ(history(u"f").size(), 2u);
  EXPECT_EQ(get(u"f"), "later");
}

TEST_F(VcRepo, ARemovedFileKeepsItsVersionsAndIsRevivedByAPut) {
  ASSERT_TRUE(put(u"dir/f", "one"));
  DateTime first = history(u"dir/f")[0].time;
  ASSERT_TRUE(vc.removeFile(u"dir/f", u"bob"));
  EXPECT_FALSE(vc.removeFile(u"dir/f", u"bob")); // already removed
  EXPECT_FALSE(vc.existFile(u"dir/f"));
  EXPECT_EQ(get(u"dir/f"), "<none>");

  File     out;
  // Starting from true proves that the false checked below was written by getVersion.
  Bool     compressed = true;
  DateTime modify;
  out.writeMem();
  ASSERT_TRUE(vc.getVersion(u"dir/f", out, compressed, first, modify));
  EXPECT_EQ(MVTest::WrittenString(out), "one");
  EXPECT_FALSE(compressed);
  EXPECT_EQ(modify, Date(2010, 5, 6, 7, 8, 9));
  // The removal's own time names no version, though it equals the first one's.
  std::vector<History> h = history(u"dir/f");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].flags, History::REMOVED);
  // A second put at this clock time would have moved on to 07:06:41, but a removal stores no
  // version file and may share the first version's time. Looking up a version by time must
  // therefore pass over removal records.
  EXPECT_EQ(h[0].time, first);
  EXPECT_EQ(h[0].userName(), Str(u"bob"));

  Memc<VersionControl::ElementHistory> listed;
  ASSERT_TRUE(vc.list(u"dir", listed));
  ASSERT_EQ(listed.elms(), 1);
  EXPECT_TRUE(listed[0].history.removed());
  // This form of list keeps removed elements, and -1 marks that there is no current content to
  // measure, as opposed to 0 for an empty file.
  EXPECT_EQ(listed[0].size, -1);

  ASSERT_TRUE(put(u"dir/f", "two"));
  EXPECT_EQ(get(u"dir/f"), "two");
  ASSERT_TRUE(vc.list(u"dir", listed));
  // The same container is passed again, so this also shows that list replaces its contents: an
  // appended entry would leave the removed record at index 0.
  EXPECT_FALSE(listed[0].history.removed());
}

// With keep_newer, a removal dated 2010-05-31 loses to the file's 2010-06-01 and changes nothing,
// though the call returns true; one dated 2010-06-02 wins. The given date goes into modifyTime,
// while time still comes from the clock.
TEST_F(VcRepo, ARemovalTimeAndKeepNewerDecideWhetherARemovalIsRecorded) {
  ASSERT_TRUE(put(u"f", "x", Date(2010, 6, 1)));
  DateTime earlier = Date(2010, 5, 31), later = Date(2010, 6, 2);
  EXPECT_TRUE(vc.removeFile(u"f", u"ann", &earlier, true));
  EXPECT_TRUE(vc.existFile(u"f"));
  EXPECT_TRUE(vc.removeFile(u"f", u"ann", &later, true));
  std::vector<History> h = history(u"f");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_TRUE(h[0].removed());
  EXPECT_EQ(h[0].modifyTime, later);
  EXPECT_EQ(h[0].time, VC_REPO_NOW);
}

TEST_F(VcRepo, RemovingAFolderRemovesWhatItHoldsUnlessAskedToKeepIt) {
  ASSERT_TRUE(put(u"top/a.txt", "a"));
  ASSERT_TRUE(put(u"top/sub/b.txt", "b"));
  // With the last argument true, a folder that still holds something stays, and the call reports
  // success.
  EXPECT_TRUE(vc.removeDir(u"top", u"ann", true));
  EXPECT_TRUE(vc.existFile(u"top/a.txt"));
  EXPECT_TRUE(vc.existDir(u"top"));

  ASSERT_TRUE(vc.removeDir(u"top", u"ann", false));
  for (CChar* f : {u"top/a.txt", u"top/sub/b.txt"}) EXPECT_FALSE(vc.existFile(f));
  for (CChar* d : {u"top", u"top/sub"}) EXPECT_FALSE(vc.existDir(d));
  EXPECT_FALSE(vc.removeDir(u"top", u"ann", false));
  EXPECT_FALSE(vc.removeDir(u"nothing", u"ann", false));

  // An empty folder goes even with the flag; createDir revives with a time.
  DateTime t = Date(2001, 2, 3);
  ASSERT_TRUE(vc.createDir(u"top/sub", u"cy", &t));
  EXPECT_TRUE(vc.existDir(u"top"));
  std::vector<History> h = history(u"top/sub", false);
  // The three records are the creation by the first put, the recursive removal and this revival.
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].modifyTime, t);
  EXPECT_EQ(h[0].userName(), Str(u"cy"));
  EXPECT_EQ(history(u"top", false)[0].modifyTime, t); // revived on the way, with the same time
  // b.txt is still on record below this folder, but as removed, and a removed child does not count
  // as content.
  EXPECT_TRUE(vc.removeDir(u"top/sub", u"cy", true));
  EXPECT_FALSE(vc.existDir(u"top/sub"));
}

// A plain function to hand to sort(); the tests order the listings themselves and so do not depend
// on the order in which list returns children.
Int VcRepoByName(const VersionControl::ElementHistoryNode& a, const VersionControl::ElementHistoryNode& b) {
  return Compare(a, b);
}

TEST_F(VcRepo, ListsGiveChildrenHistoriesAndWholeTrees) {
  ASSERT_TRUE(put(u"b.txt", "b"));
  ASSERT_TRUE(put(u"A/x.txt", "x"));
  ASSERT_TRUE(put(u"A/Y/z.txt", "z"));
  ASSERT_TRUE(put(u"gone.txt", "g"));
  ASSERT_TRUE(vc.removeFile(u"gone.txt", u"ann"));

  Memc<VersionControl::Element> elms;
  ASSERT_TRUE(vc.list(u"", elms, false));
  std::set<std::string> names;
  // The type is appended as a digit to check name and kind together: "A0" is a folder, "b.txt1" a
  // file. The set makes the listing order irrelevant.
  for (Int i = 0; i < elms.elms(); i++) names.insert(std::string(Str8(elms[i].name)()) + char('0' + elms[i].type));
  EXPECT_EQ(names, (std::set<std::string>{"A0", "b.txt1"}));
  // The last argument adds removed elements: A and b.txt become three with gone.txt. A lone
  // separator names the root just as the empty path does.
  ASSERT_TRUE(vc.list(u"/", elms, true));
  EXPECT_EQ(elms.elms(), 3);
  EXPECT_FALSE(vc.list(u"missing", elms, true));
  // A failed list also empties the container, which held three elements from the call before.
  EXPECT_EQ(elms.elms(), 0);

  Memc<VersionControl::ElementHistoryNode> tree;
  ASSERT_TRUE(vc.list(u"", tree));
  tree.sort(VcRepoByName);
  ASSERT_EQ(tree.elms(), 3);
  EXPECT_EQ(tree[0].name, Str(u"A"));
  EXPECT_EQ(tree[1].name, Str(u"b.txt"));
  EXPECT_TRUE(tree[2].history.removed());
  EXPECT_EQ(tree[2].children.elms(), 0);
  Memc<VersionControl::ElementHistoryNode>& a = tree[0].children;
  // The order ignores case, which puts x.txt before Y; by raw character codes 'Y' would come
  // first.
  a.sort(VcRepoByName);
  ASSERT_EQ(a.elms(), 2);
  EXPECT_EQ(a[0].name, Str(u"x.txt"));
  ASSERT_EQ(a[1].children.elms(), 1);
  EXPECT_EQ(a[1].children[0].name, Str(u"z.txt"));
  EXPECT_EQ(a[1].children[0].type, VC_ELM_FILE);

  VersionControl::ElementHistory lower, upper;
  lower.name = u"abc";
  upper.name = u"ABD";
  // By raw codes "abc" would come after "ABD", so -1 is possible only if case is ignored.
  EXPECT_EQ(Compare(lower, upper), -1);
  upper.name = u"ABC";
  EXPECT_EQ(Compare(lower, upper), 0);
}

// --- pruning ----------------------------------------------------------------------------------

TEST_F(VcRepo, PruningKeepsTheNewestAndTheLastVersionBeforeARemoval) {
  // One day in milliseconds, the clock's unit: 24 * 60 * 60 * 1000.
  const I64 DAY = 86400000;
  ASSERT_TRUE(put(u"f", "day 0"));
  MVTest::VcClock::Advance(DAY);
  ASSERT_TRUE(put(u"f", "day 1"));
  MVTest::VcClock::Advance(DAY);
  ASSERT_TRUE(put(u"f", "day 2"));
  ASSERT_TRUE(put(u"g", "only"));
  MVTest::VcClock::Advance(100 * DAY);
  ASSERT_TRUE(vc.removeFile(u"f", u"ann"));
  ASSERT_TRUE(put(u"h", "old"));
  MVTest::VcClock::Advance(40 * DAY);
  ASSERT_TRUE(put(u"h", "new"));

  // At this point the removal of f and the first version of h are 40 days old, and f's versions
  // and g are 140 days old or more. With a limit of 30, f loses days 0 and 1 but keeps the removal
  // and day 2, so the file can still be recovered; h loses "old"; g keeps its single version.
  vc.removeOldVersionsDir(u"", 30);
  std::vector<History> f = history(u"f");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_TRUE(f[0].removed());
  EXPECT_EQ(f[1].time, Date(2011, 3, 15, 7, 6, 40)); // day 2
  EXPECT_FALSE(MVTest::Exists(disk("F-f/2011-03-13 07,06,40")));
  EXPECT_TRUE(MVTest::Exists(disk("F-f/2011-03-15 07,06,40")));
  // Pruned versions are moved to the trash under the data home with their names unchanged, not
  // deleted outright.
  EXPECT_EQ(MVTest::ReadFile(MVTest::VcDataHome() + "/Trash/files/2011-03-14 07,06,40"), "day 1");
  EXPECT_EQ(history(u"g").size(), 1u); // the newest stays, however old
  EXPECT_EQ(history(u"h").size(), 1u);
  EXPECT_EQ(get(u"h"), "new");

  // Nothing for 0 days, and nothing younger than the limit.
  ASSERT_TRUE(put(u"h", "newer"));
  vc.removeOldVersionsFile(u"h", 0);
  vc.removeOldVersionsFile(u"h", 30);
  EXPECT_EQ(history(u"h").size(), 2u);
}

// --- the index --------------------------------------------------------------------------------

// Bytes of a form-0 record: flags, padding, 20 user units, padding, time.
std::string VcRepoRecord0(Byte flags, const std::u16string& user, const DateTime& t) {
  // This form has no modify time, so a record is 68 - 12 = 56 bytes. The single time starts at 44,
  // the same offset as in the newer form.
  std::string r(56, '\0');
  r[0] = char(flags);
  for (size_t i = 0; i < user.size() && i < 19; i++) r[2 + 2 * i] = char(user[i]);
  // The year starts at byte 8, after five one-byte fields and three of padding, which puts it at
  // offset 52 of the record.
  Byte time[12] = {t.second, t.minute, t.hour, t.day, t.month, 0, 0, 0};
  std::memcpy(time + 8, &t.year, 4);
  std::memcpy(&r[44], time, 12);
  return r;
}

TEST_F(VcRepo, AnIndexOfTheOlderFormIsReadAndRewrittenInTheNewOne) {
  std::string folder = disk("F-old.txt");
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  DateTime version = Date(2008, 1, 2, 3, 4, 5), removal = Date(2008, 2, 3, 4, 5, 6);
  // The header is a form number of 0 and a 4-byte count, low byte first. The explicit lengths are
  // needed because a string built from a plain literal would stop at the first zero byte. Records
  // follow newest first, so the removal precedes the version.
  std::string index = std::string("\x00", 1) + std::string("\x02\x00\x00\x00", 4) +
                      VcRepoRecord0(History::REMOVED, u"eve", removal) + VcRepoRecord0(0, u"dan", version);
  ASSERT_TRUE(MVTest::WriteFile(folder + "/index", index));
  std::string version_file = folder + "/2008-01-02 03,04,05";
  ASSERT_TRUE(MVTest::WriteFile(version_file, "old bytes"));
  // Since the record holds no modify time, the reader takes it from this file. It has to be set
  // after the write, which would itself change it.
  ASSERT_TRUE(FSetTimeUTC(Str(version_file.c_str()), Date(2007, 12, 24, 18, 0, 0)));

  std::vector<History> h = history(u"old.txt");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_TRUE(h[0].removed());
  EXPECT_EQ(h[0].modifyTime, removal); // a removal's own time
  EXPECT_EQ(h[1].userName(), Str(u"dan"));
  EXPECT_EQ(h[1].modifyTime, Date(2007, 12, 24, 18, 0, 0)); // its version file's time

  ASSERT_TRUE(put(u"old.txt", "new bytes"));
  std::string rewritten = MVTest::ReadFile(folder + "/index");
  // The put rewrites the whole index in form 1: the two older records are converted along with the
  // new one, giving 1 + 4 + 3 * 68 = 209 bytes.
  ASSERT_EQ(rewritten.size(), 1u + 4u + 3u * 68u);
  EXPECT_EQ(rewritten[0], 1);
  EXPECT_EQ(rewritten[1], 3);
  h = history(u"old.txt");
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[2].modifyTime, Date(2007, 12, 24, 18, 0, 0));
}

TEST_F(VcRepo, ACorruptIndexCountsAsMissing) {
  std::string record(68, '\0');
  Byte        good[68];
  History     r;
  r.time = r.modifyTime = Date(2010, 1, 1);
  r.save(good);
  std::string ok_record(reinterpret_cast<char*>(good), 68);
  std::string bad_month = ok_record;
  // The stored time starts at 44 and the month is its fifth byte, so only the month changes, from
  // 1 to 13.
  bad_month[44 + 4] = 13;
  // Each case upsets one thing. The counts are 2 with a single record present, -1, and 0x7FFFFFFF,
  // whose product with 68 does not fit in 32 bits, so a count has to be checked against the bytes
  // actually there before it is used.
  struct {
    const char* what;
    std::string bytes;
  } const cases[] = {
      {"empty", ""},
      {"count past the end", std::string("\x01\x02\x00\x00\x00", 5) + ok_record},
      {"negative count", std::string("\x01\xFF\xFF\xFF\xFF", 5) + ok_record},
      {"huge count", std::string("\x01\xFF\xFF\xFF\x7F", 5)},
      {"unknown form", std::string("\x02\x01\x00\x00\x00", 5) + ok_record},
      {"truncated form number", std::string("\x80", 1)},
      {"truncated record", std::string("\x01\x01\x00\x00\x00", 5) + ok_record.substr(0, 67)},
      {"a time out of range", std::string("\x01\x01\x00\x00\x00", 5) + bad_month},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(disk("F-x"));
    ASSERT_TRUE(MVTest::WriteFile(disk("F-x/index"), c.bytes));
    Memc<History> h;
    EXPECT_FALSE(vc.historyFile(u"x", h));
    EXPECT_EQ(h.elms(), 0);
    EXPECT_FALSE(vc.existFile(u"x"));
    EXPECT_EQ(get(u"x"), "<none>");
    Memc<VersionControl::ElementHistory> listed;
    // A bad index hides only its own element: listing the parent still succeeds, just without it.
    EXPECT_TRUE(vc.list(u"", listed));
    EXPECT_EQ(listed.elms(), 0);
  }
  // The well-formed one for contrast.
  ASSERT_TRUE(MVTest::WriteFile(disk("F-x/index"), std::string("\x01\x01\x00\x00\x00", 5) + ok_record));
  EXPECT_EQ(history(u"x").size(), 1u);
}

TEST_F(VcRepo, AFailedIndexWriteLeavesTheOldIndexWhole) {
  ASSERT_TRUE(put(u"f", "x"));
  std::string before = MVTest::ReadFile(disk("F-f/index"));
  // Reading the index writes nothing: the first write is the new index's.
  for (int failures : {1, 2}) {
    SCOPED_TRACE(failures);
    Platform::FileFaults().failNext("FileWrite", failures, 0);
    EXPECT_FALSE(vc.removeFile(u"f", u"ann"));
    // Disarms any failure that was not used up, so that it cannot hit the checks below or the next
    // round.
    Platform::FileFaults().clear();
    EXPECT_EQ(MVTest::ReadFile(disk("F-f/index")), before);
    // The new index is written under this name beside the old one, which stays untouched until the
    // new one is complete. A failed write must also clear this file away.
    EXPECT_FALSE(MVTest::Exists(disk("F-f/index@new")));
    EXPECT_TRUE(vc.existFile(u"f"));
  }
  // The same call succeeds once writes work again, so the failures left nothing behind that blocks
  // the element.
  EXPECT_TRUE(vc.removeFile(u"f", u"ann"));
}

// --- what is refused ------------------------------------------------------------------------

TEST_F(VcRepo, PathsThatAreNotPlainNamesReachNothing) {
  ASSERT_TRUE(put(u"inside/f", "f"));
  std::filesystem::create_directories(dir.path() + "/outside");
  // The links carry the prefixes the repository looks for, at the root and one level down, and
  // point to a folder that exists. A refusal therefore comes from their being links, not from a
  // missing target.
  for (const char* link : {"D-link", "F-link", "D-inside/D-linked", "D-inside/F-linked"})
    ASSERT_EQ(symlink((dir.path() + "/outside").c_str(), disk(link).c_str()), 0);
  // The listing covers the whole temporary folder, not just the repository, so a write that
  // escaped into "outside" or next to the root would show up.
  std::string before = MVTest::VcTreeListing(dir.path());

  // With the two-character prefix this makes a 262-byte name, over the usual limit of 255 bytes
  // for one file name. The 250 units used at the end of the test make 252 and fit.
  const Str long_name = Str(std::u16string(260, u'n').c_str());
  // The groups are dot parts, empty parts, control characters, colons, an overlong name and links.
  // Only one leading separator is skipped, so "//inside/f" still begins with an empty part.
  const Str refused[] = {
      u"..", u"../x", u"inside/../../x", u".", u"./f", u"inside/./f", u"inside//f", u"inside/", u"//inside/f",
      u"a\x01z", u"a\nz", u"a\x1Fz", u"a\x7Fz", u"a:z", u"C:/x", Str(u"inside/") + long_name, u"link/x", u"link",
      u"inside/linked", u"inside/linked/x"};
  for (const Str& p : refused) {
    SCOPED_TRACE(std::string(Str8(p)()));
    DateTime t = Date(2010, 1, 1);
    EXPECT_FALSE(put(p, "x"));
    EXPECT_FALSE(vc.createDir(p, u"ann", &t));
    EXPECT_FALSE(vc.existFile(p));
    EXPECT_FALSE(vc.existDir(p));
    EXPECT_FALSE(vc.removeFile(p, u"ann"));
    EXPECT_FALSE(vc.removeDir(p, u"ann", false));
    Memc<VersionControl::ElementHistory> listed;
    EXPECT_FALSE(vc.list(p, listed));
    EXPECT_EQ(get(p), "<none>");
    // This call returns nothing, so only the comparison of listings after the loop can tell
    // whether it touched anything.
    vc.removeOldVersionsDir(p, 1);
  }
  EXPECT_EQ(MVTest::VcTreeListing(dir.path()), before);
  // Links are never listed as children either.
  Memc<VersionControl::Element> elms;
  ASSERT_TRUE(vc.list(u"", elms, true));
  EXPECT_EQ(elms.elms(), 1);
  // A long name that the disk can hold is taken.
  EXPECT_TRUE(put(Str(std::u16string(250, u'k').c_str()), "k"));
}

TEST_F(VcRepo, TimesOutOfRangeChangeNothing) {
  ASSERT_TRUE(put(u"f", "x"));
  std::string before = MVTest::VcTreeListing(root);
  DateTime    good = Date(2010, 1, 1);
  // Each date is off in one respect: month 0 and 13, day 0 and 32, 29 February in 2010, which is
  // no leap year, hour 24, minute 60 and second 60. Two more have years too early and too late,
  // and the last is a default-constructed value.
  DateTime    bad[] = {Date(2010, 0, 1),  Date(2010, 13, 1),          Date(2010, 1, 0),         Date(2010, 1, 32),
                       Date(2010, 2, 29), Date(2010, 1, 1, 24, 0, 0), Date(2010, 1, 1, 0, 60, 0), Date(2010, 1, 1, 0, 0, 60),
                       Date(1600, 12, 31), Date(30828, 1, 1),          DateTime()};
  for (const DateTime& t : bad) {
    SCOPED_TRACE(std::string(Str8(t.asText(true))()));
    EXPECT_FALSE(put(u"f", "y", t));
    // Besides the existing f, a new path is tried: the time must be refused before any folder or
    // index is created for it, or the final listing would differ.
    EXPECT_FALSE(put(u"new", "y", t));
    EXPECT_FALSE(vc.createDir(u"d", u"ann", &t));
    EXPECT_FALSE(vc.removeFile(u"f", u"ann", &t));
    File     out;
    Bool     compressed;
    DateTime modify;
    out.writeMem();
    EXPECT_FALSE(vc.getVersion(u"f", out, compressed, t, modify));
  }
  EXPECT_EQ(MVTest::VcTreeListing(root), before);
  // The same createDir call works with a valid time, so the refusals in the loop were due to the
  // times.
  EXPECT_TRUE(vc.createDir(u"d", u"ann", &good));
}

// --- paks -------------------------------------------------------------------------------------

void VcRepoChange(Memb<PakFileData>& changes, const char16_t* name, Int type, const std::string& bytes = "") {
  PakFileData& d = changes.New();
  d.type = type;
  d.name = name;
  d.modifyTime = Date(2010, 4, 4);
  d.data.writeMem();
  d.data.put(bytes.data(), Int(bytes.size()));
  d.data.pos(0);
}

std::string VcRepoEntry(Pak& pak, const char16_t* name) {
  File f;
  if (!f.readTry(name, pak)) return "<none>";
  return MVTest::ReadAll(f);
}

TEST_F(VcRepo, APakIsUpdatedEntryByEntryAsANewVersion) {
  Memb<PakFileData> changes;
  VcRepoChange(changes, u"a.txt", PAK_DATA_REPLACE, "A");
  VcRepoChange(changes, u"b/c.txt", PAK_DATA_REPLACE, "C");
  ASSERT_TRUE(vc.updatePak(u"p.pak", changes, u"ann"));
  // Without clearing, the earlier replacement of a.txt would be sent again together with its
  // removal.
  changes.clear();
  VcRepoChange(changes, u"a.txt", PAK_DATA_REMOVE);
  VcRepoChange(changes, u"d.txt", PAK_DATA_REPLACE, "D");
  ASSERT_TRUE(vc.updatePak(u"p.pak", changes, u"ann"));
  std::vector<History> h = history(u"p.pak");
  ASSERT_EQ(h.size(), 2u);
  Pak pak;
  ASSERT_TRUE(pak.load(Str(disk("F-p.pak/2011-03-13 07,06,41").c_str())));
  EXPECT_EQ(VcRepoEntry(pak, u"a.txt"), "<none>");
  EXPECT_EQ(VcRepoEntry(pak, u"b/c.txt"), "C");
  EXPECT_EQ(VcRepoEntry(pak, u"d.txt"), "D");

  changes.clear();
  // An empty change list succeeds without adding a version.
  EXPECT_TRUE(vc.updatePak(u"p.pak", changes, u"ann")); // nothing to do
  EXPECT_EQ(history(u"p.pak").size(), 2u);
}

TEST_F(VcRepo, ACompressedStoredPakIsReadAndAFailedRewriteIsTakenBack) {
  Memb<PakFileData> changes;
  VcRepoChange(changes, u"a.txt", PAK_DATA_REPLACE, "A");
  std::string plain = dir.path() + "/plain.pak";
  ASSERT_TRUE(PakCreate(changes, Str(plain.c_str())));
  File src, packed;
  ASSERT_TRUE(src.readStdTry(Str(plain.c_str())));
  packed.writeMem();
  ASSERT_TRUE(Compress(src, packed, COMPRESS_ZLIB, 9, false));
  packed.pos(0);
  // The pak is stored as zlib data and flagged as compressed, so updatePak has to unpack it before
  // it can read the entries.
  ASSERT_TRUE(vc.put(u"z.pak", packed, true, Date(2010, 1, 1), u"ann", false));

  changes.clear();
  VcRepoChange(changes, u"e.txt", PAK_DATA_REPLACE, "E");
  ASSERT_TRUE(vc.updatePak(u"z.pak", changes, u"ann"));
  Pak pak;
  // The rewritten version is loaded straight from disk as a pak, which works only because
  // updatePak stores its result uncompressed.
  ASSERT_TRUE(pak.load(Str(disk("F-z.pak/2011-03-13 07,06,41").c_str())));
  EXPECT_EQ(VcRepoEntry(pak, u"a.txt"), "A");
  EXPECT_EQ(VcRepoEntry(pak, u"e.txt"), "E");

  // The pak writer's temporary name taken by a folder: the new version
  // goes again, and the last whole one stays the newest.
  std::string blocked = disk("F-z.pak/2011-03-13 07,06,42") + "." + std::to_string(Platform::ProcessId()) + ".tmp";
  ASSERT_TRUE(std::filesystem::create_directories(blocked));
  // The list still holds e.txt; an empty one would return true before reaching the writer.
  EXPECT_FALSE(vc.updatePak(u"z.pak", changes, u"ann"));
  EXPECT_EQ(history(u"z.pak").size(), 2u);
  EXPECT_FALSE(MVTest::Exists(disk("F-z.pak/2011-03-13 07,06,42")));
}

// --- opening ----------------------------------------------------------------------------------

TEST(VersionControlInit, TakesRelativePathsFromTheCurrentFolderAndCreatesParents) {
  MVTest::TempDir dir;
  // The current folder belongs to the whole process, so it is saved here and restored right after
  // init. Checking the path only after that shows that init stored an absolute one, without the
  // trailing separator.
  Str             previous = CurDir();
  ASSERT_TRUE(CurDir(Str(dir.path().c_str())));
  VersionControl vc;
  EXPECT_TRUE(vc.init(u"a/b/repo/").valid());
  CurDir(previous);
  EXPECT_EQ(std::string(Str8(vc.path())()), dir.path() + "/a/b/repo");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/a/b/repo"));

  // A failed init closes a repository that was open: the path becomes empty, and the put,
  // createDir and list calls below are refused instead of reaching the earlier folder.
  EXPECT_FALSE(vc.init(u"").valid());
  EXPECT_FALSE(vc.path().is());
  File f;
  f.writeMem();
  EXPECT_FALSE(vc.put(u"f", f, false, Date(2010, 1, 1), u"ann", false));
  EXPECT_FALSE(vc.createDir(u"d", u"ann"));
  Memc<VersionControl::Element> elms;
  EXPECT_FALSE(vc.list(u"", elms, true));

  // A file in the way of the folder.
  std::string blocked = dir.path() + "/file";
  ASSERT_TRUE(MVTest::WriteFile(blocked, "x"));
  EXPECT_FALSE(vc.init(Str(blocked.c_str())).valid());
}
} // namespace

// The editor area file: the chunks an area writes and reads, the folder
// save with its stamps, verbatim chunks, the older object form, and
// damaged files.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "edit_data.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "testing/file_bytes.h"
#include "game/area_path.h"
#include "testing/date.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace area_file_test {
using world_editor_test::Chunks;
using world_editor_test::Count;
using world_editor_test::WorldEditorTest;
class AreaFileTest : public WorldEditorTest {};

// Joins name and version, as in "Weather 3", so one comparison covers which chunks there are,
// their order and their versions.
std::vector<std::string> Names(const std::vector<world_editor_test::ChunkSeen>& c) {
  std::vector<std::string> n;
  for (auto& x : c) n.push_back(x.name + " " + std::to_string(x.version));
  return n;
}

TEST_F(AreaFileTest, ChunksAreWrittenInOrderAndSelectedObjectsLeftOutUnlessAll) {
  Edit::Area& empty = *Edit::World.areaGet(VecI2(5, 5));
  empty.load();
  std::string bytes = MVEditData::AreaBytes(empty, true);
  EXPECT_EQ(bytes, "CHNK"); // no chunks, no end byte

  Edit::Area& a = MVEditData::FillArea(VecI2(0, 0));
  // The filled area has three objects, one of them selected. Saving all writes 3 and reports
  // nothing left out; otherwise 2 are written and save() returns true.
  struct Case {
    bool   all;
    bool   leftOut;
    UInt   objects;
  } cases[] = {{true, false, 3}, {false, true, 2}};
  for (const Case& c : cases) {
    File f;
    f.writeMem();
    EXPECT_EQ(a.save(f, c.all), c.leftOut) << c.all;
    auto chunks = Chunks(MVTest::WrittenString(f));
    // Leaving an object out changes only the count inside the object chunk; the list of chunks
    // stays the same.
    EXPECT_EQ(Names(chunks), (std::vector<std::string>{"Heightmap 0", "Object 1", "AreaPath 0", "Weather 3"})) << c.all;
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(Count(chunks[1].data), c.objects);
    // The Weather chunk is one the area doesn't know, and its bytes must come out exactly as they
    // went in.
    EXPECT_EQ(chunks[3].data, MVEditData::UnknownChunkBytes());
  }
}

// A complete save stamps the file with the area's time and clears the changed mark. When a
// selected object is left out, the mark stays and the stamp is two seconds later: 10:00:58 becomes
// 10:01:00, which also carries into the minute. A zero or impossible date, such as 30 February, is
// replaced by 2 January 1601 before those two seconds are added.
TEST_F(AreaFileTest, FolderSaveStampsTheFileAndKeepsAnAreaWithSelectedObjectsChanged) {
  Edit::Area& a = MVEditData::FillArea(VecI2(0, 0));
  const DateTime t = MVTest::Date(2021, 6, 1, 10, 0, 58);
  struct Case {
    bool     selected; // the second object stays selected
    DateTime time;
    bool     changed;
    DateTime stamped;
  } cases[] = {
      {true, t, true, MVTest::Date(2021, 6, 1, 10, 1, 0)},
      {false, t, false, t},
      {false, DateTime().zero(), false, MVTest::Date(1601, 1, 2)},
      {true, MVTest::Date(2021, 2, 30), true, MVTest::Date(1601, 1, 2, 0, 0, 2)}, // no valid date
  };
  for (const Case& c : cases) {
    a.obj(1)->selected = c.selected;
    a.time = c.time;
    // The mark is set again for every row, since a complete save before it has cleared it.
    a.changed = true;
    ASSERT_TRUE(a.save());
    EXPECT_EQ(a.changed, c.changed);
    EXPECT_EQ(a.time, c.stamped);
    // (The disk here cannot hold times before 1902: those are checked in
    // the area only.)
    FileInfo fi(Str(areaPath(session, VecI2(0, 0)).c_str()));
    if (c.stamped.year > 1902) {
      EXPECT_EQ(fi.modifyTimeUTC, c.stamped);
    }
    // The object chunk is the second in the file; it holds 2 of the 3 objects while one is
    // selected.
    EXPECT_EQ(Count(Chunks(MVTest::ReadFile(areaPath(session, VecI2(0, 0))))[1].data), c.selected ? 2u : 3u);
  }
  // No temporaries are left beside the file.
  Int files = 0;
  // The four rows write to the same name, so a second regular file could only be a leftover.
  for (auto& e : std::filesystem::directory_iterator(session + "/Area")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(AreaFileTest, AFailedSaveKeepsTheOldFileTheMarkAndTheTime) {
  Edit::Area& a = MVEditData::FillArea(VecI2(0, 0));
  // A folder where the file would go: the write succeeds, the rename cannot.
  std::filesystem::create_directories(areaPath(session, VecI2(0, 0)) + "/x");
  a.changed = true;
  // A known time shows that a failed save does not stamp the area either.
  a.time = MVTest::Date(2022, 1, 1);
  EXPECT_FALSE(a.save());
  EXPECT_TRUE(a.changed);
  EXPECT_EQ(a.time, MVTest::Date(2022, 1, 1));
  EXPECT_TRUE(std::filesystem::is_directory(areaPath(session, VecI2(0, 0)) + "/x"));
  // Every entry is counted, folders too: the blocking folder is the one allowed, and a temporary
  // left behind would make two.
  Int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(session + "/Area")) entries += !e.path().empty();
  EXPECT_EQ(entries, 1);
  // Saving also reports failure when it is given an empty path.
  EXPECT_FALSE(a.save(""));
}

TEST_F(AreaFileTest, LoadingReadsTheSessionFirstAndKeepsTheLaterTime) {
  // The edit folder holds the legacy file, the session one the full area.
  const VecI2 xz(0, 0);
  ASSERT_TRUE(MVTest::WriteFile(areaPath(edit, xz), MVEditData::LegacyAreaBytes(xz, 1)));
  Edit::Area& a = *Edit::World.areaGet(xz);
  ASSERT_TRUE(a.load());
  EXPECT_EQ(a.objsNum(), 1); // the edit folder's
  a.unload(true);
  // The area still has the edit folder's object when it is filled, so it holds 1 + 3 objects, and
  // the save leaves out the selected one: 3 are in the session file.
  MVEditData::FillArea(xz).save();
  a.unload(true);
  // The file gets a fixed date older than the time set below, so the two cannot be confused.
  ASSERT_TRUE(FSetTimeUTC(Str(areaPath(session, xz).c_str()), MVTest::Date(2020, 1, 1)));
  a.time = MVTest::Date(2021, 1, 1); // later than the file: kept
  ASSERT_TRUE(a.load());
  // The session's: the edit folder's object and the filled ones but the selected.
  EXPECT_EQ(a.objsNum(), 3);
  EXPECT_EQ(a.time, MVTest::Date(2021, 1, 1));
  // Unloading resets the time to zero, so the next load has nothing later to keep and takes the
  // file's date.
  a.unload(true);
  EXPECT_EQ(a.time, DateTime().zero());
  ASSERT_TRUE(a.load());
  EXPECT_EQ(a.time, MVTest::Date(2020, 1, 1)); // the file's
  // Nothing in either folder: a loaded, empty area.
  Edit::Area& b = *Edit::World.areaGet(VecI2(4, 4));
  // False means that no file was read, not that the area is unusable: it counts as loaded, and the
  // second call returns true at once.
  EXPECT_FALSE(b.load());
  EXPECT_TRUE(b.loaded);
  EXPECT_TRUE(b.load()); // loaded already
}

TEST_F(AreaFileTest, UnknownChunksSurviveByteForByteWithADataObjectAndAreDroppedWithout) {
  const std::string bytes = MVEditData::AreaBytes(MVEditData::FillArea(VecI2(0, 0)), true);
  // The areas are removed so that what is written below can only come from the bytes read back.
  Edit::World.delAreas();
  for (bool data : {true, false}) {
    // Without a data object nobody holds the chunks the area itself doesn't handle, so both
    // AreaPath and Weather are lost and only the heightmap and objects are written. This case must
    // run last, as the data object is not put back.
    if (!data) Edit::World.areaData = null;
    Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
    a.load();
    File f(bytes.data(), UInt(bytes.size()));
    ASSERT_TRUE(a.load(f));
    auto chunks = Chunks(MVEditData::AreaBytes(a, true));
    if (data) {
      EXPECT_EQ(MVEditData::AreaBytes(a, true), bytes);
    } else {
      EXPECT_EQ(Names(chunks), (std::vector<std::string>{"Heightmap 0", "Object 1"}));
    }
    Edit::World.delAreas();
  }
}

TEST_F(AreaFileTest, TheOlderObjectFormIsUpgradedAndMarksTheAreaChanged) {
  const std::string bytes = MVEditData::LegacyAreaBytes(VecI2(0, 0), 2);
  Edit::Area&       a = *Edit::World.areaGet(VecI2(0, 0));
  a.load();
  // Cleared first, so that a true value afterwards can only come from the load.
  Edit::World.objListRefresh = false;
  // A lower limit for the area's time: the upgrade stamps it with the present moment.
  DateTime before = DateTime().getUTC();
  File     f(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(a.load(f));
  EXPECT_EQ(a.objsNum(), 2);
  // The older records carry no id: each object gets a new one of its own.
  EXPECT_TRUE(a.obj(0)->id.valid());
  EXPECT_TRUE(a.obj(1)->id.valid());
  EXPECT_NE(a.obj(0)->id, a.obj(1)->id);
  EXPECT_TRUE(a.changed);
  EXPECT_TRUE(Edit::World.changed);
  EXPECT_TRUE(Edit::World.objListRefresh);
  EXPECT_GE(a.time, before);
  ASSERT_NE(a.heightmap(), nullptr);
  EXPECT_EQ(a.heightmap()->resolution(), 5);
  // Writing the area again gives the current object version, so the upgrade happens once and the
  // next load finds nothing old.
  EXPECT_EQ(Names(Chunks(MVEditData::AreaBytes(a, true))), (std::vector<std::string>{"Heightmap 0", "Object 1"}));
}

// A true result means that the chunk list was recognised, not that everything in it was read.
// Damage inside the object chunk costs only the objects from that point on, and the chunks after
// it still load because the chunk's own length is intact.
TEST_F(AreaFileTest, DamagedFilesLoadWhatIsWholeAndNothingBeyond) {
  const std::string good = MVEditData::AreaBytes(MVEditData::FillArea(VecI2(0, 0)), true);
  Edit::World.delAreas();
  auto chunks = Chunks(good);
  ASSERT_EQ(chunks.size(), 4u);
  // The position of the object chunk's data in the whole file, found by searching for its bytes;
  // the damage below is placed relative to it.
  const size_t objStart = good.find(chunks[1].data), objEnd = objStart + chunks[1].data.size();
  // The file ends 5 bytes before the objects do, so that chunk claims more than is left. The
  // heightmap before it is whole, the path after it is gone.
  std::string hugeCount = good, cutRecord = good, pastEnd = good.substr(0, objEnd - 5);
  const UInt  huge = 0x7FFFFFFF;
  // The count is the first four bytes of the data. The largest positive 32-bit value must be
  // refused instead of being used to reserve room or to loop.
  std::memcpy(&hugeCount[objStart], &huge, 4);
  // The second record's version made unknown: its length is unknown too.
  const size_t second = objStart + 4 + (chunks[1].data.size() - 4) / 3;
  cutRecord[second] = 9;
  struct Case {
    const char* what;
    std::string bytes;
    bool        loads, heightmap, path;
    Int         objects;
  } cases[] = {
      {"no chunk list", "CHNX" + good.substr(4), false, false, false, 0},
      {"chunk past the end", pastEnd, true, true, false, 0},
      {"huge object count", hugeCount, true, true, true, 0},
      {"record of unknown version", cutRecord, true, true, true, 1},
      {"empty", "", false, false, false, 0},
  };
  for (const Case& c : cases) {
    Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
    a.load();
    File f(c.bytes.data(), UInt(c.bytes.size()));
    EXPECT_EQ(a.load(f), c.loads) << c.what;
    EXPECT_EQ(a.heightmap() != nullptr, c.heightmap) << c.what;
    EXPECT_EQ(a.data()->path() != nullptr, c.path) << c.what;
    EXPECT_EQ(a.objsNum(), c.objects) << c.what;
    EXPECT_EQ(Edit::World.objs.elms(), c.objects) << c.what; // nothing stray in the container
    // The next case takes the same area and counts the world's objects, so nothing may remain from
    // this one.
    Edit::World.delAreas();
  }
}

// Reading accepts exactly what AreaName() writes, so each area has one file name. A leading zero,
// a plus sign, "-0", a missing space or trailing text is refused, and 2147483648, one past the
// largest integer, is refused instead of wrapping round.
TEST(AreaNames, OnlyTheWrittenFormNamesAnArea) {
  struct Case {
    const char16_t* name;
    bool            ok;
    VecI2           xz;
  } cases[] = {
      {u"0, 0", true, {0, 0}},          {u"-3, 12", true, {-3, 12}},
      {u"2147483647, -2147483648", true, {INT_MAX, INT_MIN}},
      {u"2147483648, 0", false, {}},    {u"1,2", false, {}},
      {u"01, 2", false, {}},            {u"-0, 2", false, {}},
      {u"1, 2.tmp", false, {}},         {u"1, 2 ", false, {}},
      {u"Settings", false, {}},         {u"", false, {}},
      {u"1, ", false, {}},              {u"+1, 2", false, {}},
  };
  for (const Case& c : cases) {
    // 77, 77 stands in no row, so it shows that a refused name leaves the caller's value
    // untouched.
    VecI2 xz(77, 77);
    EXPECT_EQ(Edit::AreaNameXZ(c.name, xz), c.ok) << Int(&c - cases);
    if (c.ok) {
      EXPECT_EQ(xz, c.xz);
      EXPECT_EQ(Edit::AreaName(xz), Str(c.name));
    } else {
      EXPECT_EQ(xz, VecI2(77, 77));
    }
  }
}
} // namespace area_file_test

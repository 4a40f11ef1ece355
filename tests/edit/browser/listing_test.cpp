// The data browser's lists: the local folder with the index pak's entries,
// the name sort key, drives and going up, typed paths, and the filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "application/keyboard.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "browser_frame.h"
#include "file/fs.h"

using namespace MV;
using MV::Edit::DataBrowser;

namespace browser_listing_test {
// Checks the browser's lists from the bottom up: first the sort key and text helpers by direct
// calls, then the rows shown after a path, a key or a filter changes. The data folder comes with
// an index that also names entries absent from the disk, so many checks turn on where a row came
// from. Typed paths and pushed buttons are checked after a frame, which acts on them, while
// listLocal and applyFilter are called directly and checked at once. U8 gives an empty string for
// a null text pointer, from which std::string must not be built.
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }

TEST(DataBrowserSortKey, DigitRunsSortByValue) {
  // In the order the Name column must show them.
  const std::vector<std::string> ordered = {
      "a1", "a02", "A3", "a9", "a10", "a0011", "a99", "a100", "a9999999999", "a10000000000", "a99999999999",
      "a100000000000", "b", "b2c", "b10c",
  };
  // Comparing neighbours is enough to prove the whole order. "a0011" stands between "a10" and
  // "a99" because it counts as 11, and "A3" between "a02" and "a9" because case is ignored.
  for (size_t i = 0; i + 1 < ordered.size(); i++) {
    const Str a = DataBrowser::FileNameSortKey(Str(ordered[i].c_str()));
    const Str b = DataBrowser::FileNameSortKey(Str(ordered[i + 1].c_str()));
    EXPECT_LT(Compare(a(), b()), 0) << ordered[i] << " before " << ordered[i + 1];
  }
  // A short digit run is filled up to ten digits, and leading zeros do not count, so "7" and "007"
  // give the same run. The list above also has runs of eleven and twelve digits, which must still
  // sort after the shorter ones.
  EXPECT_EQ(U8(DataBrowser::FileNameSortKey(Str(u"x7.y"))), "x0000000007.y");
  EXPECT_EQ(U8(DataBrowser::FileNameSortKey(Str(u"007"))), "0000000007");
}

TEST(DataBrowserHelpers, SizeTextAndWorldPaks) {
  // 1024 is still shown in plain bytes; larger sizes are divided and get one decimal after a
  // comma, as 5120 / 1024 gives "5,0 KB". The LL is needed because 3 << 30 does not fit in a
  // 32-bit int.
  const std::pair<long long, const char*> sizes[] = {
      {0, "0"}, {1000, "1000"}, {1024, "1024"}, {5120, "5,0 KB"}, {1536 * 1024, "1,5 MB"}, {3LL << 30, "3,0 GB"}};
  for (auto& [size, text] : sizes) EXPECT_EQ(U8(Edit::SizeText(size)), text) << size;
  // Both parts are needed: a folder whose name ends in exactly ".world", at any level above the
  // file, and the pak extension in either case. Both kinds of slash separate folders.
  EXPECT_TRUE(Edit::IsWorldPak(u"/d/Town.world/h.pak"));
  EXPECT_TRUE(Edit::IsWorldPak(u"d\\Town.world\\Area\\h.PAK"));
  EXPECT_FALSE(Edit::IsWorldPak(u"/d/Town.world/h.mesh"));
  EXPECT_FALSE(Edit::IsWorldPak(u"/d/Town.worlds/h.pak"));
  EXPECT_FALSE(Edit::IsWorldPak(u"/d/h.pak"));
}

class Listing : public MVTest::BrowserFrame {};

TEST_F(Listing, DataFolderWithTheIndexEntriesMissingOnDisk) {
  EXPECT_TRUE(EqualPath(B().localPath, dataStr()));
  auto& l = B().localList;
  auto* ghost = Row(l, "ghost.mesh");
  auto* shadow = Row(l, "Shadow");
  auto* a2 = Row(l, "a2.mesh");
  // The rows are pointers, null when a name is not listed, so they are checked before they are
  // read.
  ASSERT_TRUE(ghost && shadow && a2);
  EXPECT_FALSE(ghost->exists);
  EXPECT_EQ(ghost->type, UInt(FSTD_FILE));
  EXPECT_EQ(ghost->textColor.a, 80) << "drawn faint";
  EXPECT_FALSE(shadow->exists);
  EXPECT_EQ(shadow->type, UInt(FSTD_DIR)) << "a folder entry of the index";
  EXPECT_TRUE(a2->exists) << "on disk and in the index: listed once";
  const std::vector<std::string> all = Shown(l);
  EXPECT_EQ(std::count(all.begin(), all.end(), "a2.mesh"), 1);
  EXPECT_EQ(a2->textColor, Color(0, 0, 0, 255));
  EXPECT_EQ(Name(a2->ext), "mesh");
  EXPECT_EQ(Name(Row(l, "beta.MTRL")->ext), "mtrl");
  EXPECT_EQ(Name(a2->desc), "\"a2.mesh\"\n7 bytes\nPress RMB to go folder up\nPress MMB to list all files from "
                            "current level and sub-folders");

  // Sorted ignoring case; the Name column sorts digit runs by value.
  std::vector<std::string> names = Shown(l);
  auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  // By characters "a10" comes before "a2", since "1" is less than "2". After the sort by the Name
  // column below the same two change places, since 2 is less than 10.
  EXPECT_LT(at("a10.mesh"), at("a2.mesh"));
  EXPECT_LT(at("a2.mesh"), at("Alpha.gfx"));
  EXPECT_LT(at("Alpha.gfx"), at("b.obj"));
  EXPECT_LT(at("ghost.mesh"), at("notes.txt"));
  l.sort(1, 0);
  names = Shown(l);
  EXPECT_LT(at("a2.mesh"), at("a10.mesh"));
}

TEST_F(Listing, OperationsLeaveIndexOnlyEntriesAlone) {
  ASSERT_TRUE(Pick("ghost.mesh"));
  frame();
  // All four windows are checked after each key, so the test does not depend on which key opens
  // which window.
  for (int k : {KB_F2, KB_F4, KB_DEL, KB_F6}) {
    press({k});
    for (MV::Window* w : {&B().renameWindow, &B().touchWindow, &B().removeWindow, &B().replaceWindow})
      EXPECT_TRUE(w->hidden()) << "key " << k;
  }
  EXPECT_EQ(Cur(), "ghost.mesh");
}

TEST_F(Listing, HiddenAndReadOnlyFilesAreHalfFaint) {
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the folder is read again.
  std::ofstream(data.path() + "/.hidden.txt") << "h";
  FAttrib(dataStr("notes.txt"), 1);
  // Both files changed after the fixture's first listing, so the folder must be listed again for
  // the colours to follow.
  B().listLocal(S);
  EXPECT_EQ(Row(B().localList, ".hidden.txt")->textColor, Color(0, 0, 0, 128));
  EXPECT_EQ(Row(B().localList, "notes.txt")->textColor, Color(0, 0, 0, 128));
  EXPECT_EQ(Row(B().localList, "b.obj")->textColor, Color(0, 0, 0, 255));
  FAttrib(dataStr("notes.txt"), 0);
}

TEST_F(Listing, RelistKeepsTheCursor) {
  ASSERT_TRUE(Pick("c.skel"));
  // With wasActive cleared the next frame takes the browser as newly activated and lists again,
  // and the cursor has to come back to its file.
  B().wasActive = false;
  frame();
  EXPECT_EQ(Cur(), "c.skel");
}

TEST_F(Listing, DrivesAndGoingUp) {
  // The empty path stands for the list of drives, which on this platform holds only the root.
  B().setPath(S);
  EXPECT_EQ(Shown(B().localList), std::vector<std::string>{"/"});
  auto* root = Row(B().localList, "/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->type, UInt(FSTD_DRIVE));
  // rfind with position 0 tests the beginning alone, leaving open what the description says after
  // "Drive".
  EXPECT_EQ(Name(root->desc).rfind("\"/\"\nDrive", 0), 0u);

  // Up from the data folder: its parent, the data folder selected.
  B().setPath(dataStr());
  // The Back key acts on the active list, so the list is activated before the key is pressed.
  B().localList.activate();
  press({KB_BACK});
  EXPECT_TRUE(EqualPath(B().localPath, GetPath(dataStr())));
  EXPECT_EQ(Cur(), Name(GetBase(dataStr())));

  // Up from the root: the drives, the root selected.
  B().setPath(u"/");
  B().localList.activate();
  press({KB_BACK});
  EXPECT_EQ(B().localPath, Str());
  EXPECT_EQ(Cur(), "/");
}

TEST_F(Listing, TypedPaths) {
  // A folder typed in another case and with "..": taken, normalised.
  B().pathLine.set(dataStr("sub/../SUB"));
  frame();
  // "sub/../SUB" goes into the folder, out and in again, which comes down to the data folder plus
  // "SUB".
  EXPECT_TRUE(EqualPath(B().localPath, dataStr("SUB")));
  EXPECT_EQ(Shown(B().localList), std::vector<std::string>{"inner.gfx"}) << "the index's copy is not repeated";
  // A missing folder and a file: ignored, the line keeps the text.
  for (const char* bad : {"missing", "notes.txt"}) {
    B().pathLine.set(dataStr(bad));
    frame();
    // The path must still be the one taken before, so a refused text changes nothing but the line
    // itself.
    EXPECT_TRUE(EqualPath(B().localPath, dataStr("SUB"))) << bad;
    EXPECT_EQ(Name(B().pathLine()), Name(dataStr(bad)));
  }
}

// The filter table: tab (-1 none) and custom text against the files shown.
TEST_F(Listing, FilterTabsAndText) {
  struct Case {
    int                      tab;
    const char*              text;
    std::vector<std::string> files; // the files shown; folders always stay in the local list
  };
  // Words are all required: "mesh 1" leaves out "a2.mesh", which has no 1. Tab and text also
  // combine, so "gho" picks one of the three meshes of tab 2.
  const Case cases[] = {
      {0, "", {"Alpha.gfx"}},
      {1, "", {"beta.MTRL"}},
      {2, "", {"a10.mesh", "a2.mesh", "ghost.mesh"}},
      {3, "", {"b.obj"}},
      {4, "", {"c.skel"}},
      {5, "", {"d.anim"}},
      {6, "", {"e.phys"}},
      {-1, "mesh 1", {"a10.mesh"}},
      {-1, "ALP", {"Alpha.gfx"}},
      {2, "gho", {"ghost.mesh"}},
      {0, "sub", {}},
  };
  for (const Case& c : cases) {
    B().filterTabs.set(c.tab, true);
    B().filterLine.set(Str(c.text), true);
    B().applyFilter(B().localList, B().local, true);
    std::vector<std::string> files, folders;
    for (Int i = 0; i < B().localList.elms(); i++) {
      auto* f = B().localList(i);
      (f->type == FSTD_FILE ? files : folders).push_back(Name(f->name));
    }
    // Both sides are sorted, so the check is about which files are shown and not about their
    // order.
    std::sort(files.begin(), files.end());
    std::vector<std::string> want = c.files;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(files, want) << c.tab << " '" << c.text << "'";
    for (const char* d : {"Sub", "Town.world", "Shadow"})
      EXPECT_NE(std::find(folders.begin(), folders.end(), d), folders.end()) << d << " stays";
  }
}

TEST_F(Listing, ListAllFilesMatchesTheFolderToo) {
  B().listAllButton.push();
  frame();
  ASSERT_FALSE(B().listingRegion.hidden());
  EXPECT_TRUE(B().renameButton.hidden());
  // The listing fills while frames run, so the test waits for one file from the world folder, one
  // from "Sub" and one from the top level before it looks at the rest.
  ASSERT_TRUE(framesUntil([&] {
    return Row(B().listingList, "h.pak") && Row(B().listingList, "inner.gfx") && Row(B().listingList, "notes.txt");
  }));
  auto* world = Row(B().listingList, "Town.world");
  ASSERT_TRUE(world) << "a world folder is listed";
  EXPECT_EQ(world->type, UInt(FSTD_DIR));
  EXPECT_EQ(Row(B().listingList, "Sub"), nullptr) << "other folders are not";
  // Other files get their icon at once; pictures go through the thumbnail
  // queue (whose worker may already have answered by now).
  EXPECT_TRUE(Row(B().listingList, "notes.txt")->thumbDone);
  EXPECT_FALSE(Row(B().listingList, "notes.txt")->thumbRequested);
  EXPECT_TRUE(Row(B().listingList, "inner.gfx")->thumbRequested) << "pictures wait for a thumbnail";

  struct Case {
    int                      tab;
    const char*              text;
    std::vector<std::string> shown;
  };
  // Only the shown names are sorted below, so each expected list must be written in byte order:
  // "Town.world" before "h.pak", as capitals come first. "town" finds both, the folder by its name
  // and the pak by the folder it lies in.
  const Case cases[] = {
      {0, "sub", {"inner.gfx"}}, // by its folder
      {7, "", {"Town.world"}},
      {-1, "town", {"Town.world", "h.pak"}},
      {3, "b", {"b.obj"}},
  };
  for (const Case& c : cases) {
    B().filterTabs.set(c.tab, true);
    B().filterLine.set(Str(c.text), true);
    B().applyFilter(B().listingList, B().listing, true);
    std::vector<std::string> shown = Shown(B().listingList);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, c.shown) << c.tab << " '" << c.text << "'";
  }
  // Closing the listing hides it and gives the buttons back.
  B().listAllButton.push();
  frame();
  EXPECT_TRUE(B().listingRegion.hidden());
  EXPECT_FALSE(B().renameButton.hidden());
}

class DamagedIndex : public MVTest::BrowserFrame {
 protected:
  // Replaces the fixture's step that writes the index. A valid pak is written first and then cut
  // to half its length, so the browser finds a file that begins properly and breaks off.
  void writeIndex(const std::string& dir) override {
    ASSERT_TRUE(MVEditData::WriteBrowserIndex(dir));
    const std::string pak = dir + ".index.pak";
    std::filesystem::resize_file(pak, std::filesystem::file_size(pak) / 2);
  }
};

TEST_F(DamagedIndex, OnlyTheDiskIsListed) {
  EXPECT_EQ(Row(B().localList, "ghost.mesh"), nullptr);
  EXPECT_EQ(Row(B().localList, "Shadow"), nullptr);
  EXPECT_NE(Row(B().localList, "a2.mesh"), nullptr);
  // No entry is taken from the damaged pak, not even from the half that is left, while files on
  // disk are listed as usual.
  EXPECT_EQ(B().indexPak.files(), 0);
}
} // namespace browser_listing_test

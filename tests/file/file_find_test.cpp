/*
 * Checks the folder listings at three levels: FileFind for one folder, ForEachFile for a walk with
 * a callback, and BackgroundFileFind for a tree listed by a worker thread. Each case builds a
 * small tree in a temporary folder and compares the names found with it, folders marked by a
 * trailing "/". The names come back with the engine's "\" between parts, so the helpers cut off
 * the root and compare the rest. The background cases have to poll under the object's lock,
 * because results arrive in batches while the worker runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "file/file_find.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"
#include "testing/wait_until.h"

using namespace MV;
using MVTest::P;
using MVTest::Txt;
namespace fs = std::filesystem;

namespace {
// A set drops the order and any repeats, so this suits only checks of which names are found.
std::set<std::string> List(const Str& path, const Str& ext) {
  std::set<std::string> out;
  for (FileFind f(path, ext); f();) out.insert(Txt(f.name) + (f.type == FSTD_DIR ? "/" : ""));
  return out;
}

TEST(FileFindTest, FilterKeepsOneExtensionIgnoringCase) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("a.PNG"), "1234");
  MVTest::WriteFile(dir.file("b.txt"), "");
  MVTest::WriteFile(dir.file("png"), "");
  fs::create_directory(dir.file("c"));
  fs::create_directory(dir.file("d.png")); // folders are filtered too
  // A link to nothing is left out of both listings, even where its extension matches.
  fs::create_symlink(dir.file("nowhere"), dir.file("e.png"));
  // The file named just "png" has no extension, so the filter drops it.
  EXPECT_EQ(List(P(dir.path()), u"png"), (std::set<std::string>{"a.PNG", "d.png/"}));
  EXPECT_EQ(List(P(dir.path()) + u'/', S), (std::set<std::string>{"a.PNG", "b.txt", "png", "c/", "d.png/"}));

  FileFind f(P(dir.path()), u"PNG");
  std::set<std::string> seen;
  while (f()) {
    // The path gets its closing separator although it was given without one.
    EXPECT_EQ(Txt(f.path()), dir.path() + "\\");
    EXPECT_EQ(Txt(f.pathName()), dir.path() + "\\" + Txt(f.name));
    if (f.type == FSTD_FILE) {
      EXPECT_EQ(f.size, 4);
    }
    seen.insert(Txt(f.name));
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_FALSE(f()); // stays at the end
}

// Whatever order the names were made in, a folder lists in the engine's
// name order, ignoring case (names equal but for case by their codes).
TEST(FileFindTest, ListsInNameOrderIgnoringCase) {
  // Two creation orders, so that a listing in the order of creation can't pass for both. "A.txt"
  // and "a.TXT" tie without case and fall back to the codes, 'A' before 'a'; '.' comes before '2',
  // which puts "b.txt" ahead of "B2.txt". The folder "c" is sorted in among the files.
  const std::vector<std::vector<std::string>> orders = {
      {"b.txt", "A.txt", "c", "autosave.sav", "Chapter 2.sav", "a.TXT", "B2.txt"},
      {"B2.txt", "c", "a.TXT", "Chapter 2.sav", "A.txt", "autosave.sav", "b.txt"},
  };
  for (const std::vector<std::string>& made : orders) {
    MVTest::TempDir dir;
    for (const std::string& n : made) {
      if (n == "c") fs::create_directory(dir.file(n));
      else MVTest::WriteFile(dir.file(n), "");
    }
    std::vector<std::string> listed;
    for (FileFind f(P(dir.path())); f();) listed.push_back(Txt(f.name));
    EXPECT_EQ(listed, (std::vector<std::string>{"A.txt", "a.TXT", "autosave.sav", "b.txt", "B2.txt", "c",
                                                "Chapter 2.sav"}));
  }
}

TEST(FileFindTest, EmptyMissingAndReusedListings) {
  MVTest::TempDir dir;
  EXPECT_TRUE(List(P(dir.path()), S).empty());
  EXPECT_TRUE(List(P(dir.file("missing")), S).empty());
  FileFind none;
  EXPECT_FALSE(none());

  MVTest::WriteFile(dir.file("x"), "");
  // The same object is searched again, first after a folder that does not exist and then before
  // the listing of "x" has reached its end; each new search replaces the old one.
  FileFind f(P(dir.file("missing")));
  f.find(P(dir.path()));
  ASSERT_TRUE(f());
  EXPECT_EQ(Txt(f.name), "x");
  f.findDrives();
  ASSERT_TRUE(f());
  EXPECT_EQ(f.type, FSTD_DRIVE);
  EXPECT_EQ(Txt(f.name), "/");
  EXPECT_EQ(f.driveType(), DRIVE_DISK);
  EXPECT_EQ(f.size, 0);
  EXPECT_FALSE(f());
}

struct Calls {
  std::vector<std::string> names;
  // A negative value never stops the walk; otherwise the walk ends once this many names are
  // recorded.
  int stopAfter = -1;
};
// The callback's result decides whether the walk goes on. The user pointer must be a Calls, as it
// is cast unchecked. With stopAfter 1 the first name makes 1 < 1 false, so nothing more is
// recorded.
Bool Record(const Str& name, FileFind& find, Ptr user) {
  Calls& c = *static_cast<Calls*>(user);
  c.names.push_back(Txt(name) + (find.type == FSTD_DIR ? "/" : ""));
  return c.stopAfter < 0 || int(c.names.size()) < c.stopAfter;
}

std::vector<std::string> Relative(const std::vector<std::string>& names, const std::string& root) {
  std::vector<std::string> out;
  // The extra 1 drops the separator after root, so root must come without one of its own.
  for (const std::string& n : names) out.push_back(n.substr(root.size() + 1));
  return out;
}

TEST(FileFindTest, ForEachFileWalksFoldersBeforeTheirContents) {
  MVTest::TempDir dir;
  fs::create_directories(dir.file("a/b"));
  MVTest::WriteFile(dir.file("a/x.txt"), "");
  MVTest::WriteFile(dir.file("a/b/y.txt"), "");
  std::string root = dir.file("a");

  Calls all;
  EXPECT_TRUE(ForEachFile(P(root), Record, true, true, &all));
  std::vector<std::string> got = Relative(all.names, root);
  ASSERT_EQ(got.size(), 3u);
  // A name that is missing gives the index 3, one past the last, which is why the checks against 3
  // below prove that it was found.
  auto at = [&](const std::string& n) { return std::find(got.begin(), got.end(), n) - got.begin(); };
  EXPECT_LT(at("b/"), at("b\\y.txt"));
  EXPECT_LT(at("b\\y.txt"), 3);
  EXPECT_LT(at("x.txt"), 3);

  // The folders flag only decides whether folders are reported: in the first case "b" is entered
  // although it is not named.
  struct Case {
    Bool folders, recursive;
    std::set<std::string> expect;
  } cases[] = {
      {false, true, {"x.txt", "b\\y.txt"}},
      {true, false, {"x.txt", "b/"}},
      {false, false, {"x.txt"}},
  };
  for (const Case& c : cases) {
    Calls calls;
    EXPECT_TRUE(ForEachFile(P(root), Record, c.folders, c.recursive, &calls));
    std::vector<std::string> r = Relative(calls.names, root);
    EXPECT_EQ(std::set<std::string>(r.begin(), r.end()), c.expect) << c.folders << c.recursive;
  }

  Calls stop;
  stop.stopAfter = 1;
  EXPECT_FALSE(ForEachFile(P(root), Record, true, true, &stop));
  EXPECT_EQ(stop.names.size(), 1u);
  // Calls keeps adding to its names, so the earlier one would count towards the new limit of 2.
  stop.names.clear();
  stop.stopAfter = 2; // the stop inside the nested walk ends the outer one too
  MVTest::TempDir deep;
  fs::create_directories(deep.file("p/q"));
  MVTest::WriteFile(deep.file("p/q/1"), "");
  MVTest::WriteFile(deep.file("p/q/2"), "");
  EXPECT_FALSE(ForEachFile(P(deep.file("p")), Record, false, true, &stop));
  EXPECT_EQ(stop.names.size(), 2u);
  // With no callback nothing can stop the walk, so it counts as completed.
  EXPECT_TRUE(ForEachFile(P(root), null, true, true, null));
}

TEST(FileFindTest, ForEachFileDoesNotGoRoundLinkCycles) {
  MVTest::TempDir dir;
  fs::create_directories(dir.file("a/b"));
  MVTest::WriteFile(dir.file("a/b/y.txt"), "");
  fs::create_directory_symlink(dir.file("a"), dir.file("a/b/up"));
  Calls calls;
  EXPECT_TRUE(ForEachFile(P(dir.file("a")), Record, true, true, &calls));
  std::vector<std::string> r = Relative(calls.names, dir.file("a"));
  EXPECT_EQ(std::set<std::string>(r.begin(), r.end()),
            (std::set<std::string>{"b/", "b\\y.txt", "b\\up/"})); // reported, not walked into
}

// Everything found until the worker is done, in the order delivered (names
// relative to root, folders with a trailing "/").
std::vector<std::string> Collect(BackgroundFileFind& b, const std::string& root) {
  std::vector<std::string> out;
  Memc<BackgroundFileFind::Elm> got;
  bool ended = MVTest::WaitUntil([&] {
    Bool busy;
    {
      CritSectLock l(b.lock);
      // The state is read before the results are taken. The other way round, the worker could
      // deliver its last batch and finish in between, and that batch would be lost. Both parts are
      // needed: the queue may be empty while the worker is still busy with the folder it took from
      // it.
      busy = b.folders.elms() > 0 || b.thread.active();
    }
    if (b.get(got)) {
      for (Int i = 0; i < got.elms(); i++)
        out.push_back(Txt(got[i].name).substr(root.size() + 1) + (got[i].info.type == FSTD_DIR ? "/" : ""));
      // After a batch the state just read is out of date, so another round is needed; the wait
      // ends only when the worker was idle and nothing was left to take.
      return false;
    }
    return !busy;
  });
  if (!ended) ADD_FAILURE() << "the search did not end";
  return out;
}

TEST(BackgroundFileFindTest, ListsTheWholeTreeInNameOrder) {
  MVTest::TempDir dir;
  for (const char* d : {"c", "a/z", "a/b", "b"}) fs::create_directories(dir.file(d));
  for (const char* f : {"top.txt", "a/z/1", "a/b/2", "c/3", "b/4"}) MVTest::WriteFile(dir.file(f), "");
  fs::create_directory_symlink(dir.file("a"), dir.file("a/b/loop")); // reported, not listed again
  BackgroundFileFind b;
  b.find(P(dir.path()));
  std::vector<std::string> order = Collect(b, dir.path());
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()),
            (std::set<std::string>{"top.txt", "a/", "b/", "c/", "a\\z/", "a\\b/", "a\\z\\1", "a\\b\\2",
                                   "c\\3", "b\\4", "a\\b\\loop/"}));
  // The set above would hide a folder listed twice, so the number of names is checked as well.
  EXPECT_EQ(order.size(), 11u);
  // Folders are listed in ascending order, each one's subfolders before the folders after it.
  auto at = [&](const std::string& n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
  // The whole of "a" comes before "b", and inside it "b" before "z", although the folders were
  // made in another order.
  EXPECT_LT(at("a\\b\\2"), at("a\\z\\1"));
  EXPECT_LT(at("a\\z\\1"), at("b\\4"));
  EXPECT_LT(at("b\\4"), at("c\\3"));
  b.del();
  EXPECT_EQ(b.found.elms(), 0);
  EXPECT_EQ(b.folders.elms(), 0);
}

TEST(BackgroundFileFindTest, ANewSearchDropsThePreviousOne) {
  MVTest::TempDir dir;
  fs::create_directories(dir.file("big"));
  fs::create_directories(dir.file("small"));
  // Enough files that the worker is likely to be still listing them when the next search replaces
  // this one.
  for (int i = 0; i < 3000; i++) MVTest::WriteFile(dir.file("big/f" + std::to_string(i)), "");
  MVTest::WriteFile(dir.file("small/only"), "");
  BackgroundFileFind b;
  for (int round = 0; round < 5; round++) {
    b.find(P(dir.file("big")));
    std::this_thread::sleep_for(std::chrono::microseconds(200 * round)); // replaced at a different point each round
    Int g = b.generation;
    b.find(P(dir.file("small")));
    // Each search has its own number, one above the last, and a replaced search must leave none of
    // its names in the results.
    EXPECT_EQ(b.generation, g + 1);
    EXPECT_EQ(Collect(b, dir.file("small")), (std::vector<std::string>{"only"})) << round;
  }
  b.find(P(dir.file("big")));
  // Clearing drops the queued folder as well as the results, whether or not the worker has begun
  // on it.
  b.clear();
  Memc<BackgroundFileFind::Elm> got;
  EXPECT_TRUE(b.thread.wait(MVTest::kPatienceMs)); // with nothing left to list the worker ends
  EXPECT_FALSE(b.get(got));
  EXPECT_EQ(got.elms(), 0);
}
} // namespace

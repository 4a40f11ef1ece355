// The world server client: the list comparison and the pak comparison as
// tables, then against a real version-control server on loopback: logging
// in, the checks before a run, whole and partial runs both ways, the
// settings exchange and the global-object paks.
#include <gtest/gtest.h>

#include <vector>

#include "base/path.h"
#include "edit/world/sync_restore.h"
#include "file/data_path.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "sync_frame.h"

namespace world_sync_test {
// --- the list comparison ------------------------------------------------------------------------
TEST(SyncLists, TimesWithin1SecondAreEqualElseTheLaterSideWins) {
  const DateTime t = When(2020, 5, 6, 7, 8, 10);
  struct Case {
    const char* name;
    Int         local, server; // seconds after t; -1: not on that side
    bool        send, receive;
  } cases[] = {
      {"0, 0", 0, 0, false, false},   {"1, 0", 1, 0, false, false},  {"2, 0", 0, 1, false, false},
      {"3, 0", 2, 0, true, false},    {"4, 0", 0, 2, false, true},   {"5, 0", 5, -1, true, false},
      {"6, 0", -1, 5, false, true},
  };
  Memc<VersionControl::ElementHistory> server;
  Memc<Edit::SyncLocalFile>            local;
  for (const Case& c : cases) {
    // Both sides count from t, so the time is set back before the server's offset is added. For
    // "3, 0" the local file is at t + 2 s and the server's at t, which makes the local one the
    // later.
    DateTime at = t;
    if (c.local >= 0) {
      Edit::SyncLocalFile& l = local.New();
      l.local = Str(u"/session/Area/") + c.name;
      l.server = Str(u"W/Area/") + c.name;
      for (Int i = 0; i < c.local; i++) at.incSecond();
      l.time = at;
    }
    at = t;
    if (c.server >= 0) {
      VersionControl::ElementHistory& e = server.New();
      e.type = VC_ELM_FILE;
      e.name = c.name;
      for (Int i = 0; i < c.server; i++) at.incSecond();
      e.history.modifyTime = at;
    }
  }
  // The comparison prunes both lists in place: what remains in local is to be sent, what remains
  // in server is to be received. An area equal on both sides, such as "1, 0" with one second
  // between them, must vanish from both.
  Edit::WorldEditor::syncCompareLists(server, local);
  for (const Case& c : cases) {
    bool sent = false, received = false;
    for (Int i = 0; i < local.elms(); i++) sent |= GetBase(local[i].local) == Str(c.name);
    for (Int i = 0; i < server.elms(); i++) received |= server[i].name == Str(c.name);
    EXPECT_EQ(sent, c.send) << c.name;
    EXPECT_EQ(received, c.receive) << c.name;
  }
}

// --- the pak comparison -------------------------------------------------------------------------
struct PakEntry {
  const char* name;
  Int         size;   // -1: a folder holding one file
  Int         second; // of the modification time
};
// Writes a pak from a table of entries. The nodes are given the addresses of the files in data, so
// that container has to live until PakCreate has read them.
void MakePak(const std::string& file, std::initializer_list<PakEntry> entries) {
  Memb<PakNode>  nodes{32};
  Memb<MV::File> data{32};
  for (const PakEntry& e : entries) {
    DateTime  t = When(2020, 1, 2, 3, 4, e.second);
    PakNode&  n = nodes.New();
    MV::File& f = data.New();
    f.writeMem();
    // The content follows from the size alone (size 4 gives the bytes 0, 1, 2, 3), so two entries
    // of equal size also hold equal bytes.
    for (Int i = 0; i < e.size; i++) f.putByte(Byte(i));
    f.pos(0);
    if (e.size < 0) {
      n.set(Str(e.name), null, &t, true, 0, true);
      MV::File& inner = data.New();
      inner.writeMem().putByte(1);
      inner.pos(0);
      n.children.New().set(u"inside", &inner, &t);
    } else {
      n.set(Str(e.name), &f, &t);
    }
  }
  ASSERT_TRUE(PakCreate(nodes, P(file)));
}

TEST(SyncPaks, TheLaterEntryTravelsEqualTimesGoToTheServerFoldersNever) {
  MVTest::TempDir dir;
  // Local and server entries of one name each, as the Part's edge cases.
  MakePak(dir.file("local.pak"), {{"same", 4, 10}, {"sizeEqualTime", 4, 10}, {"later2s", 4, 12},
                                  {"earlier2s", 4, 10}, {"within1s", 4, 11}, {"folder", -1, 10}, {"localOnly", 3, 10}});
  MakePak(dir.file("server.pak"), {{"same", 4, 10}, {"sizeEqualTime", 5, 10}, {"later2s", 5, 10},
                                   {"earlier2s", 5, 12}, {"within1s", 4, 10}, {"folder", -1, 40}, {"serverOnly", 2, 10}});
  Pak local, server;
  ASSERT_TRUE(local.load(P(dir.file("local.pak"))));
  ASSERT_TRUE(server.load(P(dir.file("server.pak"))));
  Memc<Bool> local_done, server_done;
  // The two lists get one flag per pak entry, by file index; a set flag means that the entry needs
  // no transfer. The helpers below find an entry by name, take its index as the distance from file
  // 0 and report the flag inverted. A name missing from a pak counts as not travelling from that
  // side.
  Edit::SyncComparePakFiles(local, server, local_done, server_done);
  auto sent = [&](const char* name) {
    const PakFile* e = local.find(Str(name)(), true);
    return e && !local_done[Int(e - &local.file(0))];
  };
  auto asked = [&](const char* name) {
    const PakFile* e = server.find(Str(name)(), true);
    return e && !server_done[Int(e - &server.file(0))];
  };
  // "sizeEqualTime" has 4 bytes here and 5 on the server at the same second, so the server's entry
  // wins. "within1s" differs by one second with equal sizes and stays put. "folder" is 30 seconds
  // newer on the server and still does not travel.
  const struct {
    const char* name;
    bool        send, receive;
  } want[] = {{"same", false, false},     {"sizeEqualTime", false, true}, {"later2s", true, false},
              {"earlier2s", false, true}, {"within1s", false, false},     {"folder", false, false},
              {"localOnly", true, false}, {"serverOnly", false, true}};
  for (auto& w : want) {
    EXPECT_EQ(sent(w.name), w.send) << w.name;
    EXPECT_EQ(asked(w.name), w.receive) << w.name;
  }
}

// --- logging in and the checks ------------------------------------------------------------------
TEST_F(SyncFrame, LoginHidesTheConnectWindowAWrongPasswordIsTold) {
  // Without an address the call only opens the connect window; with one it connects using the
  // password typed there.
  Edit::World.syncConnect();
  EXPECT_TRUE(Connect().window.visible());
  Connect().password.set(u"wrong");
  Edit::World.syncConnect(address());
  ASSERT_TRUE(until([] { return told("Invalid User/Password Data"); }));
  EXPECT_LE(Edit::World.syncLevel, 0);
  EXPECT_TRUE(Connect().window.visible()) << "it stays for another try";
  Connect().password.set(u"secret");
  ASSERT_TRUE(login());
  EXPECT_TRUE(Connect().window.hidden());

  // Nothing listens there any more: the connection cannot be made.
  MsgBoxesDel();
  Edit::World.syncConnect(SockAddr().setLocalFast(1));
  EXPECT_TRUE(told("Can't connect to server"));
  EXPECT_EQ(Edit::World.syncLevel, 0) << "a new server grants its own level";
}

TEST_F(SyncFrame, ChecksBeforeARunNameWhatIsMissing) {
  // Old message boxes are removed first, so the expected text can only come from this call. The
  // steps below remove one obstacle at a time, because syncCheck stops at the first it meets:
  // connection, login, saved world, then the place it was saved in.
  auto check = [&](const std::string& want) {
    MsgBoxesDel();
    EXPECT_FALSE(Edit::World.syncCheck()) << want;
    EXPECT_TRUE(told(want)) << want;
  };
  check("Not connected to the server");
  Edit::World.syncConnect(address());
  // Stops as soon as the connection stands, before the login has been granted. Waiting for longer
  // would let the level arrive and the second check would have nothing to report.
  ASSERT_TRUE(until([] { return Edit::SyncConnection().state() == CONNECT_CONNECTED; }));
  check("Invalid user/password data");
  ASSERT_TRUE(until([] { return Edit::World.syncLevel > 0; }));
  const Str saved = Edit::World.dirSave;
  Edit::World.dirSave.clear();
  check("Please Save the World first");
  Edit::World.dirSave = P(repo.path() + "/Elsewhere.world");
  check("World must be saved inside Game Data Path \"" + U8(DataPath()) + "\"");
  Edit::World.dirSave = saved;
  EXPECT_TRUE(Edit::World.syncCheck());
  // The menu opens the connect window while not logged in.
  Edit::World.syncLevel = 0;
  Connect().window.hide();
  Edit::WorldCmd::SyncVisible();
  EXPECT_TRUE(Connect().window.visible());
}

// --- runs ---------------------------------------------------------------------------------------
TEST_F(SyncFrame, ARunSendsWhatTheServerLacksAndReceivesWhatItHasNewer) {
  // The three times are in rising order: t0 for the saved world, t1 for the session's change, t2
  // for the other editor's files. They are set explicitly because the run decides by modification
  // time, and the times of writing would lie too close together.
  const DateTime t0 = When(2021, 3, 4, 5, 6, 7), t1 = When(2021, 3, 4, 6, 0, 0), t2 = When(2021, 3, 5, 1, 2, 3);
  Write(edit + "/Area/0, 0", "saved 0,0");
  Write(edit + "/Area/1, 0", "saved 1,0");
  Write(session() + "/Area/0, 0", "changed 0,0");
  Write(session() + "/Area/notes", "not an area");
  FSetTimeUTC(P(edit + "/Area/0, 0"), t0);
  FSetTimeUTC(P(edit + "/Area/1, 0"), t0);
  FSetTimeUTC(P(session() + "/Area/0, 0"), t1);
  ASSERT_TRUE(login());
  ASSERT_TRUE(runSync(nullptr));
  // The streamed text is evaluated only when the check fails, so the first message is not indexed
  // while the list is empty.
  EXPECT_TRUE(messages().empty()) << messages()[0].second;
  // The session's copy of a cell wins; names that are no area names stay home.
  EXPECT_EQ(serverBytes("Area/0, 0"), "changed 0,0");
  EXPECT_EQ(serverBytes("Area/1, 0"), "saved 1,0");
  EXPECT_EQ(versions("Area/0, 0").elms(), 1);
  EXPECT_EQ(Compare(versions("Area/0, 0")[0].modifyTime, t1), 0);
  EXPECT_EQ(versions("Area/notes").elms(), 0);
  EXPECT_NE(serverBytes("Settings"), "<none>") << "the settings went up with the first run";
  const std::string settings = serverBytes("Settings");

  // Another editor's newer file and an area only the server has.
  serverPut("Area/1, 0", "theirs 1,0", t2);
  serverPut("Area/2, 0", "theirs 2,0", t2);
  // Cleared so that the flag found set below must come from the files this run receives.
  Edit::World.changed = false;
  ASSERT_TRUE(runSync(nullptr));
  EXPECT_EQ(Read(session() + "/Area/1, 0"), "theirs 1,0");
  EXPECT_EQ(Read(session() + "/Area/2, 0"), "theirs 2,0");
  EXPECT_EQ(Compare(FileTime(session() + "/Area/2, 0"), t2), 0) << "dated by the server";
  EXPECT_EQ(Read(edit + "/Area/1, 0"), "saved 1,0") << "the saved world stays as it is";
  EXPECT_TRUE(Edit::World.changed) << "received files are unsaved work";
  EXPECT_EQ(versions("Area/0, 0").elms(), 1);
  EXPECT_EQ(versions("Area/1, 0").elms(), 2) << "ours of the first run, then theirs";
  EXPECT_EQ(serverBytes("Settings"), settings);

  // A third run has nothing to move.
  ASSERT_TRUE(runSync(nullptr));
  EXPECT_EQ(versions("Area/0, 0").elms(), 1);
  EXPECT_EQ(versions("Area/1, 0").elms(), 2);
  EXPECT_EQ(versions("Area/2, 0").elms(), 1);
  EXPECT_TRUE(messages().empty());
}

TEST_F(SyncFrame, APartialRunLeavesTheAreasOutsideItsRectangleOnBothSides) {
  const DateTime t = When(2021, 3, 4, 5, 6, 7), later = When(2022, 1, 1, 0, 0, 0);
  for (const char* a : {"0, 0", "5, 5", "-1, 0"}) {
    Write(session() + "/Area/" + a, std::string("mine ") + a);
    FSetTimeUTC(P(session() + "/Area/" + a), t);
  }
  ASSERT_TRUE(login());
  // Both corners belong to the rectangle, so it covers the cells 0 to 1 on each axis: "1, 1" is
  // inside, while "-1, 0" lies just past the lower edge.
  const RectI rect(0, 0, 1, 1);
  ASSERT_TRUE(runSync(&rect));
  EXPECT_EQ(serverBytes("Area/0, 0"), "mine 0, 0");
  EXPECT_EQ(versions("Area/5, 5").elms(), 0);
  EXPECT_EQ(versions("Area/-1, 0").elms(), 0);
  serverPut("Area/6, 6", "theirs 6,6", later);
  serverPut("Area/1, 1", "theirs 1,1", later);
  ASSERT_TRUE(runSync(&rect));
  EXPECT_EQ(Read(session() + "/Area/1, 1"), "theirs 1,1");
  EXPECT_FALSE(fs::exists(session() + "/Area/6, 6"));
}

// --- settings -----------------------------------------------------------------------------------
TEST_F(SyncFrame, SettingsAreUploadedComparedOrMerged) {
  ASSERT_TRUE(login());
  // The server has the folder but no settings: compared with the defaults,
  // which an area size of 32 does not match. Nothing is touched.
  serverPut("Area/7, 7", "theirs", When(2022, 1, 1, 0, 0, 0));
  ASSERT_TRUE(runSync(nullptr));
  bool mismatch = false;
  // Finding the text at position 0 makes this a prefix test, so whatever the message says after
  // these words does not matter.
  for (auto& [title, text] : messages()) mismatch |= text.rfind("Cannot synchronize.\nClient and Server World Settings", 0) == 0;
  EXPECT_TRUE(mismatch);
  EXPECT_FALSE(fs::exists(session() + "/Area/7, 7"));
  EXPECT_EQ(serverBytes("Settings"), "<none>");

  // The server's settings with a newer cell size: merged, the world changed.
  Edit::WorldSettings theirs;
  // An area size of 32 agrees with the test world, so this time the run is not refused and the
  // cell size is left as a difference to merge.
  theirs.reset().areaSize(32).hmRes(5).path2DRes(8);
  theirs.cellSize(0.75f);
  MV::File f;
  f.writeMem();
  ASSERT_TRUE(theirs.save(f));
  f.pos(0);
  // Stored straight into the repository, as another user's upload would leave it, without a second
  // client.
  ASSERT_TRUE(server.updateFile(P(ServerName("Settings")), f, false, When(2022, 1, 1, 0, 0, 0), u"bob", false));
  Edit::World.changed = false;
  ASSERT_TRUE(runSync(nullptr));
  EXPECT_TRUE(Edit::World.changed);
  EXPECT_FLOAT_EQ(Edit::World.settings.path.cellSize(), 0.75f);
  Edit::WorldSettings kept;
  ASSERT_TRUE(kept.load(P(session() + "/Settings")));
  EXPECT_FLOAT_EQ(kept.path.cellSize(), 0.75f) << "written into the session";
  // The area held back by the refused run arrives now that the settings can be merged.
  EXPECT_TRUE(fs::exists(session() + "/Area/7, 7"));
}

// --- global-object paks --------------------------------------------------------------------------
struct Mark : Edit::ObjGlobal {
  Bool is() const override { return true; }
  void setArea() override { setAreaRect(); }
};

TEST_F(SyncFrame, PaksTravelWholeWhenTheOtherSideHasNone) {
  Memx<Mark>             marks;
  Memc<Edit::ObjGlobal*> shown;
  Edit::ObjGlobalGroup&  group = Edit::World.globalGroups.New();
  group.set("Marks", marks, shown);
  // The ids are kept because the pak's entries are named by their text, which is how both objects
  // are looked up below.
  const UID a = group.New().id, b = group.New().id;
  ASSERT_TRUE(login());
  ASSERT_TRUE(runSync(nullptr));
  // Missing on the server: both objects went up in one message.
  Pak stored;
  {
    MV::File f;
    f.writeMem();
    Bool     compressed = false;
    DateTime time, modify;
    // The server's updater thread is running, so the repository is read under its lock. The
    // surrounding block gives the lock back before the next run needs the server.
    CritSectLock lock(server.repositoryLock);
    ASSERT_TRUE(server.get(P(ServerName("Global/Marks.pak")), f, compressed, time, modify));
    f.pos(0);
    MV::File copy;
    copy.writeMem();
    f.copy(copy);
    // Each memory file is rewound before it is read, as writing leaves the position at its end.
    // The string then provides the one contiguous buffer that loadMem takes.
    copy.pos(0);
    std::string bytes(size_t(copy.size()), '\0');
    copy.get(bytes.data(), Int(bytes.size()));
    ASSERT_TRUE(stored.loadMem(bytes.data(), Int(bytes.size())));
  }
  EXPECT_TRUE(stored.find(a.asText()()));
  EXPECT_TRUE(stored.find(b.asText()()));

  // Missing locally: every server file is asked for and written.
  ASSERT_TRUE(until([&] { return group.objsNum() == 2; })) << "read back when the editor state began";
  Edit::World.delAreas();
  // The session's pak and the objects in memory both have to go; either one left behind would give
  // the client entries of its own to compare with the server's.
  fs::remove(session() + "/Global/Marks.pak");
  group.del(); // the run writes the group as it is: empty
  ASSERT_TRUE(runSync(nullptr));
  Pak local;
  ASSERT_TRUE(local.load(P(session() + "/Global/Marks.pak")));
  EXPECT_TRUE(local.find(a.asText()()));
  EXPECT_TRUE(local.find(b.asText()()));
  Edit::World.delAreas();
  // The group is dropped while marks and shown, the local containers it was set up with, still
  // exist.
  Edit::World.globalGroups.clear();
}

// --- restore ------------------------------------------------------------------------------------
TEST(SyncRestoreTimes, NeighboursWithin3SecondsShowAsTheNewest) {
  auto history = [](const std::vector<Int>& seconds) {
    VersionControlProtocol::FileHistory f;
    // Seconds come in rising order and each is inserted at the front, so {0, 2, 5} becomes 5, 2,
    // 0.
    for (Int s : seconds) f.history.NewAt(0).time = When(2020, 1, 1, 10, 0, s); // newest first
    return f;
  };
  struct Case {
    std::vector<std::vector<Int>> files;
    std::vector<Int>              rows; // seconds, newest first
  } cases[] = {
      {{{0, 2, 5}}, {5}},
      {{{0, 4}}, {4, 0}},
      {{{7}, {7}, {7, 20}}, {20, 7}},
      {{{0, 3, 6, 30}, {33}}, {33, 6}},
  };
  for (const Case& c : cases) {
    Memc<VersionControlProtocol::FileHistory> files;
    for (auto& f : c.files) {
      VersionControlProtocol::FileHistory h = history(f);
      VersionControlProtocol::FileHistory& n = files.New();
      for (Int i = 0; i < h.history.elms(); i++) n.history.New() = h.history[i];
    }
    Memc<DateTime> rows;
    // The times of all files are merged into one list, newest first, and a time within 3 seconds
    // of its newer neighbour gets no row. The last case merges to 33, 30, 6, 3, 0: 30 folds into
    // 33, 6 starts a new row, 3 folds into it, and 0 folds too. It is 6 seconds from the row shown
    // but only 3 from its neighbour, so the neighbour is what counts.
    Edit::SyncRestore::Times(files, rows);
    ASSERT_EQ(rows.elms(), Int(c.rows.size()));
    for (Int i = 0; i < rows.elms(); i++) EXPECT_EQ(rows[i].second, c.rows[size_t(i)]) << i;
  }
}

TEST_F(SyncFrame, RestoreBringsTheVisibleAreasBackToAnEarlierTime) {
  ASSERT_TRUE(login());
  ASSERT_TRUE(runSync(nullptr)); // the settings on the server
  const DateTime m1 = When(2020, 1, 1, 0, 0, 0), m2 = When(2020, 6, 1, 0, 0, 0);
  serverPut("Area/0, 0", "first 0,0", m1);
  serverPut("Area/2, 0", "first 2,0", m1);
  // The rows show when versions were stored, not the files' own dates m1 and m2. Without the jump
  // both uploads could fall within 3 seconds and share one row.
  Platform::ClockAdvance(10000ull * 1000000); // the next versions ten seconds later
  serverPut("Area/0, 0", "second 0,0", m2);
  serverPut("Area/1, 0", "born later", m2);
  ASSERT_TRUE(runSync(nullptr));
  ASSERT_EQ(Read(session() + "/Area/0, 0"), "second 0,0");
  // A local copy already at the wanted version's time is not downloaded.
  Write(session() + "/Area/2, 0", "kept here");
  // The date equals the wanted version's while the text differs, so the text found after the
  // restore tells whether the file was downloaded.
  FSetTimeUTC(P(session() + "/Area/2, 0"), m1);

  MsgBoxesDel();
  // Covers the cells (0, 0) to (2, 0), one for each outcome: replaced, emptied and kept.
  Edit::World.visibleRect.set(0, 0, 2, 0);
  Edit::World.syncRestore();
  Edit::SyncRestore& w = Edit::RestoreWindow;
  ASSERT_TRUE(w.visible());
  ASSERT_EQ(w.times.elms(), 2) << "two operation times, ten seconds apart";
  // No row picked: nothing starts.
  w.list.cur = -1;
  w.restore();
  EXPECT_TRUE(w.visible());
  // A double click on the older one (the second row) picks it.
  Edit::World.changed = false;
  {
    MVTest::ClockPump pump; // the restore state's pauses, from the second click on
    // Aims just inside the list's left edge, below the column header by one and a half rows, which
    // is the middle of the second row. The offset is negative because y grows upwards.
    const Vec2 row = w.list.screenPos() +
                     Vec2(0.05f, -(w.list.columnHeight() + 1.5f * w.list.elmHeightZoomed));
    mouseTo(row);
    frame();
    // Press and release each get a frame of their own, so the list sees two separate clicks and
    // can take them as a double click.
    for (int i = 0; i < 2; i++) {
      button(0, true);
      frame();
      button(0, false);
      frame();
    }
    EXPECT_EQ(w.list.cur, 1);
    EXPECT_EQ(Compare(Edit::SyncRestoreTime, w.times[1]), 0);
    // As the editor state is active before the restore begins too, the wait first has to see the
    // restore state, then the return and the end of the sync thread.
    bool left = false;
    ASSERT_TRUE(until([&] {
      left |= StateActive == &Edit::StateSyncRestore;
      return left && StateActive == &editState && !Edit::SyncThread.created();
    }));
  }
  EXPECT_TRUE(w.hidden());
  EXPECT_TRUE(messages().empty()) << messages()[0].second;
  EXPECT_EQ(Read(session() + "/Area/0, 0"), "first 0,0");
  // Dated m1, the restored file would lose to the server's m2 version at the next run and be
  // overwritten by it.
  EXPECT_NE(Compare(FileTime(session() + "/Area/0, 0"), m1), 0) << "an older version keeps the time of writing";
  EXPECT_TRUE(fs::exists(session() + "/Area/1, 0"));
  EXPECT_EQ(Read(session() + "/Area/1, 0"), "") << "it did not exist then: an empty file";
  EXPECT_EQ(Read(session() + "/Area/2, 0"), "kept here");
  EXPECT_TRUE(Edit::World.changed);
}

TEST_F(SyncFrame, ARestoreRequestWithoutAnAnswerIsTold) {
  ASSERT_TRUE(login());
  // The updater calls into the server, so it is told to stop and joined before the server is
  // deleted. The client still holds its login and finds out only when its request gets no answer.
  stopServer = true; // nobody answers any more
  updater.join();
  server.del();
  MsgBoxesDel();
  Edit::World.syncRestore();
  EXPECT_TRUE(told("Error requesting File History from Server"));
  EXPECT_TRUE(Edit::RestoreWindow.hidden());
}
} // namespace world_sync_test

// The editor file server with a raw client over loopback: the version check
// and the login, request paths that try to leave the share, stores and
// removals by time, and a rename that must not replace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "edit/browser/file_server.h"
#include "file/file.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "net/connection.h"
#include "net/password_hash.h"
#include "net/version_control_protocol.h"
#include "testing/manual_clock.h"
#include "testing/temp_dir.h"

using namespace MV;
// Runs a real file server on a temporary share and talks to it through a bare connection, so a
// test decides which protocol messages go out and in what order. A background thread keeps calling
// server.update() while the test thread sends requests and waits for replies. A client has to pass
// the version check and then log in, which open() does, before its file requests are served.
// Stores, removals and renames are followed by an exists() query, whose ordered reply shows that
// they were handled before the disk is checked.
typedef VersionControlProtocol VCP;

namespace file_server_test {
namespace fs = std::filesystem;

// A missing file reads as an empty string, the same as an empty file.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
// The conversion may yield a null pointer, which std::string must not be built from.
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }

class FileServe : public testing::Test {
 protected:
  MVTest::ManualClock clock; // the login back-off's time
  MVTest::TempDir   root, trash;
  // Built from root, so root has to be declared before these two: members are initialised in the
  // order of their declaration.
  std::string       share = root.path() + "/Share", outside = root.path() + "/Outside";
  Edit::FileServer  server;
  // Written by the test thread and read by the updater, hence atomic.
  std::atomic<bool> stop{false};
  std::thread       updater;
  Connection        c;

  void SetUp() override {
    // Points the user's data folder, where the Trash lives, at a temporary one, before the server
    // starts.
    setenv("XDG_DATA_HOME", trash.path().c_str(), 1);
    // The tests log in many times; the lowest hash cost keeps that quick.
    PasswordHashCost(PASSWORD_COST_MINIMUM);
    Write(share + "/a.txt", "inside");
    Write(share + "/sub/b.txt", "deep");
    Write(outside + "/secret.txt", "secret");
    // A way out of the share that has no ".." in it, for the path test.
    fs::create_directory_symlink(outside, share + "/link");
    ASSERT_TRUE(server.create(Str(share.c_str()), u"Host Pass", -1));
    updater = std::thread([this] {
      while (!stop) {
        server.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    ASSERT_TRUE(c.clientConnectToServer(SockAddr().setLocalFast(server.port())));
    ASSERT_TRUE(waitFor([&] { return c.state() == CONNECT_CONNECTED; }));
  }
  void TearDown() override {
    // The order matters: the updater is joined before server.del(), so update() cannot run on a
    // server that is being deleted.
    c.del();
    stop = true;
    updater.join();
    server.del();
  }

  bool waitFor(const std::function<bool()>& cond) {
    return MVTest::WaitUntil([&] {
      if (cond()) return true;
      // Polls without waiting so that the connection state can move on between two checks of the
      // condition.
      c.receive(0);
      return false;
    });
  }
  // The next message, its command byte read; 255 when none came or the server went.
  Byte reply() {
    // Real time, not the manual clock: the wait is for another thread, and the manual clock moves
    // just when a test advances it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(MVTest::kPatienceMs);
    while (std::chrono::steady_clock::now() < end) {
      // Receiving comes before the state check, so a last message sent ahead of a disconnect is
      // still returned.
      if (c.receive(10)) return c.data.getByte();
      if (c.state() != CONNECT_CONNECTED) return 255;
    }
    return 255;
  }
  // True when the server answered with the expected level: 1 is let in, 0 is refused. A refusal
  // does not end the connection, so a test can try again on it.
  bool login(const Str& password, Int expected) {
    Int level = -1;
    return VCP::SendLogin(c, u"anyone", password) && reply() == VC_AUTHORIZATION && VCP::RecvAuthorization(c, level) &&
           level == expected;
  }
  void open() {
    Bool ok = false;
    ASSERT_TRUE(VCP::SendVersionCheck(c) && reply() == VC_VERSION && VCP::RecvVersionReply(c, ok) && ok);
    ASSERT_TRUE(login(u"hOST pASS", 1)) << "letter case is ignored, the user name too";
  }
  // Whether the file exists, asked as a request that is answered in order:
  // the reply also shows that everything sent before was handled.
  bool exists(const Str& path) {
    Str  echoed;
    Bool found = false;
    EXPECT_TRUE(VCP::SendExistFileRequest(c, path));
    EXPECT_EQ(reply(), VC_EXIST_FILE);
    EXPECT_TRUE(VCP::RecvExistFile(c, echoed, found));
    EXPECT_EQ(U8(echoed), U8(path)) << "the path comes back as sent";
    return found;
  }
};

TEST_F(FileServe, VersionCheckComesFirst) {
  ASSERT_TRUE(VCP::SendListRequest(c, u""));
  EXPECT_EQ(reply(), 255) << "a message before the version check drops the client";
}

TEST_F(FileServe, AnotherVersionIsRefusedAndDropped) {
  Bool ok = true;
  ASSERT_TRUE(VCP::SendVersionCheck(c, 2));
  ASSERT_EQ(reply(), VC_VERSION);
  ASSERT_TRUE(VCP::RecvVersionReply(c, ok));
  EXPECT_FALSE(ok);
  // The refusal is delivered first and the connection dropped after it, so the second reply()
  // finds nothing and gives 255.
  EXPECT_EQ(reply(), 255);
}

TEST_F(FileServe, WrongPasswordGetsNothingServedAndIsThrottled) {
  Bool ok = false;
  ASSERT_TRUE(VCP::SendVersionCheck(c) && reply() == VC_VERSION && VCP::RecvVersionReply(c, ok) && ok);
  ASSERT_TRUE(login(u"wrong", 0));
  ASSERT_TRUE(VCP::SendExistFileRequest(c, u"a.txt"));
  // An answer to the exists request would arrive first, reply() would return VC_EXIST_FILE and
  // this login would fail.
  ASSERT_TRUE(login(u"Host Pass", 1)) << "the request before was ignored: this reply comes next";
  for (int i = 0; i < 5; i++) ASSERT_TRUE(login(u"wrong", 0));
  EXPECT_TRUE(login(u"Host Pass", 0)) << "refused during the back-off";
  // One millisecond past the first back-off, so the test does not depend on how the exact boundary
  // is treated.
  clock.advanceMs(LoginThrottle::FIRST_BACKOFF_MS + 1);
  EXPECT_TRUE(login(u"Host Pass", 1)) << "and let in after it";
}

TEST_F(FileServe, PathsThatLeaveTheShareAreIgnored) {
  open();
  const char16_t* outside_paths[] = {
      u"../Outside/secret.txt", u"..\\Outside\\secret.txt", u"sub/../../Outside/secret.txt",
      u"link/secret.txt",       u"/etc/passwd",            u"C:/secret.txt",
      u"a.txt\x01",             u"sub\\..\\..\\Outside",
      u"LINK/secret.txt",        u"Link\\new.txt", // the link in other letter case, as the engine finds it
  };
  // Each path is tried three ways: read, write and remove. None may be answered, so the next reply
  // has to belong to the exists query for a.txt.
  for (const char16_t* p : outside_paths) {
    ASSERT_TRUE(VCP::SendFileRequest(c, p, u"t"));
    File       body;
    body.writeMem();
    body.putStr(u"x");
    body.pos(0);
    DateTime t;
    t.getUTC();
    ASSERT_TRUE(VCP::SendFile(c, p, body, true, false, t, S, false)); // an attempt to write there
    ASSERT_TRUE(VCP::SendRemoveFile(c, p, null, false));
    EXPECT_TRUE(exists(u"a.txt")) << "no reply came for " << U8(p) << " before this one";
  }
  EXPECT_EQ(Read(outside + "/secret.txt"), "secret");
  // "Link\\new.txt" would have created this file through the link.
  EXPECT_FALSE(fs::exists(outside + "/new.txt"));
  EXPECT_TRUE(fs::exists(share + "/a.txt"));

  // Climbing and coming back stays inside and is served, echoed as sent.
  ASSERT_TRUE(VCP::SendFileRequest(c, u"sub/../a.txt", u"tag"));
  ASSERT_EQ(reply(), VC_FILE);
  Str      path, tag;
  Bool     present = false, compressed = false;
  DateTime time;
  ASSERT_TRUE(VCP::RecvFile(c, path, present, compressed, time, &tag, null));
  EXPECT_EQ(U8(path), "sub/../a.txt");
  EXPECT_EQ(U8(tag), "tag");
  EXPECT_TRUE(present);
}

TEST_F(FileServe, StoresAndRemovalsByTime) {
  open();
  const std::string target = share + "/t.txt";
  struct Case {
    int  age;          // of the sent time against the file's: -1 older, 0 equal, 1 later
    bool onlyIf;       // only-if-newer / only-if-older
    bool store;        // a file with data, else a removal
    bool changed;      // the file on disk changed (or went)
  };
  // Four stores, then four removals. With onlyIf set, just a sent time later than the file's
  // changes anything: -1 and 0 leave the file, 1 replaces or removes it. Without onlyIf even the
  // older time takes effect.
  const Case cases[] = {
      {-1, true, true, false}, {0, true, true, false}, {1, true, true, true}, {-1, false, true, true},
      {-1, true, false, false}, {0, true, false, false}, {1, true, false, true}, {-1, false, false, true},
  };
  for (const Case& k : cases) {
    Write(target, "old");
    DateTime file_time;
    file_time.getUTC();
    // Puts the file 1000 seconds back, so the sent times fall 1100, 1000 and 900 seconds before
    // now. All three stay in the past, and a stored file that kept its time of writing would fail
    // the check of the applied time.
    file_time.fromSeconds(file_time.seconds() - 1000);
    ASSERT_TRUE(FSetTimeUTC(Str(target.c_str()), file_time));
    DateTime sent;
    sent.fromSeconds(file_time.seconds() + k.age * 100);
    File body;
    body.writeMem();
    body.put("new", 3);
    body.pos(0);
    if (k.store) { ASSERT_TRUE(VCP::SendFile(c, u"t.txt", body, true, false, sent, S, k.onlyIf)); }
    else ASSERT_TRUE(VCP::SendRemoveFile(c, u"t.txt", &sent, k.onlyIf));
    // Also the point of synchronisation: its reply comes after the store or removal was handled,
    // so the disk can be read next.
    const bool there = exists(u"t.txt");
    const std::string now = there ? Read(target) : "";
    const bool changed = k.store ? now == "new" : !there;
    EXPECT_EQ(changed, k.changed) << k.age << " " << k.onlyIf << " " << k.store;
    if (k.store && changed) {
      FileInfo info(Str(target.c_str()));
      EXPECT_EQ(info.modifyTimeUTC.seconds(), sent.seconds()) << "the sent time is applied";
    }
    for (auto& e : fs::directory_iterator(share))
      EXPECT_EQ(e.path().string().find("@new"), std::string::npos) << "no temporary file is left";
  }
}

TEST_F(FileServe, RenameNeverReplacesAndTouches) {
  open();
  DateTime old_time;
  old_time.getUTC();
  // More than a day back, so a touch at the present is clearly later and a rename that merely kept
  // the time would fail.
  old_time.fromSeconds(old_time.seconds() - 100000);
  ASSERT_TRUE(FSetTimeUTC(Str((share + "/a.txt").c_str()), old_time));
  ASSERT_TRUE(VCP::SendRename(c, u"a.txt", u"sub/b.txt"));
  EXPECT_TRUE(exists(u"a.txt"));
  EXPECT_EQ(Read(share + "/sub/b.txt"), "deep") << "an existing target stays";
  ASSERT_TRUE(VCP::SendRename(c, u"a.txt", u"c.txt"));
  EXPECT_TRUE(exists(u"c.txt"));
  EXPECT_FALSE(exists(u"a.txt"));
  FileInfo info(Str((share + "/c.txt").c_str()));
  EXPECT_GT(info.modifyTimeUTC.seconds(), old_time.seconds()) << "the new name is touched";
}
} // namespace file_server_test

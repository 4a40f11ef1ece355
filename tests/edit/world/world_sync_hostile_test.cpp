// The world server client against a hostile world server over the socket
// layer: replies naming another area or a place outside the world, damaged
// and oversized files, a server that falls silent, and Escape while files
// arrive. Each run must end with its message (or none), write nothing where
// it should not, and bring the editor's state back.
#include <gtest/gtest.h>

#include "base/path.h"
#include "net/connection_server.h"
#include "net/socket.h"
#include "platform/clock.h"
#include "platform/file_handle.h"
#include "sync_frame.h"

namespace world_sync_test {
// Runs the editor's world sync against an in-process server that misbehaves on purpose. A test
// picks a mode, logs in over loopback and starts a sync; a server thread per connection answers
// the client's requests, and the mode decides what an area request gets back. The mode, the
// counters and the release flag are atomics because test thread and server threads share them: the
// tests watch the counters to learn how far the client has come, and set the flag to let a held
// reply go. Afterwards they check the messages told and the files on disk.
typedef VersionControlProtocol VCP;

enum HOSTILE_MODE { HONEST, OTHER_AREA, OUTSIDE, CLIMBING, TRUNCATED, HUGE, SILENT, HOLD, HOLD_LIST, OLD_VERSION };

// Logs in anyone, has no settings (nor their folder) and no global-object
// paks, lists three areas newer than any local one, and answers their
// requests as its mode says.
struct HostileWorldServer : ConnectionServer {
  std::atomic<int>  mode{HONEST};
  std::atomic<int>  fileRequests{0};
  std::atomic<bool> release{false}; // HOLD, HOLD_LIST: the first reply (the list) waits for it
  std::atomic<int>  listRequests{0};

  struct Client : ConnectionServer::Client {
    HostileWorldServer* server = nullptr;
    Thread              thread;
    void                create(ConnectionServer& srv) override {
      server = static_cast<HostileWorldServer*>(&srv);
      thread.create(Run, 0, 0, 0, this);
    }
    Bool ownThread() const override { return true; }
    // The client counts as alive only while its thread still runs, so a pass that returned false
    // ends it here too.
    Bool update() override { return live() && thread.active(); }
    void release() override { end(); }
    ~Client() override { end(); }
    void end() {
      // The stop request comes first, the shutdown then ends the connection the thread reads from,
      // and del waits for the thread to finish. Both release() and the destructor come here, so
      // the sequence has to bear running twice. A thread inside a hold loop does not look at the
      // stop request; it gets out only once the server's release flag is set.
      thread.stop();
      connection.shutdown();
      thread.del(-1);
    }
    static Bool Run(Thread& t) { return static_cast<Client*>(t.user)->pass(); }
    Bool pass() {
      Connection& c = connection;
      // The thread starts as soon as the client is created, when the handshake may still be under
      // way, so that state must not end it.
      if (c.state() != CONNECT_CONNECTED && c.state() != CONNECT_HANDSHAKE) return false;
      if (!c.receive(10)) return true;
      switch (c.data.getByte()) {
        case VC_VERSION: VCP::SendVersionReply(c, server->mode != OLD_VERSION); break;
        case VC_LOGIN: VCP::SendAuthorization(c, 1); break;
        case VC_EXIST_DIR_REQUEST: {
          Str path;
          if (VCP::RecvExistDirRequest(c, path)) VCP::SendExistDir(c, path, false);
        } break;
        case VC_LIST_REQUEST: {
          Str path;
          if (!VCP::RecvListRequest(c, path)) break;
          // Counted before the hold, so a test can see that the request has arrived while the list
          // is still kept back.
          server->listRequests++;
          if (server->mode == HOLD_LIST)
            while (!server->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          Memc<VersionControl::ElementHistory> elms;
          for (const char16_t* n : {u"3, 0", u"4, 0", u"5, 0"}) {
            VersionControl::ElementHistory& e = elms.New();
            e.type = VC_ELM_FILE;
            e.name = n;
            // Matches the five bytes of "fresh" that an honest reply carries.
            e.size = 5;
            e.history.modifyTime = When(2030, 1, 1, 0, 0, 0);
          }
          VCP::SendList(c, path, true, elms);
        } break;
        case VC_FILE_REQUEST: {
          Str path, tag;
          if (!VCP::RecvFileRequest(c, path, tag)) break;
          // The settings request is answered before the counter, so fileRequests counts area files
          // alone and the mode does not touch the settings exchange.
          if (EqualPath(GetBase(path), u"Settings")) { // none here
            MV::File none;
            none.writeMem();
            VCP::SendFile(c, path, none, false, false, DateTime().zero(), tag, false);
            break;
          }
          server->fileRequests++;
          server->reply(c, path, tag);
        } break;
        case VC_PAK_HEADER_REQUEST: { // the global-object groups' paks: none here
          Str name;
          if (VCP::RecvPakHeaderRequest(c, name)) VCP::SendPakHeader(c, name, false, DateTime().zero(), Pak());
        } break;
        default: break; // uploads are taken and dropped
      }
      return true;
    }
  };
  HostileWorldServer() { clientClass<Client>(); }

  void reply(Connection& c, const Str& path, const Str& tag) {
    MV::File body;
    body.writeMem();
    body.put("fresh", 5);
    body.pos(0);
    const DateTime t = When(2030, 1, 1, 0, 0, 0);
    switch (mode.load()) {
      // A request for ".../Area/3, 0" is answered with a valid file under the name ".../Area/9,
      // 9".
      case OTHER_AREA: VCP::SendFile(c, GetPath(path) + u"/9, 9", body, true, false, t, tag, false); break;
      case OUTSIDE: VCP::SendFile(c, u"Elsewhere/Area/3, 0", body, true, false, t, tag, false); break;
      case CLIMBING: VCP::SendFile(c, GetPath(path) + u"/../../../../escaped", body, true, false, t, tag, false); break;
      case TRUNCATED: {
        MV::File packed, cut;
        packed.writeMem();
        cut.writeMem();
        MV::File big;
        big.writeMem();
        // 4000 integers make 16000 bytes, enough for a real LZMA stream. Only the first half of
        // the packed bytes is sent, so the reply begins as valid data and breaks off in the
        // middle.
        for (Int i = 0; i < 4000; i++) big.putInt(i * 7919);
        big.pos(0);
        Compress(big, packed, COMPRESS_LZMA, 1, false);
        packed.pos(0);
        packed.copy(cut, 0, null, packed.size() / 2);
        cut.pos(0);
        VCP::SendFile(c, path, cut, true, true, t, tag, false);
      } break;
      case HUGE: {
        MV::File huge;
        huge.writeMem();
        // The packed header is written by hand: it announces LZMA data and carries 0xFFFFFFFF,
        // while just five bytes of payload follow.
        huge.cmpUIntV(0);
        huge.putByte(COMPRESS_LZMA);
        huge.cmpUIntV(0xFFFFFFFFu);
        huge.putUInt(5);
        huge.put("fresh", 5);
        huge.pos(0);
        VCP::SendFile(c, path, huge, true, true, t, tag, false);
      } break;
      // The request has been counted but gets no reply, which leaves the client nothing but its
      // own timeout.
      case SILENT: break;
      case HOLD:
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        VCP::SendFile(c, path, body, true, false, t, tag, false);
        break;
      default: VCP::SendFile(c, path, body, true, false, t, tag, false); break;
    }
  }
};

class HostileSync : public SyncFrame {
 protected:
  HostileWorldServer hostile;
  std::atomic<bool>  stopHostile{false};
  std::thread        hostileUpdater;
  void SetUp() override {
    SyncFrame::SetUp();
    ASSERT_TRUE(hostile.create(-1));
    hostileUpdater = std::thread([this] {
      while (!stopHostile) hostile.update(1);
    });
  }
  void TearDown() override {
    // Order matters: a server thread still in a hold loop would keep hostile.del() waiting for
    // ever, so it is released first. The editor's side goes next, and the updater is joined before
    // the server it calls into is deleted.
    hostile.release = true;
    Edit::SyncThread.del();
    Edit::World.del();
    stopHostile = true;
    if (hostileUpdater.joinable()) hostileUpdater.join();
    hostile.del();
    SyncFrame::TearDown();
  }
  bool hostileLogin() {
    Edit::World.syncConnect(SockAddr().setLocalFast(hostile.port()));
    return until([] { return Edit::World.syncLevel > 0; });
  }
  // Frames until the run is back in the editor's state; `during` runs each
  // frame while the sync state is current.
  bool runUntilBack(const std::function<void()>& during = {}) {
    MVTest::ClockPump pump;
    // The editor state is also the active one before the sync state begins, so without this flag
    // the wait could succeed before the run had started.
    bool left = false;
    return until([&] {
      if (StateActive == &Edit::StateSync) {
        left = true;
        if (during) during();
      }
      return left && StateActive == &editState && !Edit::SyncThread.created();
    });
  }
  // Sorted because directory order is unspecified. With the error code a missing folder gives an
  // empty list instead of an exception.
  std::vector<std::string> areas() const {
    std::vector<std::string> out;
    std::error_code          e;
    for (auto& d : fs::directory_iterator(session() + "/Area", e)) out.push_back(d.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(HostileSync, RepliesThatAreNotTheFileAskedForWriteNothing) {
  struct Case {
    HOSTILE_MODE mode;
    bool         error; // "Invalid or no Data Received"
    std::vector<std::string> written;
  } cases[] = {
      {HONEST, false, {"3, 0", "4, 0", "5, 0"}},
      {OTHER_AREA, true, {}},
      {OUTSIDE, false, {}},  // outside the world: ignored, counted
      {CLIMBING, false, {}},
      {TRUNCATED, true, {}},
      {HUGE, true, {}},
  };
  ASSERT_TRUE(hostileLogin());
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    // Each case starts from an empty folder. Files left by the HONEST case would carry the listed
    // date of 2030, compare as equal and not be requested again.
    fs::remove_all(session() + "/Area");
    fs::create_directories(session() + "/Area");
    hostile.mode = c.mode;
    MsgBoxesDel();
    Edit::World.sync(nullptr);
    ASSERT_TRUE(runUntilBack());
    EXPECT_EQ(told("Invalid or no Data Received"), c.error);
    EXPECT_EQ(areas(), c.written);
    EXPECT_FALSE(fs::exists(data.path() + "/escaped"));
    EXPECT_FALSE(fs::exists(data.path() + "/Elsewhere"));
  }
}

TEST_F(HostileSync, ASilentServerEndsTheRunAfter30Seconds) {
  ASSERT_TRUE(hostileLogin());
  hostile.mode = SILENT;
  MsgBoxesDel();
  Edit::World.sync(nullptr);
  bool advanced = false;
  ASSERT_TRUE(runUntilBack([&] {
    // The clock jumps once, and only after an area has been requested, so the 31 seconds fall on
    // the wait for that file and not on an earlier stage.
    if (!advanced && hostile.fileRequests > 0) {
      advanced = true;
      Platform::ClockAdvance(31000ull * 1000000);
    }
  }));
  EXPECT_TRUE(advanced);
  EXPECT_TRUE(told("Invalid or no Data Received"));
  EXPECT_TRUE(areas().empty());
}

TEST_F(HostileSync, EscapeWhileFilesArriveEndsTheRunAfterTheCurrentOne) {
  ASSERT_TRUE(hostileLogin());
  hostile.mode = HOLD;
  MsgBoxesDel();
  Edit::World.sync(nullptr);
  int step = 0;
  ASSERT_TRUE(runUntilBack([&] {
    // Escape goes down while the first file is held at the server. The key and the file are let go
    // one frame later, so the editor has a frame with Escape pressed before the file can arrive.
    if (step == 0 && hostile.fileRequests > 0) {
      key(KB_ESC, true);
      step = 1;
    } else if (step == 1) {
      key(KB_ESC, false);
      hostile.release = true;
      step = 2;
    }
  }));
  EXPECT_EQ(hostile.fileRequests.load(), 1) << "no request after Escape";
  EXPECT_EQ(areas().size(), 1u) << "the file on its way is taken";
  EXPECT_TRUE(messages().empty()) << "stopping is no error";
}

TEST_F(HostileSync, ALocalFileThatCannotBeReadEndsTheRunWithItsName) {
  // This area is not among the three the server lists, so the run has to send it and therefore
  // open it.
  Write(session() + "/Area/0, 0", "mine");
  ASSERT_TRUE(hostileLogin());
  hostile.mode = HOLD_LIST;
  MsgBoxesDel();
  Edit::World.sync(nullptr);
  bool armed = false;
  ASSERT_TRUE(runUntilBack([&] {
    // Once the session is written and listed, the next file opened is the area's.
    if (!armed && hostile.listRequests > 0 && Edit::World.progressText() == Str(u"Waiting for server file list")) {
      armed = true;
      Platform::FileFaults().failNext("FileOpen", 1, 5 /* EIO */);
      hostile.release = true;
    }
  }));
  // A fault that was not used up must not hit the file access of the checks and the teardown.
  Platform::FileFaults().clear();
  EXPECT_TRUE(told("Error sending \"" + session() + "/Area/0, 0\" file"));
  EXPECT_EQ(hostile.fileRequests.load(), 0) << "the run ended there";
}

TEST_F(HostileSync, AServerOfAnotherVersionOrWithoutAHandshakeIsTold) {
  hostile.mode = OLD_VERSION;
  Edit::World.syncConnect(SockAddr().setLocalFast(hostile.port()));
  ASSERT_TRUE(until([] { return told("Version conflict between server and client.\nPlease update your software."); }));
  EXPECT_LE(Edit::World.syncLevel, 0);

  // A listener that never answers the handshake: 5 s of the platform clock.
  Socket listener;
  ASSERT_TRUE(listener.createTcp() && listener.bind(SockAddr().setLocalFast(0)) && listener.listen());
  MsgBoxesDel();
  // syncConnect waits for the handshake on the calling thread, so the clock has to be moved from
  // another one. The 100 ms of real time let the call reach its wait before the 5001 ms jump
  // passes the limit.
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Platform::ClockAdvance(5001ull * 1000000);
  });
  Edit::World.syncConnect(SockAddr().setLocalFast(listener.port()));
  later.join();
  EXPECT_TRUE(told("Connection timeout"));
  EXPECT_EQ(Edit::SyncConnection().state(), CONNECT_NONE);
}
} // namespace world_sync_test

// The world editor against a world server over loopback: the editor's test
// frame with the world editor installed, a saved world "World/Island.world"
// inside the data folder (opened, with its session), a connect window of the
// test's own (user "ann", password "secret"), and a version-control server
// on a temporary repository with that user.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "edit/shell/editor_hooks.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "edit/world/world_sync.h"
#include "file/file_info.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "gui/gui.h"
#include "gui/text_line.h"
#include "misc/compress.h"
#include "net/connection.h"
#include "net/version_control_server.h"
#include "testing/editor_frame.h"
#include "testing/manual_clock.h"
#include "testing/wait_until.h"
#include "world_frame.h"
#include "testing/vc_users.h"

namespace world_sync_test {
using namespace MV;
namespace fs = std::filesystem;

// The connect window the world editor reads the login from.
struct TestConnect {
  Window   window;
  TextLine user, password;
};
inline TestConnect& Connect() {
  static TestConnect c;
  return c;
}

inline std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
inline Str         P(const std::string& s) { return Str(s.c_str()); }
inline void        Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline DateTime When(Int year, Int month, Int day, Int hour, Int minute, Int second) {
  DateTime t;
  t.year = year, t.month = Byte(month), t.day = Byte(day), t.hour = Byte(hour), t.minute = Byte(minute),
  t.second = Byte(second);
  return t;
}
inline DateTime FileTime(const std::string& path) {
  FileInfo fi;
  fi.get(P(path));
  return fi.modifyTimeUTC;
}

class SyncFrame : public MVTest::EditorFrame {
 protected:
  MVTest::TempDir          repo;
  VersionControlServer     server;
  std::atomic<bool>        stopServer{false};
  std::thread              updater;
  std::string              world, edit;
  static constexpr const char* WORLD_PATH = "World/Island.world/Edit"; // the server's name of "Edit"

  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
    Edit::ConnectWindowHooks& h = Edit::Editors.connect;
    h.create = [] {
      TestConnect& c = Connect();
      c.window.create(Rect(-0.5f, -0.2f, 0.5f, 0.2f), u"Connect");
      Gui += c.window;
      c.window += c.user.create(Rect(0.1f, -0.1f, 0.9f, -0.05f), u"ann");
      c.window += c.password.create(Rect(0.1f, -0.2f, 0.9f, -0.15f), u"secret");
    };
    h.window = []() -> MV::Window* { return &Connect().window; };
    h.user = []() -> TextLine* { return &Connect().user; };
    h.password = []() -> TextLine* { return &Connect().password; };
  }

  void SetUp() override {
    EditorFrame::SetUp();
    MsgBoxesDel();
    ASSERT_TRUE(server.create(P(repo.path() + "/repo")));
    ASSERT_TRUE(MVTest::LoadVcUsers(server, repo.path() + "/users.txt", {{u"ann", u"secret"}}));
    updater = std::thread([this] {
      while (!stopServer) {
        server.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    world = data.path() + "/World/Island.world";
    edit = world + "/Edit";
    fs::create_directories(edit + "/Area");
    Edit::WorldSettings s;
    ASSERT_TRUE(s.reset().areaSize(32).hmRes(5).path2DRes(8).save(P(edit + "/Settings")));
    Edit::World.load(P(world), S);
    ASSERT_EQ(U8(Edit::World.dirSave), world);
  }
  void TearDown() override {
    Edit::SyncThread.del();
    Edit::World.del();
    stopServer = true;
    if (updater.joinable()) updater.join();
    server.del();
    EditorFrame::TearDown();
  }

  SockAddr address() { return SockAddr().setLocalFast(server.port()); }
  std::string session() const { return U8(Edit::World.dirTemp); }
  static std::string ServerName(const std::string& rel) { return std::string(WORLD_PATH) + "/" + rel; }

  // Frames (and real time for the threads) until cond holds.
  bool until(const std::function<bool()>& cond) {
    return MVTest::WaitUntil([&] {
      if (cond()) return true;
      frame();
      return false;
    });
  }
  bool login() {
    Edit::World.syncConnect(address());
    return until([] { return Edit::World.syncLevel > 0; });
  }
  // A whole run through the sync state, back to the editor's (the state's
  // pauses run on a clock the pump advances).
  bool runSync(const RectI* rect) {
    MsgBoxesDel();
    Edit::World.sync(rect);
    bool left = false;
    {
      MVTest::ClockPump pump;
      if (!until([&] {
            left |= StateActive == &Edit::StateSync;
            return left && StateActive == &editState && !Edit::SyncThread.created();
          }))
        return false;
    }
    return settle();
  }
  // Uploads get no reply: a request answered after them shows that the
  // server has handled them (it serves a client's messages in order).
  static bool settle() {
    Connection& c = Edit::SyncConnection();
    if (c.state() != CONNECT_CONNECTED) return true;
    if (!VersionControlProtocol::SendExistDirRequest(c, u"World")) return false;
    return MVTest::WaitUntil([&] { return c.receive(10); });
  }
  static bool told(const std::string& text) {
    for (auto& [title, t] : messages())
      if (title == "Error" && t == text) return true;
    return false;
  }

  // The server's versions of a file, newest first.
  Memc<VersionControl::History> versions(const std::string& rel) {
    Memc<VersionControl::History> h;
    server.historyFile(P(ServerName(rel)), h);
    return h;
  }
  // The newest version's bytes, decompressed.
  std::string serverBytes(const std::string& rel) {
    MV::File f;
    f.writeMem();
    Bool     compressed = false;
    DateTime time, modify;
    {
      CritSectLock lock(server.repositoryLock);
      if (!server.get(P(ServerName(rel)), f, compressed, time, modify)) return "<none>";
    }
    f.pos(0);
    MV::File plain;
    plain.writeMem();
    if (compressed) {
      if (!Decompress(f, plain)) return "<damaged>";
    } else {
      f.copy(plain);
    }
    std::string out(size_t(plain.size()), '\0');
    plain.pos(0);
    plain.get(out.data(), Int(out.size()));
    return out;
  }
  // A file put on the server by another editor.
  void serverPut(const std::string& rel, const std::string& bytes, const DateTime& modify) {
    MV::File f;
    f.writeMem();
    f.put(bytes.data(), Int(bytes.size()));
    f.pos(0);
    ASSERT_TRUE(server.updateFile(P(ServerName(rel)), f, false, modify, u"bob", false));
  }
};
} // namespace world_sync_test

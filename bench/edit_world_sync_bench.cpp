// The world editor's synchronisation with a world server on loopback, for a
// world of 64 x 64 areas (4,096 area files of about 50 KB):
//   BM_EditWorldSyncFirst  vs_send_files: a whole-world run into an empty
//                          server over sending the same files, compressed the
//                          same way (LZMA level 1), one after another with
//                          SendFile on one connection (goal <= 1.2)
//   BM_EditWorldSyncSame   vs_list: a second run with nothing changed over one
//                          list request of the same folder (goal <= 1.5)
// Wall time on both sides (the server works on threads of its own); each
// side ends with a request answered after its uploads, so that both count
// the server's work.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "base/thread.h"
#include "edit/shell/editor_hooks.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_sync.h"
#include "file/data_path.h"
#include "file/file.h"
#include "gui/text_line.h"
#include "misc/compress.h"
#include "net/connection.h"
#include "net/password_hash.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "net/version_control_server.h"
#include "platform/net/sockets.h"
#include "bench_util.h"
#include "temp_files.h"
#include "testing/vc_users.h"

namespace {
using namespace MV;
namespace fs = std::filesystem;
typedef VersionControlProtocol VCP;
Str    P(const std::string& s) { return Str(s.c_str()); }
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

constexpr Int SIDE = 64, AREA_BYTES = 50 * 1024;

// An area file's worth of smooth heights: LZMA packs it about as it packs a
// heightmap.
std::string AreaBytes(Int seed) {
  std::string b(size_t(AREA_BYTES), '\0');
  for (Int i = 0; i + 4 <= AREA_BYTES; i += 4) {
    const Int x = (i / 4) % 128, y = (i / 4) / 128;
    const Flt h = Flt((x * 3 + y * 5 + seed) % 97) / 97.0f + Flt(x * y % 7) * 0.01f;
    std::memcpy(&b[size_t(i)], &h, 4);
  }
  return b;
}

// A server with one user on a thread of its own; `reset` empties its repository.
struct SyncBenchServer {
  std::string          dir;
  VersionControlServer server;
  std::atomic<bool>    stop{false};
  std::thread          updater;

  explicit SyncBenchServer(const std::string& folder) : dir(folder) {
    if (!server.create(P(dir + "/repo"))) MVBench::Fail();
    if (!MVTest::LoadVcUsers(server, dir + "/users.txt", {{u"bench", u"pw"}})) MVBench::Fail();
    updater = std::thread([this] {
      while (!stop) {
        server.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~SyncBenchServer() {
    stop = true;
    updater.join();
    server.del();
  }
  void reset() {
    CritSectLock lock(server.repositoryLock);
    server.VersionControl::del();
    fs::remove_all(dir + "/repo");
    server.VersionControl::init(P(dir + "/repo"));
  }
};

// The next message of the connection, its command byte read.
Bool Reply(Connection& c, Byte& command) {
  for (Int i = 0; i < 3000; i++) {
    if (c.receive(10)) {
      command = c.data.getByte();
      return true;
    }
    if (c.state() == CONNECT_NONE) return false;
  }
  return false;
}
// A request answered after the uploads before it: they are stored.
void Settle(Connection& c) {
  Byte command = 0;
  if (!VCP::SendExistDirRequest(c, u"World") || !Reply(c, command) || command != VC_EXIST_DIR) MVBench::Fail();
}

struct SyncScene {
  std::string      root = MVBench::MakeTempFolder("mv-bench-world-sync");
  std::string      data = root + "/Data", world = data + "/World/Big.world", edit = world + "/Edit";
  std::string      session = world + "/Temp bench";
  SyncBenchServer* server = nullptr;
  Connection       reference; // the reference's own connection
  TextLine         user, password;

  SyncScene() {
    Platform::Net::LoopbackBinds(true);
    PasswordHashCost(PASSWORD_COST_MINIMUM);
    if (!InitSockets()) MVBench::Fail();
    fs::create_directories(edit + "/Area");
    fs::create_directories(session + "/Area");
    fs::create_directories(session + "/Global");
    for (Int y = 0; y < SIDE; y++)
      for (Int x = 0; x < SIDE; x++)
        MVBench::WriteWholeFile(edit + "/Area/" + std::to_string(x) + ", " + std::to_string(y), AreaBytes(x + y * SIDE));
    DataPath(P(data));
    Edit::World.delAreas();
    Edit::World.setDirs(P(world), P(session));
    Edit::World.settings.reset().areaSize(64).hmRes(65).path2DRes(32);
    if (!Edit::World.settings.save(P(edit + "/Settings"))) MVBench::Fail();
    server = new SyncBenchServer(root + "/Server");
    // The world editor logs in with the connect window's fields.
    user.set(u"bench");
    password.set(u"pw");
    static SyncScene* self = this;
    Edit::Editors.connect.user = []() -> TextLine* { return &self->user; };
    Edit::Editors.connect.password = []() -> TextLine* { return &self->password; };
    Edit::World.syncConnect(SockAddr().setLocalFast(server->server.port()));
    for (Int i = 0; i < 3000 && Edit::World.syncLevel <= 0; i++) {
      Edit::World.syncLogin();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (Edit::World.syncLevel <= 0) MVBench::Fail();
    // The reference logs in likewise.
    Byte command = 0;
    Bool same = false;
    Int  level = 0;
    if (!reference.clientConnectToServer(SockAddr().setLocalFast(server->server.port()))) MVBench::Fail();
    for (Int i = 0; i < 5000 && reference.state() == CONNECT_HANDSHAKE; i++) reference.receive(1);
    if (!VCP::SendVersionCheck(reference) || !Reply(reference, command) || !VCP::RecvVersionReply(reference, same) ||
        !same || !VCP::SendLogin(reference, u"bench", u"pw") || !Reply(reference, command) ||
        !VCP::RecvAuthorization(reference, level) || level <= 0)
      MVBench::Fail();
  }
  // One whole-world run of the world editor, ended by a settled request.
  void run() {
    Edit::SyncAll = true;
    Thread worker; // not started: the run goes on this thread, never asked to stop
    Edit::World.syncThread(worker);
    Settle(Edit::SyncConnection());
  }
  // What a run sends, sent one after another on one connection.
  void sendAll() {
    const std::string wp = "World/Big.world/Edit";
    DateTime          now;
    now.getUTC();
    for (Int y = 0; y < SIDE; y++)
      for (Int x = 0; x < SIDE; x++) {
        const std::string name = std::to_string(x) + ", " + std::to_string(y);
        File              f, packed;
        if (!f.readTry(P(edit + "/Area/" + name))) MVBench::Fail();
        packed.writeMem();
        if (!Compress(f, packed, COMPRESS_LZMA, 1, true) || !packed.pos(0) ||
            !VCP::SendFile(reference, P(wp + "/Area/" + name), packed, true, true, now, S, false))
          MVBench::Fail();
      }
    Settle(reference);
  }
};
SyncScene& Scene() {
  static SyncScene s;
  return s;
}

void BM_EditWorldSyncFirst(benchmark::State& state) {
  SyncScene& s = Scene();
  double     ours = 0, theirs = 0;
  for (auto _ : state) {
    s.server->reset();
    const double t2 = Now();
    s.sendAll();
    const double t3 = Now();
    s.server->reset();
    const double t0 = Now();
    s.run();
    const double t1 = Now();
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, theirs += t3 - t2;
  }
  state.counters["vs_send_files"] = ours / theirs;
}
MV_BENCHMARK(BM_EditWorldSyncFirst)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_EditWorldSyncSame(benchmark::State& state) {
  SyncScene& s = Scene();
  s.server->reset();
  s.run(); // the server has everything
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const double t0 = Now();
    s.run();
    const double t1 = Now();
    Byte                                 command = 0;
    Str                                  path;
    Bool                                 found = false;
    Memc<VersionControl::ElementHistory> elms;
    if (!VCP::SendListRequest(s.reference, u"World/Big.world/Edit/Area") || !Reply(s.reference, command) ||
        command != VC_LIST || !VCP::RecvList(s.reference, path, found, elms) || elms.elms() != SIDE * SIDE)
      MVBench::Fail();
    const double t2 = Now();
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, theirs += t2 - t1;
  }
  state.counters["vs_list"] = ours / theirs;
}
MV_BENCHMARK(BM_EditWorldSyncSame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

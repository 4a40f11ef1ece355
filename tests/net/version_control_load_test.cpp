// The version-control server under load: many idle clients logged in while
// others upload, fetch and list at once, and one sends garbage.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "file/file_text.h"
#include "net/version_control_server.h"
#include "testing/date.h"
#include "testing/file_bytes.h"
#include "vc_testing.h"
#include "testing/vc_users.h"

namespace {
using namespace MV;
using MVTest::VcClient;
typedef VersionControlProtocol VCP;

constexpr int VC_LOAD_IDLE = 200, VC_LOAD_BUSY = 64, VC_LOAD_ROUNDS = 100, VC_LOAD_FILES = 16;
constexpr int VC_LOAD_SIZE = 4096;
// Only a failure waits this long; a machine crowded by parallel builds can stall one reply for tens of seconds.
constexpr double VC_LOAD_WAIT = 120;

// 4 KiB naming its writer and round in its first bytes, the rest derived
// from them (four bytes a step: tens of thousands are made and checked).
std::string VcLoadBody(int client, int round) {
  std::string head = std::to_string(client) + ":" + std::to_string(round) + ":";
  std::string b(VC_LOAD_SIZE, '\0');
  UInt        x = UInt(client * 1000 + round) * 2654435761u + 1;
  static_assert(VC_LOAD_SIZE % 4 == 0);
  for (size_t i = 0; i < b.size(); i += 4) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    std::memcpy(&b[i], &x, 4);
  }
  return b.replace(0, head.size(), head);
}

// A body as VcLoadBody made it, for some writer and round.
bool VcLoadIsBody(const std::string& b) {
  int client, round;
  return b.size() == size_t(VC_LOAD_SIZE) && std::sscanf(b.c_str(), "%d:%d:", &client, &round) == 2 &&
         b == VcLoadBody(client, round);
}

TEST(VcLoad, BusyAndIdleClientsAreServedWithoutLosingAVersion) {
  MVTest::TempDir      dir;
  VersionControlServer server;
  ASSERT_TRUE(server.create(Str((dir.path() + "/repo").c_str())));
  ASSERT_TRUE(MVTest::LoadVcUsers(server, dir.path() + "/users.txt", {{u"load", u"pw"}}));
  std::atomic<bool> stop{false};
  std::thread       updater([&] {
    while (!stop) {
      server.update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  std::vector<std::unique_ptr<VcClient>> idle;
  for (int i = 0; i < VC_LOAD_IDLE; i++) {
    idle.push_back(std::make_unique<VcClient>());
    ASSERT_TRUE(idle.back()->open(server, u"load", u"pw")) << i;
  }

  std::atomic<int> failures{0};
  std::mutex       report_lock;
  std::string      first_failure;
  auto fail = [&](int c, const std::string& what) {
    if (failures++ == 0) {
      std::lock_guard<std::mutex> g(report_lock);
      first_failure = "client " + std::to_string(c) + ": " + what;
    }
  };
  std::vector<std::thread> busy;
  for (int c = 0; c < VC_LOAD_BUSY; c++)
    busy.emplace_back([&, c] {
      VcClient k;
      if (!k.open(server, u"load", u"pw")) return fail(c, "login");
      Str file = Str(u"load/f") + Str(S + (c % VC_LOAD_FILES));
      for (int r = 0; r < VC_LOAD_ROUNDS; r++) {
        std::string body = VcLoadBody(c, r);
        File        data;
        data.writeMem();
        data.put(body.data(), Int(body.size()));
        data.pos(0);
        if (!VCP::SendFile(k.c, file, data, true, false, MVTest::Date(2010, 1, 1), u"", false)) return fail(c, "put");
        Str      path, tag;
        Bool     exists = false, compressed, found = false;
        DateTime modify;
        if (!VCP::SendFileRequest(k.c, file, u"get") || !k.reply(VC_FILE, VC_LOAD_WAIT) ||
            !VCP::RecvFile(k.c, path, exists, compressed, modify, &tag) || !exists)
          return fail(c, "get " + std::to_string(r));
        if (!VcLoadIsBody(MVTest::ReadAll(k.c.data))) return fail(c, "the newest is no whole version");
        Memc<VersionControl::ElementHistory> elms;
        if (!VCP::SendListRequest(k.c, u"load") || !k.reply(VC_LIST, VC_LOAD_WAIT) || !VCP::RecvList(k.c, path, found, elms) ||
            !found || elms.elms() < 1)
          return fail(c, "list " + std::to_string(r));
      }
    });

  // Garbage from one more client halfway: it alone is dropped.
  {
    VcClient g;
    ASSERT_TRUE(g.open(server, u"load", u"pw"));
    ASSERT_TRUE(g.sendRaw({VC_HISTORY_FILES_REQUEST, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}));
    EXPECT_TRUE(g.dropped(VC_LOAD_WAIT));
  }
  for (std::thread& t : busy) t.join();
  EXPECT_EQ(failures.load(), 0) << first_failure;

  // Every upload is a version, each with its bytes, their times strictly
  // increasing; the idle clients are all still there.
  int versions = 0;
  for (int f = 0; f < VC_LOAD_FILES; f++) {
    Memc<VersionControl::History> h;
    Str file = Str(u"load/f") + Str(S + f);
    ASSERT_TRUE(server.historyFile(file, h));
    versions += h.elms();
    for (Int i = 1; i < h.elms(); i++) ASSERT_LT(h[i].time, h[i - 1].time);
    for (Int i = 0; i < h.elms(); i++) {
      File     out;
      Bool     compressed;
      DateTime modify;
      out.writeMem();
      ASSERT_TRUE(server.VersionControl::getVersion(file, out, compressed, h[i].time, modify));
      ASSERT_TRUE(VcLoadIsBody(MVTest::WrittenString(out)));
    }
  }
  EXPECT_EQ(versions, VC_LOAD_BUSY * VC_LOAD_ROUNDS);
  for (auto& k : idle) {
    Bool exists = false;
    Str  path;
    ASSERT_TRUE(VCP::SendExistDirRequest(k->c, u"load"));
    ASSERT_TRUE(k->reply(VC_EXIST_DIR));
    ASSERT_TRUE(VCP::RecvExistDir(k->c, path, exists));
    EXPECT_TRUE(exists);
  }

  stop = true;
  updater.join();
  server.del(); // joins every client's thread
  EXPECT_EQ(server.clients(), 0);
  for (auto& k : idle) EXPECT_TRUE(k->dropped());
}
} // namespace

// The version-control server and repository. Counters:
//   BM_VcServerPutGet4KiB  ratio: put and get of 4 KiB through the server
//                          over the same repository calls made directly (goal <= 3)
//   BM_VcPuts10000AndTree  ratio: 10,000 puts and a recursive list over
//                          writing the same files (temporary file, rename)
//                          and walking the tree directly (goal <= 3)
//   BM_VcIdleClients200    core_share: the process's CPU time over 5 s of
//                          200 idle logged-in clients (goal < 0.1)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "file/file.h"
#include "net/connection.h"
#include "net/password_hash.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "net/version_control_server.h"
#include "platform/net/sockets.h"
#include "bench_util.h"
#include "testing/vc_users.h"

namespace {
using namespace MV;
using Clock = std::chrono::steady_clock;
typedef VersionControlProtocol P;

// mkdtemp replaces the X characters in place, so the string returned is the name of the folder it
// created. Removing the folder is left to the caller.
std::string VcBenchTempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "mvbench-vc-XXXXXX").string();
  if (!mkdtemp(t.data())) MVBench::Fail();
  return t;
}

// One fixed date, handed as the modification time to every put, through the server or direct.
DateTime VcBenchTime() {
  DateTime t;
  t.year = 2010;
  t.month = t.day = 1;
  return t;
}

// A server with one user, updated on a thread of its own, in a fresh folder.
struct VcBenchServer {
  // Members are initialised in this order, so the folder exists before the constructor body uses
  // it, and the thread starts there only once the flag it reads is ready.
  std::string          dir = VcBenchTempDir();
  VersionControlServer server;
  std::atomic<bool>    stop{false};
  std::thread          updater;

  VcBenchServer() {
    // Runs once per process, before the first server is created; later servers reuse the result.
    static bool ready = [] {
      Platform::Net::LoopbackBinds(true);
      // Every client logs in with a password, 200 of them in the idle benchmark, so the cheapest
      // hash keeps the setup short.
      PasswordHashCost(PASSWORD_COST_MINIMUM);
      rlimit r;
      // Client and server ends live in the same process, so 200 clients take at least 400
      // descriptors. A process may raise its soft limit up to the hard one without privileges.
      if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
      }
      return InitSockets();
    }();
    if (!ready || !server.create(Str((dir + "/repo").c_str()))) MVBench::Fail();
    // The users are loaded before the updater thread starts, so nothing else is using the server
    // yet.
    if (!MVTest::LoadVcUsers(server, dir + "/users.txt", {{u"bench", u"pw"}})) MVBench::Fail();
    updater = std::thread([this] {
      while (!stop) {
        server.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // as an owner's frame loop might
      }
    });
  }
  // The updater must be joined before the server is deleted, or update() could run on a deleted
  // server. The error code overload keeps a failed removal from throwing out of the destructor.
  ~VcBenchServer() {
    stop = true;
    updater.join();
    server.del();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// A logged-in client.
struct VcBenchClient {
  Connection c;

  // Goes through the version check and then the login, waiting for each answer before the next
  // request. The conditions rely on short-circuit order: reply() takes the command byte off the
  // message, and only then can the matching Recv call read the rest.
  explicit VcBenchClient(VersionControlServer& server) {
    if (!c.clientConnectToServer(SockAddr().setLocalFast(server.port()))) MVBench::Fail();
    // Without this, small requests could be held back until earlier data is acknowledged, and the
    // trip times would measure that delay.
    c.tcpNoDelay(true);
    Bool accepted = false;
    Int  level = 0;
    if (!P::SendVersionCheck(c) || !reply(VC_VERSION) || !P::RecvVersionReply(c, accepted) || !accepted)
      MVBench::Fail();
    // A level of zero counts as a refused login.
    if (!P::SendLogin(c, u"bench", u"pw") || !reply(VC_AUTHORIZATION) || !P::RecvAuthorization(c, level) || !level)
      MVBench::Fail();
  }
  // The first message to arrive decides: another command gives false and is not skipped. It also
  // gives up when the connection is gone or after 1000 receives without a message. On success the
  // payload is left in c.data for the caller.
  bool reply(VC_COMMAND command) {
    for (int i = 0; i < 1000; i++) {
      if (c.receive(10)) return c.data.getByte() == command;
      if (c.state() == CONNECT_NONE) return false;
    }
    return false;
  }
};

void BM_VcServerPutGet4KiB(benchmark::State& state) {
  const int       TRIPS = 500;
  std::string     body(4096, 'v');
  VcBenchServer   served;
  // Declared after the server, so it is destroyed first and the connection goes away while the
  // server still exists.
  VcBenchClient   client(served.server);
  std::string     direct_dir = VcBenchTempDir();
  VersionControl  direct;
  Clock::duration server_time{}, direct_time{};
  direct.init(Str((direct_dir + "/repo").c_str()));
  DateTime modify = VcBenchTime();
  // Trip by trip, one each way in turn, so that both meet the disk in the
  // same state.
  for (auto _ : state) {
    for (int i = 0; i < TRIPS; i++) {
      File data;
      data.writeMem();
      data.put(body.data(), Int(body.size()));
      data.pos(0);
      Str      path, tag;
      Bool     exists = false, compressed;
      DateTime time, m;
      // The clock starts after the source file is built, so only the exchange with the server is
      // timed.
      auto     t0 = Clock::now();
      // The put is not waited for on its own: the request for the same file follows on the same
      // connection, and the file coming back ends the trip. After RecvFile has taken the fields,
      // the 4096 bytes of the body must still be waiting in the connection's data.
      if (!P::SendFile(client.c, u"dir/file.bin", data, true, false, modify, u"", false) ||
          !P::SendFileRequest(client.c, u"dir/file.bin", u"") || !client.reply(VC_FILE) ||
          !P::RecvFile(client.c, path, exists, compressed, time, &tag) || !exists || client.c.data.left() != 4096)
        MVBench::Fail();
      auto t1 = Clock::now();
      File out;
      // Sending read the file to its end, so it is rewound for the direct put.
      data.pos(0);
      out.writeMem();
      if (!direct.put(u"dir/file.bin", data, false, modify, u"bench", false) ||
          !direct.get(u"dir/file.bin", out, compressed, time, m) || out.size() != 4096)
        MVBench::Fail();
      auto t2 = Clock::now();
      server_time += t1 - t0;
      direct_time += t2 - t1;
    }
  }
  // Each iteration makes 500 trips, and a trip is one put and one get, so the rates count pairs.
  double n = double(state.iterations()) * TRIPS, st = std::chrono::duration<double>(server_time).count(),
         dt = std::chrono::duration<double>(direct_time).count();
  state.counters["ratio"] = st / dt;
  state.counters["server_per_s"] = n / st;
  state.counters["direct_per_s"] = n / dt;
  std::error_code ec;
  std::filesystem::remove_all(direct_dir, ec);
}
MV_BENCHMARK(BM_VcServerPutGet4KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The path of file i: 100 folders of 100 files.
std::string VcBenchPath(int i) {
  std::string p = "d"; // appended piece by piece: GCC 12 misreads "literal" + string as overlapping copies
  // File 1234 becomes "d12/f34.bin".
  p += std::to_string(i / 100);
  p += "/f";
  p += std::to_string(i % 100);
  p += ".bin";
  return p;
}

void BM_VcPuts10000AndTree(benchmark::State& state) {
  const int         FILES = 10000;
  std::string       body(1024, 'p');
  DateTime          modify = VcBenchTime();
  Clock::duration   vc_time{}, plain_time{};
  std::vector<Str>  paths;
  // Converted ahead of time, so the string conversion is not charged to the repository.
  for (int i = 0; i < FILES; i++) paths.push_back(Str(VcBenchPath(i).c_str()));
  for (auto _ : state) {
    std::string    vc_dir = VcBenchTempDir(), plain_dir = VcBenchTempDir();
    VersionControl vc;
    vc.init(Str((vc_dir + "/repo").c_str()));
    // File by file, one each way in turn, so that both meet the disk in
    // the same state; then each tree is walked.
    for (int i = 0; i < FILES; i++) {
      File data;
      data.writeMem();
      data.put(body.data(), Int(body.size()));
      data.pos(0);
      auto t0 = Clock::now();
      if (!vc.put(paths[size_t(i)], data, false, modify, u"bench", false)) MVBench::Fail();
      auto        t1 = Clock::now();
      std::string folder = plain_dir + "/d" + std::to_string(i / 100), final_name = plain_dir + '/' + VcBenchPath(i);
      // True for 0, 100, 200 and so on, the first file of each folder, so the folder exists before
      // anything is written into it.
      if (i % 100 == 0) std::filesystem::create_directory(folder);
      std::string temp = final_name + ".new";
      FILE*       f = std::fopen(temp.c_str(), "wb");
      // fwrite may only fill the buffer; a failure to write it out can surface as late as fclose,
      // so that result is checked too.
      if (!f || std::fwrite(body.data(), 1, body.size(), f) != body.size() || std::fclose(f) != 0) MVBench::Fail();
      if (std::rename(temp.c_str(), final_name.c_str()) != 0) MVBench::Fail();
      auto t2 = Clock::now();
      vc_time += t1 - t0;
      plain_time += t2 - t1;
    }
    auto                                     t0 = Clock::now();
    Memc<VersionControl::ElementHistoryNode> tree;
    // elms() counts the top level only, which is the 100 folders; the files hang below them.
    if (!vc.list(u"", tree) || tree.elms() != FILES / 100) MVBench::Fail();
    auto   t1 = Clock::now();
    size_t walked = 0;
    // The iterator also visits the folders, which add 0, so the sum must come to exactly 10000.
    for (auto& e : std::filesystem::recursive_directory_iterator(plain_dir)) walked += e.is_regular_file();
    if (walked != size_t(FILES)) MVBench::Fail();
    auto t2 = Clock::now();
    // The listing and the walk go into the same totals as the writes, so the ratio covers both
    // phases together.
    vc_time += t1 - t0;
    plain_time += t2 - t1;
    std::error_code ec;
    std::filesystem::remove_all(vc_dir, ec);
    std::filesystem::remove_all(plain_dir, ec);
  }
  double vt = std::chrono::duration<double>(vc_time).count(), pt = std::chrono::duration<double>(plain_time).count();
  state.counters["ratio"] = vt / pt;
  state.counters["repository_s"] = vt / double(state.iterations());
  state.counters["plain_s"] = pt / double(state.iterations());
}
MV_BENCHMARK(BM_VcPuts10000AndTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Adds user and system time of all threads of the process, so the server's updater is included as
// well as the clients.
double VcBenchCpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_VcIdleClients200(benchmark::State& state) {
  VcBenchServer                               served;
  std::vector<std::unique_ptr<VcBenchClient>> clients;
  for (int i = 0; i < 200; i++) clients.push_back(std::make_unique<VcBenchClient>(served.server));
  double share = 0;
  for (auto _ : state) {
    // Read only after all the clients have logged in, so the cost of connecting and hashing is
    // left out.
    double cpu = VcBenchCpuSeconds();
    auto   t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    // The elapsed time is measured because a sleep may last longer than asked. Half a second of
    // processor time over 5 s gives a share of 0.1.
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    share = (VcBenchCpuSeconds() - cpu) / wall;
  }
  state.counters["core_share"] = share;
  // Read after the idle period, so it tells how many clients the server still counts at the end.
  state.counters["clients"] = served.server.clients();
}
MV_BENCHMARK(BM_VcIdleClients200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace

// The data browser's synchronisation and the editor file server against what
// a program would otherwise do over the same message connections:
//   EditBrowserSyncUpload        a sync of a 1,000-file, 100 MB tree into an
//                                empty data server over loopback (until the
//                                server has stored the last file) against
//   EditBrowserSendFilesStd      the same files, compressed the same way
//                                (LZMA level 1 where the extension is
//                                compressible), sent one after another with
//                                SendFile on one Connection;
//   EditBrowserSyncUnchanged     a second sync with nothing changed against
//   EditBrowserListRecursiveStd  one recursive list of the same folder;
//   EditFileServerStream         the file server streaming a 100 MB file of an
//                                extension it does not compress against
//   EditConnectionStreamStd      a raw Connection pair sending it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/text_compare.h"
#include "bench_util.h"
#include "edit/browser/data_browser.h"
#include "edit/browser/file_server.h"
#include "file/data_path.h"
#include "file/file_find.h"
#include "file/file_info.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "misc/compress.h"
#include "net/connection.h"
#include "net/password_hash.h"
#include "net/version_control_protocol.h"
#include "net/version_control_server.h"
#include "testing/vc_users.h"

namespace {
namespace fs = std::filesystem;
using namespace MV;
typedef VersionControlProtocol VCP;

constexpr int FILES = 1000, FILE_SIZE = 100 * 1000; // 100 MB in all

// Text that LZMA packs to about a third, different in every file.
std::string Contents(int seed, int size) {
  std::string s;
  s.reserve(size_t(size));
  unsigned x = unsigned(seed) * 2654435761u + 1;
  while (int(s.size()) < size) {
    x = x * 1103515245u + 12345u;
    s += "vertex " + std::to_string(x % 1000) + " " + std::to_string((x >> 10) % 977) + "\n";
  }
  s.resize(size_t(size));
  return s;
}

// 10 folders of 100 files, half of an extension the engine compresses.
const std::string& Tree() {
  static const std::string dir = [] {
    std::string d = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-browser-sync"));
    for (int i = 0; i < FILES; i++) {
      const std::string sub = d + "/f" + std::to_string(i / 100);
      fs::create_directories(sub);
      std::ofstream(sub + "/e" + std::to_string(i) + (i % 2 ? ".mesh" : ".jpg"), std::ios::binary)
          << Contents(i, FILE_SIZE);
    }
    return d;
  }();
  return dir;
}

bool Until(const std::function<bool()>& cond, int seconds = 600) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// A data server over a repository of its own, with one user, updated on a thread.
struct DataServer {
  std::string          root = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-sync-repo"));
  VersionControlServer server;
  std::atomic<bool>    stop{false};
  std::thread          updater;
  DataServer() {
    PasswordHashCost(PASSWORD_COST_MINIMUM);
    fs::create_directories(root);
    if (!server.create(Str((root + "/repo").c_str()))) MVBench::Fail();
    if (!MVTest::LoadVcUsers(server, root + "/users.txt", {{u"ann", u"secret"}})) MVBench::Fail();
    updater = std::thread([this] {
      while (!stop) server.update(1);
    });
  }
  ~DataServer() {
    stop = true;
    updater.join();
    server.del();
    std::error_code e;
    fs::remove_all(root, e);
  }
  SockAddr address() const { return SockAddr().setLocalFast(server.port()); }
};

// A browser on the tree, logged in on all three links.
std::unique_ptr<Edit::DataBrowser> Browser(DataServer& s) {
  DataPath(Str((Tree() + "/").c_str()));
  std::remove((Tree() + ".index.pak").c_str());
  auto b = std::make_unique<Edit::DataBrowser>();
  b->localPath = Str(Tree().c_str());
  b->connectDataServer(s.address(), u"ann", u"secret");
  if (!Until([&] { return b->connected(); }, 30)) MVBench::Fail();
  return b;
}

// One sync of the data folder; returns when its job has ended and the
// upload link's listing after it came back (the server then stored everything).
void Sync(Edit::DataBrowser& b, bool uploads) {
  Str old;
  {
    CritSectLock lock(b.linkLock);
    old = b.job.id;
    b.listingArrived = false;
  }
  b.requestSync(S);
  if (!Until([&] {
        CritSectLock lock(b.linkLock);
        return !Equal(b.job.id(), old(), true) && !b.job.active && !b.uploadsTotal && !b.downloadsTotal &&
               (!uploads || b.listingArrived);
      }))
    MVBench::Fail();
}

void EditBrowserSyncUpload(benchmark::State& state) {
  Tree();
  for (auto _ : state) {
    state.PauseTiming();
    {
      DataServer s;
      auto       b = Browser(s);
      state.ResumeTiming();
      Sync(*b, true);
      state.PauseTiming();
      if (!s.server.existFile(u"f9/e999.mesh")) MVBench::Fail();
      b->disconnect();
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * I64(FILES) * FILE_SIZE);
}

// A client connection logged in to the server.
void Login(Connection& c, DataServer& s) {
  if (!c.clientConnectToServer(s.address()) || !Until([&] { return c.receive(1), c.state() == CONNECT_CONNECTED; }, 30))
    MVBench::Fail();
  VCP::SendVersionCheck(c);
  if (!Until([&] { return c.receive(1); }, 30)) MVBench::Fail();
  VCP::SendLogin(c, u"ann", u"secret");
  if (!Until([&] { return c.receive(1); }, 30)) MVBench::Fail();
}

void EditBrowserSendFilesStd(benchmark::State& state) {
  const std::string& tree = Tree();
  for (auto _ : state) {
    state.PauseTiming();
    {
      DataServer s;
      Connection c;
      Login(c, s);
      state.ResumeTiming();
      for (const fs::directory_entry& e : fs::recursive_directory_iterator(tree)) {
        const std::string rel = fs::relative(e.path(), tree).generic_string();
        if (e.is_directory()) {
          VCP::SendCreateDir(c, Str(rel.c_str()));
          continue;
        }
        File disk;
        if (!disk.readStdTry(Str(e.path().c_str()))) MVBench::Fail();
        File  data, packed;
        Bool  compressed = false;
        File* send = &disk;
        if (Compressable(Str(e.path().extension().string().substr(1).c_str()))) {
          packed.writeMem();
          if (!Compress(disk, packed, COMPRESS_LZMA, 1, false)) MVBench::Fail();
          packed.pos(0);
          send = &packed;
          compressed = true;
        }
        DateTime t;
        t.getUTC();
        if (!VCP::SendFile(c, Str(rel.c_str()), *send, true, compressed, t, S, true)) MVBench::Fail();
      }
      // The listing comes back once the server handled everything before it.
      VCP::SendListRequest(c, S);
      if (!Until([&] { return c.receive(1) && c.data.getByte() == VC_LIST; })) MVBench::Fail();
      state.PauseTiming();
      if (!s.server.existFile(u"f9/e999.mesh")) MVBench::Fail();
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * I64(FILES) * FILE_SIZE);
}

void EditBrowserSyncUnchanged(benchmark::State& state) {
  Tree();
  DataServer s;
  auto       b = Browser(s);
  Sync(*b, true);
  Sync(*b, false); // the times of folders settle
  for (auto _ : state) Sync(*b, false);
  {
    CritSectLock lock(b->linkLock);
    if (b->job.uploads.elms() || b->job.downloads.elms()) MVBench::Fail();
  }
  b->disconnect();
  state.SetItemsProcessed(state.iterations() * FILES);
}

void EditBrowserListRecursiveStd(benchmark::State& state) {
  Tree();
  DataServer s;
  {
    auto b = Browser(s);
    Sync(*b, true);
    b->disconnect();
  }
  Connection c;
  Login(c, s);
  for (auto _ : state) {
    VCP::SendListRecursiveRequest(c, S, S);
    if (!Until([&] { return c.receive(1); })) MVBench::Fail();
    Str                                      path, tag;
    Bool                                     found = false;
    Memc<VersionControl::ElementHistoryNode> nodes;
    if (c.data.getByte() != VC_LIST_RECURSIVE || !VCP::RecvListRecursive(c, path, found, nodes, &tag)) MVBench::Fail();
    benchmark::DoNotOptimize(nodes.elms());
  }
  state.SetItemsProcessed(state.iterations() * FILES);
}

// One 100 MB file of an extension that is not compressed.
const std::string& BigFolder() {
  static const std::string dir = [] {
    std::string d = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-file-server"));
    fs::create_directories(d);
    std::ofstream(d + "/big.jpg", std::ios::binary) << Contents(7, FILES * FILE_SIZE);
    return d;
  }();
  return dir;
}

void EditFileServerStream(benchmark::State& state) {
  PasswordHashCost(PASSWORD_COST_MINIMUM);
  Edit::FileServer  server;
  std::atomic<bool> stop{false};
  if (!server.create(Str(BigFolder().c_str()), u"pw", -1)) MVBench::Fail();
  std::thread updater([&] {
    while (!stop) server.update(1);
  });
  Connection c;
  if (!c.clientConnectToServer(SockAddr().setLocalFast(server.port()))) MVBench::Fail();
  if (!Until([&] { return c.receive(1), c.state() == CONNECT_CONNECTED; }, 30)) MVBench::Fail();
  VCP::SendVersionCheck(c);
  if (!Until([&] { return c.receive(1); }, 30)) MVBench::Fail();
  VCP::SendLogin(c, S, u"pw");
  if (!Until([&] { return c.receive(1); }, 30)) MVBench::Fail();
  for (auto _ : state) {
    VCP::SendFileRequest(c, u"big.jpg", u"t");
    if (!Until([&] { return c.receive(1); })) MVBench::Fail();
    if (c.data.getByte() != VC_FILE || c.data.size() < I64(FILES) * FILE_SIZE) MVBench::Fail();
  }
  c.del();
  stop = true;
  updater.join();
  server.del();
  state.SetBytesProcessed(state.iterations() * I64(FILES) * FILE_SIZE);
}

// The same bytes from disk through a raw pair: a server client streaming the
// file on request, in pieces of 64 KB, as the message layer does.
struct StreamServer : ConnectionServer {
  struct Client : ConnectionServer::Client {
    Thread thread;
    void   create(ConnectionServer&) override { thread.create(Run, 0, 0, 0, this); }
    Bool   ownThread() const override { return true; }
    Bool   update() override { return live() && thread.active(); }
    ~Client() override {
      thread.stop();
      connection.shutdown();
      thread.del(-1);
    }
    static Bool Run(Thread& t) {
      Connection& c = static_cast<Client*>(t.user)->connection;
      if (c.state() != CONNECT_CONNECTED && c.state() != CONNECT_HANDSHAKE) return false;
      if (!c.receive(10)) return true;
      File disk;
      if (!disk.readStdTry(Str((BigFolder() + "/big.jpg").c_str()))) return false;
      if (!c.dataStreamStart(Int(disk.size()))) return false;
      while (disk.left() > 0) {
        const Int n = Int(disk.left() < 65536 ? disk.left() : 65536);
        if (!c.dataStreamContinue(disk, n)) return false;
      }
      return c.dataStreamFinished() && c.flush(10000);
    }
  };
  StreamServer() { clientClass<Client>(); }
};

void EditConnectionStreamStd(benchmark::State& state) {
  BigFolder();
  StreamServer      server;
  std::atomic<bool> stop{false};
  if (!server.create(-1)) MVBench::Fail();
  std::thread updater([&] {
    while (!stop) server.update(1);
  });
  Connection c;
  if (!c.clientConnectToServer(SockAddr().setLocalFast(server.port()))) MVBench::Fail();
  if (!Until([&] { return c.receive(1), c.state() == CONNECT_CONNECTED; }, 30)) MVBench::Fail();
  for (auto _ : state) {
    const Byte ask = 1;
    c.dataFull(&ask, 1);
    if (!Until([&] { return c.receive(1); })) MVBench::Fail();
    if (c.data.size() < I64(FILES) * FILE_SIZE) MVBench::Fail();
  }
  c.del();
  stop = true;
  updater.join();
  server.del();
  state.SetBytesProcessed(state.iterations() * I64(FILES) * FILE_SIZE);
}
} // namespace

MV_BENCHMARK(EditBrowserSyncUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
MV_BENCHMARK(EditBrowserSendFilesStd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
MV_BENCHMARK(EditBrowserSyncUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();
MV_BENCHMARK(EditBrowserListRecursiveStd)->Unit(benchmark::kMillisecond)->UseRealTime();
MV_BENCHMARK(EditFileServerStream)->Unit(benchmark::kMillisecond)->UseRealTime();
MV_BENCHMARK(EditConnectionStreamStd)->Unit(benchmark::kMillisecond)->UseRealTime();

// HTTP downloads and the patcher against plain blocking receive loops over
// the same replies from the same loopback server. The "ratio" counter is the
// engine's time over the plain loop's (goals: at most 1.3 for a 256 MiB body,
// 1.5 for 100 sequential 1 MiB ranges and for a patcher fetching 1,000 small
// files against six loops); "peak_MiB" is how far the resident memory rose
// above where it stood (one block of the body is the goal). The patcher's
// "cpu_ratio" is the process's processor time over both sides (the server's
// share alike), steadier than wall clock on a loaded machine, though blind to
// the waits for a wake-up that wall clock shows.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/crc32.h"
#include "file/file.h"
#include "file/pak_create.h"
#include "misc/compress.h"
#include "net/download.h"
#include "net/patcher.h"
#include "net/socket.h"
#include "platform/net/sockets.h"
#include "bench_util.h"

namespace {
using namespace MV;
using BenchClock = std::chrono::steady_clock;

// --- a loopback server: resources by path, Range answered with 206 ---

struct BenchHttpServer {
  // The port stays 0 until the constructor reads back the one the kernel picked.
  int                      listener = -1, port = 0;
  std::vector<std::thread> workers;
  // Both maps are filled before start() and only read afterwards, because the workers look paths
  // up in them without a lock.
  std::map<std::string, std::string> files;     // small resources
  std::map<std::string, size_t>      generated; // large ones, of pattern bytes
  // One block of 1 MiB stands in for generated bodies of whatever length, so a 256 MiB resource
  // costs the server no matching memory, which would otherwise show in the resident figures of
  // this same process.
  std::vector<char>                  pattern = std::vector<char>(1 << 20);

  // Binds to port zero so that the kernel picks a free one, then asks for its number. The socket
  // already listens when this returns, so connections made before start() wait in the backlog.
  BenchHttpServer() {
    // The term i * 7 repeats every 256 bytes as a char; adding i >> 9 shifts the sequence by one
    // every 512 bytes, so byte 0 is 0 and byte 512 is 1.
    for (size_t i = 0; i < pattern.size(); i++) pattern[i] = char(i * 7 + (i >> 9));
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)) || ::listen(listener, 1024) ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len))
      MVBench::Fail();
    port = ntohs(a.sin_port);
  }
  // Eight threads block in accept on the same listener, so up to eight connections are served at
  // once, enough for the six plain loops of the patcher benchmark.
  void start() {
    for (int i = 0; i < 8; i++) workers.emplace_back([this] { serveLoop(); });
  }
  // Shutting the listener down makes the blocked accept calls fail, which ends the workers. It is
  // closed only after the joins, so no worker can call accept on a descriptor number that has been
  // given to something else.
  ~BenchHttpServer() {
    ::shutdown(listener, SHUT_RDWR);
    for (auto& w : workers) w.join();
    ::close(listener);
  }
  // One send may take only part of the bytes, so this repeats until all are gone. MSG_NOSIGNAL
  // turns a connection closed by the peer into a false return instead of a SIGPIPE that would end
  // the process.
  static bool sendAll(int fd, const char* p, size_t n) {
    while (n) {
      ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
      if (r <= 0) return false;
      p += r;
      n -= size_t(r);
    }
    return true;
  }
  void serveLoop() {
    for (;;) {
      int fd = ::accept(listener, nullptr, nullptr);
      if (fd < 0) return;
      serve(fd);
      ::close(fd);
    }
  }
  // Answers one request and returns; serveLoop then closes the connection, so every fetch needs a
  // connection of its own.
  void serve(int fd) {
    std::string req;
    char        buf[4096];
    // The header may arrive in pieces, and the blank line may be split between two of them, so the
    // search runs over everything gathered so far.
    while (req.find("\r\n\r\n") == std::string::npos) {
      ssize_t r = ::recv(fd, buf, sizeof(buf), 0);
      if (r <= 0) return;
      req.append(buf, size_t(r));
    }
    size_t      sp = req.find(' '), sp2 = req.find(' ', sp + 1);
    // For "GET /big HTTP/1.1" the spaces are at 3 and 8, which gives the four characters "/big".
    std::string path = req.substr(sp + 1, sp2 - sp - 1);
    size_t      first = 0, last = 0, size;
    // Stays null for a generated resource, which is what selects the pattern loop at the end.
    const char* small = nullptr;
    if (auto f = files.find(path); f != files.end()) small = f->second.data(), size = f->second.size();
    else if (auto g = generated.find(path); g != generated.end()) size = g->second;
    else {
      const char* nf = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
      sendAll(fd, nf, std::strlen(nf));
      return;
    }
    // Both ends are inclusive, as in the Range header, so lengths below are last - first + 1.
    last = size - 1;
    char   head[256];
    size_t r = req.find("Range: bytes=");
    if (r != std::string::npos) {
      // 13 is the length of "Range: bytes=".
      first = std::strtoull(req.c_str() + r + 13, nullptr, 10);
      size_t dash = req.find('-', r + 13);
      // A range with nothing after the dash, such as "bytes=100-", keeps the last byte of the
      // resource as its end.
      if (req[dash + 1] != '\r') last = std::strtoull(req.c_str() + dash + 1, nullptr, 10);
      std::snprintf(head, sizeof(head), "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes %zu-%zu/%zu\r\nContent-Length: %zu\r\n\r\n",
                    first, last, size, last - first + 1);
    } else {
      std::snprintf(head, sizeof(head), "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n", size);
    }
    if (!sendAll(fd, head, std::strlen(head))) return;
    if (small) {
      sendAll(fd, small + first, last - first + 1);
      return;
    }
    // Each piece ends at the end of the pattern or of the range. For bytes 100 to 2000000 the
    // first piece is 1048476 bytes from offset 100, the second 951425 bytes from offset 0. The
    // content of a byte thus depends only on its position in the resource, whatever range is asked
    // for.
    for (size_t at = first; at <= last;) {
      size_t off = at % pattern.size(), n = std::min(pattern.size() - off, last + 1 - at);
      if (!sendAll(fd, pattern.data() + off, n)) return;
      at += n;
    }
  }
};

// --- the plain loop a user would write: blocking socket, one request, the
// header read until its end, Content-Length, the body into one block ---

std::vector<char> RawGet(int port, const std::string& path, long first = -1, long last = -1) {
  int         fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a))) MVBench::Fail();
  std::string req = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  // A negative first asks for the whole resource; otherwise both ends are sent and last is
  // inclusive.
  if (first >= 0) req += "Range: bytes=" + std::to_string(first) + "-" + std::to_string(last) + "\r\n";
  req += "\r\n";
  BenchHttpServer::sendAll(fd, req.data(), req.size());
  std::string head;
  char        buf[16384];
  size_t      end;
  while ((end = head.find("\r\n\r\n")) == std::string::npos) {
    ssize_t r = ::recv(fd, buf, sizeof(buf), 0);
    if (r <= 0) MVBench::Fail();
    head.append(buf, size_t(r));
  }
  size_t            cl = head.find("Content-Length: ");
  // 16 is the length of "Content-Length: ". For a range reply this is the length of the part, not
  // of the resource.
  size_t            n = std::strtoull(head.c_str() + cl + 16, nullptr, 10);
  std::vector<char> body(n);
  // The receive that completed the header may also have brought the start of the body; those bytes
  // follow the four of the blank line and must be moved over first.
  size_t            have = std::min(n, head.size() - end - 4);
  std::memcpy(body.data(), head.data() + end + 4, have);
  while (have < n) {
    // The rest goes straight into its final place, so the body exists once in memory and the
    // loop's peak stays near one body.
    ssize_t r = ::recv(fd, body.data() + have, n - have, 0);
    if (r <= 0) MVBench::Fail();
    have += size_t(r);
  }
  ::close(fd);
  return body;
}

// The benchmarks' URLs name no port, so connections to port 80 are redirected to the server's own.
// Each benchmark has a new server on a new port and must call this again before its first
// download.
void BenchRoute(int port) {
  // The static makes the socket setup run once per process, however many benchmarks call this.
  static bool started = [] { return InitSockets(); }();
  (void)started;
  Platform::Net::Redirect("127.0.0.1", 80, port);
}

// Resident memory in KiB; the peak is reset first when asked.
long BenchRss(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string   line;
  while (std::getline(f, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}
// On Linux, writing 5 here sets the VmHWM peak back to the current resident size, so the next
// reading covers only what ran in between. The stream is flushed when it closes at the end of the
// function.
void BenchResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

// The ratio is taken over the summed times of all iterations, while the millisecond counters are
// averages for one iteration.
void Report(benchmark::State& state, BenchClock::duration engine, BenchClock::duration raw) {
  double e = std::chrono::duration<double>(engine).count(), r = std::chrono::duration<double>(raw).count();
  state.counters["ratio"] = e / r;
  state.counters["engine_ms"] = 1000 * e / double(state.iterations());
  state.counters["raw_ms"] = 1000 * r / double(state.iterations());
}

void BM_Download256MiB(benchmark::State& state) {
  const size_t    SIZE = size_t(256) << 20;
  BenchHttpServer server;
  server.generated["/big"] = SIZE;
  server.start();
  BenchRoute(server.port);
  BenchClock::duration engine{}, raw{};
  double               peakEngine = 0, peakRaw = 0;
  for (auto _ : state) {
    // The base is read before the timed part and subtracted from the peak after it, so memory
    // already held by the process does not count.
    long base = BenchRss("VmRSS:");
    BenchResetPeak();
    auto     t0 = BenchClock::now();
    Download d("127.0.0.1/big");
    d.wait(-1);
    auto t1 = BenchClock::now();
    if (d.state() != DWNL_DONE || size_t(d.size()) != SIZE) MVBench::Fail();
    peakEngine = std::max(peakEngine, double(BenchRss("VmHWM:") - base) / 1024);
    // Comes after the peak is read and before the next base, so that the plain loop is measured
    // from a state without this download.
    d.del();
    base = BenchRss("VmRSS:");
    BenchResetPeak();
    auto t2 = BenchClock::now();
    std::vector<char> body = RawGet(server.port, "/big");
    auto              t3 = BenchClock::now();
    peakRaw = std::max(peakRaw, double(BenchRss("VmHWM:") - base) / 1024);
    if (body.size() != SIZE) MVBench::Fail();
    engine += t1 - t0;
    raw += t3 - t2;
  }
  Report(state, engine, raw);
  state.counters["peak_MiB"] = peakEngine;
  state.counters["raw_peak_MiB"] = peakRaw;
}
MV_BENCHMARK(BM_Download256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Download100Ranges1MiB(benchmark::State& state) {
  const long      MIB = 1 << 20, N = 100;
  BenchHttpServer server;
  server.generated["/big"] = size_t(N * MIB);
  server.start();
  BenchRoute(server.port);
  BenchClock::duration engine{}, raw{};
  for (auto _ : state) {
    auto t0 = BenchClock::now();
    for (long i = 0; i < N; i++) {
      // Asks for an offset and a size, where RawGet takes first and last byte: for i = 1 that is
      // 1048576 and 1048576 here, against 1048576 and 2097151 below. The largest offset, 99 MiB,
      // fits a 32-bit integer.
      Download d("127.0.0.1/big", Int(i * MIB), Int(MIB));
      d.wait(-1);
      if (d.state() != DWNL_DONE || d.size() != MIB) MVBench::Fail();
    }
    auto t1 = BenchClock::now();
    for (long i = 0; i < N; i++)
      if (RawGet(server.port, "/big", i * MIB, i * MIB + MIB - 1).size() != size_t(MIB)) MVBench::Fail();
    auto t2 = BenchClock::now();
    engine += t1 - t0;
    raw += t2 - t1;
  }
  Report(state, engine, raw);
}
MV_BENCHMARK(BM_Download100Ranges1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seconds of processor time of every thread of the process.
double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_Patcher1000Files(benchmark::State& state) {
  const int       N = 1000, SIZE = 2048;
  BenchHttpServer server;
  InitCRC32();
  // The index, made by the pak writer, and the files as a server holds them.
  Memb<PakFileData> changes;
  std::vector<std::string> paths;
  for (int i = 0; i < N; i++) {
    char name[64];
    std::snprintf(name, sizeof(name), "Data\\File%04d.bin", i);
    std::string bytes = std::string(size_t(SIZE), char(i));
    PakFileData& c = changes.New();
    c.name = name;
    c.crc32 = CRC32Mem(bytes.data(), SIZE);
    c.data.writeMem();
    c.data.put(bytes.data(), SIZE);
    // Rewound so that the pak writer reads the bytes from their start.
    c.data.pos(0);
    // The form in which the patcher requests the file: lower case, with "d-" before the folder and
    // "f-" before the file. The server answers 404 to other spellings, and a failed download ends
    // the benchmark.
    std::snprintf(name, sizeof(name), "/site/game/d-data/f-file%04d.bin", i);
    server.files[name] = bytes;
    paths.push_back(name);
  }
  Pak index;
  if (!index.create(changes, u"bench.pak", PAK_NO_FILE)) MVBench::Fail();
  File header, packed;
  header.writeMem();
  packed.writeMem();
  index.saveHeader(header);
  // Compress reads from the current position, so the header is rewound after being written.
  header.pos(0);
  Compress(header, packed, COMPRESS_ZLIB, 9, false);
  std::string indexBytes(size_t(packed.size()), '\0');
  packed.pos(0);
  packed.get(indexBytes.data(), Int(indexBytes.size()));
  server.files["/site/game.index.pak"] = indexBytes;
  server.start();
  BenchRoute(server.port);

  BenchClock::duration engine{}, raw{};
  double               engineCpu = 0, rawCpu = 0;
  for (auto _ : state) {
    // A new patcher for each iteration fetches the index again, but before the clocks start, so
    // only the file downloads are compared.
    Patcher patcher;
    patcher.create(u"127.0.0.1/site", u"Game");
    patcher.downloadIndex();
    while (patcher.indexState() < DWNL_DONE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait above ends at DWNL_DONE or any state beyond it, so success still has to be checked.
    if (patcher.indexState() != DWNL_DONE) MVBench::Fail();
    double c0 = ProcessSeconds();
    auto   t0 = BenchClock::now();
    for (Int i = 0; i < patcher.index()->files(); i++)
      if (patcher.index()->file(i).dataSize) patcher.downloadFile(i);
    Patcher::Downloaded r;
    int                 got = 0;
    // Results are counted, not matched to files, so they may come in any order. The short sleep
    // between polls can add to the wall time but hardly to the processor time.
    while (got < N) {
      if (patcher.getNextDownload(r)) {
        if (!r.success) MVBench::Fail();
        got++;
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
    auto   t1 = BenchClock::now();
    double c1 = ProcessSeconds();
    std::vector<std::thread> loops;
    // Shared by the six loops: each increment hands out an index once, and each thread stops at
    // its first index of N or more, leaving the counter at 1006.
    std::atomic<int>         next{0};
    for (int k = 0; k < 6; k++)
      loops.emplace_back([&] {
        for (int i; (i = next++) < N;)
          if (RawGet(server.port, paths[size_t(i)]).size() != size_t(SIZE)) MVBench::Fail();
      });
    for (auto& l : loops) l.join();
    auto t2 = BenchClock::now();
    engine += t1 - t0;
    raw += t2 - t1;
    engineCpu += c1 - c0;
    // Taken after the joins, so it holds the plain loops' work together with the server's part in
    // answering them, as engineCpu does for the patcher.
    rawCpu += ProcessSeconds() - c1;
  }
  Report(state, engine, raw);
  state.counters["cpu_ratio"] = engineCpu / rawCpu;
}
MV_BENCHMARK(BM_Patcher1000Files)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

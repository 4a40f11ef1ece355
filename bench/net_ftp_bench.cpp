// An FTP download of 128 MiB from the test FTP server against a raw read of
// the same kind of data connection (PASV and RETR by hand, then recv until
// the server closes), both into a memory File. The "ratio" counter is the
// client's time over the raw read's (goal: at most 1.3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "file/file.h"
#include "net/ftp.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "testing/ftp_server.h"

#include "bench_util.h"

namespace {
using namespace MV;
using Clock = std::chrono::steady_clock;
const size_t FTP_BENCH_SIZE = size_t(128) << 20;

// One reply's bytes from a blocking control socket (single-line replies).
std::string FtpBenchReply(Socket& s) {
  std::string r;
  char        c;
  while (s.receive(&c, 1) == 1) {
    r += c;
    if (c == '\n') break;
  }
  return r;
}

std::string FtpBenchCommand(Socket& s, const std::string& line) {
  std::string l = line + "\r\n";
  if (s.send(l.data(), Int(l.size())) != Int(l.size())) MVBench::Fail();
  return FtpBenchReply(s);
}

// The raw read: the protocol by hand, then the data as it comes.
I64 RawDownload(int port, File& into) {
  Socket control;
  if (!control.createTcp() || !control.connect(SockAddr().setLocalFast(port))) MVBench::Fail();
  FtpBenchReply(control);
  FtpBenchCommand(control, "USER anna");
  FtpBenchCommand(control, "PASS secret");
  FtpBenchCommand(control, "TYPE I");
  Int data_port = 0;
  if (!FtpPasvPort(FtpBenchCommand(control, "PASV").c_str(), data_port)) MVBench::Fail();
  Socket data;
  if (!data.createTcp() || !data.connect(SockAddr().setLocalFast(data_port))) MVBench::Fail();
  FtpBenchCommand(control, "RETR big.bin");
  std::vector<Byte> buf(65536);
  I64               got = 0;
  for (Int r; (r = data.receive(buf.data(), Int(buf.size()))) > 0; got += r) into.put(buf.data(), r);
  data.del();
  FtpBenchReply(control);
  FtpBenchCommand(control, "QUIT");
  return got;
}

void BM_FtpDownload128MiB(benchmark::State& state) {
  char dir[] = "/tmp/mv_ftp_benchXXXXXX";
  if (!mkdtemp(dir)) MVBench::Fail();
  MVBench::RemoveAtExit(dir); // also when a run stops early
  std::string path = std::string(dir) + "/big.bin";
  {
    std::ofstream f(path, std::ios::binary);
    std::string   block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); i++) block[i] = char(i * 131 + 7);
    for (size_t i = 0; i < FTP_BENCH_SIZE / block.size(); i++) f.write(block.data(), std::streamsize(block.size()));
  }
  MVTest::FtpServer server(dir);
  double            client = 0, raw = 0;
  for (auto _ : state) {
    File a, b;
    a.writeMem();
    b.writeMem();
    Ftp ftp;
    if (!ftp.login("127.0.0.1", "anna", "secret", server.port())) MVBench::Fail();
    auto t0 = Clock::now();
    if (!ftp.download("big.bin", a)) MVBench::Fail();
    auto t1 = Clock::now();
    ftp.logout();
    auto t2 = Clock::now();
    I64  n = RawDownload(server.port(), b);
    auto t3 = Clock::now();
    if (a.size() != I64(FTP_BENCH_SIZE) || n != I64(FTP_BENCH_SIZE)) MVBench::Fail();
    client += std::chrono::duration<double>(t1 - t0).count();
    raw += std::chrono::duration<double>(t3 - t2).count();
  }
  std::remove(path.c_str());
  rmdir(dir);
  state.counters["ratio"] = client / raw;
  state.counters["client_MBps"] = double(FTP_BENCH_SIZE) * double(state.iterations()) / client / 1e6;
  state.counters["raw_MBps"] = double(FTP_BENCH_SIZE) * double(state.iterations()) / raw / 1e6;
}
MV_BENCHMARK(BM_FtpDownload128MiB)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

// Message connections on loopback against a raw TCP echo of the same
// payloads, the connection server's update over many idle clients, and the
// processor time an idle server takes.
// The echoes' "ratio" counter is the connection's time over the raw echo's
// (goals: at most 2 for 1 KiB messages, 1.5 for 1 MiB blocks). A connection
// enciphers what it sends and deciphers what it receives, which the raw echo
// does not: "cipher_ratio" is the raw echo's time plus that of the four
// cipher passes of a round trip (each end's encipher and decipher, ChaCha20
// on this thread) over the raw echo's alone, the floor of "ratio".
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "net/connection.h"
#include "net/connection_cipher.h"
#include "net/connection_server.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "bench_util.h"

namespace {
using namespace MV;
using Clock = std::chrono::steady_clock;

void Listen(Socket& l) {
  if (!l.createTcp() || !l.bind(SockAddr().setLocalFast(0)) || !l.listen()) MVBench::Fail();
}

bool SendAll(Socket& s, const Byte* p, Int n) {
  for (Int done = 0; done < n;) {
    Int r = s.send(p + done, n - done);
    if (r <= 0) return false;
    done += r;
  }
  return true;
}
bool ReceiveAll(Socket& s, Byte* p, Int n) {
  for (Int done = 0; done < n;) {
    Int r = s.receive(p + done, n - done);
    if (r <= 0) return false;
    done += r;
  }
  return true;
}

// A raw echo: the server reads the whole payload, then writes it back.
struct RawEcho {
  Socket            listener, client, served;
  std::thread       thread;
  std::atomic<bool> stop{false};
  Int               size;
  explicit RawEcho(Int size) : size(size) {
    Listen(listener);
    SockAddr peer;
    if (!client.createTcp() || !client.connect(SockAddr().setLocalFast(listener.port())) ||
        !listener.accept(served, peer))
      MVBench::Fail();
    client.tcpNoDelay(true);
    served.tcpNoDelay(true);
    thread = std::thread([this] {
      std::vector<Byte> buf(static_cast<size_t>(this->size));
      while (ReceiveAll(served, buf.data(), this->size) && SendAll(served, buf.data(), this->size)) {}
    });
  }
  ~RawEcho() {
    client.del();
    thread.join();
  }
  void roundTrip(std::vector<Byte>& payload, std::vector<Byte>& back) {
    if (!SendAll(client, payload.data(), size) || !ReceiveAll(client, back.data(), size)) MVBench::Fail();
  }
};

// The same over a Connection pair.
struct ConnectionEcho {
  Socket            listener;
  Connection        client, server;
  std::thread       thread;
  std::atomic<bool> stop{false};
  explicit ConnectionEcho() {
    Listen(listener);
    if (!client.clientConnectToServer(SockAddr().setLocalFast(listener.port())) || !server.serverAcceptClient(listener))
      MVBench::Fail();
    while (client.state() != CONNECT_CONNECTED || server.state() != CONNECT_CONNECTED) {
      client.receive(10);
      server.receive(10);
    }
    client.tcpNoDelay(true);
    server.tcpNoDelay(true);
    thread = std::thread([this] {
      while (!stop)
        if (server.receive(20)) server.dataFull(server.data, Int(server.data.size()));
    });
  }
  ~ConnectionEcho() {
    stop = true;
    thread.join();
  }
  void roundTrip(std::vector<Byte>& payload) {
    if (!client.dataFull(payload.data(), Int(payload.size()))) MVBench::Fail();
    while (!client.receive(1000))
      if (client.state() != CONNECT_CONNECTED) MVBench::Fail();
  }
};

// The two ends' ciphers, keyed with each other's public keys.
struct CipherPair {
  ConnectionCipher a, b;
  CipherPair() {
    a.randomize();
    b.randomize();
    Byte ka[32], kb[32];
    std::memcpy(ka, a.addKey, 16), std::memcpy(ka + 16, a.xorKey, 16);
    std::memcpy(kb, b.addKey, 16), std::memcpy(kb + 16, b.xorKey, 16);
    if (!a.derive(kb) || !b.derive(ka)) MVBench::Fail();
  }
  // One round trip's cipher work on `bytes`: each direction enciphered by
  // its sender and deciphered by its receiver.
  void roundTrip(std::vector<Byte>& bytes, U64 at) {
    const UInt n = UInt(bytes.size());
    a.secure64(bytes.data(), bytes.data(), n, at);
    b.unsecure64(bytes.data(), bytes.data(), n, at);
    b.secure64(bytes.data(), bytes.data(), n, at);
    a.unsecure64(bytes.data(), bytes.data(), n, at);
  }
};

void EchoBoth(benchmark::State& state, Int size, Int trips) {
  std::vector<Byte> payload(static_cast<size_t>(size), 0x5A), back(static_cast<size_t>(size));
  RawEcho           raw(size);
  ConnectionEcho    conn;
  CipherPair        cipher;
  Clock::duration   raw_time{}, conn_time{}, cipher_time{};
  U64               at = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (Int i = 0; i < trips; i++) conn.roundTrip(payload);
    auto t1 = Clock::now();
    for (Int i = 0; i < trips; i++) raw.roundTrip(payload, back);
    auto t2 = Clock::now();
    for (Int i = 0; i < trips; i++, at += U64(size)) cipher.roundTrip(back, at);
    auto t3 = Clock::now();
    conn_time += t1 - t0;
    raw_time += t2 - t1;
    cipher_time += t3 - t2;
  }
  double n = double(state.iterations()) * trips, ct = std::chrono::duration<double>(conn_time).count(),
         rt = std::chrono::duration<double>(raw_time).count(),
         xt = std::chrono::duration<double>(cipher_time).count();
  state.counters["ratio"] = ct / rt;
  state.counters["cipher_ratio"] = (rt + xt) / rt;
  state.counters["conn_per_s"] = n / ct;
  state.counters["raw_per_s"] = n / rt;
  state.counters["conn_MBps"] = n * size / ct / 1e6;
  state.counters["raw_MBps"] = n * size / rt / 1e6;
}

void BM_ConnectionEcho1KiB(benchmark::State& state) { EchoBoth(state, 1024, 1000); }
MV_BENCHMARK(BM_ConnectionEcho1KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConnectionEcho1MiB(benchmark::State& state) { EchoBoth(state, 1 << 20, 20); }
MV_BENCHMARK(BM_ConnectionEcho1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// One way, without waiting for answers: the cost per message itself, free of
// the thread wake-ups that dominate an echo of small messages.
void BM_ConnectionStream1KiB(benchmark::State& state) {
  const Int         SIZE = 1024, COUNT = 2000;
  std::vector<Byte> payload(static_cast<size_t>(SIZE), 0x5A);
  Clock::duration   raw_time{}, conn_time{};

  Socket listener;
  Listen(listener);
  Connection client, server;
  if (!client.clientConnectToServer(SockAddr().setLocalFast(listener.port())) || !server.serverAcceptClient(listener))
    MVBench::Fail();
  while (client.state() != CONNECT_CONNECTED || server.state() != CONNECT_CONNECTED) {
    client.receive(10);
    server.receive(10);
  }
  Socket rawClient, rawServer;
  SockAddr peer;
  if (!rawClient.createTcp() || !rawClient.connect(SockAddr().setLocalFast(listener.port())) ||
      !listener.accept(rawServer, peer))
    MVBench::Fail();

  std::atomic<int>  phase{0}; // 1: the connection's turn, 2: the raw socket's, 3: end
  std::atomic<bool> done{false};
  std::thread       reader([&] {
    std::vector<Byte> buf(static_cast<size_t>(SIZE));
    for (;;) {
      while (phase == 0) std::this_thread::yield();
      if (phase == 3) return;
      if (phase == 1)
        for (Int got = 0; got < COUNT;) got += server.receive(100);
      else
        for (Int i = 0; i < COUNT; i++) ReceiveAll(rawServer, buf.data(), SIZE);
      phase = 0;
      done = true;
    }
  });
  for (auto _ : state) {
    auto t0 = Clock::now();
    done = false;
    phase = 1;
    for (Int i = 0; i < COUNT; i++) client.dataFull(payload.data(), SIZE);
    while (!done) std::this_thread::yield();
    auto t1 = Clock::now();
    done = false;
    phase = 2;
    for (Int i = 0; i < COUNT; i++) SendAll(rawClient, payload.data(), SIZE);
    while (!done) std::this_thread::yield();
    auto t2 = Clock::now();
    conn_time += t1 - t0;
    raw_time += t2 - t1;
  }
  phase = 3;
  reader.join();
  double n = double(state.iterations()) * COUNT, ct = std::chrono::duration<double>(conn_time).count(),
         rt = std::chrono::duration<double>(raw_time).count();
  state.counters["ratio"] = ct / rt;
  state.counters["conn_per_s"] = n / ct;
  state.counters["raw_per_s"] = n / rt;
}
MV_BENCHMARK(BM_ConnectionStream1KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A client that polls its connection each update, as a live server's do.
struct PollingClient : ConnectionServer::Client {
  Bool update() override {
    connection.receive(0);
    return Client::update();
  }
};
struct PollingServer : ConnectionServer {
  PollingServer() { clientClass<PollingClient>(); }
};

// `server` listening, with `peers` connected and through their handshakes;
// the descriptor limit raised for them first.
void ConnectIdle(PollingServer& server, std::vector<Connection>& peers) {
  rlimit r;
  if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
  if (!server.create(0)) MVBench::Fail();
  for (Connection& c : peers) {
    if (!c.clientConnectToServer(SockAddr().setLocalFast(server.port()))) MVBench::Fail();
    server.update();
  }
  for (Connection& c : peers) c.receive(1000); // the server's handshakes
  server.update();                           // theirs
  if (server.clients() != Int(peers.size())) MVBench::Fail();
}

void BM_ConnectionServerUpdate1000Idle(benchmark::State& state) {
  PollingServer           server;
  std::vector<Connection> peers(1000);
  ConnectIdle(server, peers);
  for (auto _ : state) server.update();
  state.counters["clients"] = server.clients();
}
MV_BENCHMARK(BM_ConnectionServerUpdate1000Idle)->Unit(benchmark::kMillisecond);

// Processor time of the thread that runs `loop` for `seconds` of wall time,
// over that wall time.
double ThreadCpuShare(const std::function<void(std::atomic<bool>&)>& loop, double seconds) {
  std::atomic<bool> stop{false};
  double            cpu = 0;
  auto              t0 = Clock::now();
  std::thread       serving([&] {
    timespec a, b;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    loop(stop);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    cpu = double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9;
  });
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  serving.join();
  return cpu / std::chrono::duration<double>(Clock::now() - t0).count();
}

// A server with 300 connected, silent clients, its loop waiting on the
// sockets (update(100)) as a serving loop does: the share of a core its
// thread takes (goal: under 1%), and the same over a loop that only polls
// (update(0), the way to serve without waiting).
void BM_ConnectionServerIdleCpu(benchmark::State& state) {
  const int               CLIENTS = 300;
  PollingServer           server;
  std::vector<Connection> peers(CLIENTS);
  ConnectIdle(server, peers);
  double waiting = 0, polling = 0;
  for (auto _ : state) {
    waiting = ThreadCpuShare([&](std::atomic<bool>& stop) {
      while (!stop) server.update(100);
    }, 3);
    polling = ThreadCpuShare([&](std::atomic<bool>& stop) {
      while (!stop) server.update(0);
    }, 0.5);
  }
  if (server.clients() != CLIENTS) MVBench::Fail(); // nobody was dropped meanwhile
  state.counters["cpu_percent"] = 100 * waiting;
  state.counters["polling_cpu_percent"] = 100 * polling;
  state.counters["ratio"] = waiting / polling;
}
MV_BENCHMARK(BM_ConnectionServerIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

// Networking bindings against the same calls made directly in C++: 10^5
// one-kilobyte messages over a loopback connection pair, each sent whole by
// the client ("MV.Connection.dataFull") and received by the server
// ("MV.Connection.receive"), through blocks of 64 binding instructions from
// the binding table against the same two calls on the same connections
// (goal: ratio at most 1.1; the connection's enciphering and the socket
// calls dominate).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_util.h"
#include "net/connection.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "script_bind_harness.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;
using MVBench::BindStackRef;

constexpr Int CALLS = MVBench::BIND_BLOCK_CALLS;
constexpr Int MESSAGE = 1024;
constexpr Int ROUNDS = 3125; // 32 messages a block: 100,000 messages an iteration
constexpr Int WAIT_MS = 5000; // a bound on the receive's wait, never reached on loopback
// Offsets: the connections, the payload pointer, size, flag and wait, the results.
constexpr Int CLIENT = 0, SERVER = 8, DATA = 16, SIZE = 24, SEND = 28, WAIT = 32, RESULT = 64;

// Two connections over loopback, their handshake done.
struct LoopbackPair {
  Socket     listener;
  Connection client, server;
  LoopbackPair() {
    if (!listener.createTcp() || !listener.bind(SockAddr().setLocalFast(0)) || !listener.listen()) MVBench::Fail();
    SockAddr to;
    to.setLocalFast(listener.port());
    if (!client.clientConnectToServer(to) || !server.serverAcceptClient(listener)) MVBench::Fail();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client.state() != CONNECT_CONNECTED || server.state() != CONNECT_CONNECTED) {
      client.receive(1);
      server.receive(1);
      if (std::chrono::steady_clock::now() > until) MVBench::Fail();
    }
    client.tcpNoDelay(true);
    server.tcpNoDelay(true);
  }
};

void BM_BindConnectionMessages(benchmark::State& state) {
  LoopbackPair      pair;
  std::vector<Byte> payload(static_cast<size_t>(MESSAGE));
  for (Int i = 0; i < MESSAGE; i++) payload[size_t(i)] = Byte(i * 7 + 1);
  BindBlock b(256);
  b.put<Connection*>(CLIENT, &pair.client);
  b.put<Connection*>(SERVER, &pair.server);
  b.put<CPtr>(DATA, payload.data());
  b.put<Int>(SIZE, MESSAGE);
  b.put<Bool>(SEND, true);
  b.put<Int>(WAIT, WAIT_MS);
  for (Int i = 0; i < CALLS / 2; i++) {
    b.add("Bool MV.Connection.dataFull(CPtr,Int,Bool)",
          {BindStack(RESULT + i), BindStackRef(CLIENT), BindStack(DATA), BindStack(SIZE), BindStack(SEND)});
    b.add("Bool MV.Connection.receive(Int)", {BindStack(RESULT + CALLS / 2 + i), BindStackRef(SERVER), BindStack(WAIT)});
  }
  Bool ok = true;
  MVBench::CompareBindBlock(
      state, b, ROUNDS, nullptr,
      [&] {
        for (Int i = 0; i < CALLS / 2; i++) {
          b.put<Bool>(RESULT + i, pair.client.dataFull(payload.data(), MESSAGE, true));
          b.put<Bool>(RESULT + CALLS / 2 + i, pair.server.receive(WAIT_MS));
          benchmark::ClobberMemory();
        }
      });
  for (Int i = 0; i < CALLS; i++) ok &= b.obj<Bool>(RESULT + i);
  if (!ok || pair.server.data.size() != MESSAGE) state.SkipWithError("a message was not sent or received whole");
}
MV_BENCHMARK(BM_BindConnectionMessages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

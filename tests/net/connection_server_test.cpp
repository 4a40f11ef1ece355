#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "net/connection_server.h"
#include "net/sock_addr.h"
#include "net_testing.h"
#include "platform/clock.h"
#include "testing/file_bytes.h"

namespace {
using namespace MV;
using MVTest::Bytes;
namespace PN = Platform::Net;

// Sends every block it receives back as a full message.
struct EchoClient : ConnectionServer::Client {
  static std::atomic<int> creates;
  int                     created = 0; // by this object
  void create(ConnectionServer&) override {
    creates++;
    created++;
  }
  Bool update() override {
    for (int i = 0; i < 16 && connection.receive(0); i++) {
      connection.data.pos(0);
      connection.dataFull(connection.data, Int(connection.data.size()));
    }
    return Client::update();
  }
};
std::atomic<int> EchoClient::creates{0};

struct EchoServer : ConnectionServer {
  EchoServer() { clientClass<EchoClient>(); }
};

std::vector<int> BindPorts() {
  std::vector<int> ports;
  for (const auto& r : PN::Log().records("bind")) ports.push_back(std::stoi(r.args.substr(r.args.rfind(':') + 1)));
  return ports;
}

TEST(ConnectionServer, CreatesOnAPortOrScansDownFromTheTop) {
  ConnectionServer s;
  ASSERT_TRUE(s.create(0));
  EXPECT_NE(s.port(), 0);
  EXPECT_EQ(s.clients(), 0);
  SockAddr local = s.addressLocal();
  EXPECT_EQ(local.port(), s.port());
  EXPECT_FALSE(s.addressGlobal().valid());

  PN::Log().clear();
  PN::SetLogging(true);
  PN::FailNext("bind", 3, EADDRINUSE);
  bool ok = s.create(-1);
  PN::SetLogging(false);
  ASSERT_TRUE(ok);
  std::vector<int> ports = BindPorts();
  ASSERT_GE(ports.size(), 4u);
  for (size_t i = 0; i < ports.size(); i++) EXPECT_EQ(ports[i], 65535 - int(i));
  EXPECT_EQ(s.port(), ports.back());

  PN::FailNext("listen", 1, EOPNOTSUPP);
  EXPECT_FALSE(s.create(0));
  EXPECT_EQ(s.port(), 0);
}

TEST(ConnectionServer, ASilentPeerIsDroppedAfterFiveSeconds) {
  Platform::ClockManual(true);
  ConnectionServer s;
  ASSERT_TRUE(s.create(0));
  Socket peer;
  ASSERT_TRUE(peer.createTcp());
  ASSERT_TRUE(peer.connect(SockAddr().setLocalFast(s.port())));
  EXPECT_TRUE(MVTest::Until([&] {
    s.update();
    return s.clients() == 1;
  }));
  s.lock();
  EXPECT_EQ(s.lockedAddress(0).port(), peer.port());
  EXPECT_EQ(s.lockedClient(0).connection.state(), CONNECT_HANDSHAKE);
  s.unlock();
  Platform::ClockAdvance(5000ull * 1000000);
  s.update();
  EXPECT_EQ(s.clients(), 1);
  Platform::ClockAdvance(1000000);
  s.update();
  EXPECT_EQ(s.clients(), 0);
  Platform::ClockManual(false);
}

TEST(ConnectionServer, APeerThatLeavesIsDropped) {
  ConnectionServer s;
  ASSERT_TRUE(s.create(0));
  Connection c;
  ASSERT_TRUE(c.clientConnectToServer(SockAddr().setLocalFast(s.port())));
  EXPECT_TRUE(MVTest::Until([&] {
    s.update();
    return s.clients() == 1;
  }));
  // The base client reads nothing: its handshake never completes, but it is
  // kept within its five seconds; a closed connection goes at once.
  s.lock();
  s.lockedClient(0).connection.receive(5000);
  EXPECT_EQ(s.lockedClient(0).connection.state(), CONNECT_CONNECTED);
  s.unlock();
  c.del();
  EXPECT_TRUE(MVTest::Until([&] {
    s.lock();
    if (s.clients()) s.lockedClient(0).connection.receive(20);
    s.unlock();
    s.update();
    return s.clients() == 0;
  }));
}

TEST(ConnectionServer, AReconnectFromTheSameAddressReusesItsClient) {
  EchoServer s;
  ASSERT_TRUE(s.create(0));
  EchoClient::creates = 0;
  int fixed_port = 0;
  ConnectionServer::Client* first = null;
  for (int round = 0; round < 2; round++) {
    Connection c;
    Socket     raw;
    // From the same local port each time; the first connection ends with a
    // reset, so the port is free again at once.
    ASSERT_TRUE(raw.createTcp());
    int one = 1;
    setsockopt(raw.handle(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    ASSERT_TRUE(raw.bind(SockAddr().setLocalFast(fixed_port)));
    fixed_port = raw.port();
    ASSERT_TRUE(raw.connect(SockAddr().setLocalFast(s.port())));
    EXPECT_TRUE(MVTest::Until([&] {
      s.update();
      return EchoClient::creates == round + 1;
    }));
    EXPECT_EQ(s.clients(), 1);
    s.lock();
    if (!first) first = &s.lockedClient(0);
    EXPECT_EQ(&s.lockedClient(0), first);
    EXPECT_EQ(static_cast<EchoClient&>(s.lockedClient(0)).created, round + 1); // the same object, not a new one
    EXPECT_EQ(s.lockedAddress(0).port(), fixed_port);
    s.unlock();
    linger l{1, 0};
    setsockopt(raw.handle(), SOL_SOCKET, SO_LINGER, &l, sizeof(l));
  }
}

// --- load: many echo clients, in order, while hostile peers come and go ---

TEST(ConnectionServer, EchoesManyClientsWholeAndInOrder) {
  const int CLIENTS = 200, MESSAGES = 100;
  EchoServer server;
  ASSERT_TRUE(server.create(0));
  std::atomic<bool> stop{false};
  std::thread       serving([&] {
    while (!stop) server.update();
  });

  // Hostile peers: each sends one bad thing and must be dropped.
  std::atomic<int> hostile_done{0};
  std::thread      hostile([&] {
    const Bytes bad[] = {
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
        MVTest::Handshake(1, Bytes(31, 1)),
        MVTest::Handshake(1, Bytes(32, 0)),
        MVTest::Message(9),
        MVTest::Message(4, {1, 2}),
    };
    for (int i = 0; i < 40; i++) {
      Socket s;
      if (!s.createTcp() || !s.connect(SockAddr().setLocalFast(server.port()))) continue;
      const Bytes& b = bad[i % 5];
      s.send(b.data(), Int(b.size()));
      Byte sink[256];
      MVTest::Until([&] { return s.wait(50) && s.receive(sink, sizeof(sink)) <= 0; }, 10);
      hostile_done++;
    }
  });

  std::atomic<int>  failures{0};
  std::mutex        report_lock;
  std::string       first_failure;
  std::vector<std::thread> clients;
  for (int c = 0; c < CLIENTS; c++)
    clients.emplace_back([&, c] {
      auto fail = [&](const std::string& what) {
        if (failures++ == 0) {
          std::lock_guard<std::mutex> g(report_lock);
          first_failure = "client " + std::to_string(c) + ": " + what;
        }
      };
      Connection conn;
      if (!conn.clientConnectToServer(SockAddr().setLocalFast(server.port()))) return fail("connect");
      std::mt19937 rng{unsigned(c)};
      for (int m = 0; m < MESSAGES; m++) {
        // 1 byte to 256 KiB, mostly small: every tenth from 4 KiB up, the
        // first the largest, the second the smallest.
        int    bits = m % 10 == 0 ? 12 + int(rng() % 7) : int(rng() % 12);
        size_t size = (size_t(1) << bits) + rng() % (size_t(1) << bits);
        if (m == 0 || size > 262144) size = 262144;
        if (m == 1) size = 1;
        Bytes msg = MVTest::RandomBytes(size, unsigned(c * 1000 + m));
        bool  ok;
        if (m % 3 == 0) { // streamed in up to three pieces
          size_t a = size / 3, b = size / 3;
          ok = conn.dataStreamStart(Int(size)) && conn.dataStreamContinue(msg.data(), Int(a)) &&
               conn.dataStreamContinue(msg.data() + a, Int(b)) &&
               conn.dataStreamContinue(msg.data() + a + b, Int(size - a - b)) && conn.dataStreamFinished();
        } else {
          ok = conn.dataFull(msg.data(), Int(size));
        }
        if (!ok) return fail("send " + std::to_string(m));
        if (!MVTest::ReceiveBlock(conn, 30)) return fail("no echo of " + std::to_string(m));
        if (MVTest::DataBytes(conn) != msg) return fail("echo of " + std::to_string(m) + " differs");
      }
    });
  for (std::thread& t : clients) t.join();
  hostile.join();
  EXPECT_EQ(failures.load(), 0) << first_failure;
  EXPECT_EQ(hostile_done.load(), 40);
  // Every client said bye when it ended: all are dropped.
  EXPECT_TRUE(MVTest::Until([&] { return server.clients() == 0; }));
  stop = true;
  serving.join();
}
} // namespace

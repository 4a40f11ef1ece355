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
    while (!stop) server.update(10); // waiting on the sockets, as a serving loop does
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

// --- one peer cannot hold up the others ---

namespace {
// A plain socket as a peer of the server, non-blocking, so that the test's
// own thread can drive both ends.
struct RawServerPeer {
  MVTest::RawPeer peer;
  explicit RawServerPeer(ConnectionServer& s, int receive_buffer = 0) {
    EXPECT_TRUE(peer.socket.createTcp());
    if (receive_buffer)
      setsockopt(peer.socket.handle(), SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof(receive_buffer));
    EXPECT_TRUE(peer.socket.connect(SockAddr().setLocalFast(s.port())));
    Bytes h;
    EXPECT_TRUE(MVTest::Until([&] {
      s.update();
      Byte b[64];
      if (peer.socket.wait(0)) {
        Int r = peer.socket.receive(b, Int(42 - h.size()));
        if (r > 0) h.insert(h.end(), b, b + r);
      }
      return h.size() == 42;
    }));
    if (h.size() == 42) peer.theirKey.assign(h.begin() + 10, h.end());
    peer.socket.block(false);
  }
  // As much of b as the socket takes now; false once the server closed it.
  bool send(const Bytes& b, size_t& done) {
    while (done < b.size()) {
      Int r = peer.socket.send(b.data() + done, Int(b.size() - done));
      if (r < 0 && SocketWouldBlock()) return true;
      if (r <= 0) return false;
      done += size_t(r);
    }
    return true;
  }
  // The server ended the connection (an orderly close or a reset).
  bool closed() {
    Byte b[4096];
    Int  r = peer.socket.receive(b, sizeof(b));
    return r == 0 || (r < 0 && !SocketWouldBlock());
  }
};

// The server's client of the peer at this local port, under the lock; null when gone.
const Connection* ClientAt(ConnectionServer& s, int port) {
  for (Int i = 0; i < s.clients(); i++)
    if (s.lockedAddress(i).port() == port) return &s.lockedClient(i).connection;
  return null;
}
} // namespace

TEST(ConnectionServer, AnOversizedHandshakeEndsThePeerAtOnce) {
  Platform::ClockManual(true); // nothing here waits for the five seconds of a handshake
  struct Case {
    const char* what;
    UInt        announced; // the body length the prefix announces
    size_t      body;      // body bytes sent (the kind byte included)
    bool        kept;
  } const cases[] = {
      {"a handshake's own length, half sent", 41, 20, true},
      {"the largest a handshake may be, partly sent", 256, 200, true},
      {"one byte more", 257, 1, false},
      {"400 MiB", 400u << 20, 1 << 20, false},
  };
  EchoServer s;
  ASSERT_TRUE(s.create(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawServerPeer raw(s);
    int           port = raw.peer.socket.port();
    Bytes         b;
    for (UInt l = c.announced; l >= 0x80; l >>= 7) b.push_back(Byte(l | 0x80));
    b.push_back(Byte(c.announced >> (7 * (b.size()))));
    size_t prefix = b.size();
    b.push_back(0);
    b.resize(prefix + c.body, 'M');
    size_t done = 0;
    if (c.kept) {
      ASSERT_TRUE(raw.send(b, done));
      ASSERT_EQ(done, b.size());
      // What the server holds of the peer: the body so far, nothing more.
      I64 held = -1;
      EXPECT_TRUE(MVTest::Until([&] {
        s.update();
        s.lock();
        const Connection* k = ClientAt(s, port);
        held = k ? k->buffered() : -1;
        s.unlock();
        return held == I64(c.body) - 1;
      })) << held;
      EXPECT_FALSE(raw.closed());
    } else {
      EXPECT_TRUE(MVTest::Until([&] {
        raw.send(b, done);
        s.update();
        return raw.closed();
      }));
    }
    s.update();
    s.lock();
    EXPECT_EQ(ClientAt(s, port) != null, c.kept);
    s.unlock();
  }
  Platform::ClockManual(false);
}

TEST(ConnectionServer, APeerThatNeverReadsHoldsUpNoOne) {
  Platform::ClockManual(true); // neither peer is dropped for time
  EchoServer s;
  s.queueLimit(2 << 20);
  ASSERT_TRUE(s.create(0));
  RawServerPeer bad(s, 4096);
  int           bad_port = bad.peer.socket.port();
  bad.peer.handshake();
  // The peer sends and never reads: the echoes fill its socket, then wait in
  // its client's queue.
  Bytes message = MVTest::Message(2, Bytes(64 << 10, 0x42)), wire;
  auto  next = [&] {
    wire.resize(message.size());
    bad.peer.cipher.secure64(wire.data(), message.data(), UInt(message.size()), bad.peer.sentPos);
    bad.peer.sentPos += message.size();
  };
  size_t done = 0;
  next();
  Int waiting = 0;
  ASSERT_TRUE(MVTest::Until([&] {
    if (done == wire.size()) {
      next();
      done = 0;
    }
    if (!bad.send(wire, done)) return true;
    s.update();
    s.lock();
    const Connection* k = ClientAt(s, bad_port);
    waiting = k ? k->queued() : -1;
    s.unlock();
    return waiting != 0;
  }, 60));
  ASSERT_GT(waiting, 0);

  // An honest client is served meanwhile, on the same server thread.
  Connection honest;
  ASSERT_TRUE(honest.clientConnectToServer(SockAddr().setLocalFast(s.port())));
  Bytes hello = MVTest::RandomBytes(1000, 5);
  bool  sent = false, echoed = false;
  EXPECT_TRUE(MVTest::Until([&] {
    s.update();
    echoed = honest.receive(0) && sent;
    if (!sent && honest.state() == CONNECT_CONNECTED) sent = honest.dataFull(hello.data(), Int(hello.size()));
    return echoed || honest.state() == CONNECT_NONE;
  }));
  ASSERT_TRUE(echoed);
  EXPECT_EQ(MVTest::DataBytes(honest), hello);
  s.lock();
  EXPECT_NE(ClientAt(s, bad_port), nullptr); // held, not dropped
  s.unlock();

  // Past its bound the peer that does not read is dropped; the other stays.
  EXPECT_TRUE(MVTest::Until([&] {
    if (done == wire.size()) {
      next();
      done = 0;
    }
    bool open = bad.send(wire, done);
    s.update();
    s.lock();
    bool gone = !ClientAt(s, bad_port);
    s.unlock();
    return gone || !open;
  }, 60));
  EXPECT_EQ(s.clients(), 1);
  ASSERT_TRUE(honest.dataFull(hello.data(), 10));
  EXPECT_TRUE(MVTest::Until([&] {
    s.update();
    return honest.receive(0);
  }));
  Platform::ClockManual(false);
}

TEST(ConnectionServer, APeerSilentPastTheIdleLimitIsDropped) {
  Platform::ClockManual(true);
  EchoServer s;
  EXPECT_EQ(s.idleLimit(), ConnectionServer::IDLE_LIMIT);
  s.idleLimit(60000);
  ASSERT_TRUE(s.create(0));
  Connection talker, silent;
  for (Connection* c : {&talker, &silent}) {
    ASSERT_TRUE(c->clientConnectToServer(SockAddr().setLocalFast(s.port())));
    EXPECT_TRUE(MVTest::Until([&] {
      s.update();
      c->receive(0);
      return c->state() == CONNECT_CONNECTED;
    }));
  }
  EXPECT_TRUE(MVTest::Until([&] { // the server has both handshakes
    s.update();
    bool both = s.clients() == 2;
    s.lock();
    for (Int i = 0; i < s.clients(); i++) both &= s.lockedClient(i).connection.state() == CONNECT_CONNECTED;
    s.unlock();
    return both;
  }));
  Platform::ClockAdvance(40000ull * 1000000);
  ASSERT_TRUE(talker.dataFull("hi", 2));
  EXPECT_TRUE(MVTest::Until([&] {
    s.update();
    return talker.receive(0);
  }));
  Platform::ClockAdvance(20000ull * 1000000); // the silent one: exactly the limit
  s.update();
  EXPECT_EQ(s.clients(), 2);
  Platform::ClockAdvance(1000000);
  s.update();
  EXPECT_EQ(s.clients(), 1);
  EXPECT_TRUE(MVTest::Until([&] {
    silent.receive(0);
    return silent.state() == CONNECT_NONE;
  }));
  Platform::ClockAdvance(40000ull * 1000000); // the talker's 60 s since it spoke
  s.update();
  EXPECT_EQ(s.clients(), 0);

  // No limit: nobody is dropped for silence.
  s.idleLimit(0);
  Connection quiet;
  ASSERT_TRUE(quiet.clientConnectToServer(SockAddr().setLocalFast(s.port())));
  EXPECT_TRUE(MVTest::Until([&] {
    s.update();
    quiet.receive(0);
    return quiet.state() == CONNECT_CONNECTED && s.clients() == 1;
  }));
  Platform::ClockAdvance(1000000ull * 1000000);
  s.update();
  EXPECT_EQ(s.clients(), 1);
  Platform::ClockManual(false);
}

// update(ms) sleeps on the sockets: a connecting peer and a message each end
// a wait far longer than the test may take.
TEST(ConnectionServer, AWaitingUpdateWakesForAPeerAndItsMessage) {
  EchoServer        s;
  ASSERT_TRUE(s.create(0));
  std::atomic<bool> stop{false};
  std::thread       serving([&] {
    while (!stop) s.update(600000);
  });
  Connection c;
  ASSERT_TRUE(c.clientConnectToServer(SockAddr().setLocalFast(s.port())));
  ASSERT_TRUE(c.dataFull("ping", 4)); // once the server, woken by the peer, sent its handshake
  EXPECT_TRUE(MVTest::ReceiveBlock(c, 30));
  EXPECT_EQ(MVTest::DataBytes(c), Bytes({'p', 'i', 'n', 'g'}));
  stop = true;
  c.del(); // its bye wakes the last wait
  serving.join();
}

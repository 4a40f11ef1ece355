/*
 * Gives the network tests real loopback sockets, set up once before the first test, and drives
 * both ends from the calling thread by polling through Until. A ConnectionPair joins two
 * Connections, while a RawPeer handles the wire bytes itself. A RawPeer needs connect, then
 * handshake, then ciphered traffic: the keys come from both handshakes, and the cipher positions
 * count only the bytes after them.
 */
#include "net_testing.h"

#include <sys/resource.h>

#include "file/file.h"
#include "net/sock_addr.h"

namespace MVTest {
using namespace MV;

namespace {
// Every test of this program: sockets started, servers bound to loopback only.
struct NetEnvironment : testing::Environment {
  void SetUp() override {
    RaiseDescriptorLimit();
    Platform::Net::Reset();
    Platform::Net::LoopbackBinds(true);
    ASSERT_TRUE(InitSockets());
  }
};
// Google Test takes ownership of the pointer, so it must not be deleted here.
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new NetEnvironment);
} // namespace

// The step runs at least once, and the clock is looked at only between steps, so a step that
// blocks for long overruns the limit.
bool Until(const std::function<bool()>& step, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!step())
    if (std::chrono::steady_clock::now() > end) return false;
  return true;
}

void RaiseDescriptorLimit() {
  rlimit r;
  if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
}

void Listen(Socket& listener) {
  SockAddr any;
  ASSERT_TRUE(listener.createTcp());
  ASSERT_TRUE(listener.bind(any.setServer(0)));
  ASSERT_TRUE(listener.listen());
}

ConnectionPair::ConnectionPair() {
  Listen(listener);
  SockAddr to;
  to.setLocalFast(listener.port());
  EXPECT_TRUE(client.clientConnectToServer(to));
  EXPECT_TRUE(server.serverAcceptClient(listener));
  EXPECT_TRUE(Until([&] {
    client.receive(0);
    server.receive(0);
    return client.state() == CONNECT_CONNECTED && server.state() == CONNECT_CONNECTED;
  }));
}

Bytes Message(Byte kind, const Bytes& payload) {
  File f;
  f.writeMem();
  // The length counts the kind byte too: a 40-byte handshake payload gives 41.
  f.cmpUIntV(UInt(payload.size() + 1)).putByte(kind);
  f.put(payload.data(), Int(payload.size()));
  Bytes out(size_t(f.size()));
  f.pos(0);
  f.get(out.data(), Int(out.size()));
  return out;
}

Bytes Handshake(UInt version, const Bytes& key, const char* magic) {
  Bytes p(magic, magic + 4);
  // Lowest byte first: version 1 becomes 1, 0, 0, 0.
  for (int i = 0; i < 4; i++) p.push_back(Byte(version >> (8 * i)));
  p.insert(p.end(), key.begin(), key.end());
  return Message(0, p);
}

void RawPeer::connect(Socket& listener, Connection& server) {
  SockAddr to;
  to.setLocalFast(listener.port());
  ASSERT_TRUE(socket.createTcp());
  ASSERT_TRUE(socket.connect(to));
  ASSERT_TRUE(server.serverAcceptClient(listener));
  // The 42 bytes are the length 41, the kind 0, 4 of magic, 4 of version and the 32 key bytes,
  // which start at 10.
  Bytes h = read(42, false);
  ASSERT_EQ(h.size(), 42u);
  ASSERT_EQ(h[0], 41);
  ASSERT_EQ(h[1], 0);
  theirKey.assign(h.begin() + 10, h.end());
}

void RawPeer::handshake() {
  cipher.randomize();
  Bytes key(cipher.addKey, cipher.addKey + 16);
  key.insert(key.end(), cipher.xorKey, cipher.xorKey + 16);
  sendRaw(Handshake(1, key));
  ASSERT_TRUE(cipher.derive(theirKey.data()));
}

void RawPeer::sendRaw(const Bytes& b) {
  for (size_t done = 0; done < b.size();) {
    int r = socket.send(b.data() + done, int(b.size() - done));
    ASSERT_GT(r, 0);
    done += size_t(r);
  }
}

void RawPeer::sendCiphered(const Bytes& b) {
  Bytes c(b.size());
  cipher.secure64(c.data(), b.data(), UInt(b.size()), sentPos);
  sentPos += b.size();
  sendRaw(c);
}

Bytes RawPeer::read(int n, bool decipher) {
  Bytes out(static_cast<size_t>(n));
  int   got = 0;
  Until([&] {
    if (!socket.wait(100)) return false;
    int r = socket.receive(out.data() + got, n - got);
    // An error or a closed connection ends the wait early, and the caller gets a shorter result.
    if (r <= 0) return true;
    got += r;
    return got == n;
  });
  out.resize(size_t(got));
  if (decipher) {
    cipher.unsecure64(out.data(), out.data(), UInt(out.size()), receivedPos);
    // Advances by what really arrived, or the next read would decipher at the wrong position.
    receivedPos += out.size();
  }
  return out;
}

bool RawPeer::closedByPeer(double seconds) {
  bool closed = false;
  Until([&] {
    if (!socket.wait(100)) return false;
    Byte b[4096];
    int  r = socket.receive(b, sizeof(b));
    closed = r <= 0;
    return closed;
  }, seconds);
  return closed;
}

bool RawPeer::quiet(int ms) { return !socket.wait(ms); }

bool ReceiveBlock(Connection& c, double seconds) {
  bool got = false;
  Until([&] {
    got = c.receive(20);
    return got || c.state() == CONNECT_NONE;
  }, seconds);
  return got;
}

Bytes DataBytes(Connection& c) {
  Bytes out(static_cast<size_t>(c.data.size()));
  c.data.pos(0);
  c.data.get(out.data(), Int(out.size()));
  // Rewound again, so that the caller can still read the block from its start.
  c.data.pos(0);
  return out;
}
} // namespace MVTest

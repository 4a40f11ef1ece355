// A hostile peer gets a clean disconnect and nothing else; other connections
// carry on.
#include <gtest/gtest.h>

#include <functional>

#include "net/connection.h"
#include "net/sock_addr.h"
#include "net_testing.h"

namespace {
using namespace MV;
using MVTest::Bytes;
using MVTest::Message;
using MVTest::RawPeer;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Little-endian, the order of a stream total on the wire: 4 gives 4, 0, 0, 0 and -1 gives four
// 0xFF bytes.
Bytes IntBytes(Int v) { return {Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(v >> 24)}; }

// One row of the table below. The bytes come from a function and not from a constant because some
// depend on the connection at hand, such as the key it sent, and can be built only after the peer
// has connected.
struct Case {
  const char* name;
  bool        connected; // the peer completes its handshake first; its bytes are then enciphered
  std::function<Bytes(RawPeer&)> bytes;
  bool          close; // the peer closes after sending
  CONNECT_STATE state;
};

// Gives the peer's cipher a new key pair and returns the public half. This replaces session keys
// the cipher already held, so a peer that still has to encipher its bytes must not be passed here.
Bytes Key(RawPeer& p) {
  p.cipher.randomize();
  Bytes k(p.cipher.addKey, p.cipher.addKey + 16);
  k.insert(k.end(), p.cipher.xorKey, p.cipher.xorKey + 16);
  return k;
}

// A message is a length prefix of seven bits per byte, lowest first, then a kind byte and the
// data; the length counts the kind byte. So {10, 2, 1, 2, 3} announces 10 bytes and delivers 4 of
// them: kind 2 and three data bytes.
const Case CASES[] = {
    {"prefix of six bytes", true, [](RawPeer&) { return Bytes{0x80, 0x80, 0x80, 0x80, 0x81, 0x01}; }, false,
     CONNECT_NONE},
    {"prefix over 32 bits", true, [](RawPeer&) { return Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}; }, false, CONNECT_NONE},
    {"length over the limit", true,
     [](RawPeer&) {
       // The length includes the kind byte, so 536870914 announces 536870913 data bytes, one over
       // the limit of 512 MiB. In hex it is 0x20000002, which the next line encodes as 82 80 80 80
       // 02: the high bit marks that another byte follows, and the fifth byte carries bits 28 and
       // up.
       UInt l = (512u << 20) + 2;
       return Bytes{Byte(l | 0x80), Byte(l >> 7 | 0x80), Byte(l >> 14 | 0x80), Byte(l >> 21 | 0x80), Byte(l >> 28)};
     },
     false, CONNECT_NONE},
    {"unknown kind 7", true, [](RawPeer&) { return Message(7, {1, 2, 3}); }, false, CONNECT_NONE},
    {"unknown kind 255", true, [](RawPeer&) { return Message(255); }, false, CONNECT_NONE},
    {"wrong magic", false, [](RawPeer& p) { return MVTest::Handshake(1, Key(p), "MVNX"); }, false, CONNECT_NONE},
    {"short handshake", false, [](RawPeer&) { return Message(0, {'M', 'V'}); }, false, CONNECT_NONE},
    {"version 2", false, [](RawPeer& p) { return MVTest::Handshake(2, Key(p)); }, false, CONNECT_VERSION_MISMATCH},
    {"31 key bytes", false, [](RawPeer& p) { Bytes k = Key(p); k.pop_back(); return MVTest::Handshake(1, k); },
     false, CONNECT_NONE},
    {"33 key bytes", false, [](RawPeer& p) { Bytes k = Key(p); k.push_back(0); return MVTest::Handshake(1, k); },
     false, CONNECT_NONE},
    {"our own key echoed", false, [](RawPeer& p) { return MVTest::Handshake(1, p.theirKey); }, false, CONNECT_NONE},
    {"an all-zero key", false, [](RawPeer&) { return MVTest::Handshake(1, Bytes(32, 0)); }, false, CONNECT_NONE},
    // The key of another pair: the peer's own cipher keeps its session keys,
    // so that the connection deciphers the handshake itself and not noise.
    {"a handshake when connected", true, [](RawPeer&) { RawPeer other; return MVTest::Handshake(1, Key(other)); }, false,
     CONNECT_NONE},
    {"a negative stream total", true, [](RawPeer&) { return Message(3, IntBytes(-1)); }, false, CONNECT_NONE},
    {"a stream total over the limit", true, [](RawPeer&) { return Message(3, IntBytes((512 << 20) + 1)); }, false,
     CONNECT_NONE},
    {"a stream start without its total", true, [](RawPeer&) { return Message(3, {1, 0, 0}); }, false, CONNECT_NONE},
    {"a continue without a start", true, [](RawPeer&) { return Message(4, {1, 2}); }, false, CONNECT_NONE},
    {"a continue after an abort", true,
     [](RawPeer&) { return Concat({Message(3, IntBytes(4)), Message(6), Message(4, {1})}); }, false, CONNECT_NONE},
    {"pieces past the total", true,
     [](RawPeer&) { return Concat({Message(3, IntBytes(4)), Message(4, {1, 2, 3}), Message(4, {4, 5})}); }, false,
     CONNECT_NONE},
    {"a finish short of the total", true,
     [](RawPeer&) { return Concat({Message(3, IntBytes(10)), Message(4, {1, 2, 3, 4}), Message(5)}); }, false,
     CONNECT_NONE},
    {"a finish without a start", true, [](RawPeer&) { return Message(5); }, false, CONNECT_NONE},
    {"a close mid-prefix", true, [](RawPeer&) { return Bytes{0x85}; }, true, CONNECT_NONE},
    {"a close mid-body", true, [](RawPeer&) { return Bytes{10, 2, 1, 2, 3}; }, true, CONNECT_NONE},
    {"a close mid-handshake", false, [](RawPeer&) { return Bytes{41, 0, 'M'}; }, true, CONNECT_NONE},
    // Before the handshake only a handshake may come: announcing more ends
    // the peer before anything of it is collected.
    {"a handshake announced at 400 MiB", false, [](RawPeer&) { return Bytes{0x80, 0x80, 0x80, 0xC8, 0x01, 0}; }, false,
     CONNECT_NONE},
    {"a handshake one byte over its limit", false, [](RawPeer&) { return Message(0, Bytes(256, 'M')); }, false,
     CONNECT_NONE},
    {"other data before the handshake", false, [](RawPeer&) { return Message(2, Bytes(300, 1)); }, false,
     CONNECT_NONE},
    {"a bye", true, [](RawPeer&) { return Message(1); }, false, CONNECT_NONE},
};

TEST(ConnectionHostilePeer, EndsInACleanDisconnect) {
  // One pair lives through the whole table, so damage that a case does to shared state shows in
  // the exchange at the end of that round.
  MVTest::ConnectionPair bystander;
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    Socket     listener;
    MVTest::Listen(listener);
    Connection conn;
    RawPeer    peer;
    peer.connect(listener, conn);
    if (c.connected) {
      peer.handshake();
      // receive() returns true for a data block, so taking the handshake gives false; the state is
      // what tells that it worked.
      EXPECT_FALSE(conn.receive(5000));
      ASSERT_EQ(conn.state(), CONNECT_CONNECTED);
    }
    Bytes b = c.bytes(peer);
    // Before the handshake there are no session keys, so those cases go out in the clear.
    if (c.connected) peer.sendCiphered(b);
    else peer.sendRaw(b);
    if (c.close) peer.socket.del();
    bool reported = false;
    EXPECT_TRUE(MVTest::Until([&] {
      // Collected over all polls: a block reported in an early one must not be hidden by a later
      // false.
      reported |= conn.receive(20);
      return conn.state() == c.state;
    }, 10));
    EXPECT_FALSE(reported);
    // After a version mismatch the connection stays open, so the checks for a closed one do not
    // apply.
    if (c.state == CONNECT_NONE) {
      EXPECT_EQ(conn.expectedDataSize(), -1);
      EXPECT_EQ(conn.data.size(), 0);
      // A peer that closed its own socket cannot watch for the other side's close.
      if (!c.close) {
        EXPECT_TRUE(peer.closedByPeer());
      }
    }
    // The other connection is untouched.
    ASSERT_TRUE(bystander.client.dataFull("ok", 2));
    ASSERT_TRUE(MVTest::ReceiveBlock(bystander.server));
    EXPECT_EQ(MVTest::DataBytes(bystander.server), Bytes({'o', 'k'}));
  }
}

TEST(ConnectionHostilePeer, TheLimitIsProcessWide) {
  ConnectionDataLimit(1000);
  MVTest::ConnectionPair p;
  Bytes                  block(1000, 3);
  EXPECT_TRUE(p.client.dataFull(block.data(), 1000));
  EXPECT_TRUE(MVTest::ReceiveBlock(p.server));
  EXPECT_FALSE(p.client.dataFull(block.data(), 1001)); // never queued
  EXPECT_EQ(p.client.state(), CONNECT_CONNECTED);
  // A peer that announces more is cut off before anything is collected.
  ASSERT_TRUE(p.client.dataStreamStart(1001));
  EXPECT_FALSE(MVTest::ReceiveBlock(p.server));
  EXPECT_EQ(p.server.state(), CONNECT_NONE);
  // The limit is shared by the process: left at 1000 it would refuse the larger blocks of tests
  // that run later.
  ConnectionDataLimit(512u << 20);
  EXPECT_EQ(ConnectionDataLimit(), 512u << 20);
}
} // namespace

/*
 * Drives connections over loopback sockets, against each other and against a raw peer whose wire
 * bytes the tests build and read themselves. A message travels as a length prefix, a kind byte and
 * data; once the handshakes have passed in the clear, it is enciphered by its position in that
 * direction's stream. The tests follow this path through full and streamed blocks, split input,
 * closing and the clock, and end with a queue limit, under which a send leaves what the socket
 * cannot take for later calls instead of waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "file/file.h"
#include "net/connection.h"
#include "net/sock_addr.h"
#include "net_testing.h"
#include "platform/clock.h"
#include "testing/file_bytes.h"

namespace {
using namespace MV;
using MVTest::Bytes;
using MVTest::ConnectionPair;
using MVTest::Message;
using MVTest::RawPeer;

Bytes Pattern(size_t n, unsigned seed) { return MVTest::RandomBytes(n, seed); }

// A connection served to a raw peer, both handshakes done.
struct RawPair {
  Socket     listener;
  Connection conn;
  RawPeer    peer;
  // The raw peer answers the handshake before receive() is called, so one call is enough to finish
  // it. That call returns false because a handshake is not a data block.
  RawPair() {
    MVTest::Listen(listener);
    peer.connect(listener, conn);
    peer.handshake();
    EXPECT_FALSE(conn.receive(5000));
    EXPECT_EQ(conn.state(), CONNECT_CONNECTED);
  }
};

TEST(Connection, StartsEmpty) {
  Connection c;
  EXPECT_EQ(c.state(), CONNECT_NONE);
  EXPECT_EQ(c.expectedDataSize(), -1);
  EXPECT_EQ(c.sent(), 0);
  EXPECT_EQ(c.received(), 0);
  EXPECT_EQ(c.life(), 0u);
  // Without a connection these calls fail by their return value, so callers need not check the
  // state first.
  EXPECT_FALSE(c.receive(0));
  EXPECT_FALSE(c.dataFull("x", 1));
  EXPECT_FALSE(c.bye());
}

TEST(Connection, HandshakeIsTheWireFormInTheClear) {
  Socket listener;
  MVTest::Listen(listener);
  Connection conn;
  RawPeer    peer;
  peer.connect(listener, conn); // reads and checks prefix 41 and kind 0
  EXPECT_EQ(conn.state(), CONNECT_HANDSHAKE);
  EXPECT_EQ(std::string(conn.address().ipText()), "127.0.0.1");
  EXPECT_TRUE(peer.quiet());
  // The key bytes are the connection's public key, "MVNC" and version 1 before them.
  Socket     l2;
  // A second connection is needed because RawPeer's connect() already consumed the first one's
  // handshake. Here the socket is opened by hand and the bytes are read as they come.
  MVTest::Listen(l2);
  Connection c2;
  RawPeer    p2;
  SockAddr   to;
  to.setLocalFast(l2.port());
  ASSERT_TRUE(p2.socket.createTcp());
  ASSERT_TRUE(p2.socket.connect(to));
  ASSERT_TRUE(c2.serverAcceptClient(l2));
  // 42 bytes are the prefix and the 41 it announces: kind 1, magic 4, version 4, key 32. The peer
  // has sent nothing yet, so accepting alone makes the connection send its handshake.
  Bytes h = p2.read(42, false);
  EXPECT_EQ(Bytes(h.begin(), h.begin() + 10), Bytes({41, 0, 'M', 'V', 'N', 'C', 1, 0, 0, 0}));
}

TEST(Connection, BothEndsConnectAndCountFromZero) {
  ConnectionPair p;
  // The handshakes are not counted: the counters begin with the enciphered bytes.
  EXPECT_EQ(p.client.sent(), 0);
  EXPECT_EQ(p.client.received(), 0);
  EXPECT_EQ(p.server.sent(), 0);
  EXPECT_EQ(p.server.received(), 0);
  Bytes block = Pattern(300, 1);
  ASSERT_TRUE(p.client.dataFull(block.data(), 300));
  // The body of 301 bytes does not fit in the seven bits of one prefix byte, hence two.
  EXPECT_EQ(p.client.sent(), 2 + 1 + 300); // prefix, kind, block
  ASSERT_TRUE(MVTest::ReceiveBlock(p.server));
  EXPECT_EQ(p.server.received(), 303);
  EXPECT_EQ(MVTest::DataBytes(p.server), block);
  EXPECT_EQ(p.server.expectedDataSize(), 300);
  // And back, the other direction starting at position 0.
  ASSERT_TRUE(p.server.dataFull(block.data(), 10));
  ASSERT_TRUE(MVTest::ReceiveBlock(p.client));
  EXPECT_EQ(MVTest::DataBytes(p.client), Bytes(block.begin(), block.begin() + 10));
}

TEST(Connection, EveryByteAfterTheHandshakeIsEnciphered) {
  RawPair r;
  Bytes   block(1024, 'A');
  ASSERT_TRUE(r.conn.dataFull(block.data(), 1024));
  Bytes wire = r.peer.read(1024 + 3, false);
  Bytes plainWire = Message(2, block);
  EXPECT_NE(wire, plainWire);
  // No run of the plaintext shows: the bytes look nothing like 'A's.
  int same = 0;
  // Starts behind the two prefix bytes and the kind. Among 1024 random-looking bytes about 1024 /
  // 256 = 4 equal 'A' by chance, so a bound of 30 leaves wide room while plaintext would give
  // 1024.
  for (size_t i = 3; i < wire.size(); i++) same += wire[i] == 'A';
  EXPECT_LT(same, 30);
  // read() was told not to decipher, so it is done here. Position 0 is right because this message
  // is the first after the handshake.
  r.peer.cipher.unsecure64(wire.data(), wire.data(), UInt(wire.size()), 0);
  EXPECT_EQ(wire, plainWire);
}

// Forwards bytes both ways between an accepted client and the real server,
// keeping a copy of everything.
struct RecordingProxy {
  Socket            listener, fromClient, toServer;
  // Appended to by the forwarding thread without a lock, so read it only after that thread has
  // been joined.
  Bytes             recorded;
  std::atomic<bool> stop{false};
  std::thread       thread;
  // Call it after the client has connected to the proxy's listener: it waits for that connection,
  // then opens the one to the server. The thread starts last, when both sockets are ready, and
  // uses them alone from then on.
  void start(int server_port) {
    SockAddr peer;
    ASSERT_TRUE(listener.wait(5000));
    ASSERT_TRUE(listener.accept(fromClient, peer));
    ASSERT_TRUE(toServer.createTcp());
    ASSERT_TRUE(toServer.connect(SockAddr().setLocalFast(server_port)));
    thread = std::thread([this] {
      Byte buf[65536];
      while (!stop) {
        for (Socket* s : {&fromClient, &toServer}) {
          // A short wait on each socket in turn lets one thread serve both directions and still
          // notice stop soon.
          if (!s->wait(1)) continue;
          int r = s->receive(buf, sizeof(buf));
          if (r <= 0) return;
          recorded.insert(recorded.end(), buf, buf + r);
          Socket& to = s == &fromClient ? toServer : fromClient;
          // A send may take just part of the bytes, so it repeats until all r have been passed on;
          // otherwise the receiver's stream would lose its position.
          for (int done = 0; done < r;) done += std::max(0, to.send(buf + done, r - done));
        }
      }
    });
  }
  // Destroying a thread that is still joinable ends the program. The check covers both a test that
  // joined it already and a start() that gave up before creating it.
  ~RecordingProxy() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

TEST(Connection, ARecordingProxyNeverSeesThePlaintext) {
  Socket serverListener;
  MVTest::Listen(serverListener);
  RecordingProxy proxy;
  MVTest::Listen(proxy.listener);
  Connection client, server;
  ASSERT_TRUE(client.clientConnectToServer(SockAddr().setLocalFast(proxy.listener.port())));
  // The proxy has to connect to the server's listener before the accept below has anything to
  // take. The accept in turn sends the handshake that the client's first dataFull() waits for.
  proxy.start(serverListener.port());
  ASSERT_TRUE(server.serverAcceptClient(serverListener));
  Bytes known = Pattern(1024, 42);
  ASSERT_TRUE(client.dataFull(known.data(), 1024));
  ASSERT_TRUE(MVTest::ReceiveBlock(server));
  EXPECT_EQ(MVTest::DataBytes(server), known);
  ASSERT_TRUE(server.dataStreamStart(1024) && server.dataStreamContinue(known.data(), 1024) &&
              server.dataStreamFinished());
  ASSERT_TRUE(MVTest::ReceiveBlock(client));
  EXPECT_EQ(MVTest::DataBytes(client), known);
  proxy.stop = true;
  proxy.thread.join();
  // Both ways went through it, and no 8 bytes of the plaintext show.
  ASSERT_GT(proxy.recorded.size(), 2 * 1024u + 2 * 42u);
  // Slides an 8-byte window over the block, from offset 0 to 1016. Eight bytes are enough that a
  // match by pure chance is not to be expected.
  for (size_t at = 0; at + 8 <= known.size(); at++)
    ASSERT_EQ(std::search(proxy.recorded.begin(), proxy.recorded.end(), known.begin() + long(at),
                          known.begin() + long(at) + 8),
              proxy.recorded.end())
        << at;
}

TEST(Connection, SizesZeroAndNegative) {
  ConnectionPair p;
  Byte           b = 1;
  // A size of zero succeeds without sending even an empty message, while a negative one fails;
  // neither closes the connection. The counters at the end prove that no call wrote or queued a
  // byte.
  EXPECT_TRUE(p.client.dataFull(&b, 0));
  EXPECT_TRUE(p.client.dataStreamContinue(&b, 0));
  EXPECT_FALSE(p.client.dataFull(&b, -1));
  EXPECT_FALSE(p.client.dataStreamContinue(&b, -5));
  File f;
  f.writeMem();
  EXPECT_TRUE(p.client.dataFull(f, 0));
  EXPECT_FALSE(p.client.dataFull(f, -1));
  EXPECT_FALSE(p.client.dataFull(f, 1)); // more than the file holds
  EXPECT_EQ(p.client.sent(), 0);
  EXPECT_EQ(p.client.queued(), 0);
}

TEST(Connection, AnEmptyFullMessageClearsDataAndReportsNothing) {
  RawPair r;
  // Fills data first, so that the empty message has something to clear.
  r.peer.sendCiphered(Message(2, {9, 9}));
  ASSERT_TRUE(MVTest::ReceiveBlock(r.conn));
  r.peer.sendCiphered(Message(2));
  // False does not mean that nothing happened: the message was taken and data is now empty. The
  // expected size is 0 and not the -1 of a connection that has had no block.
  EXPECT_FALSE(r.conn.receive(5000));
  EXPECT_EQ(r.conn.data.size(), 0);
  EXPECT_EQ(r.conn.expectedDataSize(), 0);
  EXPECT_EQ(r.conn.state(), CONNECT_CONNECTED);
}

TEST(Connection, EmptyMessagesAreSkipped) {
  RawPair r;
  // A prefix of 0 is a whole message without even a kind byte. Three of them share one write with
  // a real message, which must still be found behind them.
  Bytes   wire = {0, 0, 0};
  Bytes   m = Message(2, {7});
  wire.insert(wire.end(), m.begin(), m.end());
  r.peer.sendCiphered(wire);
  ASSERT_TRUE(MVTest::ReceiveBlock(r.conn));
  EXPECT_EQ(MVTest::DataBytes(r.conn), Bytes({7}));
}

TEST(Connection, StreamsAssembleAndReportOnceAtTheFinish) {
  ConnectionPair p;
  Bytes          a = Pattern(70000, 2), b = Pattern(5, 3);
  ASSERT_TRUE(p.client.dataStreamStart(70005));
  ASSERT_TRUE(p.client.dataStreamContinue(a.data(), Int(a.size())));
  ASSERT_TRUE(p.client.dataStreamContinue(b.data(), Int(b.size())));
  ASSERT_TRUE(p.client.dataStreamFinished());
  int reports = 0;
  // Waits for the byte counts to match and not for the first report, so that a report given too
  // early or twice would be counted.
  EXPECT_TRUE(MVTest::Until([&] {
    reports += p.server.receive(20);
    return p.server.received() == p.client.sent();
  }));
  EXPECT_FALSE(p.server.receive(0));
  EXPECT_EQ(reports, 1);
  Bytes whole = a;
  whole.insert(whole.end(), b.begin(), b.end());
  EXPECT_EQ(MVTest::DataBytes(p.server), whole);
  EXPECT_EQ(p.server.expectedDataSize(), 70005);
}

TEST(Connection, AnAbortedStreamReportsNothing) {
  ConnectionPair p;
  Bytes          a = Pattern(100, 4);
  ASSERT_TRUE(p.client.dataStreamStart(200));
  ASSERT_TRUE(p.client.dataStreamContinue(a.data(), 100));
  ASSERT_TRUE(p.client.dataStreamAbort());
  bool any = false;
  EXPECT_TRUE(MVTest::Until([&] {
    any |= p.server.receive(20);
    // Equal counts mean that the abort itself has been read, so the checks below see its effect.
    return p.server.received() == p.client.sent();
  }));
  EXPECT_FALSE(any);
  EXPECT_EQ(p.server.data.size(), 0);
  EXPECT_EQ(p.server.state(), CONNECT_CONNECTED);
}

TEST(Connection, StreamsFromFilesInPieces) {
  ConnectionPair p;
  Bytes          big = Pattern(300000, 5);
  File           f;
  f.readMem(big.data(), UInt(big.size()));
  f.pos(1000);
  ASSERT_TRUE(p.client.dataFull(f, 200000));
  // The file is read from its current position and left behind the block: 1000 + 200000 = 201000.
  // The stream below relies on this and sends the remaining 99000 bytes.
  EXPECT_EQ(f.pos(), 201000);
  ASSERT_TRUE(MVTest::ReceiveBlock(p.server));
  EXPECT_EQ(MVTest::DataBytes(p.server), Bytes(big.begin() + 1000, big.begin() + 201000));
  ASSERT_TRUE(p.client.dataStreamStart(99000));
  ASSERT_TRUE(p.client.dataStreamContinue(f, 99000));
  ASSERT_TRUE(p.client.dataStreamFinished());
  ASSERT_TRUE(MVTest::ReceiveBlock(p.server));
  EXPECT_EQ(MVTest::DataBytes(p.server), Bytes(big.begin() + 201000, big.end()));
}

TEST(Connection, QueuedMessagesGoOutTogether) {
  ConnectionPair p;
  ASSERT_TRUE(p.client.dataFull("one", 3, false));
  ASSERT_TRUE(p.client.dataFull("two", 3, false));
  // Passing false keeps a message in the queue. Two messages of prefix 1, kind 1 and data 3 make
  // 10 bytes; sent() stays 0 because it counts what was written, not what waits.
  EXPECT_EQ(p.client.queued(), 10);
  EXPECT_EQ(p.client.sent(), 0);
  EXPECT_TRUE(p.client.flush(5000));
  EXPECT_EQ(p.client.queued(), 0);
  ASSERT_TRUE(MVTest::ReceiveBlock(p.server));
  EXPECT_EQ(MVTest::DataBytes(p.server), Bytes({'o', 'n', 'e'}));
  // One message per call: the second is still to be taken.
  ASSERT_TRUE(MVTest::ReceiveBlock(p.server));
  EXPECT_EQ(MVTest::DataBytes(p.server), Bytes({'t', 'w', 'o'}));
}

TEST(Connection, APartialMessageIsKeptForTheNextCall) {
  RawPair r;
  Bytes   m = Message(2, Pattern(5000, 6));
  // The whole message is 2 + 1 + 5000 = 5003 bytes, so the cut falls inside the data.
  Bytes   first(m.begin(), m.begin() + 2500), rest(m.begin() + 2500, m.end());
  r.peer.sendCiphered(first);
  EXPECT_FALSE(r.conn.receive(50));
  // Called again with nothing new to read: the half message must survive that too.
  EXPECT_FALSE(r.conn.receive(50));
  EXPECT_EQ(r.conn.state(), CONNECT_CONNECTED);
  r.peer.sendCiphered(rest);
  ASSERT_TRUE(MVTest::ReceiveBlock(r.conn));
  EXPECT_EQ(MVTest::DataBytes(r.conn), Bytes(m.begin() + 3, m.end()));
  // A prefix cut in two as well.
  Bytes m2 = Message(2, Pattern(200, 7));
  // A body of 201 bytes needs a two-byte prefix, and the cut falls between the two.
  r.peer.sendCiphered(Bytes(m2.begin(), m2.begin() + 1));
  EXPECT_FALSE(r.conn.receive(20));
  r.peer.sendCiphered(Bytes(m2.begin() + 1, m2.end()));
  ASSERT_TRUE(MVTest::ReceiveBlock(r.conn));
  EXPECT_EQ(r.conn.data.size(), 200);
}

TEST(Connection, DataOperationsWaitForTheHandshake) {
  Socket listener;
  MVTest::Listen(listener);
  Connection client, server;
  ASSERT_TRUE(client.clientConnectToServer(SockAddr().setLocalFast(listener.port())));
  ASSERT_TRUE(server.serverAcceptClient(listener));
  EXPECT_EQ(client.state(), CONNECT_HANDSHAKE);
  // The server's handshake is on its way: the first data operation takes it.
  EXPECT_TRUE(client.dataFull("hi", 2));
  EXPECT_EQ(client.state(), CONNECT_CONNECTED);
  EXPECT_TRUE(MVTest::ReceiveBlock(server));
  EXPECT_EQ(MVTest::DataBytes(server), Bytes({'h', 'i'}));
}

TEST(Connection, AnotherVersionLeavesTheConnectionOpenButIdle) {
  Socket listener;
  MVTest::Listen(listener);
  Connection conn;
  RawPeer    peer;
  peer.connect(listener, conn);
  // The key bytes can be arbitrary: the version alone decides the outcome here.
  peer.sendRaw(MVTest::Handshake(2, Bytes(32, 1)));
  EXPECT_FALSE(conn.receive(5000));
  EXPECT_EQ(conn.state(), CONNECT_VERSION_MISMATCH);
  EXPECT_FALSE(conn.receive(0));
  EXPECT_FALSE(conn.dataFull("x", 1));
  EXPECT_TRUE(peer.quiet()); // not closed
  conn.del();
  EXPECT_TRUE(peer.closedByPeer());
}

TEST(Connection, ByeOnlyWhenConnected) {
  Socket listener;
  MVTest::Listen(listener);
  Connection conn;
  RawPeer    peer;
  peer.connect(listener, conn);
  // The raw peer has not answered, so the connection is still in its handshake. bye() then fails,
  // yet the state goes to CONNECT_NONE all the same.
  EXPECT_FALSE(conn.bye());
  EXPECT_EQ(conn.state(), CONNECT_NONE);
  EXPECT_TRUE(peer.quiet()); // nothing sent, socket still open

  ConnectionPair p;
  EXPECT_TRUE(p.client.bye());
  EXPECT_EQ(p.client.state(), CONNECT_NONE);
  EXPECT_FALSE(MVTest::ReceiveBlock(p.server));
  EXPECT_EQ(p.server.state(), CONNECT_NONE);
}

TEST(Connection, DelSaysByeAndCloses) {
  RawPair r;
  r.conn.del();
  // The bye is a body of one byte, kind 1, so two bytes on the wire. It is enciphered like other
  // messages, which is why this read deciphers.
  EXPECT_EQ(r.peer.read(2, true), Message(1));
  EXPECT_TRUE(r.peer.closedByPeer());
  EXPECT_EQ(r.conn.expectedDataSize(), -1);
  EXPECT_EQ(r.conn.life(), 0u);
}

TEST(Connection, ALostPeerIsNoticedByTheNextReadOrWrite) {
  ConnectionPair p;
  p.server.del();
  EXPECT_TRUE(MVTest::Until([&] {
    p.client.receive(20);
    return p.client.state() == CONNECT_NONE;
  }));
  ConnectionPair q;
  // Makes the next send call fail once, as for a peer that is gone. It is set after the pair has
  // connected, so that the handshake does not use it up.
  Platform::Net::FailNext("send", 1, EPIPE);
  EXPECT_FALSE(q.client.dataFull("x", 1));
  EXPECT_EQ(q.client.state(), CONNECT_NONE);
}

TEST(Connection, LifeCountsFromTheHandshakeOnThePlatformClock) {
  // The clock is stopped before the connection is made, so that its starting moment lies on the
  // manual clock too. Turn it back at the end, since the clock is shared by the process.
  Platform::ClockManual(true);
  Socket listener;
  MVTest::Listen(listener);
  Connection c;
  RawPeer    peer;
  peer.connect(listener, c);
  EXPECT_EQ(c.life(), 0u);
  // The clock advances in nanoseconds and life() answers in milliseconds: 1234000000 / 1000000 =
  // 1234.
  Platform::ClockAdvance(1234000000ull);
  EXPECT_EQ(c.life(), 1234u);
  Platform::ClockManual(false);
}

TEST(Connection, SwapMovesEverythingBetweenConnections) {
  ConnectionPair p;
  Connection     other;
  // The socket, the session keys and both stream positions have to move together. The exchange
  // below uses both directions because either would break if one of them stayed behind.
  other.swap(p.server);
  EXPECT_EQ(p.server.state(), CONNECT_NONE);
  EXPECT_EQ(other.state(), CONNECT_CONNECTED);
  ASSERT_TRUE(p.client.dataFull("abc", 3));
  ASSERT_TRUE(MVTest::ReceiveBlock(other));
  EXPECT_EQ(MVTest::DataBytes(other), Bytes({'a', 'b', 'c'}));
  ASSERT_TRUE(other.dataFull("de", 2));
  ASSERT_TRUE(MVTest::ReceiveBlock(p.client));
  EXPECT_EQ(MVTest::DataBytes(p.client), Bytes({'d', 'e'}));
}

TEST(Connection, MessagesOfEverySizeArriveWholeAndInOrder) {
  ConnectionPair p;
  std::vector<Bytes> sent;
  // Sizes run from 1 byte (k = 0) to 1048578 (k = 20: 2^20 + 2). The k % 3 puts some exactly on a
  // power of two and others one or two bytes past it.
  for (int k = 0; k <= 20; k++) sent.push_back(Pattern((size_t(1) << k) + size_t(k % 3), unsigned(k)));
  for (const Bytes& b : sent) {
    // All sizes share one connection, so a position that slips in one message spoils those after
    // it.
    ASSERT_TRUE(p.client.dataFull(b.data(), Int(b.size())));
    ASSERT_TRUE(MVTest::ReceiveBlock(p.server));
    ASSERT_EQ(MVTest::DataBytes(p.server), b);
  }
}
} // namespace

// --- a queue limit: sends that never wait ---

namespace {
// Full messages of `size` bytes from `sender` until some wait in its queue:
// the receiver reads nothing meanwhile. The messages sent, in order.
std::vector<Bytes> FillUntilQueued(Connection& sender, size_t size) {
  // Set a queue limit on the sender first: without one a send waits for room instead of queueing.
  // The index serves as seed, so a lost or swapped message is noticed, and the bound of 4000 ends
  // the loop should the queue stay empty.
  std::vector<Bytes> sent;
  while (sender.queued() == 0 && sent.size() < 4000) {
    sent.push_back(Pattern(size, unsigned(sent.size())));
    if (!sender.dataFull(sent.back().data(), Int(size))) break;
  }
  return sent;
}
} // namespace

TEST(Connection, AQueueLimitKeepsWhatTheSocketCannotTakeForLaterSends) {
  ConnectionPair p;
  // Far above what the test queues, so that the limit itself does not end the connection.
  p.server.queueLimit(64 << 20);
  std::vector<Bytes> sent = FillUntilQueued(p.server, 100000);
  ASSERT_GT(p.server.queued(), 0);
  EXPECT_EQ(p.server.state(), CONNECT_CONNECTED);
  for (int i = 0; i < 3; i++) { // more behind what is waiting
    sent.push_back(Pattern(70001 + size_t(i), 900u + unsigned(i)));
    ASSERT_TRUE(p.server.dataFull(sent.back().data(), Int(sent.back().size())));
  }
  EXPECT_EQ(p.server.buffered(), p.server.queued() + p.server.data.size());
  // As the peer reads, later sends write the rest: every message arrives
  // whole, deciphered and in order.
  for (size_t i = 0; i < sent.size(); i++) {
    ASSERT_TRUE(MVTest::Until([&] {
      // One thread drives both ends, so neither call may wait: send() writes what fits now, and
      // receive(0) frees room for the next round.
      p.server.send();
      return p.client.receive(0);
    })) << i;
    ASSERT_EQ(MVTest::DataBytes(p.client), sent[i]) << i;
  }
  EXPECT_EQ(p.server.queued(), 0);
  // Holds once both the queue and the socket are drained: bytes count as sent when they are
  // written, and all of them have been read.
  EXPECT_EQ(p.server.sent64(), p.client.received64());
}

TEST(Connection, APeerLeavingMoreThanTheLimitUnreadIsEnded) {
  ConnectionPair p;
  const Int      LIMIT = 300000;
  p.server.queueLimit(LIMIT);
  std::vector<Bytes> sent = FillUntilQueued(p.server, 50000);
  ASSERT_GT(p.server.queued(), 0);
  Bytes block = Pattern(50000, 7);
  Int   taken = 0;
  while (p.server.dataFull(block.data(), 50000)) {
    // As long as a send succeeds, the waiting bytes stay within the limit. At most 300000 / 50000
    // = 6 such blocks fit in an empty queue, so 100 is a generous bound against looping forever.
    ASSERT_LE(p.server.queued(), LIMIT);
    ASSERT_LT(++taken, 100);
  }
  EXPECT_EQ(p.server.state(), CONNECT_NONE);
  EXPECT_EQ(p.server.queued(), 0); // given back at once
  // The client may first read blocks that were already on their way; it sees the end after them.
  EXPECT_TRUE(MVTest::Until([&] {
    p.client.receive(0);
    return p.client.state() == CONNECT_NONE;
  }));

  // One message alone is always taken, however large; the next one waits on it.
  ConnectionPair q;
  q.server.queueLimit(1000);
  Bytes big = Pattern(8 << 20, 8);
  ASSERT_TRUE(q.server.dataFull(big.data(), Int(big.size())));
  ASSERT_GT(q.server.queued(), 1000);
  // The queue is already past 1000, so even one byte more is too much. Unlike a refused size, this
  // failure closes the connection.
  EXPECT_FALSE(q.server.dataFull("x", 1));
  EXPECT_EQ(q.server.state(), CONNECT_NONE);
}

TEST(Connection, IdleCountsFromThePeersLastBytesOnThePlatformClock) {
  Platform::ClockManual(true);
  ConnectionPair p;
  EXPECT_EQ(p.server.idle(), 0u);
  // 700000000 nanoseconds are the 700 milliseconds that idle() must report.
  Platform::ClockAdvance(700000000ull);
  EXPECT_EQ(p.server.idle(), 700u);
  ASSERT_TRUE(p.server.dataFull("to", 2)); // our own sends do not count
  EXPECT_EQ(p.server.idle(), 700u);
  ASSERT_TRUE(p.client.dataFull("hi", 2));
  ASSERT_TRUE(MVTest::ReceiveBlock(p.server));
  // Reading the peer's bytes restarts the count, which the send before did not.
  EXPECT_EQ(p.server.idle(), 0u);
  p.server.del();
  // A closed connection answers 0, not the time since its last bytes.
  EXPECT_EQ(p.server.idle(), 0u);
  Platform::ClockManual(false);
}

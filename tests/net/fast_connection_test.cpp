/*
 * Runs connected datagram endpoints against each other over loopback and checks bytes, counters,
 * size limits, ciphers and port choice. Most tests build a pair of bound endpoints, send from one
 * to the other's address and poll the receiver until the datagram turns up. Where the system call
 * itself matters, the test clears the platform's network log, switches logging on for a few calls
 * and then reads the records. Failures of socket and bind are injected just before the create that
 * should meet them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/secure.h"
#include "file/file.h"
#include "net/connection_cipher.h"
#include "net/fast_connection.h"
#include "net/sock_addr.h"
#include "net_testing.h"
#include "testing/file_bytes.h"

namespace {
using namespace MV;
using MVTest::Bytes;
namespace PN = Platform::Net;

// Both sockets must exist before their ports are read, so the two create calls come ahead of the
// addresses built from them.
struct Ends {
  FastConnection a, b;
  SockAddr       toA, toB;
  Ends() {
    EXPECT_TRUE(a.create(0));
    EXPECT_TRUE(b.create(0));
    toA.setLocalFast(a.port());
    toB.setLocalFast(b.port());
  }
};

// The next datagram at `to`, waited for.
Bytes Receive(FastConnection& to, SockAddr& from) {
  // Shared by all calls, which is fine because the result is a copy: a second Receive cannot
  // change the bytes the first one returned.
  static Byte buf[FAST_CONNECTION_MAX];
  Int         r = -1;
  // A negative result means nothing has arrived yet, so polling goes on; zero would end it as a
  // received empty datagram. If the wait runs out, the caller gets empty Bytes.
  MVTest::Until([&] { return (r = to.receive(from, buf)) >= 0; });
  return r < 0 ? Bytes() : Bytes(buf, buf + r);
}

TEST(FastConnection, SendsAndReceivesDatagramsAndCountsThem) {
  Ends     e;
  SockAddr from;
  Byte     buf[FAST_CONNECTION_MAX];
  EXPECT_LT(e.b.receive(from, buf), 0); // nothing waiting: at once
  Bytes msg = MVTest::RandomBytes(1000, 1);
  EXPECT_TRUE(e.a.send(e.toB, msg.data(), 1000));
  EXPECT_EQ(Receive(e.b, from), msg);
  EXPECT_EQ(from.port(), e.a.port());
  EXPECT_EQ(e.a.sent(), 1000);
  EXPECT_EQ(e.b.received(), 1000);
  EXPECT_EQ(e.a.received(), 0);
  EXPECT_TRUE(e.a.create(0)); // counters restart
  EXPECT_EQ(e.a.sent(), 0);
}

TEST(FastConnection, The64KiBBoundIsExact) {
  Ends  e;
  Bytes big = MVTest::RandomBytes(FAST_CONNECTION_MAX + 1, 2);
  // Earlier calls must go first, or the count of sendto records below would include them.
  PN::Log().clear();
  PN::SetLogging(true);
  bool sent_max = e.a.send(e.toB, big.data(), FAST_CONNECTION_MAX);
  bool sent_over = e.a.send(e.toB, big.data(), FAST_CONNECTION_MAX + 1);
  bool sent_neg = e.a.send(e.toB, big.data(), -1);
  PN::SetLogging(false);
  auto calls = PN::Log().records("sendto");
  ASSERT_EQ(calls.size(), 1u); // the larger and the negative ones make no call
  // The spaces around the number keep it from matching inside a longer one.
  EXPECT_NE(calls[0].args.find(" 65536 "), std::string::npos);
  EXPECT_FALSE(sent_over);
  EXPECT_FALSE(sent_neg);
  // Loopback carries at most 65,507 bytes in one IPv4 datagram: the attempt
  // is made, and fails as the system says.
  EXPECT_FALSE(sent_max);
  EXPECT_EQ(e.a.sent(), 0);
  // An IPv4 packet holds 65,535 bytes; less 20 for the IP header and 8 for the UDP header, that
  // leaves 65,507.
  Bytes fits(big.begin(), big.begin() + 65507);
  EXPECT_TRUE(e.a.send(e.toB, fits.data(), Int(fits.size())));
  SockAddr from;
  EXPECT_EQ(Receive(e.b, from), fits);
}

TEST(FastConnection, EnciphersEachDatagramAtPositionZero) {
  Ends   e;
  Secure key(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
             30, 31, 32);
  Bytes    msg = MVTest::RandomBytes(100, 3);
  SockAddr from;
  ASSERT_TRUE(e.a.send(e.toB, msg.data(), 100, &key));
  ASSERT_TRUE(e.a.send(e.toB, msg.data(), 100, &key));
  Bytes one = Receive(e.b, from), two = Receive(e.b, from);
  EXPECT_EQ(one, two); // the same bytes each time: obfuscated, not secret
  EXPECT_NE(one, msg);
  // Position 0 fits the second datagram as well, although 100 bytes went before it: a lost or
  // reordered datagram cannot upset the next.
  key.unsecure(one.data(), one.data(), 100, 0);
  EXPECT_EQ(one, msg);

  // With the ciphers of a connection's two ends, the receiver deciphers.
  ConnectionCipher x, y;
  x.randomize();
  y.randomize();
  Byte kx[32], ky[32];
  // Each public half is 16 add bytes, then 16 xor bytes. Both copies are taken before either
  // derive, so each end works from what the other randomized.
  std::memcpy(kx, x.addKey, 16), std::memcpy(kx + 16, x.xorKey, 16);
  std::memcpy(ky, y.addKey, 16), std::memcpy(ky + 16, y.xorKey, 16);
  ASSERT_TRUE(x.derive(ky));
  ASSERT_TRUE(y.derive(kx));
  ASSERT_TRUE(e.a.send(e.toB, msg.data(), 100, &x));
  Bytes got = Receive(e.b, from);
  EXPECT_NE(got, msg);
  y.unsecure(got.data(), got.data(), 100, 0);
  EXPECT_EQ(got, msg);
}

TEST(FastConnection, SendsTheRestOfAFile) {
  Ends  e;
  Bytes data = MVTest::RandomBytes(5000, 4);
  File  f;
  f.readMem(data.data(), 5000);
  // Sending starts at the file's position, so 5000 - 1000 = 4000 bytes should arrive.
  f.pos(1000);
  ASSERT_TRUE(e.a.send(e.toB, f));
  SockAddr from;
  EXPECT_EQ(Receive(e.b, from), Bytes(data.begin() + 1000, data.end()));
  Bytes big(FAST_CONNECTION_MAX + 1);
  File  g;
  g.readMem(big.data(), UInt(big.size()));
  EXPECT_FALSE(e.a.send(e.toB, g));
  // The oversized file is refused before any of it is read, so its position stays put.
  EXPECT_EQ(g.pos(), 0);
}

TEST(FastConnection, PortMinusOneScansDownFrom65535) {
  FastConnection f;
  PN::Log().clear();
  PN::SetLogging(true);
  // Two forced failures make 65535 and 65534 look taken, so 65533 is the first that can succeed.
  // More attempts are allowed for, as the machine may really be using some ports.
  PN::FailNext("bind", 2, EADDRINUSE);
  bool ok = f.create(-1);
  PN::SetLogging(false);
  ASSERT_TRUE(ok);
  auto binds = PN::Log().records("bind");
  ASSERT_GE(binds.size(), 3u);
  for (size_t i = 0; i < binds.size(); i++)
    EXPECT_NE(binds[i].args.find(":" + std::to_string(65535 - int(i))), std::string::npos) << binds[i].args;
  // With three attempts this gives 65535 - 3 + 1 = 65533, the port of the last bind.
  EXPECT_EQ(f.port(), 65535 - int(binds.size()) + 1);
}

TEST(FastConnection, AFailedCreateLeavesNoSocket) {
  FastConnection f;
  PN::FailNext("socket", 1, EMFILE);
  EXPECT_FALSE(f.create(0));
  EXPECT_EQ(f.port(), 0);
  // Here the socket was already opened when bind fails, so create has to undo that step too.
  PN::FailNext("bind", 1, EACCES);
  EXPECT_FALSE(f.create(0));
  EXPECT_EQ(f.port(), 0);
  Byte     buf[FAST_CONNECTION_MAX];
  SockAddr from;
  EXPECT_LT(f.receive(from, buf), 0);
}
} // namespace

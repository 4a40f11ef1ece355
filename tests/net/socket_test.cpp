/*
 * These tests drive Socket over real loopback connections and check both its results and the
 * system calls it makes. Calls() records what passes through Platform::Net while a piece of code
 * runs, and FailNext makes chosen calls fail with a given error. Sockets bind to port 0 and read
 * the chosen port back, so no test relies on a fixed port being free. The PlatformSockets tests at
 * the end check the redirecting, address changing and fault injection of Platform::Net itself.
 */
#include <gtest/gtest.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "net/sock_addr.h"
#include "net/socket.h"
#include "net_testing.h"

namespace {
using namespace MV;
namespace PN = Platform::Net;

// The calls made while `body` runs.
std::vector<Platform::CallRecord> Calls(const std::function<void()>& body) {
  // Drops what earlier code logged, so that the result holds the calls of `body` alone.
  PN::Log().clear();
  PN::SetLogging(true);
  body();
  PN::SetLogging(false);
  std::vector<Platform::CallRecord> calls = PN::Log().records();
  PN::Log().clear(); // the process's log: later tests start without these
  return calls;
}

// Each operation has to notice the missing handle by itself: the log stays empty, so -1 is not
// even passed on for the system to refuse. Byte counts come back negative, since 0 from receive
// means an orderly close.
TEST(Socket, WithoutAHandleNothingReachesTheSystem) {
  Socket   s, other;
  SockAddr a;
  a.setLocalFast(1);
  Byte buf[4] = {};
  auto calls = Calls([&] {
    EXPECT_FALSE(s.is());
    EXPECT_EQ(s.handle(), -1);
    EXPECT_FALSE(s.bind(a));
    EXPECT_FALSE(s.connect(a));
    EXPECT_FALSE(s.listen());
    EXPECT_FALSE(s.accept(other, a));
    EXPECT_LT(s.send(buf, 4), 0);
    EXPECT_LT(s.receive(buf, 4), 0);
    EXPECT_LT(s.send(a, buf, 4), 0);
    EXPECT_LT(s.receive(a, buf, 4), 0);
    EXPECT_FALSE(s.block(true));
    EXPECT_FALSE(s.block(false));
    EXPECT_FALSE(s.tcpNoDelay(true));
    EXPECT_FALSE(s.wait(0));
    EXPECT_FALSE(s.flush(0));
    EXPECT_EQ(s.port(), 0);
    s.del();
  });
  EXPECT_TRUE(calls.empty());
}

TEST(Socket, AcceptClearsBothArgumentsFirst) {
  Socket listener, client;
  // The client gets a real handle first. Otherwise is() would be false anyway and would not show
  // that accept dropped it.
  ASSERT_TRUE(client.createUdp());
  SockAddr a;
  a.setIP("1.2.3.4", 5);
  EXPECT_FALSE(listener.accept(client, a));
  EXPECT_FALSE(client.is());
  Byte zero[16] = {};
  // All 16 bytes are zero here, unlike a fresh SockAddr, whose first byte is 2.
  EXPECT_EQ(std::memcmp(a.raw(), zero, 16), 0);
}

TEST(Socket, ConnectsListensAcceptsAndMovesBytes) {
  Socket listener;
  MVTest::Listen(listener);
  EXPECT_NE(listener.port(), 0);
  Socket   client, accepted;
  SockAddr to, peer;
  to.setLocalFast(listener.port());
  ASSERT_TRUE(client.createTcp());
  ASSERT_TRUE(client.connect(to));
  // A pending connection makes the listener readable, so wait() returning true means that accept
  // has one to take.
  ASSERT_TRUE(listener.wait(5000));
  ASSERT_TRUE(listener.accept(accepted, peer));
  EXPECT_EQ(std::string(peer.ipText()), "127.0.0.1");
  EXPECT_EQ(peer.port(), client.port());
  EXPECT_EQ(client.send("abc", 3), 3);
  ASSERT_TRUE(accepted.wait(5000));
  char got[8] = {};
  EXPECT_EQ(accepted.receive(got, 8), 3);
  EXPECT_STREQ(got, "abc");
  EXPECT_FALSE(accepted.wait(0)); // nothing more: a time-out of 0 polls
  EXPECT_TRUE(accepted.flush(0));
  client.del();
  // The peer's close also counts as readable. Only the receive of 0 bytes tells it from data.
  ASSERT_TRUE(accepted.wait(5000));
  EXPECT_EQ(accepted.receive(got, 8), 0); // orderly close
}

TEST(Socket, OptionsReachTheSystemAsAsked) {
  Socket s;
  ASSERT_TRUE(s.createTcp());
  auto calls = Calls([&] {
    EXPECT_TRUE(s.block(false));
    EXPECT_TRUE(s.tcpNoDelay(true));
  });
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].function, "ioctlsocket");
  // The flag is the inverse of the argument: block(false) sends FIONBIO with 1, which turns
  // non-blocking mode on.
  EXPECT_EQ(calls[0].args, std::to_string(s.handle()) + " " + std::to_string(long(FIONBIO)) + " 1");
  EXPECT_EQ(calls[1].args, std::to_string(s.handle()) + " " + std::to_string(IPPROTO_TCP) + " " +
                               std::to_string(TCP_NODELAY) + " 1");
  int v = 0;
  socklen_t l = sizeof(v);
  // Asks the system directly, since the log only proves that the call was made.
  getsockopt(s.handle(), IPPROTO_TCP, TCP_NODELAY, &v, &l);
  EXPECT_EQ(v, 1);
  Byte b;
  EXPECT_LT(s.receive(&b, 1), 0); // not connected, and returns at once
}

TEST(Socket, PortOfAnUnboundSocketIsZero) {
  Socket s;
  ASSERT_TRUE(s.createUdp());
  EXPECT_EQ(s.port(), 0);
  ASSERT_TRUE(s.bind(SockAddr().setLocalFast(0)));
  EXPECT_NE(s.port(), 0);
  PN::FailNext("getsockname", 1, EBADF);
  // A failed query looks the same as an unbound socket, so callers cannot tell the two apart by
  // port() alone.
  EXPECT_EQ(s.port(), 0);
}

TEST(Socket, WaitsOnDescriptorsAbove1024) {
  // Fill the low descriptors so that the next socket lands above 1024,
  // where a select would write outside its set.
  std::vector<int> fillers;
  // dup returns the lowest free descriptor, so the loop leaves no gap below the last one. It needs
  // descriptor 0 open and a process limit above 1024; with a lower limit dup fails first and the
  // assertions below fail.
  while (true) {
    int fd = dup(0);
    if (fd < 0) break;
    fillers.push_back(fd);
    if (fd > 1100) break;
  }
  Socket s;
  bool   made = s.createUdp();
  // Closed before the assertions, because a failing ASSERT returns and would leave the process
  // without descriptors.
  for (int fd : fillers) close(fd);
  ASSERT_TRUE(made);
  ASSERT_GT(s.handle(), 1024);
  ASSERT_TRUE(s.bind(SockAddr().setLocalFast(0)));
  EXPECT_FALSE(s.wait(0));
  EXPECT_TRUE(s.flush(0));
  SockAddr self;
  // The socket sends to its own port, so one descriptor serves for both directions.
  self.setLocalFast(s.port());
  EXPECT_EQ(s.send(self, "x", 1), 1);
  EXPECT_TRUE(s.wait(5000));
  char     c = 0;
  SockAddr from;
  EXPECT_EQ(s.receive(from, &c, 1), 1);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(from.port(), s.port());
}

TEST(Socket, SendingToAClosedPeerFailsWithoutASignal) {
  Socket listener;
  MVTest::Listen(listener);
  Socket client, accepted;
  SockAddr peer;
  ASSERT_TRUE(client.createTcp());
  ASSERT_TRUE(client.connect(SockAddr().setLocalFast(listener.port())));
  ASSERT_TRUE(listener.accept(accepted, peer));
  accepted.del();
  Byte block[65536] = {};
  int  r = 1;
  // The first sends can still succeed, because the system buffers data until it learns that the
  // peer is gone. A SIGPIPE would end the test process here, so reaching the next line shows that
  // none was raised.
  EXPECT_TRUE(MVTest::Until([&] { return (r = client.send(block, sizeof(block))) < 0; }));
  // Which error arrives depends on timing: ECONNRESET when the reset is reported first, EPIPE on a
  // send after that.
  EXPECT_EQ(PN::WSAGetLastError() == EPIPE || PN::WSAGetLastError() == ECONNRESET, true);
}

TEST(Socket, InitSocketsStartsTheLibraryAndKeepsTheHostName) {
  auto calls = Calls([] { EXPECT_TRUE(InitSockets()); });
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].function, "WSAStartup");
  // 0x202 asks for Winsock 2.2 and is logged in decimal, as "514".
  EXPECT_EQ(calls[0].args, std::to_string(0x202));
  EXPECT_EQ(calls[1].function, "getnameinfo");
  EXPECT_EQ(calls[1].args, "127.0.0.1:0 " + std::to_string(NI_NUMERICSERV));
  EXPECT_GT(std::string(LocalHostName()).size(), 0u);
  PN::FailNext("WSAStartup", 1, 10091);
  EXPECT_FALSE(InitSockets());
}

// --- the platform stand-in's own controls ---

TEST(PlatformSockets, RedirectSendsAConnectToALocalPortAndLogsBoth) {
  Socket listener;
  MVTest::Listen(listener);
  // The rule matches address and port together. It has to be set before the connect, whose log
  // entry then shows the address asked for and the one really used.
  PN::Redirect("10.20.30.40", 80, listener.port());
  Socket client;
  ASSERT_TRUE(client.createTcp());
  std::vector<Platform::CallRecord> calls;
  calls = Calls([&] { EXPECT_TRUE(client.connect(SockAddr().setIP("10.20.30.40", 80))); });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args,
            std::to_string(client.handle()) + " 10.20.30.40:80 -> 127.0.0.1:" + std::to_string(listener.port()));
  EXPECT_TRUE(listener.wait(5000));
}

TEST(PlatformSockets, AnyAddressBindsBecomeLoopbackBinds) {
  Socket s;
  ASSERT_TRUE(s.createTcp());
  ASSERT_TRUE(s.bind(SockAddr().setServer(0)));
  SockAddr a;
  ASSERT_TRUE(a.setFrom(s));
  EXPECT_EQ(std::string(a.ipText()), "127.0.0.1");
}

TEST(PlatformSockets, FaultsFailTheNextCallsWithTheirError) {
  Socket s;
  ASSERT_TRUE(s.createUdp());
  ASSERT_TRUE(s.bind(SockAddr().setLocalFast(0)));
  SockAddr self;
  self.setLocalFast(s.port());
  // The count is used up one call at a time: two sends fail with ENOBUFS and the third goes out
  // and returns 1.
  PN::FailNext("sendto", 2, ENOBUFS);
  EXPECT_LT(s.send(self, "a", 1), 0);
  EXPECT_EQ(PN::WSAGetLastError(), ENOBUFS);
  EXPECT_LT(s.send(self, "a", 1), 0);
  EXPECT_EQ(s.send(self, "a", 1), 1);
  PN::FailNext("socket", 1, EMFILE);
  Socket t;
  EXPECT_FALSE(t.createTcp());
  EXPECT_EQ(PN::WSAGetLastError(), EMFILE);
}
} // namespace

/*
 * These tests pin down SockAddr, an IPv4 address and port held as a 16-byte system record. They
 * compare the raw bytes, the text forms, the saved form and the ordering, then the setters that
 * ask the system. Name lookups run against Platform::Net, where a test first registers answers
 * with Resolve or arms a failure with FailNext, and only then calls the setter. Several tests fill
 * the record with unrelated values beforehand, so that a setter which left old bytes behind would
 * be noticed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "file/file.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "net_testing.h"
#include "testing/file_bytes.h"

namespace {
using namespace MV;
namespace PN = Platform::Net;

// Copies the whole record, padding included, so that a comparison also catches stray bytes which
// ip() and port() would not show. raw() must point to at least 16 readable bytes.
std::vector<Byte> Raw(const SockAddr& a) {
  const Byte* p = static_cast<const Byte*>(a.raw());
  return std::vector<Byte>(p, p + 16);
}

TEST(SockAddr, IsTheSystemRecordWithNetworkOrder) {
  SockAddr a;
  EXPECT_EQ(Raw(a), std::vector<Byte>({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  a.setIP("192.168.1.20", 0x1F90);
  // The port lies high byte first, 0x1F then 0x90, while port() gives back the host's number
  // 0x1F90, which asText() prints as 8080.
  EXPECT_EQ(Raw(a), std::vector<Byte>({2, 0, 0x1F, 0x90, 192, 168, 1, 20, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(a.port(), 0x1F90);
  EXPECT_TRUE(a.valid());
  EXPECT_EQ(std::string(a.ipText()), "192.168.1.20");
  EXPECT_EQ(std::u16string(a.asText()), u"192.168.1.20:8080");
}

TEST(SockAddr, SettersClearFirstButFieldSettersKeepTheRest) {
  SockAddr a;
  a.setIP("10.1.2.3", 99);
  a.port(7); // only the port
  EXPECT_EQ(std::string(a.ipText()), "10.1.2.3");
  a.ip("10.0.0.9"); // only the address
  EXPECT_EQ(a.port(), 7);
  a.setServer(5);
  EXPECT_EQ(a.ip(), 0u);
  // An address of 0 makes the record invalid even though port 5 is set.
  EXPECT_FALSE(a.valid());
  EXPECT_EQ(a.port(), 5);
  a.setLocalFast(6);
  EXPECT_EQ(std::string(a.ipText()), "127.0.0.1");
  EXPECT_EQ(a.port(), 6);
  EXPECT_FALSE(a.setGlobal(80)); // no echo services are set: no public address
  EXPECT_EQ(a.ip(), 0u);
}

TEST(SockAddr, FromText) {
  struct Case {
    const char16_t* text;
    bool            ok;
    const char*     ip;
    int             port;
  } cases[] = {
      {u"10.0.0.1", false, "0.0.0.0", 0},
      {u"10.0.0.1:", true, "10.0.0.1", 0},
      {u"example.org:80", true, "255.255.255.255", 80},
      {u"1.2.3.4:8080", true, "1.2.3.4", 8080},
      {u":12", true, "255.255.255.255", 12},
      {u"1.2.3.4:x", true, "1.2.3.4", 0},
  };
  for (const Case& c : cases) {
    SockAddr a;
    a.setIP("9.9.9.9", 9);
    EXPECT_EQ(a.fromText(c.text), c.ok) << std::u16string(c.text).size();
    EXPECT_EQ(std::string(a.ipText()), c.ip);
    EXPECT_EQ(a.port(), c.port);
  }
}

TEST(SockAddr, SavesSevenBytesAndLoadsAnyVersion) {
  SockAddr a;
  a.setIP("192.168.1.20", 8080);
  File f;
  f.writeMem();
  EXPECT_TRUE(a.save(f));
  // The saved form is a version byte 0, the four octets in reading order, then the port low byte
  // first: 8080 is 0x1F90, so 0x90 comes before 0x1F, the reverse of the record in memory.
  EXPECT_EQ(MVTest::Written(f), std::vector<Byte>({0, 192, 168, 1, 20, 0x90, 0x1F}));

  File g;
  g.writeMem();
  g.cmpUIntV(300); // a version from the future: two bytes, ignored
  // Skips the one-byte version of the first file and appends the six bytes of address and port
  // behind the longer version number.
  g.put(MVTest::Written(f).data() + 1, 6);
  g.pos(0);
  SockAddr b;
  EXPECT_TRUE(b.load(g));
  EXPECT_EQ(b, a);
  EXPECT_TRUE(g.end());

  File cut;
  cut.writeMem();
  cut.cmpUIntV(0).putByte(1).putByte(2);
  cut.pos(0);
  SockAddr c;
  c.setIP("5.5.5.5", 5);
  EXPECT_FALSE(c.load(cut));
  EXPECT_EQ(std::string(c.ipText()), "5.5.5.5");
}

TEST(SockAddr, CompareWeighsTheLastOctetMostThenThePort) {
  auto A = [](const char* ip, int port) {
    SockAddr a;
    a.setIP(ip, port);
    return a;
  };
  EXPECT_EQ(Compare(A("2.0.0.1", 0), A("1.0.0.2", 0)), -1);
  EXPECT_EQ(Compare(A("1.0.0.2", 0), A("2.0.0.1", 0)), 1);
  EXPECT_EQ(Compare(A("1.2.3.4", 80), A("1.2.3.4", 81)), -1);
  EXPECT_EQ(Compare(A("1.2.3.4", 81), A("1.2.3.4", 80)), 1);
  EXPECT_EQ(Compare(A("1.2.3.4", 80), A("1.2.3.4", 80)), 0);
  EXPECT_TRUE(A("1.2.3.4", 80) == A("1.2.3.4", 80));
  EXPECT_TRUE(A("1.2.3.4", 80) != A("1.2.3.5", 80));
  EXPECT_EQ(Compare(A("255.255.255.254", 0), A("0.0.0.255", 0)), -1);
}

TEST(SockAddr, SetHostKeepsTheLastIPv4Answer) {
  PN::Resolve("many.test", {{AF_INET, "10.0.0.1"}, {AF_INET6, "::1"}, {AF_INET, "10.0.0.2"}, {AF_INET, "10.0.0.3"}});
  PN::Resolve("v6only.test", {{AF_INET6, "fe80::1"}, {AF_INET6, "::1"}});
  PN::Resolve("v6last.test", {{AF_INET, "10.0.0.1"}, {AF_INET, "10.0.0.2"}, {AF_INET, "10.0.0.3"}, {AF_INET6, "::1"}});
  SockAddr a;
  EXPECT_TRUE(a.setHost(u"many.test", 4000));
  EXPECT_EQ(std::string(a.ipText()), "10.0.0.3");
  EXPECT_EQ(a.port(), 4000);
  EXPECT_TRUE(a.setHost(u"v6last.test", 1));
  EXPECT_EQ(std::string(a.ipText()), "10.0.0.3");
  EXPECT_FALSE(a.setHost(u"v6only.test", 4000));
  EXPECT_EQ(Raw(a), Raw(SockAddr()));

  EXPECT_TRUE(a.setHttp(u"many.test"));
  EXPECT_EQ(a.port(), 80);
  EXPECT_TRUE(a.setFtp(u"many.test"));
  EXPECT_EQ(a.port(), 21);
  EXPECT_TRUE(a.setHost(u"127.0.0.1", 9)); // a dotted address needs no table
  EXPECT_EQ(std::string(a.ipText()), "127.0.0.1");

  PN::FailNext("getaddrinfo", 1, 0);
  a.setIP("1.1.1.1", 1);
  EXPECT_FALSE(a.setHost(u"many.test", 4000));
  EXPECT_EQ(Raw(a), Raw(SockAddr()));
}

TEST(SockAddr, SetHostAsksForStreamSocketsOfAnyFamily) {
  PN::Resolve("log.test", {{AF_INET, "10.0.0.1"}});
  PN::SetLogging(true);
  PN::Log().clear();
  SockAddr a;
  a.setHost(u"log.test", 8081);
  auto r = PN::Log().records("getaddrinfo");
  // Logging goes off before the first ASSERT, which would leave the test early and keep it on.
  PN::SetLogging(false);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].args, "log.test 8081");
}

TEST(SockAddr, SetLocalResolvesTheNameKeptByInitSockets) {
  ASSERT_TRUE(InitSockets());
  std::string name = LocalHostName();
  ASSERT_FALSE(name.empty());
  PN::Resolve(name, {{AF_INET, "127.0.0.7"}});
  SockAddr a;
  EXPECT_TRUE(a.setLocal(555));
  EXPECT_EQ(std::string(a.ipText()), "127.0.0.7");
  EXPECT_EQ(a.port(), 555);
  // Points the host name at loopback again, so that a later lookup does not get 127.0.0.7.
  PN::Resolve(name, {{AF_INET, "127.0.0.1"}});
}

TEST(SockAddr, SetFromGivesTheSocketsLocalAddress) {
  Socket s;
  SockAddr a;
  EXPECT_FALSE(a.setFrom(s));
  ASSERT_TRUE(s.createUdp());
  // Port 0 lets the system choose a free port, which setFrom then has to read back from the
  // socket.
  ASSERT_TRUE(s.bind(SockAddr().setLocalFast(0)));
  EXPECT_TRUE(a.setFrom(s));
  EXPECT_EQ(std::string(a.ipText()), "127.0.0.1");
  EXPECT_EQ(a.port(), s.port());
  EXPECT_NE(a.port(), 0);
}
} // namespace

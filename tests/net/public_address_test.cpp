// The public address query over test echo services: the answers it takes,
// the order of the services, one round per run, and services that fail.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "http_testing.h"
#include "net/public_address.h"
#include "net/sock_addr.h"
#include "net_testing.h"
#include "testing/engine_text.h"

using namespace MV;
using MVTest::HttpHead;
using MVTest::HttpOk;
using MVTest::HttpScript;

namespace {
// Runs SockAddr::setGlobal against scripted HTTP paths on a test host, so each test controls what
// the services answer. A test scripts some paths, passes their URLs in order to
// SetPublicAddressServices, calls setGlobal, then checks the address text and often the hits per
// path. The service list and the remembered outcome outlive a single test, so the fixture forgets
// the outcome before and after each one and puts S back in all three places of the list.
class PublicAddress : public testing::Test {
 protected:
  MVTest::HttpHost echo{"echo.test", "10.80.2.1"};
  void SetUp() override { ForgetPublicAddress(); }
  void TearDown() override {
    SetPublicAddressServices(S, S, S);
    ForgetPublicAddress();
  }
  Str8 url(const char* path) { return Str8(echo.url(path).c_str()); }
  std::string text(const SockAddr& a) { return MVTest::Txt(a.asText()); }
};
} // namespace

TEST_F(PublicAddress, AnswersTaken) {
  struct Case {
    std::string answer;
    const char* ip; // null: refused
  } cases[] = {
      {"203.0.113.7", "203.0.113.7"},
      {"203.0.113.7\n", "203.0.113.7"},
      {"203.0.113.7\r\n", "203.0.113.7"},
      {" \t203.0.113.7 and more words", "203.0.113.7"},
      {"0.0.0.0", nullptr},
      {"255.255.255.255", nullptr},
      {"203.0.113", nullptr},
      {"203.0.113.7.8", nullptr},
      {"300.0.113.7", nullptr},
      {"host.example", nullptr},
      {"<html><body>203.0.113.7</body></html>", nullptr},
      {"", nullptr},
      {std::string(300, ' ') + "203.0.113.7", nullptr}, // only the start of an answer is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Starts nonzero so that the check for 0 on a refused answer proves the call wrote it.
    UInt ip = 1;
    EXPECT_EQ(PublicAddressFromAnswer(c.answer.data(), Int(c.answer.size()), ip), c.ip != nullptr);
    if (c.ip) {
      // Going back through setIP and ipText compares addresses as text, so the test needs no
      // knowledge of how the number is laid out.
      EXPECT_EQ(MVTest::Txt(Str(SockAddr().setIP(ip, 0).ipText())), c.ip);
    } else {
      EXPECT_EQ(ip, 0u);
    }
  }
}

TEST_F(PublicAddress, TheFirstGoodServiceAnswersForTheWholeRun) {
  echo.server.script("/junk", HttpScript(HttpOk("not an address\n")));
  echo.server.script("/gone", HttpScript(HttpHead("404 Not Found", {"Content-Length: 0"})));
  echo.server.script("/good", HttpScript(HttpOk("203.0.113.7\n")));
  SetPublicAddressServices(url("/junk"), url("/gone"), url("/good"));
  SockAddr a;
  // The first service fails by its body, the second by its status, and the third supplies the
  // address.
  EXPECT_TRUE(a.setGlobal(1234));
  EXPECT_EQ(text(a), "203.0.113.7:1234");
  EXPECT_TRUE(a.setGlobal(99)); // from the cache, with its own port
  EXPECT_EQ(text(a), "203.0.113.7:99");
  for (const char* path : {"/junk", "/gone", "/good"}) EXPECT_EQ(echo.server.hits(path), 1) << path;
}

TEST_F(PublicAddress, TwoThreadsMakeOneRound) {
  std::atomic<bool> secondAsking{false};
  // The answer waits until the second thread asks too.
  echo.server.script("/slow", HttpScript().waitUntil([&] { return secondAsking.load(); }).send(HttpOk("198.51.100.4")));
  SetPublicAddressServices(url("/slow"));
  SockAddr    a, b;
  bool        okA = false, okB = false;
  std::thread first([&] { okA = a.setGlobal(1); });
  ASSERT_TRUE(echo.server.waitForRequests(1));
  std::thread second([&] {
    // Must come before setGlobal: that call may block until the answer arrives, and the answer is
    // held back until this flag is set.
    secondAsking = true;
    okB = b.setGlobal(2);
  });
  first.join();
  second.join();
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
  EXPECT_EQ(text(a), "198.51.100.4:1");
  EXPECT_EQ(text(b), "198.51.100.4:2");
  EXPECT_EQ(echo.server.hits("/slow"), 1);
}

TEST_F(PublicAddress, EveryServiceFailing) {
  echo.server.script("/junk", HttpScript(HttpOk("255.255.255.255")));
  // Promises 20 bytes but sends 5, so the answer is incomplete.
  echo.server.script("/closed", HttpScript("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n1.2.3"));
  // A good address at the start of an answer far longer than any answer.
  echo.server.script("/huge", HttpScript(HttpHead("200 OK", {"Content-Length: 100000000"}) + "192.0.2.1\n").stall());
  SetPublicAddressServices(url("/junk"), url("/huge"), url("/closed"));
  SockAddr a;
  // A valid address beforehand shows that a failed query overwrites it instead of leaving it in
  // place.
  a.setIP("9.9.9.9", 9);
  EXPECT_FALSE(a.setGlobal(80));
  EXPECT_EQ(text(a), "0.0.0.0:0");
  EXPECT_FALSE(a.setGlobal(80)); // not asked again
  EXPECT_EQ(text(a), "0.0.0.0:80");
  for (const char* path : {"/junk", "/huge", "/closed"}) EXPECT_EQ(echo.server.hits(path), 1) << path;
}

TEST_F(PublicAddress, NoServicesNoAddress) {
  SockAddr a;
  EXPECT_FALSE(a.setGlobal(80));
  EXPECT_FALSE(a.valid());
  EXPECT_EQ(echo.server.connections(), 0);
}

TEST_F(PublicAddress, AServiceThatNeverAnswersIsLeftAfterItsPolls) {
  echo.server.script("/silent", HttpScript().stall());
  echo.server.script("/good", HttpScript(HttpOk("192.0.2.9")));
  SetPublicAddressServices(url("/silent"), url("/good"));
  SockAddr a;
  EXPECT_TRUE(a.setGlobal(5)); // after about 4 s of polls of the first
  EXPECT_EQ(text(a), "192.0.2.9:5");
  // One hit shows that the request did arrive and was not repeated before the next service was
  // tried.
  EXPECT_EQ(echo.server.hits("/silent"), 1);
}

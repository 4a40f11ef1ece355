// Downloads against the test HTTP server: the request on the wire, the
// replies a download takes or refuses, the body forms, large bodies and
// ranges, and the owner's side (stalls, deletion, errors).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/sync_event.h"
#include "http_testing.h"
#include "net/download.h"
#include "net/http_chunks.h"
#include "net/sock_addr.h"
#include "net_testing.h"
#include "platform/net/sockets.h"

using namespace MV;
using MVTest::Body;
using MVTest::Finish;
using MVTest::HttpChunked;
using MVTest::HttpHead;
using MVTest::HttpOk;
using MVTest::HttpScript;
namespace PN = Platform::Net;

namespace {
// The calls of one function made with the socket `fd`, in order, from the log.
std::vector<std::string> DownloadCallsOn(int fd) {
  // A record belongs to the descriptor when its args are that number alone or the number and a
  // space; the space keeps 5 from matching the calls made on 53. The `socket` calls are left out
  // because the descriptor they make is their result, so a number at the start of their args means
  // something else.
  std::vector<std::string> out;
  std::string              prefix = std::to_string(fd);
  for (const Platform::CallRecord& r : PN::Log().records())
    if ((r.args == prefix || r.args.rfind(prefix + " ", 0) == 0) && r.function != "socket") out.push_back(r.function);
  return out;
}
// The descriptor of the last socket made.
int DownloadLastSocket() {
  // The new descriptor is the result of the `socket` call, so logging must be on before the
  // download is created. With no such record the answer is -1.
  auto made = PN::Log().records("socket");
  return made.empty() ? -1 : int(made.back().result);
}
} // namespace

// Compares each request as a whole string, so an added, missing or reordered header line fails. An
// offset of 0 with size -1 asks for everything and sends no Range line. Otherwise the end in the
// line is inclusive: offset 1000 and size 500 give 1000 + 500 - 1 = 1499, and an offset with size
// -1 leaves the end open.
TEST(DownloadRequest, BytesOnTheWire) {
  MVTest::HttpHost host;
  struct Case {
    std::string url;
    Int         offset, size;
    std::string request;
  } cases[] = {
      {"http://files.test/dir/a.bin", 0, -1, "GET /dir/a.bin HTTP/1.1\r\nHost: files.test\r\n\r\n"},
      {"files.test/a.bin", 1000, 500, "GET /a.bin HTTP/1.1\r\nHost: files.test\r\nRange: bytes=1000-1499\r\n\r\n"},
      {"files.test/a.bin", 1000, -1, "GET /a.bin HTTP/1.1\r\nHost: files.test\r\nRange: bytes=1000-\r\n\r\n"},
      {"files.test/a.bin", 0, 10, "GET /a.bin HTTP/1.1\r\nHost: files.test\r\nRange: bytes=0-9\r\n\r\n"},
      // The end of a range is counted past an Int.
      {"files.test/a.bin", 2147483000, 1000,
       "GET /a.bin HTTP/1.1\r\nHost: files.test\r\nRange: bytes=2147483000-2147483999\r\n\r\n"},
      // A space, "#" and "%" escaped, a backslash a slash.
      {"files.test/my file#2 100%\\x.bin", 0, -1, "GET /my%20file%232%20100%25/x.bin HTTP/1.1\r\nHost: files.test\r\n\r\n"},
      // Control characters cannot end the line or add header lines.
      {"files.test/a\r\nX-Injected: 1\x7f\t.bin", 0, -1,
       "GET /a%0D%0AX-Injected:%201%7F%09.bin HTTP/1.1\r\nHost: files.test\r\n\r\n"},
      {"files.test", 0, -1, "GET / HTTP/1.1\r\nHost: files.test\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Taken before the download starts, so the wait below is for this case's request and not for
    // one left by an earlier case.
    size_t   before = host.server.requests().size();
    Download d(c.url.c_str(), c.offset, c.size);
    Finish(d); // 404: only the request matters here
    // An assertion that stops the test, since the next line takes the last request and must find
    // this case's there.
    ASSERT_TRUE(host.server.waitForRequests(before + 1));
    EXPECT_EQ(host.server.requests().back(), c.request);
  }
}

TEST(DownloadRequest, ConnectsToPort80OfTheHost) {
  // The host name resolves to a made-up address, and connects to it are redirected to the port the
  // test server really listens on. The download itself must still ask for port 80.
  MVTest::HttpHost host("port.test", "10.80.0.2");
  host.server.script("/x", HttpScript(HttpOk("x")));
  // Records left by earlier work would spoil the count of lookups below, so the log is emptied
  // before it is switched on.
  PN::Log().clear();
  PN::SetLogging(true);
  Download d("http://port.test/x");
  EXPECT_EQ(Finish(d), DWNL_DONE);
  PN::SetLogging(false);
  auto lookups = PN::Log().records("getaddrinfo");
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].args, "port.test 80");
  auto connects = PN::Log().records("connect");
  ASSERT_GE(connects.size(), 1u);
  // The record names both the address the download asked for and the one it was redirected to, so
  // the port 80 checked here is the download's own choice.
  EXPECT_NE(connects[0].args.find(" 10.80.0.2:80 -> 127.0.0.1:" + std::to_string(host.server.port())), std::string::npos);
}

// Runs one scripted reply per case and checks the end state, then the body and sizes of those that
// succeed. Ranges are inclusive: 1000-1004 is 5 bytes and agrees with a length of 5, while
// 1000-1009 is 10 bytes and is refused with that length. The numeric cases sit at the edge of an
// Int: 2147483648, and 80000000 in hex, are both one more than the largest value.
TEST(DownloadReply, TakenAndRefused) {
  MVTest::HttpHost host;
  const std::string chunkedHead = HttpHead("200 OK", {"Transfer-Encoding: chunked"});
  struct Case {
    const char* name;
    std::string reply;
    Int         offset, size;
    DWNL_STATE  state;
    std::string body = "";
    Int         total = -2; // -2: not checked
  } cases[] = {
      {"ok", HttpOk("hello"), 0, -1, DWNL_DONE, "hello", 5},
      {"empty body", HttpOk(""), 0, -1, DWNL_DONE, "", 0},
      {"not found", HttpHead("404 Not Found", {"Content-Length: 4"}) + "nope", 0, -1, DWNL_ERROR},
      {"an error whose text says OK", HttpHead("500 Not OK", {"Content-Length: 2"}) + "no", 0, -1, DWNL_ERROR},
      {"a code that only contains 200", HttpHead("2000 OK", {"Content-Length: 2"}) + "no", 0, -1, DWNL_ERROR},
      {"moved: downloaded, not followed",
       HttpHead("301 Moved Permanently", {"Location: http://elsewhere.test/", "Content-Length: 5"}) + "moved", 0, -1,
       DWNL_DONE, "moved"},
      {"multiple choices", HttpHead("300 Multiple Choices", {"Content-Length: 3"}) + "one", 0, -1, DWNL_DONE, "one"},
      {"part of a range request",
       HttpHead("206 Partial Content", {"Content-Range: bytes 1000-1004/5000", "Content-Length: 5"}) + "abcde", 1000, 5,
       DWNL_DONE, "abcde", 5000},
      {"part with an unknown total",
       HttpHead("206 Partial Content", {"Content-Range: bytes 1000-1004/*", "Content-Length: 5"}) + "abcde", 1000, 5,
       DWNL_DONE, "abcde", 5},
      {"part to a request for everything",
       HttpHead("206 Partial Content", {"Content-Range: bytes 0-4/5000", "Content-Length: 5"}) + "abcde", 0, -1,
       DWNL_ERROR},
      {"part starting elsewhere",
       HttpHead("206 Partial Content", {"Content-Range: bytes 0-4/5000", "Content-Length: 5"}) + "abcde", 1000, 5,
       DWNL_ERROR},
      {"part without a range", HttpHead("206 Partial Content", {"Content-Length: 5"}) + "abcde", 1000, 5, DWNL_ERROR},
      {"part whose range disagrees with its length",
       HttpHead("206 Partial Content", {"Content-Range: bytes 1000-1009/5000", "Content-Length: 5"}) + "abcde", 1000, 5,
       DWNL_ERROR},
      {"whole resource to a request from an offset", HttpOk("whole"), 1000, -1, DWNL_ERROR},
      {"whole resource to a range from the start", HttpOk("whole"), 0, 3, DWNL_DONE, "whole"},
      {"status line without a code", "HTTP/1.1 OK\r\nContent-Length: 2\r\n\r\nok", 0, -1, DWNL_ERROR},
      {"not HTTP", "ICY 200 OK\r\nContent-Length: 2\r\n\r\nok", 0, -1, DWNL_ERROR},
      {"only a refusing status line", "HTTP/1.1 404 Not Found\r\n\r\n", 0, -1, DWNL_ERROR},
      {"only an accepting status line", "HTTP/1.1 200 OK\r\n\r\nbody", 0, -1, DWNL_DONE, "body", 4},
      {"a length named inside a value",
       HttpHead("200 OK", {"X-Note: Content-Length: 100", "Content-Length: 3"}) + "abc", 0, -1, DWNL_DONE, "abc", 3},
      {"a length only inside a value", HttpHead("200 OK", {"X-Note: Content-Length: 100"}) + "abc", 0, -1, DWNL_DONE,
       "abc", 3},
      {"names in any case", HttpHead("200 OK", {"content-LENGTH:3"}) + "abc", 0, -1, DWNL_DONE, "abc", 3},
      {"duplicate length", HttpHead("200 OK", {"Content-Length: 3", "Content-Length: 3"}) + "abc", 0, -1, DWNL_ERROR},
      {"conflicting lengths", HttpHead("200 OK", {"Content-Length: 3", "Content-Length: 4"}) + "abcd", 0, -1, DWNL_ERROR},
      {"negative length", HttpHead("200 OK", {"Content-Length: -3"}) + "abc", 0, -1, DWNL_ERROR},
      {"length not a number", HttpHead("200 OK", {"Content-Length: 3x"}) + "abc", 0, -1, DWNL_ERROR},
      {"length just above an Int", HttpHead("200 OK", {"Content-Length: 2147483648"}) + "abc", 0, -1, DWNL_ERROR},
      {"length of twenty digits", HttpHead("200 OK", {"Content-Length: 99999999999999999999"}) + "a", 0, -1, DWNL_ERROR},
      {"length and chunking",
       HttpHead("200 OK", {"Content-Length: 5", "Transfer-Encoding: chunked"}) + HttpChunked({"hello"}), 0, -1,
       DWNL_ERROR},
      {"chunked", chunkedHead + HttpChunked({"hello", "abc"}), 0, -1, DWNL_DONE, "helloabc", 8},
      {"chunks 5, 3 and 0", chunkedHead + "5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n", 0, -1, DWNL_DONE, "helloabc", 8},
      {"chunk extensions and trailers", chunkedHead + "5;name=abc\r\nhello\r\n3;x\r\nabc\r\n0\r\nX-Trailer: 1\r\n\r\n", 0,
       -1, DWNL_DONE, "helloabc", 8},
      {"chunk size above an Int", chunkedHead + "80000000\r\nhello", 0, -1, DWNL_ERROR},
      {"chunk size of many digits", chunkedHead + "fffffffffffffffff5\r\nhello", 0, -1, DWNL_ERROR},
      {"chunk sizes adding past an Int", chunkedHead + "7fffffff\r\n" + std::string(70000, 'x'), 0, -1, DWNL_ERROR},
      {"chunk size line without digits", chunkedHead + "\r\nhello\r\n0\r\n\r\n", 0, -1, DWNL_ERROR},
      {"nothing at all", "", 0, -1, DWNL_ERROR},
      {"closed inside the header", "HTTP/1.1 200 OK\r\nContent-Len", 0, -1, DWNL_ERROR},
      {"closed inside a body", HttpHead("200 OK", {"Content-Length: 10"}) + "abcd", 0, -1, DWNL_ERROR},
      {"closed inside a chunked body", chunkedHead + "5\r\nhel", 0, -1, DWNL_ERROR},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own path, so a script set for one case cannot answer another.
    std::string path = "/case" + std::to_string(n++);
    host.server.script(path, HttpScript(c.reply));
    Download d(host.url(path).c_str(), c.offset, c.size);
    ASSERT_EQ(Finish(d), c.state);
    // A refused reply has no body to compare, so the remaining checks are for finished downloads.
    if (c.state != DWNL_DONE) continue;
    EXPECT_EQ(Body(d), c.body);
    // `done` counts bytes of the decoded body and not of the wire: the chunks "hello" and "abc"
    // give 8, without their size lines.
    EXPECT_EQ(d.done(), Int(c.body.size()));
    if (c.total != -2) {
      EXPECT_EQ(d.totalSize(), c.total);
    }
  }
}

// The cuts fall in the middle of a header name, between the last CR and LF of the empty line, and
// inside the body. The third piece therefore completes the header and brings the first body bytes
// in one go.
TEST(DownloadReply, HeaderSplitAcrossReads) {
  MVTest::HttpHost host;
  // Each piece is sent only after the download has read the one before.
  auto readsSoFar = [] {
    size_t n = 0;
    // Reads that failed or found nothing are not counted, because they do not show that a piece
    // has arrived.
    for (const auto& r : PN::Log().records("recv"))
      if (r.result > 0) n++;
    return n;
  };
  // Logging has to be on before the download starts: the server's script waits on counts taken
  // from the log, and without records it would never send the second piece.
  PN::Log().clear();
  PN::SetLogging(true);
  host.server.script("/split", HttpScript("HTTP/1.1 200 OK\r\nConte")
                                   .waitUntil([&] { return readsSoFar() >= 1; })
                                   .send("nt-Length: 5\r\n\r")
                                   .waitUntil([&] { return readsSoFar() >= 2; })
                                   .send("\nhel")
                                   .waitUntil([&] { return readsSoFar() >= 3; })
                                   .send("lo"));
  Download d(host.url("/split").c_str());
  EXPECT_EQ(Finish(d), DWNL_DONE);
  PN::SetLogging(false);
  EXPECT_EQ(Body(d), "hello");
  // Four pieces, each held back until the one before was read, need at least four reads. More are
  // allowed, as a piece may arrive in parts.
  EXPECT_GE(readsSoFar(), 4u);
}

TEST(DownloadReply, HeaderMustFitItsBuffer) {
  MVTest::HttpHost host;
  // A header (with its empty line) of exactly the room the buffer has, and one byte more.
  auto header = [](size_t total) {
    std::string h = HttpHead("200 OK", {"Content-Length: 2", "X-Pad: "});
    // The padding goes in before the last four characters, the line end of X-Pad and the empty
    // line, so it becomes that header's value. `total` must not be less than the unpadded size, or
    // the unsigned subtraction wraps round.
    h.insert(h.size() - 4, std::string(total - h.size(), 'p'));
    return h;
  };
  ASSERT_EQ(header(16383).size(), 16383u);
  // The limit is on the header alone: the body "ok" follows 16383 bytes and is still taken, while
  // 16384 bytes are refused.
  host.server.script("/fits", HttpScript(header(16383) + "ok"));
  host.server.script("/long", HttpScript(header(16384) + "ok"));
  Download fits(host.url("/fits").c_str()), tooLong(host.url("/long").c_str());
  EXPECT_EQ(Finish(fits), DWNL_DONE);
  EXPECT_EQ(Body(fits), "ok");
  EXPECT_EQ(Finish(tooLong), DWNL_ERROR);
}

// With neither a length nor chunking the download does not wait for the server to close; it
// finishes with the body bytes that came into the header buffer. The server here stalls after
// sending, so a download that waited for the end would not finish.
TEST(DownloadReply, WithoutALengthOnlyWhatFitsTheHeaderBuffer) {
  MVTest::HttpHost host;
  // 20000 body bytes are more than the buffer can hold beside the header, so the upper bound below
  // is really put to the test.
  std::string head = "HTTP/1.1 200 OK\r\n\r\n", body(20000, '\0');
  MVTest::FillPattern(reinterpret_cast<uint8_t*>(body.data()), 0, body.size());
  host.server.script("/endless", HttpScript(head + body).stall()); // never closes
  Download d(host.url("/endless").c_str());
  ASSERT_EQ(Finish(d), DWNL_DONE);
  EXPECT_GT(d.size(), 0);
  // The header takes 19 bytes, which leaves room for at most 16383 - 19 = 16364 bytes of body. How
  // much of that arrives depends on the reads, so the test checks bounds and then compares just
  // the part that was received.
  EXPECT_LE(d.size(), Int(16383 - head.size()));
  EXPECT_EQ(d.totalSize(), d.size());
  EXPECT_EQ(d.done(), d.size());
  EXPECT_EQ(Body(d), body.substr(0, size_t(d.size())));
}

TEST(DownloadLifecycle, StalledBodyWaitsForTheOwnerAndDeletionWakesTheWorker) {
  MVTest::HttpHost host;
  host.server.script("/stall", HttpScript(HttpHead("200 OK", {"Content-Length: 100"}) + "abc").stall());
  PN::Log().clear();
  PN::SetLogging(true);
  Download d(host.url("/stall").c_str());
  // Three of the 100 bytes have come and the server sends no more, so from here the worker has
  // nothing to do but wait for the rest.
  ASSERT_TRUE(MVTest::Until([&] { return d.state() == DWNL_DOWNLOAD && d.done() == 3; }));
  // Read before the deletion, while the download's socket is still the last one made.
  int fd = DownloadLastSocket();
  EXPECT_EQ(d.size(), 100);
  d.del(); // returns once the worker has ended: its wait ended with the shutdown
  PN::SetLogging(false);
  EXPECT_EQ(d.state(), DWNL_NONE);
  EXPECT_EQ(d.data(), nullptr);
  EXPECT_EQ(d.size(), 0);
  EXPECT_EQ(d.done(), 0);
  // Shut down first; closed last, after the worker's final call on it.
  std::vector<std::string> calls = DownloadCallsOn(fd);
  ASSERT_FALSE(calls.empty());
  // The system may give a closed descriptor to another socket at once, so a call made after the
  // close could reach a stranger.
  EXPECT_EQ(calls.back(), "closesocket");
  // The order needs no check of its own: there is one closesocket and it is the last call, so a
  // shutdown that is found came before it.
  auto shut = std::find(calls.begin(), calls.end(), "shutdown");
  ASSERT_NE(shut, calls.end());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "closesocket"), 1);
}

// Unlike `del`, `error` sets the state and returns without clearing the download; the worker
// notices and closes the socket itself.
TEST(DownloadLifecycle, ErrorByTheOwnerEndsTheWorker) {
  MVTest::HttpHost host;
  host.server.script("/stall", HttpScript(HttpHead("200 OK", {"Content-Length: 100"}) + "abc").stall());
  PN::Log().clear();
  PN::SetLogging(true);
  Download d(host.url("/stall").c_str());
  ASSERT_TRUE(MVTest::Until([&] { return d.done() == 3; }));
  int fd = DownloadLastSocket();
  // `error` returns false. The state is checked before `wait`, so it must be set by the call
  // itself and not by the worker later.
  EXPECT_FALSE(d.error());
  EXPECT_EQ(d.state(), DWNL_ERROR);
  d.wait(); // the worker ends by itself and closes its socket
  PN::SetLogging(false);
  // The worker's own ending must not replace the state the owner has set.
  EXPECT_EQ(d.state(), DWNL_ERROR);
  std::vector<std::string> calls = DownloadCallsOn(fd);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "closesocket");
}

TEST(DownloadLifecycle, DeletingWhileTheServerIsSilentAndCreatingAgain) {
  MVTest::HttpHost host;
  host.server.script("/silent", HttpScript().stall());
  host.server.script("/ok", HttpScript(HttpOk("second")));
  Download d(host.url("/silent").c_str());
  // Once the request has arrived the connection is known to be up. The state is still
  // DWNL_CONNECT, because it changes only when a reply's header has been read.
  ASSERT_TRUE(host.server.waitForRequests(1));
  EXPECT_EQ(d.state(), DWNL_CONNECT);
  d.create(host.url("/ok").c_str()); // deletes the first, waiting for it
  EXPECT_EQ(Finish(d), DWNL_DONE);
  EXPECT_EQ(Body(d), "second");
  EXPECT_EQ(d.offset(), 0);
}

TEST(DownloadLifecycle, NoHostOrNoServerFails) {
  // An empty list of addresses makes the lookup of this name fail.
  PN::Resolve("nowhere.test", {});
  Download unknown("nowhere.test/a");
  EXPECT_EQ(Finish(unknown), DWNL_ERROR);
  // A port nobody listens on: the connect is refused.
  Socket gone;
  // Listening first gets a port that is really free, and closing the socket leaves it without a
  // listener. The port has to be read before `del`.
  MVTest::Listen(gone);
  int port = gone.port();
  gone.del();
  PN::Resolve("refused.test", {{AF_INET, "10.80.0.9"}});
  PN::Redirect("10.80.0.9", 80, port);
  Download refused("refused.test/a");
  EXPECT_EQ(Finish(refused), DWNL_ERROR);
}

// A connect that never completes: the listener's queue is full, so the
// system drops the download's opening packet and would retry for minutes.
// The owner's del and error each end it at once.
TEST(DownloadLifecycle, AConnectThatHangsEndsWithTheOwner) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in `a` is 0 for the bind, so the system picks a free one, and getsockname then writes
  // it back into `a`.
  socklen_t len = sizeof(a);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
  // These sockets stay in scope to the end of the test, so the places they hold in the queue
  // remain taken through both rounds.
  std::vector<Socket> fill(8); // more than the queue holds, none accepted
  for (Socket& f : fill) {
    // Non-blocking, because the connects that find the queue full would otherwise hang the test
    // itself. Their results are not checked: some may complete and others stay pending.
    ASSERT_TRUE(f.createTcp() && f.block(false));
    f.connect(SockAddr().setLocalFast(ntohs(a.sin_port)));
  }
  PN::Resolve("hang.test", {{AF_INET, "10.80.0.8"}});
  PN::Redirect("10.80.0.8", 80, ntohs(a.sin_port));
  for (bool byError : {false, true}) {
    SCOPED_TRACE(byError ? "error" : "del");
    // Without this the connect logged in the first round would satisfy the wait of the second at
    // once.
    PN::Log().clear();
    PN::SetLogging(true);
    Download d("hang.test/a");
    ASSERT_TRUE(MVTest::Until([&] { return PN::Log().count("connect") > 0; }));
    EXPECT_EQ(d.state(), DWNL_CONNECT);
    std::atomic<bool> ended{false};
    // The owner's call runs on its own thread, so the test can put a time limit on it by watching
    // `ended`.
    std::thread       owner([&] {
      if (byError) {
        d.error();
        // `error` does not wait for the worker, so `wait` is needed to show that the hanging
        // connect has ended too.
        d.wait();
      } else {
        d.del();
      }
      ended = true;
    });
    EXPECT_TRUE(MVTest::Until([&] { return ended.load(); }));
    owner.join();
    PN::SetLogging(false);
    EXPECT_EQ(d.state(), byError ? DWNL_ERROR : DWNL_NONE);
  }
  ::close(listener);
}

// Every call on the download's socket carries something: one connect (its
// outcome shows in the send), and no read that finds nothing before the
// reply is there.
TEST(DownloadRequest, NoCallWithoutInformation) {
  MVTest::HttpHost host;
  host.server.script("/x", HttpScript(HttpOk("body")));
  PN::Log().clear();
  PN::SetLogging(true);
  Download d(host.url("/x").c_str());
  ASSERT_EQ(Finish(d), DWNL_DONE);
  // The state can be seen as done while the worker is still finishing, so its end is awaited
  // before logging goes off.
  d.wait();
  PN::SetLogging(false);
  EXPECT_EQ(Body(d), "body");
  int fd = DownloadLastSocket();
  std::vector<std::string> calls = DownloadCallsOn(fd);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "connect"), 1);
  // The space after the number keeps the descriptor from matching a longer one that begins with
  // the same digits.
  std::string prefix = std::to_string(fd) + " ";
  for (const Platform::CallRecord& r : PN::Log().records("recv")) {
    // Reads on other sockets are skipped, and the loop stops after the first one on this socket. A
    // result of 0 or less there means the worker read before the reply had come.
    if (r.args.rfind(prefix, 0) != 0) continue;
    EXPECT_GT(r.result, 0) << "the first read of the reply found nothing";
    break;
  }
}

TEST(DownloadLifecycle, EveryChangeOfStateSignalsTheEvent) {
  MVTest::HttpHost host;
  // The pause between the two bytes keeps the download unfinished for a while, so the owner has a
  // state to see between connecting and done.
  host.server.script("/a", HttpScript(HttpHead("200 OK", {"Content-Length: 2"}) + "a").pause(20).send("b"));
  SyncEvent changed;
  Download  d;
  // The event is set before `create`, so that the first change of state cannot be missed.
  d.notify(&changed).create(host.url("/a").c_str());
  EXPECT_TRUE(changed.wait(10000));
  // Changes that come close together may share one signal, so the loop looks at the state and does
  // not count signals. The signal must come after the new state can be read; otherwise the loop
  // would see the old state and wait in vain for another.
  DWNL_STATE seen = d.state();
  while (seen != DWNL_DONE) {
    ASSERT_TRUE(changed.wait(10000)) << "state " << int(seen);
    seen = d.state();
  }
  EXPECT_EQ(Body(d), "ab");
}

namespace {
// A chain hook's record: each result in turn, and the thread it came on.
struct DownloadQueue {
  MVTest::HttpHost*        host = nullptr;
  std::vector<std::string> paths; // fetched in order, the first by create
  // Index into `paths` of the download in progress; the hook moves it on.
  size_t                   at = 0;
  // Guards `results` and `at`, which the worker changes in the hook while the test's thread may be
  // calling `count`.
  std::mutex               lock;
  struct Result {
    DWNL_STATE      state;
    Int             status;
    std::string     body;
    std::thread::id thread;
  };
  std::vector<Result> results;

  // Called on the worker when a download has finished or failed. It records the result and then
  // either names the next URL and returns true, or returns false to end the chain.
  static Bool Next(Download& d, Ptr user) {
    DownloadQueue&              q = *static_cast<DownloadQueue*>(user);
    std::lock_guard<std::mutex> guard(q.lock);
    // The result is taken before `next` is called, while the download still describes the one that
    // ended. A failed download is recorded with an empty body.
    q.results.push_back({d.state(), d.status(), d.state() == DWNL_DONE ? Body(d) : "", std::this_thread::get_id()});
    // Moves on first and then compares: with five paths the fifth call makes `at` 5, and the chain
    // ends.
    if (++q.at >= q.paths.size()) return false;
    d.next(q.host->url(q.paths[q.at]).c_str());
    return true;
  }
  size_t count() {
    std::lock_guard<std::mutex> guard(lock);
    return results.size();
  }
};
} // namespace

TEST(DownloadChain, OneWorkerFetchesTheQueuePastAFailure) {
  MVTest::HttpHost host;
  host.server.script("/a", HttpScript(HttpOk("first")));
  host.server.script("/missing", HttpScript(HttpHead("404 Not Found", {"Content-Length: 4"}) + "nope"));
  // Ten bytes are announced and four sent, so this download fails although its status is 200. The
  // missing path fails by its status instead, and the chain must go on after both.
  host.server.script("/cut", HttpScript(HttpHead("200 OK", {"Content-Length: 10"}) + "abcd"));
  host.server.script("/b", HttpScript(HttpHead("200 OK", {"Transfer-Encoding: chunked"}) + HttpChunked({"sec", "ond"})));
  host.server.script("/c", HttpScript(HttpOk("third")));
  DownloadQueue q;
  q.host = &host;
  q.paths = {"/a", "/missing", "/cut", "/b", "/c"};
  SyncEvent changed;
  Download  d;
  // The event and the hook are set before `create` starts the worker, which may use them at once.
  d.notify(&changed).chain(DownloadQueue::Next, &q).create(host.url(q.paths[0]).c_str());
  d.wait(); // the worker ends when the hook has no more
  // `results` is read without the lock from here on, because the worker has ended.
  ASSERT_EQ(q.results.size(), q.paths.size());
  struct Expect {
    DWNL_STATE  state;
    Int         status;
    std::string body;
  } expect[] = {{DWNL_DONE, 200, "first"}, {DWNL_ERROR, 404, ""}, {DWNL_ERROR, 200, ""},
                {DWNL_DONE, 200, "second"}, {DWNL_DONE, 200, "third"}};
  for (size_t i = 0; i < q.paths.size(); i++) {
    SCOPED_TRACE(q.paths[i]);
    EXPECT_EQ(q.results[i].state, expect[i].state);
    EXPECT_EQ(q.results[i].status, expect[i].status);
    EXPECT_EQ(q.results[i].body, expect[i].body);
    EXPECT_EQ(q.results[i].thread, q.results[0].thread); // one worker for all
  }
  // The hook must run on the worker and not on the thread that owns the download.
  EXPECT_NE(q.results[0].thread, std::this_thread::get_id());
  // One request for each path, so the failed ones were not tried again.
  for (const std::string& p : q.paths) EXPECT_EQ(host.server.hits(p), 1) << p;
  // The last result stays for the owner, as without a chain.
  EXPECT_EQ(d.state(), DWNL_DONE);
  EXPECT_EQ(Body(d), "third");
  // A wait of 0 only asks whether the event is already set.
  EXPECT_TRUE(changed.wait(0));
  d.del();
  EXPECT_EQ(d.state(), DWNL_NONE);
}

TEST(DownloadChain, DeletionStopsTheChainAndCreateStartsItAgain) {
  MVTest::HttpHost host;
  host.server.script("/a", HttpScript(HttpOk("a")));
  host.server.script("/stall", HttpScript(HttpHead("200 OK", {"Content-Length: 5"}) + "st").stall());
  DownloadQueue q;
  q.host = &host;
  q.paths = {"/a", "/stall", "/a"};
  Download d;
  d.chain(DownloadQueue::Next, &q).create(host.url(q.paths[0]).c_str());
  // "/a" has a body of one byte, so two bytes done can only belong to the stalled second download;
  // the hook has then run once.
  ASSERT_TRUE(MVTest::Until([&] { return d.done() == 2 && d.state() == DWNL_DOWNLOAD; }));
  d.del(); // wakes the stalled worker; a stopped download is no result
  EXPECT_EQ(q.count(), 1u);
  EXPECT_EQ(host.server.hits("/a"), 1);
  EXPECT_EQ(d.state(), DWNL_NONE);
  // The hook left `at` at 1. Starting at 2, its next call reaches 3, the number of paths, and ends
  // the chain; from 1 it would fetch the third path as well and add another result. The worker has
  // ended, so no lock is needed.
  q.at = 2;
  d.create(host.url("/a").c_str()); // the hook was kept
  d.wait();
  ASSERT_EQ(q.count(), 2u);
  EXPECT_EQ(q.results[1].body, "a");
}

// The limit is inclusive: with 5, five bytes pass and six fail, whether the size comes from a
// length, from chunks or from neither. In the held-back cases the announced size alone must be
// enough: the chunk of 1000 hex is 4096 bytes, of which six are sent.
TEST(DownloadLimit, ABodyOverTheLimitFailsBeforeItIsStored) {
  MVTest::HttpHost host;
  const std::string chunkedHead = HttpHead("200 OK", {"Transfer-Encoding: chunked"});
  struct Case {
    const char* name;
    std::string reply;
    Int         limit;
    DWNL_STATE  state;
  } cases[] = {
      {"a length at the limit", HttpOk("12345"), 5, DWNL_DONE},
      {"a length over it", HttpOk("123456"), 5, DWNL_ERROR},
      {"a length over it, the body held back", HttpHead("200 OK", {"Content-Length: 2147483647"}), 5, DWNL_ERROR},
      {"no limit", HttpOk("123456"), -1, DWNL_DONE},
      {"chunks at the limit", chunkedHead + HttpChunked({"123", "45"}), 5, DWNL_DONE},
      {"chunks over it", chunkedHead + HttpChunked({"123", "456"}), 5, DWNL_ERROR},
      {"a chunk over it, the rest held back", chunkedHead + "1000\r\n" + std::string(6, 'x'), 5, DWNL_ERROR},
      {"no length, at the limit", "HTTP/1.1 200 OK\r\n\r\n12345", 5, DWNL_DONE},
      {"no length, over it", "HTTP/1.1 200 OK\r\n\r\n123456", 5, DWNL_ERROR},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = "/limit" + std::to_string(n++);
    HttpScript  script(c.reply);
    host.server.script(path, c.state == DWNL_ERROR ? script.stall() : script); // the limit, not the server's close
    Download d;
    d.limit(c.limit).create(host.url(path).c_str());
    ASSERT_EQ(Finish(d), c.state);
    // The status stays readable after a refusal, because the header had been read and was
    // accepted.
    EXPECT_EQ(d.status(), 200);
    if (c.state == DWNL_DONE) {
      // The case without a limit has a six-byte body; the other successful ones fill their limit
      // exactly.
      EXPECT_EQ(Body(d).size(), c.limit < 0 ? 6u : size_t(c.limit));
    } else {
      EXPECT_EQ(d.data(), nullptr);
    }
  }
}

// Feeds the stream in two parts, cut at each position in turn. At both ends of the loop one part
// is empty, so feeding no bytes must succeed as well. The extension "ffff" consists of hex digits
// that must not be read as part of the size.
TEST(HttpChunks, EverySplitOfTheStreamDecodesAlike) {
  std::string stream = "5;ext=ffff\r\nhello\r\n1a\r\n" + std::string(26, 'z') + "\r\n0\r\ntrailer: x\r\n\r\n";
  for (size_t cut = 0; cut <= stream.size(); cut++) {
    HttpChunks chunks;
    Memb<Byte> out(HTTP_CHUNK_BLOCK);
    // Carried with `out` and `chunks` from the first feed to the second, so the second continues
    // where the first stopped.
    Int        done = 0;
    auto*      b = reinterpret_cast<const Byte*>(stream.data());
    ASSERT_TRUE(chunks.feed(b, Int(cut), out, done));
    ASSERT_TRUE(chunks.feed(b + cut, Int(stream.size() - cut), out, done));
    ASSERT_TRUE(chunks.finished());
    // The sizes 5 and 1a hex, which is 26, add up to 31; the trailer adds nothing to the body.
    ASSERT_EQ(done, 31);
    std::string got(size_t(out.elms()), '\0');
    out.copyTo(got.data());
    EXPECT_EQ(got, "hello" + std::string(26, 'z'));
  }
}

TEST(HttpChunks, BodiesCrossTheBlocks) {
  std::string data(200000, '\0');
  MVTest::FillPattern(reinterpret_cast<uint8_t*>(data.data()), 7, data.size());
  // Two chunks, of 70000 and 130000 bytes, whose join must not show in the decoded data.
  std::string stream = HttpChunked({data.substr(0, 70000), data.substr(70000)});
  HttpChunks  chunks;
  Memb<Byte>  out(HTTP_CHUNK_BLOCK);
  Int         done = 0;
  ASSERT_TRUE(chunks.feed(reinterpret_cast<const Byte*>(stream.data()), Int(stream.size()), out, done));
  ASSERT_TRUE(chunks.finished());
  std::string got(size_t(out.elms()), '\0');
  out.copyTo(got.data());
  EXPECT_EQ(got, data);
}

TEST(DownloadLarge, WholeBodyInOneBlock) {
  MVTest::HttpHost host;
  const Int SIZE = 256 << 20;
  host.server.serveGenerated("/big", uint64_t(SIZE));
  Download d(host.url("/big").c_str());
  ASSERT_TRUE(MVTest::Until([&] { return d.state() != DWNL_CONNECT; }, 60));
  // The size is already the full length while the body may still be arriving; `done` is what tells
  // how much is there.
  ASSERT_EQ(d.size(), SIZE); // the block exists from the header on
  ASSERT_TRUE(MVTest::Until([&] { return d.state() != DWNL_DOWNLOAD; }, 120));
  ASSERT_EQ(d.state(), DWNL_DONE);
  EXPECT_EQ(d.totalSize(), SIZE);
  std::vector<uint8_t> expect(1 << 20);
  const uint8_t*       got = static_cast<const uint8_t*>(d.data());
  // Compared in steps of 1 << 20 bytes, so the expected data needs no second block of the full
  // size. SIZE is a multiple of the step, so the last comparison ends exactly at the end.
  for (Int at = 0; at < SIZE; at += 1 << 20) {
    MVTest::FillPattern(expect.data(), uint64_t(at), expect.size());
    ASSERT_EQ(std::memcmp(got + at, expect.data(), expect.size()), 0) << "at " << at;
  }
}

TEST(DownloadLarge, RangesEqualTheSource) {
  MVTest::HttpHost host;
  const Int SIZE = 256 << 20, QUARTER = SIZE / 4;
  host.server.serveGenerated("/big", uint64_t(SIZE));
  // `expected` differs from `size` where the source ends first: from SIZE - 10 a request for 100
  // bytes gets 10, and a size of -1 runs to the end, here one quarter.
  struct Range {
    Int offset, size, expected;
  } ranges[] = {{0, QUARTER, QUARTER},          {QUARTER, QUARTER, QUARTER},
                {2 * QUARTER, QUARTER, QUARTER}, {3 * QUARTER, -1, QUARTER},
                {12345, 777777, 777777},         {SIZE - 10, 100, 10}};
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.offset);
    Download d(host.url("/big").c_str(), r.offset, r.size);
    ASSERT_TRUE(MVTest::Until([&] { return d.state() == DWNL_DONE || d.state() == DWNL_ERROR; }, 120));
    ASSERT_EQ(d.state(), DWNL_DONE);
    ASSERT_EQ(d.size(), r.expected);
    // The total is that of the whole resource, while `size` is just the part that was asked for.
    EXPECT_EQ(d.totalSize(), SIZE);
    EXPECT_EQ(d.offset(), r.offset);
    std::vector<uint8_t> expect(size_t(r.expected));
    // The pattern depends on the position in the source, so filling from the range's offset also
    // catches a part taken from the wrong place.
    MVTest::FillPattern(expect.data(), uint64_t(r.offset), expect.size());
    EXPECT_EQ(std::memcmp(d.data(), expect.data(), expect.size()), 0);
  }
}

TEST(DownloadLarge, TheLargestLengthFailsOnlyTheDownload) {
  MVTest::HttpHost host;
  // The largest Int: a block the heap may refuse (the download fails) or give
  // (the server closes after a few bytes: it fails then); the program goes on.
  host.server.script("/huge", HttpScript(HttpHead("200 OK", {"Content-Length: 2147483647"}) + "abc"));
  Download d(host.url("/huge").c_str());
  EXPECT_EQ(Finish(d), DWNL_ERROR);
}

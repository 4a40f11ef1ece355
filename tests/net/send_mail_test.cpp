// Mail to the local SMTP server, played by the test SMTP server: the bytes
// of the dialogue, the message's lines and dots, which reply decides, and a
// server that never answers.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/send_mail.h"
#include "net_testing.h"
#include "testing/engine_text.h"
#include "platform/clock.h"
#include "platform/net/sockets.h"
#include "testing/smtp_server.h"

using namespace MV;
using MVTest::SmtpReply;
namespace PN = Platform::Net;

namespace {
// The local mail server's port 25 leads to the test server.
void MailTo(const MVTest::SmtpServer& server) { PN::Redirect("127.0.0.1", 25, server.port()); }

const std::string MAIL_COMMANDS = "HELO SendMail\r\nMAIL FROM:a@x.test\r\nRCPT TO:b@y.test\r\nDATA\r\n";
} // namespace

TEST(SendMail, TheDialogueOnTheWire) {
  struct Case {
    const char16_t *fromName, *toName, *message;
    // Made of the headers, the converted message and a closing CR LF, dot, CR LF. An empty name
    // drops its whole FROM or TO line. As the closing part brings its own line break, "end\n"
    // becomes "end\r\n" and is followed by "\r\n.\r\n", which shows as an empty line before the
    // dot.
    std::string     data; // from the first header line to the final "."
  } cases[] = {
      {u"Alice", u"Bob", u"line one\r\nline two",
       "FROM:Alice <a@x.test>\r\nTO:Bob <b@y.test>\r\nSUBJECT:Hi\r\nline one\r\nline two\r\n.\r\n"},
      {u"", u"", u"text", "SUBJECT:Hi\r\ntext\r\n.\r\n"},
      {u"Alice", u"", u"text", "FROM:Alice <a@x.test>\r\nSUBJECT:Hi\r\ntext\r\n.\r\n"},
      {u"", u"", u"", "SUBJECT:Hi\r\n\r\n.\r\n"},
      // A line of a single "." is delivered whole; so is a line starting with one.
      {u"", u"", u"a\r\n.\r\nb", "SUBJECT:Hi\r\na\r\n..\r\nb\r\n.\r\n"},
      {u"", u"", u".hidden\r\n..two", "SUBJECT:Hi\r\n..hidden\r\n...two\r\n.\r\n"},
      // Bare line feeds and carriage returns go out as CR LF, dots after them doubled.
      {u"", u"", u"a\n.\nb", "SUBJECT:Hi\r\na\r\n..\r\nb\r\n.\r\n"},
      {u"", u"", u"a\r.\rb", "SUBJECT:Hi\r\na\r\n..\r\nb\r\n.\r\n"},
      {u"", u"", u"a\n\r.b", "SUBJECT:Hi\r\na\r\n\r\n..b\r\n.\r\n"},
      {u"", u"", u"end\n", "SUBJECT:Hi\r\nend\r\n\r\n.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MVTest::Txt(Str(c.message)));
    MVTest::SmtpServer server(MVTest::SmtpAccepting());
    MailTo(server);
    EXPECT_TRUE(SendMail(c.fromName, u"a@x.test", c.toName, u"b@y.test", u"Hi", c.message));
    // The QUIT is part of the comparison below, so the received bytes are read only once the
    // connection has closed.
    ASSERT_TRUE(server.waitForClose());
    EXPECT_EQ(server.received(), MAIL_COMMANDS + c.data + "QUIT\r\n");
    std::vector<std::string> units = server.units();
    // HELO, MAIL, RCPT, DATA, the data block and QUIT. A dot line left undoubled would end the
    // block early and turn the rest of the message into further units.
    ASSERT_EQ(units.size(), 6u);
    EXPECT_EQ(units[4], c.data); // one data block, ended where it should be
  }
}

TEST(SendMail, ConnectsToPort25OfThisMachine) {
  MVTest::SmtpServer server(MVTest::SmtpAccepting());
  MailTo(server);
  // Drops records of earlier tests, so the single connect counted below belongs to this call.
  PN::Log().clear();
  PN::SetLogging(true);
  EXPECT_TRUE(SendMail(u"", u"a@x.test", u"", u"b@y.test", u"Hi", u"x"));
  PN::SetLogging(false);
  auto connects = PN::Log().records("connect");
  ASSERT_EQ(connects.size(), 1u);
  // The record holds the address asked for and the one it was redirected to, so port 25 here comes
  // from SendMail and not from the test.
  EXPECT_NE(connects[0].args.find(" 127.0.0.1:25 -> 127.0.0.1:" + std::to_string(server.port())), std::string::npos);
}

TEST(SendMail, LineBreaksInTheHeadersStopItBeforeConnecting) {
  MVTest::SmtpServer server(MVTest::SmtpAccepting());
  MailTo(server);
  struct Case {
    const char16_t *fromName, *from, *toName, *to, *subject;
  } cases[] = {
      {u"Al\rice", u"a@x.test", u"", u"b@y.test", u"Hi"},   {u"", u"a@x.test\n", u"", u"b@y.test", u"Hi"},
      {u"", u"a@x.test", u"Bob\r\n", u"b@y.test", u"Hi"},   {u"", u"a@x.test", u"", u"b@y.test\r\nRCPT TO:c@z", u"Hi"},
      {u"", u"a@x.test", u"", u"b@y.test", u"Hi\rBcc: c@z"}, {u"", u"a@x.test", u"", u"b@y.test", u"Hi\n"},
  };
  PN::Log().clear();
  PN::SetLogging(true);
  for (const Case& c : cases) EXPECT_FALSE(SendMail(c.fromName, c.from, c.toName, c.to, c.subject, u"message"));
  PN::SetLogging(false);
  // No socket at all, so the refusal comes from checking the values and not from a failed
  // connection.
  EXPECT_EQ(PN::Log().count("socket"), 0u);
  EXPECT_EQ(PN::Log().count("connect"), 0u);
  EXPECT_EQ(server.connections(), 0);
}

TEST(SendMail, TheReplyToTheMessageDecides) {
  // Overwrites replies of the accepting dialogue starting at index from: 0 is the greeting, 1
  // HELO, 2 MAIL, 3 RCPT, 4 DATA and 5 the message. The changes must fit inside that list, since
  // the indexing is unchecked.
  auto script = [](std::vector<SmtpReply> changes, size_t from) {
    std::vector<SmtpReply> r = MVTest::SmtpAccepting();
    for (size_t i = 0; i < changes.size(); i++) r[from + i] = changes[i];
    return r;
  };
  std::vector<SmtpReply> upToData = MVTest::SmtpAccepting();
  // Keeps replies 0 to 4, so the server has nothing left to say once the message arrives.
  upToData.erase(upToData.begin() + 5, upToData.end());
  struct Case {
    const char*            name;
    std::vector<SmtpReply> replies;
    // Two separate outcomes: a message refused with 554 was still sent, giving false and true.
    // With DATA refused, the 250 that follows would make a client that carried on report success,
    // so both must be false.
    bool                   result, messageSent;
  } cases[] = {
      {"accepted", MVTest::SmtpAccepting(), true, true},
      {"refused", script({"554 5.7.1 rejected\r\n"}, 5), false, true},
      {"commands refused, message taken: replies before it are not examined",
       script({"501 no\r\n", "550 no such user\r\n", "354 go ahead\r\n"}, 2), true, true},
      // After a refused DATA the server would take the message's lines as commands.
      {"DATA refused", script({"503 bad sequence\r\n", "250 would be a command's\r\n"}, 4), false, false},
      {"a multi-line greeting", script({"220-mail.test\r\n220-second line\r\n220 ready\r\n"}, 0), true, true},
      {"a multi-line greeting in pieces", script({SmtpReply({"220-mail.test\r\n", "220 ready\r\n"}, 50)}, 0), true, true},
      {"a reply split inside its line", script({SmtpReply({"2", "50 OK\r\n"}, 50)}, 1), true, true},
      {"a multi-line reply to the message", script({SmtpReply({"250-queued\r\n", "250 ok\r\n"}, 50)}, 5), true, true},
      {"a multi-line refusal of the message", script({SmtpReply({"550-no such\r\n", "550 user\r\n"}, 50)}, 5), false, true},
      {"closed after the greeting", {"220 hello\r\n"}, false, false},
      // Greeting to DATA answered: the message goes out and the server closes.
      {"closed before the reply to the message",
       upToData, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MVTest::SmtpServer server(c.replies);
    MailTo(server);
    EXPECT_EQ(SendMail(u"", u"a@x.test", u"", u"b@y.test", u"Subject", u"body"), c.result);
    ASSERT_TRUE(server.waitForClose());
    // The subject header appears only in the message data, so finding it tells whether the client
    // got past DATA.
    EXPECT_EQ(server.received().find("SUBJECT:Subject") != std::string::npos, c.messageSent);
  }
}

TEST(SendMail, NoServerNoMail) {
  Socket gone;
  // Listening and then deleting the socket yields a port number that was just free, so the
  // redirected connection finds no listener.
  MVTest::Listen(gone);
  int port = gone.port();
  gone.del();
  PN::Redirect("127.0.0.1", 25, port);
  EXPECT_FALSE(SendMail(u"", u"a@x.test", u"", u"b@y.test", u"Hi", u"x"));
}

TEST(SendMail, ASilentServerCostsABoundedTimeOnThePlatformClock) {
  MVTest::SmtpServer server({SmtpReply::Silent()});
  MailTo(server);
  // Switched before the thread starts, so the whole wait in SendMail runs on the clock this test
  // moves.
  Platform::ClockManual(true);
  // -1 means still running; the thread stores 1 or 0 when SendMail returns.
  std::atomic<int> result{-1};
  std::thread      mail([&] { result = SendMail(u"", u"a@x.test", u"", u"b@y.test", u"Hi", u"x") ? 1 : 0; });
  // Minutes pass on the platform clock, not in real time.
  bool ended = MVTest::Until([&] {
    // Each poll adds 60 seconds, given in nanoseconds.
    Platform::ClockAdvance(60ull * 1000000000ull);
    return result != -1;
  });
  // The clock stays manual until the thread has finished with it.
  mail.join();
  Platform::ClockManual(false);
  EXPECT_TRUE(ended);
  EXPECT_EQ(result, 0);
  // The connection was made, so the failure comes from the silence after it, and there was no
  // second try.
  EXPECT_EQ(server.connections(), 1);
}

// Checks the conversion on its own, without a server. A CR LF pair counts as one break and a lone
// CR or LF as one each, so "\r\r\n\n" gives three. A dot is doubled only at the start of a line,
// the first line included, which leaves "a.b" unchanged.
TEST(SmtpMessageBody, LineBreaksAndDots) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"", ""},
      {".", ".."},
      {"a.b\r\n.c", "a.b\r\n..c"},
      {"\n.", "\r\n.."},
      {"\r\r\n\n", "\r\n\r\n\r\n"},
      {"x\r", "x\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(MVTest::Txt(Str(SmtpMessageBody(c.in))), c.out) << c.in;
}

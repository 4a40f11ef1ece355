// An SMTP server on 127.0.0.1 for tests, with scripted replies: the first
// reply greets, each later one answers one unit the client sends (a command
// line, or after a reply to "DATA" that begins with "3" the whole message up
// to its line "."). A reply may come in pieces with pauses between them, or
// never. The raw dialogue is recorded; when the script runs out the server
// closes the connection.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/loopback_server.h"

namespace MVTest {
struct SmtpReply {
  std::vector<std::string> pieces; // sent in order, `gapMs` apart
  int                      gapMs = 0;
  bool                     silent = false; // nothing is sent: the server waits for the client to go

  SmtpReply(const char* text) : pieces{text} {}
  SmtpReply(std::vector<std::string> p, int gap) : pieces(std::move(p)), gapMs(gap) {}
  static SmtpReply Silent() {
    SmtpReply r("");
    r.silent = true;
    return r;
  }
};

// Greeting, HELO, MAIL, RCPT, DATA, the message and QUIT all answered as a
// server that takes the mail would.
std::vector<SmtpReply> SmtpAccepting();

class SmtpServer {
 public:
  explicit SmtpServer(std::vector<SmtpReply> replies);
  ~SmtpServer() { stop(); }

  int  port() const { return server_->port(); }
  void stop() { server_->stop(); }
  int  connections() const { return server_->connections(); }

  std::string              received() const; // every byte from the client
  std::vector<std::string> units() const;    // the commands and the message, as received
  std::string              dialogue() const; // "C: " and "S: " entries, one per unit and reply
  bool                     waitForClose() const; // the client went, within 10 s

 private:
  std::vector<SmtpReply>          replies_;
  mutable std::mutex              lock_;
  std::string                     received_, dialogue_;
  std::vector<std::string>        units_;
  bool                            closed_ = false;
  std::unique_ptr<LoopbackServer> server_;

  void serve(int fd);
  bool reply(int fd, const SmtpReply& r);
};
} // namespace MVTest

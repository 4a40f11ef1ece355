/*
 * Plays a script of replies to a client. The LoopbackServer runs serve, which sends the first
 * reply, then cuts the incoming bytes into units and answers each with the next reply. The traffic
 * is recorded under lock_, which is not held while sending, receiving or pausing, so a test can
 * read the record meanwhile.
 */
#include "testing/smtp_server.h"

namespace MVTest {
std::vector<SmtpReply> SmtpAccepting() {
  return {"220 test ESMTP\r\n", "250 test\r\n", "250 OK\r\n", "250 OK\r\n", "354 End data with <CR><LF>.<CR><LF>\r\n",
          "250 OK queued\r\n", "221 Bye\r\n"};
}

SmtpServer::SmtpServer(std::vector<SmtpReply> replies) : replies_(std::move(replies)) {
  server_ = std::make_unique<LoopbackServer>([this](int fd) { serve(fd); });
}

std::string SmtpServer::received() const {
  std::lock_guard<std::mutex> g(lock_);
  return received_;
}
std::vector<std::string> SmtpServer::units() const {
  std::lock_guard<std::mutex> g(lock_);
  return units_;
}
std::string SmtpServer::dialogue() const {
  std::lock_guard<std::mutex> g(lock_);
  return dialogue_;
}
bool SmtpServer::waitForClose() const {
  return server_->waitUntil([&] {
    std::lock_guard<std::mutex> g(lock_);
    return closed_;
  });
}

bool SmtpServer::reply(int fd, const SmtpReply& r) {
  if (r.silent) {
    server_->waitForClose(fd);
    return false;
  }
  for (size_t i = 0; i < r.pieces.size(); i++) {
    if (i && !server_->pause(r.gapMs)) return false;
    {
      std::lock_guard<std::mutex> g(lock_);
      // Recorded before it is sent, so a client that has the piece finds it in the dialogue.
      dialogue_ += "S: " + r.pieces[i];
    }
    if (!server_->sendAll(fd, r.pieces[i])) return false;
  }
  return true;
}

void SmtpServer::serve(int fd) {
  std::string pending, last_reply;
  bool        data_mode = false;
  size_t      next = 0;
  auto        finish = [&] {
    std::lock_guard<std::mutex> g(lock_);
    closed_ = true;
  };
  if (next >= replies_.size() || !reply(fd, replies_[next++])) return finish();
  for (;;) {
    // One unit: a line, or in data mode everything up to the line ".".
    size_t end;
    while ((end = data_mode ? pending.find("\r\n.\r\n") : pending.find('\n')) == std::string::npos) {
      std::string more = server_->receiveSome(fd);
      if (more.empty()) return finish();
      {
        std::lock_guard<std::mutex> g(lock_);
        received_ += more;
      }
      pending += more;
    }
    // The unit keeps its terminator: "QUIT\r\n" has its '\n' at 5, so end is 6. Bytes after it
    // stay in pending for the next unit.
    end += data_mode ? 5 : 1;
    std::string unit = pending.substr(0, end);
    pending.erase(0, end);
    {
      std::lock_guard<std::mutex> g(lock_);
      units_.push_back(unit);
      dialogue_ += "C: " + unit;
    }
    if (next >= replies_.size()) return finish();
    const SmtpReply& r = replies_[next++];
    // Data mode lasts for one unit: the message itself turns it off again.
    data_mode = !data_mode && unit.rfind("DATA", 0) == 0 && !r.silent && !r.pieces.empty() && r.pieces[0][0] == '3';
    if (!reply(fd, r)) return finish();
  }
}
} // namespace MVTest

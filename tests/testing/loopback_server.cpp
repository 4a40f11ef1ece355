/*
 * Runs a TCP listener on loopback: one thread accepts, and each connection gets a thread that runs
 * the handler and then closes the socket. stop() shuts the sockets down, which makes blocked calls
 * return, and then joins the threads. lock_ guards the connection list, and stopping_ makes the
 * helpers that handlers call give up.
 */
#include "testing/loopback_server.h"

#include "testing/wait_until.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace MVTest {
LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(a);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(listener_, 512) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("test server: can't listen on loopback");
  // The port was 0 at bind, which lets the system pick one; getsockname has since filled in the
  // real number.
  port_ = ntohs(a.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
  {
    std::lock_guard<std::mutex> g(lock_);
    if (stopping_.exchange(true)) return;
    // A finished connection is skipped because its descriptor is closed and the number may already
    // be in use elsewhere.
    for (auto& c : conns_)
      if (!c->done) ::shutdown(c->fd, SHUT_RDWR); // ends every read, write and wait of its handler
    wake_.notify_all();
  }
  ::shutdown(listener_, SHUT_RDWR); // ends the accept
  // The acceptor is joined first: after that conns_ can't grow, so it is walked without lock_,
  // which the handlers need to finish.
  acceptor_.join();
  for (auto& c : conns_) c->thread.join();
  conns_.clear();
  ::close(listener_);
}

void LoopbackServer::acceptLoop() {
  for (;;) {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return; // shut down
    }
    std::lock_guard<std::mutex> g(lock_);
    // stop() may already have walked the list; a connection added now would miss its shutdown and
    // could hold up the join.
    if (stopping_) {
      ::close(fd);
      return;
    }
    reap();
    connections_++;
    auto  c = std::make_unique<Conn>();
    Conn* raw = c.get();
    raw->fd = fd;
    conns_.push_back(std::move(c));
    // Started under lock_, so the thread can't mark itself done before raw->thread is set.
    raw->thread = std::thread([this, raw] {
      handler_(raw->fd);
      std::lock_guard<std::mutex> g2(lock_);
      ::close(raw->fd);
      raw->done = true;
    });
  }
}

void LoopbackServer::reap() {
  for (auto it = conns_.begin(); it != conns_.end();) {
    if ((*it)->done) {
      (*it)->thread.join();
      it = conns_.erase(it);
    } else {
      ++it;
    }
  }
}

bool LoopbackServer::sendAll(int fd, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // would end the program by default.
    ssize_t r = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || stopping_) return false;
    sent += size_t(r);
  }
  return true;
}

std::string LoopbackServer::receiveSome(int fd) {
  char buf[65536];
  for (;;) {
    ssize_t r = ::recv(fd, buf, sizeof(buf), 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || stopping_) return "";
    return std::string(buf, size_t(r));
  }
}

bool LoopbackServer::pause(int ms) {
  std::unique_lock<std::mutex> g(lock_);
  wake_.wait_for(g, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
  return !stopping_;
}

bool LoopbackServer::waitUntil(const std::function<bool()>& cond) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (!cond()) {
    if (stopping_ || std::chrono::steady_clock::now() > end) return false;
    pause(1);
  }
  return true;
}

void LoopbackServer::waitForClose(int fd) {
  while (!stopping_) {
    pollfd p{fd, POLLIN, 0};
    // Bytes the client still sends are read and dropped; the 100 ms limit lets the loop look at
    // stopping_ again.
    if (::poll(&p, 1, 100) > 0 && receiveSome(fd).empty()) return;
  }
}
} // namespace MVTest

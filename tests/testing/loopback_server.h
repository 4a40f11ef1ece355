// The base of the test servers: a TCP listener on 127.0.0.1 at a port the
// system chose, one thread that accepts and one thread per connection that
// runs the handler. stop() (and the destructor) ends every connection, also
// one that waits, and joins every thread. Plain system sockets: nothing the
// servers do shows in the engine's call log.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace MVTest {
class LoopbackServer {
 public:
  // Runs on its own thread for every accepted connection; the descriptor is
  // closed after it returns.
  using Handler = std::function<void(int fd)>;

  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int  port() const { return port_; }
  int  connections() const { return connections_; } // accepted so far
  void stop();
  bool stopping() const { return stopping_; }

  // --- for handlers ---
  // Blocks until n bytes were sent; false when the peer went or the server stops.
  bool sendAll(int fd, const std::string& bytes);
  // One read of what is there, waiting for it; "" when the peer closed or the server stops.
  std::string receiveSome(int fd);
  // Sleeps ms, or less when the server stops; false when it stops.
  bool pause(int ms);
  // Until cond holds (true), the server stops or 10 s passed (false).
  bool waitUntil(const std::function<bool()>& cond);
  // Until the peer closes its end or the server stops, reading and dropping what comes.
  void waitForClose(int fd);

 private:
  struct Conn {
    std::thread       thread;
    std::atomic<bool> done{false};
    int               fd = -1;
  };
  Handler                 handler_;
  int                     listener_ = -1, port_ = 0;
  std::atomic<bool>       stopping_{false};
  std::atomic<int>        connections_{0};
  std::thread             acceptor_;
  std::mutex              lock_;
  std::condition_variable wake_;
  std::list<std::unique_ptr<Conn>> conns_;

  void acceptLoop();
  void reap(); // joins the connections that have ended (under lock_)
};
} // namespace MVTest

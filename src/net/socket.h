// Socket: the owner of one system socket handle (-1 when none). Every call
// on a socket without a handle fails at once without reaching the system.
// Waits use poll, so any descriptor number works.
#pragma once
#include "base/memc.h"
#include "base/types.h"

namespace MV {
struct SockAddr;

struct Socket {
  Socket() = default;
  ~Socket() { del(); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  Bool is() const { return _handle != -1; }
  void del(); // closes the handle

  Bool createTcp(); // closes a previous handle first
  Bool createUdp();

  Bool bind(const SockAddr& addr);
  Bool connect(const SockAddr& addr); // blocking unless block(false)
  Bool listen();                      // with the system's largest backlog
  // Closes client's handle and zeroes addr first; the accepted handle goes
  // to client, the peer's address to addr.
  Bool accept(Socket& client, SockAddr& addr);

  // The system's results unchanged: bytes moved, 0 for an orderly close,
  // negative on error (-1 without a handle).
  Int send(CPtr data, Int size);
  Int receive(Ptr data, Int size);
  Int send(const SockAddr& addr, CPtr data, Int size);
  Int receive(SockAddr& addr, Ptr data, Int size);

  // Ends both directions without closing the handle: a call waiting on the
  // socket in another thread returns at once, and every later one fails.
  Bool shutdown();
  Bool block(Bool on); // block(false) makes the calls return at once
  Bool tcpNoDelay(Bool on);
  Bool wait(Int ms);  // readable within ms (0 polls)
  Bool flush(Int ms); // writable within ms
  Int  port() const;  // the local port, 0 when unknown

  Int  handle() const { return _handle; }
  void swap(Socket& other) {
    Int h = _handle;
    _handle = other._handle;
    other._handle = h;
  }

 private:
  Int _handle = -1;
};

// Many sockets waited on at once: each added with what it waits for, then
// one wait that returns as soon as any of them is ready (poll, so a waiting
// thread uses no processor time).
struct SocketWait {
  void clear() { _fds.clear(); }
  // A socket without a handle is passed over.
  void add(const Socket& s, Bool read, Bool write);
  Int  elms() const { return _fds.elms(); }
  // Up to ms (0 polls, negative waits without limit): the number of sockets
  // ready, 0 on time-out, -1 on failure.
  Int wait(Int ms);
  // After a wait: the i-th socket added is ready for what it waited for (or
  // closed or failed).
  Bool ready(Int i) const { return _fds[i].revents != 0; }

 private:
  struct Fd { // laid out as the system's pollfd
    int   fd;
    short events, revents;
  };
  Memc<Fd> _fds;
};

// Once at start-up, before any socket: starts the socket library and keeps
// the local host name (used by SockAddr::setLocal). False when the library
// cannot start.
Bool InitSockets();
// At shut-down.
void ShutSockets();
// The calling thread's last socket call failed only because a non-blocking
// socket had nothing to give or no room to take.
Bool SocketWouldBlock();
// The name kept by InitSockets ("" before it).
CChar8* LocalHostName();
} // namespace MV

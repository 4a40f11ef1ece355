/*
 * Wraps the platform's socket calls around one owned handle and hooks the library's start and stop
 * into the application. InitSockets has to run before any socket is made; it also fills the shared
 * host name buffer that LocalHostName hands out. A Socket gets its handle from createTcp,
 * createUdp or another socket's accept, and del gives it back. Waiting goes through poll, by Ready
 * for one socket and by SocketWait for many.
 */
#include "net/socket.h"

#include <netinet/tcp.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "application/frame_hooks.h"
#include "net/sock_addr.h"
#include "platform/net/sockets.h"

namespace MV {
namespace PN = Platform::Net;

namespace {
const Int HOST_NAME_ELMS = 1025;
Char8     HostName[HOST_NAME_ELMS]; // written once by InitSockets

const sockaddr* Raw(const SockAddr& a) { return static_cast<const sockaddr*>(a.raw()); }
sockaddr*       Raw(SockAddr& a) { return static_cast<sockaddr*>(a.raw()); }

// Readiness of one descriptor within ms.
Bool Ready(Int handle, short events, Int ms) {
  // poll ignores negative descriptors, so without this test the call would sleep for the full ms.
  if (handle == -1) return false;
  PN::WSAPOLLFD p{};
  p.fd = handle;
  p.events = events;
  // poll also reports errors and hang-ups, so true means that the next call has something to tell,
  // not that it will succeed.
  return PN::WSAPoll(&p, 1, ms < 0 ? 0 : ms) > 0;
}
} // namespace

CChar8* LocalHostName() { return HostName; }

Bool SocketWouldBlock() {
  // Ask straight after the failed call, since another socket call may replace the error.
  Int e = PN::WSAGetLastError();
  return e == EAGAIN || e == EWOULDBLOCK;
}

Bool InitSockets() {
  PN::WSADATA data;
  if (PN::WSAStartup(0x202, &data) != 0) return false;
  // The host name comes from a reverse lookup of 127.0.0.1.
  SockAddr local;
  local.setLocalFast(0);
  char service[32];
  // The result is not needed: without a name, setLocal fails later.
  PN::getnameinfo(Raw(local), sizeof(SockAddr), HostName, HOST_NAME_ELMS, service, sizeof(service), NI_NUMERICSERV);
  return true;
}

void ShutSockets() { PN::WSACleanup(); }

// Start-up starts the socket library and shut-down stops it: a program that
// links networking gets both without a word of its own.
[[maybe_unused]] static const Bool SocketHooksRegistered = [] {
  AppHooks.initSockets = InitSockets;
  AppHooks.shutSockets = ShutSockets;
  return true;
}();

void Socket::del() {
  if (_handle != -1) {
    PN::closesocket(_handle);
    // Forgetting the handle makes a second del, such as the destructor's, harmless; the system may
    // already have reused the number for another descriptor.
    _handle = -1;
  }
}

Bool Socket::createTcp() {
  del();
  _handle = PN::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  return is();
}

Bool Socket::createUdp() {
  del();
  _handle = PN::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  return is();
}

Bool Socket::bind(const SockAddr& addr) { return is() && PN::bind(_handle, Raw(addr), sizeof(SockAddr)) == 0; }
Bool Socket::connect(const SockAddr& addr) { return is() && PN::connect(_handle, Raw(addr), sizeof(SockAddr)) == 0; }
Bool Socket::listen() { return is() && PN::listen(_handle, SOMAXCONN) == 0; }

Bool Socket::accept(Socket& client, SockAddr& addr) {
  // The client must be a different object: passing the listening socket itself would close it
  // here.
  client.del();
  std::memset(&addr, 0, sizeof(addr));
  if (!is()) return false;
  int len = sizeof(SockAddr);
  client._handle = PN::accept(_handle, Raw(addr), &len);
  return client.is();
}

// The system may take fewer bytes than size, so a caller with more to send loops, as
// SmtpLink::send does.
Int Socket::send(CPtr data, Int size) { return is() ? PN::send(_handle, data, size, 0) : -1; }
Int Socket::receive(Ptr data, Int size) { return is() ? PN::recv(_handle, data, size, 0) : -1; }

Int Socket::send(const SockAddr& addr, CPtr data, Int size) {
  return is() ? PN::sendto(_handle, data, size, 0, Raw(addr), sizeof(SockAddr)) : -1;
}

Int Socket::receive(SockAddr& addr, Ptr data, Int size) {
  if (!is()) return -1;
  int len = sizeof(SockAddr);
  return PN::recvfrom(_handle, data, size, 0, Raw(addr), &len);
}

Bool Socket::shutdown() { return is() && PN::shutdown(_handle, PN::SD_BOTH) == 0; }

Bool Socket::block(Bool on) {
  if (!is()) return false;
  // FIONBIO takes the opposite sense: block(false) passes 1, block(true) passes 0.
  unsigned long non_blocking = !on;
  return PN::ioctlsocket(_handle, long(FIONBIO), &non_blocking) == 0;
}

Bool Socket::tcpNoDelay(Bool on) {
  if (!is()) return false;
  // With the option on, small writes go out at once instead of being gathered into larger
  // segments.
  Int v = on ? 1 : 0;
  return PN::setsockopt(_handle, IPPROTO_TCP, TCP_NODELAY, &v, 4) == 0;
}

Bool Socket::wait(Int ms) { return Ready(_handle, POLLIN, ms); }
Bool Socket::flush(Int ms) { return Ready(_handle, POLLOUT, ms); }

// SocketWait::wait passes its Fd array off as the system's records, which holds only while size
// and offsets match.
static_assert(sizeof(pollfd) == 8 && offsetof(pollfd, events) == 4 && offsetof(pollfd, revents) == 6);

void SocketWait::add(const Socket& s, Bool read, Bool write) {
  // A skipped socket takes no index: after adding A, a closed B and then C, ready(1) speaks of C.
  if (!s.is()) return;
  Fd& f = _fds.New();
  f.fd = s.handle();
  f.events = short((read ? POLLIN : 0) | (write ? POLLOUT : 0));
  f.revents = 0;
}

Int SocketWait::wait(Int ms) {
  return PN::WSAPoll(reinterpret_cast<PN::WSAPOLLFD*>(_fds.data()), _fds.elms(), ms < 0 ? -1 : ms);
}

// After a bind to port 0 this tells which port the system chose.
Int Socket::port() const {
  if (!is()) return 0;
  SockAddr a;
  std::memset(&a, 0, sizeof(a));
  int len = sizeof(SockAddr);
  if (PN::getsockname(_handle, Raw(a), &len) != 0) return 0;
  return a.port();
}
} // namespace MV

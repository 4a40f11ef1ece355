// Sockets in the shape of WinSock 2, over the POSIX socket calls: handles are
// descriptors (INVALID_SOCKET -1), errors are -1 with the reason in
// WSAGetLastError (an errno value). Windows raises no signal for a send to a
// closed peer, so neither does this layer (MSG_NOSIGNAL); waiting is poll
// (WSAPoll), which has no limit on descriptor numbers.
//
// For tests: a call log (off by default, a server would grow it without
// end), a fault table, a resolver table, a connect redirect table and a
// switch that binds any-address requests to the loopback address only.
#pragma once
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/call_log.h"

namespace Platform::Net {
typedef int SOCKET;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int    SOCKET_ERROR = -1;
typedef pollfd WSAPOLLFD;

struct WSADATA {
  uint16_t wVersion = 0, wHighVersion = 0;
};

// No library to start here: records the version asked for, 0.
int WSAStartup(uint16_t version, WSADATA* data);
int WSACleanup();
// The reason of this thread's last failed call (an errno value).
int WSAGetLastError();

SOCKET socket(int af, int type, int protocol);
int    closesocket(SOCKET s);
int    bind(SOCKET s, const sockaddr* addr, int len);
int    connect(SOCKET s, const sockaddr* addr, int len);
int    listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* addr, int* len);
int    send(SOCKET s, const void* data, int size, int flags);
int    recv(SOCKET s, void* data, int size, int flags);
int    sendto(SOCKET s, const void* data, int size, int flags, const sockaddr* to, int to_len);
int    recvfrom(SOCKET s, void* data, int size, int flags, sockaddr* from, int* from_len);
int    getsockname(SOCKET s, sockaddr* addr, int* len);
// SD_BOTH (2) ends both directions: calls waiting on the socket return at once.
constexpr int SD_BOTH = 2;
int    shutdown(SOCKET s, int how);
// FIONBIO only: *arg non-zero makes the socket non-blocking.
int    ioctlsocket(SOCKET s, long cmd, unsigned long* arg);
int    setsockopt(SOCKET s, int level, int name, const void* value, int len);
// Ready descriptors, 0 on time-out, -1 on error; timeout in ms, negative waits without limit.
int    WSAPoll(WSAPOLLFD* fds, unsigned long count, int timeout);
// The list is always this layer's own: free it with freeaddrinfo below.
int    getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result);
void   freeaddrinfo(addrinfo* list);
int    getnameinfo(const sockaddr* addr, int len, char* host, unsigned long host_len, char* serv,
                   unsigned long serv_len, int flags);
// The address in network order; INADDR_NONE (all bits) for text that is none.
uint32_t inet_addr(const char* text);

// --- test controls ---

// Log off, faults, resolver entries and redirects cleared, loopback binds off.
void Reset();
// Every call is logged while on: function name, arguments as text, result.
void SetLogging(bool on);
CallLog& Log();
// The next `count` calls of `function` ("send", "bind", ...) fail with the errno `error`.
void FailNext(const std::string& function, int count, int error);

struct ResolvedAddress {
  int         family; // AF_INET or AF_INET6
  std::string ip;     // numeric text of that family
};
// getaddrinfo of `name` answers these addresses, in this order, instead of the system's.
void Resolve(const std::string& name, std::vector<ResolvedAddress> addresses);
// A connect to ip:port goes to 127.0.0.1:local_port instead (logged with the original).
void Redirect(const std::string& ip, int port, int local_port);
// On: a bind to 0.0.0.0 binds 127.0.0.1, so no test server is reachable from outside.
void LoopbackBinds(bool on);
} // namespace Platform::Net

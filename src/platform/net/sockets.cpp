/*
 * Puts WinSock-shaped functions over the POSIX socket calls, with hooks for tests. A typical call
 * asks Faulted whether it has to fail, otherwise makes the system call, copies errno to the
 * thread's last_error on failure and records itself through Note. Tests steer it through shared
 * state: connect consults the redirects, bind the loopback switch and getaddrinfo the resolver
 * table. Address lists are built from Node blocks whichever source answered, so they must go back
 * through this layer's freeaddrinfo.
 */
#include "platform/net/sockets.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace Platform::Net {
namespace {
// A successful call does not clear it, so it means something only right after a failure on the
// same thread.
thread_local int last_error = 0;

struct Controls {
  // Guards resolver and redirects; the fault table is used without it.
  std::mutex lock;
  std::map<std::string, std::vector<ResolvedAddress>> resolver;
  std::map<std::pair<uint32_t, uint16_t>, uint16_t> redirects; // (ip, port) in network order -> local port
  FaultTable faults;
};
Controls& Ctl() {
  static Controls c;
  return c;
}
std::atomic<bool> loopback{false};
// Spares each call the table lookup while no test has armed a fault. It stays 1 until Reset, even
// after the armed failures are used up.
std::atomic<int>  faults_armed{0}; // FailNext was called since the last Reset: check the table

bool Faulted(const char* function) {
  if (!faults_armed.load(std::memory_order_relaxed)) return false;
  int64_t error;
  if (!Ctl().faults.shouldFail(function, error)) return false;
  // errno is needed as well: callers turn a fault into -1 and then copy errno to last_error, which
  // would otherwise replace the armed error with an old one.
  errno = int(error);
  last_error = int(error);
  return true;
}

std::string AddrText(const sockaddr* a, int len) {
  if (!a) return "null";
  if (a->sa_family == AF_INET && len >= int(sizeof(sockaddr_in))) {
    sockaddr_in in;
    std::memcpy(&in, a, sizeof(in));
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in.sin_addr, buf, sizeof(buf));
    return std::string(buf) + ":" + std::to_string(ntohs(in.sin_port));
  }
  return "family " + std::to_string(a->sa_family);
}

void Note(const char* function, const std::string& args, int64_t result) {
  Log().add(function, args, result);
}
} // namespace

CallLog& Log() {
  static CallLog log(false);
  return log;
}

void Reset() {
  loopback = false;
  faults_armed = 0;
  Controls& c = Ctl();
  c.faults.clear();
  std::lock_guard<std::mutex> g(c.lock);
  c.resolver.clear();
  c.redirects.clear();
  Log().reset(false);
}

void SetLogging(bool on) { Log().setOn(on); }
void LoopbackBinds(bool on) { loopback = on; }

void FailNext(const std::string& function, int count, int error) {
  // The table is filled before the flag goes up, since Faulted ignores the table until then.
  Ctl().faults.failNext(function, count, error);
  faults_armed = 1;
}

void Resolve(const std::string& name, std::vector<ResolvedAddress> addresses) {
  std::lock_guard<std::mutex> g(Ctl().lock);
  // Replaces an earlier answer for the same name. An empty list makes the name fail with
  // EAI_NONAME.
  Ctl().resolver[name] = std::move(addresses);
}

void Redirect(const std::string& ip, int port, int local_port) {
  std::lock_guard<std::mutex> g(Ctl().lock);
  // The key is in network order to match the raw sockaddr_in fields in connect: on a little-endian
  // machine port 80 is stored as 20480 (0x5000). The target port stays in host order and is
  // converted when used.
  Ctl().redirects[{::inet_addr(ip.c_str()), htons(uint16_t(port))}] = uint16_t(local_port);
}

int WSAStartup(uint16_t version, WSADATA* data) {
  if (Faulted("WSAStartup")) return last_error;
  if (data) data->wVersion = data->wHighVersion = version;
  Note("WSAStartup", std::to_string(version), 0);
  return 0;
}

int WSACleanup() {
  Note("WSACleanup", "", 0);
  return 0;
}

int WSAGetLastError() { return last_error; }

SOCKET socket(int af, int type, int protocol) {
  // Close-on-exec keeps the descriptor out of programs started later with exec.
  SOCKET s = Faulted("socket") ? INVALID_SOCKET : ::socket(af, type | SOCK_CLOEXEC, protocol);
  if (s < 0) last_error = errno;
  Note("socket", std::to_string(af) + " " + std::to_string(type) + " " + std::to_string(protocol), s);
  return s;
}

int closesocket(SOCKET s) {
  // Not repeated on EINTR: Linux has already released the descriptor by then, and a second close
  // could hit one that another thread has just opened.
  int r = Faulted("closesocket") ? -1 : ::close(s);
  if (r < 0) last_error = errno;
  Note("closesocket", std::to_string(s), r);
  return r;
}

int bind(SOCKET s, const sockaddr* addr, int len) {
  sockaddr_in in;
  const sockaddr* use = addr;
  if (loopback && addr && addr->sa_family == AF_INET && len >= int(sizeof(in))) {
    std::memcpy(&in, addr, sizeof(in));
    if (in.sin_addr.s_addr == htonl(INADDR_ANY)) {
      in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      use = reinterpret_cast<const sockaddr*>(&in);
    }
  }
  int r = Faulted("bind") ? -1 : ::bind(s, use, socklen_t(len));
  if (r < 0) last_error = errno;
  // Logs the address asked for, not the loopback one put in its place.
  if (Log().on()) Note("bind", std::to_string(s) + " " + AddrText(addr, len), r);
  return r;
}

int connect(SOCKET s, const sockaddr* addr, int len) {
  std::string args;
  if (Log().on()) args = std::to_string(s) + " " + AddrText(addr, len);
  sockaddr_in in;
  const sockaddr* use = addr;
  if (addr && addr->sa_family == AF_INET && len >= int(sizeof(in))) {
    std::memcpy(&in, addr, sizeof(in));
    // Held for the lookup only; the block ends before the connect, which may wait for long.
    std::lock_guard<std::mutex> g(Ctl().lock);
    auto it = Ctl().redirects.find({in.sin_addr.s_addr, in.sin_port});
    if (it != Ctl().redirects.end()) {
      in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      in.sin_port = htons(it->second);
      use = reinterpret_cast<const sockaddr*>(&in);
      if (Log().on()) args += " -> " + AddrText(use, len);
    }
  }
  int r;
  if (Faulted("connect")) r = -1;
  else
    do r = ::connect(s, use, socklen_t(len));
    while (r < 0 && errno == EINTR);
  if (r < 0) last_error = errno;
  Note("connect", args, r);
  return r;
}

int listen(SOCKET s, int backlog) {
  int r = Faulted("listen") ? -1 : ::listen(s, backlog);
  if (r < 0) last_error = errno;
  Note("listen", std::to_string(s) + " " + std::to_string(backlog), r);
  return r;
}

SOCKET accept(SOCKET s, sockaddr* addr, int* len) {
  // The caller's length is an int and the system's a socklen_t, so it passes through `l` and is
  // written back only on success.
  socklen_t l = len ? socklen_t(*len) : 0;
  SOCKET r;
  // The new descriptor does not inherit close-on-exec from the listening socket, so accept4 has to
  // ask for it.
  if (Faulted("accept")) r = INVALID_SOCKET;
  else
    do r = ::accept4(s, addr, len ? &l : nullptr, SOCK_CLOEXEC);
    while (r < 0 && errno == EINTR);
  if (r < 0) last_error = errno;
  else if (len) *len = int(l);
  if (Log().on()) Note("accept", std::to_string(s) + (r >= 0 ? " " + AddrText(addr, len ? *len : 0) : ""), r);
  return r;
}

// A negative size counts as 0. A signal that arrives before any byte is sent restarts the call; a
// partial count is returned as it is, so the caller must send the rest.
int send(SOCKET s, const void* data, int size, int flags) {
  int r;
  if (Faulted("send")) r = -1;
  else
    do r = int(::send(s, data, size_t(size < 0 ? 0 : size), flags | MSG_NOSIGNAL));
    while (r < 0 && errno == EINTR);
  if (r < 0) last_error = errno;
  if (Log().on()) Note("send", std::to_string(s) + " " + std::to_string(size), r);
  return r;
}

// A result of 0 on a stream socket means the peer has finished sending, or that the size was 0 or
// less.
int recv(SOCKET s, void* data, int size, int flags) {
  int r;
  if (Faulted("recv")) r = -1;
  else
    do r = int(::recv(s, data, size_t(size < 0 ? 0 : size), flags));
    while (r < 0 && errno == EINTR);
  if (r < 0) last_error = errno;
  if (Log().on()) Note("recv", std::to_string(s) + " " + std::to_string(size), r);
  return r;
}

// A null `to` suits a connected socket and is logged as "null".
int sendto(SOCKET s, const void* data, int size, int flags, const sockaddr* to, int to_len) {
  int r;
  if (Faulted("sendto")) r = -1;
  else
    do r = int(::sendto(s, data, size_t(size < 0 ? 0 : size), flags | MSG_NOSIGNAL, to, socklen_t(to_len)));
    while (r < 0 && errno == EINTR);
  if (r < 0) last_error = errno;
  if (Log().on()) Note("sendto", std::to_string(s) + " " + std::to_string(size) + " " + AddrText(to, to_len), r);
  return r;
}

int recvfrom(SOCKET s, void* data, int size, int flags, sockaddr* from, int* from_len) {
  // As in accept, the length goes through a socklen_t and the caller's value stays untouched on
  // failure.
  socklen_t l = from_len ? socklen_t(*from_len) : 0;
  int r;
  if (Faulted("recvfrom")) r = -1;
  else
    do r = int(::recvfrom(s, data, size_t(size < 0 ? 0 : size), flags, from, from_len ? &l : nullptr));
    while (r < 0 && errno == EINTR);
  if (r < 0) last_error = errno;
  else if (from_len) *from_len = int(l);
  if (Log().on()) Note("recvfrom", std::to_string(s) + " " + std::to_string(size), r);
  return r;
}

int getsockname(SOCKET s, sockaddr* addr, int* len) {
  socklen_t l = len ? socklen_t(*len) : 0;
  int r = Faulted("getsockname") ? -1 : ::getsockname(s, addr, &l);
  if (r < 0) last_error = errno;
  else if (len) *len = int(l);
  if (Log().on()) Note("getsockname", std::to_string(s) + (r == 0 ? " " + AddrText(addr, int(l)) : ""), r);
  return r;
}

int ioctlsocket(SOCKET s, long cmd, unsigned long* arg) {
  int r;
  // Other commands, or a null `arg`, fail with EINVAL. It is put in errno so that the common
  // failure line below picks it up.
  if (Faulted("ioctlsocket")) r = -1;
  else if (cmd != long(FIONBIO) || !arg) {
    errno = EINVAL;
    r = -1;
  } else {
    // The system call reads an int while the caller holds an unsigned long, so the flag is reduced
    // to 0 or 1 in a variable of the right size.
    int on = *arg ? 1 : 0;
    r = ::ioctl(s, FIONBIO, &on);
  }
  if (r < 0) last_error = errno;
  if (Log().on())
    Note("ioctlsocket", std::to_string(s) + " " + std::to_string(cmd) + " " + std::to_string(arg ? *arg : 0), r);
  return r;
}

int setsockopt(SOCKET s, int level, int name, const void* value, int len) {
  int r = Faulted("setsockopt") ? -1 : ::setsockopt(s, level, name, value, socklen_t(len));
  if (r < 0) last_error = errno;
  if (Log().on()) {
    int v = 0;
    // Only four-byte values are shown; an option of another size, such as a linger record, is
    // logged as 0.
    if (value && len == 4) std::memcpy(&v, value, 4);
    Note("setsockopt", std::to_string(s) + " " + std::to_string(level) + " " + std::to_string(name) + " " +
                           std::to_string(v), r);
  }
  return r;
}

int shutdown(SOCKET s, int how) {
  // A value that names neither single direction ends both.
  int h = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : SHUT_RDWR;
  int r = Faulted("shutdown") ? -1 : ::shutdown(s, h);
  if (r < 0) last_error = errno;
  if (Log().on()) Note("shutdown", std::to_string(s) + " " + std::to_string(how), r);
  return r;
}

int WSAPoll(WSAPOLLFD* fds, unsigned long count, int timeout) {
  // Not restarted after a signal: the caller gets -1 with EINTR, and calling again with the same
  // timeout waits its full length anew.
  int r = Faulted("WSAPoll") ? -1 : ::poll(fds, nfds_t(count), timeout);
  if (r < 0) last_error = errno;
  // Only the first descriptor and its events are logged, or -1 and 0 for an empty set.
  if (Log().on())
    Note("WSAPoll", std::to_string(count) + " " + std::to_string(fds && count ? fds[0].fd : -1) + " " +
                        std::to_string(fds && count ? fds[0].events : 0) + " " + std::to_string(timeout), r);
  return r;
}

namespace {
// One entry of our own lists: the record and room for its address.
struct Node {
  // ai_addr points at the neighbouring `addr`, so a Node must not be copied or moved once filled.
  addrinfo         info;
  sockaddr_storage addr;
};

addrinfo* NewNode(int family, int socktype, int protocol, const void* addr, size_t len) {
  // The parentheses zero the record, so ai_next is null and the node ends its list until another
  // is linked. `len` must not exceed sockaddr_storage.
  Node* n = new Node();
  std::memcpy(&n->addr, addr, len);
  n->info.ai_family = family;
  n->info.ai_socktype = socktype;
  n->info.ai_protocol = protocol;
  n->info.ai_addrlen = socklen_t(len);
  n->info.ai_addr = reinterpret_cast<sockaddr*>(&n->addr);
  return &n->info;
}

// The table's answer for `node`, or false when the table does not know it.
bool FromTable(const char* node, const char* service, const addrinfo* hints, addrinfo** result, int& r) {
  std::vector<ResolvedAddress> list;
  {
    std::lock_guard<std::mutex> g(Ctl().lock);
    auto it = Ctl().resolver.find(node ? node : "");
    // `result` and `r` are left alone here, and getaddrinfo goes on to ask the system.
    if (it == Ctl().resolver.end()) return false;
    list = it->second;
  }
  // Only numeric services work for table names: "80" gives port 80, "http" gives 0.
  uint16_t port = htons(uint16_t(service ? std::atoi(service) : 0));
  int socktype = hints ? hints->ai_socktype : 0, protocol = hints ? hints->ai_protocol : 0;
  addrinfo*  head = nullptr;
  // `tail` is the link to fill next, first `head` and then the last node's ai_next, which keeps
  // the table's order with no special case for the first node.
  addrinfo** tail = &head;
  for (const ResolvedAddress& a : list) {
    addrinfo* n = nullptr;
    if (a.family == AF_INET) {
      sockaddr_in in{};
      in.sin_family = AF_INET;
      in.sin_port = port;
      // Text that is no address of its family is left out and the rest of the list still counts.
      if (::inet_pton(AF_INET, a.ip.c_str(), &in.sin_addr) == 1) n = NewNode(AF_INET, socktype, protocol, &in, sizeof(in));
    } else if (a.family == AF_INET6) {
      sockaddr_in6 in6{};
      in6.sin6_family = AF_INET6;
      in6.sin6_port = port;
      if (::inet_pton(AF_INET6, a.ip.c_str(), &in6.sin6_addr) == 1)
        n = NewNode(AF_INET6, socktype, protocol, &in6, sizeof(in6));
    }
    if (n) {
      *tail = n;
      tail = &n->ai_next;
    }
  }
  *result = head;
  // A known name without a usable address fails here and is not passed to the system.
  r = head ? 0 : EAI_NONAME;
  return true;
}
} // namespace

int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  if (!result) return EAI_FAIL;
  *result = nullptr;
  int r;
  // The result is EAI_FAIL whatever error was armed; the armed number shows only in
  // WSAGetLastError.
  if (Faulted("getaddrinfo")) r = EAI_FAIL;
  else if (!FromTable(node, service, hints, result, r)) {
    addrinfo* sys = nullptr;
    r = ::getaddrinfo(node, service, hints, &sys);
    if (r == 0) {
      addrinfo** tail = result;
      // Copies the system's list into Nodes so that one free function fits both sources. An entry
      // without an address, or with one too large for a Node, is skipped.
      for (addrinfo* a = sys; a; a = a->ai_next) {
        if (!a->ai_addr || a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        *tail = NewNode(a->ai_family, a->ai_socktype, a->ai_protocol, a->ai_addr, a->ai_addrlen);
        tail = &(*tail)->ai_next;
      }
      ::freeaddrinfo(sys);
    }
  }
  if (Log().on()) Note("getaddrinfo", std::string(node ? node : "null") + " " + (service ? service : "null"), r);
  return r;
}

void freeaddrinfo(addrinfo* list) {
  while (list) {
    // Read before the delete, which takes the link with it.
    addrinfo* next = list->ai_next;
    delete reinterpret_cast<Node*>(list); // info is the first member
    list = next;
  }
}

int getnameinfo(const sockaddr* addr, int len, char* host, unsigned long host_len, char* serv, unsigned long serv_len,
                int flags) {
  // Failures come back as EAI codes; only an armed fault also sets last_error.
  int r = Faulted("getnameinfo") ? EAI_FAIL
                                 : ::getnameinfo(addr, socklen_t(len), host, socklen_t(host_len), serv,
                                                 socklen_t(serv_len), flags);
  if (Log().on()) Note("getnameinfo", AddrText(addr, len) + " " + std::to_string(flags), r);
  return r;
}

uint32_t inet_addr(const char* text) { return ::inet_addr(text ? text : ""); }

// Gives 1 for a parsed address, 0 for bad text or a null pointer and -1 for another family,
// without touching last_error.
int inet_pton(int family, const char* text, void* out) {
  if (family != AF_INET) return -1; // the only family the engine asks for
  if (!text || !out) return 0;
  return ::inet_pton(AF_INET, text, out) == 1 ? 1 : 0;
}
} // namespace Platform::Net

/*
 * Builds, reads, compares and stores an IPv4 address record that the socket calls use as it lies
 * in memory. The port is swapped between host and network order on its way in and out, while the
 * address stays in network order throughout. Setters given an address go through clear, which puts
 * family and padding right before address and port are filled in. Lookup by name and setFrom have
 * the system supply the whole record instead.
 */
#include "net/sock_addr.h"

#include <cstdio>
#include <cstring>

#include "base/text_scan.h"
#include "file/file.h"
#include "net/socket.h"
#include "platform/net/sockets.h"

namespace MV {
namespace PN = Platform::Net;

constexpr UShort FAMILY_INET = 2;

SockAddr::SockAddr() { clear(); }

SockAddr& SockAddr::clear() {
  _family = FAMILY_INET;
  _port   = 0;
  _ip     = 0;
  std::memset(_zero, 0, sizeof(_zero)); // the system's record wants its padding zero
  return *this;
}

Int SockAddr::port() const { return ntohs(_port); }
SockAddr& SockAddr::port(Int port) {
  // Only the low 16 bits are kept: 65537 becomes port 1.
  _port = htons(UShort(port));
  return *this;
}
SockAddr& SockAddr::ip(UInt ip) {
  _ip = ip;
  return *this;
}
SockAddr& SockAddr::ip(const Str8& dotted) {
  _ip = PN::inet_addr(dotted() ? dotted() : "");
  return *this;
}

SockAddr& SockAddr::setIP(UInt ip, Int port) { return clear().ip(ip).port(port); }
SockAddr& SockAddr::setIP(const Str8& dotted, Int port) { return clear().ip(dotted).port(port); }
SockAddr& SockAddr::setLocalFast(Int port) { return setIP(htonl(INADDR_LOOPBACK), port); }
SockAddr& SockAddr::setServer(Int port) { return setIP(htonl(INADDR_ANY), port); }

Bool SockAddr::setHost(const Str& host, Int port) {
  clear();
  Str8     name = host;
  char     service[16];
  addrinfo hints{};
  std::snprintf(service, sizeof(service), "%d", port);
  // Both address families are asked for, so the list may hold IPv6 entries, which the loop below
  // passes over.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = null;
  if (PN::getaddrinfo(name() ? name() : "", service, &hints, &list) != 0) return false;
  Bool found = false;
  // The whole list is walked: the last IPv4 answer is the one kept.
  for (addrinfo* a = list; a; a = a->ai_next)
    if (a->ai_family == AF_INET && a->ai_addr && a->ai_addrlen == sizeof(SockAddr)) {
      // This replaces the whole record, port included; the port is right because it was passed to
      // the lookup as the service text.
      std::memcpy(this, a->ai_addr, sizeof(SockAddr));
      found = true;
    }
  PN::freeaddrinfo(list);
  return found;
}

Bool SockAddr::setLocal(Int port) { return setHost(LocalHostName(), port); }

Bool SockAddr::setFrom(const Socket& socket) {
  if (!socket.is()) return false;
  int len = sizeof(SockAddr);
  return PN::getsockname(socket.handle(), static_cast<sockaddr*>(raw()), &len) == 0;
}

Bool SockAddr::fromText(const Str& text) {
  clear();
  Int colon = -1;
  for (Int i = 0; i < text.length(); i++)
    if (text[i] == u':') {
      colon = i;
      break;
    }
  if (colon < 0) return false;
  Str address = text;
  address.clip(colon);
  port(TextInt(text() + colon + 1));
  ip(Str8(address));
  return true;
}

Str8 SockAddr::ipText() const {
  Byte b[4];
  std::memcpy(b, &_ip, 4);
  char t[16];
  std::snprintf(t, sizeof(t), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return Str8(t);
}

Str SockAddr::asText() const { return Str(ipText()) + ":" + port(); }

Bool SockAddr::save(File& f) const {
  f.cmpUIntV(0);
  f.put(&_ip, 4);
  f.putUShort(UShort(port()));
  return f.writeOK();
}

Bool SockAddr::load(File& f) {
  f.decUIntV(); // any version: the layout never changed
  UInt   ip;
  UShort p;
  // Reading into locals first keeps the old address intact when the file ends early.
  if (!f.get(&ip, 4) || !f.get(&p, 2)) return false;
  setIP(ip, p);
  return true;
}

Int Compare(const SockAddr& a, const SockAddr& b) {
  // The stored bytes as a little-endian number: the last octet weighs most.
  Byte x[4], y[4];
  UInt ia = a.ip(), ib = b.ip();
  std::memcpy(x, &ia, 4);
  std::memcpy(y, &ib, 4);
  UInt va = UInt(x[0]) | UInt(x[1]) << 8 | UInt(x[2]) << 16 | UInt(x[3]) << 24;
  UInt vb = UInt(y[0]) | UInt(y[1]) << 8 | UInt(y[2]) << 16 | UInt(y[3]) << 24;
  if (va != vb) return va < vb ? -1 : 1;
  Int pa = a.port(), pb = b.port();
  return pa < pb ? -1 : pa > pb ? 1 : 0;
}
} // namespace MV

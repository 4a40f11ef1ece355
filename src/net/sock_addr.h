// SockAddr: an IPv4 socket address laid out exactly as the system's 16-byte
// sockaddr_in (family, port and address in network order, 8 zero bytes), so
// it goes to the socket calls as it is.
#pragma once
#include "base/str.h"

namespace MV {
struct File;
struct Socket;

struct SockAddr {
  SockAddr(); // 0.0.0.0, port 0, family 2

  Int       port() const;          // host order
  SockAddr& port(Int port);        // nothing else changes
  UInt      ip() const { return _ip; } // as stored (network order)
  SockAddr& ip(UInt ip);
  SockAddr& ip(const Str8& dotted); // inet_addr of the text

  // Every setter clears the whole record first, so a failed one leaves 0.0.0.0:0.
  SockAddr& setIP(UInt ip, Int port);
  SockAddr& setIP(const Str8& dotted, Int port);
  SockAddr& setLocalFast(Int port); // 127.0.0.1, no name resolution
  SockAddr& setServer(Int port);    // the any-address, for listening
  // Resolves a name or dotted address; the last IPv4 answer is kept.
  Bool setHost(const Str& host, Int port);
  Bool setHttp(const Str& host) { return setHost(host, 80); }
  Bool setFtp(const Str& host) { return setHost(host, 21); }
  Bool setLocal(Int port); // the local host name kept by InitSockets
  // The machine's public address with the port, asked of the echo services
  // once per run (net/public_address.h). False when none is known: 0.0.0.0
  // with port 0 on the first call, with the port on later ones.
  Bool setGlobal(Int port);
  // The local address of the socket; not cleared first.
  Bool setFrom(const Socket& socket);
  // "a.b.c.d:port"; false without a colon. Text before the colon that is no
  // address gives 255.255.255.255, and still true.
  Bool fromText(const Str& text);

  Bool valid() const { return _ip != 0; }
  Str8 ipText() const; // the four bytes in stored order
  Str  asText() const; // ipText + ":" + port

  // UIntV 0, the 4 address bytes, the port as 2 little-endian bytes.
  Bool save(File& f) const;
  // Any version is accepted; false (and nothing changed) when the bytes are not there.
  Bool load(File& f);

  // The raw record for the socket calls.
  const void* raw() const { return this; }
  void*       raw() { return this; }

 private:
  UShort _family;
  UShort _port; // network order
  UInt   _ip;   // network order
  Byte   _zero[8];

  SockAddr& clear();
};
static_assert(sizeof(SockAddr) == 16, "the system's IPv4 socket address");

// The address read as a little-endian UInt (so the last octet weighs most),
// then the port: -1, 0 or 1.
Int Compare(const SockAddr& a, const SockAddr& b);
inline Bool operator==(const SockAddr& a, const SockAddr& b) { return Compare(a, b) == 0; }
inline Bool operator!=(const SockAddr& a, const SockAddr& b) { return Compare(a, b) != 0; }
} // namespace MV

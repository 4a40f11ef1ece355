// FastConnection: a UDP endpoint for single datagrams of up to 64 KiB,
// optionally enciphered, counting the bytes it moved.
//
// A cipher is applied to every datagram at position 0, so with a stream
// cipher the same key stream covers each datagram: datagrams are obfuscated,
// not secret. Peers rely on this form; use a Connection for secrecy.
#pragma once
#include "net/socket.h"

namespace MV {
struct File;
struct Secure;
struct SockAddr;

constexpr Int FAST_CONNECTION_MAX = 65536; // bytes of one datagram

struct FastConnection {
  FastConnection() = default;
  ~FastConnection() { del(); }

  // Binds the any-address at port, or for -1 at the first port that binds
  // counting down from 65535; non-blocking. Counters restart at 0.
  Bool create(Int port);
  void del() { _socket.del(); }

  // One datagram; above FAST_CONNECTION_MAX bytes false without a call.
  // True when the whole size went out.
  Bool send(const SockAddr& addr, CPtr data, Int size, Secure* secure = null);
  Bool send(const SockAddr& addr, File& f, Secure* secure = null); // from f's position to its end
  // One waiting datagram into the buffer, not deciphered: its size, or a
  // negative value when none is waiting.
  Int  receive(SockAddr& addr, Byte (&data)[FAST_CONNECTION_MAX]);

  Int port() const { return _socket.port(); }
  I64 sent() const { return _sent; }
  I64 received() const { return _received; }

 private:
  I64    _sent = 0, _received = 0;
  Socket _socket;
};

// Binds the socket to the any-address at port, or for -1 scans down from 65535.
Bool BindServerPort(Socket& socket, Int port);
} // namespace MV

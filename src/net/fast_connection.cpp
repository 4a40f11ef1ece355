/*
 * Exchanges single UDP datagrams of up to FAST_CONNECTION_MAX bytes over a non-blocking socket,
 * and totals the bytes moved in _sent and _received. Both send overloads end in the same socket
 * call.
 */
#include "net/fast_connection.h"

#include "base/secure.h"
#include "file/file.h"
#include "net/sock_addr.h"

namespace MV {
Bool BindServerPort(Socket& socket, Int port) {
  SockAddr addr;
  if (port != -1) return socket.bind(addr.setServer(port));
  for (Int p = 65535; p >= 0; p--)
    if (socket.bind(addr.setServer(p))) return true;
  return false;
}

Bool FastConnection::create(Int port) {
  del();
  _sent = _received = 0;
  if (!_socket.createUdp() || !BindServerPort(_socket, port) || !_socket.block(false)) {
    del();
    return false;
  }
  return true;
}

Bool FastConnection::send(const SockAddr& addr, CPtr data, Int size, Secure* secure) {
  if (size < 0 || size > FAST_CONNECTION_MAX) return false;
  Byte buffer[FAST_CONNECTION_MAX];
  // Enciphering goes into the local buffer, so the caller's data stays unchanged.
  if (secure && size) {
    secure->secure(buffer, data, UInt(size), 0);
    data = buffer;
  }
  Int r = _socket.send(addr, data, size);
  if (r > 0) _sent += r;
  // An empty datagram succeeds when the socket returns 0; the total is then untouched.
  return r == size;
}

Bool FastConnection::send(const SockAddr& addr, File& f, Secure* secure) {
  I64 left = f.left();
  if (left < 0 || left > FAST_CONNECTION_MAX) return false;
  Byte buffer[FAST_CONNECTION_MAX];
  if (!f.get(buffer, Int(left))) return false;
  // Already enciphered in place here, so the call below passes no cipher; a second pass would
  // alter the bytes again.
  if (secure && left) secure->secure(buffer, buffer, UInt(left), 0);
  return send(addr, buffer, Int(left));
}

Int FastConnection::receive(SockAddr& addr, Byte (&data)[FAST_CONNECTION_MAX]) {
  Int r = _socket.receive(addr, data, FAST_CONNECTION_MAX);
  if (r > 0) _received += r;
  return r;
}
} // namespace MV

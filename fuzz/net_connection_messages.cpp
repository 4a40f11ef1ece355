// The message connection's reader, fed by a peer over loopback TCP.
// Input: the first byte chooses the stage, the rest is what the peer sends.
//   even: right after the connection was accepted (its handshake awaited),
//         the bytes in the clear;
//   odd:  after the peer's own handshake, the bytes enciphered at the
//         running position as a real peer would.
// Whatever arrives, the connection must end up closed or idle, never crash,
// read out of bounds, hang or allocate beyond what was sent; before the
// handshake it holds no more than a handshake and one read's bytes.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/connection.h"
#include "net/connection_cipher.h"
#include "net/sock_addr.h"
#include "net/socket.h"

using namespace MV;

namespace {
Socket& Listener() {
  static Socket* l = [] {
    Socket* s = new Socket;
    if (!s->createTcp() || !s->bind(SockAddr().setLocalFast(0)) || !s->listen()) __builtin_trap();
    return s;
  }();
  return *l;
}

// Exactly n bytes from a blocking socket.
bool ReadAll(Socket& s, Byte* out, int n) {
  for (int got = 0; got < n;) {
    int r = s.receive(out + got, n - got);
    if (r <= 0) return false;
    got += r;
  }
  return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool       connected = data[0] & 1;
  Socket&    listener = Listener();
  Socket     peer;
  Connection conn;
  if (!peer.createTcp() || !peer.connect(SockAddr().setLocalFast(listener.port()))) return 0;
  if (!conn.serverAcceptClient(listener)) return 0;
  Byte hello[42];
  if (!ReadAll(peer, hello, 42)) return 0;

  ConnectionCipher cipher;
  if (connected) {
    cipher.randomize();
    Byte answer[42] = {41, 0, 'M', 'V', 'N', 'C', 1, 0, 0, 0};
    for (int i = 0; i < 16; i++) answer[10 + i] = cipher.addKey[i], answer[26 + i] = cipher.xorKey[i];
    if (peer.send(answer, 42) != 42 || !cipher.derive(hello + 10)) return 0;
    conn.receive(1000);
    if (conn.state() != CONNECT_CONNECTED) __builtin_trap();
  }

  std::vector<Byte> wire(data + 1, data + size);
  if (connected) cipher.secure64(wire.data(), wire.data(), UInt(wire.size()), 0);
  peer.block(false);
  size_t sent = 0;
  // Interleaved, so that inputs larger than the socket buffers get through.
  for (int rounds = 0; rounds < 100000; rounds++) {
    if (sent < wire.size()) {
      int r = peer.send(wire.data() + sent, int(wire.size() - sent));
      if (r > 0) sent += size_t(r);
      if (sent == wire.size()) shutdown(peer.handle(), SHUT_WR);
    } else if (rounds == 0) {
      shutdown(peer.handle(), SHUT_WR);
    }
    if (conn.state() != CONNECT_HANDSHAKE && conn.state() != CONNECT_CONNECTED) break;
    conn.receive(sent == wire.size() ? 100 : 0);
    if (conn.state() == CONNECT_HANDSHAKE && conn.buffered() > 256 + 65536) __builtin_trap();
  }
  // Everything sent has been taken: the peer's end of file closes the connection.
  if (conn.state() == CONNECT_HANDSHAKE || conn.state() == CONNECT_CONNECTED) __builtin_trap();
  return 0;
}

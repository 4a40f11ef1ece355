// A download reading a server's reply: over loopback TCP a peer answers the
// download's request with the input's bytes and closes. The first byte
// chooses the request (bits 0-1: the whole resource, a range from 0, a range
// from 1000, everything from 1000). Whatever arrives, the download must end
// done or failed, never crash, hang or take more memory than the reply names
// (at most an Int of body).
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/download.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "platform/net/sockets.h"

using namespace MV;

namespace {
Socket& HttpFuzzListener() {
  static Socket* l = [] {
    Socket* s = new Socket;
    if (!InitSockets() || !s->createTcp() || !s->bind(SockAddr().setLocalFast(0)) || !s->listen()) __builtin_trap();
    // The download's port 80 of this machine is the listener.
    Platform::Net::Redirect("127.0.0.1", 80, s->port());
    return s;
  }();
  return *l;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const Int offsets[4] = {0, 0, 1000, 1000}, sizes[4] = {-1, 100, 50, -1};
  Socket&  listener = HttpFuzzListener();
  Int      mode = data[0] & 3;
  Download d("127.0.0.1/fuzz", offsets[mode], sizes[mode]);
  Socket   peer;
  SockAddr from;
  if (!listener.accept(peer, from)) __builtin_trap();
  // The request, up to its empty line.
  char request[4096];
  Int  have = 0;
  while (have < Int(sizeof(request)) && !(have >= 4 && !std::memcmp(request + have - 4, "\r\n\r\n", 4))) {
    Int r = peer.receive(request + have, Int(sizeof(request)) - have);
    if (r <= 0) break;
    have += r;
  }
  for (size_t sent = 1; sent < size;) {
    Int r = peer.send(data + sent, Int(size - sent));
    if (r <= 0) break;
    sent += size_t(r);
  }
  peer.del(); // the close ends every body that waits for more
  d.wait(-1);
  DWNL_STATE s = d.state();
  if (s != DWNL_DONE && s != DWNL_ERROR) __builtin_trap();
  if (s == DWNL_DONE && (d.size() < 0 || d.done() != d.size() || (d.size() > 0 && !d.data()))) __builtin_trap();
  return 0;
}

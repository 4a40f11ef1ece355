// The UDP connection's reader: any datagram a peer sends arrives whole (up
// to what one IPv4 datagram carries), is counted, and deciphers at position 0.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/secure.h"
#include "net/fast_connection.h"
#include "net/sock_addr.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FastConnection* from = nullptr;
  static FastConnection* to = nullptr;
  static Secure          key(3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4, 3, 3, 8, 3, 2, 7,
                             9, 5);
  if (!from) {
    from = new FastConnection;
    to = new FastConnection;
    if (!from->create(0) || !to->create(0)) __builtin_trap();
  }
  if (size > 65507) size = 65507; // the largest IPv4 datagram over loopback
  SockAddr dest;
  dest.setLocalFast(to->port());
  bool ciphered = size && (data[0] & 1);
  if (!from->send(dest, data, int(size), ciphered ? &key : nullptr)) return 0;

  static Byte buf[FAST_CONNECTION_MAX];
  SockAddr    sender;
  I64         before = to->received();
  Int         r = -1;
  for (int tries = 0; tries < 1000 && r < 0; tries++) r = to->receive(sender, buf);
  if (r != Int(size) || to->received() != before + (r > 0 ? r : 0) || sender.port() != from->port()) __builtin_trap();
  if (ciphered) key.unsecure(buf, buf, UInt(r), 0);
  if (size && std::memcmp(buf, data, size)) __builtin_trap();
  return 0;
}

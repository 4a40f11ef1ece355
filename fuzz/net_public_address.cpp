// The public address query's reader of an echo service's answer: any bytes
// give an address or none, and never 0.0.0.0 or 255.255.255.255.
#include <cstddef>
#include <cstdint>

#include "net/public_address.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  UInt ip = 7;
  Bool ok = PublicAddressFromAnswer(data, Int(size), ip);
  if (ok ? ip == 0 || ip == 0xFFFFFFFFu : ip != 0) __builtin_trap();
  return 0;
}

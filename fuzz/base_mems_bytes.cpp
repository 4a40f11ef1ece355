// The byte array's reader: an Int count, then the bytes. A count the input
// cannot hold must fail without allocating for it, and leave the array empty.
#include <cstddef>
#include <cstdint>

#include "base/mems.h"
#include "file/file.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  File       f(data, UInt(size));
  Mems<Byte> m;
  m.setNum(3); // something to lose
  Bool ok = m.load(f);
  if (!ok && m.elms()) __builtin_trap();
  if (ok && (size < 4 || UInt(m.elms()) != size - 4 - UInt(f.left()))) __builtin_trap();
  return 0;
}

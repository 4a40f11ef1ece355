// A pak stored in the repository, as the server loads it to answer pak
// requests: the first byte's lowest bit says whether the stored version is
// a compression container, the rest is the version file. It must load as a
// whole pak or not at all, within the size allowed, never crash.
#include <cstddef>
#include <cstdint>

#include "file/file.h"
#include "file/pak.h"
#include "net/version_control_pak.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const I64  LIMIT = 1 << 20;
  File       stored(data + 1, UInt(size - 1));
  Pak        pak;
  Mems<Byte> memory;
  if (!VcLoadPak(stored, data[0] & 1, pak, memory, LIMIT)) {
    if (pak.files()) __builtin_trap();
    return 0;
  }
  if (memory.elms() > LIMIT) __builtin_trap();
  for (Int i = 0; i < pak.files(); i++) pak.find(pak.fullName(i), true);
  return 0;
}

// The compression container: any bytes as a container (current and legacy
// forms, every method), then the input itself compressed with the method
// and level its first two bytes pick, which must decompress to itself.
#include <cstring>

#include "file/file.h"
#include "fuzz_util.h"
#include "misc/compress.h"

using namespace MV;

namespace {
// A caller bounds what it inflates in memory (the pak by its table): larger
// announced sizes are decoded into a sink, which holds nothing.
constexpr Long MEMORY_BOUND = Long(64) << 20;

void Inflate(const uint8_t* data, size_t size) {
  File src(data, UInt(size));
  Long raw = DecompressedSize(src);
  FUZZ_CHECK(src.pos() == 0);
  File dest;
  if (raw >= 0 && raw <= MEMORY_BOUND) dest.writeMem();
  else FUZZ_CHECK(dest.writeTry(u"/dev/null"));
  I64 start = dest.pos();
  if (Decompress(src, dest) && dest.type() == FILE_MEMB) FUZZ_CHECK(dest.size() - start == raw);
}

void RoundTrip(const uint8_t* data, size_t size) {
  if (size < 2) return;
  COMPRESS_TYPE method = COMPRESS_TYPE(data[0] % COMPRESS_NUM);
  Int           level = data[1] % 10;
  File          raw(data + 2, UInt(size - 2)), packed, back;
  packed.writeMem();
  FUZZ_CHECK(Compress(raw, packed, method, level, false));
  packed.pos(0);
  FUZZ_CHECK(DecompressedSize(packed) == Long(size - 2));
  back.writeMem();
  FUZZ_CHECK(Decompress(packed, back));
  FUZZ_CHECK(packed.end());
  FUZZ_CHECK(back.size() == I64(size - 2));
  raw.pos(0);
  FUZZ_CHECK(raw.equal(back));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  Inflate(data, size);
  RoundTrip(data, size);
  return 0;
}

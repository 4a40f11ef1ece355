// Inside the compression container: the methods and their shared helpers.
#pragma once
#include <cstddef>
#include <cstdlib>

#include "base/types.h"

namespace MV {
struct File;

// A scratch block whose size comes from data: a failed allocation is a
// failed decompression, not the end of the program.
struct ScratchBuf {
  explicit ScratchBuf(size_t size) : data(size ? static_cast<Byte*>(std::malloc(size)) : null), size(size) {}
  ~ScratchBuf() { std::free(data); }
  ScratchBuf(const ScratchBuf&) = delete;
  ScratchBuf& operator=(const ScratchBuf&) = delete;
  Bool ok() const { return data || !size; }

  Byte*  data;
  size_t size;
};

// Encoders read src from its position to its end; decoders are given the
// announced raw size and produce exactly that many bytes or fail.
Bool ZLIBEncode(File& src, File& dest, Int level);
Bool ZLIBDecode(File& src, File& dest, UInt raw_size); // src narrowed to the packed data
Bool LZMAEncode(File& src, File& dest, Int level, Bool multi_threaded, UInt raw_size);
Bool LZMADecode(File& src, File& dest, UInt raw_size); // src narrowed to the packed data
Bool SnappyEncode(File& src, File& dest, UInt raw_size);
Bool SnappyDecode(File& src, File& dest, UInt packed_size, UInt raw_size);
Bool RLEEncode(File& src, File& dest, UInt raw_size);
Bool RLEDecode(File& src, File& dest, UInt packed_size, UInt raw_size);
} // namespace MV

// snappy: one block of the whole input, through its C interface; into block
// memory through its scattered-output call.
#include <snappy-c.h>
#include <snappy.h>
#include <sys/uio.h>

#include <climits>
#include <vector>

#include "file/file.h"
#include "misc/compress_methods.h"

namespace MV {
Bool SnappyEncode(File& src, File& dest, UInt raw_size) {
  ScratchBuf in(raw_size);
  if (!in.ok() || !GetAll(src, in.data, raw_size)) return false;
  ScratchBuf out(snappy_max_compressed_length(raw_size));
  if (!out.ok()) return false;
  size_t size = out.size;
  return snappy_compress(reinterpret_cast<const char*>(in.data), raw_size, reinterpret_cast<char*>(out.data), &size) ==
             SNAPPY_OK &&
         PutAll(dest, out.data, size);
}

Bool SnappyDecode(File& src, File& dest, UInt packed_size, UInt raw_size) {
  if (I64(packed_size) > src.left()) return false; // truncated: allocate nothing
  // Packed bytes that lie in memory are decoded where they are.
  const Byte* at = src.takeInPlace(Int(packed_size));
  ScratchBuf  in(at ? 0 : packed_size);
  if (!at) {
    if (!in.ok() || !GetAll(src, in.data, packed_size)) return false;
    at = in.data;
  }
  const char* packed = reinterpret_cast<const char*>(at);
  // The block must announce exactly the raw size, and no more than its bytes
  // can make (an element of 3 bytes copies at most 64), before any output
  // memory is taken. The decoder itself refuses a malformed block: no
  // separate validation pass over it.
  size_t length;
  if (snappy_uncompressed_length(packed, packed_size, &length) != SNAPPY_OK || length != raw_size ||
      length > U64(packed_size) * 22)
    return false;
  // Block memory (where pak entries and most callers inflate) is written
  // where it lies, piece by piece: no buffer of the whole output, no copy.
  if (Int n = length <= UInt(INT_MAX) ? dest.piecesInPlace(Int(length)) : 0) {
    std::vector<Byte*>        pieces(static_cast<size_t>(n));
    std::vector<Int>          sizes(static_cast<size_t>(n));
    std::vector<struct iovec> iov(static_cast<size_t>(n));
    if (dest.roomInPlace(Int(length), pieces.data(), sizes.data(), n) == n) {
      for (Int i = 0; i < n; i++) iov[size_t(i)] = {pieces[size_t(i)], size_t(sizes[size_t(i)])};
      if (!snappy::RawUncompressToIOVec(packed, packed_size, iov.data(), iov.size())) {
        dest.dropInPlace(Int(length));
        return false;
      }
      dest.putInPlace(Int(length));
      return true;
    }
  }
  ScratchBuf out(length);
  if (!out.ok()) return false;
  size_t size = length;
  return snappy_uncompress(packed, packed_size, reinterpret_cast<char*>(out.data), &size) == SNAPPY_OK &&
         size == raw_size && PutAll(dest, out.data, size);
}
} // namespace MV

// snappy: one block of the whole input, through its C interface; straight
// into block memory when the output fits in one block.
#include <snappy-c.h>
#include <snappy.h>

#include <climits>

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
  // Output that fits in the destination's current block memory is decoded
  // where it lies: no buffer of the whole output, no copy. Output spread over
  // several blocks goes through one buffer and a copy: snappy's
  // scattered-output decoder takes 1.8 times the instructions of its flat one
  // (measured on 16 MiB), more than the copy costs.
  if (length <= UInt(INT_MAX) && dest.piecesInPlace(Int(length)) == 1) {
    Byte* piece;
    Int   piece_size;
    if (dest.roomInPlace(Int(length), &piece, &piece_size, 1) == 1) {
      if (!snappy::RawUncompress(packed, packed_size, reinterpret_cast<char*>(piece))) {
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

// snappy: one block of the whole input, through its C interface.
#include <snappy-c.h>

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
  ScratchBuf in(packed_size);
  if (!in.ok() || !GetAll(src, in.data, packed_size)) return false;
  const char* packed = reinterpret_cast<const char*>(in.data);
  // The block must be whole and announce exactly the raw size before any
  // output memory is taken.
  size_t length;
  if (snappy_validate_compressed_buffer(packed, packed_size) != SNAPPY_OK ||
      snappy_uncompressed_length(packed, packed_size, &length) != SNAPPY_OK || length != raw_size)
    return false;
  ScratchBuf out(length);
  if (!out.ok()) return false;
  size_t size = length;
  return snappy_uncompress(packed, packed_size, reinterpret_cast<char*>(out.data), &size) == SNAPPY_OK &&
         size == raw_size && PutAll(dest, out.data, size);
}
} // namespace MV

// The compression container: a header naming the method and both sizes,
// then the method's data. Current form: cmpUIntV 0, the method byte, the raw
// size (cmpUIntV), the packed size (UInt), the data. The legacy form
// (tag 0x43, 4 reserved bytes, method 0-2, UInt sizes) is read too.
#pragma once
#include "base/str.h"

namespace MV {
struct File;

enum COMPRESS_TYPE : Byte {
  COMPRESS_NONE,   // stored
  COMPRESS_ZLIB,   // a zlib stream
  COMPRESS_LZMA,   // 5 property bytes, then an LZMA stream with an end marker
  COMPRESS_SNAPPY, // one snappy block
  COMPRESS_RLE,    // the engine's run-length tokens
  COMPRESS_NUM,
};

// Everything from src's position to its end into a container at dest's
// position. level is clamped to 0-9 (zlib, LZMA); multi_threaded asks LZMA
// for two encoder threads where the processor has more than one core.
// A failure leaves a partial container in dest.
Bool Compress(File& src, File& dest, COMPRESS_TYPE type, Int level, Bool multi_threaded);
// A container at src's position into dest's position. Any damage (unknown
// form or method, truncation, corrupt data, an output of another size than
// announced) gives false, leaving what was produced so far in dest.
Bool Decompress(File& src, File& dest);
// The raw size announced by the header at src's position, or -1 when there
// is no complete header of either form; src's position is restored.
Long DecompressedSize(File& src);

// False for the extensions (without the dot, any case) of formats that are
// compressed already.
Bool Compressable(const Str& ext);

// One-shot zlib over memory blocks; dest_size is the room on entry and the
// size produced on exit.
Int  ZLIBSize(Int src_size); // the most a compression of src_size bytes can take
Bool ZLIBCompress(Ptr dest, Int& dest_size, CPtr src, Int src_size, Int level);
Bool ZLIBDecompress(Ptr dest, Int& dest_size, CPtr src, Int src_size);
} // namespace MV

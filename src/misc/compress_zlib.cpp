// zlib in 16 KiB steps, and the one-shot helpers.
#include <zlib.h>

#include "file/file.h"
#include "misc/compress.h"
#include "misc/compress_methods.h"

namespace MV {
constexpr Int ZLIB_STEP = 16384;

// Both scratch buffers are checked through ok rather than by an early return, so a failed
// allocation still reaches deflateEnd, which frees the state deflateInit set up.
Bool ZLIBEncode(File& src, File& dest, Int level) {
  z_stream s = {};
  // The initialiser macros pass the library's own version and record size.
  if (deflateInit(&s, level) != Z_OK) return false;
  ScratchBuf in(ZLIB_STEP), out(ZLIB_STEP);
  Bool ok = in.ok() && out.ok(), finished = false;
  while (ok && !finished) {
    I64 rest = src.left();
    Int n = rest < ZLIB_STEP ? Int(rest > 0 ? rest : 0) : ZLIB_STEP;
    if (!src.get(in.data, n)) {
      ok = false;
      break;
    }
    // Asked after the read, so the step that takes the last bytes also finishes the stream: 40000
    // bytes go in as 16384, 16384 and 7232, the last with Z_FINISH. Empty input still makes one
    // pass with n = 0, which writes a valid empty stream.
    Int mode = src.end() ? Z_FINISH : Z_NO_FLUSH;
    s.next_in = in.data;
    s.avail_in = uInt(n);
    // A completely filled output buffer may mean deflate holds more, so it is called again until
    // it leaves room.
    do {
      s.next_out = out.data;
      s.avail_out = ZLIB_STEP;
      Int r = deflate(&s, mode);
      if (r == Z_STREAM_ERROR) ok = false;
      else if (r == Z_STREAM_END) finished = true;
      Int have = ZLIB_STEP - Int(s.avail_out);
      if (ok && !dest.put(out.data, have)) ok = false;
    } while (ok && s.avail_out == 0);
    if (ok && s.avail_in) ok = false; // deflate always takes all input here
    if (ok && mode == Z_FINISH && !finished) ok = false;
  }
  deflateEnd(&s);
  return ok;
}

Bool ZLIBDecode(File& src, File& dest, UInt raw_size) {
  z_stream s = {};
  if (inflateInit(&s) != Z_OK) return false;
  ScratchBuf in(ZLIB_STEP), out(ZLIB_STEP);
  Bool ok = in.ok() && out.ok(), ended = false;
  U64  produced = 0;
  while (ok && !ended) {
    I64 rest = src.left();
    Int n = rest < ZLIB_STEP ? Int(rest > 0 ? rest : 0) : ZLIB_STEP;
    if (!n) break; // the packed data ended before the stream did
    if (!src.get(in.data, n)) {
      ok = false;
      break;
    }
    s.next_in = in.data;
    s.avail_in = uInt(n);
    do {
      s.next_out = out.data;
      s.avail_out = ZLIB_STEP;
      Int r = inflate(&s, Z_NO_FLUSH);
      // Z_BUF_ERROR is not in this list: it only means no progress was possible, as when the
      // previous call filled the output exactly and nothing was left. Then have is 0 and the outer
      // loop reads more input.
      if (r == Z_NEED_DICT || r == Z_DATA_ERROR || r == Z_MEM_ERROR || r == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      Int have = ZLIB_STEP - Int(s.avail_out);
      // Counted in 64 bits, so the total cannot wrap around below the 32-bit raw_size.
      produced += U64(have);
      // More than announced is damage (or a bomb): stop before writing it.
      if (produced > raw_size || !dest.put(out.data, have)) {
        ok = false;
        break;
      }
      if (r == Z_STREAM_END) {
        ended = true;
        break;
      }
    } while (s.avail_out == 0);
  }
  // Give back the input read past the end of the stream.
  if (ended && s.avail_in) src.skip(-I64(s.avail_in));
  inflateEnd(&s);
  return ok && ended && produced == raw_size;
}

Int ZLIBSize(Int src_size) { return Int(compressBound(uLong(src_size > 0 ? src_size : 0))); }

// dest_size is the capacity of dest on entry and the bytes written on return. A failure in zlib
// sets it to 0, while rejected arguments leave it unchanged.
Bool ZLIBCompress(Ptr dest, Int& dest_size, CPtr src, Int src_size, Int level) {
  if (!dest || dest_size < 0 || src_size < 0 || (!src && src_size)) return false;
  uLongf size = uLongf(dest_size);
  Bool   ok = compress2(static_cast<Bytef*>(dest), &size, static_cast<const Bytef*>(src), uLong(src_size), level) == Z_OK;
  dest_size = ok ? Int(size) : 0;
  return ok;
}

Bool ZLIBDecompress(Ptr dest, Int& dest_size, CPtr src, Int src_size) {
  if (!dest || dest_size < 0 || src_size < 0 || (!src && src_size)) return false;
  uLongf size = uLongf(dest_size);
  // Output larger than the capacity gives Z_BUF_ERROR, so it counts as a failure and not as a
  // shortened result.
  Bool   ok = uncompress(static_cast<Bytef*>(dest), &size, static_cast<const Bytef*>(src), uLong(src_size)) == Z_OK;
  dest_size = ok ? Int(size) : 0;
  return ok;
}
} // namespace MV

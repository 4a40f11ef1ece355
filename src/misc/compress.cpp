/*
 * Writes and reads a container made of a short header and the output of one codec. Compress()
 * writes the header with a blank packed size, lets the codec write straight into dest, then goes
 * back to fill in the size it measured, so dest must allow seeking. Decompress() parses the header
 * and passes its sizes to the matching codec as limits. The run-length codec lives here too: its
 * encoder holds input and output whole in memory, while its decoder holds the packed input and
 * writes the output in 64 KB steps.
 */
#include "misc/compress.h"

#include <climits>
#include <cstring>

#include "base/text_compare.h"
#include "file/file.h"
#include "misc/compress_methods.h"

namespace MV {
constexpr UInt CONTAINER_LEGACY = 0x43;

// Seven bits to a byte, lowest first, with the high bit set while more follow: 300 becomes AC 02.
// After four such bytes only 4 bits are left, so the fifth is written whole and out needs room for
// 5 bytes.
static Int PutUIntV(Byte* out, UInt v) {
  Int n = 0;
  while (n < 4 && v >= 0x80) {
    out[n++] = Byte(v | 0x80);
    v >>= 7;
  }
  out[n++] = Byte(v);
  return n;
}

// cmpUIntV read strictly: a value cut off by the end of the File fails.
static Bool GetUIntV(File& f, UInt& v) {
  Byte b;
  v = 0;
  for (Int shift = 0; shift <= 28; shift += 7) {
    if (!f.get(&b, 1)) return false;
    if (shift == 28) {
      v |= UInt(b) << 28;
      return true;
    }
    v |= UInt(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return true;
}

namespace {
struct Header {
  UInt form, method, raw, packed;
};
} // namespace

// The method byte is passed on unchecked, so the caller must refuse values it does not know. On
// failure src stays wherever the reading stopped.
static Bool GetHeader(File& src, Header& h) {
  if (!GetUIntV(src, h.form)) return false;
  Byte method;
  if (h.form == 0) {
    if (!src.get(&method, 1) || !GetUIntV(src, h.raw) || !src.get(&h.packed, 4)) return false;
  } else if (h.form == CONTAINER_LEGACY) {
    if (!src.skip(4) || !src.get(&method, 1) || !src.get(&h.raw, 4) || !src.get(&h.packed, 4)) return false;
  } else {
    return false;
  }
  h.method = method;
  return true;
}

Bool Compress(File& src, File& dest, COMPRESS_TYPE type, Int level, Bool multi_threaded) {
  I64 rest = src.left();
  if (rest < 0) rest = 0;
  // The raw size is stored in 32 bits: more could never be decompressed.
  if (rest > I64(UINT_MAX)) return false;
  UInt raw = UInt(rest);
  // Room for the form, the method and a raw size of up to five bytes.
  Byte head[7] = {0, Byte(type)};
  Int  head_size = 2 + PutUIntV(head + 2, raw);
  if (!dest.put(head, head_size)) return false;
  I64  P = dest.pos();
  UInt packed = 0;
  if (!dest.put(&packed, 4)) return false;
  level = level < 0 ? 0 : level > 9 ? 9 : level;
  Bool ok;
  switch (type) {
    case COMPRESS_NONE: ok = src.copy(dest, 0, null, -1, true); break;
    case COMPRESS_ZLIB: ok = ZLIBEncode(src, dest, level); break;
    case COMPRESS_LZMA: ok = LZMAEncode(src, dest, level, multi_threaded, raw); break;
    case COMPRESS_SNAPPY: ok = SnappyEncode(src, dest, raw); break;
    case COMPRESS_RLE: ok = RLEEncode(src, dest, raw); break;
    default: ok = false; break;
  }
  if (!ok) return false;
  // P is where the packed size field starts, so its own 4 bytes come off: P = 10 and Q = 114 mean
  // 100 bytes of data.
  I64 Q = dest.pos(), size = Q - P - 4;
  if (size < 0 || size > I64(UINT_MAX)) return false;
  packed = UInt(size);
  if (!dest.pos(P) || !dest.put(&packed, 4)) return false;
  // Back to the end of the data, so that whatever the caller writes next follows the container.
  return dest.pos(Q);
}

Bool Decompress(File& src, File& dest) {
  Header h;
  if (!GetHeader(src, h)) return false;
  if (h.form == CONTAINER_LEGACY && h.method > COMPRESS_LZMA) return false;
  switch (h.method) {
    case COMPRESS_NONE:
      // Stored data has the same size packed and raw; a header that says otherwise is refused
      // before anything is copied.
      return h.raw == h.packed && src.copy(dest, 0, null, h.raw, true);
    case COMPRESS_ZLIB:
    case COMPRESS_LZMA: {
      // The decoder sees only the packed data.
      I64 saved_size, saved_pos;
      src.limit(saved_size, saved_pos, h.packed);
      Bool ok = h.method == COMPRESS_ZLIB ? ZLIBDecode(src, dest, h.raw) : LZMADecode(src, dest, h.raw);
      // Runs after a failed decode as well, so the caller gets src back with its former bounds.
      src.unlimit(saved_size, saved_pos);
      return ok;
    }
    // These two take the packed size as an argument and so need no limit on src.
    case COMPRESS_SNAPPY: return SnappyDecode(src, dest, h.packed, h.raw);
    case COMPRESS_RLE: return RLEDecode(src, dest, h.packed, h.raw);
    default: return false;
  }
}

Long DecompressedSize(File& src) {
  I64    at = src.pos();
  Header h;
  Bool   ok = GetHeader(src, h);
  src.pos(at);
  return ok ? Long(h.raw) : -1;
}

Bool Compressable(const Str& ext) {
  static CChar8* const packed[] = {"jpg", "jpeg", "png",  "mp3", "wma",  "ogg",    "flac", "m4a", "avi", "mpg",
                                   "mpeg", "mp4", "m4v",  "mkv", "wmv",  "rmvb",   "divx", "ogm", "ogv", "theora",
                                   "vob",  "flv", "zip",  "rar", "7z",   "tar",    "gz",   "bz2", "tgz", "tbz"};
  for (CChar8* e : packed)
    if (Equal(ext(), e)) return false;
  return true;
}

// --- run-length coding -----------------------------------------------------------------------

Bool RLEEncode(File& src, File& dest, UInt raw_size) {
  size_t     n = raw_size;
  // Room for the worst case. A run saves at least one byte (three become two), which pays for the
  // one-byte token of a literal of up to 64 bytes before it. Longer literals need longer tokens
  // but add far less than a tenth, and the 32 covers short inputs.
  ScratchBuf in(n), out(n + n / 10 + 32);
  if (!in.ok() || !out.ok() || !GetAll(src, in.data, n)) return false;
  const Byte* b = in.data;
  Byte*       o = out.data;
  auto token = [&](U64 t) {
    while (t >= 0x80) {
      *o++ = Byte(t | 0x80);
      t >>= 7;
    }
    *o++ = Byte(t);
  };
  // Runs are split so that every token fits the 32 bits of cmpUIntV.
  constexpr size_t RUN_MAX = size_t(1) << 30;
  auto literal = [&](size_t from, size_t to) { // bytes from .. to-1, at least one
    while (from < to) {
      size_t c = to - from < RUN_MAX ? to - from : RUN_MAX;
      // Even tokens announce literals and odd ones runs, where a run of k is stored as 2k - 5.
      // "aaaab" becomes 3 'a' 0 'b': a run of four, then a literal of one.
      token(2 * U64(c) - 2);
      std::memcpy(o, b + from, c);
      o += c;
      from += c;
    }
  };
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    while (j + 2 < n && !(b[j] == b[j + 1] && b[j] == b[j + 2])) j++;
    if (j + 2 >= n) { // no run of three left
      literal(i, n);
      break;
    }
    if (j > i) literal(i, j);
    size_t k = j + 3;
    while (k < n && b[k] == b[j] && k - j < RUN_MAX) k++;
    token(2 * U64(k - j) - 5);
    *o++ = b[j];
    i = k;
  }
  return PutAll(dest, out.data, size_t(o - out.data));
}

Bool RLEDecode(File& src, File& dest, UInt packed_size, UInt raw_size) {
  // Read the packed part only when the File holds it (a corrupt size must
  // not turn into a large allocation).
  if (I64(packed_size) > src.left()) return false;
  ScratchBuf in(packed_size);
  // The output passes through a buffer of fixed size, so the announced raw size never decides an
  // allocation.
  constexpr size_t STEP = 65536;
  ScratchBuf out(STEP);
  if (!in.ok() || !out.ok() || !GetAll(src, in.data, packed_size)) return false;
  const Byte *p = in.data, *end = p + packed_size;
  U64    produced = 0;
  size_t fill = 0;
  auto emit = [&](const Byte* data, Byte value, U64 count) { // data null: count copies of value
    while (count) {
      // Fills the buffer up to its end at most, and the loop carries the rest over: a count of
      // 100000 into an empty buffer goes in as 65536 and 34464.
      size_t c = STEP - fill < count ? STEP - fill : size_t(count);
      if (data) {
        std::memcpy(out.data + fill, data, c);
        data += c;
      } else {
        std::memset(out.data + fill, value, c);
      }
      fill += c;
      count -= c;
      if (fill == STEP) {
        if (!PutAll(dest, out.data, fill)) return false;
        fill = 0;
      }
    }
    return true;
  };
  while (p < end) {
    UInt t = 0; // cmpUIntV: the fifth byte is taken whole
    for (Int shift = 0;; shift += 7) {
      if (p == end) return false; // the token runs past the packed data
      Byte b = *p++;
      if (shift == 28) {
        t |= UInt(b) << 28;
        break;
      }
      t |= UInt(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (t & 1) {
      U64 count = U64(t - 1) / 2 + 3;
      // Tested before anything is emitted, so dest never receives more than the announced size.
      // The 64-bit sum cannot wrap, and a run also needs its value byte to be present.
      if (produced + count > raw_size || p == end) return false;
      if (!emit(null, *p++, count)) return false;
      produced += count;
    } else {
      U64 count = U64(t) / 2 + 1;
      // A literal must lie wholly within the packed data, or the copy would read past the input
      // buffer.
      if (produced + count > raw_size || count > U64(end - p)) return false;
      if (!emit(p, 0, count)) return false;
      p += count;
      produced += count;
    }
  }
  // Output that stops short of the announced size fails here. The bytes still waiting in the
  // buffer are written only when the total is right.
  return produced == raw_size && PutAll(dest, out.data, fill);
}
} // namespace MV

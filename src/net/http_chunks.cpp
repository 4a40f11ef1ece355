/*
 * Decodes a chunked HTTP body with a state machine whose state outlives each feed call, so input
 * may be cut anywhere, even inside a size line. AppendBytes stores the chunk data.
 */
#include "net/http_chunks.h"

#include <climits>
#include <cstring>

namespace MV {
void AppendBytes(Memb<Byte>& out, const Byte* data, Int n) {
  Int at = out.addNum(n), block = Int(out.blockElms());
  while (n > 0) {
    // The mask needs a block size that is a power of two. With blocks of 65536 and at = 65530,
    // room is 6, and the next round starts a new block.
    Int room = block - (at & (block - 1)), k = n < room ? n : room;
    std::memcpy(&out[at], data, size_t(k));
    at += k;
    data += k;
    n -= k;
  }
}

Bool HttpChunks::feed(const Byte* data, Int n, Memb<Byte>& out, Int& done) {
  if (_failed) return false;
  for (Int i = 0; i < n && state != FINISHED;) {
    switch (state) {
      case SIZE_LINE: {
        Byte c = data[i++];
        if (c == '\n') {
          if (!_digits) return _failed = true, false;
          state = remaining ? DATA : FINISHED;
          _digits = _extension = false;
          break;
        }
        Int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0 || _extension) {
          _extension = true; // the carriage return, or an extension
          break;
        }
        // Tested before multiplying, so remaining * 16 + v never passes INT_MAX.
        if (remaining > (INT_MAX - v) / 16) return _failed = true, false;
        remaining = remaining * 16 + v;
        _digits = true;
      } break;
      case DATA: {
        Int k = n - i < remaining ? n - i : remaining;
        if (k > INT_MAX - done) return _failed = true, false;
        AppendBytes(out, data + i, k);
        done += k;
        remaining -= k;
        i += k;
        if (!remaining) state = DATA_END;
      } break;
      case DATA_END:
        if (data[i++] == '\n') state = SIZE_LINE;
        break;
    }
  }
  return true;
}
} // namespace MV

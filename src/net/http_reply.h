// The header of a reply to a download's request: where it ends, what it says
// about the body, and whether it answers the request that was sent.
#pragma once
#include "base/types.h"

namespace MV {
// The reply's header is read into a buffer of this many bytes (one of them
// is kept for a terminating 0), and a reply without a length or chunking
// delivers at most what is left of it.
constexpr Int HTTP_HEADER_BUFFER = 16384;

// The place of the "\r\n\r\n" that ends the header within the first n bytes,
// -1 while it has not arrived. `from` is where the previous search stopped
// looking (the search overlaps it by 3 bytes).
Int HttpHeaderEnd(CChar8* data, Int n, Int from = 0);

struct HttpReply {
  Int  status = 0;      // the status code of the status line
  Int  length = -1;     // Content-Length, -1 when none
  Int  rangeFirst = -1; // Content-Range "bytes first-last/total", -1 when none
  Int  rangeLast = -1;
  Int  rangeTotal = -1; // -1 also for a total of "*"
  Bool chunked = false; // Transfer-Encoding names "chunked"

  // Reads the header (its lines without the empty line that ends it): the
  // status line "HTTP/x SP ddd ...", then fields matched by name at line
  // starts, letter case ignored. False for a status line without a code, a
  // duplicate, negative or non-decimal Content-Length or one above an Int, a
  // malformed or duplicate Content-Range, or both a length and chunking.
  Bool parse(CChar8* header, Int size);

  // Whether the reply answers a request for `size` bytes (-1 all) from
  // `offset`: 200, 300 and 301 only from the start (their bodies start at
  // byte 0), 206 only to a range request and only when its Content-Range
  // starts at the offset and agrees with the length.
  Bool answers(Int offset, Int size) const;

  // The size of the whole resource: the Content-Range total when known, else the length.
  Int totalSize() const { return rangeTotal >= 0 ? rangeTotal : length; }
};
} // namespace MV

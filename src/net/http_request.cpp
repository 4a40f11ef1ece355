/*
 * Builds the text of a GET request by plain string work. HttpRequest pastes host and path in as
 * they are, so escaping has to be done before by HttpEncodeUrl.
 */
#include "net/http_request.h"

#include <cstdio>

#include "base/text_compare.h"

namespace MV {
Str8 HttpEncodeUrl(const Str8& url) {
  static const char HEX[] = "0123456789ABCDEF";
  Str8 out;
  for (Int i = 0; i < url.length(); i++) {
    Byte c = Byte(url[i]);
    // "%" is escaped too, so encoding twice changes the url: a space gives "%20", and a second
    // pass makes that "%2520".
    if (c < 0x21 || c == 0x7F || c == '#' || c == '%') {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    } else if (c == '\\') {
      out += '/';
    } else {
      out += Char8(c);
    }
  }
  return out;
}

void HttpSplitUrl(const Str8& url, Str8& host, Str8& path) {
  CChar8* t = url() ? url() : "";
  if (Starts(t, "http://")) t += 7;
  Int slash = TextPosI(t, '/');
  host = t;
  path.clear();
  if (slash >= 0) {
    host.clip(slash);
    path = t + slash + 1;
  }
}

Str8 HttpRequest(const Str8& host, const Str8& path, Int offset, Int size) {
  Str8 r = "GET /";
  r += path;
  r += " HTTP/1.1\r\nHost: ";
  r += host;
  r += "\r\n";
  // The end is computed in 64 bits: offset + size - 1 may pass an Int.
  char range[64];
  if (size != -1) {
    std::snprintf(range, sizeof(range), "Range: bytes=%d-%lld\r\n", offset, (long long)(I64(offset) + size - 1));
    r += range;
  } else if (offset != 0) {
    std::snprintf(range, sizeof(range), "Range: bytes=%d-\r\n", offset);
    r += range;
  }
  r += "\r\n";
  return r;
}
} // namespace MV

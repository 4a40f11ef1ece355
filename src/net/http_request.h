// What a download sends: its url made safe for a request line, the url split
// into host and path, and the request itself.
#pragma once
#include "base/str.h"

namespace MV {
// Copies the url up to its end: a space, "#" and "%", like every other
// character below 0x21 and 0x7F, become "%" and two upper-case hexadecimal
// digits (so no url can end the request line or add header lines); a
// backslash becomes "/"; everything else stays.
Str8 HttpEncodeUrl(const Str8& url);

// Without a leading "http://" (any case): the host is the text up to the
// first "/", the path the text after it (empty without one).
void HttpSplitUrl(const Str8& url, Str8& host, Str8& path);

// "GET /" path " HTTP/1.1\r\nHost: " host "\r\n", then for a size other than
// -1 "Range: bytes=" offset "-" offset+size-1 "\r\n", else for an offset
// other than 0 "Range: bytes=" offset "-\r\n", then "\r\n".
Str8 HttpRequest(const Str8& host, const Str8& path, Int offset, Int size);
} // namespace MV

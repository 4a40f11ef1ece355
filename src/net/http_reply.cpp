#include "net/http_reply.h"

#include <climits>


namespace MV {
namespace {
Bool HttpSpace(Char8 c) { return c == ' ' || c == '\t'; }
Bool HttpDigit(Char8 c) { return c >= '0' && c <= '9'; }
Char8 HttpLower(Char8 c) { return c >= 'A' && c <= 'Z' ? Char8(c + 32) : c; }

// The text [b, e) equals the lower-case `name`, letter case ignored.
Bool HttpIs(CChar8* b, CChar8* e, CChar8* name) {
  for (; b < e && *name; b++, name++)
    if (HttpLower(*b) != *name) return false;
  return b == e && !*name;
}

// A decimal number of 1 to 10 digits that fits an Int, over the whole of [b, e).
Bool HttpNumber(CChar8* b, CChar8* e, Int& out) {
  if (b == e || e - b > 10) return false;
  I64 v = 0;
  for (; b < e; b++) {
    if (!HttpDigit(*b)) return false;
    v = v * 10 + (*b - '0');
  }
  if (v > INT_MAX) return false;
  out = Int(v);
  return true;
}

// The text contains the lower-case `word`, letter case ignored.
Bool HttpContains(CChar8* b, CChar8* e, CChar8* word) {
  Int n = 0;
  while (word[n]) n++;
  for (; e - b >= n; b++) {
    Int i = 0;
    while (i < n && HttpLower(b[i]) == word[i]) i++;
    if (i == n) return true;
  }
  return false;
}

// "bytes first-last/total" with total a number or "*".
Bool HttpContentRange(CChar8* b, CChar8* e, HttpReply& r) {
  if (e - b < 6 || !HttpIs(b, b + 5, "bytes") || !HttpSpace(b[5])) return false;
  b += 6;
  while (b < e && HttpSpace(*b)) b++;
  CChar8* dash = b;
  while (dash < e && *dash != '-') dash++;
  CChar8* slash = dash;
  while (slash < e && *slash != '/') slash++;
  if (dash == e || slash == e) return false;
  if (!HttpNumber(b, dash, r.rangeFirst) || !HttpNumber(dash + 1, slash, r.rangeLast)) return false;
  if (r.rangeFirst > r.rangeLast) return false;
  if (e - slash == 2 && slash[1] == '*') {
    r.rangeTotal = -1;
    return true;
  }
  return HttpNumber(slash + 1, e, r.rangeTotal) && r.rangeLast < r.rangeTotal;
}

// "HTTP/" version, one space, three digits, then the end or a space.
Bool HttpStatusLine(CChar8* b, CChar8* e, Int& status) {
  if (e - b < 5 || b[0] != 'H' || b[1] != 'T' || b[2] != 'T' || b[3] != 'P' || b[4] != '/') return false;
  CChar8* sp = b + 5;
  while (sp < e && *sp != ' ') sp++;
  if (sp == b + 5 || e - sp < 4) return false;
  CChar8* code = sp + 1;
  if (!HttpDigit(code[0]) || !HttpDigit(code[1]) || !HttpDigit(code[2])) return false;
  if (code + 3 < e && code[3] != ' ') return false;
  status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
  return true;
}
} // namespace

Int HttpHeaderEnd(CChar8* data, Int n, Int from) {
  for (Int i = from > 3 ? from - 3 : 0; i + 4 <= n; i++)
    if (data[i] == '\r' && data[i + 1] == '\n' && data[i + 2] == '\r' && data[i + 3] == '\n') return i;
  return -1;
}

Bool HttpReply::parse(CChar8* header, Int size) {
  *this = HttpReply();
  CChar8* end = header + (size > 0 ? size : 0);
  Bool    first = true, have_length = false, have_range = false;
  for (CChar8* line = header; line < end || first;) {
    CChar8* eol = line;
    while (eol < end && *eol != '\n') eol++;
    CChar8* next = eol < end ? eol + 1 : end;
    if (eol > line && eol[-1] == '\r') eol--; // lines end in CR LF; a bare LF is taken too
    if (first) {
      if (!HttpStatusLine(line, eol, status)) return false;
      first = false;
    } else {
      CChar8* colon = line;
      while (colon < eol && *colon != ':') colon++;
      if (colon < eol) {
        CChar8 *v = colon + 1, *ve = eol;
        while (v < ve && HttpSpace(*v)) v++;
        while (ve > v && HttpSpace(ve[-1])) ve--;
        if (HttpIs(line, colon, "content-length")) {
          if (have_length || !HttpNumber(v, ve, length)) return false;
          have_length = true;
        } else if (HttpIs(line, colon, "content-range")) {
          if (have_range || !HttpContentRange(v, ve, *this)) return false;
          have_range = true;
        } else if (HttpIs(line, colon, "transfer-encoding")) {
          if (HttpContains(v, ve, "chunked")) chunked = true;
        }
      }
    }
    line = next;
  }
  // A body framed two ways has no single length: whichever one this side
  // followed, a peer between could follow the other.
  return !(have_length && chunked);
}

Bool HttpReply::answers(Int offset, Int size) const {
  switch (status) {
    case 200:
    case 300:
    case 301: return offset == 0;
    case 206:
      if (size == -1 && offset == 0) return false; // no range was asked for
      if (rangeFirst != offset) return false;
      return length < 0 || I64(length) == I64(rangeLast) - rangeFirst + 1;
    default: return false;
  }
}
} // namespace MV

// The text and binary token streams of the X file forms.
#include "platform/d3d9/d3dx_xfile_tokens.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Platform::D3D9::Internal {
namespace {
// Splits the body of an X file into tokens, one per call, from either its text or its binary form.
// The form chosen at construction picks the reader, and both move the same read pointer towards
// the end of the data, so calls must be made in file order. Malformed input gives an Error token
// rather than a throw. A binary number list spans several calls, with a count of the values still
// due kept between them.
bool NameChar(uint8_t c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; }

// [p, end) as strtod reads it where the answer needs no long arithmetic: a
// sign, at most 15 digits with at least one, an optional "." among them
// and no exponent. The digits make an exact integer and 10 to the number of
// fraction digits is exact too, so their one correctly rounded quotient is
// the correctly rounded value strtod gives. False for any other form.
bool ShortDecimal(const uint8_t* p, const uint8_t* end, double& out) {
  static constexpr double POW10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) p++;
  uint64_t m = 0;
  int      digits = 0, fraction = -1; // fraction: digits after the ".", -1 before one
  for (; p < end; p++) {
    // The unsigned subtraction wraps characters below '0' to huge values, so the single test d <=
    // 9 accepts exactly the digits.
    const unsigned d = unsigned(*p) - '0';
    if (d <= 9) {
      // Leading zeros count too, so a long but small number may still go the slow way through
      // strtod.
      if (++digits > 15) return false;
      m = m * 10 + d;
      if (fraction >= 0) fraction++;
    } else if (*p == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  // For "-12.50", m is 1250 and fraction is 2, so 1250 / 100 gives 12.5 and the sign is put on
  // last.
  const double v = fraction > 0 ? double(m) / POW10[fraction] : double(m);
  out = negative ? -v : v;
  return true;
}

XToken Make(XTok kind) {
  XToken t;
  t.kind = kind;
  return t;
}

// Binary token codes.
constexpr uint16_t B_NAME = 1, B_STRING = 2, B_INTEGER = 3, B_GUID = 5, B_INTEGER_LIST = 6, B_FLOAT_LIST = 7,
                   B_OBRACE = 10, B_CBRACE = 11, B_COMMA = 19, B_SEMICOLON = 20, B_TEMPLATE = 31;
} // namespace

XToken XTokenizer::next() { return binary_ ? nextBinary() : nextText(); }

XToken XTokenizer::nextText() {
  for (;;) {
    while (p_ < end_ && (std::isspace(*p_) || *p_ == ',' || *p_ == ';')) p_++;
    if (p_ == end_) return Make(XTok::End);
    // A lone "/" is not a comment and ends as an Error below.
    if (*p_ == '#' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/')) {
      while (p_ < end_ && *p_ != '\n') p_++;
      continue;
    }
    break;
  }
  const uint8_t c = *p_;
  if (c == '{') return p_++, Make(XTok::Open);
  if (c == '}') return p_++, Make(XTok::Close);
  if (c == '[' || c == ']') return p_++, Make(XTok::Other);
  if (c == '"') {
    // There are no escapes: the next quote ends the string, even across lines. An unclosed string
    // leaves the position unmoved, so a further call gives the same Error.
    const uint8_t* q = static_cast<const uint8_t*>(std::memchr(p_ + 1, '"', size_t(end_ - p_ - 1)));
    if (!q) return Make(XTok::Error);
    XToken t = Make(XTok::String);
    t.text.assign(reinterpret_cast<const char*>(p_ + 1), size_t(q - p_ - 1));
    p_ = q + 1;
    return t;
  }
  if (c == '<') {
    const uint8_t* q = static_cast<const uint8_t*>(std::memchr(p_, '>', size_t(end_ - p_)));
    // At most 39 characters fit between the brackets. The GUID's text is dropped; only its
    // presence is reported.
    if (!q || q - p_ > 40) return Make(XTok::Error);
    p_ = q + 1;
    return Make(XTok::Guid);
  }
  if (std::isdigit(c) || c == '-' || c == '+' || c == '.') {
    const uint8_t* q = p_;
    bool           real = false;
    if (*q == '-' || *q == '+') q++;
    // A sign inside the number counts only straight after an exponent letter. q[-1] stays within
    // the token, as the first character is a digit, a point or an already skipped sign.
    while (q < end_ && (std::isdigit(*q) || *q == '.' || *q == 'e' || *q == 'E' ||
                        ((*q == '-' || *q == '+') && (q[-1] == 'e' || q[-1] == 'E')))) {
      real |= !std::isdigit(*q);
      q++;
    }
    if (q - p_ > 64) return Make(XTok::Error);
    // A signed number is a Float even without a point, since the integer field is unsigned: "-5"
    // arrives as Float -5.
    XToken t = Make(real || c == '-' || c == '+' ? XTok::Float : XTok::Integer);
    if (!ShortDecimal(p_, q, t.number)) {
      // strtod needs a terminated string, which the file data doesn't promise.
      const std::string s(reinterpret_cast<const char*>(p_), size_t(q - p_));
      char*             stop = nullptr;
      errno = 0;
      t.number = std::strtod(s.c_str(), &stop);
      // The scan above is loose, so "1.2.3" gets this far; strtod stops after "1.2" and the
      // leftover makes it an Error.
      if (stop != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(t.number)) return Make(XTok::Error);
    }
    if (t.kind == XTok::Integer) {
      // Tested before the cast, because converting a double beyond the uint32_t range is
      // undefined.
      if (t.number > 4294967295.0) return Make(XTok::Error);
      t.integer = uint32_t(t.number);
    }
    p_ = q;
    return t;
  }
  // Digits, "-" and "." were taken as number starts above, so "3DMesh" gives Integer 3 and then
  // Name "DMesh".
  if (NameChar(c)) {
    const uint8_t* q = p_;
    while (q < end_ && NameChar(*q)) q++;
    XToken t = Make(XTok::Name);
    t.text.assign(reinterpret_cast<const char*>(p_), size_t(q - p_));
    p_ = q;
    return t;
  }
  return Make(XTok::Error);
}

XToken XTokenizer::nextBinary() {
  auto take = [&](void* out, size_t n) {
    // Takes all n bytes or none, leaving the position alone on failure.
    if (size_t(end_ - p_) < n) return false;
    std::memcpy(out, p_, n);
    p_ += n;
    return true;
  };
  auto u32 = [&](uint32_t& v) {
    uint8_t b[4];
    if (!take(b, 4)) return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  };
  // List values carry no token code of their own, so this must come before any code is read.
  if (pending_) {
    pending_--;
    XToken t;
    if (!pending_floats_) {
      t.kind = XTok::Integer;
      if (!u32(t.integer)) return Make(XTok::Error);
      t.number = t.integer;
      return t;
    }
    t.kind = XTok::Float;
    if (doubles_) {
      uint64_t bits = 0;
      uint8_t  b[8];
      if (!take(b, 8)) return Make(XTok::Error);
      for (int i = 7; i >= 0; i--) bits = bits << 8 | b[i];
      std::memcpy(&t.number, &bits, 8);
    } else {
      uint32_t bits = 0;
      float    f;
      if (!u32(bits)) return Make(XTok::Error);
      std::memcpy(&f, &bits, 4);
      t.number = f;
    }
    if (!std::isfinite(t.number)) return Make(XTok::Error);
    return t;
  }
  for (;;) {
    // The end is accepted only between tokens; a single byte left over is an Error.
    if (p_ == end_) return Make(XTok::End);
    uint8_t b[2];
    if (!take(b, 2)) return Make(XTok::Error);
    const uint16_t code = uint16_t(b[0] | b[1] << 8);
    switch (code) {
      case B_NAME:
      case B_STRING: {
        uint32_t n = 0;
        // The length is checked against the bytes left before the text is allocated or copied.
        if (!u32(n) || n > size_t(end_ - p_)) return Make(XTok::Error);
        XToken t = Make(code == B_NAME ? XTok::Name : XTok::String);
        t.text.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        if (code == B_STRING) { // a string is followed by its separator token
          uint8_t s[2];
          if (!take(s, 2) || s[1] != 0 || (s[0] != B_COMMA && s[0] != B_SEMICOLON)) return Make(XTok::Error);
        }
        return t;
      }
      case B_INTEGER: {
        XToken t = Make(XTok::Integer);
        if (!u32(t.integer)) return Make(XTok::Error);
        t.number = t.integer;
        return t;
      }
      case B_GUID: {
        uint8_t g[16];
        if (!take(g, 16)) return Make(XTok::Error);
        return Make(XTok::Guid);
      }
      case B_INTEGER_LIST:
      case B_FLOAT_LIST: {
        uint32_t n = 0;
        if (!u32(n)) return Make(XTok::Error);
        const size_t each = code == B_INTEGER_LIST || !doubles_ ? 4 : 8;
        // Dividing avoids the overflow that n * each could have: with 20 bytes left and 8-byte
        // values, at most 2 are accepted.
        if (n > size_t(end_ - p_) / each) return Make(XTok::Error);
        if (!n) continue;
        pending_ = n;
        pending_floats_ = code == B_FLOAT_LIST;
        // Recurses only one level, since pending_ is now nonzero and the call returns the first
        // value.
        return nextBinary();
      }
      case B_OBRACE: return Make(XTok::Open);
      case B_CBRACE: return Make(XTok::Close);
      case B_COMMA:
      case B_SEMICOLON: continue;
      case B_TEMPLATE: {
        // Gives the same token as the word "template" in the text form.
        XToken t = Make(XTok::Name);
        t.text = "template";
        return t;
      }
      default:
        if (code >= 12 && code <= 52) return Make(XTok::Other); // punctuation and template member types
        return Make(XTok::Error);
    }
  }
}
} // namespace Platform::D3D9::Internal

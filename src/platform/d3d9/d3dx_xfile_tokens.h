// The token streams of the X file forms: text ("txt ") and binary ("bin ")
// deliver the same tokens, so one reader of objects serves both. Separators
// ("," and ";") carry nothing the reader needs and are not delivered.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform::D3D9::Internal {
enum class XTok : uint8_t { End, Name, String, Integer, Float, Guid, Open, Close, Other, Error };

struct XToken {
  XTok        kind = XTok::End;
  std::string text;      // Name, String
  uint32_t    integer = 0;
  double      number = 0; // Float, and Integer as a number
};

class XTokenizer {
 public:
  // `data` is the body after the 16-byte header; `binary` picks the form,
  // `double_floats` the float size of binary float lists.
  XTokenizer(const uint8_t* data, size_t size, bool binary, bool double_floats)
      : p_(data), end_(data + size), binary_(binary), doubles_(double_floats) {}
  // The next token (Error on malformed input; End at the end).
  XToken next();
  // Bytes not yet read: a bound on how many values can still follow.
  size_t remaining() const { return size_t(end_ - p_); }

 private:
  XToken nextText();
  XToken nextBinary();
  const uint8_t* p_;
  const uint8_t* end_;
  bool           binary_, doubles_;
  // Inside a binary integer or float list: values left to deliver.
  uint32_t pending_ = 0;
  bool     pending_floats_ = false;
};
} // namespace Platform::D3D9::Internal

// The number and vector scanners over 8-bit and UTF-16 text (the input cut
// at its first 0, as a terminated text), and the 512-bit numbers' parser.
// A 64-bit integer read, written and read again is the same.
#include "base/calc_value.h"
#include "base/str.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "fuzz_util.h"
#include "math/number.h"
#include "math/vec4.h"
#include "math/vec_int.h"

using namespace MV;

namespace {
template <typename C> void Scan(const C* t) {
  CalcValue value;
  for (const C* p = t; p && *p;) {
    const C* next = _TextNumber(p, value);
    FUZZ_CHECK(next > p || !*next);
    if (next <= p) break;
    p = next;
  }
  TextInt(t), TextUInt(t), TextDbl(t), TextFlt(t), TextBool(t);
  TextVec2(t), TextVec(t), TextVec4(t), TextVecI2(t), TextVecI(t), TextVecI4(t), TextVecB4(t);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  std::string    narrow = MVFuzz::Text8(data, size);
  std::u16string wide = MVFuzz::Text16(data, size), widened(narrow.begin(), narrow.end());
  Scan(narrow.c_str());
  Scan(wide.c_str());
  Scan(widened.c_str());
  for (const std::u16string* w : {&wide, &widened}) {
    I64 v = TextLong(w->c_str());
    FUZZ_CHECK(TextULong(w->c_str()) == U64(v));
    FUZZ_CHECK(TextLong(TextInt(v)()) == v);
    Number n;
    n = MVFuzz::ToStr(*w);
  }
  return 0;
}

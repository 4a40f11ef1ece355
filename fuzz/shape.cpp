// Shapes: the file form read; a shape read is saved, read again and saved
// again to the same bytes, and gives its text.
#include <cstring>

#include "file/file.h"
#include "fuzz_util.h"
#include "math/shape.h"

using namespace MV;

namespace {
std::string Saved(const Shape& s) {
  File f;
  f.writeMem();
  FUZZ_CHECK(s.save(f));
  std::string out(size_t(f.size()), '\0');
  f.pos(0);
  FUZZ_CHECK(f.get(out.data(), Int(out.size())));
  return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f(data, UInt(size));
  while (!f.end()) {
    Shape s;
    if (!s.load(f)) {
      FUZZ_CHECK(s.type == SHAPE_NONE);
      break;
    }
    std::string bytes = Saved(s);
    File        back(bytes.data(), UInt(bytes.size()));
    Shape       again;
    FUZZ_CHECK(again.load(back) && back.end());
    FUZZ_CHECK(again.type == s.type && Saved(again) == bytes);
    s.asText(true);
    ShapeTypeName(s.type);
  }
  return 0;
}

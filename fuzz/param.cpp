// Object parameters: the versioned file form read (versions 0 to 2);
// whatever loads is saved in version 2 and read again the same.
#include <cstring>

#include "file/file.h"
#include "fuzz_util.h"
#include "game/param.h"

using namespace MV;

// Texts are zero-terminated: what follows a zero character read from a
// file is not written again.
static bool SameText(const Str& a, const Str& b) {
  for (Int i = 0;; i++) {
    Char x = i < a.length() ? a[i] : 0, y = i < b.length() ? b[i] : 0;
    if (x != y) return false;
    if (!x) return true;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f(data, UInt(size));
  Param p;
  if (!p.load(f)) return 0;
  FUZZ_CHECK(UInt(p.type) < PARAM_NUM);
  FUZZ_CHECK(p.type == PARAM_ENUM || !p.enumType);
  // Every reading is defined for every kind.
  p.asBool(), p.asInt(), p.asFlt(), p.asVec2(), p.asVec(), p.asVec4(), p.asColor(), p.asText(), p.asEnum();
  File out;
  out.writeMem();
  p.save(out);
  out.pos(0);
  Param again;
  FUZZ_CHECK(again.load(out));
  FUZZ_CHECK(again.type == p.type && again.enumType == p.enumType);
  FUZZ_CHECK(SameText(again.name, p.name) && SameText(again.text, p.text));
  if (p.type != PARAM_STR && p.type != PARAM_ENUM) {
    Int n = p.type == PARAM_BOOL ? 1 : p.type == PARAM_VEC2 ? 8 : p.type == PARAM_VEC ? 12 : p.type == PARAM_VEC4 ? 16 : 4;
    FUZZ_CHECK(!std::memcmp(again.value.bytes, p.value.bytes, size_t(n)));
  }
  return 0;
}

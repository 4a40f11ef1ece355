// Object parameters: the same bytes read in each of their forms. The
// versioned form (versions 0 to 2): whatever loads is saved in version 2
// and read again the same. The fixed-width form of the oldest templates:
// what loads is a kind with fields within their widths. The list form:
// what loads saves, loads and saves again the same.
#include <cstring>
#include <string>

#include "file/file.h"
#include "fuzz_util.h"
#include "written_bytes.h"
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

static void EveryReading(const Param& p) {
  p.asBool(), p.asInt(), p.asFlt(), p.asVec2(), p.asVec(), p.asVec4(), p.asColor(), p.asText(), p.asEnum();
}

static void Versioned(const uint8_t* data, size_t size) {
  File f(data, UInt(size));
  Param p;
  if (!p.load(f)) return;
  FUZZ_CHECK(UInt(p.type) < PARAM_NUM);
  FUZZ_CHECK(p.type == PARAM_ENUM || !p.enumType);
  EveryReading(p);
  File out;
  out.writeMem();
  p.save(out);
  out.pos(0);
  Param again;
  FUZZ_CHECK(again.load(out));
  FUZZ_CHECK(again.type == p.type && again.enumType == p.enumType);
  FUZZ_CHECK(SameText(again.name, p.name) && SameText(again.text, p.text));
  FUZZ_CHECK(!Compare(again, p) || p.type == PARAM_FLT || p.type >= PARAM_VEC2); // NaNs compare unordered
  if (p.type != PARAM_STR && p.type != PARAM_ENUM) {
    Int n = p.type == PARAM_BOOL ? 1 : p.type == PARAM_VEC2 ? 8 : p.type == PARAM_VEC ? 12 : p.type == PARAM_VEC4 ? 16 : 4;
    FUZZ_CHECK(!std::memcmp(again.value.bytes, p.value.bytes, size_t(n)));
  }
}

static void Old(const uint8_t* data, size_t size) {
  File f(data, UInt(size));
  Param p;
  if (!p.loadOld(f)) return;
  FUZZ_CHECK(UInt(p.type) < PARAM_NUM);
  FUZZ_CHECK(p.name.length() <= 40 && p.text.length() <= 256);
  FUZZ_CHECK(p.type == PARAM_ENUM || !p.enumType);
  EveryReading(p);
}

static std::string ListBytes(const Memc<Param>& list) {
  return MVFuzz::WrittenBytes([&](File& f) { SaveParams(f, list); });
}

static void AsList(const uint8_t* data, size_t size) {
  File f(data, UInt(size));
  Memc<Param> list;
  if (!LoadParams(f, list)) {
    FUZZ_CHECK(I64(list.elms()) <= I64(size));
    return;
  }
  for (Int i = 0; i < list.elms(); i++) EveryReading(list[i]);
  std::string first = ListBytes(list);
  File again(first.data(), UInt(first.size()));
  Memc<Param> back;
  FUZZ_CHECK(LoadParams(again, back));
  FUZZ_CHECK(ListBytes(back) == first);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  Versioned(data, size);
  Old(data, size);
  AsList(data, size);
  return 0;
}

// The File value codings: the input as a program of reads (the first byte
// of each step names the coding), taking variable-length integers,
// quantised floats, angles, directions, strings in both forms and raw
// arrays from the bytes that follow. Integers, strings and arrays read are
// written again and read back the same.
#include "base/memc.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "fuzz_util.h"
#include "math/vec.h"

using namespace MV;

namespace {
File& Scratch() {
  static File f;
  f.writeMem();
  return f;
}

template <typename T> void RawArray(File& f) {
  Memc<T> a;
  if (!a.loadRaw(f)) {
    FUZZ_CHECK(a.elms() == 0);
    return;
  }
  File& w = Scratch();
  FUZZ_CHECK(a.saveRaw(w));
  w.pos(0);
  Memc<T> b;
  FUZZ_CHECK(b.loadRaw(w) && b.elms() == a.elms());
  FUZZ_CHECK(!a.elms() || !std::memcmp(a.data(), b.data(), sizeof(T) * size_t(a.elms())));
}

template <typename S> void StrBack(const S& s) {
  File& w = Scratch();
  w.putStr(s());
  w.pos(0);
  S back;
  w.getStr(back);
  FUZZ_CHECK(Equal(back(), s(), true));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f(data, UInt(size));
  Flt  x;
  Vec  v;
  Str  s;
  Str8 s8;
  for (Int steps = 0; !f.end() && steps < Int(size); steps++) {
    switch (f.getByte() % 14) {
      case 0: {
        UInt u = f.decUIntV();
        File& w = Scratch();
        w.cmpUIntV(u);
        w.pos(0);
        FUZZ_CHECK(w.decUIntV() == u);
      } break;
      case 1: {
        Int i = f.decIntV();
        File& w = Scratch();
        w.cmpIntV(i);
        w.pos(0);
        FUZZ_CHECK(w.decIntV() == i);
      } break;
      case 2: f.decFlt3cm(x); break;
      case 3: f.decSatFlt1(x).decSatFlt2(x); break;
      case 4: f.decAngle1(x).decAngle2(x); break;
      case 5: f.decDir2(v).decDir3(v); break;
      case 6: f.getStr(s8), StrBack(s8); break;
      case 7: f.getStr(s), StrBack(s); break;
      case 8: f._getStr8(s8); break;
      case 9: f._getStr(s); break;
      case 10: RawArray<Int>(f); break;
      case 11: RawArray<Byte>(f); break;
      case 12: RawArray<Vec>(f); break;
      default: s = f.getStr(); break;
    }
  }
  return 0;
}

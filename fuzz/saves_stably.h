// Shared by the fuzz targets of saved objects: an object that loaded saves,
// loads again and saves the same bytes.
#pragma once
#include "file/file.h"
#include "fuzz_util.h"

namespace MVFuzz {
// `same(t, again)` checks what the reloaded copy must share with `t`.
template <typename T, typename Same> void CheckSavesStably(T& t, Same same) {
  MV::File a;
  a.writeMem();
  FUZZ_CHECK(t.save(a));
  a.pos(0);
  T again;
  FUZZ_CHECK(again.load(a));
  FUZZ_CHECK(same(t, again));
  MV::File b;
  b.writeMem();
  FUZZ_CHECK(again.save(b));
  FUZZ_CHECK(a.size() == b.size());
  a.pos(0), b.pos(0);
  FUZZ_CHECK(a.equal(b));
}
template <typename T> void CheckSavesStably(T& t) {
  CheckSavesStably(t, [](const T&, const T&) { return true; });
}
} // namespace MVFuzz

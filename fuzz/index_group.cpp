// Index groups and packed index arrays: packed values read (written again
// in the width their largest value needs, they read back the same); groups
// placed from counts and group numbers the input gives (however wrong),
// every list staying in its place of the buffer and ascending.
#include <vector>

#include "base/index_group.h"
#include "file/file.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
void Packed(MVFuzz::Cursor& c) {
  Int              elms = c.byte() | c.byte() << 8;
  std::string      bytes = c.take(c.byte() | c.byte() << 8);
  File             f(bytes.data(), UInt(bytes.size()));
  std::vector<Int> v(size_t(elms) + 1);
  if (!LoadPackedInts(f, v.data(), elms)) {
    for (Int i = 0; i < elms; i++) FUZZ_CHECK(v[size_t(i)] == 0);
    return;
  }
  UInt largest = 0;
  for (Int i = 0; i < elms; i++) largest = UInt(v[size_t(i)]) > largest ? UInt(v[size_t(i)]) : largest;
  Int  max = largest < 0x7FFFFFFFu ? Int(largest + 1) : 0;
  File out;
  out.writeMem();
  FUZZ_CHECK(SavePackedInts(out, v.data(), elms, max));
  // A value at or above the bound is refused.
  if (largest > 0 && largest < 0x7FFFFFFFu) FUZZ_CHECK(!SavePackedInts(out, v.data(), elms, Int(largest)));
  out.pos(0);
  std::vector<Int> back(size_t(elms) + 1);
  FUZZ_CHECK(LoadPackedInts(out, back.data(), elms));
  FUZZ_CHECK(back == v);
}

void Groups(MVFuzz::Cursor& c) {
  GroupIndex gi;
  gi.create(Int(c.byte()) - 8, c.byte()); // a few negative counts too
  for (Int g = 0; g < gi.groups; g++) gi.group[g].count = Int(I8(c.byte())) / 4;
  for (Int i = 0; i < gi.elms; i++) gi.elmGroup[i] = Int(I8(c.byte()));
  gi.set();
  Int placed = 0;
  for (Int g = 0; g < gi.groups; g++) {
    const GroupIndex::Group& gr = gi.group[g];
    FUZZ_CHECK(gr.count >= 0 && gr.list >= gi.buffer && gr.list + gr.count <= gi.buffer + gi.total);
    for (Int k = 0; k < gr.count; k++) {
      FUZZ_CHECK(gr.list[k] >= 0 && gr.list[k] < gi.elms && gi.elmGroup[gr.list[k]] == g);
      if (k) FUZZ_CHECK(gr.list[k - 1] < gr.list[k]);
    }
    placed += gr.count;
  }
  FUZZ_CHECK(placed <= gi.total);
  if (gi.groups) {
    GroupIndex::Group& gr = gi.group[c.byte() % gi.groups];
    gr.replace(c.byte(), c.byte());
    gr.removeValue(c.byte());
    gr.remove(Int(I8(c.byte())));
  }
  // New counts, with group numbers from outside (one per counted entry).
  Int counted = 0;
  for (Int g = 0; g < gi.groups; g++) counted += gi.group[g].count = c.byte() % 4;
  std::vector<Int> outside(size_t(counted) + 1);
  for (Int& g : outside) g = c.byte() % (gi.groups + 1);
  gi.set(outside.data());
  FUZZ_CHECK(gi.total == counted);

  GroupPtrIndex gp;
  gp.create(c.byte() % 16);
  for (Int g = 0; g < gp.groups; g++) gp.group[g].count = c.byte() % 8;
  std::vector<Int> want(size_t(gp.groups));
  for (Int g = 0; g < gp.groups; g++) want[size_t(g)] = gp.group[g].count;
  gp.set();
  for (Int g = 0; g < gp.groups; g++) {
    GroupPtrIndex::Group& gr = gp.group[g];
    FUZZ_CHECK(gr.count == 0);
    for (Int k = 0; k < want[size_t(g)]; k++) gr.list[gr.count++] = &gp;
    if (gr.count) FUZZ_CHECK(gr.removeValue(&gp) == 0);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::Cursor c{data, size};
  Packed(c);
  Groups(c);
  return 0;
}

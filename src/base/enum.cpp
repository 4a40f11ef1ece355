#include "base/enum.h"

#include <atomic>
#include <cstring>

#include "base/exit.h"
#include "base/global_order.h"
#include "base/text_compare.h"
#include "file/file.h"

namespace MV {
namespace {
const Byte ENUM_TAG[4] = {'E', 'N', 'U', 'M'};
constexpr Int NAME_SIZE = 64;
} // namespace

MV_GLOBAL_ORDER(GlobalOrder::ENUMS) Cache<Enum> Enums(64);
[[maybe_unused]] static const Bool EnumReloadRegistered = SetReloadHandler("enum", ReloadCached<Enum, Enums>);
static std::atomic<UInt> EnumsEmptied{0};
void DelEnumCache() {
  Enums.del();
  // Counted after: one who sees the new count takes its enum from the emptied cache.
  EnumsEmptied.fetch_add(1, std::memory_order_acq_rel);
}
UInt EnumCacheGeneration() { return EnumsEmptied.load(std::memory_order_acquire); }

Enum::Enum() : _order(null) { std::memset(name, 0, sizeof(name)); }

Enum& Enum::del() {
  name[0] = 0;
  Free(_order);
  _elms.del();
  return *this;
}

Int Enum::find(const Str8& name) const {
  if (!name.length()) return -1;
  Int lo = 0, hi = elms() - 1;
  while (lo <= hi) {
    Int mid = Int((UInt(lo) + UInt(hi)) / 2);
    Int i = _order[mid];
    Int c = Compare(name(), _elms[i].name, false);
    if (c == 0) return i;
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return -1;
}

Int Enum::operator()(const Str8& name) const {
  Int i = find(name);
  if (i < 0) {
    CChar* file = Enums.name(this);
    Exit(S + "Element \"" + name + "\" not found in enum \"" + file + "\"");
  }
  return i;
}

Bool Enum::save(File& f) const {
  f.putUShort(0); // version 0 and the reserved byte
  f.put(name, NAME_SIZE);
  f.putInt(elms());
  f.put(_elms.data(), elms() * NAME_SIZE);
  f.put(_order, elms() * Int(sizeof(Int)));
  return f.writeOK();
}

Bool Enum::load(File& f) {
  del();
  if (f.left() < 1 || f.decUIntV() != 0) return false;
  Byte reserved;
  Int  n;
  if (!f.get(&reserved, 1) || !f.get(name, NAME_SIZE) || !f.get(&n, 4)) return del(), false;
  name[NAME_SIZE - 1] = 0;
  // Every element takes its name and an order entry: a count that the data
  // cannot hold is damage, not a reason to allocate.
  if (n < 0 || I64(n) * (NAME_SIZE + 4) > f.left()) return del(), false;
  _elms.setNum(n);
  Alloc(_order, n);
  if (!f.get(_elms.data(), n * NAME_SIZE) || !f.get(_order, n * 4)) return del(), false;
  for (Int i = 0; i < n; i++) _elms[i].name[NAME_SIZE - 1] = 0;
  // find relies on the order being a permutation sorted by name.
  Mems<Bool> seen;
  seen.setNum(n);
  for (Int i = 0; i < n; i++) seen[i] = false;
  for (Int k = 0; k < n; k++) {
    Int i = _order[k];
    if (UInt(i) >= UInt(n) || seen[i]) return del(), false;
    seen[i] = true;
    if (k && Compare(_elms[_order[k - 1]].name, _elms[i].name, false) > 0) return del(), false;
  }
  return true;
}

Bool Enum::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  f.put(ENUM_TAG, 4);
  save(f);
  return f.close();
}

Bool Enum::load(const Str& name) {
  File f;
  Byte tag[4];
  if (f.readTry(name) && f.get(tag, 4) && !std::memcmp(tag, ENUM_TAG, 4)) return load(f);
  del();
  return false;
}
} // namespace MV

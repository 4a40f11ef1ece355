// The raw array form of the containers: an Int count, then the elements'
// bytes exactly as they lie in memory.
#include "base/memb.h"
#include "base/memc.h"
#include "file/file.h"

namespace MV {
Bool _Memc::saveRaw(File& f) const {
  Int n = elms();
  Bool ok = f.put(&n, 4);
  ok &= PutAll(f, data(), UIntPtr(n) * elmSize());
  return ok;
}

Bool _Memc::loadRaw(File& f) {
  Int n = f.getInt();
  I64 bytes = I64(n) * elmSize();
  // A count the File cannot hold is corrupt: refuse it before allocating.
  if (n < 0 || bytes > f.left()) {
    clear();
    return false;
  }
  setNum(n);
  return GetAll(f, data(), UIntPtr(bytes));
}

Bool _Memb::saveRaw(File& f) const {
  Int  n = elms();
  Bool ok = f.put(&n, 4);
  // Full blocks first, then the used part of the next one.
  Int     full = Int(UInt(n) / blockElms());
  UIntPtr block_bytes = UIntPtr(blockElms()) * elmSize();
  for (Int b = 0; b < full; b++) ok &= PutAll(f, (*this)[b * Int(blockElms())], block_bytes);
  Int rest = n & Int(blockElms() - 1);
  if (rest) ok &= PutAll(f, (*this)[full * Int(blockElms())], UIntPtr(rest) * elmSize());
  return ok;
}
} // namespace MV

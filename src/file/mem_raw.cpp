// The raw array form of the containers: an Int count, then the elements'
// bytes exactly as they lie in memory.
#include "base/memb.h"
#include "base/memc.h"
#include "file/file.h"

namespace MV {
constexpr I64 RAW_STEP = 1 << 30; // File moves at most an Int of bytes per call

static Bool PutBig(File& f, CPtr data, I64 size) {
  const Byte* d = static_cast<const Byte*>(data);
  for (Bool ok = true;; ) {
    if (size <= 0) return ok;
    Int c = Int(size < RAW_STEP ? size : RAW_STEP);
    ok &= f.put(d, c);
    d += c;
    size -= c;
  }
}

static Bool GetBig(File& f, Ptr data, I64 size) {
  Byte* d = static_cast<Byte*>(data);
  while (size > 0) {
    Int c = Int(size < RAW_STEP ? size : RAW_STEP);
    if (!f.get(d, c)) return false;
    d += c;
    size -= c;
  }
  return true;
}

Bool _Memc::saveRaw(File& f) const {
  Int n = elms();
  return f.put(&n, 4) & PutBig(f, data(), I64(n) * elmSize());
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
  return GetBig(f, data(), bytes);
}

Bool _Memb::saveRaw(File& f) const {
  Int  n = elms();
  Bool ok = f.put(&n, 4);
  // Full blocks first, then the used part of the next one.
  Int  full = Int(UInt(n) / blockElms());
  I64  block_bytes = I64(blockElms()) * elmSize();
  for (Int b = 0; b < full; b++) ok &= PutBig(f, (*this)[b * Int(blockElms())], block_bytes);
  Int rest = n & Int(blockElms() - 1);
  if (rest) ok &= PutBig(f, (*this)[full * Int(blockElms())], I64(rest) * elmSize());
  return ok;
}
} // namespace MV

#include "base/mems.h"

#include "file/file.h"

namespace MV {
template <> Bool Mems<Byte>::save(File& f) const {
  Int n = _elms;
  return f.put(&n, 4) && f.put(_data, n);
}

template <> Bool Mems<Byte>::load(File& f) {
  Int n = 0;
  // A count the file cannot hold is no count: nothing is allocated for it.
  if (f.get(&n, 4) && n >= 0 && n <= f.left()) {
    setNum(n);
    if (f.get(_data, n)) return true;
  }
  del();
  return false;
}
} // namespace MV

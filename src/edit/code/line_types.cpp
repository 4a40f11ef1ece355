#include "edit/code/line_types.h"

#include <cstring>

#include "base/integer.h"
#include "base/memory.h"

namespace MV::Edit {
void LineTypes::grow(Int n) {
  // Powers of two, as the other arrays grow: typing at a line's end
  // reallocates rarely.
  const UInt cap = CeilPow2(UInt(n));
  Byte*      block = static_cast<Byte*>(Alloc(UIntPtr(cap)));
  if (_elms) std::memcpy(block, data(), size_t(_elms));
  release();
  _heap = block;
  _cap = cap;
}

void LineTypes::release() {
  if (!_heap) return;
  Ptr p = _heap;
  Free(p);
  _heap = null;
  _cap = 0;
}
} // namespace MV::Edit

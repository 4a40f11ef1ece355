#include "graphics/vtx_buf.h"

#include "base/memory.h"

namespace MV {
// --- VtxBuf -------------------------------------------------------------------------------
Bool VtxBuf::create(Int bytes, Bool dynamic) {
  del();
  if (bytes < 0) return false;
  if (bytes) {
    Alloc(_buffer, bytes);
    _dynamic = dynamic;
  }
  return true;
}

Bool VtxBuf::create(Int vtx_size, Int vtx_num, Bool dynamic) {
  Long bytes = Long(vtx_size) * vtx_num;
  if (vtx_size < 0 || vtx_num < 0 || bytes > INT32_MAX) { del(); return false; }
  if (!create(Int(bytes), dynamic)) return false;
  _vtxSize = vtx_size;
  _vtxNum = vtx_num;
  return true;
}

Ptr VtxBuf::lock(LOCK_MODE mode) {
  if (!_buffer) return _data;
  unlock();
  _data = _buffer;
  _lockMode = mode;
  return _data;
}

void VtxBuf::unlock() {
  _data = null;
  _lockMode = LOCK_NONE;
}

VtxBuf& VtxBuf::del() {
  unlock();
  Free(_buffer);
  _dynamic = false;
  _vtxSize = _vtxNum = 0;
  return *this;
}

// --- IndBuf -------------------------------------------------------------------------------
Bool IndBuf::create(Int ind_num, Bool bit16, Bool dynamic) {
  del();
  if (ind_num < 0 || Long(ind_num) * (bit16 ? 2 : 4) > INT32_MAX) return false;
  if (ind_num) {
    Alloc(_buffer, ind_num * (bit16 ? 2 : 4));
    _dynamic = dynamic;
    _bit16 = bit16;
    _indNum = ind_num;
  }
  return true;
}

Ptr IndBuf::lock(LOCK_MODE mode) {
  if (!_buffer) return _data;
  unlock();
  _data = _buffer;
  _lockMode = mode;
  return _data;
}

void IndBuf::unlock() {
  _data = null;
  _lockMode = LOCK_NONE;
}

IndBuf& IndBuf::del() {
  unlock();
  Free(_buffer);
  _dynamic = _bit16 = false;
  _indNum = 0;
  return *this;
}
} // namespace MV

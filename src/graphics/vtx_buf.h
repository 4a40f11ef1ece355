// VtxBuf and IndBuf: a vertex buffer and an index buffer. Until there is a
// display device both live in main memory: a lock hands out that memory.
#pragma once
#include "graphics/lock_mode.h"

namespace MV {
struct VtxBuf {
  VtxBuf() = default;
  VtxBuf(const VtxBuf&) = delete;
  VtxBuf& operator=(const VtxBuf&) = delete;
  ~VtxBuf() { del(); }

  Int  vtxSize() const { return _vtxSize; } // bytes per vertex
  Int  vtxs() const { return _vtxNum; }
  Bool dynamic() const { return _dynamic; }
  Bool is() const { return _buffer != null; }
  LOCK_MODE lockMode() const { return LOCK_MODE(_lockMode); }

  // Deletes the buffer, then makes one of `bytes` bytes (0 leaves it empty);
  // the vertex size and count stay 0. A negative size fails.
  Bool create(Int bytes, Bool dynamic);
  // vtx_size * vtx_num bytes; sets the vertex size and count.
  Bool create(Int vtx_size, Int vtx_num, Bool dynamic);
  // The vertex size and count describe how the buffer is used (the batcher
  // changes them per batch); the bytes stay.
  void setVtx(Int vtx_size, Int vtx_num) { _vtxSize = vtx_size; _vtxNum = vtx_num; }

  // The whole buffer; null without one. Locking a locked buffer relocks it.
  Ptr  lock(LOCK_MODE mode);
  void unlock();
  Ptr  data() const { return _data; } // while locked, else null
  VtxBuf& del();

 private:
  Bool  _dynamic = false;
  Byte  _lockMode = LOCK_NONE;
  Int   _vtxSize = 0, _vtxNum = 0;
  Ptr   _data = null;
  Byte* _buffer = null;
};

struct IndBuf {
  IndBuf() = default;
  IndBuf(const IndBuf&) = delete;
  IndBuf& operator=(const IndBuf&) = delete;
  ~IndBuf() { del(); }

  Bool bit16() const { return _bit16; } // 16-bit indices, else 32-bit
  Int  inds() const { return _indNum; }
  Bool dynamic() const { return _dynamic; }
  Bool is() const { return _buffer != null; }
  LOCK_MODE lockMode() const { return LOCK_MODE(_lockMode); }

  // Deletes the buffer, then makes one of ind_num indices (0 leaves it
  // empty); a negative count fails.
  Bool create(Int ind_num, Bool bit16, Bool dynamic);

  Ptr  lock(LOCK_MODE mode);
  void unlock();
  Ptr  data() const { return _data; }
  IndBuf& del();

 private:
  Bool  _dynamic = false, _bit16 = false;
  Byte  _lockMode = LOCK_NONE;
  Int   _indNum = 0;
  Ptr   _data = null;
  Byte* _buffer = null;
};
} // namespace MV

// VtxBuf and IndBuf: a vertex buffer and an index buffer on the display's
// device, with their binary form inside other files. Dynamic buffers live in
// the device's DEFAULT pool and must go before a device reset (their owner
// makes them again after it); static ones live in the MANAGED pool.
#pragma once
#include "graphics/lock_mode.h"

namespace Platform::D3D9 {
struct IDirect3DVertexBuffer9;
struct IDirect3DIndexBuffer9;
}

namespace MV {
struct File;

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
  Platform::D3D9::IDirect3DVertexBuffer9* buffer() const { return _buffer; }

  // Deletes the buffer, then makes one of `bytes` bytes (0 leaves it empty
  // and succeeds); the vertex size and count are left. False without a
  // device, when the device refuses, or for a negative size.
  Bool create(Int bytes, Bool dynamic);
  // vtx_size * vtx_num bytes; sets the vertex size and count.
  Bool create(Int vtx_size, Int vtx_num, Bool dynamic);
  // The vertex size of the component set (VTX_COMPONENT) in the chosen form.
  Bool create(Int vtx_num, UInt flags, Bool compress, Bool dynamic);
  // A copy of src's vertices (true at once for itself).
  Bool create(const VtxBuf& src, Bool dynamic);
  // The vertex size and count describe how the buffer is used (the batcher
  // changes them per batch); the bytes stay.
  void setVtx(Int vtx_size, Int vtx_num) { _vtxSize = vtx_size; _vtxNum = vtx_num; }

  // The whole buffer: a write lock discards the contents, a read lock only
  // reads. Without a buffer the stored pointer (null); a locked buffer is
  // unlocked first.
  Ptr  lock(LOCK_MODE mode);
  // Streaming into a dynamic buffer: a write lock of bytes [offset, offset +
  // size). `discard` hands the whole buffer over afresh (draws already made
  // keep the old memory); else the range must be one no pending draw reads
  // (no overwrite) and the rest stays as it is. Null when it cannot lock.
  Ptr  lockRange(Int offset, Int size, Bool discard);
  void unlock() { if (_lockMode) unlockNow(); } // an unlocked buffer: nothing
  Ptr  data() const { return _data; } // while locked, else null
  VtxBuf& del();

  // Version 0, the vertex size and count, and the vertices (zeros when the
  // buffer cannot be read, so that the record keeps its size).
  Bool save(File& f) const;
  // Into a new static buffer; false for another version, sizes the data left
  // cannot hold, or when the buffer cannot be made.
  Bool load(File& f);

 private:
  Bool  _dynamic = false;
  Byte  _lockMode = LOCK_NONE;
  Int   _vtxSize = 0, _vtxNum = 0;
  Ptr   _data = null;
  Platform::D3D9::IDirect3DVertexBuffer9* _buffer = null;

  Int bytes() const; // of the device buffer

  void unlockNow();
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
  Platform::D3D9::IDirect3DIndexBuffer9* buffer() const { return _buffer; }

  // Deletes the buffer, then makes one of ind_num indices (0 leaves it
  // empty and succeeds); false without a device, when the device refuses, or
  // for a negative count.
  Bool create(Int ind_num, Bool bit16, Bool dynamic);
  Bool create(const IndBuf& src, Bool dynamic); // same count and width

  Ptr  lock(LOCK_MODE mode);
  Ptr  lockRange(Int offset, Int size, Bool discard); // as VtxBuf's, in bytes
  void unlock() { if (_lockMode) unlockNow(); } // an unlocked buffer: nothing
  Ptr  data() const { return _data; }
  IndBuf& del();

  // Version 0, the width (1 for 16 bits), the count and the indices.
  Bool save(File& f) const;
  Bool load(File& f);

 private:
  Bool  _dynamic = false, _bit16 = false;
  Byte  _lockMode = LOCK_NONE;
  Int   _indNum = 0;
  Ptr   _data = null;
  Platform::D3D9::IDirect3DIndexBuffer9* _buffer = null;

  void unlockNow();
};
} // namespace MV

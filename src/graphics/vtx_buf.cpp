/*
 * Creates, locks, copies, saves and loads Direct3D 9 vertex and index buffers. Both classes follow
 * one pattern: create deletes the old buffer first, lock or lockRange stores the mapped pointer
 * with its mode, and unlock clears both. Creating, locking, unlocking and releasing take the
 * display lock and touch the device only while D3D is set. Loading checks the stored sizes before
 * it allocates, and leaves an empty buffer when it fails.
 */
#include "graphics/vtx_buf.h"

#include <cstring>

#include "base/crit_sect.h"
#include "file/file.h"
#include "graphics/display.h"
#include "graphics/vtx_format.h"
#include "platform/d3d9/d3d9_buffers.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
// A mode that is neither pure write nor pure read gets no flag, so the contents are kept.
D9::DWORD LockFlags(LOCK_MODE mode) {
  return mode == LOCK_WRITE ? D9::D3DLOCK_DISCARD : mode == LOCK_READ ? D9::D3DLOCK_READONLY : 0;
}
D9::DWORD Usage(Bool dynamic) { return dynamic ? D9::D3DUSAGE_DYNAMIC | D9::D3DUSAGE_WRITEONLY : 0; }
// Pool and usage must follow the same flag: Direct3D 9 does not accept dynamic usage in the
// managed pool.
D9::D3DPOOL Pool(Bool dynamic) { return dynamic ? D9::D3DPOOL_DEFAULT : D9::D3DPOOL_MANAGED; }

// Bytes [offset, offset + size) of a device buffer (0, 0: all of it) locked
// under the display lock; null when the device refuses.
template <typename D3DBuffer> Ptr LockDevice(D3DBuffer* buffer, Int offset, Int size, D9::DWORD flags) {
  // The guard covers the Lock call alone; the mapped pointer outlives it and stays valid until the
  // buffer is unlocked.
  CritSectLock guard(D.lock);
  void* p = null;
  return D3D && buffer->Lock(D9::UINT(offset), D9::UINT(size), &p, flags) == D9::D3D_OK ? p : null;
}

// The sizes of a stored record, checked against the bytes that follow.
Bool StoredBytes(File& f, Long elm_size, Long elms, Int& bytes) {
  // Signs are checked before multiplying, since -4 times -8 would pass as 32 bytes.
  if (elm_size < 0 || elms < 0) return false;
  Long n = elm_size * elms; // both fit 31 bits: no overflow in 64
  // Comparing with the bytes left keeps a damaged header from causing a huge allocation: 32 bytes
  // times 1000 vertices needs 32000 bytes still in the file.
  if (n > INT32_MAX || n > f.left()) return false;
  bytes = Int(n);
  return true;
}
} // namespace

// --- VtxBuf -------------------------------------------------------------------------------
Bool VtxBuf::create(Int bytes, Bool dynamic) {
  // This also zeroes the vertex size and count, so the overloads set theirs only after this one
  // has returned.
  del();
  if (bytes < 0) return false;
  if (!bytes) return true;
  CritSectLock guard(D.lock);
  if (!D3D || D3D->CreateVertexBuffer(D9::UINT(bytes), Usage(dynamic), 0, Pool(dynamic), &_buffer, null) != D9::D3D_OK) {
    _buffer = null;
    return false;
  }
  _dynamic = dynamic;
  return true;
}

Bool VtxBuf::create(Int vtx_size, Int vtx_num, Bool dynamic) {
  Long bytes = Long(vtx_size) * vtx_num;
  // The product is taken in 64 bits: 65536 bytes times 32768 vertices is 2^31, one too many for
  // Int. A refused call still drops the old buffer, as the other failures do.
  if (vtx_size < 0 || vtx_num < 0 || bytes > INT32_MAX) { del(); return false; }
  if (!create(Int(bytes), dynamic)) return false;
  _vtxSize = vtx_size;
  _vtxNum = vtx_num;
  return true;
}

Bool VtxBuf::create(Int vtx_num, UInt flags, Bool compress, Bool dynamic) {
  return create(VtxSize(flags, compress), vtx_num, dynamic);
}

Bool VtxBuf::create(const VtxBuf& src, Bool dynamic) {
  if (&src == this) return true;
  // Sized by the device buffer and not by size times count, because setVtx can change those two
  // without touching the bytes.
  if (!create(src.bytes(), dynamic)) return false;
  _vtxSize = src._vtxSize;
  _vtxNum = src._vtxNum;
  if (Ptr dest = lock(LOCK_WRITE)) {
    VtxBuf& s = const_cast<VtxBuf&>(src); // locking changes only the lock fields
    if (CPtr from = s.lock(LOCK_READ)) {
      std::memcpy(dest, from, UIntPtr(bytes()));
      s.unlock();
    }
    unlock();
  }
  return true;
}

Int VtxBuf::bytes() const {
  D9::D3DVERTEXBUFFER_DESC desc{};
  if (!_buffer || _buffer->GetDesc(&desc) != D9::D3D_OK) return 0;
  return Int(desc.Size);
}

Ptr VtxBuf::lock(LOCK_MODE mode) {
  if (!_buffer) return _data;
  // Unlocking also clears _data, so when the device refuses the new lock, null is returned and not
  // a stale pointer.
  unlock();
  if (Ptr p = LockDevice(_buffer, 0, 0, LockFlags(mode))) {
    _data = p;
    // Set only after a successful lock, since a nonzero mode is what makes unlock call the device.
    _lockMode = mode;
  }
  return _data;
}

Ptr VtxBuf::lockRange(Int offset, Int size, Bool discard) {
  // A size of 0 must not reach the device: offset 0 with size 0 would lock the whole buffer.
  if (!_buffer || offset < 0 || size <= 0) return null;
  unlock();
  if (Ptr p = LockDevice(_buffer, offset, size, discard ? D9::D3DLOCK_DISCARD : D9::D3DLOCK_NOOVERWRITE)) {
    _data = p;
    _lockMode = LOCK_WRITE;
  }
  return _data;
}

void VtxBuf::unlockNow() {
  {
    CritSectLock guard(D.lock);
    // With the device gone there is nothing to call, but the fields below are still reset.
    if (D3D && _buffer) _buffer->Unlock();
  }
  _data = null;
  _lockMode = LOCK_NONE;
}

VtxBuf& VtxBuf::del() {
  // Must come before the release, while _buffer can still be unlocked.
  unlock();
  if (_buffer) {
    CritSectLock guard(D.lock);
    if (D3D) _buffer->Release();
    _buffer = null;
  }
  _dynamic = false;
  _vtxSize = _vtxNum = 0;
  return *this;
}

Bool VtxBuf::save(File& f) const {
  f.cmpUIntV(0);
  f.putInt(_vtxSize).putInt(_vtxNum);
  Long n = Long(_vtxSize) * _vtxNum;
  if (n <= 0) return f.writeOK();
  Int have = bytes();
  // A locked buffer is read where it is; else a read lock (which changes
  // only the lock fields) for the time of the write.
  VtxBuf& self = const_cast<VtxBuf&>(*this);
  // Remembers who locked, so that a lock the caller already holds survives the save.
  Bool    locked_here = !_data;
  // setVtx may describe more bytes than the buffer has. With 32 times 100 over a buffer of 3000
  // bytes, n is 3200 and zeros are written, not memory past the end.
  CPtr    data = n > have ? null : _data ? _data : self.lock(LOCK_READ);
  f.put(data, Int(n > INT32_MAX ? INT32_MAX : n)); // null: zeros
  if (data && locked_here) self.unlock();
  return f.writeOK();
}

Bool VtxBuf::load(File& f) {
  del();
  // The 8 bytes are the two Ints read next.
  if (f.left() < 1 || f.decUIntV() != 0 || f.left() < 8) return false;
  Int size = f.getInt(), num = f.getInt(), bytes;
  if (!StoredBytes(f, size, num, bytes)) return false;
  if (!create(size, num, false)) return false;
  // An empty record has no device buffer, so the lock below would return null and count as a
  // failure.
  if (!bytes) return true;
  Ptr dest = lock(LOCK_WRITE);
  if (!dest) { del(); return false; }
  Bool ok = f.get(dest, bytes);
  unlock();
  // After a short read the contents are incomplete, so the buffer goes too.
  if (!ok) del();
  return ok;
}

// --- IndBuf -------------------------------------------------------------------------------
Bool IndBuf::create(Int ind_num, Bool bit16, Bool dynamic) {
  del();
  // The limit is in bytes: 2^29 indices make 2^30 bytes at 16 bits and pass, but 2^31 at 32 bits
  // and are refused.
  if (ind_num < 0 || Long(ind_num) * (bit16 ? 2 : 4) > INT32_MAX) return false;
  if (!ind_num) return true;
  CritSectLock guard(D.lock);
  if (!D3D || D3D->CreateIndexBuffer(D9::UINT(ind_num * (bit16 ? 2 : 4)), Usage(dynamic),
                                     bit16 ? D9::D3DFMT_INDEX16 : D9::D3DFMT_INDEX32, Pool(dynamic), &_buffer,
                                     null) != D9::D3D_OK) {
    _buffer = null;
    return false;
  }
  _dynamic = dynamic;
  _bit16 = bit16;
  _indNum = ind_num;
  return true;
}

Bool IndBuf::create(const IndBuf& src, Bool dynamic) {
  if (&src == this) return true;
  if (!create(src._indNum, src._bit16, dynamic)) return false;
  if (Ptr dest = lock(LOCK_WRITE)) {
    IndBuf& s = const_cast<IndBuf&>(src);
    if (CPtr from = s.lock(LOCK_READ)) {
      // The index count changes only with create and del, so count times width is the size that
      // was allocated.
      std::memcpy(dest, from, UIntPtr(_indNum) * (_bit16 ? 2 : 4));
      s.unlock();
    }
    unlock();
  }
  return true;
}

Ptr IndBuf::lock(LOCK_MODE mode) {
  if (!_buffer) return _data;
  unlock();
  if (Ptr p = LockDevice(_buffer, 0, 0, LockFlags(mode))) {
    _data = p;
    _lockMode = mode;
  }
  return _data;
}

Ptr IndBuf::lockRange(Int offset, Int size, Bool discard) {
  if (!_buffer || offset < 0 || size <= 0) return null;
  // As in VtxBuf, an earlier lock ends first, and a refused one leaves _data null.
  unlock();
  if (Ptr p = LockDevice(_buffer, offset, size, discard ? D9::D3DLOCK_DISCARD : D9::D3DLOCK_NOOVERWRITE)) {
    _data = p;
    _lockMode = LOCK_WRITE;
  }
  return _data;
}

void IndBuf::unlockNow() {
  {
    CritSectLock guard(D.lock);
    if (D3D && _buffer) _buffer->Unlock();
  }
  _data = null;
  _lockMode = LOCK_NONE;
}

IndBuf& IndBuf::del() {
  unlock();
  if (_buffer) {
    CritSectLock guard(D.lock);
    if (D3D) _buffer->Release();
    _buffer = null;
  }
  _dynamic = _bit16 = false;
  _indNum = 0;
  return *this;
}

Bool IndBuf::save(File& f) const {
  f.cmpUIntV(0);
  f.putByte(_bit16 ? 1 : 0).putInt(_indNum);
  // Cannot overflow, because create has already held this product within Int.
  Int n = _indNum * (_bit16 ? 2 : 4);
  if (n <= 0) return f.writeOK();
  IndBuf& self = const_cast<IndBuf&>(*this);
  Bool    locked_here = !_data;
  CPtr    data = _data ? _data : self.lock(LOCK_READ);
  f.put(data, n); // null: zeros
  if (data && locked_here) self.unlock();
  return f.writeOK();
}

Bool IndBuf::load(File& f) {
  del();
  // One byte for the width and four for the count.
  if (f.left() < 1 || f.decUIntV() != 0 || f.left() < 5) return false;
  // Any nonzero byte means 16 bits, though save writes only 1.
  Bool bit16 = f.getByte() != 0;
  Int num = f.getInt(), bytes;
  if (!StoredBytes(f, bit16 ? 2 : 4, num, bytes)) return false;
  if (!create(num, bit16, false)) return false;
  if (!bytes) return true;
  Ptr dest = lock(LOCK_WRITE);
  if (!dest) { del(); return false; }
  Bool ok = f.get(dest, bytes);
  unlock();
  if (!ok) del();
  return ok;
}
} // namespace MV

#include "graphics/vtx_ind_buf.h"

#include <cstring>

#include "graphics/camera.h"

namespace MV {
VtxIndBuf VI;

static Int VtxSize(Int type) {
  switch (type) {
    case VI_2D_FLAT: return sizeof(Vtx2DFlat);
    case VI_2D_COL: return sizeof(Vtx2DCol);
    case VI_3D_FLAT: return sizeof(Vtx3DFlat);
    default: return 0;
  }
}

void VtxIndBuf::setType(Int type, UInt flags) {
  // Vertices of another batch would be read with the new layout.
  flush();
  flags &= VI_LINE | VI_STRIP;
  Int size = VtxSize(type);
  if (!size) { end(); return; }
  if (!_vb.is()) _vb.create(BUF_BYTES, true);
  if (!_ib.is()) _ib.create(BUF_BYTES / 2, true, true);
  _type = Byte(type);
  _flags = flags;
  _vtxSize = size;
  _vtxCap = Min(BUF_BYTES / size, 65535);
  _vb.setVtx(size, _vtxCap);
  switch (flags) {
    case VI_LINE | VI_STRIP: _primVtxs = 1; _primSkip = 1; break; // line strip
    case VI_LINE: _primVtxs = 2; _primSkip = 0; break;            // line list
    case VI_STRIP: _primVtxs = 1; _primSkip = 2; break;           // triangle strip
    default: _primVtxs = 3; _primSkip = 0; break;                 // triangle list
  }
}

Ptr VtxIndBuf::addVtx(Int n) {
  if (!_type || n < 0) return null;
  if (_vtxCount + n > _vtxCap) {
    flush();
    if (n > _vtxCap) return null;
  }
  Byte* data = static_cast<Byte*>(_vb.data() ? _vb.data() : _vb.lock(LOCK_WRITE));
  if (!data) return null;
  Ptr p = data + IntPtr(_vtxCount) * _vtxSize;
  _vtxBase = _vtxCount;
  _vtxCount += n;
  return p;
}

UShort* VtxIndBuf::addInd(Int n) {
  if (!_type || n < 0 || _indCount + n > indCapacity()) return null;
  UShort* data = static_cast<UShort*>(_ib.data() ? _ib.data() : _ib.lock(LOCK_WRITE));
  if (!data) return null;
  _indRanges.New() = IndRange{_indCount, n, _vtxBase};
  UShort* p = data + _indCount;
  _indCount += n;
  return p;
}

void VtxIndBuf::flush() {
  // Strips give one primitive fewer per vertex (or index) than they need to
  // start; the same count applies to indexed draws.
  Int prims = 0;
  if (_indCount) {
    if (_vtxCount) prims = _indCount / _primVtxs - _primSkip;
  } else if (_vtxCount) {
    prims = _vtxCount / _primVtxs - _primSkip;
  }
  if (prims > 0) {
    DrawBatch& b = _batches.New();
    b.type = _type;
    b.flags = Byte(_flags);
    b.color = _color;
    b.prims = prims;
    b.vtxSize = _vtxSize;
    b.vtx.setNum(_vtxCount * _vtxSize);
    std::memcpy(b.vtx.data(), _vb.data(), UIntPtr(b.vtx.elms()));
    if (_indCount) {
      b.ind.setNum(_indCount);
      const UShort* src = static_cast<const UShort*>(_ib.data());
      for (Int r = 0; r < _indRanges.elms(); r++) {
        const IndRange& range = _indRanges[r];
        for (Int i = range.start; i < range.start + range.count; i++) b.ind[i] = UShort(src[i] + range.base);
      }
    }
  }
  _vtxCount = _indCount = _vtxBase = 0;
  _indRanges.clear();
  _vb.unlock();
  _ib.unlock();
}

void VtxIndBuf::color(const Color& c) {
  flush();
  _color = c;
}

void VtxIndBuf::end() {
  flush();
  _type = VI_NONE;
  _flags = 0;
  _vtxSize = _vtxCap = 0;
}

template <typename T> T* VtxIndBuf::need(Int type, UInt flags, Int n) {
  if (_type != type || _flags != flags) setType(type, flags);
  return static_cast<T*>(addVtx(n));
}

void VtxIndBuf::dot(const Vec2& p, Flt r) {
  if (Vec2* v = need<Vec2>(VI_2D_FLAT, 0, 6)) {
    v[0].set(p.x - r, p.y + r); v[1].set(p.x + r, p.y + r); v[2].set(p.x - r, p.y - r);
    v[3].set(p.x - r, p.y - r); v[4].set(p.x + r, p.y + r); v[5].set(p.x + r, p.y - r);
  }
}

void VtxIndBuf::dot(const Vec& p, Flt r) {
  Vec2 screen;
  if (PosToScreenM(p, screen)) dot(screen, r);
}

void VtxIndBuf::line(const Vec2& a, const Vec2& b) {
  if (Vec2* v = need<Vec2>(VI_2D_FLAT, VI_LINE, 2)) { v[0] = a; v[1] = b; }
}

void VtxIndBuf::line(const Vec& a, const Vec& b) {
  if (Vec* v = need<Vec>(VI_3D_FLAT, VI_LINE, 2)) { v[0] = a; v[1] = b; }
}

void VtxIndBuf::tri(const Vec2& a, const Vec2& b, const Vec2& c) {
  if (Vec2* v = need<Vec2>(VI_2D_FLAT, 0, 3)) { v[0] = a; v[1] = b; v[2] = c; }
}

void VtxIndBuf::tri(const Vec& a, const Vec& b, const Vec& c) {
  if (Vec* v = need<Vec>(VI_3D_FLAT, 0, 3)) { v[0] = a; v[1] = b; v[2] = c; }
}

void VtxIndBuf::quad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  if (Vec2* v = need<Vec2>(VI_2D_FLAT, 0, 6)) { v[0] = a; v[1] = b; v[2] = d; v[3] = d; v[4] = b; v[5] = c; }
}

void VtxIndBuf::quad(const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  if (Vec* v = need<Vec>(VI_3D_FLAT, 0, 6)) { v[0] = a; v[1] = b; v[2] = d; v[3] = d; v[4] = b; v[5] = c; }
}
} // namespace MV

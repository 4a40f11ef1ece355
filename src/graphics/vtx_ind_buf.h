// VtxIndBuf: the immediate-mode batcher (one global, VI). A caller opens a
// batch of one vertex type and primitive kind, writes vertices (and
// optionally indices) in place, and ends the batch; the batch is drawn
// whenever the buffer is full, the colour changes, and at the end.
//
// Without a display device, drawing a batch records it (DrawBatch) in
// VI.batches(), which tests read and clear.
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "math/color.h"
#include "graphics/vtx_buf.h"

namespace MV {
enum VI_TYPE : Byte {
  VI_NONE    = 0,
  VI_2D_FLAT = 1, // Vtx2DFlat
  VI_2D_COL  = 2, // Vtx2DCol
  VI_3D_FLAT = 7, // Vtx3DFlat
};
// Primitive kind of a batch: triangle list (0), line list, triangle strip,
// line strip (both bits).
enum VI_FLAG : UInt {
  VI_LINE  = 1,
  VI_STRIP = 2,
};

struct Vtx2DFlat { Vec2 pos; };
struct Vtx2DCol { Vec2 pos; Color color; };
struct Vtx3DFlat { Vec pos; };
static_assert(sizeof(Vtx2DFlat) == 8 && sizeof(Vtx2DCol) == 12 && sizeof(Vtx3DFlat) == 12);

// One drawn batch: the primitives of one draw call.
struct DrawBatch {
  Byte         type = VI_NONE, flags = 0; // VI_TYPE, VI_FLAG
  Color        color{0, 0, 0, 0};         // the colour set for the draw
  Int          prims = 0;                 // primitives drawn
  Int          vtxSize = 0;
  Mems<Byte>   vtx;                       // the vertices, vtxSize bytes each
  Mems<UShort> ind;                       // the indices, empty for a plain draw

  Int vtxs() const { return vtxSize ? vtx.elms() / vtxSize : 0; }
  // Vertex i as one of the vertex records (no check).
  template <typename T> const T& vtxAs(Int i) const {
    return *reinterpret_cast<const T*>(vtx.data() + IntPtr(i) * vtxSize);
  }
};

struct VtxIndBuf {
  static constexpr Int BUF_BYTES = 16384; // vertex buffer; the index buffer holds BUF_BYTES/2 16-bit indices

  VtxIndBuf() = default;
  VtxIndBuf(const VtxIndBuf&) = delete;
  VtxIndBuf& operator=(const VtxIndBuf&) = delete;

  // Opens a batch of `type` (VI_TYPE) and primitive kind `flags` (VI_FLAG),
  // drawing first what another batch left pending. An unknown type leaves no
  // batch open.
  void setType(Int type, UInt flags = 0);
  Int  type() const { return _type; }
  UInt flags() const { return _flags; }
  Int  vtxCapacity() const { return _vtxCap; } // vertices of the open type one draw holds
  Int  indCapacity() const { return BUF_BYTES / 2; }

  // Room for n vertices of the open type, where the caller writes them in
  // order: when they do not fit, what is pending is drawn first; null when
  // they cannot fit even then (or no batch is open) - the caller then
  // writes nothing.
  Ptr addVtx(Int n);
  // Room for n indices, relative to the first vertex of the last addVtx;
  // null when they do not fit (nothing is drawn to make room).
  UShort* addInd(Int n);

  // Draws what is pending and sets the colour of the vertices that follow.
  void color(const Color& c);
  const Color& color() const { return _color; }
  // Draws what is pending and closes the batch.
  void end();

  // Primitives. Each opens the batch it needs (type and kind) unless that
  // one is open - a different open batch is drawn first - and adds nothing
  // when no room can be had. None of them ends the batch.
  void dot(const Vec2& p, Flt r); // a square of half size r: two 2D triangles
  void dot(const Vec& p, Flt r);  // the same around the screen position, when in front of the camera
  void line(const Vec2& a, const Vec2& b);
  void line(Flt x0, Flt y0, Flt x1, Flt y1) { line(Vec2(x0, y0), Vec2(x1, y1)); }
  void line(const Vec& a, const Vec& b);
  void line(const Color& c, const Vec& a, const Vec& b) { color(c); line(a, b); }
  void tri(const Vec2& a, const Vec2& b, const Vec2& c);
  void tri(const Vec& a, const Vec& b, const Vec& c);
  void quad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d); // corners in order
  void quad(const Vec& a, const Vec& b, const Vec& c, const Vec& d);

  // What was drawn, oldest first.
  const Memc<DrawBatch>& batches() const { return _batches; }
  void clearBatches() { _batches.clear(); }

 private:
  struct IndRange { Int start, count, base; }; // indices to move by the vertex base

  Byte   _type = VI_NONE;
  UInt   _flags = 0;
  Int    _vtxSize = 0, _vtxCap = 0, _vtxCount = 0, _indCount = 0, _vtxBase = 0;
  Int    _primVtxs = 0, _primSkip = 0;
  Color  _color{255, 255, 255, 255};
  VtxBuf _vb;
  IndBuf _ib;
  Memc<IndRange>  _indRanges;
  Memc<DrawBatch> _batches;

  void flush(); // draws what is pending and keeps the batch open
  template <typename T> T* need(Int type, UInt flags, Int n);
};

extern VtxIndBuf VI;
} // namespace MV

// VtxIndBuf: the immediate-mode batcher (one global, VI). A caller opens a
// batch of one vertex type and primitive kind, writes vertices (and
// optionally indices) in place, and ends the batch; the batch is drawn with
// its technique whenever the buffer is full, the colour or the image
// changes, and at the end. Without a technique nothing is drawn. Each draw
// appends its vertices and indices to one dynamic vertex buffer and one
// dynamic 16-bit index buffer of the device behind those of the draws before
// it (no-overwrite locks of just that range), starting them afresh (discard)
// only when they wrap: a driver then neither stalls nor clears memory.
//
// With recording on, every flushed batch is also kept as a DrawBatch in
// VI.batches() (tests and tools read it; off by default).
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "graphics/vtx_buf.h"
#include "math/color.h"
#include "math/quad.h"
#include "math/rect.h"
#include "math/tri.h"
#include "math/vec4.h"
#include "math/vec_int.h"

namespace Platform::D3D9 {
struct IDirect3DVertexDeclaration9;
}

namespace MV {
struct Image;
struct Shader;
struct ShaderTech;

enum VI_TYPE : Byte {
  VI_NONE               = 0,
  VI_2D_FLAT            = 1,  // Vtx2DFlat
  VI_2D_COL             = 2,  // Vtx2DCol
  VI_2D_TEX             = 3,  // Vtx2DTex
  VI_2D_TEX_COL         = 4,  // Vtx2DTex, coloured by "Color[0]"
  VI_2D_TEX2            = 5,  // Vtx2DTex2
  VI_2D_FONT            = 6,  // Vtx2DFont
  VI_3D_FLAT            = 7,  // Vtx3DFlat
  VI_3D_COL             = 8,  // Vtx3DCol
  VI_3D_BILLBOARD       = 9,  // Vtx3DBillboard
  VI_3D_BILLBOARD_FRAME = 10, // Vtx3DBillboardFrame
  VI_3D_POS_NRM         = 11, // Vtx3DPosNrm
  VI_3D_SIMPLE          = 12, // Vtx3DSimple
  VI_3D_STANDARD        = 13, // Vtx3DStandard
  VI_3D_FULL            = 14, // Vtx3DFull
  VI_TYPES              = 15,
};
// Primitive kind of a batch: triangle list (0), line list, triangle strip,
// line strip (both bits).
enum VI_FLAG : UInt {
  VI_LINE  = 1,
  VI_STRIP = 2,
};

// The vertex records, laid out as their declarations (colours are COLOR 1).
struct Vtx2DFlat { Vec2 pos; };
struct Vtx2DCol { Vec2 pos; Color color; };
struct Vtx2DTex { Vec2 pos, tex; };
struct Vtx2DTex2 { Vec2 pos, tex[2]; };
struct Vtx2DFont { Vec2 pos, tex; Flt shade; };
struct Vtx3DFlat { Vec pos; };
struct Vtx3DCol { Vec pos; Color color; };
struct Vtx3DBillboard { Vec pos, vel; Vec2 tex, size; Color color; };
struct Vtx3DBillboardFrame { Vec pos, vel; Vec2 tex, size; Flt frame; Color color; };
struct Vtx3DPosNrm { Vec pos, nrm; };
struct Vtx3DSimple { Vec pos, nrm; Vec2 tex; Color color; };
struct Vtx3DStandard { Vec pos, nrm; Vec4 tan; Vec2 tex0, tex1; Color color; };
// Every value of a batched vertex (the mesh layer's VtxFull is its own
// building record).
struct Vtx3DFull {
  Vec   pos, hlp, nrm;
  Vec4  tan;
  Vec2  tex0, tex1, tex2;
  Color color, color1; // COLOR 1, COLOR 0
  VecB4 bone;
  Flt   weight, size;
};
static_assert(sizeof(Vtx2DFlat) == 8 && sizeof(Vtx2DCol) == 12 && sizeof(Vtx2DTex) == 16 && sizeof(Vtx2DTex2) == 24 &&
              sizeof(Vtx2DFont) == 20 && sizeof(Vtx3DFlat) == 12 && sizeof(Vtx3DCol) == 16 &&
              sizeof(Vtx3DBillboard) == 44 && sizeof(Vtx3DBillboardFrame) == 48 && sizeof(Vtx3DPosNrm) == 24 &&
              sizeof(Vtx3DSimple) == 36 && sizeof(Vtx3DStandard) == 60 && sizeof(Vtx3DFull) == 96);

// One flushed batch: the primitives of one draw call.
struct DrawBatch {
  Byte         type = VI_NONE, flags = 0; // VI_TYPE, VI_FLAG
  Color        color{0, 0, 0, 0};         // the colour set for the draw
  const Image* image = null;                // the image bound for the draw
  Int          prims = 0;                 // primitives
  Int          vtxSize = 0;
  Bool         drawn = false;             // a technique drew it
  Mems<Byte>   vtx;                       // the vertices, vtxSize bytes each
  Mems<UShort> ind;                       // the indices, empty for a plain draw

  Int vtxs() const { return vtxSize ? vtx.elms() / vtxSize : 0; }
  // Vertex i as one of the vertex records (no check).
  template <typename T> const T& vtxAs(Int i) const {
    return *reinterpret_cast<const T*>(vtx.data() + IntPtr(i) * vtxSize);
  }
};

struct VtxIndBuf {
  typedef Platform::D3D9::IDirect3DVertexDeclaration9 Decl;
  static constexpr Int BUF_BYTES = 16384; // vertex buffer; the index buffer holds BUF_BYTES/2 16-bit indices
  static constexpr Int DECLS = 15;        // the types' layouts (3 and 4 share one), then the two cloth ones

  VtxIndBuf() = default;
  VtxIndBuf(const VtxIndBuf&) = delete;
  VtxIndBuf& operator=(const VtxIndBuf&) = delete;

  // --- batch control ---
  // Opens a batch of `type` (VI_TYPE) and primitive kind `flags` (VI_FLAG),
  // drawing first what another batch left pending. An unknown type closes
  // the batch.
  void setType(Int type, UInt flags = 0);
  void setTypeIfNone(Int type, UInt flags = 0) { if (!_type) setType(type, flags); }
  Int  type() const { return _type; }
  UInt flags() const { return _flags; }
  Int  vtxCapacity() const { return _vb.vtxs(); } // vertices of the open type one draw holds
  Int  indCapacity() const { return _ib.inds(); }
  Int  vtxCount() const { return _vtxCount; }
  Int  indCount() const { return _indCount; }

  // The technique of the next batches until end (null: each type's default).
  void shader(ShaderTech* tech);
  ShaderTech* shader() const { return _shader; }
  void cull(Bool on) { _cullOn = on; } // for 3D flat and coloured batches opened afterwards
  // Draws what is pending, then sets "Color[0]".
  void color(const Color& c);
  const Color& color() const { return _color; }
  static void SetColorAdd(const Color& c); // "Color[1]", without drawing
  // A different image draws what is pending and goes to "Col" and "ColMS".
  void image(const Image* image) { if (image != _image) changeImage(image); }
  // Wrapped addressing of "Col" on both axes, on U or on V, until end (the
  // slot is the Main shader's: no batcher state, so scripts call them static).
  static void wrap();
  static void wrapX();
  static void wrapY();

  // Room for n vertices of the open type: when they do not fit, what is
  // pending is drawn first; null when they cannot fit even then (or no batch
  // is open) - the caller then writes nothing.
  Ptr addVtx(Int n);
  // Room for n indices (absolute within the batch); null when they do not
  // fit. Nothing is drawn to make room.
  UShort* addInd(Int n);
  // Room for both; the index of the first new vertex, or -1.
  Int addVtxInd(Int vtxs, Ptr& vtx_out, Int inds, UShort*& ind_out);

  void flush();        // draws the vertices pending, keeps the batch open
  void flushIndexed(); // draws the vertices and indices pending
  void end();          // draws what is pending and closes the batch
  void cancel();       // closes the batch without drawing

  // --- device events (display creation, reset, deletion) ---
  static void createGlobal(); // the declarations and buffers
  static void lost();         // the dynamic buffers go before a reset
  static void reset();        // and come back after it; "Can't create Vertex/Index Buffer" when they cannot
  static void delGlobal();    // VtxDeclMap emptied, everything released
  // Registers the four above with the display, which calls them at its
  // creation, resets and deletion (done at start-up; again after a test or
  // benchmark replaced the display's hooks).
  static void registerHooks();
  Decl* decl(Int i) const { return UInt(i) < UInt(DECLS) ? _decls[i] : null; }
  // The default techniques: the Main shader's "Draw2DFlat", "Draw2DCol",
  // "DrawTex", "DrawTexC", "DrawMask", "Font", "Draw3DFlat", "Draw3DCol" and
  // "Simple", found in `shader` (null: none).
  void setDefaultTechs(Shader* shader);
  void setDefaultTech(Int type, ShaderTech* tech) { if (UInt(type) < UInt(VI_TYPES)) _defaultTech[type] = tech; }

  // --- primitives: each opens the batch it needs (type and kind) unless that
  // one is open - a different open batch is drawn first - and adds nothing
  // when no room can be had. None of them ends the batch. ---
  void dot(const Vec2& p, Flt r); // a square of half size r: two 2D triangles
  void dot(const Color& c, const Vec2& p, Flt r);
  void dot(const Vec& p, Flt r);  // the same around the screen position, when in front of the camera
  void dot(const Color& c, const Vec& p, Flt r);
  void rect(const Rect& r);
  void rect(const Color& c, const Rect& r);
  void rectL(const Rect& r); // the edges top, right, bottom, left
  void rectL(const Color& c, const Rect& r);
  void line(const Vec2& a, const Vec2& b);
  void line(Flt x0, Flt y0, Flt x1, Flt y1) { line(Vec2(x0, y0), Vec2(x1, y1)); }
  void line(const Color& c, const Vec2& a, const Vec2& b) { line(c, c, a, b); }
  void line(const Color& ca, const Color& cb, const Vec2& a, const Vec2& b);
  void line(const Vec& a, const Vec& b);
  void line(const Color& c, const Vec& a, const Vec& b);
  void tri(const Vec2& a, const Vec2& b, const Vec2& c);
  void tri(const Color& col, const Vec2& a, const Vec2& b, const Vec2& c) { tri(col, col, col, a, b, c); }
  void tri(const Color& ca, const Color& cb, const Color& cc, const Vec2& a, const Vec2& b, const Vec2& c);
  void tri(const Vec& a, const Vec& b, const Vec& c);
  void tri(const Color& col, const Vec& a, const Vec& b, const Vec& c) { tri(col, col, col, a, b, c); }
  void tri(const Color& ca, const Color& cb, const Color& cc, const Vec& a, const Vec& b, const Vec& c);
  void tri(const Tri2& t) { tri(t.p[0], t.p[1], t.p[2]); }
  void tri(const Tri& t) { tri(t.p[0], t.p[1], t.p[2]); }
  // (a, b, d), (d, b, c); with two colours a and d take the first.
  void quad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
  void quad(const Color& col, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) { quad(col, col, a, b, c, d); }
  void quad(const Color& c0, const Color& c1, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
  void quad(const Vec& a, const Vec& b, const Vec& c, const Vec& d);
  void quad(const Color& col, const Vec& a, const Vec& b, const Vec& c, const Vec& d) { quad(col, col, a, b, c, d); }
  void quad(const Color& c0, const Color& c1, const Vec& a, const Vec& b, const Vec& c, const Vec& d);
  void quad(const Quad2& q) { quad(q.p[0], q.p[1], q.p[2], q.p[3]); }
  void quad(const Quad& q) { quad(q.p[0], q.p[1], q.p[2], q.p[3]); }
  // (x, y) at (u0, v0) to (x + w, y - h) at (u1, v1). In line: glyphs.
  void imagePart(Flt x, Flt y, Flt w, Flt h, Flt u0, Flt v0, Flt u1, Flt v1) {
    Vtx2DTex* v;
    UShort*   ind;
    if (needInd(VI_2D_TEX_COL, 4, v, ind) < 0) return;
    v[0] = Vtx2DTex{Vec2(x, y), Vec2(u0, v0)};
    v[1] = Vtx2DTex{Vec2(x + w, y), Vec2(u1, v0)};
    v[2] = Vtx2DTex{Vec2(x + w, y - h), Vec2(u1, v1)};
    v[3] = Vtx2DTex{Vec2(x, y - h), Vec2(u0, v1)};
  }
  void fontPart(Flt x, Flt y, Flt w, Flt h, Flt u0, Flt v0, Flt u1, Flt v1) { // shade 3.5 on top, -1.5 below
    Vtx2DFont* v;
    UShort*    ind;
    if (needInd(VI_2D_FONT, 4, v, ind) < 0) return;
    v[0] = Vtx2DFont{Vec2(x, y), Vec2(u0, v0), 3.5f};
    v[1] = Vtx2DFont{Vec2(x + w, y), Vec2(u1, v0), 3.5f};
    v[2] = Vtx2DFont{Vec2(x + w, y - h), Vec2(u1, v1), -1.5f};
    v[3] = Vtx2DFont{Vec2(x, y - h), Vec2(u0, v1), -1.5f};
  }
  void billboard(const Color& c, Flt a, Flt b, const Vec& pos, const Vec& vel);
  void face(const Vtx3DSimple& a, const Vtx3DSimple& b, const Vtx3DSimple& c);
  void face(const Vtx3DStandard& a, const Vtx3DStandard& b, const Vtx3DStandard& c);
  void face(const Vtx3DFull& a, const Vtx3DFull& b, const Vtx3DFull& c);
  void face(const Vtx3DSimple& a, const Vtx3DSimple& b, const Vtx3DSimple& c, const Vtx3DSimple& d); // (a, b, d), (b, c, d)
  void face(const Vtx3DStandard& a, const Vtx3DStandard& b, const Vtx3DStandard& c, const Vtx3DStandard& d);
  void face(const Vtx3DFull& a, const Vtx3DFull& b, const Vtx3DFull& c, const Vtx3DFull& d);

  // Draws the draw held back, if any (DrawHeldNow, display_device.h).
  void drawHeld();
  // What an image form's steps come to - the colours c and ca set (when
  // given), the image bound, a strip of the four vertices of `type` opened
  // and ended - done at once when the strip joins the draw held back (the
  // common case of a run of sprites); false when the steps must be taken,
  // having changed nothing that taking them does not set again.
  Bool stripToHeld(Int type, const Image& image, const Color* c, const Color* ca, const Vtx2DTex (&v)[4]);

  // --- the recording view ---
  void record(Bool on) { _record = on; }
  const Memc<DrawBatch>& batches() const { return _batches; }
  void clearBatches() { _batches.clear(); }

 private:
  Bool        _cullOn = false, _record = false;
  Byte        _type = VI_NONE;
  UInt        _flags = 0;
  Int         _bufBytes = BUF_BYTES, _vtxCount = 0, _indCount = 0, _primVtxs = 3, _primSkip = 0;
  Int         _vbUsed = 0, _ibUsed = 0; // bytes, indices of the device buffers drawn from since their discard
  const Image* _image = null;
  ShaderTech* _shader = null;     // as the caller set it
  ShaderTech* _tech = null;       // of the open batch: the caller's or the type's default
  Byte*       _vtxData = null; // the open batch's vertices (in _vtxStage), null when none
  UShort*     _indData = null;
  alignas(16) Byte _vtxStage[BUF_BYTES]; // where a batch is written until its draw
  UShort      _indStage[BUF_BYTES / 2];
  Decl*       _decls[DECLS] = {};
  VtxBuf      _vb;
  IndBuf      _ib;
  UInt        _primType = 0;
  Color       _color{255, 255, 255, 255};
  ShaderTech* _defaultTech[VI_TYPES] = {};
  Memc<DrawBatch> _batches;

  // A draw held back to join the next one (see display_device.h).
  static constexpr Int HELD_CONSTANT_BYTES = 512, HELD_CONSTANTS = 16, HELD_IMAGES = 8;
  struct Held {
    struct Constant {
      const Byte* data;      // the constant's registers
      Bool*       changed;   // its flag
      Int         registers; // 16 bytes each
      Int         at;        // in sent
    };
    ShaderTech*  tech = null;
    Byte         type = VI_NONE;
    Bool         indexed = false;
    // The colours the last image strip joined in ("Color[0]", "Color[1]"):
    // while no constant of the technique changed since, they are what its
    // constants hold, and a strip in the same colours joins without
    // setting and comparing them again.
    Bool         colorsKnown = false;
    Color        color{0, 0, 0, 0}, colorAdd{0, 0, 0, 0};
    UInt         primType = 0;
    Int          vtxSize = 0, vtxs = 0, inds = 0, prims = 0;
    Int          images = 0, constants = 0;
    const Image* image[HELD_IMAGES] = {}; // the technique's images when it began
    Constant     constant[HELD_CONSTANTS] = {};
    alignas(16) Byte sent[HELD_CONSTANT_BYTES]; // the bytes of its constants it sent
  };
  Held        _held;
  alignas(16) Byte _heldVtx[BUF_BYTES];
  UShort      _heldInd[BUF_BYTES / 2];
  // The stream source and index buffer last set by setType.
  Int         _streamSize = 0;
  const void* _streamVB = null;
  const void* _streamIB = null;

  void create();
  void del();
  void changeImage(const Image* image);
  // flushIndexed with indices pending, else flush (most calls find nothing).
  void drawPending() { if (_vtxCount || _indCount) drawPendingNow(); }
  void drawPendingNow();
  void note(Int prims, Bool drawn, Bool indexed);
  DrawBatch& noteVtx(Byte type, Byte flags, Int prims, Bool drawn, const Byte* vtx, Int vtxs, Int size);
  void releaseBuffers();
  Int  uploadVtx(const Byte* src, Int count, Int size);
  Int  uploadInd(const UShort* src, Int count);
  Bool submit(Bool indexed, Int prims);
  Bool noteTech(const ShaderTech& t);
  Bool joins(Bool indexed) const;
  Bool joinHeld(Bool indexed, Int prims);
  Bool hold(Bool indexed, Int prims);
  template <typename T> T* need(Int type, UInt flags, Int n);
  Int needIndSlow(Int type, Int n, Ptr& v, UShort*& ind);
  Bool joinsAs(ShaderTech* tech, Byte type, UInt prim_type, Bool indexed, Int vtxs, Int inds) const;
  Bool heldImagesSame(const ShaderTech& t) const;
  Bool heldConstantsSame() const;
  Bool heldConstantsUntouched() const;
  Bool heldRoom(Bool indexed, Int vtxs, Int inds) const;

  // Four vertices and the two triangles (f, f+1, f+3), (f+3, f+1, f+2). The
  // open batch of the type with room left, the common case of glyphs and
  // sprites, is served in line; anything else goes through addVtxInd.
  template <typename T> Int needInd(Int type, Int n, T*& v, UShort*& ind) {
    Int f = _vtxCount;
    if (_type == type && !_flags && _vtxData && _indData && f + n <= _vb.vtxs() && _indCount + 6 <= _ib.inds()) {
      v = reinterpret_cast<T*>(_vtxData) + f;
      ind = _indData + _indCount;
      _vtxCount = f + n;
      _indCount += 6;
    } else {
      Ptr p = null;
      f = needIndSlow(type, n, p, ind);
      v = static_cast<T*>(p);
      if (f < 0) return f;
    }
    ind[0] = UShort(f);
    ind[1] = UShort(f + 1);
    ind[2] = UShort(f + 3);
    ind[3] = UShort(f + 3);
    ind[4] = UShort(f + 1);
    ind[5] = UShort(f + 2);
    return f;
  }
};

extern VtxIndBuf VI;
} // namespace MV

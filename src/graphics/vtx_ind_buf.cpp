// The batcher. Section index: the types' table; device events; batch
// control; drawing; primitives.
#include "graphics/vtx_ind_buf.h"
#include "graphics/scene_hooks.h"

#include <cstring>

#include "base/exit.h"
#include "base/global_order.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/main_shader.h"
#include "graphics/shader.h"
#include "graphics/vtx_format.h"
#include "graphics/world_hooks.h"
#include "platform/d3d9/d3d9_buffers.h"

namespace MV {
namespace D9 = Platform::D3D9;

MV_GLOBAL_ORDER(GlobalOrder::VTX_IND_BUF) VtxIndBuf VI;

// --- the types' table -----------------------------------------------------------------------------
namespace {
struct TypeRow {
  Byte        size, decl;
  const char* tech; // of the Main shader; null: none by default
};
const TypeRow TYPES[VI_TYPES] = {
    {0, 0, null},
    {8, 0, "Draw2DFlat"},
    {12, 1, "Draw2DCol"},
    {16, 2, "DrawTex"},
    {16, 2, "DrawTexC"},
    {24, 3, "DrawMask"},
    {20, 4, "Font"},
    {12, 5, "Draw3DFlat"},
    {16, 6, "Draw3DCol"},
    {44, 7, null}, // the particle technique set's first technique, given by the Main shader
    {48, 8, null},
    {24, 9, null},
    {36, 10, "Simple"},
    {60, 11, "Simple"},
    {96, 12, null},
};

struct Element {
  Byte stream, offset, type, usage, index;
};
using namespace Platform::D3D9;
constexpr Byte POS = D3DDECLUSAGE_POSITION, NRM = D3DDECLUSAGE_NORMAL, TAN = D3DDECLUSAGE_TANGENT,
               TEX = D3DDECLUSAGE_TEXCOORD, COL = D3DDECLUSAGE_COLOR, PSZ = D3DDECLUSAGE_PSIZE,
               BI = D3DDECLUSAGE_BLENDINDICES, BW = D3DDECLUSAGE_BLENDWEIGHT;
constexpr Byte F1 = D3DDECLTYPE_FLOAT1, F2 = D3DDECLTYPE_FLOAT2, F3 = D3DDECLTYPE_FLOAT3, F4 = D3DDECLTYPE_FLOAT4,
               UB4N = D3DDECLTYPE_UBYTE4N, UB4 = D3DDECLTYPE_UBYTE4;
// The fifteen layouts, each ended by a zero-size row.
const Element LAYOUTS[VtxIndBuf::DECLS][13] = {
    {{0, 0, F2, POS, 0}, {}},
    {{0, 0, F2, POS, 0}, {0, 8, UB4N, COL, 1}, {}},
    {{0, 0, F2, POS, 0}, {0, 8, F2, TEX, 0}, {}},
    {{0, 0, F2, POS, 0}, {0, 8, F2, TEX, 0}, {0, 16, F2, TEX, 1}, {}},
    {{0, 0, F2, POS, 0}, {0, 8, F2, TEX, 0}, {0, 16, F1, PSZ, 0}, {}},
    {{0, 0, F3, POS, 0}, {}},
    {{0, 0, F3, POS, 0}, {0, 12, UB4N, COL, 1}, {}},
    {{0, 0, F3, POS, 0}, {0, 12, F3, POS, 1}, {0, 24, F2, TEX, 0}, {0, 32, F2, TEX, 1}, {0, 40, UB4N, COL, 1}, {}},
    {{0, 0, F3, POS, 0}, {0, 12, F3, POS, 1}, {0, 24, F2, TEX, 0}, {0, 32, F2, TEX, 1}, {0, 40, F1, PSZ, 0},
     {0, 44, UB4N, COL, 1}, {}},
    {{0, 0, F3, POS, 0}, {0, 12, F3, NRM, 0}, {}},
    {{0, 0, F3, POS, 0}, {0, 12, F3, NRM, 0}, {0, 24, F2, TEX, 0}, {0, 32, UB4N, COL, 1}, {}},
    {{0, 0, F3, POS, 0}, {0, 12, F3, NRM, 0}, {0, 24, F4, TAN, 0}, {0, 40, F2, TEX, 0}, {0, 48, F2, TEX, 1},
     {0, 56, UB4N, COL, 1}, {}},
    {{0, 0, F3, POS, 0}, {0, 12, F3, POS, 1}, {0, 24, F3, NRM, 0}, {0, 36, F4, TAN, 0}, {0, 52, F2, TEX, 0},
     {0, 60, F2, TEX, 1}, {0, 68, F2, TEX, 2}, {0, 76, UB4N, COL, 1}, {0, 80, UB4N, COL, 0}, {0, 84, UB4, BI, 0},
     {0, 88, F1, BW, 0}, {0, 92, F1, PSZ, 0}, {}},
    // The cloth renderer's: one stream, and positions with normals in stream 1.
    {{0, 0, F3, POS, 0}, {0, 12, F3, NRM, 0}, {0, 24, F2, TEX, 0}, {}},
    {{1, 0, F3, POS, 0}, {1, 12, F3, NRM, 0}, {0, 0, F2, TEX, 0}, {}},
};

Bool   ValidType(Int type) { return type > VI_NONE && type < VI_TYPES; }
// The Main shader's handle while it is loaded, else the look-up by name
// (drawing with shader files of its own); per draw, without name searches.
ShaderParam* Handle(ShaderParam* handle, CChar8* name) { return handle ? handle : FindShaderParam(name); }
ShaderImage* Handle(ShaderImage* handle, CChar8* name) { return handle ? handle : FindShaderImage(name); }
Bool   DepthOf(Int type) { return type >= VI_3D_FLAT; }
Bool   CullOf(Int type, Bool cull_on) {
  if (type == VI_3D_FLAT || type == VI_3D_COL) return cull_on;
  return type == VI_3D_POS_NRM || type == VI_3D_FULL;
}
} // namespace

void VtxIndBuf::registerHooks() {
  DisplayHooks& h = GraphicsDisplayHooks;
  h.viCreate = createGlobal;
  h.viLost = lost;
  h.viReset = reset;
  h.viDel = delGlobal;
}
[[maybe_unused]] static const Bool DisplayHooksSet = [] {
  VtxIndBuf::registerHooks();
  return true;
}();

// --- device events --------------------------------------------------------------------------------
void VtxIndBuf::create() {
  CritSectLock guard(D.lock);
  for (Int i = 0; i < DECLS; i++) {
    if (_decls[i] || !D3D) continue;
    D9::D3DVERTEXELEMENT9 elements[14];
    Int n = 0;
    for (; n < 13; n++) {
      const Element& e = LAYOUTS[i][n];
      if (!e.stream && !e.offset && !e.type && !e.usage && !e.index) break; // the end row
      elements[n] = D9::D3DVERTEXELEMENT9{e.stream, e.offset, e.type, D9::D3DDECLMETHOD_DEFAULT, e.usage, e.index};
    }
    elements[n] = D9::D3DDECL_END();
    if (D3D->CreateVertexDeclaration(elements, &_decls[i]) != D9::D3D_OK) _decls[i] = null;
  }
  _bufBytes = BUF_BYTES;
}

void VtxIndBuf::createGlobal() {
  VI.create();
  reset();
}

void VtxIndBuf::reset() {
  if (!VI._vb.create(VI._bufBytes, true) || !VI._ib.create(VI._bufBytes / 2, true, true))
    Exit("Can't create Vertex/Index Buffer");
  VI._vbUsed = VI._ibUsed = 0;
  VI.cancel();
}

void VtxIndBuf::releaseBuffers() {
  drawHeld(); // made before the buffers go
  _vtxData = null;
  _indData = null;
  _vb.del();
  _ib.del();
  _vbUsed = _ibUsed = 0;
}

void VtxIndBuf::lost() { VI.releaseBuffers(); }

void VtxIndBuf::del() {
  releaseBuffers();
  CritSectLock guard(D.lock);
  for (Decl*& d : _decls) {
    if (d && D3D) d->Release();
    d = null;
  }
}

void VtxIndBuf::delGlobal() {
  // The device holds the declaration it draws with: let go of it first.
  DisplayState::vtxDecl(null);
  VtxDeclMap.del();
  VI.del();
}

void VtxIndBuf::setDefaultTechs(Shader* shader) {
  for (Int t = 0; t < VI_TYPES; t++) _defaultTech[t] = TYPES[t].tech ? FindTech(shader, TYPES[t].tech) : null;
  // Billboards take the particle technique set's first technique, once particles can give one.
  ShaderTech* (*particles)() = GraphicsSceneHooks.particlesFirstTech;
  if (shader && particles) _defaultTech[VI_3D_BILLBOARD] = particles();
}

// --- batch control -----------------------------------------------------------------------------------
void VtxIndBuf::setType(Int type, UInt flags) {
  // Vertices of another batch would be read with the new layout.
  drawPending();
  if (!ValidType(type)) { end(); return; }
  flags &= VI_LINE | VI_STRIP;
  const TypeRow& row = TYPES[type];
  _type = Byte(type);
  _flags = flags;
  DisplayState::depth(DepthOf(type));
  DisplayState::cull(CullOf(type, _cullOn));
  _tech = _shader ? _shader : _defaultTech[type];
  _vb.setVtx(row.size, Min(_bufBytes / row.size, 65535));
  switch (flags) {
    case VI_LINE | VI_STRIP: _primType = D9::D3DPT_LINESTRIP; _primVtxs = 1; _primSkip = 1; break;
    case VI_LINE: _primType = D9::D3DPT_LINELIST; _primVtxs = 2; _primSkip = 0; break;
    case VI_STRIP: _primType = D9::D3DPT_TRIANGLESTRIP; _primVtxs = 1; _primSkip = 2; break;
    default: _primType = D9::D3DPT_TRIANGLELIST; _primVtxs = 3; _primSkip = 0; break;
  }
  SetVtxNrmMulAdd(false);
  // Not again while nothing else reached the device since (a held draw
  // then joins the next batch of its type).
  if (D3D && (DeviceReached.load(std::memory_order_relaxed) || _streamSize != row.size ||
              _streamVB != _vb.buffer() || _streamIB != _ib.buffer())) {
    D3D->SetStreamSource(0, _vb.buffer(), 0, row.size);
    D3D->SetIndices(_ib.buffer());
    _streamSize = row.size;
    _streamVB = _vb.buffer();
    _streamIB = _ib.buffer();
    DeviceReached.store(false, std::memory_order_relaxed);
  }
  DisplayState::vtxDecl(_decls[row.decl]);
}

void VtxIndBuf::shader(ShaderTech* tech) {
  _shader = tech;
  if (_type) _tech = tech ? tech : _defaultTech[_type];
}

void VtxIndBuf::color(const Color& c) {
  drawPending();
  _color = c;
  if (ShaderParam* p = Handle(MainShader.Color0, "Color[0]")) p->set(c);
}

void VtxIndBuf::SetColorAdd(const Color& c) {
  if (ShaderParam* p = Handle(MainShader.Color1, "Color[1]")) p->set(c);
}

void VtxIndBuf::changeImage(const Image* image) {
  drawPending();
  _image = image;
  if (ShaderImage* i = Handle(MainShader.Col, "Col")) i->set(image);
  if (ShaderImage* i = Handle(MainShader.ColMS, "ColMS")) i->set(image);
}

// The Main shader's presets for the batcher's wrap modes.
static void WrapCol(ShaderSampler& preset) {
  if (ShaderImage* i = Handle(MainShader.Col, "Col")) i->sampler = &preset;
}
void VtxIndBuf::wrap() { WrapCol(SamplerVtxIndBufWrap); }
void VtxIndBuf::wrapX() { WrapCol(SamplerVtxIndBufWrapX); }
void VtxIndBuf::wrapY() { WrapCol(SamplerVtxIndBufWrapY); }

Ptr VtxIndBuf::addVtx(Int n) {
  if (!_type || n < 0) return null;
  if (_vtxCount + n > vtxCapacity()) {
    drawPending(); // with indices pending the vertices go with them
    if (n > vtxCapacity()) return null;
  }
  if (!_vb.is()) return null;
  _vtxData = _vtxStage;
  Ptr p = _vtxData + IntPtr(_vtxCount) * _vb.vtxSize();
  _vtxCount += n;
  return p;
}

UShort* VtxIndBuf::addInd(Int n) {
  if (!_type || n < 0 || _indCount + n > indCapacity()) return null;
  if (!_ib.is()) return null;
  _indData = _indStage;
  UShort* p = _indData + _indCount;
  _indCount += n;
  return p;
}

Int VtxIndBuf::addVtxInd(Int vtxs, Ptr& vtx_out, Int inds, UShort*& ind_out) {
  vtx_out = null;
  ind_out = null;
  if (!_type || vtxs < 0 || inds < 0) return -1;
  if (_vtxCount + vtxs > vtxCapacity() || _indCount + inds > indCapacity()) {
    drawPending();
    if (vtxs > vtxCapacity() || inds > indCapacity()) return -1;
  }
  if (!_vb.is() || !_ib.is()) return -1;
  _vtxData = _vtxStage;
  _indData = _indStage;
  Int first = _vtxCount;
  vtx_out = _vtxData + IntPtr(_vtxCount) * _vb.vtxSize();
  ind_out = _indData + _indCount;
  _vtxCount += vtxs;
  _indCount += inds;
  return first;
}

// --- drawing ----------------------------------------------------------------------------------------------
void VtxIndBuf::note(Int prims, Bool drawn, Bool indexed) {
  DrawBatch& b = noteVtx(_type, Byte(_flags), prims, drawn, _vtxData, _vtxCount, _vb.vtxSize());
  if (indexed) {
    b.ind.setNum(_indCount);
    if (_indData) std::memcpy(b.ind.data(), _indData, UIntPtr(_indCount) * 2);
  }
}
DrawBatch& VtxIndBuf::noteVtx(Byte type, Byte flags, Int prims, Bool drawn, const Byte* vtx, Int vtxs, Int size) {
  DrawBatch& b = _batches.New();
  b.type = type;
  b.flags = flags;
  b.color = _color;
  b.image = _image;
  b.prims = prims;
  b.drawn = drawn;
  b.vtxSize = size;
  b.vtx.setNum(vtxs * size);
  if (vtx) std::memcpy(b.vtx.data(), vtx, UIntPtr(b.vtx.elms()));
  return b;
}

// `count` vertices of `size` bytes from `src` appended to the device buffer
// behind what earlier draws read (no overwrite), or at its start afresh
// (discard) when they do not fit behind them; the first vertex's place, -1
// when it cannot lock.
Int VtxIndBuf::uploadVtx(const Byte* src, Int count, Int size) {
  Int  bytes = count * size, first = (_vbUsed + size - 1) / size;
  Bool discard = !first || (first + count) * size > _bufBytes;
  if (discard) first = 0;
  Ptr p = _vb.lockRange(first * size, bytes, discard);
  if (!p) return -1;
  std::memcpy(p, src, UIntPtr(bytes));
  _vb.unlock();
  _vbUsed = first * size + bytes;
  return first;
}
Int VtxIndBuf::uploadInd(const UShort* src, Int count) {
  Int  first = _ibUsed;
  Bool discard = !first || first + count > indCapacity();
  if (discard) first = 0;
  Ptr p = _ib.lockRange(first * 2, count * 2, discard);
  if (!p) return -1;
  std::memcpy(p, src, UIntPtr(count) * 2);
  _ib.unlock();
  _ibUsed = first + count;
  return first;
}

// --- draws held back ---------------------------------------------------------------------------------
// A draw is held only by a thread holding the display's lock (the lock every
// device call is made under), and only when the device would draw it exactly
// as at once: its technique has begun (shaders, textures and constants are
// on the device), no sampler override is in force, and every other reach of
// the device draws it first (display_device.h). The next draw joins it when
// it would set the device the same way: the same technique, type and kind,
// the technique's constants holding the bytes it sent and its images the
// same images. Joined strips are stitched with degenerate triangles, each
// strip starting at an even vertex, so that every triangle keeps its
// vertices and their order.
std::atomic<Bool> DrawHeld{false};
std::atomic<Bool> DeviceReached{true};
static thread_local Bool HeldHere = false; // this thread holds the draw

void DrawHeldNow() {
  if (!DrawHeld.load(std::memory_order_acquire)) return;
  if (D.lock.owned()) {
    VI.drawHeld();
    return;
  }
  // The thread that held it, having left the lock since (a test reading
  // the draw log after a frame), takes it back for the draw when it is free.
  if (!HeldHere || !D.lock.tryOn()) return;
  VI.drawHeld();
  D.lock.off();
}

namespace {
Bool Joinable(UInt prim_type, Bool indexed) {
  if (indexed) return prim_type == D9::D3DPT_TRIANGLELIST;
  return prim_type == D9::D3DPT_TRIANGLELIST || prim_type == D9::D3DPT_LINELIST || prim_type == D9::D3DPT_TRIANGLESTRIP;
}
} // namespace

namespace {
// Whole 16-byte registers compared and copied in line (the constants of a
// 2D technique are a few registers).
Bool SameRegisters(const Byte* a, const Byte* b, Int registers) {
  for (Int i = 0; i < registers; i++, a += 16, b += 16) {
    U64 a0, a1, b0, b1;
    std::memcpy(&a0, a, 8);
    std::memcpy(&a1, a + 8, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&b1, b + 8, 8);
    if ((a0 ^ b0) | (a1 ^ b1)) return false;
  }
  return true;
}
// A vertex (a multiple of 4 bytes) copied by words.
void CopyVertex(Byte* to, const Byte* from, Int size) {
  for (Int i = 0; i < size; i += 4) std::memcpy(to + i, from + i, 4);
}
} // namespace

// Notes the technique's constants and images for the draw being held;
// false when it has a sampler override in force, or more than a held draw
// keeps.
Bool VtxIndBuf::noteTech(const ShaderTech& t) {
  Held& h = _held;
  if (t.images.elms() > HELD_IMAGES) return false;
  for (Int i = 0; i < t.images.elms(); i++) {
    const ShaderImage* slot = t.images[i].image;
    if (!slot || slot->sampler) return false;
    h.image[i] = slot->image;
  }
  h.images = t.images.elms();
  Int n = 0, bytes = 0;
  for (const Mems<ShaderConstant>* list : {&t.vsConstants, &t.psConstants})
    for (Int i = 0; i < list->elms(); i++) {
      const ShaderConstant& c = (*list)[i];
      if (n == HELD_CONSTANTS || bytes + 16 * c.count > HELD_CONSTANT_BYTES) return false;
      h.constant[n++] = {c.data, c.changed, c.count, bytes};
      bytes += 16 * c.count;
    }
  h.constants = n;
  return true;
}

Bool VtxIndBuf::joins(Bool indexed) const { return joinsAs(_tech, _type, _primType, indexed, _vtxCount, _indCount); }

// Whether a batch of `vtxs` vertices and `inds` indices drawn with `tech`
// would join the held draw.
Bool VtxIndBuf::joinsAs(ShaderTech* tech, Byte type, UInt prim_type, Bool indexed, Int vtxs, Int inds) const {
  const Held& h = _held;
  if (tech != h.tech || type != h.type || prim_type != h.primType || indexed != h.indexed) return false;
  // The same technique (a shader going away draws what is held first): its
  // slots and constants are the ones noted.
  return heldImagesSame(*tech) && heldConstantsSame() && heldRoom(indexed, vtxs, inds);
}
// The held technique's image slots bind what they bound, without overrides.
Bool VtxIndBuf::heldImagesSame(const ShaderTech& t) const {
  const Held& h = _held;
  for (Int i = 0; i < h.images; i++) {
    const ShaderImage* slot = t.images[i].image;
    if (slot->sampler || slot->image != h.image[i]) return false;
  }
  return true;
}
// Its constants hold the bytes it sent.
Bool VtxIndBuf::heldConstantsSame() const {
  const Held& h = _held;
  for (Int i = 0; i < h.constants; i++) {
    const Held::Constant& c = h.constant[i];
    if (!SameRegisters(h.sent + c.at, c.data, c.registers)) return false;
  }
  return true;
}
// No setter touched its constants since the last join or the hold (each
// clears their flags having seen them hold the bytes sent).
Bool VtxIndBuf::heldConstantsUntouched() const {
  const Held& h = _held;
  Bool touched = false;
  for (Int i = 0; i < h.constants; i++) touched |= *h.constant[i].changed;
  return !touched;
}
// Room for the vertices (a strip also takes its two or three stitches) and indices.
Bool VtxIndBuf::heldRoom(Bool indexed, Int vtxs, Int inds) const {
  const Held& h = _held;
  Int total = h.vtxs + vtxs + (h.primType == D9::D3DPT_TRIANGLESTRIP ? 3 : 0);
  if (total * h.vtxSize > BUF_BYTES || total > 65535) return false;
  return !indexed || h.inds + inds <= indCapacity();
}

// The vertices and indices of the pending batch that its primitives use:
// a list drawn without indices stops at its last whole primitive (a joined
// batch must start on a primitive of its own).
static void Used(Bool indexed, Bool strip, Int prims, Int prim_vtxs, Int vtx_count, Int& vtxs, Int& inds) {
  vtxs = indexed || strip ? vtx_count : prims * prim_vtxs;
  inds = indexed ? prims * prim_vtxs : 0;
}

// The pending batch into the held draw when it joins it.
Bool VtxIndBuf::joinHeld(Bool indexed, Int prims) {
  if (!DrawHeld.load(std::memory_order_relaxed) || !HeldHere || !joins(indexed)) return false;
  Held&      h = _held;
  const Bool strip = h.primType == D9::D3DPT_TRIANGLESTRIP;
  Int        size = h.vtxSize, vtxs, inds;
  Used(indexed, strip, prims, _primVtxs, _vtxCount, vtxs, inds);
  Byte* to = _heldVtx + IntPtr(h.vtxs) * size;
  if (strip) {
    // The last vertex again, then the first (twice when that keeps the
    // joined strip starting at an even vertex).
    Int copies = 1 + ((h.vtxs + 2) & 1);
    CopyVertex(to, _heldVtx + IntPtr(h.vtxs - 1) * size, size);
    to += size;
    for (Int i = 0; i < copies; i++, to += size) CopyVertex(to, _vtxStage, size);
    h.vtxs += 1 + copies;
  }
  if (indexed) {
    UShort* out = _heldInd + h.inds;
    for (Int i = 0; i < inds; i++) out[i] = UShort(_indStage[i] + h.vtxs);
    h.inds += inds;
  }
  std::memcpy(to, _vtxStage, UIntPtr(vtxs) * size);
  h.vtxs += vtxs;
  h.prims = strip ? h.vtxs - 2 : h.prims + prims;
  // As the technique's begin would have: its constants are on the device.
  for (Int i = 0; i < h.constants; i++) *h.constant[i].changed = false;
  h.colorsKnown = false; // the colours may be others, of registers it does not read
  return true;
}

namespace {
// A 2D vertex kept in its place by the values the parameter setters copy.
void SetNrmMulAdd(ShaderParam& p, Bool packed) { p.set(packed ? Vec2(2, -1) : Vec2(1, 0)); }
// Two pairs of colours compared as their bytes.
Bool SameColors(const Color& a, const Color& a_add, const Color& b, const Color& b_add) {
  U32 x[2], y[2];
  std::memcpy(&x[0], &a, 4);
  std::memcpy(&x[1], &a_add, 4);
  std::memcpy(&y[0], &b, 4);
  std::memcpy(&y[1], &b_add, 4);
  return !((x[0] ^ y[0]) | (x[1] ^ y[1]));
}
} // namespace

// The steps are those of Image's coloured forms (VI.color, SetColorAdd,
// VI.image, setType with VI_STRIP, addVtx(4), end) and of its plain ones
// (VI.image first): the ones that reach no device are made as they make
// them (a fallback makes them again, to the same values), the ones that
// would reach it are checked to send nothing, and the strip goes straight
// behind the held one, as joinHeld would copy it there.
Bool VtxIndBuf::stripToHeld(Int type, const Image& image, const Color* c, const Color* ca, const Vtx2DTex (&v)[4]) {
  Held&          h = _held;
  MainShaderClass& m = MainShader;
  ShaderParam *  c0 = m.Color0, *c1 = m.Color1, *nrm = m.VtxNrmMulAdd;
  ShaderImage *  col = m.Col, *col_ms = m.ColMS;
  if (!DrawHeld.load(std::memory_order_relaxed) || !HeldHere || _type || _shader || h.type != type ||
      h.primType != D9::D3DPT_TRIANGLESTRIP || h.indexed || !h.tech || h.tech != _defaultTech[type] || !col ||
      !col_ms || !nrm || GraphicsWorldHooks.setVtxNrmMulAdd || (c && (!c0 || !c1)) || !D3D || !_vb.is() ||
      _vb.data() || _ib.data())
    return false;
  // setType's device states, stream and declaration, as they are.
  const TypeRow& row = TYPES[type];
  if ((D.depthOn && !D.depthLocked) || D.cullOn || D.vertexDecl != _decls[row.decl] ||
      DeviceReached.load(std::memory_order_relaxed) || _streamSize != row.size || _streamVB != _vb.buffer() ||
      _streamIB != _ib.buffer())
    return false;
  col->set(image);
  col_ms->set(image);
  // In the colours of the last join with no constant touched since, the
  // constants hold what the technique sent: setting the colours would write
  // the same values, and setType's unpacked "VtxNrmMulAdd" is one end gives
  // its packed value again (it is none of the technique's, or a join would
  // have found it touched).
  const Bool known = heldConstantsUntouched() &&
                     (!c || (h.colorsKnown && SameColors(*c, *ca, h.color, h.colorAdd) && !*c0->changed && !*c1->changed));
  if (!known) {
    if (c) {
      _color = *c;
      c0->set(*c);
      c1->set(*ca);
    }
    SetNrmMulAdd(*nrm, false);
    if (!heldConstantsSame()) return false;
  }
  if (!heldImagesSame(*h.tech) || !heldRoom(false, 4, 0)) return false;
  // The last vertex again, then the first (twice when that keeps the joined
  // strip starting at an even vertex), then the strip.
  Vtx2DTex* to = reinterpret_cast<Vtx2DTex*>(_heldVtx) + h.vtxs;
  std::memcpy(static_cast<void*>(to), to - 1, sizeof(Vtx2DTex));
  to[1] = v[0];
  Int copies = 1 + ((h.vtxs + 2) & 1);
  if (copies == 2) to[2] = v[0];
  to += 1 + copies;
  to[0] = v[0];
  to[1] = v[1];
  to[2] = v[2];
  to[3] = v[3];
  h.vtxs += 1 + copies + 4;
  h.prims = h.vtxs - 2;
  if (!known) {
    for (Int i = 0; i < h.constants; i++) *h.constant[i].changed = false;
    h.colorsKnown = c != null;
    if (c) h.color = *c, h.colorAdd = *ca;
  }
  if (_record) noteVtx(Byte(type), VI_STRIP, 2, true, reinterpret_cast<const Byte*>(v), 4, row.size).image = &image;
  // What setType leaves and end resets.
  if (_vb.vtxSize() != row.size) _vb.setVtx(row.size, Min(_bufBytes / row.size, 65535));
  _primType = D9::D3DPT_TRIANGLESTRIP;
  _primVtxs = 1;
  _primSkip = 2;
  _cullOn = false;
  col->sampler = null;
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear();
  SetNrmMulAdd(*nrm, true);
  return true;
}

// Holds the pending batch back after beginning its technique; false (and
// nothing done) when it cannot be held.
Bool VtxIndBuf::hold(Bool indexed, Int prims) {
  if (!Joinable(_primType, indexed) || !_vb.is() || (indexed && !_ib.is()) || !D.lock.owned()) return false;
  if (!noteTech(*_tech)) return false;
  _tech->begin();
  // An override made elsewhere and not yet undone is undone right after a
  // draw made at once: this one cannot wait.
  if (SamplerStages.count) return false;
  Held& h = _held;
  h.tech = _tech;
  h.colorsKnown = false;
  h.type = _type;
  h.primType = _primType;
  h.indexed = indexed;
  h.vtxSize = _vb.vtxSize();
  Used(indexed, _primType == D9::D3DPT_TRIANGLESTRIP, prims, _primVtxs, _vtxCount, h.vtxs, h.inds);
  h.prims = prims;
  for (Int i = 0; i < h.constants; i++) {
    const Held::Constant& c = h.constant[i];
    std::memcpy(h.sent + c.at, c.data, UIntPtr(c.registers) * 16);
  }
  std::memcpy(_heldVtx, _vtxStage, UIntPtr(h.vtxs) * h.vtxSize);
  if (indexed) std::memcpy(_heldInd, _indStage, UIntPtr(h.inds) * 2);
  HeldHere = true;
  DrawHeld.store(true, std::memory_order_release);
  DeviceReached.store(false, std::memory_order_relaxed);
  return true;
}

void VtxIndBuf::drawHeld() {
  if (!DrawHeld.load(std::memory_order_relaxed)) return;
  DrawHeld.store(false, std::memory_order_relaxed);
  HeldHere = false;
  const Held& h = _held;
  D9::IDirect3DDevice9* device = D3D.raw;
  if (!device || !_vb.is() || (h.indexed && !_ib.is())) return;
  Int first = uploadVtx(_heldVtx, h.vtxs, h.vtxSize);
  if (first < 0) return;
  if (h.indexed) {
    Int first_ind = uploadInd(_heldInd, h.inds);
    if (first_ind >= 0)
      device->DrawIndexedPrimitive(h.primType, first, 0, D9::UINT(h.vtxs), D9::UINT(first_ind), D9::UINT(h.prims));
  } else {
    device->DrawPrimitive(h.primType, D9::UINT(first), D9::UINT(h.prims));
  }
}

// --- drawing ----------------------------------------------------------------------------------------------
// Joins the held draw, or holds this one back, or draws it at once; true
// when it is (or will be) drawn.
Bool VtxIndBuf::submit(Bool indexed, Int prims) {
  if (joinHeld(indexed, prims)) return true;
  drawHeld(); // first, and before this batch takes room in the buffers
  if (hold(indexed, prims)) return true;
  Int first = uploadVtx(_vtxStage, _vtxCount, _vb.vtxSize());
  if (first < 0) return false;
  if (indexed) {
    Int first_ind = uploadInd(_indStage, _indCount);
    if (first_ind < 0) return false;
    _tech->begin();
    D3D->DrawIndexedPrimitive(_primType, first, 0, D9::UINT(_vtxCount), D9::UINT(first_ind), D9::UINT(prims));
  } else {
    _tech->begin();
    D3D->DrawPrimitive(_primType, D9::UINT(first), D9::UINT(prims));
  }
  ShaderSampler::restoreAll();
  return true;
}

void VtxIndBuf::flush() {
  if (!_vtxCount) return;
  Int  prims = _vtxCount / _primVtxs - _primSkip;
  Bool draw = prims > 0 && _tech && D3D && submit(false, prims);
  if (_record && prims > 0) note(prims, draw, false);
  _vtxData = null;
  _vtxCount = 0;
}

void VtxIndBuf::flushIndexed() {
  if (_vtxCount <= 0 || _indCount <= 0) return;
  // Strips need as many indices more than primitives as vertices.
  Int  prims = _indCount / _primVtxs - _primSkip;
  Bool draw = prims > 0 && _tech && D3D && submit(true, prims);
  if (_record && prims > 0) note(prims, draw, true);
  _vtxData = null;
  _indData = null;
  _vtxCount = _indCount = 0;
}

void VtxIndBuf::drawPendingNow() {
  if (_indCount) flushIndexed();
  else flush();
  // Indices without vertices draw nothing and are dropped with the batch.
  _indCount = 0;
}

void VtxIndBuf::end() {
  drawPending();
  cancel();
}

void VtxIndBuf::cancel() {
  _vb.unlock();
  _ib.unlock();
  _vtxData = null;
  _indData = null;
  _type = VI_NONE;
  _flags = 0;
  _cullOn = false;
  _image = null;
  _shader = _tech = null;
  _vtxCount = _indCount = 0;
  if (ShaderImage* i = Handle(MainShader.Col, "Col")) i->sampler = null;
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear(); // the materials set into the shaders
  SetVtxNrmMulAdd(true);
}

// --- primitives --------------------------------------------------------------------------------------------
template <typename T> T* VtxIndBuf::need(Int type, UInt flags, Int n) {
  if (_type != type || _flags != flags) setType(type, flags);
  return static_cast<T*>(addVtx(n));
}

Int VtxIndBuf::needIndSlow(Int type, Int n, Ptr& v, UShort*& ind) {
  if (_type != type || _flags != 0) setType(type, 0);
  return addVtxInd(n, v, 6, ind);
}

void VtxIndBuf::dot(const Vec2& p, Flt r) {
  if (Vtx2DFlat* v = need<Vtx2DFlat>(VI_2D_FLAT, 0, 6)) {
    v[0].pos.set(p.x - r, p.y + r); v[1].pos.set(p.x + r, p.y + r); v[2].pos.set(p.x - r, p.y - r);
    v[3].pos.set(p.x - r, p.y - r); v[4].pos.set(p.x + r, p.y + r); v[5].pos.set(p.x + r, p.y - r);
  }
}

void VtxIndBuf::dot(const Color& c, const Vec2& p, Flt r) {
  Vtx2DCol* v;
  UShort*   ind;
  if (needInd(VI_2D_COL, 4, v, ind) < 0) return;
  v[0] = Vtx2DCol{Vec2(p.x - r, p.y + r), c};
  v[1] = Vtx2DCol{Vec2(p.x + r, p.y + r), c};
  v[2] = Vtx2DCol{Vec2(p.x + r, p.y - r), c};
  v[3] = Vtx2DCol{Vec2(p.x - r, p.y - r), c};
}

void VtxIndBuf::dot(const Vec& p, Flt r) {
  Vec2 screen;
  if (PosToScreenM(p, screen)) dot(screen, r);
}
void VtxIndBuf::dot(const Color& c, const Vec& p, Flt r) {
  Vec2 screen;
  if (PosToScreenM(p, screen)) dot(c, screen, r);
}

void VtxIndBuf::rect(const Rect& r) {
  if (Vtx2DFlat* v = need<Vtx2DFlat>(VI_2D_FLAT, 0, 6)) {
    v[0].pos.set(r.min.x, r.max.y); v[1].pos.set(r.max.x, r.max.y); v[2].pos.set(r.min.x, r.min.y);
    v[3].pos.set(r.min.x, r.min.y); v[4].pos.set(r.max.x, r.max.y); v[5].pos.set(r.max.x, r.min.y);
  }
}

void VtxIndBuf::rect(const Color& c, const Rect& r) {
  Vtx2DCol* v;
  UShort*   ind;
  if (needInd(VI_2D_COL, 4, v, ind) < 0) return;
  v[0] = Vtx2DCol{Vec2(r.min.x, r.max.y), c};
  v[1] = Vtx2DCol{Vec2(r.max.x, r.max.y), c};
  v[2] = Vtx2DCol{Vec2(r.max.x, r.min.y), c};
  v[3] = Vtx2DCol{Vec2(r.min.x, r.min.y), c};
}

// The four edges top, right, bottom, left as eight line ends.
static void RectEdges(const Rect& r, Vec2 (&p)[8]) {
  Vec2 tl(r.min.x, r.max.y), tr(r.max.x, r.max.y), br(r.max.x, r.min.y), bl(r.min.x, r.min.y);
  p[0] = tl; p[1] = tr; p[2] = tr; p[3] = br; p[4] = br; p[5] = bl; p[6] = bl; p[7] = tl;
}
void VtxIndBuf::rectL(const Rect& r) {
  if (Vtx2DFlat* v = need<Vtx2DFlat>(VI_2D_FLAT, VI_LINE, 8)) {
    Vec2 p[8];
    RectEdges(r, p);
    for (Int i = 0; i < 8; i++) v[i].pos = p[i];
  }
}
void VtxIndBuf::rectL(const Color& c, const Rect& r) {
  if (Vtx2DCol* v = need<Vtx2DCol>(VI_2D_COL, VI_LINE, 8)) {
    Vec2 p[8];
    RectEdges(r, p);
    for (Int i = 0; i < 8; i++) v[i] = Vtx2DCol{p[i], c};
  }
}

void VtxIndBuf::line(const Vec2& a, const Vec2& b) {
  if (Vtx2DFlat* v = need<Vtx2DFlat>(VI_2D_FLAT, VI_LINE, 2)) { v[0].pos = a; v[1].pos = b; }
}
void VtxIndBuf::line(const Color& ca, const Color& cb, const Vec2& a, const Vec2& b) {
  if (Vtx2DCol* v = need<Vtx2DCol>(VI_2D_COL, VI_LINE, 2)) { v[0] = Vtx2DCol{a, ca}; v[1] = Vtx2DCol{b, cb}; }
}
void VtxIndBuf::line(const Vec& a, const Vec& b) {
  if (Vtx3DFlat* v = need<Vtx3DFlat>(VI_3D_FLAT, VI_LINE, 2)) { v[0].pos = a; v[1].pos = b; }
}
void VtxIndBuf::line(const Color& c, const Vec& a, const Vec& b) {
  if (Vtx3DCol* v = need<Vtx3DCol>(VI_3D_COL, VI_LINE, 2)) { v[0] = Vtx3DCol{a, c}; v[1] = Vtx3DCol{b, c}; }
}

void VtxIndBuf::tri(const Vec2& a, const Vec2& b, const Vec2& c) {
  if (Vtx2DFlat* v = need<Vtx2DFlat>(VI_2D_FLAT, 0, 3)) { v[0].pos = a; v[1].pos = b; v[2].pos = c; }
}
void VtxIndBuf::tri(const Color& ca, const Color& cb, const Color& cc, const Vec2& a, const Vec2& b, const Vec2& c) {
  if (Vtx2DCol* v = need<Vtx2DCol>(VI_2D_COL, 0, 3)) { v[0] = Vtx2DCol{a, ca}; v[1] = Vtx2DCol{b, cb}; v[2] = Vtx2DCol{c, cc}; }
}
void VtxIndBuf::tri(const Vec& a, const Vec& b, const Vec& c) {
  if (Vtx3DFlat* v = need<Vtx3DFlat>(VI_3D_FLAT, 0, 3)) { v[0].pos = a; v[1].pos = b; v[2].pos = c; }
}
void VtxIndBuf::tri(const Color& ca, const Color& cb, const Color& cc, const Vec& a, const Vec& b, const Vec& c) {
  if (Vtx3DCol* v = need<Vtx3DCol>(VI_3D_COL, 0, 3)) { v[0] = Vtx3DCol{a, ca}; v[1] = Vtx3DCol{b, cb}; v[2] = Vtx3DCol{c, cc}; }
}

void VtxIndBuf::quad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  if (Vtx2DFlat* v = need<Vtx2DFlat>(VI_2D_FLAT, 0, 6)) {
    v[0].pos = a; v[1].pos = b; v[2].pos = d; v[3].pos = d; v[4].pos = b; v[5].pos = c;
  }
}
void VtxIndBuf::quad(const Color& c0, const Color& c1, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  if (Vtx2DCol* v = need<Vtx2DCol>(VI_2D_COL, 0, 6)) {
    v[0] = Vtx2DCol{a, c0}; v[1] = Vtx2DCol{b, c1}; v[2] = Vtx2DCol{d, c0};
    v[3] = Vtx2DCol{d, c0}; v[4] = Vtx2DCol{b, c1}; v[5] = Vtx2DCol{c, c1};
  }
}
void VtxIndBuf::quad(const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  if (Vtx3DFlat* v = need<Vtx3DFlat>(VI_3D_FLAT, 0, 6)) {
    v[0].pos = a; v[1].pos = b; v[2].pos = d; v[3].pos = d; v[4].pos = b; v[5].pos = c;
  }
}
void VtxIndBuf::quad(const Color& c0, const Color& c1, const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  if (Vtx3DCol* v = need<Vtx3DCol>(VI_3D_COL, 0, 6)) {
    v[0] = Vtx3DCol{a, c0}; v[1] = Vtx3DCol{b, c1}; v[2] = Vtx3DCol{d, c0};
    v[3] = Vtx3DCol{d, c0}; v[4] = Vtx3DCol{b, c1}; v[5] = Vtx3DCol{c, c1};
  }
}

void VtxIndBuf::billboard(const Color& c, Flt a, Flt b, const Vec& pos, const Vec& vel) {
  Vtx3DBillboard* v;
  UShort*         ind;
  if (needInd(VI_3D_BILLBOARD, 4, v, ind) < 0) return;
  const Vec2 tex[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
  for (Int i = 0; i < 4; i++) v[i] = Vtx3DBillboard{pos, vel, tex[i], Vec2(a, b), c};
}

void VtxIndBuf::face(const Vtx3DSimple& a, const Vtx3DSimple& b, const Vtx3DSimple& c) {
  if (Vtx3DSimple* v = need<Vtx3DSimple>(VI_3D_SIMPLE, 0, 3)) { v[0] = a; v[1] = b; v[2] = c; }
}
void VtxIndBuf::face(const Vtx3DStandard& a, const Vtx3DStandard& b, const Vtx3DStandard& c) {
  if (Vtx3DStandard* v = need<Vtx3DStandard>(VI_3D_STANDARD, 0, 3)) { v[0] = a; v[1] = b; v[2] = c; }
}
void VtxIndBuf::face(const Vtx3DFull& a, const Vtx3DFull& b, const Vtx3DFull& c) {
  if (Vtx3DFull* v = need<Vtx3DFull>(VI_3D_FULL, 0, 3)) { v[0] = a; v[1] = b; v[2] = c; }
}
void VtxIndBuf::face(const Vtx3DSimple& a, const Vtx3DSimple& b, const Vtx3DSimple& c, const Vtx3DSimple& d) {
  if (Vtx3DSimple* v = need<Vtx3DSimple>(VI_3D_SIMPLE, 0, 6)) { v[0] = a; v[1] = b; v[2] = d; v[3] = b; v[4] = c; v[5] = d; }
}
void VtxIndBuf::face(const Vtx3DStandard& a, const Vtx3DStandard& b, const Vtx3DStandard& c, const Vtx3DStandard& d) {
  if (Vtx3DStandard* v = need<Vtx3DStandard>(VI_3D_STANDARD, 0, 6)) {
    v[0] = a; v[1] = b; v[2] = d; v[3] = b; v[4] = c; v[5] = d;
  }
}
void VtxIndBuf::face(const Vtx3DFull& a, const Vtx3DFull& b, const Vtx3DFull& c, const Vtx3DFull& d) {
  Vtx3DFull* v;
  UShort*  ind;
  if (needInd(VI_3D_FULL, 4, v, ind) < 0) return;
  v[0] = a; v[1] = b; v[2] = c; v[3] = d;
}
} // namespace MV

// The sending halves of the device-state cache, the clip rectangle and
// plane, the sampler presets and the re-sending after a device reset.
// Without a device the setters only store.
#include <cstring>

#include "base/text_compare.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/plane.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;
// Starts at 0, the number of STENCIL_NONE, which sendStencil() handles before it compares, so the
// first real mode counts as new and gets its row sent.
Int DisplayState::StencilConfigured = 0;

namespace {
// The null test sits here so that the setters can store a value and send it without asking for a
// device; reset() delivers the stored values later.
void RS(D9::D3DRENDERSTATETYPE state, D9::DWORD value) {
  if (D3D) D3D->SetRenderState(state, value);
}

// One row of the blending table: colour op, source, destination and, for a
// separate alpha, the same for alpha.
struct AlphaRow {
  Bool      blend, separate;
  D9::DWORD op, src, dest, alphaOp, alphaSrc, alphaDest;
};
constexpr D9::DWORD ADD = D9::D3DBLENDOP_ADD, MAX = D9::D3DBLENDOP_MAX;
constexpr D9::DWORD ZERO = D9::D3DBLEND_ZERO, ONE = D9::D3DBLEND_ONE, SA = D9::D3DBLEND_SRCALPHA,
                    ISA = D9::D3DBLEND_INVSRCALPHA, DC = D9::D3DBLEND_DESTCOLOR, IDC = D9::D3DBLEND_INVDESTCOLOR,
                    ISC = D9::D3DBLEND_INVSRCCOLOR, BF = D9::D3DBLEND_BLENDFACTOR, IBF = D9::D3DBLEND_INVBLENDFACTOR;
// Indexed directly by ALPHA_MODE, so the rows must keep the enum's order and number. Example for
// ALPHA_BLEND_DEC with source alpha 0.25 and destination alpha 0.8: the new alpha is 0.25 * 0 +
// 0.8 * (1 - 0.25) = 0.6.
const AlphaRow AlphaRows[] = {
    {false, false, 0, 0, 0, 0, 0, 0},          // ALPHA_OFF
    {true, false, ADD, SA, ISA, 0, 0, 0},       // ALPHA_BLEND
    {true, true, ADD, SA, ISA, ADD, ZERO, ISA}, // ALPHA_BLEND_DEC
    {true, false, ADD, ONE, ONE, 0, 0, 0},      // ALPHA_ADD
    {true, false, ADD, DC, ZERO, 0, 0, 0},      // ALPHA_MUL
    {true, true, ADD, ONE, ONE, ADD, ZERO, ONE}, // ALPHA_ADD_COLOR
    {true, true, ADD, SA, ISA, MAX, ONE, ONE},  // ALPHA_BLEND_MAX
    {true, true, ADD, SA, ISA, ADD, BF, ISA},   // ALPHA_BLEND_FACTOR
    {true, true, ADD, ONE, ONE, ADD, BF, ONE},  // ALPHA_ADD_FACTOR
    {true, true, ADD, BF, IBF, ADD, ZERO, IBF}, // ALPHA_LERP_FACTOR
    {true, false, ADD, IDC, ZERO, 0, 0, 0},     // ALPHA_INVERT
    {true, false, ADD, BF, ISC, 0, 0, 0},       // ALPHA_FACTOR_COVERAGE
    {false, false, 0, 0, 0, 0, 0, 0},           // ALPHA_OFF_DEPTH
};

// One row of the stencil table; faces: clockwise, counter-clockwise.
struct StencilRow {
  D9::DWORD read, write, func, zfailCw, zfailCcw, passCw, passCcw;
};
constexpr D9::DWORD KEEP = D9::D3DSTENCILOP_KEEP, REPLACE = D9::D3DSTENCILOP_REPLACE,
                    INCRSAT = D9::D3DSTENCILOP_INCRSAT, DECRSAT = D9::D3DSTENCILOP_DECRSAT,
                    ALWAYS = D9::D3DCMP_ALWAYS, EQUAL = D9::D3DCMP_EQUAL;
// Indexed by STENCIL_MODE, in the enum's order. The device compares (ref & read) with (stencil &
// read), so a test sees only its own bits: with ref 0x40, a pixel holding 0x45 passes
// STENCIL_BIT6_TEST, because 0x45 & 0x40 is 0x40.
const StencilRow StencilRows[] = {
    {0, 0, 0, 0, 0, 0, 0},                                    // STENCIL_NONE
    {0xFFFFFFFF, 0xFFFFFFFF, ALWAYS, KEEP, KEEP, REPLACE, REPLACE}, // STENCIL_ALWAYS_SET
    {0x80, 0, EQUAL, KEEP, KEEP, KEEP, KEEP},                 // STENCIL_BIT7_TEST
    {0x40, 0x40, ALWAYS, KEEP, KEEP, REPLACE, REPLACE},       // STENCIL_BIT6_SET
    {0x40, 0, EQUAL, KEEP, KEEP, KEEP, KEEP},                 // STENCIL_BIT6_TEST
    {0x20, 0x20, ALWAYS, KEEP, KEEP, REPLACE, REPLACE},       // STENCIL_BIT5_SET
    {0x20, 0, EQUAL, KEEP, KEEP, KEEP, KEEP},                 // STENCIL_BIT5_TEST
    {0x1F, 0x1F, ALWAYS, KEEP, KEEP, REPLACE, REPLACE},       // STENCIL_LOW5_SET
    {0x1F, 0x1F, EQUAL, KEEP, KEEP, KEEP, KEEP},              // STENCIL_LOW5_TEST
    {0x1F, 0x1F, ALWAYS, INCRSAT, DECRSAT, KEEP, KEEP},       // STENCIL_SHADOW_ZFAIL
    {0x1F, 0x1F, ALWAYS, KEEP, KEEP, DECRSAT, INCRSAT},       // STENCIL_SHADOW_ZPASS
};

// Depth bias and slope-scaled bias, as the bits of their floats.
const D9::DWORD BiasRows[][2] = {
    {0x00000000, 0x00000000}, // BIAS_NONE
    {0x00000000, 0x40000000}, // BIAS_SHADOW: 2.0 slope
    {0xB39652E8, 0xBF800000}, // BIAS_OVERLAY: -7e-8, -1.0
    {0xB41652E8, 0xBB6BEDFA}, // BIAS_OUTLINE: -1.4e-7, -0.0036
};

// Direct3D does not number these four states consecutively, so the state for a target is looked up
// here, not computed from its index.
const D9::D3DRENDERSTATETYPE ColWriteStates[4] = {D9::D3DRS_COLORWRITEENABLE, D9::D3DRS_COLORWRITEENABLE1,
                                                  D9::D3DRS_COLORWRITEENABLE2, D9::D3DRS_COLORWRITEENABLE3};
} // namespace

// --- depth --------------------------------------------------------------------------------------------
void DisplayState::sendDepth(Bool on) {
  D.depthOn = on;
  RS(D9::D3DRS_ZENABLE, on ? D9::D3DZB_TRUE : D9::D3DZB_FALSE);
}
void DisplayState::sendDepthWrite(Bool on) {
  D.depthWriteOn = on;
  RS(D9::D3DRS_ZWRITEENABLE, on);
}
void DisplayState::sendDepthFunc(UInt func) {
  D.depthCompare = func;
  RS(D9::D3DRS_ZFUNC, func);
}
// The request must come before the lock, since depth() ignores requests once locked. If the lock
// is already held, `on` has no effect and the earlier choice stays.
void DisplayState::zLock(Bool on) {
  depth(on);
  D.depthLocked = true;
}
void DisplayState::zUnlock() { D.depthLocked = false; }
void DisplayState::depthLockFunc(Bool less_equal) {
  depth(true);
  D.depthLocked = true;
  depthWrite(false);
  depthFunc(less_equal ? D9::D3DCMP_LESSEQUAL : D9::D3DCMP_GREATER);
}
// Takes back the write, compare and lock changes of depthLockFunc(). A test switched on there
// stays on, so a caller that wants it off must call depth(false) afterwards, when the lock no
// longer blocks it.
void DisplayState::depthReset() {
  depthWrite(true);
  D.depthLocked = false;
  depthFunc(D9::D3DCMP_LESSEQUAL);
}

// --- rasterisation and blending ------------------------------------------------------------------------
void DisplayState::sendCull(Bool on) {
  D.cullOn = on;
  // The cache keeps the Bool and not the value looked up, so cull() alone does not notice a change
  // in Renderer.cullValues.
  RS(D9::D3DRS_CULLMODE, Renderer.cullValues[on ? 1 : 0]);
}
void DisplayState::sendWire(Bool on) {
  D.wireOn = on;
  RS(D9::D3DRS_FILLMODE, on ? D9::D3DFILL_WIREFRAME : D9::D3DFILL_SOLID);
}
void DisplayState::sendBias(Byte mode) {
  D.biasMode = mode;
  // A mode past the table is cached only; the device keeps the biases of the last valid mode.
  if (mode >= BIAS_OUTLINE + 1) return;
  RS(D9::D3DRS_DEPTHBIAS, BiasRows[mode][0]);
  RS(D9::D3DRS_SLOPESCALEDEPTHBIAS, BiasRows[mode][1]);
}
void DisplayState::sendAlpha(Byte mode) {
  D.alphaMode = mode;
  if (mode > ALPHA_OFF_DEPTH) return;
  const AlphaRow& r = AlphaRows[mode];
  RS(D9::D3DRS_ALPHABLENDENABLE, r.blend);
  RS(D9::D3DRS_SEPARATEALPHABLENDENABLE, r.separate);
  // With blending off the device ignores the operation and factors, so the old ones may stay. A
  // mode that blends sends its own again, and the alpha set matters only while the separate flag
  // is on.
  if (!r.blend) return;
  RS(D9::D3DRS_BLENDOP, r.op);
  RS(D9::D3DRS_SRCBLEND, r.src);
  RS(D9::D3DRS_DESTBLEND, r.dest);
  if (!r.separate) return;
  RS(D9::D3DRS_BLENDOPALPHA, r.alphaOp);
  RS(D9::D3DRS_SRCBLENDALPHA, r.alphaSrc);
  RS(D9::D3DRS_DESTBLENDALPHA, r.alphaDest);
}
void DisplayState::sendBlendFactor(const Color& c) {
  D.blendFactorColor = c;
  // Packed as ARGB: a 255, r 16, g 32, b 48 gives 0xFF102030. The casts come before the shifts
  // because a large alpha shifted by 24 would not fit a signed int.
  RS(D9::D3DRS_BLENDFACTOR, (D9::DWORD(c.a) << 24) | (D9::DWORD(c.r) << 16) | (D9::DWORD(c.g) << 8) | c.b);
}
void DisplayState::sendColWrite(Byte mask, Byte index) {
  // The index must be 0 to 3, the size of both arrays.
  D.colWriteMask[index] = mask;
  RS(ColWriteStates[index], mask);
}

// --- stencil -------------------------------------------------------------------------------------------
void DisplayState::sendStencil(Byte mode) {
  D.stencilMode = mode;
  // Leaves before StencilConfigured changes: it describes what the device holds, and a mode
  // recorded without a device would later be taken as already configured.
  if (!D3D) return;
  if (mode == STENCIL_NONE) {
    RS(D9::D3DRS_STENCILENABLE, false);
    return;
  }
  RS(D9::D3DRS_STENCILENABLE, true);
  // Going from mode 8 to 0 and back to 8 sends only the enable, off and then on, because the masks
  // and operations of mode 8 are still in the device.
  if (mode == StencilConfigured) return;
  StencilConfigured = mode;
  if (mode > STENCIL_SHADOW_ZPASS) return;
  const StencilRow& r = StencilRows[mode];
  RS(D9::D3DRS_STENCILMASK, r.read);
  RS(D9::D3DRS_STENCILWRITEMASK, r.write);
  RS(D9::D3DRS_STENCILFUNC, r.func);
  // The CCW states act only in two-sided stencil mode, which reset() turns on. Both faces share
  // one compare function; only the operations can differ, which lets the shadow modes count up on
  // one face and down on the other.
  RS(D9::D3DRS_CCW_STENCILFUNC, r.func);
  RS(D9::D3DRS_STENCILZFAIL, r.zfailCw);
  RS(D9::D3DRS_CCW_STENCILZFAIL, r.zfailCcw);
  RS(D9::D3DRS_STENCILPASS, r.passCw);
  RS(D9::D3DRS_CCW_STENCILPASS, r.passCcw);
}
void DisplayState::sendStencilRef(Byte ref) {
  D.stencilRefValue = ref;
  RS(D9::D3DRS_STENCILREF, ref);
}

// --- clipping ---------------------------------------------------------------------------------------------
void DisplayState::clip(const Rect* r) {
  if (r) {
    if (D.clipOn && !std::memcmp(&D.clipRect, r, sizeof(Rect))) return; // the same bits: nothing to send
    D.clipRect = *r;
    if (D3D) {
      const RendererClass& t = Renderer;
      RectI p = t.screenToPixelIIn(*r);
      if (p.max.x > p.min.x && p.max.y > p.min.y) SuperSampleRect(p, t.rtSuperSample());
      else p.set(t.rtW + 1, t.rtH + 1, t.rtW + 1, t.rtH + 1); // covers no pixel: clips everything
      Platform::Win32::RECT s{p.min.x, p.min.y, p.max.x, p.max.y};
      D3D->SetScissorRect(&s);
    }
  }
  Bool on = r != null;
  // Moving the rectangle while clipping is on ends here, with no change to the test. When clipping
  // starts, the new rectangle has already been sent, so the test is not enabled with an old one.
  if (D.clipOn == on) return;
  D.clipOn = on;
  D.scissorOn = on && D.clipAllowed;
  RS(D9::D3DRS_SCISSORTESTENABLE, D.scissorOn);
}
void DisplayState::sendClipAllow(Bool on) {
  D.clipAllowed = on;
  // The rectangle and clipOn are left alone, so allowing the test again resumes the clipping that
  // was asked for.
  D.scissorOn = D.clipOn && on;
  RS(D9::D3DRS_SCISSORTESTENABLE, D.scissorOn);
}
// The value is a bit mask of planes, and bit 0 is plane 0.
void DisplayState::clipPlane(Bool on) { RS(D9::D3DRS_CLIPPLANEENABLE, on ? 1 : 0); }
void DisplayState::clipPlane(const Plane& plane) {
  if (!D3D) return;
  // The plane times the inverse transpose of view and projection.
  Vec4 v(plane.normal, -Dot(plane.normal, plane.pos));
  Matrix4 m = CamMatrixInv * ProjMatrix;
  m.inverse();
  // With vertex shaders the device tests planes in clip space and keeps points whose result is not
  // negative, here the side the normal points to. For normal (0, 1, 0) through height 5, v is (0,
  // 1, 0, -5), so a point at height 7 gives 2 and stays.
  Flt c[4] = {Dot(m.x, v), Dot(m.y, v), Dot(m.z, v), Dot(m.pos, v)};
  D3D->SetClipPlane(0, c);
}
void DisplayState::sendVtxDecl(VtxDecl* decl) {
  D.vertexDecl = decl;
  if (D3D) D3D->SetVertexDeclaration(decl);
}

// --- samplers ------------------------------------------------------------------------------------------------
static void SamplersSend(Bool anisotropy) {
  if (!D3D) return;
  // The counter is signed because the loop ends by going below 0.
  for (Int s = 15; s >= 0; s--) {
    D3D->SetSamplerState(D9::DWORD(s), D9::D3DSAMP_MINFILTER, D.samplerMinFilter);
    D3D->SetSamplerState(D9::DWORD(s), D9::D3DSAMP_MAGFILTER, D.samplerMagFilter);
    D3D->SetSamplerState(D9::DWORD(s), D9::D3DSAMP_MIPFILTER, D.samplerMipFilter);
    // The filter setting can be 0, but the lowest anisotropy Direct3D takes is 1.
    if (anisotropy) D3D->SetSamplerState(D9::DWORD(s), D9::D3DSAMP_MAXANISOTROPY, Max(Int(D.texFilter()), 1));
    D3D->SetSamplerState(D9::DWORD(s), D9::D3DSAMP_ADDRESSU, D.samplerAddress);
    D3D->SetSamplerState(D9::DWORD(s), D9::D3DSAMP_ADDRESSV, D.samplerAddress);
    D3D->SetSamplerState(D9::DWORD(s), D9::D3DSAMP_ADDRESSW, D.samplerAddress);
  }
}
void DisplayState::samplersDefault() {
  // Setting 0 gives linear minification with point magnification, 1 gives linear for both, and 8
  // gives anisotropic minification, linear magnification and an anisotropy of 8.
  Byte f = D.texFilter();
  D.samplerMinFilter = f <= 1 ? D9::D3DTEXF_LINEAR : D9::D3DTEXF_ANISOTROPIC;
  D.samplerMagFilter = f == 0 ? D9::D3DTEXF_POINT : D9::D3DTEXF_LINEAR;
  D.samplerMipFilter = D.texMipFilter() ? D9::D3DTEXF_LINEAR : D9::D3DTEXF_POINT;
  D.samplerAddress = D9::D3DTADDRESS_WRAP;
  SamplersSend(true);
}
void DisplayState::samplersLinearClamp() {
  D.samplerMinFilter = D.samplerMagFilter = D.samplerMipFilter = D9::D3DTEXF_LINEAR;
  D.samplerAddress = D9::D3DTADDRESS_CLAMP;
  // Linear filters do not use the anisotropy limit, so it is left as it was.
  SamplersSend(false);
}

// --- reset ----------------------------------------------------------------------------------------------------
void DisplayState::reset() {
  if (!D3D) return;
  // 1-3. The states nothing else changes.
  RS(D9::D3DRS_DITHERENABLE, true);
  RS(D9::D3DRS_TWOSIDEDSTENCILMODE, true);
  RS(D9::D3DRS_ANTIALIASEDLINEENABLE, !Contains(D.deviceName()(), "Intel", false, true));
  // StencilRow has no column for a failed stencil test, so the operation is fixed here for both
  // faces.
  RS(D9::D3DRS_STENCILFAIL, D9::D3DSTENCILOP_KEEP);
  RS(D9::D3DRS_CCW_STENCILFAIL, D9::D3DSTENCILOP_KEEP);
  // 4-5. The vertex-texture samplers, then the pixel samplers.
  for (D9::DWORD s = D9::D3DVERTEXTEXTURESAMPLER3; s >= D9::D3DVERTEXTEXTURESAMPLER0; s--) {
    D3D->SetSamplerState(s, D9::D3DSAMP_MINFILTER, D9::D3DTEXF_LINEAR);
    D3D->SetSamplerState(s, D9::D3DSAMP_MAGFILTER, D9::D3DTEXF_LINEAR);
    D3D->SetSamplerState(s, D9::D3DSAMP_ADDRESSU, D9::D3DTADDRESS_WRAP);
    D3D->SetSamplerState(s, D9::D3DSAMP_ADDRESSV, D9::D3DTADDRESS_WRAP);
    D3D->SetSamplerState(s, D9::D3DSAMP_ADDRESSW, D9::D3DTADDRESS_WRAP);
  }
  // This overwrites the cached sampler fields before the copy below is taken, so the clamping
  // preset is in force after a reset, whichever was set before.
  samplersLinearClamp();
  // 6. The reset device lost everything: each cached state is made to
  // differ, then set again.
  DisplayState c = D;
  // The declaration is not sent again here; clearing it makes the next vtxDecl() with a real
  // declaration differ and reach the device.
  D.vertexDecl = null;
  // 7. The depth test is sent even while locked: the lock keeps a pass's
  // choice, which the device no longer has.
  sendDepth(c.depthOn);
  // The comma operator finishes the left side first, so the setter compares against the altered
  // value. That value is only stored, not sent.
  D.depthWriteOn = !c.depthWriteOn, depthWrite(c.depthWriteOn);
  D.depthCompare = c.depthCompare + 1, depthFunc(c.depthCompare);
  D.wireOn = !c.wireOn, wire(c.wireOn);
  D.cullOn = !c.cullOn, cull(c.cullOn);
  // The cast wraps 255 to 0, which still differs from the original.
  D.biasMode = Byte(c.biasMode + 1), bias(BIAS_MODE(c.biasMode));
  D.alphaMode = Byte(c.alphaMode + 1), alpha(ALPHA_MODE(c.alphaMode));
  D.blendFactorColor.a = Byte(c.blendFactorColor.a + 1), blendFactor(c.blendFactorColor);
  // With clipOn false, clip() skips its comparison, converts the rectangle again for the current
  // target and applies clipAllowed. With no clipping nothing is sent, and a reset device starts
  // with the scissor test off.
  D.clipOn = false;
  clip(c.clipOn ? &c.clipRect : null);
  for (Byte i = 0; i < 4; i++) D.colWriteMask[i] = Byte(~c.colWriteMask[i]), colWrite(c.colWriteMask[i], i);
  D.stencilMode = Byte(c.stencilMode + 1), stencil(STENCIL_MODE(c.stencilMode));
  D.stencilRefValue = Byte(c.stencilRefValue + 1), stencilRef(c.stencilRefValue);
  // 8. Whatever the device's stencil configuration was, the copied mode's is sent.
  stencil(STENCIL_ALWAYS_SET);
  // Two different modes are needed: the first moves StencilConfigured off this one, so this row is
  // certain to be sent. The last call then finds either its own mode just configured or a
  // different one, and sends its row unless it is STENCIL_NONE.
  stencil(STENCIL_BIT7_TEST);
  stencil(STENCIL_MODE(c.stencilMode));
}
} // namespace MV

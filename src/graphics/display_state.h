// DisplayState: the render and sampler states drawing depends on, as last
// sent to the device. It is the first base of the display D and its
// operations act on D and its device; each setter sends only when the value
// differs from the one it keeps, so every pass may ask for the whole state it
// needs before each draw. No lock of its own: only the display lock's holder
// calls it. The cached setters' comparisons are inline in graphics/display.h,
// which every caller includes to reach D.
#pragma once
#include "math/color.h"
#include "math/rect.h"

namespace Platform::D3D9 {
struct IDirect3DVertexDeclaration9;
}

namespace MV {
struct Plane;

enum ALPHA_MODE : Byte {
  ALPHA_OFF             = 0,  // no blending
  ALPHA_BLEND           = 1,  // s*sA + d*(1-sA)
  ALPHA_BLEND_DEC       = 2,  // colour as 1; alpha dA*(1-sA)
  ALPHA_ADD             = 3,  // s + d
  ALPHA_MUL             = 4,  // s*d
  ALPHA_ADD_COLOR       = 5,  // colour s + d; destination alpha kept
  ALPHA_BLEND_MAX       = 6,  // colour as 1; alpha max(sA, dA)
  ALPHA_BLEND_FACTOR    = 7,  // colour as 1; alpha sA*F.a + dA*(1-sA)
  ALPHA_ADD_FACTOR      = 8,  // colour s + d; alpha sA*F.a + dA
  ALPHA_LERP_FACTOR     = 9,  // colour s*F + d*(1-F); alpha dA*(1-F.a)
  ALPHA_INVERT          = 10, // s*(1-d)
  ALPHA_FACTOR_COVERAGE = 11, // s*F + d*(1-s)
  ALPHA_OFF_DEPTH       = 12, // no blending, as 0
};

enum STENCIL_MODE : Byte {
  STENCIL_NONE         = 0, // stencil test off
  STENCIL_ALWAYS_SET   = 1,
  STENCIL_BIT7_TEST    = 2,
  STENCIL_BIT6_SET     = 3,
  STENCIL_BIT6_TEST    = 4,
  STENCIL_BIT5_SET     = 5,
  STENCIL_BIT5_TEST    = 6,
  STENCIL_LOW5_SET     = 7,
  STENCIL_LOW5_TEST    = 8,
  STENCIL_SHADOW_ZFAIL = 9,  // stencil shadow volumes
  STENCIL_SHADOW_ZPASS = 10,
};

enum BIAS_MODE : Byte {
  BIAS_NONE    = 0,
  BIAS_SHADOW  = 1, // shadow maps
  BIAS_OVERLAY = 2, // the mesh-overlay pass
  BIAS_OUTLINE = 3, // outlines
};

struct DisplayState {
  typedef Platform::D3D9::IDirect3DVertexDeclaration9 VtxDecl;

  // Each holds the value last sent to the device.
  Bool     depthLocked = false;  // `depth` requests are ignored
  Bool     depthOn = false;
  Bool     depthWriteOn = true;
  Bool     cullOn = false;
  Bool     wireOn = false;
  Bool     clipOn = false;       // a clip rectangle is set
  Bool     clipAllowed = true;   // the renderer allows the scissor test for the bound targets
  Bool     scissorOn = false;    // clipOn && clipAllowed, as last sent
  Byte     colWriteMask[4] = {15, 15, 15, 15}; // of targets 0..3: 1 red, 2 green, 4 blue, 8 alpha
  Byte     alphaMode = ALPHA_BLEND;
  Byte     stencilMode = STENCIL_NONE;
  Byte     stencilRefValue = 0;
  Byte     biasMode = BIAS_NONE;
  UInt     depthCompare = 4;     // D3DCMP_LESSEQUAL
  UInt     samplerMinFilter = 0, samplerMagFilter = 0, samplerMipFilter = 0; // of the current sampler preset
  UInt     samplerAddress = 0;
  Rect     clipRect{0, 0, 0, 0}; // screen coordinates
  Color    blendFactorColor{0, 0, 0, 0};
  VtxDecl* vertexDecl = null;    // not owned

  // The stencil mode whose masks, compare functions and operations were sent
  // last: switching the test off and on with one mode toggles the enable alone.
  static Int StencilConfigured;

  static void depth(Bool on);      // ignored while the depth test is locked
  static void depthWrite(Bool on);
  static void depthFunc(UInt func); // a D3DCMPFUNC
  static void zLock(Bool on);       // the depth test to `on` (unless locked), then locked
  static void zUnlock();            // unlocks; sends nothing
  // Depth test on and locked, depth writes off, compare LESSEQUAL (true) or GREATER.
  static void depthLockFunc(Bool less_equal);
  // Depth writes on, unlocked, compare LESSEQUAL; the depth test stays.
  static void depthReset();
  static void cull(Bool on);        // through the renderer's cull values
  static void wire(Bool on);
  static void bias(BIAS_MODE mode); // values above 3 are kept and send nothing
  // Values above 12 are kept and send nothing. The previous mode, to restore.
  static ALPHA_MODE alpha(ALPHA_MODE mode);
  static void blendFactor(const Color& color);
  static void colWrite(Byte mask, Byte index = 0); // indexes above 3 are ignored
  // Values above 10 turn the test on and configure nothing.
  static void stencil(STENCIL_MODE mode);
  static void stencilRef(Byte ref);
  // The scissor clip rectangle (screen coordinates), or none for null.
  static void clip(const Rect* rect);
  static void clip(const Rect& rect) { clip(&rect); }
  static void clipAllow(Bool on);
  static void clipPlane(Bool on);            // user clip plane 0, not cached
  static void clipPlane(const Plane& plane); // a world plane as clip plane 0, not cached
  static void vtxDecl(VtxDecl* decl);
  // Samplers 15 down to 0: from the display's texture filter settings with
  // wrapping, or linear filtering with clamping.
  static void samplersDefault();
  static void samplersLinearClamp();
  // After every device creation and reset: the fixed states, then every
  // cached state sent again.
  static void reset();

 private:
  // The sending halves of the cached setters.
  static void sendDepth(Bool on);
  static void sendDepthWrite(Bool on);
  static void sendDepthFunc(UInt func);
  static void sendCull(Bool on);
  static void sendWire(Bool on);
  static void sendBias(Byte mode);
  static void sendAlpha(Byte mode);
  static void sendBlendFactor(const Color& color);
  static void sendColWrite(Byte mask, Byte index);
  static void sendStencil(Byte mode);
  static void sendStencilRef(Byte ref);
  static void sendClipAllow(Bool on);
  static void sendVtxDecl(VtxDecl* decl);
};
} // namespace MV

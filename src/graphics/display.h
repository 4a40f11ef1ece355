// The display D: the Direct3D 9 object and device (creation, reset, display
// modes, presentation, gamma, deletion), the render settings, the screen
// space of 2D drawing with its conversions, and the 3D view with the view
// record and the projection derived from it.
//
// Screen space: x runs from -D.w() to +D.w(), y from -D.h() (bottom) to
// +D.h() (top). Before the device exists the screen has the automatic aspect
// 4:3 (w 1.3333334, h 1).
//
// Section index: the view record; the device; modes and presentation;
// settings (textures, particles and grass, levels of detail, shadows,
// ambient, bloom and HDR, motion blur and depth of field, device and
// presentation, technique choosers); screen space and the view; fields; the
// cached state setters (inline).
#pragma once
#include "base/crit_sect.h"
#include "base/mems.h"
#include "base/str.h"
#include "graphics/display_device.h"
#include "graphics/display_draw.h"
#include "graphics/display_enums.h"
#include "graphics/display_state.h"
#include "graphics/renderer.h"
#include "math/matrix4.h"
#include "math/rect.h"
#include "platform/d3d9/d3d9_types.h"

namespace Platform::D3D9 {
struct IDirect3D9;
struct IDirect3DDevice9;
}

namespace MV {
struct Material;
struct ShaderTech;
struct ForwardTechSet;
struct BlendLightTechSet;

// --- viewports (display_viewport.cpp) ------------------------------------------------------------
// One view of the display: its pixel rectangle in the bound render target,
// near and far distances, field of view and the sizes derived from them.
struct DisplayViewport {
  Bool     partial = false;     // the rectangle does not cover the whole render target
  Flt      from = 0, range = 0; // near and far distances
  Vec2     fov{0, 0};           // angles (perspective) or half sizes (orthographic)
  Vec2     fov_sin{0, 0};       // of half of each angle (perspective only)
  Vec2     fov_cos{0, 0};
  Vec2     fov_tan{0, 0};       // of half of each angle; orthographic: the half sizes
  Vec2     center{0, 0};        // centre of `rect`
  RectI    recti{0, 0, 0, 0};   // pixels of the render target
  Rect     rect{0, 0, 0, 0};    // the same in screen coordinates
  FOV_MODE fov_mode = FOV_Y;

  Bool perspective() const { return fov_mode < FOV_ORTHO_Y; }

  // The rectangle clamped to the renderer's resW x resH.
  DisplayViewport& setRect(const RectI& rect);
  // Every field; the missing angle or size follows from the rectangle's
  // aspect. A mode above FOV_ORTHO_XY is taken as FOV_ORTHO_XY.
  DisplayViewport& set(const RectI& rect, Flt from, Flt range, const Vec2& fov, FOV_MODE mode);
  // Makes this the current viewport: the device's viewport (super-sampled
  // with the bound target), "PixelOffset", the partial-draw flag.
  void apply() const;
  // Builds ProjMatrix and sends it as "MatrixProj"; with frustum true the
  // view frustum is built again.
  void setShader(Bool frustum = true) const;
  void setCoords() const; // the "Viewport" constant: 24 values for screen rays and coordinates
};

typedef ShaderTech* (*ShaderFunc)(RENDER_MODE mode, Material* materials[4], UInt flags, Int lod, Bool tesselation);
typedef ForwardTechSet* (*ShaderForwardFunc)(Material* materials[4], UInt flags, Int lod, Bool tesselation);
typedef BlendLightTechSet* (*ShaderBlendLightFunc)(Material* materials[4], UInt flags, Int lod, Bool tesselation);

struct Display : DisplayState, DisplayDraw {
  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Guards device calls, the present parameters and the mode fields; held by
  // the main thread around each frame's drawing, around resets and by loaders
  // that make device resources (resource caches give it up while they wait).
  CritSect lock;
  // Guards the three technique choosers, so that choosing never waits for a frame.
  CritSect techLock;

  // Called by reset after the render targets and dynamic buffers are
  // released, and at its end; false stops the reset with its own result.
  Bool (*lostFunc)() = null;
  Bool (*resetFunc)() = null;
  void (*screenChangedFunc)(Flt old_w, Flt old_h) = null; // after the screen space changed
  // Where directional shadow split i of n starts, as a fraction of the
  // shadowed range; null: the lights' own curve.
  Flt (*shadowMapSplit)(Int i, Int n) = null;
  void (*shaderResetFunc)() = null;                        // at the end of resetShaders

  // --- the device ------------------------------------------------------------------------
  // Makes the Direct3D object, the device and every display resource (once);
  // a failure ends the program.
  void create();
  void del(); // releases everything; safe when nothing was made
  // Rebuilds the device and the render targets with the present parameters.
  RESET_RESULT reset();
  // Fits mode and multisampling to the adapter and fills the present
  // parameters; false without the Direct3D object.
  Bool adjustSettings();
  void getCaps();
  void getGamma();
  // Whether the device can make `format` for `usage` (HAL, or the null
  // reference device when that is what exists).
  Bool formatSupported(UInt format, UInt usage, UInt resource_type = 3) const;

  Bool d3dCreated() const { return _d3dCreated; }
  Bool created() const { return _created; }
  Bool canDraw() const { return _canDraw; } // a hardware device exists
  Bool nullRef() const { return _nullRef; } // the device is the null reference device
  Bool resetting() const { return _resetting; }
  Bool inScene() const { return _inScene; }
  SHADER_MODEL shaderModel() const { return _shaderModel; }
  Str8 shaderModelName() const; // "GL", "2", "3", "4", "4.1", "5", else "Unknown"
  Str8 apiName() const { return "DirectX 9"; }
  const Str8& deviceName() const { return _deviceName; }
  Byte maxTexFilter() const { return _maxTexFilter; }
  Byte maxRT() const { return _maxRT; }
  Int  maxTexSize() const { return _maxTexSize; }
  Bool texPow2() const { return _texPow2; }
  Bool volTexPow2() const { return _volTexPow2; }
  Bool cubeTexPow2() const { return _cubeTexPow2; }
  Bool mrtSameBitDepth() const { return _mrtSameBitDepth; }
  Bool mrtBlend() const { return _mrtBlend; }
  Int  freq() const { return _freq; } // refresh rate of the current mode
  Bool gammaSet() const { return _gammaSet; }
  const UShort* gammaRampOriginal() const { return _gammaRampOriginal; } // 3 x 256: red, green, blue

  void beginScene();
  void endScene();
  // Colours go to the device as A8R8G8B8. clear: colour, and depth to 1 when
  // a depth buffer is bound; clearCol: colour only; clearZ: depth only;
  // clearDS: depth and, with stencil bits, stencil; nothing without depth.
  void clear(const Color& color);
  void clearCol(const Color& color);
  static void clearZ(); // only the device is touched: scripts call it static
  void clearDS(Byte s = 0);

  // --- modes and presentation ----------------------------------------------------------
  Int  x() const { return _x; } // resolution in pixels; 0 while unset
  Int  y() const { return _y; }
  Bool full() const { return _full; } // full screen wanted (active once the device exists)
  Int  freqWant() const { return _freqWant; }
  Display& freqWant(Int hz) { _freqWant = hz; return *this; } // used at the next reset
  const Mems<VecI2>& modeSize() const { return _modes; } // full-screen resolutions, by width then height
  Int modes() const { return _modes.elms(); }
  // x, y <= 0 keep the width and height, full < 0 keeps the flag. A failure
  // goes back to the old mode; when that fails too the program ends.
  Display& mode(Int x, Int y, Int full = -1);
  Display& toggle(Bool window_size = false);
  Display& full(Bool full, Bool window_size = false);
  Bool flip(); // ends the scene, presents, begins the next one; true
  // Ends the program with "Can't set new display mode: ..." and the old one.
  [[noreturn]] void modeError(Int new_result, Int old_result);
  void setWindow(); // the window's style, size and place for the mode
  void afterReset();

  // --- settings: textures, filtering, materials ------------------------------------------
  Byte texFilter() const { return _texFilter; }
  Display& texFilter(Byte filter); // at most maxTexFilter once the device exists
  Bool texMipFilter() const { return _texMipFilter; }
  Display& texMipFilter(Bool on);
  Byte texLod() const { return _texLod; }
  Display& texLod(Byte lod); // at most 16
  Bool texMacro() const { return _texMacro; }
  Display& texMacro(Bool on);
  TEXTURE_USAGE texDetail() const { return TEXTURE_USAGE(_texDetail); }
  Display& texDetail(TEXTURE_USAGE usage);
  TEXTURE_USAGE texReflection() const { return TEXTURE_USAGE(_texReflection); }
  Display& texReflection(TEXTURE_USAGE usage);
  BUMP_MODE bumpMode() const { return BUMP_MODE(_bumpMode); }
  Display& bumpMode(BUMP_MODE mode);
  Bool bendLeafs() const { return _bendLeafs; }
  Display& bendLeafs(Bool on);
  Bool tesselation() const { return _tesselation; }
  Display& tesselation(Bool on);
  Bool tesselationHeightmap() const { return _tesselationHeightmap; }
  Display& tesselationHeightmap(Bool on);
  Flt tesselationDensity() const { return _tesselationDensity; }
  Display& tesselationDensity(Flt density);
  Byte maxLights() const { return _maxLights; }
  Display& maxLights(Byte lights);
  Flt fontSharpness() const { return _fontSharpness; }
  Display& fontSharpness(Flt sharpness);
  Bool dither() const { return _dither; }
  Display& dither(Bool on);

  // --- settings: particles, grass, fur -----------------------------------------------------
  Bool particlesSoft() const { return _particlesSoft; }
  Display& particlesSoft(Bool on);
  Bool particlesSmoothAnim() const { return _particlesSmoothAnim; }
  Display& particlesSmoothAnim(Bool on);
  Flt grassRange() const { return _grassRange; } // grass is drawn up to here
  Flt grassRangeSqr() const { return _grassRangeSqr; }
  Display& grassRange(Flt range); // at least 0
  Flt grassDensity() const { return _grassDensity; }
  Display& grassDensity(Flt density);
  Bool grassShadow() const { return _grassShadow; }
  Display& grassShadow(Bool on);
  Bool grassMirror() const { return _grassMirror; }
  Display& grassMirror(Bool on);
  Flt furStaticGravity() const { return _furStaticGravity; }
  Display& furStaticGravity(Flt gravity);
  Flt furStaticVelScale() const { return _furStaticVelScale; }
  Display& furStaticVelScale(Flt scale);
  // Once a frame: the bend time advances (unless the editor's mini map is
  // drawn) and "BendTime" follows it.
  void grassUpdate();
  Flt bendTime() const { return _bendTime; }

  // --- settings: levels of detail ------------------------------------------------------------
  Display& lod(Flt factor, Flt shadow, Flt mirror);
  Flt lodFactor() const { return _lodFactor; }
  Flt lodFactorShadow() const { return _lodFactorShadow; }
  Flt lodFactorMirror() const { return _lodFactorMirror; }
  Display& lodFactor(Flt factor);
  Display& lodFactorShadow(Flt factor);
  Display& lodFactorMirror(Flt factor);
  // (F², (F·M)², (F·S)², (F·S·M)²), indexed by mirror + 2 × shadow.
  const Flt* lodFactors() const { return _lodFactors; }
  const Flt* lodFactorsView() const { return _lodFactorsView; }
  Flt lodFovScale() const { return _lodFovScale; }
  Flt lodCurrent() const { return _lodCurrent; }
  void lodUpdate();     // after every view change and lod setting
  void lodSetCurrent(); // whenever the renderer changes its mode

  // --- settings: shadows -----------------------------------------------------------------------
  SHADOW_MODE shadowMode() const { return SHADOW_MODE(_shadowMode); }
  Display& shadowMode(SHADOW_MODE mode);
  Byte shadowSoft() const { return _shadowSoft; }
  Display& shadowSoft(Byte soft);
  Bool shadowJitter() const { return _shadowJitter; }
  Display& shadowJitter(Bool on);
  Bool shadowReduceFlicker() const { return _shadowReduceFlicker; }
  Display& shadowReduceFlicker(Bool on);
  Flt shadowFrac() const { return _shadowFrac; }
  Display& shadowFrac(Flt frac);
  Flt shadowFade() const { return _shadowFade; }
  Display& shadowFade(Flt fade);
  Byte shadowMapNum() const { return _shadowMapNum; }
  Display& shadowMapNum(Byte num);
  // shadowMapNum limited to 1..4 with SHADOW_MAP_4, else 1..6; rounded up
  // to an even number while the renderer's current type is forward.
  Byte shadowMapNumActual() const;
  // The directional shadow splits the lights render: shadowMapNum within
  // 1..6 (1..4 on shader model 2), rounded up to an even number for the
  // forward renderer.
  Byte shadowMapSplits() const;
  Int shadowMapSize() const { return _shadowMapSize; }
  Display& shadowMapSize(Int size);
  Flt shadowMapSizeLocal() const { return _shadowMapSizeLocal; }
  Display& shadowMapSizeLocal(Flt frac);
  Flt shadowMapSizeCone() const { return _shadowMapSizeCone; }
  Display& shadowMapSizeCone(Flt frac);

  // --- settings: ambient light and occlusion -----------------------------------------------------
  AMBIENT_MODE ambientMode() const { return AMBIENT_MODE(_ambientMode); }
  Display& ambientMode(AMBIENT_MODE mode);
  Byte ambientSoft() const { return _ambientSoft; }
  Display& ambientSoft(Byte soft);
  Bool ambientJitter() const { return _ambientJitter; }
  Display& ambientJitter(Bool on);
  Bool ambientNormal() const { return _ambientNormal; }
  Display& ambientNormal(Bool on);
  Bool ambientHalfRes() const { return _ambientHalfRes; }
  Display& ambientHalfRes(Bool on);
  const Vec& ambientColor() const { return _ambientColor; }
  Display& ambientColor(const Vec& color);
  Flt ambientPower() const; // the mean of the colour's components
  Display& ambientPower(Flt power);
  Flt ambientContrast() const { return _ambientContrast; }
  Display& ambientContrast(Flt contrast);
  Flt ambientRange() const { return _ambientRange; }
  Display& ambientRange(Flt range);
  Flt ambientScale() const { return _ambientScale; }
  Display& ambientScale(Flt scale);
  Flt ambientBias() const { return _ambientBias; }
  Display& ambientBias(Flt bias);

  // --- settings: bloom and HDR ---------------------------------------------------------------------
  Flt bloomOriginal() const { return _bloomOriginal; }
  Display& bloomOriginal(Flt original);
  Flt bloomScale() const { return _bloomScale; }
  Display& bloomScale(Flt scale);
  Flt bloomCut() const { return _bloomCut; }
  Display& bloomCut(Flt cut);
  Flt bloomContrast() const { return _bloomContrast; }
  Display& bloomContrast(Flt contrast);
  Byte bloomBlurs() const { return _bloomBlurs; }
  Display& bloomBlurs(Byte blurs);
  Bool bloomHalf() const { return _bloomHalf; }
  Display& bloomHalf(Bool on);
  Bool bloomSamples() const { return _bloomSamples; }
  Display& bloomSamples(Bool on);
  Bool bloomOverbright() const { return _bloomOverbright; }
  Display& bloomOverbright(Bool on);
  Bool hdr() const { return _hdr; }
  Display& hdr(Bool on);
  Bool hdrWeighted() const { return _hdrWeighted; }
  Display& hdrWeighted(Bool on);
  Flt hdrExposure() const { return _hdrExposure; }
  Display& hdrExposure(Flt exposure);
  Flt hdrContrast() const { return _hdrContrast; }
  Display& hdrContrast(Flt contrast);
  Flt hdrMaxDark() const { return _hdrMaxDark; }
  Display& hdrMaxDark(Flt dark);
  Flt hdrMaxBright() const { return _hdrMaxBright; }
  Display& hdrMaxBright(Flt bright);
  Flt hdrSpeed() const { return _hdrSpeed; }
  Display& hdrSpeed(Flt speed);

  // --- settings: motion blur, depth of field, volumetric light, edges -------------------------------
  MOTION_MODE motionMode() const { return MOTION_MODE(_motionMode); }
  Display& motionMode(MOTION_MODE mode);
  Byte motionLeaks() const { return _motionLeaks; }
  Display& motionLeaks(Byte leaks);
  Bool motionSmooth() const { return _motionSmooth; }
  Display& motionSmooth(Bool on);
  Bool motionSkyVel() const { return _motionSkyVel; }
  Display& motionSkyVel(Bool on);
  Flt motionScale() const { return _motionScale; }
  Display& motionScale(Flt scale);
  DOF_MODE dofMode() const { return DOF_MODE(_dofMode); }
  Display& dofMode(DOF_MODE mode);
  Byte dofBlurs() const { return _dofBlurs; }
  Display& dofBlurs(Byte blurs);
  Bool dofHalf() const { return _dofHalf; }
  Display& dofHalf(Bool on);
  Flt dofPower() const { return _dofPower; }
  Display& dofPower(Flt power);
  Flt dofZ() const { return _dofZ; }
  Display& dofZ(Flt z);
  Flt dofRange() const { return _dofRange; }
  Display& dofRange(Flt range);
  Bool volLight() const { return _volLight; }
  Display& volLight(Bool on);
  Bool volAdd() const { return _volAdd; }
  Display& volAdd(Bool on);
  Flt volMax() const { return _volMax; }
  Display& volMax(Flt max);
  EDGE_DETECT_MODE edgeDetect() const { return EDGE_DETECT_MODE(_edgeDetect); }
  Display& edgeDetect(EDGE_DETECT_MODE mode);
  EDGE_SOFTEN_MODE edgeSoftenMode() const { return EDGE_SOFTEN_MODE(_edgeSoftenMode); }
  Display& edgeSoftenMode(EDGE_SOFTEN_MODE mode);
  Flt edgeSoftenPower() const { return _edgeSoftenPower; }
  Display& edgeSoftenPower(Flt power);

  // --- settings: device and presentation ----------------------------------------------------------
  Bool sync() const { return _sync; }
  Display& sync(Bool on);
  Byte multiSample() const { return _multiSample; }
  Display& multiSample(Byte samples);
  Byte superSample() const { return _superSample; }
  Display& superSample(Byte level); // at most 5
  Bool hpRt() const { return _hpRt; }
  Display& hpRt(Bool on);
  Int cloudsMapSize() const { return _cloudsMapSize; }
  Display& cloudsMapSize(Int size);
  Flt gamma() const { return _gamma; }
  Display& gamma(Flt gamma);

  // Technique choice again for every loaded mesh, cloth and soft body and
  // the world's objects; `material` is what the material editor edits.
  void resetShaders(const Material* material = null);
  const Material* shaderResetMaterial() const { return _shaderResetMaterial; }

  // --- technique choosers (set under techLock) --------------------------------------------------------
  // The getters run for every mesh part drawn: each reads its one pointer
  // atomically, which gives what a read under the lock would, without
  // taking it.
  Display& setShaderFunc(ShaderFunc func);
  ShaderFunc shaderFunc() const { return _shaderFunc.load(std::memory_order_acquire); }
  Display& setShaderForwardFunc(ShaderForwardFunc func);
  ShaderForwardFunc shaderForwardFunc() const { return _shaderForwardFunc.load(std::memory_order_acquire); }
  Display& setShaderBlendLightFunc(ShaderBlendLightFunc func);
  ShaderBlendLightFunc shaderBlendLightFunc() const { return _shaderBlendLightFunc.load(std::memory_order_acquire); }

  // --- screen space and the view ------------------------------------------------------------------------
  Flt w() const { return _w; } // half sizes of the screen space
  Flt h() const { return _h; }
  Flt unscaledW() const { return _unscaledW; }
  Flt unscaledH() const { return _unscaledH; }
  Flt screenAspect() const { return _screenAspect; }
  Flt pixelAspect() const { return _pixelAspect; }
  ASPECT_MODE aspectMode() const { return ASPECT_MODE(_aspectMode); }
  Display& aspectMode(ASPECT_MODE mode); // at most 2
  Flt aspectDisplay() const { return _aspectDisplay; }
  Flt aspectDisplayWant() const { return _aspectDisplayWant; }
  Display& aspectDisplay(Flt aspect); // 0: the desktop's
  void screenChanged(Flt old_w, Flt old_h);
  void coordsUpdate(); // the 2D drawing's "Coords" for the current view

  Vec2  screenToUV(const Vec2& s) const;
  Vec2  UVToScreen(const Vec2& t) const;
  VecI2 screenToPixel(const Vec2& s) const;
  RectI screenToPixel(const Rect& r) const; // rounded outwards
  Vec2  pixelToScreen(const Vec2& p) const;
  Vec2  pixelToScreen(const VecI2& p) const;
  Rect  pixelToScreen(const Rect& r) const;
  Rect  pixelToScreen(const RectI& r) const;
  Vec2  screenToPixelSize(const Vec2& s) const;
  Vec2  pixelToScreenSize(const Vec2& p) const;
  Vec2  pixelToScreenSize(const VecI2& p) const;
  // To the nearest pixel corner (halfway: the smaller pixel index).
  void  screenAlignToPixel(Vec2& s) const;
  Int   screenAlignToPixelX(Flt& x) const; // the pixel index
  void  screenAlignToPixel(Rect& r) const;  // by the top-left corner, keeping the size

  Display& view(const RectI& rect, Flt from, Flt range, const Vec2& fov, FOV_MODE mode);
  Display& view(const Rect& rect, Flt from, Flt range, const Vec2& fov, FOV_MODE mode);
  Display& viewRect(const RectI* rect); // null: the whole screen
  Display& viewRect(const Rect& rect);
  Display& viewFrom(Flt from);
  Display& viewRange(Flt range);
  Display& viewFov(Flt fov, FOV_MODE mode); // mode above 5 is taken as 5
  Display& viewForceSquarePixel(Bool on);
  Bool     viewForceSquarePixel() const { return _viewForceSquarePixel; }
  const RectI& viewRectI() const { return _viewRectI; }
  const Rect&  viewRect() const { return _viewRect; }
  Flt      viewFrom() const { return _viewFrom; }   // near clipping distance
  Flt      viewRange() const { return _viewRange; } // far distance
  Flt      viewFov() const { return _viewFov; }     // as given last
  Flt      viewFovX() const { return _viewFovX; }   // in effect
  Flt      viewFovY() const { return _viewFovY; }
  FOV_MODE viewFovMode() const { return _viewFovMode; }
  // The camera's screen projection: per axis the view's half-angle tangent
  // (or half size) over the view's half extent in screen units, and the same
  // in unscaled units.
  const Vec2& projFactor() const { return _projFactor; }
  const Vec2& projFactorUnscaled() const { return _projFactorUnscaled; }

 private:
  friend struct DisplayState;
  friend struct DisplayDraw;
  friend struct DisplayConfigAccess; // application/config.cpp: stores settings without applying them
  friend struct RendererClass;       // target creation turns settings off or rounds them without a reset
  // --- fields ------------------------------------------------------------------------------------------
  SHADER_MODEL _shaderModel = SM_UNKNOWN;
  Str8   _deviceName;
  Bool   _d3dCreated = false, _created = false;
  Bool   _full = false, _sync = false, _hpRt = false, _gammaSet = false;
  Bool   _texPow2 = false, _volTexPow2 = false, _cubeTexPow2 = false, _mrtSameBitDepth = false, _mrtBlend = false;
  Bool   _viewForceSquarePixel = false, _resetting = false, _inScene = false, _nullRef = false, _canDraw = false;
  Byte   _multiSample = 0, _superSample = 0, _maxTexFilter = 0, _maxRT = 0;
  UShort _gammaRampOriginal[3 * 256] = {};
  Int    _x = 0, _y = 0, _shadowMapSize = 1024, _cloudsMapSize = 80, _freqWant = 0, _freq = 0, _maxTexSize = 0;
  Flt    _gamma = 0;
  Flt    _w = 1.3333334f, _h = 1, _unscaledW = 1.3333334f, _unscaledH = 1, _screenAspect = 1.3333334f,
         _pixelAspect = 1;
  Mems<VecI2> _modes;

  // Textures, particles, grass, fur.
  Byte  _texFilter = 8, _texLod = 0, _maxLights = 0;
  Bool  _texMipFilter = true, _texMacro = true, _bendLeafs = true, _tesselation = false,
        _tesselationHeightmap = false, _dither = true, _particlesSoft = true, _particlesSmoothAnim = true,
        _grassShadow = false, _grassMirror = false;
  Int   _texDetail = TEX_USE_MULTI, _texReflection = TEX_USE_MULTI, _bumpMode = BUMP_PARALLAX;
  Flt   _tesselationDensity = 60, _fontSharpness = 0.75f, _grassRange = 50, _grassRangeSqr = 2500,
        _grassDensity = 1, _furStaticGravity = -1, _furStaticVelScale = -0.75f, _bendTime = 0;
  // Levels of detail.
  Flt   _lodFactor = 1, _lodFactorShadow = 2, _lodFactorMirror = 2;
  Flt   _lodFactors[4] = {1, 4, 4, 16}, _lodFactorsView[4] = {1, 4, 4, 16}, _lodFovScale = 1, _lodCurrent = 1;
  // Shadows.
  Int   _shadowMode = SHADOW_MAP;
  Byte  _shadowSoft = 0, _shadowMapNum = 6;
  Bool  _shadowJitter = false, _shadowReduceFlicker = false;
  Flt   _shadowFrac = 1, _shadowFade = 1, _shadowMapSizeLocal = 1, _shadowMapSizeCone = 1;
  // Ambient.
  Int   _ambientMode = AMBIENT_FLAT;
  Byte  _ambientSoft = 1;
  Bool  _ambientJitter = true, _ambientNormal = true, _ambientHalfRes = true;
  Vec   _ambientColor{0.4f, 0.4f, 0.4f};
  Flt   _ambientContrast = 1.2f, _ambientRange = 0.3f, _ambientScale = 2.5f, _ambientBias = 0.3f;
  // Bloom and HDR.
  Flt   _bloomOriginal = 1, _bloomScale = 0.3f, _bloomCut = 0.3f, _bloomContrast = 1;
  Byte  _bloomBlurs = 2;
  Bool  _bloomHalf = true, _bloomSamples = true, _bloomOverbright = false, _hdr = false, _hdrWeighted = true;
  Flt   _hdrExposure = 0.75f, _hdrContrast = 0.2f, _hdrMaxDark = 0.1f, _hdrMaxBright = 2, _hdrSpeed = 6.5f;
  // Motion blur, depth of field, volumetric light, edges.
  Int   _motionMode = MOTION_NONE, _dofMode = DOF_NONE, _edgeDetect = EDGE_DETECT_NONE, _edgeSoftenMode = EDGE_SOFTEN_NONE;
  Byte  _motionLeaks = 2, _dofBlurs = 1;
  Bool  _motionSmooth = false, _motionSkyVel = true, _dofHalf = true, _volLight = false, _volAdd = false;
  Flt   _motionScale = 0.04f, _dofPower = 1, _dofZ = 0, _dofRange = 30, _volMax = 1, _edgeSoftenPower = 1;

  // Technique choice.
  const Material*      _shaderResetMaterial = null;
  std::atomic<ShaderFunc>           _shaderFunc{null};
  std::atomic<ShaderForwardFunc>    _shaderForwardFunc{null};
  std::atomic<ShaderBlendLightFunc> _shaderBlendLightFunc{null};

  // Screen space and the view.
  Int      _aspectMode = ASPECT_Y;
  Flt      _aspectDisplayWant = 0, _aspectDisplay = 0;
  RectI    _viewRectI{0, 0, 0, 0};
  Rect     _viewRect{0, 0, 0, 0};
  Flt      _viewFrom = 0.05f, _viewRange = 100;
  Flt      _viewFov = 1.3089969f, _viewFovX = 1.3089969f, _viewFovY = 1.3089969f;
  FOV_MODE _viewFovMode = FOV_Y;
  Vec2     _projFactor{0, 0}, _projFactorUnscaled{0, 0};

  // --- inside ---------------------------------------------------------------------------------------------
  void createDevice();
  Bool createRenderTargets(); // false when one fails; without the renderer's, the back buffer is bound
  Int  modeSet(Int x, Int y, Int full); // 0 when done, else the reset's result
  Bool ambientSet();                    // "AmbColor"
  void bloomCutSet();                   // "BloomCut"
  // The restore-on-failure reset of a setting that needs new render
  // targets or present parameters; `restore` puts back the old value.
  void resetOrRestore(void (*restore)(Display& d, Int old), Int old, Bool adjust);
  void applyGamma();
};

extern Display D;

// The device globals: the Direct3D object, the device (both null while
// absent; the device through its handle, graphics/display_device.h) and the
// present parameters adjustSettings fills.
extern Platform::D3D9::IDirect3D9*          D3DBase;
extern DisplayDevice                        D3D;
extern Platform::D3D9::D3DPRESENT_PARAMETERS D3DPP;

// The desktop's own display mode, changed for full screen with
// APP_WINDOWED_FULL_SCREEN: entering switches the desktop to the display's
// resolution unless it already is that size; leaving restores the desktop's
// stored mode when entering changed it. False when the system refuses.
Bool SetDisplayMode(Bool full);
// The level-of-detail metric of a mesh at `pos` with matrix `m`.
Flt GetLodDist2(const Vec& pos, const Matrix& m);

extern DisplayViewport MainViewport;    // the display's main view
extern DisplayViewport CurrentViewport; // a copy of the viewport applied last
// The projection of the current view, row form: a view-space point (x, y, z, 1)
// times it gives clip coordinates whose w is the perspective depth (z), or 1
// for orthographic views.
extern Matrix4 ProjMatrix;
// ProjMatrix as "MatrixProj": (m00, m11, m22, m23) and (m30, m31, m32, m33).
void ProjMatrixSend();

// --- conversions, inline for the 2D drawing's inner loops ----------------------------------------------------------
inline Vec2 Display::screenToUV(const Vec2& s) const { return Vec2((s.x + _w) / (2 * _w), (_h - s.y) / (2 * _h)); }
// (2w·t.x - w, h - 2h·t.y), kept exact where the result is 0.
inline Vec2 Display::UVToScreen(const Vec2& t) const { return Vec2(_w * (2 * t.x - 1), _h * (1 - 2 * t.y)); }
inline VecI2 Display::screenToPixel(const Vec2& s) const {
  return VecI2(Floor((s.x + _w) * _x / (2 * _w)), Floor((_h - s.y) * _y / (2 * _h)));
}
inline Vec2 Display::pixelToScreen(const Vec2& p) const { return Vec2(_w * (2 * p.x / _x - 1), _h * (1 - 2 * p.y / _y)); }
inline Vec2 Display::pixelToScreen(const VecI2& p) const { return pixelToScreen(Vec2(Flt(p.x), Flt(p.y))); }
inline Vec2 Display::screenToPixelSize(const Vec2& s) const { return Vec2(s.x * _x / (2 * _w), s.y * _y / (2 * _h)); }
inline Vec2 Display::pixelToScreenSize(const Vec2& p) const { return Vec2(2 * _w * p.x / _x, 2 * _h * p.y / _y); }
inline Vec2 Display::pixelToScreenSize(const VecI2& p) const { return pixelToScreenSize(Vec2(Flt(p.x), Flt(p.y))); }
// The nearest pixel corner; 0.001 down first, so that a point halfway goes
// to the smaller index (text snaps every glyph through it).
inline Int Display::screenAlignToPixelX(Flt& sx) const {
  Int px = Round((sx + _w) * _x / (2 * _w) - 0.001f);
  sx = _w * (2 * Flt(px) / _x - 1);
  return px;
}

// --- the cached state setters ----------------------------------------------------------------------------------
inline void DisplayState::depth(Bool on) {
  if (on != D.depthOn && !D.depthLocked) sendDepth(on);
}
inline void DisplayState::depthWrite(Bool on) {
  if (on != D.depthWriteOn) sendDepthWrite(on);
}
inline void DisplayState::depthFunc(UInt func) {
  if (func != D.depthCompare) sendDepthFunc(func);
}
inline void DisplayState::cull(Bool on) {
  if (on != D.cullOn) sendCull(on);
}
inline void DisplayState::wire(Bool on) {
  if (on != D.wireOn) sendWire(on);
}
inline void DisplayState::bias(BIAS_MODE mode) {
  if (mode != D.biasMode) sendBias(mode);
}
inline ALPHA_MODE DisplayState::alpha(ALPHA_MODE mode) {
  ALPHA_MODE prev = ALPHA_MODE(D.alphaMode);
  if (mode != prev) sendAlpha(mode);
  return prev;
}
inline void DisplayState::blendFactor(const Color& color) {
  if (color != D.blendFactorColor) sendBlendFactor(color);
}
inline void DisplayState::colWrite(Byte mask, Byte index) {
  if (index < 4 && mask != D.colWriteMask[index]) sendColWrite(mask, index);
}
inline void DisplayState::stencil(STENCIL_MODE mode) {
  if (mode != D.stencilMode) sendStencil(mode);
}
inline void DisplayState::stencilRef(Byte ref) {
  if (ref != D.stencilRefValue) sendStencilRef(ref);
}
inline void DisplayState::clipAllow(Bool on) {
  if (on != D.clipAllowed) sendClipAllow(on);
}
inline void DisplayState::vtxDecl(VtxDecl* decl) {
  if (decl != D.vertexDecl) sendVtxDecl(decl);
}
} // namespace MV

// The renderer's state that drawing code reads: the current pass, the
// mirrored view, the renderer types, the cull values and the record of the
// bound render target.
#pragma once
#include "base/mems.h"
#include "graphics/color.h"
#include "graphics/image.h"
#include "graphics/vtx_buf.h"
#include "math/rect.h"

namespace Platform::D3D9 {
struct IDirect3DSurface9;
}

namespace MV {
enum RENDER_TYPE : Int {
  RT_DEFERRED = 0,
  RT_FORWARD  = 1,
  RT_SIMPLE   = 2,
};

enum RENDER_MODE : Int {
  RM_SIMPLE      = 0,
  RM_EARLY_Z     = 1,
  RM_SOLID       = 2,
  RM_SOLID_M     = 3, // solid pass of the mirrored view
  RM_AMBIENT     = 4,
  RM_OVERLAY     = 5,
  RM_OUTLINE     = 6,
  RM_BEHIND      = 7,
  RM_FUR         = 8,
  RM_BLEND       = 9,
  RM_SHADOW      = 10, // shadow maps: the camera's frustums are kept
  RM_SHD_STENCIL = 11,
  RM_CLOUD       = 12,
  RM_WATER       = 13,
  RM_PALETTE     = 14,
  RM_PALETTE1    = 15,
  RM_PREPARE     = 16,
};

struct ShaderTech;

struct RendererClass {
  // --- the frame --------------------------------------------------------------------------------------
  // Renders one frame: the function runs once per pass, reading the pass
  // from Renderer() (renderer_frame.cpp).
  RendererClass& operator()(void (*render)());
  RENDER_MODE operator()() const { return _mode; } // the current pass
  // Sets the pass and its states: the cull values, culling off, the level
  // of detail, the materials last set forgotten.
  RendererClass& mode(RENDER_MODE mode);

  // While the mirrored view (a water reflection) is drawn, about mirrorPlane.
  Bool mirror() const { return _mirror; }
  RendererClass& mirror(Bool on) { _mirror = on; return *this; }

  struct {
    Vec pos{0, 0, 0}, normal{0, 0, 0}; // a Plane: a point on it and its unit normal
  } mirrorPlane;

  // Requested type (limited to RT_SIMPLE; deferred is refused without four
  // simultaneous targets or without linDepth), the one in use, and that of
  // the water's reflection view.
  RENDER_TYPE type() const { return _type; }
  RendererClass& type(RENDER_TYPE t);
  RENDER_TYPE curType = RT_DEFERRED, waterReflectionType = RT_SIMPLE;
  // The requested, current and reflection types leave RT_DEFERRED for RT_FORWARD.
  void deferredToForward();
  // The renderer can multisample its targets only without a deferred type.
  Bool canMultiSample() const { return _type != RT_DEFERRED && waterReflectionType != RT_DEFERRED; }
  // Device cull modes for culling off, culling on (counter-clockwise, or
  // clockwise while the mirror view is drawn) and mirrored mesh parts.
  Byte cullValues[3] = {1, 3, 0};
  Bool forwardLightsAdding = false; // the forward renderer adds its extra lights
  Bool shadowMapTarget = false;     // a shadow-map target exists
  // The forward-light selector the solid draw list reads; FORWARD_NO_LIGHT
  // while the solid pass runs without a main light.
  static constexpr Int FORWARD_NO_LIGHT = 4;
  Int forwardLight = FORWARD_NO_LIGHT;

  // Settings of the frame.
  Bool   combine = false;          // transparent background, blended over the output
  Bool   allowHdr = true;          // tone mapping may run
  Bool   wire = false;             // wireframe in every geometry pass
  Bool   allowGlow = true;         // glowing objects may force bloom
  Bool   relinearizeDepth = true;  // linDepth rebuilt after the blend pass, sun-ray mask pre-pass
  Bool   solidOnly = false;        // no lighting, water, sky or post-processing
  Bool   noSky = false;            // the sky is neither drawn nor faded into
  Bool   mirrorShadows = false;    // shadows kept in the mirror view
  Byte   clearColor[3] = {0, 0, 0}; // background of the forward and simple types
  Image* target = null;            // receives the finished frame instead of the back buffer
  ImagePtr palette0, palette1, celShade, mlaaArea;
  Int    mirrorShift = 0;          // the mirror view's resolution divided by 2^mirrorShift
  Int    mirrorPriority = 0;
  RectI  mirrorRect{0, 0, 0, 0};
  Flt    shadowRange = 0;
  // Per-frame flags.
  Bool   hasGlow = false, hasVolLight = false, outlineBegun = false, mirrorRendered = false, mirrorRequested = false;
  Bool   paletteMode = false;      // a palette pass is drawn
  Int    lightShadowMaps = 0;      // shadow maps of the shader light in the blend pass
  // techShadowAlpha is the generic skinned shadow technique (positions, bone indexes, weights).
  ShaderTech *techEarlyZ = null, *techShadow = null, *techShadowAlpha = null;

  // What the draw lists read as objects submit (mesh/draw_lists.h).
  Byte  stencilRef = 0;          // copied into queued instances: 128 around area geometry
  Color highlight{0, 0, 0, 0};   // SetHighlight's colour, copied into queued records
  Int   blendLight = 0;          // byte offset into a blend-light technique record
  Bool  sortBlend = true;        // blended draws get distances and are sorted back to front
  Bool  furQueued = false;       // fur was queued into the blend list this frame
  // The forward renderer gathers the objects lit by one further light;
  // object callbacks are suppressed meanwhile.
  Bool  lightGather = false;
  // The part technique solid instances use: RM_SIMPLE with the simple type,
  // RM_SOLID_M in the mirror view, else RM_SOLID.
  RENDER_MODE solidMode() const { return curType == RT_SIMPLE ? RM_SIMPLE : _mirror ? RM_SOLID_M : RM_SOLID; }
  void (*renderFunc)() = null;

  // The simple type's per-pixel precision (a change chooses techniques
  // again) and vertex fog.
  Bool simplePrecision() const { return _simplePrecision; }
  RendererClass& simplePrecision(Bool on);
  Flt simpleVertexFogStart() const { return _fogStart; }
  Flt simpleVertexFogEnd() const { return _fogEnd; }
  const Vec& simpleVertexFogColor() const { return _fogColor; }
  RendererClass& simpleVertexFogRange(Flt start, Flt end) { _fogStart = start; _fogEnd = end; return *this; }
  RendererClass& simpleVertexFogColor(const Vec& color) { _fogColor = color; return *this; }

  Bool canReadDepth() const; // deferred, or a readable depth buffer with linDepth
  // Volumetric lights are drawn: the display's volLight, the deferred type
  // or the volumetric buffer made, shader model not 2. `hasVolLight` tells
  // that `vol` was cleared and drawn into this frame.
  Bool volLights() const;
  Bool objectVelocityUsed() const;
  Bool bloomNeeded() const;  // bloom's settings are not neutral
  Bool edgeSoftenAvailable() const;
  // The water asks for the mirror view; ignored when one of at least that
  // priority was asked for this frame.
  void requestMirror(const Vec& plane_pos, const Vec& plane_normal, Int priority, Bool shadows, Int shift);
  // Each outline drawer: "Highlight", and the outline target opened once a frame.
  void beginOutline(const Color& color);
  // Depth written again from linDepth, for debug drawing after the frame.
  void rebuildDepth();
  Bool rebuildDepthNeededForDebugDrawing() const;
  // Device-lifetime resources (with the display).
  void create();
  void del();

  // Per-stage times in seconds per frame, averaged over the last full second
  // while measuring is on; the GPU wait over the waits measured.
  enum STAGE : Int {
    STAGE_REFLECTION, STAGE_PREPARE, STAGE_SOLID, STAGE_OVERLAY, STAGE_WATER, STAGE_LIGHT, STAGE_SKY, STAGE_BLEND,
    STAGE_PALETTE, STAGE_BEHIND, STAGE_RAYS, STAGE_REFRACT, STAGE_VOLUMETRIC, STAGE_POST_PROCESS, STAGE_GPU_WAIT,
    STAGES
  };
  Flt timeStage(STAGE s) const { return UInt(s) < UInt(STAGES) ? _timeAvg[s] : 0; }
  Flt timeReflection() const { return _timeAvg[STAGE_REFLECTION]; }
  Flt timePrepare() const { return _timeAvg[STAGE_PREPARE]; }
  Flt timeSolid() const { return _timeAvg[STAGE_SOLID]; }
  Flt timeOverlay() const { return _timeAvg[STAGE_OVERLAY]; }
  Flt timeWater() const { return _timeAvg[STAGE_WATER]; }
  Flt timeLight() const { return _timeAvg[STAGE_LIGHT]; }
  Flt timeSky() const { return _timeAvg[STAGE_SKY]; }
  Flt timeBlend() const { return _timeAvg[STAGE_BLEND]; }
  Flt timePalette() const { return _timeAvg[STAGE_PALETTE]; }
  Flt timeBehind() const { return _timeAvg[STAGE_BEHIND]; }
  Flt timeRays() const { return _timeAvg[STAGE_RAYS]; }
  Flt timeRefract() const { return _timeAvg[STAGE_REFRACT]; }
  Flt timeVolumetric() const { return _timeAvg[STAGE_VOLUMETRIC]; }
  Flt timePostProcess() const { return _timeAvg[STAGE_POST_PROCESS]; }
  Flt timeGpuWait() const { return _timeAvg[STAGE_GPU_WAIT]; }

  // The three light-volume meshes: a unit box, the same with its faces
  // reversed, a unit ball; their shapes come from the mesh library through
  // SceneHooks::volumeMeshes (renderer_create.cpp).
  struct VolumeMesh {
    Mems<Vec>    pos;
    Mems<UShort> ind; // triangles
    VtxBuf       vb;
    IndBuf       ib;
    void del();
  } volBox, volBoxInside, volBall;

  // --- render targets (renderer_rt_create.cpp) -------------------------------------------------------
  // Made for the current display settings by rtCreate, released by rtDel.
  // Scene size is the display's render size super-sampled, display size the
  // render size, half and quarter sizes the display size / 2 and / 4.
  Image ds,        // scene depth: a readable depth texture when it can be, else a depth surface
      dsMain,      // the depth of the display-size targets (shares ds without multisampling)
      backBuffer,  // the device's back buffer
      col, col1, nrm, pos, lum, lumShared /*shares lum*/, shdScreen, waterCol, waterNrm, waterPos, aux,
      shadowMap, shadowMapCol, lumAdapt0, lumAdapt1, half0, half1, quarter0, quarter1, vol, final, finalSS, aux2,
      cloudsMap, fadeImage,
      captureImage, // system-memory copy of a captured target
      // Made by the passes that use them (shdScreenMS: the multi-sampled
      // shadow term); only deleted here. No pass makes them on shader models
      // 2 and 3: multi-sampling runs only without the deferred renderer, and
      // then depth cannot be read, so neither the depth nor the clouds' mask
      // reaches them.
      posMS, shdScreenMS,
      extra0, extra1;
  Mems<Image> lumChain; // HDR luminance reduction: 4^(n-1) .. 16, 4, 1 pixels square
  Image& lumAdapt(Int i) { return i ? lumAdapt1 : lumAdapt0; }
  Bool   depthReadable = false; // `ds` is a depth texture shaders can read
  Byte   lumIndex = 0;          // the current lumAdapt image
  Image* lastOutput = null;     // the image the previous frame ended in
  // False when a required target cannot be made; optional ones switch their
  // feature off (no shadow map: shadowMode 0; no `pos`: forward instead of
  // deferred; no HDR chain: none).
  Bool rtCreate();
  void rtDel();

  // --- binding targets (renderer_rt_set.cpp) ----------------------------------------------------------
  // Colour targets 0..3 and the depth surface (null: none), binding only the
  // slots that changed (slots 3, 2, 1 unbound first when any of them
  // changes). restore_viewport applies the current viewport again, else
  // "PixelOffset" follows the new target. The last Bool has no effect.
  void set(Image* rt0, Image* rt1, Image* rt2, Image* rt3, Image* ds, Bool restore_viewport, Bool unused = true);
  void set(Image* colour, Image* depth, Bool restore_viewport, Bool unused = true) {
    set(colour, null, null, null, depth, restore_viewport, unused);
  }
  // Face 0..3 or 5 of a cube target as target 0 (any other value: face 4).
  void setCubeFace(Image& cube, Int face);
  Image* boundTarget(Int i) const { return UInt(i) < 4u ? _rt[i] : null; } // the bound colour targets
  Image* depthTarget() const { return _ds; }
  Bool   backBufferBound() const { return _rt[0] == &backBuffer; }
  Bool   depthBound() const { return _ds != null; }
  Bool   stencilBound() const; // the bound depth has stencil bits
  // Size of target 0 (or of the depth when no colour is bound), whether it
  // is marked super-sampled, and the size screen coordinates map onto: the
  // display's render size when marked, else the target's own.
  Int  rtW = 0, rtH = 0, resW = 0, resH = 0;
  Bool rtSuperSampled = false;
  Byte rtMark = 0; // the super-sampling setting the bound target is marked with
  // Full-target quads of ShaderTech::draw are mapped into the current
  // viewport (it is partial); binding a target clears it.
  Bool drawPartial = false;
  // The super-sampling setting of the bound target (0 when not marked).
  Byte rtSuperSample() const { return rtMark; }
  // After images bound their own targets (copies): the frame's view on
  // targets of the display's size while a frame is drawn, else the whole
  // target, with its 2D coordinates.
  void viewForTarget();
  // Copies lastOutput (when set) into final and returns final.
  const Image& getBackBuffer();

  // --- screen and pixels (renderer_pixels.cpp) ---------------------------------------------------------
  RectI screenToPixelI(const Rect& rect) const;   // rounded outwards
  RectI screenToPixelIIn(const Rect& rect) const; // rounded inwards
  Rect  pixelToScreen(const RectI& rect) const;

  // --- fade and time measurement (renderer_fade.cpp) -----------------------------------------------
  void update(); // once per frame: the fade advances, the stage times are averaged once a second
  // A fade of `time` seconds from the frame drawn last (previous_frame: the
  // back buffer now), else from the next one fadeDraw sees; time <= 0 clears it.
  void setFade(Flt time, Bool previous_frame = false);
  void clearFade();
  // After the state's draw: the fading image over the frame, then the
  // capture a fade waits for.
  void fadeDraw();
  Bool fadeRequested = false, fading = false;
  Flt  fadeDuration = 0, fadeProgress = 0;
  // HDR adaptation starts again: the chain's 1 x 1 and both adapted images to 1.
  void clearHdr();

  Bool           timeMeasure() const { return _timeMeasuring; }
  RendererClass& timeMeasure(Bool on);
  void           timeGpuWaitAdd(Flt seconds); // one more GPU wait measured
  void           timeAdd(STAGE s, Flt seconds) { _timeSum[s] += seconds; }
  void           timeFrame() { _timeFrames++; } // one more measured frame
  Int            timeMeasuredFrames() const { return _timeFrames; } // in the current second
  Int            timeGpuWaits() const { return _timeGpuWaits; }
  Flt            timeGpuWaitTotal() const { return _timeSum[STAGE_GPU_WAIT]; }

  // --- captures (renderer_capture.cpp) ------------------------------------------------------------------
  // The target's pixels (null: the back buffer) into captureImage.
  Bool captureRT(const Image* src = null);
  // The back buffer into `image` (w, h -1: the captured size; type <= 0:
  // the captured type; types above the image type table are refused and
  // the image deleted); with alpha the scene depth masks the alpha.
  Bool capture(Image& image, Int w = -1, Int h = -1, Int type = -1, Int mode = -1, Int mip_maps = 1,
               Bool alpha = false);
  Bool screenShot(const Str& name, Bool alpha = false);
  // name + the first free number 0..9999 + "." + ext; false when none is free.
  Bool screenShots(const Str& name, const Str& ext, Bool alpha = false);

 private:
  RENDER_MODE _mode = RM_SIMPLE;
  RENDER_TYPE _type = RT_DEFERRED;
  Bool        _mirror = false, _simplePrecision = true, _blendLum = false;
  Flt         _fogStart = 0.8f, _fogEnd = 0.97f;
  Vec         _fogColor{0.4f, 0.48f, 0.64f};
  Image*      _sunMask = null;
  Bool        _inFrame = false;       // between the start and the end of operator()
  RectI       _frameView{0, 0, 0, 0}; // the view the frame was asked for
  // The bound-target cache: images and the device surfaces bound.
  Image*      _rt[4] = {null, null, null, null};
  Image*      _ds = null;
  Platform::D3D9::IDirect3DSurface9 *_rtSurface[4] = {null, null, null, null}, *_dsSurface = null;
  // Time measurement: frames and GPU waits counted, the window's start, and
  // per stage the average shown and the accumulator.
  Bool _timeMeasuring = false;
  Int  _timeFrames = 0, _timeGpuWaits = 0;
  Flt  _timeStart = 0, _stageStart = 0;
  Flt  _timeAvg[STAGES] = {}, _timeSum[STAGES] = {};

  // The frame's stages (renderer_frame.cpp, renderer_passes.cpp, renderer_post.cpp).
  void   pass(RENDER_MODE m);
  void   stageEnd(STAGE s);
  void   mirrorView();
  Image* prepare();
  void   solid(Image* p);
  void   resolveDepth();
  void   linearDepth(Image* dest, Image* depth, Bool stencil);
  void   overlay(Image* p);
  Image* light(Image* p, Image*& ao);
  Image* water(Image* p);
  void   edgeDetect(Image* p);
  Image* sky(Image* p);
  void   blend(Image* p, Image* ao);
  void   palette(Image* p, Int i);
  void   behind(Image* p);
  Image* edgeSoften(Image* p);
  void   volumetric(Image* p);
  Image* underWater(Image* p);
  Image* postProcess(Image* p, Bool allow_combine);
  void   hdrUpdate(Image* src, Image* dest);
  void   bloom(Image* src, Image* dest, Bool dither);
  void   motionBlur(Image* src, Image* dest, Bool dither);
  void   dof(Image* src, Image* dest, Bool dither);
  void   combineFinal(Image* src, Image* dest);
  Bool   hdrRuns() const;
  Bool   motionBlurRuns() const;
  Bool   dofRuns() const;
  Bool   ditherRuns() const;
  Bool   rtMake();
  void   backBufferCopy(Image& dest); // the back buffer into dest, a GPU copy
};

extern RendererClass Renderer;
// Registers the renderer's entries of the display's and images' hooks
// (render targets, the bound targets, the back buffer, the quad copy) and
// the lights' entries of the scene hooks (LightHooksSet);
// done when the renderer is linked in, again by whoever replaced them.
void RendererHooksSet();

// Super-sampling setting 1..5 scales by 9/8, 10/8, 12/8, 14/8, 16/8 (times
// the numerator, then divided by 8, truncating); 0 and any other value
// leave the value alone. The Down form goes back so that the rectangle
// still covers the pixels it covered.
void SuperSampleSize(Int& value, Byte factor);
void SuperSampleRect(RectI& rect, Byte factor);
void SuperSampleRectDown(RectI& rect, Byte factor);
} // namespace MV

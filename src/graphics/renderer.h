// The renderer's state that drawing code reads: the current pass, the
// mirrored view, the renderer types, the cull values and the record of the
// bound render target.
#pragma once
#include "base/mems.h"
#include "graphics/color.h"
#include "graphics/image.h"
#include "graphics/vtx_buf.h"
#include "math/rect.h"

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
  RENDER_TYPE curType = RT_DEFERRED, waterReflectionType = RT_DEFERRED;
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

  // Per-stage times in seconds per second of frames, while timing is on.
  enum STAGE : Int {
    STAGE_REFLECTION, STAGE_PREPARE, STAGE_SOLID, STAGE_OVERLAY, STAGE_WATER, STAGE_LIGHT, STAGE_SKY, STAGE_BLEND,
    STAGE_PALETTE, STAGE_BEHIND, STAGE_RAYS, STAGE_VOLUMETRIC, STAGE_REFRACT, STAGE_POST_PROCESS, STAGES
  };
  Flt timeStage(STAGE s) const { return UInt(s) < UInt(STAGES) ? _stageShown[s] : 0; }
  Flt timeReflection() const { return _stageShown[STAGE_REFLECTION]; }
  Flt timePrepare() const { return _stageShown[STAGE_PREPARE]; }
  Flt timeSolid() const { return _stageShown[STAGE_SOLID]; }
  Flt timeOverlay() const { return _stageShown[STAGE_OVERLAY]; }
  Flt timeWater() const { return _stageShown[STAGE_WATER]; }
  Flt timeLight() const { return _stageShown[STAGE_LIGHT]; }
  Flt timeSky() const { return _stageShown[STAGE_SKY]; }
  Flt timeBlend() const { return _stageShown[STAGE_BLEND]; }
  Flt timePalette() const { return _stageShown[STAGE_PALETTE]; }
  Flt timeBehind() const { return _stageShown[STAGE_BEHIND]; }
  Flt timeRays() const { return _stageShown[STAGE_RAYS]; }
  Flt timeVolumetric() const { return _stageShown[STAGE_VOLUMETRIC]; }
  Flt timeRefract() const { return _stageShown[STAGE_REFRACT]; }
  Flt timePostProcess() const { return _stageShown[STAGE_POST_PROCESS]; }
  Flt timeGpuWait() const { return _timeFrames ? _timeGpuWait / _timeFrames : 0; }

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

  // The bound render target: its size in device pixels, its super-sampling
  // level (0 none) and the resolution screen rectangles map onto (the
  // display's when super-sampled), whether the back buffer is colour
  // target 0, and whether a depth buffer (with stencil bits) is bound.
  // Render-target binding keeps it; the display points it at the back
  // buffer after every reset.
  struct BoundTarget {
    VecI2 size{0, 0};
    Byte  superSample = 0;
    VecI2 unscaled{0, 0};
    Bool  back = true, depth = false, stencil = false;
  } bound;
  // A screen rectangle to pixels of the bound target, rounded inwards:
  // left and top up, right and bottom down.
  RectI screenToPixelIIn(const Rect& rect) const;

  // --- render targets (renderer_targets.cpp) -----------------------------------------------------
  // Made for the current resolution by rtCreate, released by rtDel. Colour
  // targets are "B8G8R8A8" render-target textures, the linear depths "F32";
  // the render size is the output's, super-sampled; half and quarter sizes
  // are of the output. `back` refers to the device's back buffer.
  Image col, nrm, vel, linDepth, linDepthMS, lum, waterCol, waterNrm, waterDepth, depthSmall, tmpOutline, ssAlpha,
      halfA, halfB, quarterA, quarterB, quarterC, tmp, ssNrm, back, ds, backDS, shdMap, cldMap;
  static constexpr Int LUM_CHAIN_MAX = 8;
  Image lumChain[LUM_CHAIN_MAX]; // each 4 x 4 times smaller than the one before, the last 1 x 1
  Int   lumChainNum = 0;
  Image lumAdapted[2];
  Bool  depthReadable = false; // `ds` is a depth texture shaders can read
  Byte  lumIndex = 0;          // the current image of lumAdapted
  Image* lastOutput = null;    // the image the previous frame ended in

  // Every target for the current resolution and settings, under the display
  // lock; false when a required one (back, ds, col, tmp) fails. Without a
  // shadow-map target shadowMode goes off; without linDepth the requested
  // and current types and the water's reflection type leave RT_DEFERRED for
  // RT_FORWARD. APP_BASE_RENDER_TARGETS: no super-sampling, only the
  // required targets.
  Bool rtCreate();
  void rtDel();
  // Binds colour targets 0..3 and the depth-stencil target (null: none; a
  // null colour 0 binds the back buffer), skipping unchanged ones, and
  // records the bound target. restore_viewport applies the view again on
  // the new target; clip_allow allows the scissor clip for it.
  void set(Image* colour0, Image* colour1, Image* colour2, Image* colour3, Image* depth, Bool restore_viewport,
           Bool clip_allow = true);
  void set(Image* colour, Image* depth, Bool restore_viewport, Bool clip_allow = true) {
    set(colour, null, null, null, depth, restore_viewport, clip_allow);
  }
  Image* boundTarget(Int i) const { return UInt(i) < 4u ? _targets[i] : null; } // the bound colour targets
  Image* depthTarget() const { return _depth; }
  // Copies lastOutput (when set) into tmp and returns tmp.
  const Image& getBackBuffer();

  // --- per frame, as the application frame calls it ------------------------------------
  // The fade's drawing and the stage timing's once-a-second averages arrive
  // with the renderer's frame; these keep their state.
  void update();                     // once per frame before the state update: advances a running fade
  void setFade(Flt time, Bool flag); // a screen fade of `time` seconds, captured at the next fadeDraw
  // Inside the display lock after the state's draw: captures the back
  // buffer when a fade was requested, else draws the captured frame over
  // the new one with the fade's remaining opacity.
  void fadeDraw();
  void clearHdr();                   // the HDR adaptation starts again (a new state, a device reset);
                                     // nothing to clear until the adapted-luminance images exist
  Bool fadeRequested() const { return _fadeRequested; }
  Bool fading() const { return _fading; }
  Flt  fadeProgress() const { return _fadeProgress; } // 0 .. 1 of the running fade

  // Per-stage time measurement; the state draw adds the presentation's time.
  Bool           timeMeasure() const { return _timeMeasure; }
  RendererClass& timeMeasure(Bool on);
  void           timeGpuWaitAdd(Flt seconds); // and one measured frame
  Flt            timeGpuWaitTotal() const { return _timeGpuWait; }
  Int            timeMeasuredFrames() const { return _timeFrames; }

 private:
  RENDER_MODE _mode = RM_SIMPLE;
  RENDER_TYPE _type = RT_DEFERRED;
  Bool        _mirror = false, _simplePrecision = true, _blendLum = false;
  Flt         _fogStart = 0.8f, _fogEnd = 0.97f;
  Vec         _fogColor{0.4f, 0.48f, 0.64f};
  Flt         _stageSum[STAGES] = {}, _stageShown[STAGES] = {}, _stageStart = 0, _secondStart = 0;
  Int         _secondFrames = 0;
  Image*      _sunMask = null;
  Bool        _inFrame = false;     // between the start and the end of operator()
  RectI       _frameView{0, 0, 0, 0}; // the view the frame was asked for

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
  Bool        _fadeRequested = false, _fading = false, _fadeFlag = false, _timeMeasure = false;
  Flt         _fadeTime = 0, _fadeProgress = 0, _timeGpuWait = 0;
  Int         _timeFrames = 0;
  Image*      _targets[4] = {null, null, null, null};
  Bool        rtMake();
  Image       _fadeImage; // the frame captured for the fade
  Image*      _depth = null;
};

extern RendererClass Renderer;
// Registers the renderer's entries of the display's and images' hooks
// (render targets, the bound targets, the back buffer, the quad copy);
// done when the renderer is linked in, again by whoever replaced them.
void RendererHooksSet();

// Super-sampled pixels from output pixels: times 9/8, 10/8, 12/8 or 14/8
// (integer multiply, then divide by 8) for levels 1..4, times 2 for level
// 5; level 0 changes nothing. The Down form scales back.
void SuperSampleRect(RectI& rect, Byte level);
void SuperSampleRectDown(RectI& rect, Byte level);
} // namespace MV

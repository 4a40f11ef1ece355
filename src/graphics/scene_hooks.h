// The scene effects the renderer's frame calls: water, sky, clouds, the
// sun and stars, lights, the per-pass draw lists, fur and the particles'
// first technique. Their subsystems register these when they arrive; an
// entry left null answers "nothing to draw" (no water, no sky, no lights,
// empty draw lists, no mask, no image, no technique).
#pragma once
#include "graphics/renderer.h"

namespace MV {
struct Image;
struct ShaderTech;

// The water's under-water view of this frame.
struct WaterUnder {
  Vec plane_pos{0, 0, 0}, plane_nrm{0, 1, 0}; // the surface in camera space
  Flt under = 0;                              // fraction of the view under the surface
  Flt refract = 0, density = 0, density_add = 0;
  Vec color[2] = {Vec(0, 0, 0), Vec(0, 0, 0)};
};

// One light of the frame, as the renderer chooses among them.
struct SceneLight {
  Int  type = 0; // 1 directional
  Bool shadow = false;
};

struct SceneHooks {
  // Water.
  void (*waterPrepare)() = null;        // may call Renderer.requestMirror
  Bool (*waterVisible)() = null;        // seen this frame
  Bool (*waterThroughRenderer)() = null; // drawn by the renderer's water stage
  // Whether the water keeps its depth target after the apply pass. The water
  // has no such flag, so nothing registers it: the depth is always traded.
  Bool (*waterKeepDepth)() = null;
  Flt  (*waterRefract)() = null;
  void (*waterDrawSurfaces)() = null;   // its surfaces into its own targets
  void (*waterDraw)() = null;           // itself onto the bound target
  void (*waterApplyPrepare)(const Image* src) = null; // before "Apply" draws from src
  void (*waterLum)() = null;            // its part of the light buffer; the water has none to add, so unset
  Bool (*waterUnder)(WaterUnder& out) = null;
  Bool (*waterMax1Light)() = null;      // one light on the water only; null: on, the water's default
  void (*waterCreate)() = null;
  void (*waterDel)() = null;

  // Sky, clouds, sun and stars.
  Bool   (*skyIs)() = null;
  void   (*skyDraw)() = null;
  void   (*skyStep)(RENDER_MODE pass) = null; // the sky's step of the blend and behind passes
  void   (*skyFrameEnd)() = null;       // the sky has no end-of-frame work: left unset
  void   (*skyCreate)() = null;
  void   (*skyDel)() = null;
  Image* (*cloudsDraw)() = null;             // the sun-ray mask, or null
  void   (*cloudsCreate)() = null;
  void   (*cloudsDel)() = null;
  void   (*astrosPrepare)() = null;
  void   (*astrosDraw)() = null;
  void   (*astrosDel)() = null;
  void   (*sunRaysDraw)(Image* scene, Image* mask) = null;

  // Lights.
  Int  (*lightsNum)() = null;
  SceneLight (*light)(Int i) = null;
  void (*lightsPrepare)() = null;             // preparation and sorting
  void (*lightsDrawDeferred)() = null;        // into the light buffer
  void (*lightDrawForward)(Int i, Image* target) = null; // the lit base pass into target
  void (*lightDrawAdd)(Int i, Image* target) = null;     // an additive pass into target
  void (*lightFollowUp)() = null;             // after each forward light whose objects were not gathered;
                                              // the lights have no such work: left unset
  void (*lightSetShader)(Int i) = null;       // the shader light; -1: a default directional one
  void (*lightsClear)() = null;               // the frame's list emptied
  void (*lightsCreate)() = null;
  void (*lightsDel)() = null;
  void (*frustumRestore)() = null;            // the camera frustum again

  // Shadows.
  void (*shadowBegin)() = null;               // before objects submit their shadow draws
  Bool (*cloudsShadowImage)() = null;         // the volumetric clouds' image exists on the device
  Flt  (*cloudsShadowStrength)() = null;      // the strength of their shadow
  void (*cloudsDrawShadow)() = null;          // their shadow into the bound clouds map

  // Draw lists and the world's areas.
  void (*drawList)(RENDER_MODE pass) = null;  // the pass's list, drawn and emptied
  void (*drawListEmpty)(RENDER_MODE pass) = null; // emptied without drawing
  void (*drawListsClear)() = null;
  void (*drawListsReset)() = null;            // counters, as a frame starts
  void (*earlyZBegin)() = null;               // unset: the frame begins the early-Z technique itself
  void (*earlyZEnd)() = null;
  void (*areasSelect)() = null;
  void (*areasMirror)(Bool begin) = null;     // swap to the mirror's areas and back
  // Begin: the areas in view swapped with the spare list, which is refilled
  // with the areas inside the current frustum (one light's); end: swapped back.
  void (*areasLight)(Bool begin) = null;
  // The world's own drawing of the overlay pass (its terrain decals and
  // overlays), after the pass's list.
  void (*worldOverlayDraw)() = null;

  // Particles.
  ShaderTech* (*particlesFirstTech)() = null; // the billboards' default technique
  void        (*meshesDel)() = null;          // device data of meshes and materials

  // The shapes of the light-volume meshes, from the mesh library's
  // generators: the box (-1,-1,-1)..(1,1,1) with its faces outwards, the same
  // box with its faces reversed, and the unit ball. Left empty without it.
  void (*volumeMeshes)(RendererClass::VolumeMesh& box, RendererClass::VolumeMesh& box_inside,
                       RendererClass::VolumeMesh& ball) = null;
};
extern SceneHooks GraphicsSceneHooks;
} // namespace MV

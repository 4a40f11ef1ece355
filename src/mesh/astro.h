// Celestial bodies at infinite distance: each astro is an image drawn on the
// sky in a fixed direction from the camera, optionally glowing and lighting
// the scene as a directional light. The sun is an astro with highlights on
// the atmospheric sky and screen-space rays. AstrosDraw switches the sun and
// every astro on and off.
//
// The renderer calls UpdateSunRays as a frame starts, DrawAstros in the sky
// pass (not in a mirror view) and DrawSunRays after the blend pass; scenes
// call AddAstroLights while they prepare. Bodies: astro.cpp (records,
// lights, drawing), sun_rays.cpp (the rays).
//
// "SunRaysSoft" is looked up by name when soft half-resolution rays are
// drawn, and a Main shader without it ends the program: the effect files
// are the engine's own data.
#pragma once
#include "base/memc.h"
#include "graphics/image.h"
#include "math/vec2.h"

namespace MV {
struct Astro {
  Bool     draw = true;   // active
  Bool     blend = true;  // drawn with ALPHA_BLEND_FACTOR, else ALPHA_ADD_FACTOR
  Byte     glow = 0;      // written as the blend factor's alpha
  Flt      size = 0.15f;  // image size as a fraction of the view range
  Vec      pos{-0.57735f, 0.57735f, -0.57735f}; // unit direction from the camera
  Color    image_color{255, 255, 255, 255};
  ImagePtr image;         // without one the astro is neither drawn nor lit
  Vec      light_color{0, 0, 0};
  Flt      light_vol = 0, light_vol_factor1 = 1.0f, light_vol_factor2 = 0.5f;
};

struct SunClass : Astro {
  Flt  highlight_front = 0.1f, highlight_back = 0.07f; // on the atmospheric sky
  Int  rays_mode = 2;  // 0 off, 1 low, 2 high
  Bool rays_soft = false;
  Byte rays_res = 0;   // 0 quarter, 1 half, 2 full resolution
  Vec  rays_color{0.1f, 0.1f, 0.1f};
  Int  rays_now = 0;   // the mode in effect this frame
  Vec2 screen_pos{0, 0}; // where the sun is on the screen this frame

  SunClass() {
    light_color.set(0.7f, 0.7f, 0.7f);
    glow = 128;
  }
};

extern SunClass    Sun;
extern Memc<Astro> Astros;
extern Bool        AstrosDraw;

// Directional lights of the sun, then of each astro, drawn and with an
// image: along -pos, shadows asked for, the astro as the light's identity.
void AddAstroLights();
// The sun and the astros on the sky, depth writes off.
void DrawAstros();
// rays_now for this frame: 0, or 1 or 2 when the sun is drawn with rays, the
// depth reaches the sky, the sun lies ahead of the camera in a perspective
// view; 2 needs rays_mode 2 and two blendable simultaneous targets.
void UpdateSunRays();
// The rays added onto `dest`; `depth` is the sun-ray mask the high mode reads.
void DrawSunRays(Image* dest, Image* depth);
} // namespace MV

// The sky behind the 3D view: an atmospheric sky the Main shader computes
// from two colours, two exponents and an optional star image, or one or two
// skybox images blended together. It is drawn over an inverted unit ball
// around the camera, scaled to the view range, and fades into the scene's
// far end from `frac` of the range on; SetSkyFracParam gives the other
// passes the same fade.
//
// Constants are written as they change: the exponents, the blend and the
// colours only when they differ from the stored value, so repeating a
// setting costs nothing. Bodies: sky.cpp (settings, resources, the fade),
// sky_draw.cpp (the pass).
#pragma once
#include "graphics/image.h"
#include "math/matrix3.h"
#include "math/vec4.h"
#include "mesh/mesh_render.h"

namespace MV {
struct ShaderTech;

// The exponents' lower limit: the smallest normal float.
constexpr Flt SKY_MIN_EXPONENT = 1.1754944e-38f;
// At and above this fraction the sky is drawn without blending into the scene.
constexpr Flt SKY_FRAC_FULL = 0.9998f;

struct SkyClass {
  MeshRender mesh; // the inverted ball

  // --- settings; each returns the sky ---
  SkyClass& clear();       // not drawn
  SkyClass& atmospheric(); // drawn, computed; the skyboxes released
  // Drawn from one skybox (the second released), or blended from two.
  SkyClass& skybox(const ImagePtr& image);
  SkyClass& skybox(const ImagePtr& a, const ImagePtr& b);
  SkyClass& atmosphericStars(const ImagePtr& image);
  SkyClass& frac(Flt frac);                            // 0.0002 .. 1
  SkyClass& atmosphericHorizonExponent(Flt exponent);  // at least SKY_MIN_EXPONENT: "SkyHorExp"
  // SKY_MIN_EXPONENT .. 1: "SkyDnsExp" = x and "SkyDnsMulAdd" = (-v, v) with
  // v = 1 / (1 - x), 0 at 1.
  SkyClass& atmosphericDensityExponent(Flt exponent);
  SkyClass& skyboxBlend(Flt blend);                    // 0..1: "SkyBoxBlend"
  SkyClass& atmosphericHorizonColor(const Vec4& color); // "SkyHorCol"
  SkyClass& atmosphericSkyColor(const Vec4& color);     // "SkySkyCol"
  SkyClass& atmosphericColor(const Vec4& horizon, const Vec4& sky);
  SkyClass& atmosphericStarsOrientation(const Matrix3& orn); // "SkyStarOrn", always written
  SkyClass& atmosphericPrecision(Bool per_pixel);

  Bool            is() const { return _enabled; }
  Flt             frac() const { return _frac; }
  Flt             atmosphericHorizonExponent() const { return _horizon_exponent; }
  Flt             atmosphericDensityExponent() const { return _density_exponent; }
  Flt             skyboxBlend() const { return _skybox_blend; }
  const Vec4&     atmosphericHorizonColor() const { return _horizon_color; }
  const Vec4&     atmosphericSkyColor() const { return _sky_color; }
  const Matrix3&  atmosphericStarsOrientation() const { return _stars_orientation; }
  Bool            atmosphericPrecision() const { return _precision; }
  const ImagePtr& skybox(Int i) const { return _skybox[i ? 1 : 0]; }
  const ImagePtr& atmosphericStars() const { return _stars; }

  // --- resources (with the renderer's) ---
  // Every setting to its default, written to the shader, and the ball: 20
  // segments, 9 rings, faces turned inwards, a compressed render.
  void create();
  void del(); // the ball and the three images

  // The sky pass (sky_draw.cpp): nothing unless drawn, the view is a
  // perspective one and the renderer has not turned the sky off, or when the
  // Main shader lacks the technique the settings pick.
  void draw();
  // The technique draw would use now, null for none (sky_draw.cpp).
  ShaderTech* technique() const;

 private:
  Bool     _enabled = false, _precision = true;
  Flt      _frac = 0.8f, _density_exponent = 1, _horizon_exponent = 4, _skybox_blend = 0.5f;
  Vec4     _horizon_color{0.4f, 0.48f, 0.64f, 1.0f}, _sky_color{0.27f, 0.34f, 0.49f, 0.9f};
  Matrix3  _stars_orientation{1.0f};
  ImagePtr _skybox[2], _stars;

  void defaults();
  void sendAll() const;
};
extern SkyClass Sky;

// Whether the scene's depth reaches the sky pass (deferred, or forward with
// a readable depth image).
Bool SkyDepthAvailable();
// "SkyFracMulAdd" for the scene passes: distance * x + y falls from 1 where
// the sky starts at f * range to 0 at the range, f = frac with depth and
// below SKY_FRAC_FULL, else SKY_FRAC_FULL; (0, 1) while no sky is drawn.
void SetSkyFracParam();
} // namespace MV

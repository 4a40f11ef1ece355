// Particle drawing through the batcher: the pass set-up shared by the
// immediate functions, Particles::draw and RawParticles::draw (blend state,
// technique, matrix, depth writes), and the quads themselves.
#include <cmath>

#include "base/time.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/particles.h"
#include "graphics/particles_pass.h"
#include "graphics/vtx_ind_buf.h"
#include "math/random.h"

namespace MV {
namespace {
// The vertex colour function of the pass set up last: alpha only in the
// blend pass, all four channels in the palette passes.
Color (*ParticleColor)(const Color&, Flt) = ColorAlpha;

// The order must match the indices in AddQuad: triangles 0, 1, 3 and 3, 1, 2 share the diagonal
// from corner 1 to corner 3 and wind the same way.
const Vec2 Corner[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};

// Reserves one quad in the current batch and returns its four vertices for the caller to fill, or
// null when the batch gives no room. The cast is unchecked, so V has to be the vertex type that
// Begin selected.
template <typename V> V* AddQuad() {
  Ptr     vtx = null;
  UShort* ind = null;
  Int     v = VI.addVtxInd(4, vtx, 6, ind);
  if (v < 0) return null;
  // Indices are absolute within the batch: a quad placed at v = 8 gets 8, 9, 11, 11, 9, 10.
  const UShort q[6] = {UShort(v), UShort(v + 1), UShort(v + 3), UShort(v + 3), UShort(v + 1), UShort(v + 2)};
  for (Int i = 0; i < 6; i++) ind[i] = q[i];
  return static_cast<V*>(vtx);
}

Bool Begin(const Image& image, Byte glow, Bool animated) {
  ShaderTech* tech = ParticlePassBegin(glow, animated);
  // A null technique has two meanings. Outside the particle passes it stops the draw; inside them
  // it only means that the shader lacks the technique, and the set-up goes on.
  if (!tech && !ParticlePassMode()) return false;
  VI.image(&image);
  VI.shader(tech);
  VI.setTypeIfNone(animated ? VI_3D_BILLBOARD_FRAME : VI_3D_BILLBOARD);
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear();
  return true;
}
} // namespace

Bool ParticlePassMode() {
  RENDER_MODE m = Renderer();
  return m == RM_BLEND || m == RM_PALETTE || m == RM_PALETTE1;
}

ShaderTech* ParticlePassBegin(Byte glow, Bool animated) {
  if (!ParticlePassMode()) return null;
  const Bool palette = Renderer() != RM_BLEND;
  // Soft particles read the depth buffer, so they also need a renderer that can read it and a
  // depth that is not locked.
  const Bool soft = D.particlesSoft() && Renderer.canReadDepth() && !D.depthLocked;
  if (palette) {
    ParticleColor = ColorMul;
    DisplayState::alpha(ALPHA_ADD);
  } else {
    ParticleColor = ColorAlpha;
    DisplayState::alpha(ALPHA_BLEND_FACTOR);
    // Glow travels only in the alpha of the blend factor, so the palette passes ignore it.
    DisplayState::blendFactor(Color(0, 0, 0, glow));
    if (glow) Renderer.hasGlow = true;
  }
  SetOneMatrix(Matrix(1));
  DisplayState::depthWrite(false);
  // The last index is 0 for a still image, 1 for separate frames and 2 for smoothly blended ones.
  return MainShader.ParticleTex[palette][soft][animated ? (D.particlesSmoothAnim() ? 2 : 1) : 0];
}

Bool DrawParticleBegin(const Image& image, Byte glow) { return Begin(image, glow, false); }

Bool DrawAnimatedParticleBegin(const Image& image, Byte glow, Int x_frames, Int y_frames) {
  if (!Begin(image, glow, true)) return false;
  if (MainShader.ParticleFrames) MainShader.ParticleFrames->set(Vec2(Flt(Max(x_frames, 1)), Flt(Max(y_frames, 1))));
  return true;
}

// Call between a successful DrawParticleBegin and DrawParticleEnd: Begin picks both the batch's
// vertex type and ParticleColor. The four vertices differ only in tex.
void DrawParticleAdd(const Color& color, Flt opacity, Flt radius, Flt angle, const Vec& pos, const Vec& vel) {
  Vtx3DBillboard* v = AddQuad<Vtx3DBillboard>();
  if (!v) return;
  const Color c = ParticleColor(color, opacity);
  for (Int i = 0; i < 4; i++) {
    v[i].pos = pos;
    v[i].vel = vel;
    v[i].tex = Corner[i];
    v[i].size = Vec2(radius, angle);
    v[i].color = c;
  }
}

void DrawAnimatedParticleAdd(const Color& color, Flt opacity, Flt radius, Flt angle, const Vec& pos, const Vec& vel,
                             Flt frame) {
  Vtx3DBillboardFrame* v = AddQuad<Vtx3DBillboardFrame>();
  if (!v) return;
  const Color c = ParticleColor(color, opacity);
  for (Int i = 0; i < 4; i++) {
    v[i].pos = pos;
    v[i].vel = vel;
    v[i].tex = Corner[i];
    v[i].size = Vec2(radius, angle);
    v[i].frame = frame;
    v[i].color = c;
  }
}

void DrawParticleEnd() { VI.end(); }
void DrawAnimatedParticleEnd() { VI.end(); }

void DrawParticle(const Image& image, Byte glow, const Color& color, Flt opacity, Flt radius, Flt angle,
                  const Vec& pos, const Vec& vel) {
  if (!DrawParticleBegin(image, glow)) return;
  DrawParticleAdd(color, opacity, radius, angle, pos, vel);
  DrawParticleEnd();
}

void Particles::draw(Flt opacity) const {
  // Drawing happens only in the pass matching render_mode, so the same call can be made in every
  // pass.
  if (!is() || !image || Renderer() != render_mode) return;
  opacity *= _fade;
  // Written as a negation so that a NaN opacity is rejected too.
  if (!(opacity > 0)) return;
  const Bool wobble = offset_range > 0.0002f;
  const Flt  t1 = offset_speed * Time.time(), t2 = 0.7f * t1, k = radiusScale();
  const Bool animated = image_x_frames >= 2 || image_y_frames >= 2;
  if (animated ? !DrawAnimatedParticleBegin(*image, glow, image_x_frames, image_y_frames)
               : !DrawParticleBegin(*image, glow))
    return;
  // Restarted at every call, so each particle wobbles the same way in every frame.
  Randomizer gen(0, 0, 0);
  const Ball sphere(offset_range, Vec(0, 0, 0));
  // With wobble on, each particle takes its random values in the fixed order s1, d1, s2, d2.
  // Changing that order, or the loop direction, gives particles other offsets. Only the copy p is
  // moved, so the simulated position stays untouched.
  for (Int i = particles.elms() - 1; i >= 0; i--) {
    const Particle& q = particles[i];
    const Flt       x = q.life_max > 0 ? q.life / q.life_max : 0;
    Vec             p = q.pos;
    if (wobble) {
      Flt s1 = std::sin(gen.f(PI2) + t2);
      Vec d1 = gen.sphere(sphere, -1, 1);
      Flt s2 = std::sin(gen.f(PI2) + t1);
      Vec d2 = gen.sphere(sphere, -1, 1);
      p += d1 * s1 + d2 * s2;
    }
    // The modulo keeps an index valid when the table is shorter: index 7 with 3 entries uses entry
    // 1. An empty table falls back to the single colour.
    const Color& c = color_table.elms() ? ColorLerp(color_table[q.color_index % color_table.elms()].begin,
                                                    color_table[q.color_index % color_table.elms()].end, x)
                                        : color;
    const Flt o = opacityOf(q) * opacity;
    // Angle and frame both derive from age, so neither is stored: a life of 2 with image_speed 10
    // gives frame 20.
    if (animated) DrawAnimatedParticleAdd(c, o, q.radius * k, q.ang_vel * q.life, p, q.vel, q.life * image_speed);
    else DrawParticleAdd(c, o, q.radius * k, q.ang_vel * q.life, p, q.vel);
  }
  VI.end();
}
} // namespace MV

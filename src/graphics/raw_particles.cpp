// RawParticles (caller-computed particles in a vertex buffer of their own)
// and the shared quad index buffer they draw with up to 65,536 vertices.
#include "base/exit.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/main_shader.h"
#include "graphics/particles.h"
#include "graphics/particles_pass.h"
#include "graphics/scene_hooks.h"
#include "graphics/shader.h"
#include "graphics/vtx_ind_buf.h"
#include "platform/d3d9/d3d9_buffers.h"

namespace MV {
namespace D9 = Platform::D3D9;
namespace {
// The limit of 16-bit indices: the last quad, 16,383, starts at vertex 65,532 and ends at 65,535.
constexpr Int QUAD_VTXS = PARTICLE_QUADS * 4; // 65,536

IndBuf QuadIndices;

// The two triangles (v, v+1, v+3) and (v+3, v+1, v+2) of quad q at vertex 4q.
template <typename T> void QuadPattern(T* ind, Int quads) {
  // T must be able to hold the highest vertex number. Quad 2 starts at vertex 8 and yields 8, 9,
  // 11, 11, 9, 10.
  for (Int q = 0; q < quads; q++, ind += 6) {
    T v = T(q * 4);
    ind[0] = v, ind[1] = T(v + 1), ind[2] = T(v + 3), ind[3] = T(v + 3), ind[4] = T(v + 1), ind[5] = T(v + 2);
  }
}
} // namespace

void CreateParticleQuadIndexBuffer() {
  if (!QuadIndices.create(PARTICLE_QUADS * 6, true, false)) Exit("Can't create Index Buffer");
  Ptr p = QuadIndices.lock(LOCK_WRITE);
  if (!p) Exit("Can't create Index Buffer");
  QuadPattern(static_cast<UShort*>(p), PARTICLE_QUADS);
  QuadIndices.unlock();
}
void DelParticleQuadIndexBuffer() { QuadIndices.del(); }

const IndBuf& ParticleQuadIndexBuffer() { return QuadIndices; }

void ParticleHooksSet() {
  SceneHooks& h = GraphicsSceneHooks;
  // The technique is looked up when the hook is called, not when it is set. The zeros select the
  // blend pass without soft particles or animation.
  h.particlesFirstTech = [] { return MainShader.ParticleTex[0][0][0]; };
}

RawParticles& RawParticles::del() {
  image.clear();
  vb.del();
  ib.del();
  vtx_decl = null;
  glow = 0;
  _palette = false;
  palette_index = 0;
  elms = 0;
  render_mode = RENDER_MODE(0);
  return *this;
}

static RENDER_MODE RawRenderMode(Bool palette, Byte index) {
  return !palette ? RM_BLEND : index ? RM_PALETTE1 : RM_PALETTE;
}

RawParticles& RawParticles::create(const ImagePtr& image) {
  // This also resets glow, palette and palette index, so set those after create; the mode computed
  // below starts as RM_BLEND.
  del();
  this->image = image;
  render_mode = RawRenderMode(_palette, palette_index);
  return *this;
}

RawParticles& RawParticles::palette(Bool palette) {
  _palette = palette;
  render_mode = RawRenderMode(_palette, palette_index);
  return *this;
}
RawParticles& RawParticles::paletteIndex(Byte index) {
  palette_index = index;
  render_mode = RawRenderMode(_palette, palette_index);
  return *this;
}

// Buffers are rebuilt only when the count changes, while the vertices are rewritten on every call
// with particles. A failure ends in del, which also drops the image and settings.
RawParticles& RawParticles::set(const Particle* particles, Int elms) {
  if (elms < 0 || !particles) elms = 0;
  // Six UInt indices take 24 bytes per quad, so the cap of 89,478,485 quads also keeps elms * 4
  // and elms * 6 within Int.
  if (elms > 0x7FFFFFFF / 24) return del(); // more vertices than a buffer can count
  if (elms != this->elms) {
    Bool ok = vb.create(sizeof(Vtx3DBillboard), elms * 4, false);
    // Beyond 16,384 quads the shared 16-bit indices run out, so the object gets its own UInt
    // buffer. At or below that, ib is deleted and draw falls back to the shared one.
    if (ok && elms * 4 > QUAD_VTXS) {
      ok = ib.create(elms * 6, false, false);
      if (ok) {
        Ptr p = ib.lock(LOCK_WRITE);
        if (p) QuadPattern(static_cast<UInt*>(p), elms);
        ib.unlock();
        ok = p != null;
      }
    } else {
      ib.del();
    }
    if (ok && !vtx_decl) vtx_decl = VtxDeclMap(PARTICLE_VTX_FLAGS, false);
    if (!ok || !vtx_decl) return del();
    this->elms = elms;
  }
  if (!elms) return *this;
  auto* v = static_cast<Vtx3DBillboard*>(vb.lock(LOCK_WRITE));
  if (!v) return del();
  // Has to agree with QuadPattern, which joins corners 1 and 3 as the diagonal.
  static const Vec2 corner[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
  for (Int i = 0; i < elms; i++, v += 4) {
    const Particle& p = particles[i];
    for (Int c = 0; c < 4; c++) {
      v[c].pos = p.pos;
      v[c].vel = p.vel;
      v[c].tex = corner[c];
      v[c].size = Vec2(p.radius, p.angle);
      // Taken as given, without ParticleColor, so the caller must already have applied opacity in
      // the form the pass expects.
      v[c].color = p.color;
    }
  }
  vb.unlock();
  return *this;
}

void RawParticles::draw() const {
  if (!image || !elms || Renderer() != render_mode || !D3D || !vb.is() || !vtx_decl) return;
  ShaderTech* tech = ParticlePassBegin(glow, false);
  const IndBuf& indices = ib.is() ? ib : QuadIndices;
  if (!tech || !indices.is()) return;
  // This draw bypasses the batcher, so it sets depth, culling, texture, buffers and declaration
  // itself.
  DisplayState::depth(true);
  DisplayState::cull(false);
  if (MainShader.Col) MainShader.Col->set(image);
  D3D->SetStreamSource(0, vb.buffer(), 0, D9::UINT(sizeof(Vtx3DBillboard)));
  D3D->SetIndices(indices.buffer());
  DisplayState::vtxDecl(vtx_decl->decl());
  tech->begin();
  // For 100 particles this covers 400 vertices and 200 triangles, reading 600 indices.
  D3D->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 0, 0, D9::UINT(elms * 4), 0, D9::UINT(elms * 2));
  ShaderSampler::restoreAll();
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear();
}
} // namespace MV

// Particle drawing on the stand-in device: the batches the batcher recorded
// (vertex type, the 44- and 48-byte vertices byte for byte, the quad index
// pattern), the pass set-up (technique, alpha mode, blend factor, glow,
// depth writes), Particles::draw with its wobble, RawParticles' own and
// shared index buffers and their failures, and the palette image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/time.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/particles.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "graphics_state.h"
#include "math/random.h"
#include "platform/clock.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "shader_fixture.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace particles_draw_test {
namespace D9 = Platform::D3D9;

// Fixture for every test here: it loads the main shader, selects the blend pass and puts a small
// image on disk, so each test starts with no recorded batches and an empty draw log. Tests that
// change the pass, glow or batches can rely on the next SetUp to reset them.
class ParticleDraw : public MVTest::GraphicsState {
 protected:
  // The base set-up comes first because the shader, the renderer modes and the texture all need
  // its device. The shader maps are emptied before loading, and batches and draw log are cleared
  // after the modes are set, so counts in a test start from zero.
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    VI.setDefaultTechs(MainShader.shader());
    Renderer.mode(RM_BLEND);
    Renderer.hasGlow = false;
    D.particlesSoft(false);
    D.particlesSmoothAnim(false);
    Time.smooth(SV_NONE);
    VI.clearBatches();
    D9::Harness::ClearDrawLog(D3D);
    ASSERT_TRUE(texture.create2DTry(4, 4, IMAGE_B8G8R8A8));
    // The texture goes through a file because Particles and RawParticles take an ImagePtr, which
    // is fetched by name.
    ASSERT_TRUE(texture.save(Str(folder.file("spark.gfx").c_str())));
    image.get(Str(folder.file("spark.gfx").c_str())());
    ASSERT_TRUE(image);
  }
  // Releases in reverse: the image reference goes before the texture, and VI lets go of its
  // default techniques before MainShader, which owns them, is deleted. The base class comes last.
  void TearDown() override {
    image.clear();
    texture.del();
    Renderer.mode(RM_SIMPLE);
    Renderer.hasGlow = false;
    VI.setDefaultTechs(null);
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  static void Frame(Flt seconds) {
    // Adding 0.5 rounds to the nearest nanosecond instead of cutting off. The sum is done in
    // double, since a float cannot hold nanosecond counts of this size exactly. The clock must
    // move before Time.update(), which turns the step into the frame's time.
    Platform::ClockAdvance(uint64_t(Dbl(seconds) * 1e9 + 0.5));
    Time.update();
  }
  // The vertices of every recorded batch, as raw bytes of one vertex type.
  static std::vector<Vtx3DBillboard> Quads() {
    std::vector<Vtx3DBillboard> out;
    for (Int b = 0; b < VI.batches().elms(); b++) {
      const DrawBatch& batch = VI.batches()[b];
      // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns void.
      // A batch of another type is therefore reported and the loop goes on.
      EXPECT_EQ(batch.type, VI_3D_BILLBOARD);
      for (Int i = 0; i < batch.vtxs(); i++) out.push_back(batch.vtxAs<Vtx3DBillboard>(i));
    }
    return out;
  }

  MVTest::TempDir folder;
  Image           texture;
  ImagePtr        image;
};

// Copies the value out instead of casting the pointer, so neither alignment nor aliasing rules
// matter. Nothing checks the range: the caller keeps offset + sizeof(T) inside the buffer.
template <typename T> T At(const Byte* p, Int offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof(T));
  return v;
}

TEST_F(ParticleDraw, BeginOnlyInTheBlendAndPalettePasses) {
  struct Case {
    RENDER_MODE mode;
    Bool        ok;
  };
  for (const Case& c : {Case{RM_SOLID, false}, Case{RM_SIMPLE, false}, Case{RM_BLEND, true}, Case{RM_PALETTE, true},
                        Case{RM_PALETTE1, true}}) {
    Renderer.mode(c.mode);
    VI.clearBatches();
    EXPECT_EQ(DrawParticleBegin(*image, 0), c.ok) << Int(c.mode);
    EXPECT_EQ(DrawAnimatedParticleBegin(*image, 0, 2, 2), c.ok) << Int(c.mode);
    // One End closes the animated Begin above. No particle was added, so this leaves no batch, and
    // the single batch expected below comes from DrawParticle alone.
    if (c.ok) DrawParticleEnd();
    DrawParticle(*image, 0, Color(255, 255, 255, 255), 1, 1, 0, Vec(0, 0, 5), Vec(0, 0, 0));
    EXPECT_EQ(VI.batches().elms(), c.ok ? 1 : 0) << Int(c.mode);
  }
}

TEST_F(ParticleDraw, StillVertexLayoutIndicesAndBlendState) {
  const Color c(200, 100, 50, 255);
  // Opacity 0.5 takes alpha 255 to 127.5, which is expected as 128, while red, green and blue stay
  // as given.
  DrawParticle(*image, 77, c, 0.5f, 2.5f, 0.75f, Vec(1, 2, 3), Vec(4, 5, 6));
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches()[0];
  EXPECT_EQ(b.type, VI_3D_BILLBOARD);
  ASSERT_EQ(b.vtxSize, 44);
  ASSERT_EQ(b.vtxs(), 4);
  EXPECT_EQ(b.prims, 2);
  ASSERT_EQ(b.ind.elms(), 6);
  // Two triangles, 0-1-3 and 3-1-2, share the edge between corners 1 and 3.
  const UShort want_ind[6] = {0, 1, 3, 3, 1, 2};
  for (Int i = 0; i < 6; i++) EXPECT_EQ(b.ind[i], want_ind[i]) << i;
  const Flt corner[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // The four vertices repeat the same centre, velocity, size, angle and colour; only the corner
  // pair at bytes 24 and 28 differs. The fields fill the vertex without gaps: 12 + 12 + 8 + 4 + 4
  // + 4 = 44.
  for (Int v = 0; v < 4; v++) {
    const Byte* p = b.vtx.data() + v * 44;
    EXPECT_EQ(At<Vec>(p, 0), Vec(1, 2, 3));
    EXPECT_EQ(At<Vec>(p, 12), Vec(4, 5, 6));
    EXPECT_EQ(At<Flt>(p, 24), corner[v][0]) << v;
    EXPECT_EQ(At<Flt>(p, 28), corner[v][1]) << v;
    EXPECT_EQ(At<Flt>(p, 32), 2.5f);
    EXPECT_EQ(At<Flt>(p, 36), 0.75f);
    // Blend pass: only alpha scaled by the opacity.
    EXPECT_EQ(At<Color>(p, 40), Color(200, 100, 50, 128)) << v;
  }
  EXPECT_EQ(D.alphaMode, ALPHA_BLEND_FACTOR);
  // The glow argument, 77, travels in the alpha of the blend factor. Being above 0, it also raises
  // hasGlow, which SetUp had cleared.
  EXPECT_EQ(D.blendFactorColor, Color(0, 0, 0, 77));
  EXPECT_TRUE(Renderer.hasGlow);
  EXPECT_FALSE(D.depthWriteOn);
  EXPECT_EQ(ActiveTech, MainShader.ParticleTex[0][0][0]);
}

TEST_F(ParticleDraw, AnimatedVertexLayoutAndPalettePass) {
  Renderer.mode(RM_PALETTE1);
  // Glow 9 is passed on purpose, to show further down that a palette pass ignores it. The x frame
  // count of 0 tests the lower limit.
  ASSERT_TRUE(DrawAnimatedParticleBegin(*image, 9, 0, 3));
  DrawAnimatedParticleAdd(Color(200, 100, 50, 40), 0.5f, 1, 2, Vec(7, 8, 9), Vec(0, 1, 0), 5.5f);
  DrawAnimatedParticleAdd(Color(200, 100, 50, 40), 1, 1, 2, Vec(7, 8, 9), Vec(0, 1, 0), 6);
  DrawAnimatedParticleEnd();
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches()[0];
  EXPECT_EQ(b.type, VI_3D_BILLBOARD_FRAME);
  ASSERT_EQ(b.vtxSize, 48);
  ASSERT_EQ(b.vtxs(), 8);
  ASSERT_EQ(b.ind.elms(), 12);
  // The second quad repeats the first pattern with 4 added to each index, as its vertices follow
  // directly: 0, 1, 3 becomes 4, 5, 7.
  const UShort want_ind[12] = {0, 1, 3, 3, 1, 2, 4, 5, 7, 7, 5, 6};
  for (Int i = 0; i < 12; i++) EXPECT_EQ(b.ind[i], want_ind[i]) << i;
  const Byte* p = b.vtx.data();
  EXPECT_EQ(At<Vec>(p, 0), Vec(7, 8, 9));
  EXPECT_EQ(At<Flt>(p, 24 + 48), 1.0f); // the second corner (1, 1)
  // The frame number sits at byte 40, where the still layout has its colour. That moves the colour
  // to 44 and makes the vertex 48 bytes.
  EXPECT_EQ(At<Flt>(p, 40), 5.5f);
  // Palette passes scale all four channels.
  EXPECT_EQ(At<Color>(p, 44), Color(100, 50, 25, 20));
  // Byte 4 * 48 = 192 is the first vertex of the second particle. Its own frame and unscaled
  // colour show that opacity and frame belong to a particle, not to the batch.
  EXPECT_EQ(At<Flt>(p, 4 * 48 + 40), 6.0f);
  EXPECT_EQ(At<Color>(p, 4 * 48 + 44), Color(200, 100, 50, 40));
  EXPECT_EQ(D.alphaMode, ALPHA_ADD);
  EXPECT_FALSE(Renderer.hasGlow); // glow is for the blend pass only
  ASSERT_TRUE(MainShader.ParticleFrames && MainShader.ParticleFrames->data);
  Flt frames[2];
  std::memcpy(frames, MainShader.ParticleFrames->data, sizeof(frames));
  EXPECT_EQ(frames[0], 1); // 0 frames count as 1
  EXPECT_EQ(frames[1], 3);
}

TEST_F(ParticleDraw, TechniqueByPassSoftnessAndAnimation) {
  struct Case {
    RENDER_MODE mode;
    Bool        soft, animated, smooth;
    const char* name;
  };
  // The expected names build up from the flags: P for a palette pass, then S for soft, then A for
  // animated or AA when the animation is also smooth.
  const Case cases[] = {
      {RM_BLEND, false, false, false, "ParticleTex"},    {RM_BLEND, false, true, false, "ParticleTexA"},
      {RM_BLEND, false, true, true, "ParticleTexAA"},    {RM_BLEND, true, false, false, "ParticleTexS"},
      {RM_BLEND, true, true, true, "ParticleTexSAA"},    {RM_PALETTE, false, false, false, "ParticleTexP"},
      {RM_PALETTE1, false, true, false, "ParticleTexPA"}, {RM_PALETTE, true, true, false, "ParticleTexPSA"},
      {RM_PALETTE, true, true, true, "ParticleTexPSAA"},
  };
  // Kept so that the loop's changes to the render type can be undone at the end of the test.
  const RENDER_TYPE type = Renderer.curType;
  for (const Case& c : cases) {
    Renderer.mode(c.mode);
    D.particlesSoft(c.soft);
    D.particlesSmoothAnim(c.smooth);
    Renderer.curType = c.soft ? RT_DEFERRED : RT_FORWARD; // deferred reads depth
    VI.clearBatches();
    if (c.animated) {
      ASSERT_TRUE(DrawAnimatedParticleBegin(*image, 0, 2, 2));
      DrawAnimatedParticleAdd(Color(255, 255, 255, 255), 1, 1, 0, Vec(0, 0, 5), Vec(0, 0, 0), 0);
    } else {
      ASSERT_TRUE(DrawParticleBegin(*image, 0));
      DrawParticleAdd(Color(255, 255, 255, 255), 1, 1, 0, Vec(0, 0, 5), Vec(0, 0, 0));
    }
    // The still End closes both kinds of batch here.
    DrawParticleEnd();
    ASSERT_TRUE(ActiveTech) << c.name;
    EXPECT_TRUE(ActiveTech->name == c.name) << c.name;
  }
  // Soft wanted with depth readable but the depth test locked off: the plain technique.
  Renderer.mode(RM_BLEND);
  D.particlesSoft(true);
  Renderer.curType = RT_DEFERRED;
  D.depthLocked = true;
  DrawParticle(*image, 0, Color(255, 255, 255, 255), 1, 1, 0, Vec(0, 0, 5), Vec(0, 0, 0));
  EXPECT_TRUE(ActiveTech->name == "ParticleTex");
  D.depthLocked = false;
  Renderer.curType = type;
}

TEST_F(ParticleDraw, SetDrawsOnlyInItsPassAfterItsFirstUpdate) {
  Particles p;
  p.create(image, Color(255, 255, 255, 255), 6, 1, 10);
  p.draw(); // fade 0 before the first update
  EXPECT_EQ(VI.batches().elms(), 0);
  // Fade grows with time, so the clock has to move before update() for the set to become visible.
  Frame(0.1f);
  ASSERT_TRUE(p.update());
  p.draw();
  // 6 particles with 4 vertices each.
  EXPECT_EQ(Quads().size(), 24u);
  VI.clearBatches();
  p.draw(0); // no opacity
  p.palette(true);
  p.draw(); // the palette pass's set in the blend pass
  EXPECT_EQ(VI.batches().elms(), 0);
  Renderer.mode(RM_PALETTE);
  p.draw();
  EXPECT_EQ(VI.batches().elms(), 1);
  VI.clearBatches();
  Particles empty;
  empty.create(image, Color(255, 255, 255, 255), 0, 1, 1);
  Frame(0.1f);
  EXPECT_TRUE(empty.update());
  Renderer.mode(RM_BLEND);
  empty.draw();
  EXPECT_EQ(VI.batches().elms(), 0);
}

TEST_F(ParticleDraw, QuadsCarryColourOpacityRadiusAngleAndFrame) {
  Particles p;
  p.create(image, Color(255, 255, 255, 255), 1, 1, 10);
  Frame(0.1f);
  ASSERT_TRUE(p.update());
  Particle& q = p.particles[0];
  // Fixed values make the results computable: life 5 of 10 is the midpoint, so the colour is half
  // of (200, 100, 0), the size is 2 * 1.5 = 3 and the angle is 0.5 * 5 = 2.5. They are set after
  // update(), which would otherwise move them on.
  q.life = 5, q.life_max = 10, q.radius = 2, q.ang_vel = 0.5f, q.pos = Vec(1, 1, 1), q.vel = Vec(0, 2, 0);
  Particles::Color2 t = {Color(0, 0, 0, 255), Color(200, 100, 0, 255)};
  p.colorTable(&t, 1);
  p.opacity_func = 1; // sine: 1 at the middle of the life
  p.radius_scale_base = 1.5f;
  p.draw(0.5f);
  std::vector<Vtx3DBillboard> v = Quads();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].pos, Vec(1, 1, 1));
  EXPECT_EQ(v[0].vel, Vec(0, 2, 0));
  EXPECT_NEAR(v[0].size.x, 3, 1e-5f);  // radius * radiusScale
  EXPECT_NEAR(v[0].size.y, 2.5f, 1e-5f); // ang_vel * life
  EXPECT_NEAR(v[0].color.r, 100, 1);     // halfway along the table entry
  EXPECT_NEAR(v[0].color.g, 50, 1);
  EXPECT_NEAR(v[0].color.a, 128, 1);     // curve 1 x opacity 0.5 x fade 1

  // Animated images draw the frame life x image_speed.
  VI.clearBatches();
  p.image_x_frames = 4;
  p.image_speed = 3;
  p.draw();
  ASSERT_EQ(VI.batches().elms(), 1);
  EXPECT_EQ(VI.batches()[0].type, VI_3D_BILLBOARD_FRAME);
  // Life 5 times speed 3 gives 15, although the image has only 4 frames across: the vertex carries
  // the frame number without wrapping it.
  EXPECT_NEAR(VI.batches()[0].vtxAs<Vtx3DBillboardFrame>(0).frame, 15, 1e-4f);

  // Any other curve draws every particle transparent.
  VI.clearBatches();
  p.image_x_frames = 1;
  p.opacity_func = 2;
  p.draw();
  v = Quads();
  ASSERT_EQ(v.size(), 4u);
  // The quad is still submitted, so the vertex count stays 4 and only the alpha shows the effect.
  for (const Vtx3DBillboard& x : v) EXPECT_EQ(x.color.a, 0);
}

TEST_F(ParticleDraw, WobbleRepeatsWithinAFrameAndIsOffAtTheThreshold) {
  Particles p;
  p.create(image, Color(255, 255, 255, 255), 5, 1, 100);
  Frame(0.1f);
  ASSERT_TRUE(p.update());
  // 0.0002 is the threshold itself and must leave the particles in place; 0.5 is well above it and
  // must move all five.
  for (Flt range : {0.0002f, 0.5f}) {
    p.offset_range = range;
    VI.clearBatches();
    p.draw();
    std::vector<Vtx3DBillboard> a = Quads();
    VI.clearBatches();
    p.draw();
    std::vector<Vtx3DBillboard> b = Quads();
    ASSERT_EQ(a.size(), 20u);
    ASSERT_EQ(b.size(), 20u);
    Int moved = 0;
    for (Int i = 0; i < 5; i++) {
      const Vec& at = p.particles[4 - i].pos; // drawn last to first
      EXPECT_EQ(a[size_t(i) * 4].pos, b[size_t(i) * 4].pos) << range << " " << i;
      Flt d = Dist(a[size_t(i) * 4].pos, at);
      // The wobble may reach twice the range, with a little room for float rounding.
      EXPECT_LE(d, 2 * range + 1e-5f);
      moved += d > 0;
    }
    EXPECT_EQ(moved, range > 0.0002f ? 5 : 0) << range;
  }
  // The next frame moves the wobble along, not the particles themselves.
  const Vec kept = p.particles[0].pos;
  VI.clearBatches();
  p.draw();
  std::vector<Vtx3DBillboard> before = Quads();
  Frame(0.3f);
  VI.clearBatches();
  p.draw();
  std::vector<Vtx3DBillboard> after = Quads();
  // Vertex 16 starts the fifth quad. As drawing runs from last to first, that is particles[0], the
  // one whose stored position is checked next. The range is still 0.5 from the loop's last turn.
  EXPECT_NE(before[16].pos, after[16].pos);
  EXPECT_EQ(p.particles[0].pos, kept);
}

TEST_F(ParticleDraw, ConvertToBlendReadsAFourPixelTallPaletteImage) {
  Image pal;
  ASSERT_TRUE(pal.create2DTry(8, 4, IMAGE_B8G8R8A8));
  ASSERT_TRUE(pal.lock(LOCK_WRITE));
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 8; x++) pal.color(x, y, Color(0, 0, 0, 0));
  pal.color(6, 0, Color(10, 20, 30, 40)); // column floor(3 * 8 / 4)
  pal.color(6, 1, Color(50, 60, 70, 80));
  pal.unlock();
  ASSERT_TRUE(pal.save(Str(folder.file("palette.gfx").c_str())));
  Renderer.palette1.get(Str(folder.file("palette.gfx").c_str())());
  ASSERT_TRUE(Renderer.palette1);
  Particles p;
  // Channels 0 and 1 are both full, so rows 0 and 1 of the palette column count equally: (10 + 50)
  // / 2 = 30 for red, and in the same way 40, 50 and 60.
  p.create(image, Color(255, 255, 0, 0), 1, 1, 1);
  p.paletteIndex(1).palette(true).convertToBlend();
  EXPECT_NEAR(p.color.r, 30, 1);
  EXPECT_NEAR(p.color.g, 40, 1);
  EXPECT_NEAR(p.color.b, 50, 1);
  EXPECT_NEAR(p.color.a, 60, 1);
  // Palette 0 has no image: the defaults.
  p.create(image, Color(255, 0, 0, 0), 1, 1, 1);
  // palette1 still holds its image here, so getting the defaults also shows that create() put the
  // palette index back to 0.
  p.palette(true).convertToBlend();
  EXPECT_EQ(p.color, Color(255, 198, 17, 213));
  // Renderer outlives the test, so its palette must not be left for later ones.
  Renderer.palette1.clear();
}

// --- raw particles ------------------------------------------------------------------------------------------------

std::vector<RawParticles::Particle> RawSet(Int n) {
  std::vector<RawParticles::Particle> v{size_t(n)};
  // The index is stored in both the x position and the last field, so a vertex read back from the
  // buffer can be matched to its particle.
  for (Int i = 0; i < n; i++) v[size_t(i)] = {Vec(Flt(i), 0, 5), Vec(0, 1, 0), Color(1, 2, 3, 4), 0.5f, Flt(i)};
  return v;
}

TEST_F(ParticleDraw, RawParticlesUseTheSharedIndicesUpTo65536Vertices) {
  // 98304 / 6 = 16384 quads, and 16384 * 4 = 65536 vertices, the most that 16-bit indices can
  // address.
  ASSERT_EQ(ParticleQuadIndexBuffer().inds(), 98304);
  EXPECT_TRUE(ParticleQuadIndexBuffer().bit16());
  struct Case {
    Int  elms;
    Bool own;
  };
  // The first count just fits the shared buffer. The second needs 80000 vertices, so the set has
  // to make its own 32-bit index buffer.
  for (const Case& c : {Case{16384, false}, Case{20000, true}}) {
    RawParticles r;
    r.create(image);
    r.glow = 3;
    std::vector<RawParticles::Particle> set = RawSet(c.elms);
    r.set(set.data(), c.elms);
    ASSERT_EQ(r.elms, c.elms);
    EXPECT_EQ(r.vb.vtxs(), c.elms * 4);
    EXPECT_EQ(r.vb.vtxSize(), 44);
    EXPECT_EQ(r.ib.is(), c.own) << c.elms;
    if (c.own) {
      EXPECT_EQ(r.ib.inds(), c.elms * 6);
      EXPECT_FALSE(r.ib.bit16());
      const UInt* ind = static_cast<const UInt*>(r.ib.lock(LOCK_READ));
      ASSERT_TRUE(ind);
      // The last quad starts at vertex 19999 * 4 = 79996, which would not survive in 16 bits.
      const Int  q = c.elms - 1;
      const UInt want[6] = {UInt(q * 4), UInt(q * 4 + 1), UInt(q * 4 + 3), UInt(q * 4 + 3), UInt(q * 4 + 1),
                            UInt(q * 4 + 2)};
      for (Int i = 0; i < 6; i++) EXPECT_EQ(ind[q * 6 + i], want[i]) << i;
      r.ib.unlock();
    }
    // The last particle's four vertices.
    const Byte* v = static_cast<const Byte*>(r.vb.lock(LOCK_READ));
    ASSERT_TRUE(v);
    const Byte* last = v + IntPtr(c.elms - 1) * 4 * 44;
    EXPECT_EQ(At<Vec>(last, 0), Vec(Flt(c.elms - 1), 0, 5));
    // 2 * 44 steps to the third vertex, whose corner is (1, 0).
    EXPECT_EQ(At<Vec>(last + 2 * 44, 12), Vec(0, 1, 0));
    EXPECT_EQ(At<Flt>(last + 2 * 44, 24), 1.0f);
    EXPECT_EQ(At<Flt>(last + 2 * 44, 28), 0.0f);
    EXPECT_EQ(At<Flt>(last, 32), 0.5f);
    EXPECT_EQ(At<Flt>(last, 36), Flt(c.elms - 1));
    EXPECT_EQ(At<Color>(last, 40), Color(1, 2, 3, 4));
    r.vb.unlock();

    D9::Harness::ClearDrawLog(D3D);
    r.draw();
    const std::vector<D9::Harness::DrawRecord> log = D9::Harness::DrawLog(D3D);
    ASSERT_EQ(log.size(), 1u) << c.elms;
    EXPECT_TRUE(log[0].indexed);
    EXPECT_EQ(log[0].prims, UInt(c.elms * 2));
    EXPECT_EQ(log[0].stride, 44u);
    EXPECT_EQ(log[0].zWrite, 0u);
    const std::vector<uint32_t> first = {0, 1, 3, 3, 1, 2};
    // The log holds six indices for either draw size, so this compares the first quad only.
    EXPECT_EQ(log[0].indices, first);
    EXPECT_EQ(D.blendFactorColor, Color(0, 0, 0, 3));
    EXPECT_EQ(ActiveTech, MainShader.ParticleTex[0][0][0]);

    // Outside its pass nothing is drawn.
    Renderer.mode(RM_PALETTE);
    r.draw();
    // The log was not cleared after the first draw, so a size of 1 means this call added nothing.
    EXPECT_EQ(D9::Harness::DrawLog(D3D).size(), 1u);
    Renderer.mode(RM_BLEND);
  }
}

TEST_F(ParticleDraw, RawParticlesFailuresEmptyTheSet) {
  std::vector<RawParticles::Particle> set = RawSet(20000);
  struct Case {
    const char* fault;
    Int         elms;
  };
  // The index buffer faults need 20000 particles: with 10 the set uses the shared buffer and would
  // never reach the failing call.
  for (const Case& c : {Case{"VertexBuffer.Lock", 10}, Case{"CreateVertexBuffer", 10},
                        Case{"CreateIndexBuffer", 20000}, Case{"IndexBuffer.Lock", 20000}}) {
    RawParticles r;
    r.create(image);
    // Armed after create() so that the failure falls inside set().
    Platform::Win32::FailNext(c.fault);
    r.set(set.data(), c.elms);
    EXPECT_EQ(r.elms, 0) << c.fault;
    EXPECT_FALSE(r.vb.is()) << c.fault;
    EXPECT_FALSE(r.ib.is()) << c.fault;
    EXPECT_FALSE(r.image) << c.fault;
    D9::Harness::ClearDrawLog(D3D);
    r.draw();
    EXPECT_TRUE(D9::Harness::DrawLog(D3D).empty());
  }
  // A later set of the same count locks the buffer again: a failed lock there empties it too.
  RawParticles r;
  r.create(image);
  r.set(set.data(), 10);
  ASSERT_EQ(r.elms, 10);
  Platform::Win32::FailNext("VertexBuffer.Lock");
  r.set(set.data(), 10);
  EXPECT_EQ(r.elms, 0);
  // Counts below 0 are 0; back to a count that fits.
  r.create(image);
  // The failed set above also dropped the image, which is why create() runs again before the set
  // is reused.
  r.set(set.data(), -5);
  EXPECT_EQ(r.elms, 0);
  r.set(set.data(), 3);
  EXPECT_EQ(r.elms, 3);
  r.del();
  EXPECT_EQ(r.elms, 0);
  EXPECT_FALSE(r.vb.is());
}

using ParticleDrawDeathTest = ParticleDraw;
// gtest runs suites whose names end in DeathTest before the others, hence the alias of the
// fixture.
TEST_F(ParticleDrawDeathTest, TheSharedIndexBufferThatCannotBeMadeEndsTheProgram) {
  // The threadsafe style starts the test program afresh for each death check, so SetUp runs again
  // in the child, and deleting the shared buffer there leaves the parent's untouched.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* fault : {"CreateIndexBuffer", "IndexBuffer.Lock"})
    EXPECT_EXIT(
        {
          DelParticleQuadIndexBuffer();
          Platform::Win32::FailNext(fault);
          CreateParticleQuadIndexBuffer();
        },
        testing::ExitedWithCode(255), "Can't create Index Buffer")
        << fault;
}
} // namespace particles_draw_test

// Sky, cloud and particle bindings performed one instruction at a time: the
// particles' life, radius scale and source queries from their members; the
// immediate particle drawing only when its pass begins; the sky's two
// colours set together and read back as copies; the skybox forms over
// plain images taking the image cache's only; the layered clouds' layer
// count widened; the GUI style's rectangle by value.
#include <gtest/gtest.h>

#include "bind_machine.h"
#include "base/cache_loader.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui_style.h"
#include "math/rect.h"
#include "math/vec4.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "script/script_fault.h"
#include "testing/stand_in_display.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_scene_fx_test {
// Byte offsets in the machine's stack. OBJ holds the object's address, so it is passed with
// BStackRef; a value that lies in the slot itself is passed with BStack.
constexpr Int OBJ = 16, OUT = 64, ARGS = 128;

// An emitter is alive when its total life is zero or less, or its time is still below that life.
// The radius scale is base + growth * time, so base 1, growth 0.5 and time 1.9 give 1.95, and it
// goes on growing after the life has ended.
TEST(BindSceneFxTest, ParticleQueriesComeFromTheEmittersLife) {
  const struct {
    Flt  life, time, base, growth;
    Bool alive;
    Flt  scale;
  } rows[] = {
      {0, 1e6f, 1, 0, true, 1},      // an endless emitter lives whatever its time
      {-1, 5, 2, 1, true, 7},        // so does one of negative life
      {2, 1.9f, 1, 0.5f, true, 1.95f},
      {2, 2, 1, 0.5f, false, 2},     // its life reached: no more
      {2, 4, 1, 0.5f, false, 3},
  };
  for (const auto& r : rows) {
    Particles p;
    p.life_total = r.life, p.life_current = r.time, p.radius_scale_base = r.base, p.radius_scale_time = r.growth;
    BindMachine m;
    m.put<Ptr>(OBJ, &p);
    // 7 is neither false nor true, so a handler that stores nothing is noticed.
    m.put<Byte>(OUT, 7);
    m.perform("Bool MV.Particles.alive()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Byte>(OUT), r.alive ? 1 : 0) << r.life << " " << r.time;
    m.perform("Flt MV.Particles.radiusScale()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_FLOAT_EQ(m.get<Flt>(OUT), r.scale) << r.life << " " << r.time;
    m.perform("Bool MV.Particles.is()const", {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Byte>(OUT), 0); // no source
  }
  // Setting the source type alone is enough for is() to turn true; no shape is attached.
  Particles p;
  p.source_type = PARTICLE_SRC_SHAPE;
  BindMachine m;
  m.put<Ptr>(OBJ, &p);
  m.perform("Bool MV.Particles.is()const", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Byte>(OUT), 1);
  m.perform("MV.PARTICLE_SRC MV.Particles.sourceType()const", {BStack(OUT), BStackRef(OBJ)});
  // The enumeration is read back as a four-byte Int.
  EXPECT_EQ(m.get<Int>(OUT), Int(PARTICLE_SRC_SHAPE));
}

// VI and Renderer are shared by the whole program, so the fixture ends open drawing and empties
// the batches on both sides of a test.
class BindParticleDrawTest : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    VI.end();
    VI.clearBatches();
    // The base class's SetUp runs before the image is created. If creation fails, the test body is
    // skipped but TearDown still runs.
    ASSERT_TRUE(image.create2DTry(4, 4, IMAGE_B8G8R8A8));
  }
  // The order reverses SetUp: drawing ends and the image is deleted before the base class takes
  // its display down. The render mode and glow flag go back to fixed values, since they would
  // outlast the test.
  void TearDown() override {
    VI.end();
    VI.clearBatches();
    Renderer.mode(RM_SIMPLE);
    Renderer.hasGlow = false;
    image.del();
    StandInDisplayTest::TearDown();
  }
  Image image;
};

TEST_F(BindParticleDrawTest, OneParticleOnlyWhenItsPassBegins) {
  for (RENDER_MODE mode : {RM_SOLID, RM_SIMPLE, RM_BLEND, RM_PALETTE}) {
    const Bool begins = mode == RM_BLEND || mode == RM_PALETTE;
    Renderer.mode(mode);
    // Without this the palette pass would still count the batch left by the blend pass.
    VI.clearBatches();
    BindMachine m;
    // The arguments are packed by size: an eight-byte image address, a byte at 8, the colour at
    // 12, three Flt from 16, and the two 12-byte vectors at 28 and 40.
    m.put<Ptr>(ARGS, &image);
    m.put<Byte>(ARGS + 8, 0);
    m.put<Color>(ARGS + 12, Color(255, 255, 255, 255));
    m.put<Flt>(ARGS + 16, 1), m.put<Flt>(ARGS + 20, 2), m.put<Flt>(ARGS + 24, 0);
    m.put<Vec>(ARGS + 28, Vec(0, 0, 5)), m.put<Vec>(ARGS + 40, Vec(0, 0, 0));
    m.perform("void MV.DrawParticle(const MV.Image&,Byte,const MV.Color&,Flt,Flt,Flt,const MV.Vec&,const MV.Vec&)",
              {BStackRef(ARGS), BStack(ARGS + 8), BStack(ARGS + 12), BStack(ARGS + 16), BStack(ARGS + 20),
               BStack(ARGS + 24), BStack(ARGS + 28), BStack(ARGS + 40)});
    // This has to be an ASSERT, because the next line reads batch 0, which does not exist when the
    // count is 0.
    ASSERT_EQ(VI.batches().elms(), begins ? 1 : 0) << Int(mode);
    if (begins) { EXPECT_EQ(VI.batches()[0].vtxs(), 4) << Int(mode); } // one quad, ended
    m.put<Byte>(OUT, 7);
    // Unlike DrawParticle, this form leaves the drawing open when it returns true, so VI.end() has
    // to close it before the next mode is set.
    m.perform("Bool MV.DrawParticleBegin(const MV.Image&,Byte)", {BStack(OUT), BStackRef(ARGS), BStack(ARGS + 8)});
    EXPECT_EQ(m.get<Byte>(OUT), begins ? 1 : 0) << Int(mode);
    VI.end();
  }
}

TEST(BindSceneFxTest, TheSkysTwoColoursSetTogetherAndReadAsCopies) {
  // Sky is global; its colours are kept here and put back at the end of the test.
  const Vec4 horizon = Sky.atmosphericHorizonColor(), sky = Sky.atmosphericSkyColor();
  BindMachine m;
  m.put<Ptr>(OBJ, &Sky);
  m.put<Vec4>(ARGS, Vec4(0.1f, 0.2f, 0.3f, 1));
  m.put<Vec4>(ARGS + 16, Vec4(0.5f, 0.6f, 0.7f, 0.8f));
  // The two colours differ in all but no shared component, so swapping horizon and sky would show
  // in the reads below.
  m.perform("MV.SkyClass& MV.SkyClass.atmosphericColor(const MV.Vec4&,const MV.Vec4&)",
            {BStackRef(OUT + 48), BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 16)});
  EXPECT_EQ(m.get<Ptr>(OUT + 48), &Sky);
  m.perform("MV.Vec4 MV.SkyClass.atmosphericHorizonColor()const", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Vec4>(OUT), Vec4(0.1f, 0.2f, 0.3f, 1));
  m.perform("MV.Vec4 MV.SkyClass.atmosphericSkyColor()const", {BStack(OUT + 16), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Vec4>(OUT + 16), Vec4(0.5f, 0.6f, 0.7f, 0.8f));
  // Restoring the colours also serves the last check: a result that referred to the sky's own
  // colour would change with it.
  Sky.atmosphericColor(horizon, sky);
  EXPECT_EQ(m.get<Vec4>(OUT), Vec4(0.1f, 0.2f, 0.3f, 1)); // a copy, not the sky's own
}

// Finds the image by address and gives its reference count, or -2 when the cache does not hold it.
// The cache stays locked during the scan, and there is no early return that could skip the unlock.
Int CachedRefs(const Image* img) {
  Int refs = -2;
  _Images.lock();
  for (Int i = 0; i < _Images.elms(); i++)
    if (&_Images.lockedData(i) == img) refs = _Images.lockedElm(i).refs;
  _Images.unlock();
  return refs;
}

TEST(BindSceneFxTest, ASkyboxOverAPlainImageTakesTheCachesImageOnly) {
  ResourceLoader<Image> = [](Image&, const Str&) { return true; };
  {
    ImagePtr a, b;
    a.get(u"bind_skybox_a.img");
    b.get(u"bind_skybox_b.img");
    ASSERT_TRUE(a && b);
    // The count already includes a's own reference, so the checks below look at the change from it
    // and not at a fixed number.
    const Int   refs = CachedRefs(a());
    Image       loose; // not the cache's
    BindMachine m;
    m.put<Ptr>(OBJ, &Sky);
    m.put<Ptr>(ARGS, a());
    m.put<Ptr>(ARGS + 8, b());
    m.put<Ptr>(ARGS + 16, &loose);
    m.perform("MV.SkyClass& MV.SkyClass.skybox(MV.Image&)", {BStackRef(OUT), BStackRef(OBJ), BStackRef(ARGS)});
    EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&Sky));
    EXPECT_EQ(Sky.skybox(0)(), a());
    EXPECT_EQ(CachedRefs(a()), refs + 1) << "the sky counts its own reference";
    // The images are passed as b, a, so slot 0 has to change from the a set just before.
    m.perform("MV.SkyClass& MV.SkyClass.skybox(MV.Image&,MV.Image&)",
              {BStackRef(OUT), BStackRef(OBJ), BStackRef(ARGS + 8), BStackRef(ARGS)});
    EXPECT_EQ(Sky.skybox(0)(), b());
    EXPECT_EQ(Sky.skybox(1)(), a());
    // The first image is the cache's and the second is not. Slot 0 must still be b afterwards, so
    // both images have to be looked up before either is set.
    EXPECT_THROW(m.perform("MV.SkyClass& MV.SkyClass.skybox(MV.Image&,MV.Image&)",
                           {BStackRef(OUT), BStackRef(OBJ), BStackRef(ARGS), BStackRef(ARGS + 16)}),
                 ScriptFault);
    EXPECT_EQ(Sky.skybox(0)(), b()) << "nothing changed";
    EXPECT_THROW(m.perform("MV.SkyClass& MV.SkyClass.skybox(MV.Image&)", {BStackRef(OUT), BStackRef(OBJ), BStackRef(ARGS + 16)}),
                 ScriptFault);
    // This has to happen while a is still held, so that its count can be compared with the one at
    // the start.
    Sky.atmospheric(); // lets go of the skyboxes
    EXPECT_EQ(CachedRefs(a()), refs);
  }
  ResourceLoader<Image> = nullptr;
}

TEST(BindSceneFxTest, TheLayerCountWidensAndTheStyleRectangleIsAValue) {
  LayeredClouds clouds;
  BindMachine   m;
  m.put<Ptr>(OBJ, &clouds);
  // A store narrower than four bytes would leave 0xCD in the upper ones and give a wrong Int.
  m.fill(OUT, 4, 0xCD);
  m.perform("Int MV.LayeredClouds.layers()const", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Int>(OUT), Int(clouds.layers())); // all four bytes written

  GuiStyle style;
  m.put<Ptr>(OBJ, &style);
  m.put<Rect>(ARGS, Rect(1, 2, 3, 4));
  // The rectangle is stored in the result slot itself, not as an address, and is compared with
  // what a direct call gives.
  m.perform("MV.Rect MV.GuiStyle.rect(const MV.Rect&)const", {BStack(OUT), BStackRef(OBJ), BStack(ARGS)});
  EXPECT_EQ(m.get<Rect>(OUT), style.rect(Rect(1, 2, 3, 4)));
}
} // namespace bind_scene_fx_test

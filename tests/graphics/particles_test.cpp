// Particle sets without drawing: creation and copies, sources and births,
// the per-frame simulation on fixed frame times (global fade, glue, damping,
// growth, rebirth), the opacity curves, palette settings, the colour table
// and the palette-to-blend conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "base/time.h"
#include "graphics/particles.h"
#include "math/random.h"
#include "platform/clock.h"
#include "testing/math_near.h"

using namespace MV;

namespace particles_test {
// Tests particle sets on a clock that is moved by hand, so each simulated step has a chosen
// length. Frame advances the clock and lets Time measure the step; after that a test calls
// update() on its set and reads the particles' public fields. The clock, Time and Random are
// shared by the whole program, so SetUp puts them into a known state before each test and TearDown
// hands the clock back. Where a test needs exact start values it writes them into a particle after
// the first update, because that update does the births.
class ParticlesSim : public testing::Test {
 protected:
  void SetUp() override {
    Platform::ClockManual(true);
    Time.create();
    Time.smooth(SV_NONE);
    Frame(0.001f); // the first update after a start measures nothing
    Frame(0.001f);
    // The same seed before each test keeps births repeatable and independent of the test order.
    // Checks on spread, such as both shapes getting particles, rest on these draws.
    Random = Randomizer(11, 22, 33);
  }
  void TearDown() override { Platform::ClockManual(false); }
  // Advances the clock by one frame of `seconds`.
  static void Frame(Flt seconds) {
    // Whole nanoseconds, rounded to the nearest by the added 0.5: 0.25 s becomes 250000000. The
    // product is formed in Dbl, since a Flt has too few digits for a nanosecond count.
    Platform::ClockAdvance(uint64_t(Dbl(seconds) * 1e9 + 0.5));
    Time.update();
  }
  // A set of n still particles (no velocity, long lives) after its first update.
  static void Still(Particles& p, Int n, Flt life = 1000) {
    p.create(ImagePtr(), Color(255, 255, 255, 255), n, 1, life);
    Frame(0.01f);
    // A fatal assertion in a helper leaves only the helper. The calling test is marked as failed
    // but still runs on.
    ASSERT_TRUE(p.update());
  }
};

TEST_F(ParticlesSim, CreateGivesTheDefaultsAndZeroedParticles) {
  Particles p;
  EXPECT_FALSE(p.is());
  EXPECT_FALSE(p.update());
  p.create(ImagePtr(), Color(1, 2, 3, 4), 5, 0.5f, 2);
  ASSERT_EQ(Elms(p), 5);
  for (Int i = 0; i < 5; i++) {
    // Zero life and zero life_max mark a particle that is not born yet; create() leaves the births
    // to the first update or to a reset.
    EXPECT_EQ(p.particles[i].life, 0);
    EXPECT_EQ(p.particles[i].life_max, 0);
  }
  EXPECT_TRUE(p.reborn);
  EXPECT_EQ(p.color, Color(1, 2, 3, 4));
  EXPECT_EQ(p.radius, 0.5f);
  EXPECT_EQ(p.life, 2);
  EXPECT_EQ(p.radius_growth, 1);
  EXPECT_EQ(p.offset_speed, 1);
  EXPECT_EQ(p.fade_in, 1);
  EXPECT_EQ(p.fade_out, 1);
  EXPECT_EQ(p.radius_scale_base, 1);
  EXPECT_EQ(p.image_x_frames, 1);
  EXPECT_EQ(p.image_y_frames, 1);
  EXPECT_EQ(p.image_speed, 1);
  EXPECT_TRUE(p.inside_shape);
  EXPECT_EQ(p.shape.type, SHAPE_BALL);
  EXPECT_EQ(p.shape.ball.r, 1);
  EXPECT_EQ(p.matrix.x, Vec(1, 0, 0));
  EXPECT_EQ(p.renderMode(), RM_BLEND);
  EXPECT_EQ(p.sourceType(), PARTICLE_SRC_SHAPE);
  EXPECT_EQ(p.fade(), 0); // nothing drawn before the first update
  // The all-zero matrix stands for "no previous frame", which is why the first update of a moving
  // source applies no glue.
  EXPECT_EQ(p.last_matrix.x, Vec(0, 0, 0));

  // A negative count gives an empty list, not a failure, and calling create() again replaces the
  // five particles of the first call.
  p.create(ImagePtr(), Color(1, 2, 3, 4), -3, 1, 1);
  EXPECT_EQ(Elms(p), 0);
  Frame(0.1f);
  EXPECT_TRUE(p.update()); // an empty particle list still updates
  EXPECT_EQ(p.opacity(), 0);

  p.del();
  EXPECT_FALSE(p.is());
  EXPECT_EQ(p.sourceType(), PARTICLE_SRC_NONE);
  EXPECT_EQ(p.matrix.x, Vec(0, 0, 0));
}

TEST_F(ParticlesSim, FirstBirthsAreSpreadOverOneLifeSpan) {
  Particles p;
  p.create(ImagePtr(), Color(255, 255, 255, 255), 64, 2, 10);
  Frame(0.01f);
  ASSERT_TRUE(p.update());
  Flt lo = 100, hi = -1;
  for (Int i = 0; i < 64; i++) {
    const Particle& q = p.particles[i];
    // Each life span is drawn from 80 to 100 percent of p.life, here 8 to 10. The radius below
    // follows the same rule: 1.6 to 2 for a radius of 2.
    EXPECT_GE(q.life_max, 8) << i;
    EXPECT_LE(q.life_max, 10) << i;
    EXPECT_GE(q.life, 0) << i;
    EXPECT_LE(q.life, q.life_max) << i;
    EXPECT_GE(q.radius, 1.6f) << i;
    EXPECT_LE(q.radius, 2) << i;
    // Born inside the unit ball at the origin.
    EXPECT_LE(q.pos.length(), 1.0001f) << i;
    lo = Min(lo, q.life), hi = Max(hi, q.life);
  }
  // The first births start at random ages. If all began at age 0, the whole set would die and be
  // reborn in step, and this range would be near 0.
  EXPECT_GT(hi - lo, 4); // not all born at once
}

TEST_F(ParticlesSim, GlobalFadeRisesHoldsAndFallsThenTheSetEnds) {
  Particles p;
  p.create(ImagePtr(), Color(255, 255, 255, 255), 4, 1, 1);
  p.life_total = 10;
  p.fade_in = 1;
  p.fade_out = 2;
  struct Step {
    Flt  at, fade;
    Bool alive;
  };
  // Times are counted from the start of the set. The rise is at / fade_in, so 0.25 s gives 0.25;
  // the fall is (life_total - at) / fade_out, so 9 s gives (10 - 9) / 2 = 0.5. At exactly 10 s the
  // set has already ended.
  const Step steps[] = {{0.25f, 0.25f, true}, {0.5f, 0.5f, true}, {1, 1, true},   {5, 1, true},
                        {8, 1, true},         {9, 0.5f, true},    {9.5f, 0.25f, true}, {10, 0, false},
                        {12, 0, false}};
  Flt now = 0;
  for (const Step& s : steps) {
    // The table holds absolute times while Frame takes a step, so the step is the difference: 0.5
    // - 0.25 = 0.25 s for the second row.
    Frame(s.at - now);
    now = s.at;
    EXPECT_EQ(p.update(), s.alive) << s.at;
    EXPECT_NEAR(p.fade(), s.fade, 1e-3f) << s.at;
    EXPECT_EQ(p.alive(), s.alive) << s.at;
  }
  // An ended set leaves its particles alone.
  const Particle before = p.particles[0];
  Frame(1);
  EXPECT_FALSE(p.update());
  EXPECT_EQ(p.particles[0].life, before.life);

  // The age of the set goes back to 0, so the fade in runs again from its start: 0.5 s of a 1 s
  // rise gives 0.5.
  p.resetFull();
  EXPECT_EQ(p.life_current, 0);
  EXPECT_TRUE(p.alive());
  Frame(0.5f);
  EXPECT_TRUE(p.update());
  EXPECT_NEAR(p.fade(), 0.5f, 1e-3f);
}

TEST_F(ParticlesSim, FullGlueCarriesParticlesRigidlyWithAMovingOrientP) {
  OrientP src(Vec(5, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0));
  for (Flt glue : {1.0f, 0.0f}) {
    Particles p;
    p.create(ImagePtr(), Color(255, 255, 255, 255), 8, 1, 1000);
    p.source(&src);
    p.glue = glue;
    // The first pass leaves the source moved and turned, so it is put back before the second pass
    // does its births.
    src.pos = Vec(5, 0, 0);
    src.dir = Vec(0, 0, 1);
    Frame(0.01f);
    ASSERT_TRUE(p.update()); // births at the source; no previous matrix: no glue
    // Births from an OrientP all land on its position, where a turn would not show. Offsets from
    // that centre make both the move and the rotation visible.
    for (Int i = 0; i < 8; i++) p.particles[i].pos += Vec(Flt(i), 1, 0); // spread them out
    Vec before[8];
    for (Int i = 0; i < 8; i++) before[i] = p.particles[i].pos;

    // Move the source by (0, 0, 3) and turn it a quarter around y.
    src.pos = Vec(5, 0, 3);
    src.dir = Vec(1, 0, 0);
    Frame(0.01f);
    ASSERT_TRUE(p.update());
    for (Int i = 0; i < 8; i++) {
      Vec want = before[i];
      if (glue == 1) {
        // The expected motion is the transform that takes the old source matrix to the new one.
        // The quarter turn takes +z to +x and +x to -z, so particle 2 goes from (7, 1, 0) to (5,
        // 1, 1).
        const OrientP o0(Vec(5, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0)), o1(Vec(5, 0, 3), Vec(1, 0, 0), Vec(0, 1, 0));
        want = before[i] * GetTransform(Matrix(o0), Matrix(o1));
      }
      EXPECT_TRUE(MVTest::Near(p.particles[i].pos, want, 1e-4f)) << glue << " " << i;
    }
  }
}

TEST_F(ParticlesSim, PartialGlueFollowsByTheSquaredYouth) {
  OrientP src(Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0));
  Particles p;
  p.create(ImagePtr(), Color(255, 255, 255, 255), 1, 1, 1000);
  p.source(&src);
  p.glue = 0.5f; // A = 1, B = 0
  Frame(0.01f);
  ASSERT_TRUE(p.update());
  Particle& q = p.particles[0];
  // A quarter of the life is used up, so the youth is 0.75 and its square 0.5625. Of the source's
  // move by 4 the particle follows about 2.25.
  q.life = 250, q.life_max = 1000, q.pos = Vec(0, 0, 0);
  src.pos = Vec(4, 0, 0);
  Frame(0.01f);
  ASSERT_TRUE(p.update());
  const Flt s = 1 - q.life / q.life_max;
  EXPECT_NEAR(q.pos.x, 4 * s * s, 1e-4f);

  p.glue = 0.75f; // A = 0.5, B = 0.5
  q.pos = Vec(0, 0, 0);
  // The source stood at 4 after the last frame, so this is again a move by 4, not by 8. The weight
  // is 0.5625 * 0.5 + 0.5 = 0.78, which puts the particle near 3.125.
  src.pos = Vec(8, 0, 0);
  Frame(0.01f);
  ASSERT_TRUE(p.update());
  const Flt s2 = 1 - q.life / q.life_max;
  EXPECT_NEAR(q.pos.x, 4 * (s2 * s2 * 0.5f + 0.5f), 1e-4f);
}

TEST_F(ParticlesSim, DampingGrowthAndAccelerationPerFrame) {
  Particles p;
  Still(p, 1);
  p.damping = 0.75f;
  p.radius_growth = 4;
  p.accel = Vec(0, -2, 0);
  Particle& q = p.particles[0];
  // The life ends at 1.5 of 100, far from a rebirth that would overwrite the values under test.
  q.life = 1, q.life_max = 100, q.vel = Vec(8, 0, 0), q.pos = Vec(0, 0, 0), q.radius = 1;
  // Damping and growth are rates per second, raised to the power of the frame time. Half a second
  // turns the kept quarter of the speed into a half and the growth of 4 into 2; a frame of one
  // second could not tell a power from a plain factor.
  Frame(0.5f);
  ASSERT_TRUE(p.update());
  // vel = (8,0,0) * 0.25^0.5 + (0,-1,0); pos += vel * 0.5; radius *= 4^0.5.
  EXPECT_TRUE(MVTest::Near(q.vel, Vec(4, -1, 0), 1e-3f)) << q.vel.x << " " << q.vel.y;
  EXPECT_TRUE(MVTest::Near(q.pos, Vec(2, -0.5f, 0), 1e-3f));
  EXPECT_NEAR(q.radius, 2, 1e-3f);
  EXPECT_NEAR(q.life, 1.5f, 1e-3f);
}

TEST_F(ParticlesSim, RebirthCarriesTheOvershootIntoTheNewLife) {
  Particles p;
  Still(p, 1, 2);
  Particle& q = p.particles[0];
  // 1.9 + 0.3 = 2.2 passes the span of 2 by 0.2, and that rest becomes the age in the new life.
  // Starting at 0 instead would lose time at each rebirth.
  q.life = 1.9f, q.life_max = 2;
  p.matrix.pos = Vec(0, 50, 0);
  p.shape = Shape(Ball(0.5f, Vec(0, 0, 0)));
  Frame(0.3f);
  ASSERT_TRUE(p.update());
  EXPECT_NEAR(q.life, 0.2f, 1e-3f); // overshot by 0.2, less than the new span
  EXPECT_GE(q.life_max, 1.6f);
  EXPECT_LE(q.life_max, 2);
  EXPECT_LE(Dist(q.pos, Vec(0, 50, 0)), 0.5001f); // reborn in the shape placed by matrix
}

TEST_F(ParticlesSim, WithoutRebirthEachParticleDiesOnceAndStaysDead) {
  Particles p;
  Still(p, 3, 1);
  p.reborn = false;
  // 0.95 + 0.1 passes the span of 1, so all three die in the first frame of the loop. The two
  // later frames check that a particle with zero life_max is neither aged nor born again.
  for (Int i = 0; i < 3; i++) p.particles[i].life = 0.95f, p.particles[i].life_max = 1;
  for (Int f = 0; f < 3; f++) {
    Frame(0.1f);
    EXPECT_TRUE(p.update());
    for (Int i = 0; i < 3; i++) {
      EXPECT_EQ(p.particles[i].life, 0) << f;
      EXPECT_EQ(p.particles[i].life_max, 0) << f;
    }
  }
  EXPECT_EQ(p.opacity(), 0);
  // alive() speaks of the set and not of its particles: it stays true here although each of them
  // is dead.
  EXPECT_TRUE(p.alive());

  // resetFull brings them back without changing the setting.
  p.resetFull();
  EXPECT_FALSE(p.reborn);
  for (Int i = 0; i < 3; i++) EXPECT_GT(p.particles[i].life_max, 0);
}

TEST_F(ParticlesSim, BirthsFollowTheSourceKind) {
  Shape one(Ball(0.5f, Vec(20, 0, 0)));
  Shape two[2] = {Shape(Ball(0.5f, Vec(-20, 0, 0))), Shape(Ball(0.5f, Vec(0, -20, 0)))};
  OrientP orient(Vec(3, 4, 5), Vec(0, 0, 1), Vec(0, 1, 0));
  Particles p;
  p.create(ImagePtr(), Color(255, 255, 255, 255), 32, 1, 1);
  // Away from all the sources below, so a birth placed by matrix cannot be mistaken for one at a
  // source. It also shows that shapes given by pointer are used where they stand, without matrix.
  p.matrix.pos = Vec(7, 7, 7);

  p.source(&one);
  EXPECT_EQ(p.sourceType(), PARTICLE_SRC_SHAPE_PTR);
  EXPECT_EQ(p.src_elms, 1);
  p.reset();
  for (Int i = 0; i < 32; i++) EXPECT_LE(Dist(p.particles[i].pos, one.ball.pos), 0.5001f);

  p.source(two, 2);
  EXPECT_EQ(p.sourceType(), PARTICLE_SRC_SHAPES);
  p.reset();
  Int in[2] = {0, 0};
  for (Int i = 0; i < 32; i++)
    for (Int s = 0; s < 2; s++) in[s] += Dist(p.particles[i].pos, two[s].ball.pos) <= 0.5001f;
  // The two balls lie about 28 apart, so no particle can be counted for both. A sum of 32 means
  // that each was born in one of them.
  EXPECT_EQ(in[0] + in[1], 32);
  EXPECT_GT(in[0], 0);
  EXPECT_GT(in[1], 0);

  p.source(&orient);
  EXPECT_EQ(p.sourceType(), PARTICLE_SRC_ORIENTP);
  p.reset();
  for (Int i = 0; i < 32; i++) EXPECT_EQ(p.particles[i].pos, orient.pos);

  // Missing objects fall back to the position of matrix.
  struct Missing {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*set)(Particles&);
  };
  const Missing missing[] = {
      {"shape", [](Particles& s) { s.source(static_cast<Shape*>(nullptr)); }},
      {"shapes", [](Particles& s) { s.source(static_cast<Shape*>(nullptr), 3); }},
      {"no shapes", [](Particles& s) {
         // Static because the set keeps the address of a source, and reset() runs after the lambda
         // has returned.
         static Shape x(Ball(1, Vec(0, 0, 0)));
         s.source(&x, -4);
       }},
      {"orient", [](Particles& s) { s.source(static_cast<OrientP*>(nullptr)); }},
  };
  for (const Missing& m : missing) {
    m.set(p);
    p.reset();
    EXPECT_EQ(p.particles[0].pos, Vec(7, 7, 7)) << m.name;
    // The count of -4 must not be stored as given, since src_elms is a number of shapes.
    EXPECT_GE(p.src_elms, 0) << m.name;
  }

  // The own shape, placed by matrix.
  p.source(Shape(Ball(0.25f, Vec(0, 1, 0))));
  EXPECT_EQ(p.sourceType(), PARTICLE_SRC_SHAPE);
  p.reset();
  for (Int i = 0; i < 32; i++) EXPECT_LE(Dist(p.particles[i].pos, Vec(7, 8, 7)), 0.2501f);
}

TEST_F(ParticlesSim, InitialVelocityAngularSpeedAndResetRange) {
  Particles p;
  p.create(ImagePtr(), Color(255, 255, 255, 255), 64, 1, 1);
  p.vel_random = 2;
  p.vel_constant = Vec(0, 10, 0);
  p.ang_vel = 3;
  p.reset();
  for (Int i = 0; i < 64; i++) {
    const Particle& q = p.particles[i];
    // The start velocity is vel_constant plus a random part no longer than vel_random, so it lies
    // within 2 of (0, 10, 0).
    EXPECT_LE(Dist(q.vel, Vec(0, 10, 0)), 2.0001f);
    EXPECT_LE(Abs(q.ang_vel), 3);
  }
  const Particle last = p.particles[63];
  p.reset(64); // outside: nothing
  p.reset(-1);
  EXPECT_EQ(p.particles[63].vel, last.vel);
}

TEST_F(ParticlesSim, OpacityCurves) {
  struct Case {
    Byte func;
    Flt  life, life_max, want;
  };
  // Curve 0 rises over the first tenth of the life and falls over the rest, with a square root on
  // top: 0.55 gives (1 - 0.55) / 0.9 = 0.5, then sqrt(0.5). Curve 1 is a half sine wave over the
  // life. Other curve numbers, an age past the end and a zero life_max all give 0.
  const Case cases[] = {
      {0, 0.05f, 1, std::sqrt(0.5f)}, {0, 0.1f, 1, 1},   {0, 0.55f, 1, std::sqrt(0.5f)}, {0, 1, 1, 0},
      {0, 1.5f, 1, 0},                {0, 1, 0, 0},      {1, 0.5f, 1, 1},                {1, 0.25f, 1, std::sin(PI / 4)},
      {1, 2, 1, 0},                   {2, 0.5f, 1, 0},   {9, 0.5f, 1, 0},
  };
  Particles p;
  // With a single particle the mean is its own opacity. No update has run, so fade() is still 0,
  // and the non-zero results show that opacity() leaves the global fade out.
  p.create(ImagePtr(), Color(255, 255, 255, 255), 1, 1, 1);
  for (const Case& c : cases) {
    p.opacity_func = c.func;
    p.particles[0].life = c.life, p.particles[0].life_max = c.life_max;
    EXPECT_NEAR(p.opacity(), c.want, 1e-4f) << Int(c.func) << " " << c.life << "/" << c.life_max;
  }
}

TEST_F(ParticlesSim, OpacityWeightedMeanPosition) {
  Particles p;
  p.create(ImagePtr(), Color(255, 255, 255, 255), 3, 1, 1);
  p.opacity_func = 1;
  p.particles[0].life = 0.5f, p.particles[0].life_max = 1, p.particles[0].pos = Vec(4, 0, 0); // opacity 1
  p.particles[1].life = 1.0f / 6, p.particles[1].life_max = 1, p.particles[1].pos = Vec(0, 4, 0); // 0.5
  p.particles[2].pos = Vec(100, 100, 100); // dead: 0
  Vec at;
  // The dead particle counts in the mean opacity, (1 + 0.5 + 0) / 3 = 0.5, but has no weight in
  // the position: x is 4 * 1 / 1.5 and y is 4 * 0.5 / 1.5.
  EXPECT_NEAR(p.opacity(&at), 0.5f, 1e-4f);
  EXPECT_TRUE(MVTest::Near(at, Vec(8.0f / 3, 4.0f / 3, 0), 1e-4f));
  p.particles[0].life_max = p.particles[1].life_max = 0;
  // Filled beforehand to show that the position is written even when the weights sum to 0, where a
  // division would have no result.
  at = Vec(1, 1, 1);
  EXPECT_EQ(p.opacity(&at), 0);
  EXPECT_EQ(at, Vec(0, 0, 0));
}

TEST_F(ParticlesSim, PaletteSettingsChooseTheRenderMode) {
  struct Case {
    Bool        palette;
    // The index as set, and the value Particles reads back: a non-zero index is stored as 1.
    // RawParticles keeps the number itself, yet both choose the same mode.
    Byte        index, stored;
    RENDER_MODE mode;
  };
  const Case cases[] = {{false, 0, 0, RM_BLEND},   {false, 7, 1, RM_BLEND},    {true, 0, 0, RM_PALETTE},
                        {true, 1, 1, RM_PALETTE1}, {true, 7, 1, RM_PALETTE1}, {true, 255, 1, RM_PALETTE1}};
  for (const Case& c : cases) {
    Particles p;
    p.create(ImagePtr(), Color(255, 255, 255, 255), 1, 1, 1);
    p.paletteIndex(c.index).palette(c.palette);
    EXPECT_EQ(p.paletteIndex(), c.stored) << Int(c.index);
    EXPECT_EQ(p.renderMode(), c.mode) << c.palette << " " << Int(c.index);
    RawParticles r;
    r.paletteIndex(c.index).palette(c.palette);
    EXPECT_EQ(r.paletteIndex(), c.index); // stored as given
    EXPECT_EQ(r.renderMode(), c.mode);
  }
}

TEST_F(ParticlesSim, ColorTableKeepsOneTo256EntriesAndRedrawsIndexesOnACountChange) {
  Particles::Color2 many[300];
  for (Int i = 0; i < 300; i++) many[i] = {Color(Byte(i), 0, 0, 255), Color(0, Byte(i), 0, 255)};
  Particles p;
  p.create(ImagePtr(), Color(255, 255, 255, 255), 64, 1, 1);

  p.colorTable(many, 8);
  ASSERT_EQ(p.color_table.elms(), 8);
  EXPECT_EQ(p.color_table[7].end, Color(0, 7, 0, 255));
  // One bit for each table entry in use. More than 4 bits set means that the 64 particles share at
  // least 5 of the 8 entries.
  Int spread = 0;
  for (Int i = 0; i < 64; i++) {
    EXPECT_LT(p.particles[i].color_index, 8);
    spread |= 1 << p.particles[i].color_index;
  }
  EXPECT_GT(__builtin_popcount(unsigned(spread)), 4);

  // The same count keeps every index, and copies the new entries.
  Byte kept[64];
  for (Int i = 0; i < 64; i++) kept[i] = p.particles[i].color_index;
  p.colorTable(many + 100, 8);
  EXPECT_EQ(p.color_table[0].begin, Color(100, 0, 0, 255));
  for (Int i = 0; i < 64; i++) EXPECT_EQ(p.particles[i].color_index, kept[i]);

  p.colorTable(many, 256);
  EXPECT_EQ(p.color_table.elms(), 256);

  struct Clear {
    const Particles::Color2* colors;
    Int                      elms;
  };
  // A count above 256 clears the table and does not cut it to 256; a null pointer, zero and a
  // negative count clear it too. The table is filled again before each case, so there is something
  // to clear.
  for (const Clear& c : {Clear{many, 300}, Clear{nullptr, 8}, Clear{many, 0}, Clear{many, -1}}) {
    p.colorTable(many, 8);
    p.colorTable(c.colors, c.elms);
    EXPECT_EQ(p.color_table.elms(), 0) << c.elms;
    for (Int i = 0; i < 64; i++) EXPECT_EQ(p.particles[i].color_index, 0);
  }
}

TEST_F(ParticlesSim, ConvertToBlendMixesTheDefaultPaletteColours) {
  struct Case {
    Color in, want;
  };
  // The channels act as weights of palette colours. Equal red and green give the mean of their
  // rows, (255 + 64) / 2 = 159.5 and so 160 for red, while all zeros stay zero although there is
  // no weight to divide by.
  const Case cases[] = {
      {Color(255, 0, 0, 0), Color(255, 198, 17, 213)},
      {Color(0, 255, 0, 0), Color(64, 255, 0, 213)},
      {Color(0, 0, 80, 0), Color(204, 243, 249, 213)},
      {Color(0, 0, 0, 255), Color(128, 128, 128, 45)},
      {Color(255, 255, 0, 0), Color(160, 227, 9, 213)}, // the mean of the first two
      {Color(0, 0, 0, 0), Color(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    Particles p;
    p.create(ImagePtr(), c.in, 2, 1, 1);
    // The begin colour repeats the case, to show that table entries are mixed like p.color. The
    // end colour is pure red each time, so it must always come out as the first row.
    Particles::Color2 table = {c.in, Color(255, 0, 0, 0)};
    p.colorTable(&table, 1);
    p.paletteIndex(1).palette(true);
    p.convertToBlend();
    EXPECT_FALSE(p.palette());
    EXPECT_EQ(p.renderMode(), RM_BLEND);
    for (const Color& got : {p.color, p.color_table[0].begin}) {
      EXPECT_NEAR(got.r, c.want.r, 1) << Int(c.in.r) << "," << Int(c.in.g) << "," << Int(c.in.b);
      EXPECT_NEAR(got.g, c.want.g, 1);
      EXPECT_NEAR(got.b, c.want.b, 1);
      EXPECT_NEAR(got.a, c.want.a, 1);
    }
    EXPECT_EQ(p.color_table[0].end, Color(255, 198, 17, 213));
  }
  // Without palette nothing changes.
  Particles p;
  p.create(ImagePtr(), Color(0, 255, 0, 0), 1, 1, 1);
  p.convertToBlend();
  EXPECT_EQ(p.color, Color(0, 255, 0, 0));
}

TEST_F(ParticlesSim, CopySharesTheSourceObjectAndCopiesTheRest) {
  OrientP o(Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0));
  Particles a;
  a.create(ImagePtr(), Color(9, 8, 7, 6), 5, 2, 3);
  a.source(&o);
  Particles::Color2 t[2] = {};
  a.colorTable(t, 2);
  // Gives the particles a life, so that the comparison of life_max after the copy is not one of
  // two zeros.
  a.reset();
  Particles b(a);
  // Only the address is copied, so the OrientP has to outlive both sets. The particles get memory
  // of their own, as the differing data pointers show.
  EXPECT_EQ(b.src_ptr, &o);
  EXPECT_EQ(b.sourceType(), PARTICLE_SRC_ORIENTP);
  ASSERT_EQ(Elms(b), 5);
  EXPECT_NE(b.particles.data(), a.particles.data());
  EXPECT_EQ(b.particles[4].life_max, a.particles[4].life_max);
  EXPECT_EQ(b.color_table.elms(), 2);
  EXPECT_EQ(b.color, Color(9, 8, 7, 6));
  b.create(b); // itself: unchanged
  EXPECT_EQ(Elms(b), 5);
}
} // namespace particles_test

// Debris pieces on the physics stand-in and the manual clock: the
// template's parameters, the shard that shatters on contact or on a hit
// within two frames of its motion, the drift in bursts by the sine of the
// game time, the 10 s life of every kind, and the particles that follow the
// piece.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/time.h"
#include "base/enum.h"
#include "file/file.h"
#include "game/chr_fixtures.h"
#include "graphics/particles.h"
#include "math/shape.h"
#include "objects/object_debris.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace debris_test {
class Debris : public MVTest::ChrTest {
 protected:
  MVTest::TempDir           dir;
  Game::ObjMemx<ObjectDepris> pieces;
  Str                       kinds;    // the "type" enumeration, 7 "shard" and 8 "puff"
  Str                       particle; // a particle file of 4 particles, 5 s of life

  void SetUp() override {
    ChrTest::SetUp();
    ASSERT_TRUE(MVTest::WriteFile(dir.file("kinds.h"),
                                  "enum DebrisKind\n{\n   k0,\n   k1,\n   k2,\n   k3,\n   k4,\n   k5,\n   k6,\n"
                                  "   shard,\n   puff,\n};\n"));
    Enum e;
    ASSERT_TRUE(e.loadH(Str(dir.file("kinds.h").c_str())));
    kinds = Str(dir.file("kinds.enum").c_str());
    ASSERT_TRUE(e.save(kinds));
    Particles p;
    p.create(ImagePtr(), Color(255, 255, 255, 255), 4, 0.1f, 1);
    p.life_total = 5; // a finite life shows the updates
    particle = Str(dir.file("dust.particle").c_str());
    ASSERT_TRUE(p.save(particle, false));
  }
  void TearDown() override {
    pieces.clear();
    DelEnumCache();
    ChrTest::TearDown();
  }
  Game::ObjParams Template(const Vec& at, const char* kind = nullptr) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.phys(true, PhysBodyPtr().require(u"item.phys")); // a 0.2 m box about its centre
    if (kind) {
      Param& t = MVTest::NewParam(p, u"type", PARAM_ENUM);
      t.enumType = Enums.get(kinds);
      t.text = kind;
      p.sortParams();
    }
    return p;
  }
  ObjectDepris& Make(Game::ObjParams p) {
    ObjectDepris& d = pieces.New();
    d.create(p);
    return d;
  }
};

TEST_F(Debris, TemplateParameters) {
  struct Row {
    const char* what;
    const char* kind;     // the "type" element, none when null
    bool        textKind; // "type" given as plain text instead
    int         colDestroy; // -1 absent
    bool        particles;
    Byte        wantKind;
    bool        wantColDestroy;
  };
  const Row rows[] = {
      {"defaults", nullptr, false, -1, false, 0, true},
      {"the shard", "shard", false, -1, false, 7, true},
      {"the puff, kept on contact", "puff", false, 0, false, 8, false},
      {"an element without behaviour", "k3", false, 1, false, 3, true},
      {"not an enumeration: -1 in a byte", nullptr, true, -1, false, 255, true},
      {"with particles", nullptr, false, -1, true, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Game::ObjParams p = Template(Vec(3, 2, 3), r.kind);
    if (r.textKind) MVTest::TextParam(p, u"type", u"shard");
    if (r.colDestroy >= 0) MVTest::BoolParam(p, u"colDestroy", r.colDestroy != 0);
    if (r.particles) MVTest::TextParam(p, u"particle", particle());
    ObjectDepris& d = Make(p);
    EXPECT_EQ(d.kind, r.wantKind);
    EXPECT_EQ(d.colDestroy, r.wantColDestroy);
    EXPECT_EQ(d.hasParticles, r.particles);
    EXPECT_EQ(d.age, 0);
    if (r.particles) {
      EXPECT_EQ(Elms(d.particles), 4) << "the file loaded";
      EXPECT_EQ(d.particles.sourceType(), PARTICLE_SRC_SHAPE);
      EXPECT_EQ(d.particles.shape.point, Vec(3, 2, 3)) << "born where the piece is";
    }
  }
}

// A shard leaves on its first update when it touches another actor or would
// hit one within twice the frame's motion; other pieces stay.
TEST_F(Debris, ShardShattersOnContactOrAHitWithinTwoFrames) {
  struct Row {
    const char* what;
    const char* kind;
    bool        colDestroy;
    Flt         y;    // the centre; the box reaches 0.1 down
    Flt         fall; // downward speed, m/s
    bool        kept;
  };
  const Row rows[] = {
      {"touching the ground", "shard", true, 0.05f, 0, false},
      {"in the air at rest", "shard", true, 2, 0, true},
      {"reaching the ground within two frames", "shard", true, 0.6f, 15, false}, // 0.6 m in 0.04 s
      {"within one frame only would miss", "shard", true, 0.6f, 7, true},        // 0.28 m in 0.04 s
      {"kept on contact", "shard", false, 0.05f, 15, true},
      {"a puff touching the ground", "puff", true, 0.05f, 0, true},
      {"no kind touching the ground", nullptr, true, 0.05f, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Game::ObjParams p = Template(Vec(4, r.y, 4), r.kind);
    MVTest::BoolParam(p, u"colDestroy", r.colDestroy);
    ObjectDepris& d = Make(p);
    d.actor().vel(Vec(0, -r.fall, 0));
    Tick(20);
    EXPECT_EQ(d.update(), r.kept);
    pieces.clear();
  }
}

// Impulse and twist in the half of each 2π s in which the sine of the game
// time is positive, none in the other.
TEST_F(Debris, PuffDriftsWhileTheSineOfTheGameTimeIsPositive) {
  ObjectDepris& d = Make(Template(Vec(6, 5, 6), "puff"));
  d.actor().gravity(false);
  int pushed = 0, still = 0;
  for (int frame = 0; frame < 140; frame++) { // 7 s: both halves seen
    Tick(50);
    d.actor().vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
    const bool positive = std::sin(Time.time()) > 0;
    ASSERT_TRUE(d.update());
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
    const bool moved = d.actor().vel().length() > 0 && d.actor().angVel().length() > 0;
    ASSERT_EQ(moved, positive) << "at " << Time.time() << " s";
    (moved ? pushed : still)++;
  }
  EXPECT_GT(pushed, 40);
  EXPECT_GT(still, 40);
}

// Whatever its kind, a piece leaves on its first update past 10 s, not
// before.
TEST_F(Debris, EveryPieceLivesTenSeconds) {
  for (const char* kind : {static_cast<const char*>(nullptr), "shard", "puff", "k3"}) {
    SCOPED_TRACE(kind ? kind : "none");
    ObjectDepris& d = Make(Template(Vec(8, 3, 8), kind));
    d.actor().kinematic(true); // kept in the air: a shard that fell would shatter first
    Flt lived = 0;
    for (;;) {
      Tick(125);
      lived += Time.d();
      if (!d.update()) break;
      ASSERT_LE(lived, 10.001f) << "still there";
    }
    EXPECT_GT(lived, 10) << "gone too early";
    pieces.clear();
  }
}

// The particles are born where the piece is now; a piece without them draws
// nothing.
TEST_F(Debris, ParticlesFollowThePiece) {
  Game::ObjParams p = Template(Vec(2, 4, 2));
  MVTest::TextParam(p, u"particle", particle());
  ObjectDepris& d = Make(p);
  d.pos(Vec(5, 1, 7));
  Tick(20);
  ASSERT_TRUE(d.update());
  EXPECT_EQ(d.particles.shape.point, Vec(5, 1, 7));
  EXPECT_GT(d.particles.life_current, 0) << "updated";
  d.drawParticles();

  ObjectDepris& bare = Make(Template(Vec(3, 4, 3)));
  Tick(20);
  ASSERT_TRUE(bare.update());
  EXPECT_EQ(bare.particles.sourceType(), PARTICLE_SRC_NONE);
  bare.drawParticles();
}
} // namespace debris_test

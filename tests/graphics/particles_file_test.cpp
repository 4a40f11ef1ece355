// Particle files ("PRTC") and the image frame files (".imga"): hand-made
// files of every version laid out field by field, the byte-identical round
// trip, names relative to the file, damaged and truncated input, failed
// writes, and the particles cache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/time.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/fs.h"
#include "graphics/image_anim_file.h"
#include "graphics/particles.h"
#include "platform/clock.h"
#include "testing/particle_file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace particles_file_test {
using MVTest::Fields;
using MVTest::HandMade;
using MVTest::Record;
using MVTest::RecordOf;

// The version 3 block starts after the tag, the version and the not-empty byte.
constexpr size_t BLOCK_AT = 6;

std::string Saved(const Particles& p, Bool with_particles, CChar* path = null) {
  File f;
  f.writeMem();
  EXPECT_TRUE(p.save(f, with_particles, path));
  std::string out(size_t(f.size()), '\0');
  f.pos(0);
  f.get(out.data(), Int(out.size()));
  return out;
}

Bool LoadBytes(Particles& p, const std::string& bytes, CChar* path = null) {
  File f(bytes.data(), UInt(bytes.size()));
  return p.load(f, path);
}

// Nothing is left of a set that failed to load.
void ExpectEmptied(const Particles& p) {
  EXPECT_FALSE(p.is());
  EXPECT_EQ(Elms(p), 0);
  EXPECT_EQ(p.color_table.elms(), 0);
  EXPECT_EQ(p.image(), nullptr);
  EXPECT_EQ(p.shape.type, SHAPE_NONE);
}

// A set with something in every field, for the cases that damage its file.
Particles Filled() {
  Particles p;
  p.create(ImagePtr(), Color(1, 2, 3, 4), 3, 0.5f, 2);
  p.source(Shape(Box(Vec(-1), Vec(1))));
  Particles::Color2 table[2] = {{Color(1, 2, 3, 4), Color(5, 6, 7, 8)}, {Color(9, 8, 7, 6), Color(5, 4, 3, 2)}};
  p.colorTable(table, 2);
  for (Int i = 0; i < Elms(p); i++) p.particles[i].life = 0.25f * Flt(i + 1);
  return p;
}

class ParticlesFileTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
    FCreateDirs(Str(dir.file("fx/tex").c_str()));
    Image img;
    ASSERT_TRUE(img.createSoftTry(4, 2, 1, IMAGE_B8G8R8A8));
    ASSERT_TRUE(img.save(Str(dir.file("fx/tex/fire.gfx").c_str())));
    ASSERT_TRUE(img.save(Str(dir.file("fx/tex/smoke.gfx").c_str())));
    ASSERT_TRUE(ImageAnimSave(Str(dir.file("fx/tex/fire.gfx").c_str()), 4, 2));
    saved_flag = App.flag;
  }
  void TearDown() override {
    App.flag = saved_flag;
    ParticlesCache.del();
    _Images.del();
    DataPath(saved);
  }
  Str Name(const std::string& rel) const { return Str(dir.file(rel).c_str()); }

  MVTest::TempDir dir;
  Str             saved;
  UInt            saved_flag = 0;
};

// --- the current version -------------------------------------------------------------------------

TEST_F(ParticlesFileTest, Version3LoadsFieldByFieldAndSavesTheSameBytes) {
  Fields v;
  v.palette = 1, v.palette_index = 1;
  v.image = "tex/fire.gfx";
  const std::string bytes = HandMade(3, v);
  ASSERT_TRUE(MVTest::WriteFile(dir.file("fx/a.particle"), bytes));

  Particles p;
  ASSERT_TRUE(p.load(Name("fx/a.particle")));
  EXPECT_TRUE(p.reborn);
  EXPECT_TRUE(p.palette());
  EXPECT_TRUE(p.inside_shape);
  EXPECT_EQ(p.paletteIndex(), 1);
  EXPECT_EQ(p.renderMode(), RM_PALETTE1);
  EXPECT_EQ(p.glow, 7);
  EXPECT_EQ(p.opacity_func, 1);
  EXPECT_EQ(p.sourceType(), PARTICLE_SRC_SHAPE);
  EXPECT_EQ(p.color, Color(10, 20, 30, 255));
  const Flt* f = v.floats;
  const Flt  got[17] = {p.radius,     p.radius_growth, p.offset_range, p.offset_speed,      p.life,
                        p.glue,       p.damping,       p.ang_vel,      p.vel_random,        p.life_total,
                        p.life_current, p.fade(),      p.fade_in,      p.fade_out,          p.radius_scale_base,
                        p.radius_scale_time, p.image_speed};
  for (Int i = 0; i < 17; i++) EXPECT_EQ(got[i], f[i]) << "float " << i;
  EXPECT_EQ(p.vel_constant, Vec(0.5f, -1, 2));
  EXPECT_EQ(p.accel, Vec(0, -9.75f, 0.25f));
  EXPECT_EQ(p.matrix.x, Vec(1, 0, 0));
  EXPECT_EQ(p.matrix.y, Vec(0, 0.5f, 0));
  EXPECT_EQ(p.matrix.z, Vec(0, 0, 2));
  EXPECT_EQ(p.matrix.pos, Vec(10, 20, 30));
  ASSERT_EQ(Elms(p), 2);
  for (Int i = 0; i < 2; i++) {
    const Record r = RecordOf(i);
    const Particle& q = p.particles[i];
    EXPECT_EQ(q.color_index, r.color_index);
    EXPECT_EQ(q.life, r.life);
    EXPECT_EQ(q.life_max, r.life_max);
    EXPECT_EQ(q.radius, r.radius);
    EXPECT_EQ(q.ang_vel, r.ang_vel);
    EXPECT_EQ(q.pos, r.pos);
    EXPECT_EQ(q.vel, r.vel);
  }
  ASSERT_EQ(p.color_table.elms(), 2);
  EXPECT_EQ(p.color_table[1].begin, Color(200, 100, 50, 25));
  EXPECT_EQ(p.color_table[1].end, Color(0, 9, 18, 27));
  EXPECT_EQ(p.shape.type, SHAPE_BALL);
  EXPECT_EQ(p.shape.ball.pos, Vec(1, 2, 3));
  // The image relative to the file's folder, its frames from its ".imga" file.
  ASSERT_NE(p.image(), nullptr);
  EXPECT_EQ(p.image(), Images.find(Name("fx/tex/fire.gfx")())());
  EXPECT_EQ(p.image_x_frames, 4);
  EXPECT_EQ(p.image_y_frames, 2);

  // Saved by name beside it: the very same bytes.
  ASSERT_TRUE(p.save(Name("fx/b.particle"), true));
  EXPECT_EQ(MVTest::ReadFile(dir.file("fx/b.particle")), bytes);
  // The same through a File with the folder given.
  EXPECT_EQ(Saved(p, true, Name("fx")()), bytes);
}

TEST_F(ParticlesFileTest, TheImageNameMovesWithTheFiles) {
  Fields v;
  v.image = "tex/smoke.gfx";
  ASSERT_TRUE(MVTest::WriteFile(dir.file("fx/a.particle"), HandMade(3, v)));
  Particles p;
  ASSERT_TRUE(p.load(Name("fx/a.particle")));
  // Saved into a folder that does not hold the image: the name is kept
  // relative to the data path (never the machine's full path) and still
  // leads back to the image.
  FCreateDirs(Name("other"));
  ASSERT_TRUE(p.save(Name("other/a.particle"), true));
  const std::string moved = MVTest::ReadFile(dir.file("other/a.particle"));
  EXPECT_NE(moved.find("smoke.gfx"), std::string::npos);
  EXPECT_EQ(moved.find(dir.path()), std::string::npos);
  Particles q;
  ASSERT_TRUE(q.load(Name("other/a.particle")));
  EXPECT_EQ(q.image(), p.image());
  // No ".imga" beside the image: its frame counts stay 0 (drawn as one frame).
  EXPECT_EQ(q.image_x_frames, 0);
  EXPECT_EQ(q.image_y_frames, 0);

  // Both files moved together into a new folder keep the reference.
  FCreateDirs(Name("moved/tex"));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("moved/a.particle"), HandMade(3, v)));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("moved/tex/smoke.gfx"), MVTest::ReadFile(dir.file("fx/tex/smoke.gfx"))));
  Particles m;
  ASSERT_TRUE(m.load(Name("moved/a.particle")));
  ASSERT_NE(m.image(), nullptr);
  EXPECT_EQ(m.image(), Images.find(Name("moved/tex/smoke.gfx")())());

  // A name that gives no image leaves the set without one and still loads.
  v.image = "tex/missing.gfx";
  Particles n;
  EXPECT_TRUE(LoadBytes(n, HandMade(3, v), Name("fx")()));
  EXPECT_EQ(n.image(), nullptr);
  EXPECT_TRUE(n.is());
}

// Creating by image name: the image from the cache and its frame counts from
// the ".imga" file when there is one; a missing image gives a set without one.
TEST_F(ParticlesFileTest, CreateByImageNameReadsTheFrameFile) {
  struct Case { const char* image; bool has_image; UShort x, y; };
  const Case cases[] = {
      {"fx/tex/fire.gfx", true, 4, 2},   // with its ".imga"
      {"fx/tex/smoke.gfx", true, 1, 1},  // without one: the defaults
      {"fx/tex/missing.gfx", false, 1, 1},
      {"", false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    Particles p;
    p.create(Str(c.image), Color(1, 2, 3, 4), 5, 0.5f, 2);
    EXPECT_EQ(p.image() != nullptr, c.has_image);
    if (c.has_image) {
      EXPECT_EQ(p.image(), Images.find(Name(c.image)())());
    }
    EXPECT_EQ(p.image_x_frames, c.x);
    EXPECT_EQ(p.image_y_frames, c.y);
    EXPECT_EQ(Elms(p), 5);
    EXPECT_EQ(p.radius, 0.5f);
  }
}

TEST_F(ParticlesFileTest, EmptySetsAndSetsSavedWithoutParticles) {
  // An empty set: tag, version, one 0 byte; it loads back empty.
  Particles empty;
  EXPECT_EQ(Saved(empty, true), std::string("PRTC\x03\x00", 6));
  Particles p = Filled();
  EXPECT_TRUE(LoadBytes(p, std::string("PRTC\x03\x00", 6)));
  ExpectEmptied(p);

  // Without particles: the count is kept and the particles load zeroed.
  Particles q = Filled();
  const std::string bytes = Saved(q, false);
  EXPECT_EQ(Byte(bytes[BLOCK_AT + 159]), 0); // the particles-follow byte
  Int count;
  std::memcpy(&count, bytes.data() + BLOCK_AT + 7, 4);
  EXPECT_EQ(count, 3);
  Particles r;
  ASSERT_TRUE(LoadBytes(r, bytes));
  ASSERT_EQ(Elms(r), 3);
  for (Int i = 0; i < 3; i++) {
    EXPECT_EQ(r.particles[i].life, 0);
    EXPECT_EQ(r.particles[i].life_max, 0);
    EXPECT_EQ(r.particles[i].pos, Vec(0, 0, 0));
  }
  EXPECT_EQ(r.color_table.elms(), 2);
  EXPECT_EQ(r.shape.type, SHAPE_BOX);

  // Its first update gives them births, as for a set fresh from create.
  Platform::ClockManual(true);
  Time.create();
  Time.smooth(SV_NONE);
  for (Int i = 0; i < 3; i++) {
    Platform::ClockAdvance(10000000); // 10 ms frames
    Time.update();
  }
  EXPECT_TRUE(r.update());
  Platform::ClockManual(false);
  for (Int i = 0; i < 3; i++) {
    EXPECT_GE(r.particles[i].life_max, 0.8f * q.life) << i;
    EXPECT_LE(r.particles[i].life_max, q.life) << i;
  }
}

// --- older versions ------------------------------------------------------------------------------

TEST_F(ParticlesFileTest, OlderVersionsLoad) {
  const struct {
    Int   version;
    Byte  palette_index; // in the version 3 block only
    Color color, table_begin, table_end;
    RENDER_MODE mode;
  } cases[] = {
      // Version 3 keeps its palette index; version 2 has none (palette pass 0).
      {3, 1, Color(10, 20, 30, 255), Color(1, 2, 3, 4), Color(5, 6, 7, 8), RM_PALETTE1},
      {2, 1, Color(10, 20, 30, 255), Color(1, 2, 3, 4), Color(5, 6, 7, 8), RM_PALETTE},
      // Versions 1 and 0 stored the colours with red and blue exchanged.
      {1, 1, Color(30, 20, 10, 255), Color(3, 2, 1, 4), Color(7, 6, 5, 8), RM_PALETTE},
      {0, 1, Color(30, 20, 10, 255), Color(3, 2, 1, 4), Color(7, 6, 5, 8), RM_PALETTE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    Fields v;
    v.palette = 1, v.palette_index = c.palette_index;
    Particles p;
    ASSERT_TRUE(LoadBytes(p, HandMade(c.version, v)));
    EXPECT_EQ(p.color, c.color);
    EXPECT_EQ(p.color_table[0].begin, c.table_begin);
    EXPECT_EQ(p.color_table[0].end, c.table_end);
    EXPECT_EQ(p.paletteIndex(), c.mode == RM_PALETTE1 ? 1 : 0);
    EXPECT_EQ(p.renderMode(), c.mode);
    // Every later field in place.
    EXPECT_EQ(p.glow, 7);
    EXPECT_EQ(p.radius, v.floats[0]);
    EXPECT_EQ(p.image_speed, v.floats[16]);
    EXPECT_EQ(p.matrix.pos, Vec(10, 20, 30));
    EXPECT_EQ(p.particles[1].vel, RecordOf(1).vel);
    EXPECT_EQ(p.shape.ball.r, 0.5f);
    // Saved again as version 3.
    Particles q;
    ASSERT_TRUE(LoadBytes(q, Saved(p, true)));
    EXPECT_EQ(q.color, c.color);
    EXPECT_EQ(q.renderMode(), c.mode);
  }
}

TEST_F(ParticlesFileTest, TheApplicationFlagTurnsPaletteSetsIntoBlendSets) {
  Fields v;
  v.palette = 1;
  v.color[0] = 255, v.color[1] = v.color[2] = v.color[3] = 0; // palette channel 0 only
  v.table = {{0, 0, 0, 0, 0, 0, 255, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
  App.flag |= APP_PARTICLES_TO_BLEND;
  Particles p;
  ASSERT_TRUE(LoadBytes(p, HandMade(3, v)));
  EXPECT_FALSE(p.palette());
  EXPECT_EQ(p.renderMode(), RM_BLEND);
  // Without the renderer's palette image the default palette colours serve.
  EXPECT_EQ(p.color, Color(255, 198, 17, 213));
  EXPECT_EQ(p.color_table[0].end, Color(204, 243, 249, 213));
  EXPECT_EQ(p.color_table[0].begin, Color(0, 0, 0, 0));

  // A blend set is left as it is.
  App.flag &= ~UInt(APP_PARTICLES_TO_BLEND);
  Particles q;
  v.palette = 0;
  ASSERT_TRUE(LoadBytes(q, HandMade(3, v)));
  App.flag |= APP_PARTICLES_TO_BLEND;
  Particles r;
  ASSERT_TRUE(LoadBytes(r, HandMade(3, v)));
  EXPECT_EQ(r.color, q.color);
  EXPECT_EQ(r.renderMode(), RM_BLEND);
}

// --- damaged input -------------------------------------------------------------------------------

TEST_F(ParticlesFileTest, DamagedFilesEmptyTheSet) {
  auto with = [](auto change) {
    Fields v;
    change(v);
    return HandMade(3, v);
  };
  auto patched = [](std::string b, size_t at, const void* data, size_t n) {
    b.replace(at, n, static_cast<const char*>(data), n);
    return b;
  };
  const std::string good = HandMade(3, Fields());
  const Int minus = -1, three = 3, big = 1 << 21;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"wrong tag", "PRTX" + good.substr(4)},
      {"version 4", patched(good, 4, "\x04", 1)},
      {"version past the end", "PRTC\x83"},
      {"source type 8", with([](Fields& v) { v.source = 8; })},
      {"negative particle count", with([](Fields& v) { v.elms = -1; })},
      {"more particles than bytes", patched(good, BLOCK_AT + 7, &three, 4)},
      {"particle count beyond the bytes", patched(good, BLOCK_AT + 7, &big, 4)},
      {"negative colour count", patched(good, BLOCK_AT + 11, &minus, 4)},
      {"257 colours", with([](Fields& v) { v.colors = 257, v.table.assign(257, std::vector<Byte>(8, 1)); })},
      {"colour count beyond the bytes", with([](Fields& v) { v.colors = 40; })},
      {"unstored particles beyond the limit", with([](Fields& v) { v.elms = (1 << 20) + 1, v.follows = 0; })},
      {"image name beyond the bytes", with([](Fields& v) { v.image = "x"; }).replace(BLOCK_AT + 160 + 88 + 16, 4, "\xFF\0\0\0", 4)},
      // The ball's 18 bytes end the file.
      {"shape of another version", good.substr(0, good.size() - 18) + std::string("\x01\x00", 2)},
      {"shape type 14", good.substr(0, good.size() - 18) + std::string("\x00\x0E", 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Particles p = Filled();
    EXPECT_FALSE(LoadBytes(p, c.bytes));
    ExpectEmptied(p);
  }
  // The unstored limit itself loads.
  Fields v;
  v.elms = 1 << 20, v.follows = 0;
  Particles p;
  EXPECT_TRUE(LoadBytes(p, HandMade(3, v)));
  EXPECT_EQ(Elms(p), 1 << 20);
}

TEST_F(ParticlesFileTest, EveryTruncationFails) {
  Fields v;
  v.image = "tex/fire.gfx";
  const std::string bytes = HandMade(3, v);
  for (size_t n = 0; n < bytes.size(); n++) {
    Particles p = Filled();
    EXPECT_FALSE(LoadBytes(p, bytes.substr(0, n), Name("fx")())) << n;
    ExpectEmptied(p);
  }
  Particles p;
  EXPECT_TRUE(LoadBytes(p, bytes, Name("fx")()));
}

TEST_F(ParticlesFileTest, FailedOpensAndWritesAreReported) {
  Particles p = Filled();
  const std::string bytes = Saved(p, true);
  EXPECT_FALSE(p.save(u"/dev/full", true)); // opens, refuses every byte
  EXPECT_FALSE(p.save(Name("no/such/folder/a.particle"), true));
  File none; // writes nothing
  EXPECT_FALSE(p.save(none, true));
  Particles empty;
  EXPECT_FALSE(empty.save(u"/dev/full", true));
  // A file that cannot be opened empties the set.
  EXPECT_FALSE(p.load(Name("missing.particle")));
  ExpectEmptied(p);
  // The set saved before is untouched by the failures.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("fx/c.particle"), bytes));
  EXPECT_TRUE(p.load(Name("fx/c.particle")));
  EXPECT_EQ(Saved(p, true), bytes);
}

// --- the cache -----------------------------------------------------------------------------------

TEST_F(ParticlesFileTest, TheCacheLoadsByNameAndRendererReleaseEmptiesIt) {
  Fields v;
  v.image = "tex/fire.gfx";
  ASSERT_TRUE(MVTest::WriteFile(dir.file("fx/a.particle"), HandMade(3, v)));
  Particles* p = ParticlesCache.get(u"fx/a.particle");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Elms(*p), 2);
  EXPECT_EQ(p->image_x_frames, 4);
  EXPECT_EQ(ParticlesCache.get(u"FX/A.particle"), p);
  EXPECT_EQ(ParticlesCache.get(u"fx/missing.particle"), nullptr);
  EXPECT_EQ(ParticlesCache.elms(), 1);
  // A copy keeps the shared image.
  Particles copy = *p;
  EXPECT_EQ(copy.image(), p->image());
  Renderer.del();
  EXPECT_EQ(ParticlesCache.elms(), 0);
}

// --- image frame files ---------------------------------------------------------------------------

TEST_F(ParticlesFileTest, ImageFrameFiles) {
  File f;
  f.writeMem();
  EXPECT_TRUE(ImageAnimSave(f, 0x1234, 3));
  std::string bytes(size_t(f.size()), '\0');
  f.pos(0);
  f.get(bytes.data(), Int(bytes.size()));
  EXPECT_EQ(bytes, std::string("IMGA\x00\x34\x12\x03\x00", 9));

  const struct {
    const char* what;
    std::string bytes;
    Bool        ok;
  } cases[] = {
      {"saved", bytes, true},
      {"wrong tag", "IMGB" + bytes.substr(4), false},
      {"version 1", "IMGA\x01" + bytes.substr(5), false},
      {"no version", "IMGA", false},
      {"second count short", bytes.substr(0, 8), false},
      {"first count short", bytes.substr(0, 6), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    File   r(c.bytes.data(), UInt(c.bytes.size()));
    UShort x = 9, y = 9;
    EXPECT_EQ(ImageAnimLoad(r, x, y), c.ok);
    EXPECT_EQ(x, c.ok ? 0x1234 : 9);
    EXPECT_EQ(y, c.ok ? 3 : 9);
  }

  // By the image's name; a missing file or one that cannot be written fails.
  UShort x = 0, y = 0;
  EXPECT_TRUE(ImageAnimLoad(Name("fx/tex/fire.gfx"), x, y));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 2);
  EXPECT_TRUE(MVTest::Exists(dir.file("fx/tex/fire.gfx.imga")));
  EXPECT_FALSE(ImageAnimLoad(Name("fx/tex/smoke.gfx"), x, y));
  EXPECT_FALSE(ImageAnimSave(Name("no/such/folder/a.gfx"), 1, 1));
}
} // namespace particles_file_test

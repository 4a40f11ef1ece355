// Water parameter files: the exact layout of version 0, the round trip with
// images, and damaged input (another version, every cut length, an image the
// cache cannot load) leaving the parameters as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "base/log.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "graphics/water_params.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace water_params_test {
// Images load by name unless the name holds "missing".
Bool WaterImageLoad(Image&, const Str& name) { return !Contains(Str8(name)(), "missing", false, false); }

// Runs each test with images that load without any file behind them and with log output collected
// in `log`. The helpers turn parameters into bytes and back in memory, so a test can inspect or
// damage a file's content directly.
class WaterParamsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ResourceLoader<Image> = WaterImageLoad;
    previous = LogCapture(&log);
  }
  // The log target goes back first: `log` is a member and dies with the fixture, so nothing may
  // still write to it afterwards.
  void TearDown() override {
    LogCapture(previous);
    ResourceLoader<Image> = nullptr;
  }
  // A failed save is reported here but does not stop the test, since gtest's ASSERT macros cannot
  // be used in a function that returns a value.
  static std::vector<Byte> Saved(const WaterParams& p) {
    File f;
    f.writeMem();
    EXPECT_TRUE(p.save(f));
    return MVTest::Written(f);
  }
  static Bool Load(WaterParams& p, const std::vector<Byte>& bytes) {
    File f(bytes.data(), UInt(bytes.size()));
    return p.load(f);
  }
  // Copies the bytes out because the floats follow a one-byte version and so start at unaligned
  // offsets such as 1, 5 and 9.
  static Flt FltAt(const std::vector<Byte>& b, size_t at) {
    Flt v;
    std::memcpy(&v, &b[at], 4);
    return v;
  }
  // Every value away from its default, and three images.
  static void Fill(WaterParams& p) {
    Flt* f[] = {&p.density,       &p.density_add,   &p.density_underwater, &p.density_underwater_add,
                &p.scale_diffuse, &p.scale_normal,  &p.scale_bump,         &p.roughness,
                &p.reflect_tex,   &p.reflect_world, &p.refract,            &p.refract_reflection,
                &p.refract_underwater, &p.specular, &p.wave_scale,         &p.fresnel_pow, &p.fresnel_rough};
    // Gives each field its own value, so two swapped fields show up: density gets 1.5, scale_bump
    // 7.5 and fresnel_rough, the last of the 17, 17.5.
    for (size_t i = 0; i < std::size(f); i++) *f[i] = 1.5f + Flt(i);
    p.fresnel_color.set(1, 2, 3), p.color.set(4, 5, 6), p.color_underwater0.set(7, 8, 9);
    p.color_underwater1.set(10, 11, 12);
    ImagePtr d, n, r;
    d.get(u"water/d.gfx"), n.get(u"water/n.gfx"), r.get(u"water/r.gfx");
    // The order is diffuse, normal, fake reflection.
    p.images(d, n, r);
  }

  Str* previous = nullptr;
  Str  log;
};

TEST_F(WaterParamsFileTest, DefaultsAreWrittenFieldByField) {
  const std::vector<Byte> b = Saved(WaterParams());
  // 129 bytes: the version at 0, 17 floats from 1, four vectors from 69 and the names from 117.
  // The loops below index by these offsets, so a wrong size must end the test here.
  ASSERT_EQ(b.size(), 1u + 68 + 48 + 3 * 4); // three empty names
  EXPECT_EQ(b[0], 0);
  const Flt floats[17] = {0.3f, 0.45f, 0.02f, 0.6f, 200, 10, 100, 1, 0.1f, 0.18f, 0.1f, 0.06f, 0.01f, 1.5f, 0.25f, 5.5f, 4};
  for (size_t i = 0; i < 17; i++) EXPECT_EQ(FltAt(b, 1 + 4 * i), floats[i]) << i;
  const Flt vecs[12] = {0.1f, 0.1f, 0.1f, 0.42f, 0.5f, 0.58f, 0.26f, 0.35f, 0.42f, 0.1f, 0.2f, 0.3f};
  for (size_t i = 0; i < 12; i++) EXPECT_EQ(FltAt(b, 69 + 4 * i), vecs[i]) << i;
  for (size_t i = 117; i < b.size(); i++) EXPECT_EQ(b[i], 0) << i;
}

TEST_F(WaterParamsFileTest, RoundTripKeepsValuesAndImageNames) {
  WaterParams a;
  Fill(a);
  const std::vector<Byte> bytes = Saved(a);
  WaterParams b;
  ASSERT_TRUE(Load(b, bytes));
  // Equal bytes cover the whole file at once, but would also match if saving left a field out; the
  // checks below tie single fields to the values from Fill.
  EXPECT_EQ(Saved(b), bytes);
  EXPECT_EQ(b.density, 1.5f);
  EXPECT_EQ(b.fresnel_rough, 17.5f);
  EXPECT_EQ(b.color_underwater1.z, 12.0f);
  EXPECT_EQ(b.diffuse(), a.diffuse());
  EXPECT_EQ(b.normal(), a.normal());
  EXPECT_EQ(b.fakeReflection(), a.fakeReflection());
  EXPECT_STREQ(Str8(_Images.name(b.normal()())).operator()(), "water/n.gfx");
  EXPECT_EQ(b.bump_map, nullptr); // only the ocean's parameters get one

  // A file without images loads with none.
  WaterParams none;
  // `b` still holds the three images of the first load, so this shows that empty names replace
  // them.
  ASSERT_TRUE(Load(b, Saved(none)));
  EXPECT_EQ(b.diffuse()(), nullptr);
  EXPECT_EQ(b.normal()(), nullptr);
  EXPECT_EQ(b.fakeReflection()(), nullptr);
}

TEST_F(WaterParamsFileTest, DamagedFilesChangeNothing) {
  WaterParams source;
  Fill(source);
  const std::vector<Byte> good = Saved(source);
  std::vector<Byte> version1 = good;
  version1[0] = 1;
  WaterParams missing_source;
  ImagePtr    missing;
  {
    Fill(missing_source);
    ResourceLoader<Image> = [](Image&, const Str&) { return true; };
    missing.get(u"water/missing.gfx"); // cached now, then dropped so that the reader must load it again
    missing_source.images(missing_source.diffuse(), missing, missing_source.fakeReflection());
    ResourceLoader<Image> = WaterImageLoad;
  }
  const std::vector<Byte> with_missing = Saved(missing_source);
  // Both `missing_source` and `missing` hold the image, so both must let go before the cases run.
  missing_source.images(ImagePtr(), ImagePtr(), ImagePtr());
  missing.clear();

  std::vector<std::vector<Byte>> cases = {version1, with_missing, {}};
  // Length 0 is already the empty case above, and the full length is left out because it would
  // load.
  for (size_t cut = 1; cut < good.size(); cut++) cases.emplace_back(good.begin(), good.begin() + long(cut));
  for (const std::vector<Byte>& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    WaterParams p;
    // Differs from the default 0.3 and from the file's 1.5, so both a reset and a partly applied
    // load would be noticed. The other values checked are defaults that the file would change,
    // such as density_add from 0.45 to 2.5.
    p.density = 0.7f;
    EXPECT_FALSE(Load(p, bytes));
    EXPECT_EQ(p.density, 0.7f);
    EXPECT_EQ(p.density_add, 0.45f);
    EXPECT_EQ(p.color.x, 0.42f);
    EXPECT_EQ(p.diffuse()(), nullptr);
  }
  EXPECT_NE(std::string(Str8(log)()).find("Can't load \"water/missing.gfx\""), std::string::npos) << Str8(log)();
}

TEST_F(WaterParamsFileTest, NamedFilesAndTheCache) {
  MVTest::TempDir dir;
  const Str       name = Str((dir.path() + "/sea.water").c_str());
  WaterParams     a;
  Fill(a);
  ASSERT_TRUE(a.save(name));
  WaterParams* cached = WaterParamsCache.get(name());
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->scale_bump, a.scale_bump);
  EXPECT_EQ(cached->normal(), a.normal());
  EXPECT_FALSE(WaterParams().load(Str((dir.path() + "/none.water").c_str())));
  // Saving does not create the folders that the path lacks.
  EXPECT_FALSE(a.save(Str((dir.path() + "/no/such/folder.water").c_str())));
  // The cache is global and would keep this entry beyond the test; `cached` must not be used after
  // this.
  WaterParamsCache.del();
}
} // namespace water_params_test

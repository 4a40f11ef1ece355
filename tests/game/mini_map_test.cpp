// The mini map: its settings file, images loaded once on first request,
// releasing the images outside a rectangle, and the conversions between
// world, area and image coordinates.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "game/mini_map.h"
#include "testing/engine_text.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"

using namespace MV;
using Game::MiniMap;
using MVTest::P;

namespace mini_map_test {
std::vector<std::string> loaded; // every image file asked for

// A 2 x 2 image, nothing for the files of the world "bad".
Bool LoadImage(Image& image, const Str& name) {
  loaded.push_back(MVTest::Txt(name));
  if (Contains(name(), u"/bad/")) return false;
  return image.createSoftTry(2, 2, 1, IMAGE_R8G8B8A8);
}

class MiniMapTest : public testing::Test {
 protected:
  void SetUp() override {
    loaded.clear();
    ResourceLoader<Image> = LoadImage;
    std::filesystem::create_directories(dir.file("World/MiniMap"));
  }
  void TearDown() override { ResourceLoader<Image> = nullptr; }

  // The settings file in the form the world editor writes it.
  void settings(UInt version, Int areas, Int size, Flt area_size) {
    File f;
    ASSERT_TRUE(f.writeTry(P(dir.file("World/MiniMap/settings"))));
    f.cmpUIntV(version).putInt(areas).putInt(size).putFlt(area_size);
    ASSERT_TRUE(f.close());
  }

  MVTest::TempDir dir;
};

TEST_F(MiniMapTest, SettingsAndConversions) {
  settings(0, 4, 256, 32);
  MiniMap m;
  ASSERT_TRUE(m.load(P(dir.file("World/"))));
  EXPECT_EQ(MVTest::Txt(m.worldDir()), dir.file("World"));
  EXPECT_EQ(m.areasPerImage(), 4);
  EXPECT_EQ(m.imageSize(), 256);
  EXPECT_EQ(m.areaSize(), 32);
  const Vec2 world(200, -10), area(6.25f, -0.3125f), image(1.5625f, -0.078125f);
  struct Row {
    const char* what;
    Vec2        got, expected;
  } rows[] = {
      {"world to area", m.worldToArea(world), area},   {"area to world", m.areaToWorld(area), world},
      {"area to image", m.areaToImage(area), image},   {"image to area", m.imageToArea(image), area},
      {"world to image", m.worldToImage(world), image}, {"image to world", m.imageToWorld(image), world},
  };
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(r.got.x, r.expected.x) << r.what;
    EXPECT_FLOAT_EQ(r.got.y, r.expected.y) << r.what;
  }
  m.del();
  EXPECT_EQ(m.areasPerImage(), 0);
  EXPECT_FALSE(m.worldDir().is());
}

// A world without a mini map, another version and a file cut short: all
// three settings are 0.
TEST_F(MiniMapTest, MissingOrUnreadableSettingsAreZero) {
  MiniMap m;
  EXPECT_FALSE(m.load(P(dir.file("Other"))));
  EXPECT_EQ(m.areasPerImage(), 0);
  settings(1, 4, 256, 32);
  EXPECT_FALSE(m.load(P(dir.file("World"))));
  EXPECT_EQ(m.imageSize(), 0);
  EXPECT_EQ(m.areaSize(), 0);
  settings(0, 8, 128, 16);
  std::string bytes = MVTest::ReadFile(dir.file("World/MiniMap/settings"));
  MVTest::ForEachTruncation(bytes, [&](const std::string& label, const std::string& cut) {
    MVTest::WriteFile(dir.file("World/MiniMap/settings"), cut);
    EXPECT_FALSE(m.load(P(dir.file("World")))) << label;
    EXPECT_EQ(m.areasPerImage(), 0) << label;
  });
}

// Images load once, on the first request; one that fails stays, empty.
// clear keeps the rectangle's images with its edges, and with null none.
TEST_F(MiniMapTest, ImagesLoadOnceAndClearKeepsARectangle) {
  settings(0, 4, 2, 32);
  MiniMap m;
  ASSERT_TRUE(m.load(P(dir.file("World"))));
  Image& first = m(VecI2(1, -2));
  EXPECT_EQ(first.x(), 2);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], dir.file("World") + "/MiniMap/1, -2.gfx");
  EXPECT_EQ(&m(VecI2(1, -2)), &first);
  EXPECT_EQ(loaded.size(), 1u);

  std::filesystem::rename(dir.file("World"), dir.file("bad"));
  ASSERT_TRUE(m.load(P(dir.file("bad"))));
  EXPECT_EQ(m.images(), 0) << "load empties the map";
  Image& failed = m(VecI2(0, 0));
  EXPECT_EQ(failed.x(), 0);
  m(VecI2(0, 0));
  EXPECT_EQ(loaded.size(), 2u) << "a failed image is not tried again";

  for (Int x = -1; x <= 2; x++)
    for (Int y = -1; y <= 2; y++) m(VecI2(x, y));
  EXPECT_EQ(m.images(), 16);
  RectI keep(0, 0, 1, 1);
  m.clear(&keep);
  EXPECT_EQ(m.images(), 4);
  size_t asked = loaded.size();
  for (VecI2 kept : {VecI2(0, 0), VecI2(1, 0), VecI2(0, 1), VecI2(1, 1)}) m(kept);
  EXPECT_EQ(loaded.size(), asked) << "the kept images were not loaded again";
  m(VecI2(2, 2));
  EXPECT_EQ(loaded.size(), asked + 1);
  m.clear();
  EXPECT_EQ(m.images(), 0);
}
} // namespace mini_map_test

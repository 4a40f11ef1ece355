// Material textures built from source images: the channel packing of
// base_0 and base_1, the alpha detection, the factors chosen for the maps,
// the detail, macro, light and reflection imports, and simplify. Sources
// are engine image files written by the tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "file/data_path.h"
#include "file/fs.h"
#include "mesh/material.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace material_import_test {
class MaterialImportTest : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    saved = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
    FCreateDirs(Str(dir.file("out").c_str()));
  }
  void TearDown() override {
    // The material lets go of its textures before the cache is emptied, and both happen while the
    // display they were created on still exists.
    m = Material();
    _Images.del();
    DataPath(saved);
    StandInDisplayTest::TearDown();
  }
  Str Path(const std::string& name) { return Str(dir.file(name).c_str()); }
  // A soft source image of the type, each texel from the function.
  Str Source(const std::string& name, Int w, Int h, IMAGE_TYPE type, std::function<Color(Int, Int)> texel) {
    // The image is filled in system memory, where texels can be set one by one, and saved under
    // the temporary folder. The returned path is what the import functions take.
    Image img;
    EXPECT_TRUE(img.createSoftTry(w, h, 1, type));
    for (Int y = 0; y < h; y++)
      for (Int x = 0; x < w; x++) img.color(x, y, texel(x, y));
    EXPECT_TRUE(img.save(Path(name)));
    return Path(name);
  }
  // Top level of a slot's image, decoded.
  Color Texel(const ImagePtr& p, Int x, Int y) {
    Image soft;
    // Copying to a soft B8G8R8A8 image with a single level makes the texels readable whatever
    // format or memory the slot's texture uses; -1 keeps the width and height.
    EXPECT_TRUE(p->copyTry(soft, -1, -1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1));
    return soft.color(x, y);
  }
  Bool Exists(const std::string& name) { return FExistStd(Path(name)); }

  MVTest::TempDir dir;
  Str             saved;
  Material        m = MaterialDefault;
};

// Red changes with x, so a shifted or mirrored copy is noticed: column 2 reads 42. Alpha is 255
// throughout, which the import treats as having no alpha.
Color Opaque(Int x, Int) { return Color(Byte(40 + x), 80, 120, 255); }

TEST_F(MaterialImportTest, OpaqueColourAloneMakesOnlyBase0AndDropsAnOldPackedFile) {
  // A packed file left from an earlier import. This import makes no base_1, so the file must be
  // deleted or it would lie beside a base_0 it does not belong to.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("out/rock.n.gfx"), "old"));
  Str color = Source("rock.col.gfx", 4, 4, IMAGE_B8G8R8A8, Opaque);
  ASSERT_TRUE(m.importTextures(color, S, S, S, S, S, Path("out"), false, false));
  ASSERT_TRUE(m.base_0);
  EXPECT_FALSE(m.base_1);
  EXPECT_FALSE(Exists("out/rock.n.gfx"));
  EXPECT_TRUE(Exists("out/rock.gfx")); // both extensions gone
  EXPECT_EQ(m.base_0->mode(), IMAGE_TEXTURE);
  // A 4 x 4 texture has levels of 4, 2 and 1 texels.
  EXPECT_EQ(m.base_0->mipMaps(), 3);
  EXPECT_EQ(Texel(m.base_0, 2, 1), Color(42, 80, 120, 255));
  EXPECT_EQ(m.bump, 0);
  EXPECT_EQ(m.rough, 0);
  EXPECT_EQ(m.technique, MATERIAL_TECH_DEFAULT);
}

TEST_F(MaterialImportTest, AlphaOfTheColourKeptOnlyBelow253) {
  struct Row { Byte low; Bool alpha; } rows[] = {{252, true}, {253, false}};
  for (const Row& r : rows) {
    m = MaterialDefault;
    // Just the texel at (0, 0) gets the low value, so a single texel below 253 is enough to keep
    // the channel. At 253 the whole channel counts as opaque and comes out as 255.
    Str color = Source("leaf.gfx", 2, 2, IMAGE_B8G8R8A8, [&](Int x, Int y) { return Color(10, 20, 30, x + y ? 255 : r.low); });
    ASSERT_TRUE(m.importTextures(color, S, S, S, S, S, Path("out"), false, false));
    EXPECT_EQ(Texel(m.base_0, 0, 0).a, r.alpha ? r.low : 255) << Int(r.low);
    EXPECT_EQ(m.technique, r.alpha ? MATERIAL_TECH_ALPHA_TEST : MATERIAL_TECH_DEFAULT) << Int(r.low);
    EXPECT_EQ(m.color.w, r.alpha ? 0.9f : 1.0f) << Int(r.low);
  }
}

TEST_F(MaterialImportTest, GreyAlphaImageWithOpaqueAlphaGivesItsGreyLevel) {
  Str color = Source("c.gfx", 2, 2, IMAGE_B8G8R8A8, [](Int, Int) { return Color(1, 2, 3, 255); });
  // Opaque alpha channel, grey colour below 253 somewhere: the grey is the alpha.
  Str alpha = Source("a.gfx", 2, 2, IMAGE_B8G8R8A8, [](Int x, Int) { return x ? Color(255, 255, 255, 255) : Color(60, 60, 60, 255); });
  // With no normal, specular, bump or glow map there is nothing to pack, so the alpha goes
  // straight into base_0 and no base_1 is made.
  ASSERT_TRUE(m.importTextures(color, alpha, S, S, S, S, Path("out"), false, false));
  EXPECT_FALSE(m.base_1);
  EXPECT_EQ(Texel(m.base_0, 0, 0).a, 60);
  EXPECT_EQ(Texel(m.base_0, 1, 0).a, 255);
  EXPECT_EQ(m.technique, MATERIAL_TECH_ALPHA_TEST);
}

TEST_F(MaterialImportTest, Base1PacksSpecularNormalAndAlphaOrGlow) {
  Str color = Source("m.gfx", 2, 2, IMAGE_B8G8R8A8, Opaque);
  // The sources vary along x or y from different starting values, so a swapped channel or axis
  // changes the result. At (1, 1) specular gives 30 + 1, the normal's green 150 + 1, glow 70 + 1
  // and the normal's red 100 + 1. The normal's blue, 255, is not stored.
  Str normal = Source("m_n.gfx", 2, 2, IMAGE_B8G8R8A8, [](Int x, Int y) { return Color(Byte(100 + x), Byte(150 + y), 255, 255); });
  Str specular = Source("m_s.gfx", 2, 2, IMAGE_L8, [](Int x, Int) { return Color(Byte(30 + x), Byte(30 + x), Byte(30 + x), 255); });
  Str glow = Source("m_g.gfx", 2, 2, IMAGE_L8, [](Int, Int y) { return Color(Byte(70 + y), Byte(70 + y), Byte(70 + y), 255); });
  Str bump = Source("m_b.gfx", 2, 2, IMAGE_L8, [](Int, Int) { return Color(90, 90, 90, 255); });
  ASSERT_TRUE(m.importTextures(color, S, bump, normal, specular, glow, Path("out"), false, false));
  ASSERT_TRUE(m.base_1);
  // R specular, G normal's G, B glow (no alpha), A normal's R.
  EXPECT_EQ(Texel(m.base_1, 1, 1), Color(31, 151, 71, 101));
  // base_0's alpha is the bump height beside base_1.
  EXPECT_EQ(Texel(m.base_0, 0, 0).a, 90);
  EXPECT_FLOAT_EQ(m.bump, 0.03f);
  EXPECT_EQ(m.rough, 1); // a normal map was given
  EXPECT_EQ(m.specular, 1);
  EXPECT_EQ(m.glow, 1);
  EXPECT_TRUE(Exists("out/m.n.gfx"));

  // An alpha map takes the glow's channel; without normal and bump base_1
  // gets the flat normal, and base_0's alpha is 128.
  m = MaterialDefault;
  Str alpha = Source("m_a.gfx", 2, 2, IMAGE_L8, [](Int x, Int) { return Color(Byte(10 + x), Byte(10 + x), Byte(10 + x), 255); });
  // Alpha and glow compete for base_1's blue channel and alpha wins. At (1, 0) it holds 10 + 1 =
  // 11, and the glow factor drops to 0 because its map is no longer there.
  ASSERT_TRUE(m.importTextures(color, alpha, S, S, specular, glow, Path("out"), false, false));
  EXPECT_EQ(Texel(m.base_1, 1, 0), Color(31, 128, 11, 128));
  EXPECT_EQ(Texel(m.base_0, 0, 0).a, 128);
  EXPECT_EQ(m.glow, 0); // the glow map went
  EXPECT_EQ(m.bump, 0);
  EXPECT_EQ(m.rough, 0);
}

TEST_F(MaterialImportTest, MergedImagesSizedPerTextureAndBumpReadAsGrey) {
  Image color, alpha, bump, normal, specular, glow;
  // The lambda returns nothing because ASSERT_TRUE needs a void function; a failure in it leaves
  // the lambda, not the test.
  auto fill = [](Image& i, Int w, Int h, IMAGE_TYPE type, Color c) {
    ASSERT_TRUE(i.createSoftTry(w, h, 1, type));
    for (Int y = 0; y < h; y++)
      for (Int x = 0; x < w; x++) i.color(x, y, c);
  };
  fill(color, 4, 4, IMAGE_B8G8R8A8, Color(10, 20, 30, 255));
  fill(bump, 4, 4, IMAGE_B8G8R8A8, Color(90, 90, 90, 0)); // its alpha is not the height
  // The sides round separately: 6 is as far from 4 as from 8 and goes down to 4, while 7 goes up
  // to 8. base_0 is sized from its own maps and stays 4 x 4.
  fill(specular, 6, 7, IMAGE_L8, Color(40, 40, 40, 255));
  ASSERT_TRUE(m.mergeTextures(color, alpha, bump, normal, specular, glow, Path("out/merged"), false, true, true));
  // base_1 takes the largest of its maps, each side to its nearest power
  // of two (6 lies halfway and goes down).
  EXPECT_EQ(m.base_1->x(), 4);
  EXPECT_EQ(m.base_1->y(), 8);
  EXPECT_EQ(m.base_0->x(), 4);
  EXPECT_EQ(Texel(m.base_0, 1, 1), Color(10, 20, 30, 90));
  EXPECT_EQ(Texel(m.base_1, 3, 3).r, 40);
  EXPECT_EQ(m.specular, MaterialDefault.specular); // kept parameters
  EXPECT_TRUE(Exists("out/merged.gfx") && Exists("out/merged.n.gfx"));
}

TEST_F(MaterialImportTest, UnreadableSourcesChangeNothing) {
  Str color = Source("ok.gfx", 2, 2, IMAGE_B8G8R8A8, Opaque);
  ASSERT_TRUE(m.importTextures(color, S, S, S, S, S, Path("out"), false, false));
  // The pointer is kept to show that the failed imports below leave the slot holding the very same
  // image.
  const Image* before = m.base_0();
  ASSERT_TRUE(MVTest::WriteFile(dir.file("broken.gfx"), "GFX\0garbage"));
  EXPECT_FALSE(m.importTextures(Path("broken.gfx"), S, S, S, S, S, Path("out"), false, false));
  EXPECT_FALSE(m.importTextures(S, S, S, S, S, S, Path("out"), false, false));
  EXPECT_FALSE(m.importTextures(Path("absent.gfx"), S, S, S, S, S, Path("out"), false, false));
  EXPECT_FALSE(m.importDetail(Path("absent.gfx"), S, Path("broken.gfx"), Path("out"), false, false));
  EXPECT_FALSE(m.importMacro(Path("absent.gfx"), Path("out"), false, false));
  EXPECT_FALSE(m.importLightMap(Path("broken.gfx"), Path("out"), false, false));
  EXPECT_FALSE(m.importReflection(Path("absent.gfx"), Path("out"), false, false));
  EXPECT_EQ(m.base_0(), before);
  EXPECT_FALSE(m.detail_map || m.macro_map || m.light_map || m.reflection_map);
  // A failed import must not leave an output file behind either.
  EXPECT_FALSE(Exists("out/broken.gfx") || Exists("out/absent.gfx"));
}

TEST_F(MaterialImportTest, DetailMapFromGreyAndBump) {
  // 256 texels a side: the small levels fade to grey, the top one stays.
  Str color = Source("d.c.gfx", 256, 256, IMAGE_L8, [](Int, Int) { return Color(77, 77, 77, 255); });
  ASSERT_TRUE(m.importDetail(color, S, S, Path("out"), false, false));
  ASSERT_TRUE(m.detail_map);
  EXPECT_TRUE(Exists("out/d.gfx"));
  // Red and blue both carry the grey level, green and alpha the normal's two components, where 128
  // means no tilt.
  EXPECT_EQ(Texel(m.detail_map, 0, 0), Color(77, 128, 77, 128)); // no normal: 128
  // A bump without a normal map becomes the normal map: a flat bump points up.
  Str bump = Source("d.b.gfx", 256, 256, IMAGE_L8, [](Int, Int) { return Color(50, 50, 50, 255); });
  ASSERT_TRUE(m.importDetail(S, bump, S, Path("out"), false, false));
  // This time the colour is missing, so its two channels get the neutral 128 as well.
  EXPECT_EQ(Texel(m.detail_map, 1, 1), Color(128, 128, 128, 128));
  EXPECT_EQ(m.multi_params.det_mul_add.x, m.det_power); // validate saw the detail map
}

TEST_F(MaterialImportTest, MacroLightMapAndReflection) {
  Str img = Source("lm.x.gfx", 5, 3, IMAGE_B8G8R8A8, Opaque);
  // A black ambient would hide the light map, so the import raises it to 1. The second import
  // below starts from 0.5 and must leave that alone.
  m.ambient = Vec(0, 0, 0);
  ASSERT_TRUE(m.importLightMap(img, Path("out"), false, true));
  EXPECT_TRUE(Exists("out/lm.x.gfx")); // one extension removed
  EXPECT_EQ(m.light_map->x(), 4);
  EXPECT_EQ(m.light_map->y(), 2); // 3 lies halfway: down
  EXPECT_EQ(m.ambient.x, 1);
  m.ambient = Vec(0.5f, 0, 0);
  // The two flags are swapped from the first import: compression is now on, giving DXT5, and
  // rounding to powers of two is off, so the width stays 5.
  ASSERT_TRUE(m.importLightMap(img, Path("out"), true, false));
  EXPECT_EQ(m.ambient.x, 0.5f);
  EXPECT_EQ(m.light_map->type(), IMAGE_DXT5);
  EXPECT_EQ(m.light_map->x(), 5);

  ASSERT_TRUE(m.importMacro(img, Path("out"), false, false));
  EXPECT_EQ(m.multi_params.macro, 1);

  // A strip of six faces side by side, each 36 / 6 = 6 wide and 7 high. The cube's side of 8 is
  // the power of two nearest to 7, whereas 6 would go down to 4.
  Str strip = Source("sky.gfx", 36, 7, IMAGE_B8G8R8A8, Opaque);
  ASSERT_TRUE(m.importReflection(strip, Path("out"), false, true));
  EXPECT_EQ(m.reflection_map->mode(), IMAGE_CUBE);
  EXPECT_EQ(m.reflection_map->x(), 8);
  // Far from six times as wide as high, so it cannot be a strip of faces, yet it still becomes a
  // cube map. Its side of 8 is the power of two nearest to 10.
  Str square = Source("ball.gfx", 10, 6, IMAGE_B8G8R8A8, Opaque);
  ASSERT_TRUE(m.importReflection(square, Path("out"), false, true));
  EXPECT_EQ(m.reflection_map->x(), 8);
  Str f[6];
  // With separate faces the output takes its name from the first one, with both extensions
  // removed.
  for (Int i = 0; i < 6; i++) f[i] = Source("face" + std::to_string(i) + ".a.gfx", 4, 4, IMAGE_B8G8R8A8, Opaque);
  ASSERT_TRUE(m.importReflection(f[0], f[1], f[2], f[3], f[4], f[5], Path("out"), false, false));
  EXPECT_TRUE(Exists("out/face0.gfx"));
  EXPECT_EQ(m.reflection_map->mode(), IMAGE_CUBE);
}

TEST_F(MaterialImportTest, AdjustParamsGivesTheMapsUsableFactors) {
  struct Row {
    const char* why;
    MATERIAL_TECHNIQUE tech;
    Flt alpha;
    Bool bump, normal, alpha_map, keep;
    MATERIAL_TECHNIQUE want_tech;
    Flt want_alpha, want_bump, want_rough;
  } rows[] = {
      {"alpha map on a blend keeps both", MATERIAL_TECH_BLEND, 1, false, false, true, false, MATERIAL_TECH_BLEND, 1, 0, 0},
      {"alpha map makes an alpha test", MATERIAL_TECH_DEFAULT, 1, false, false, true, false, MATERIAL_TECH_ALPHA_TEST, 0.9f, 0, 0},
      {"alpha map keeps grass", MATERIAL_TECH_GRASS, 0.5f, false, false, true, false, MATERIAL_TECH_GRASS, 0.5f, 0, 0},
      {"no alpha map: default", MATERIAL_TECH_LEAF, 1, true, false, false, false, MATERIAL_TECH_DEFAULT, 1, 0.03f, 0.5f},
      {"fur stays without alpha", MATERIAL_TECH_FUR, 1, true, true, false, false, MATERIAL_TECH_FUR, 1, 0.03f, 1},
      {"kept parameters", MATERIAL_TECH_LEAF, 1, false, true, false, true, MATERIAL_TECH_LEAF, 1, 0, 1},
  };
  for (const Row& r : rows) {
    Material x = MaterialDefault;
    x.technique = r.tech;
    x.color.w = r.alpha;
    // Starting both at zero shows what the call itself fills in: bump becomes 0.03 when there is a
    // bump map, and rough becomes 1 with a normal map or 0.5 with a bump map alone.
    x.bump = 0, x.rough = 0;
    // The last argument preserves the technique, so a leaf material without an alpha map stays a
    // leaf. It does not stop rough from rising from 0 to 1 for the normal map.
    x.adjustParams(r.bump, r.normal, false, false, r.alpha_map, r.keep);
    EXPECT_EQ(x.technique, r.want_tech) << r.why;
    EXPECT_EQ(x.color.w, r.want_alpha) << r.why;
    EXPECT_FLOAT_EQ(x.bump, r.want_bump) << r.why;
    EXPECT_FLOAT_EQ(x.rough, r.want_rough) << r.why;
  }
}

TEST_F(MaterialImportTest, SimplifyMergesBase1IntoBase0) {
  Str color = Source("s.gfx", 4, 4, IMAGE_B8G8R8A8, Opaque);
  Str alpha = Source("s_a.gfx", 4, 4, IMAGE_L8, [](Int, Int) { return Color(33, 33, 33, 255); });
  Str spec = Source("s_s.gfx", 4, 4, IMAGE_L8, [](Int, Int) { return Color(99, 99, 99, 255); });
  // The specular map forces a base_1, and the alpha of 33 is stored there rather than in base_0.
  // That makes simplify fetch it from base_1 before dropping that image.
  ASSERT_TRUE(m.importTextures(color, alpha, S, S, spec, S, Path("out"), false, false));
  ASSERT_TRUE(m.base_1);
  EXPECT_EQ(m.technique, MATERIAL_TECH_ALPHA_TEST);
  const Image* cached = m.base_0();
  EXPECT_FALSE(Material().simplify(0, 0)); // no images
  // The second argument limits the size, taking base_0 from 4 texels to 2. The other test passes 0
  // there and keeps 4.
  ASSERT_TRUE(m.simplify(0, 2));
  EXPECT_FALSE(m.base_1);
  EXPECT_FALSE(Exists("out/s.n.gfx"));
  // The image object stays the same and its contents change, so other holders of the cached
  // pointer see the simplified texture too.
  EXPECT_EQ(m.base_0(), cached); // replaced in place
  EXPECT_EQ(m.base_0->x(), 2);
  EXPECT_EQ(Texel(m.base_0, 1, 1).a, 33);
  Image reread;
  // Loading the file again shows that the result was also written to disk, not just changed in
  // memory.
  ASSERT_TRUE(reread.load(Path("out/s.gfx")));
  EXPECT_EQ(reread.x(), 2);
}

TEST_F(MaterialImportTest, SimplifyOfAnAlphaTestedEtc1MaterialGivesDxt5) {
  Str color = Source("e.gfx", 4, 4, IMAGE_B8G8R8A8, Opaque);
  Str alpha = Source("e_a.gfx", 4, 4, IMAGE_L8, [](Int, Int) { return Color(33, 33, 33, 255); });
  Str spec = Source("e_s.gfx", 4, 4, IMAGE_L8, [](Int, Int) { return Color(99, 99, 99, 255); });
  ASSERT_TRUE(m.importTextures(color, alpha, S, S, spec, S, Path("out"), false, false));
  // base_0 as ETC1, as a mobile build keeps it.
  Image etc;
  ASSERT_TRUE(m.base_0->copyTry(etc, -1, -1, -1, IMAGE_ETC1, IMAGE_TEXTURE, 0));
  // Swapping the contents turns the cached image into ETC1 while base_0 keeps pointing to the same
  // object.
  Swap(etc, *m.base_0);
  ASSERT_EQ(m.base_0->type(), IMAGE_ETC1);
  // ETC1 is requested, but that format has no alpha channel and this material needs one for its
  // alpha test, so the result must be DXT5.
  ASSERT_TRUE(m.simplify(IMAGE_ETC1, 0));
  EXPECT_EQ(m.base_0->type(), IMAGE_DXT5);
  EXPECT_EQ(m.base_0->x(), 4);
}
} // namespace material_import_test

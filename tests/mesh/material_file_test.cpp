// "MTRL" files: the version 7 round trip, hand-made files of the older
// versions, the user enumerations, and damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/enum.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/fs.h"
#include "mesh/material.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace material_file_test {
using Bytes = MVTest::ByteWriter;

// Sixteen different values, so fields read in the wrong order cannot compare equal. Tests of older
// versions write just the first 16 bytes, which are the colour.
const Flt Block[16] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f};

// Material files go to "mat" and their textures to "mat/tex", so a stored name such as "tex/0.gfx"
// resolves from the file's own folder. The tests compare image pointers, which works because a
// texture fetched here and one fetched by a loaded material come from the same cache.
class MaterialFileTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
    FCreateDirs(Str(dir.file("mat/tex").c_str()));
    for (Int i = 0; i < 6; i++) {
      Image img;
      // Widths run from 2 to 7, so no two textures have the same size.
      ASSERT_TRUE(img.createSoftTry(2 + i, 2, 1, IMAGE_B8G8R8A8));
      ASSERT_TRUE(img.save(Str(dir.file("mat/tex/" + std::to_string(i) + ".gfx").c_str())));
      ASSERT_TRUE(tex[i].get(Str(("mat/tex/" + std::to_string(i) + ".gfx").c_str())()));
    }
  }
  void TearDown() override {
    for (ImagePtr& t : tex) t.clear();
    // One test switches the cache to CACHE_NULL; without this reset, later tests would see missing
    // textures accepted.
    _Images.mode(CACHE_EXIT);
    // Both pointers refer to enumerations owned by the cache, so they are cleared before
    // DelEnumCache frees what they point to.
    MaterialUserShader = MaterialUserType = null;
    DelEnumCache();
    DataPath(saved);
  }
  // The bytes as a file in the material folder, loaded.
  Bool Load(Material& m, const std::string& bytes, const std::string& name = "mat/m.mtrl") {
    EXPECT_TRUE(MVTest::WriteFile(dir.file(name), bytes));
    return m.load(Str(dir.file(name).c_str()));
  }
  // Compares the 64 parameter bytes, then the fields outside that block. Tests dirty a material
  // before a failing load and use this to show that nothing of the old or half-read state remains.
  static Bool IsDefault(const Material& m) {
    return !std::memcmp(&m.params(), &MaterialDefault.params(), 64) && m.cull && m.technique == MATERIAL_TECH_DEFAULT &&
           !m.base_0 && !m.base_1 && !m.detail_map && !m.macro_map && !m.reflection_map && !m.light_map &&
           !m.user_shader_name.is() && !m.user_type_name.is() && m.user_shader == 0 && m.user_type == 0;
  }

  MVTest::TempDir dir;
  Str             saved;
  ImagePtr        tex[6];
};

TEST_F(MaterialFileTest, Version7RoundTripsBitForBitWithNamesRelativeToTheFile) {
  Material m;
  // Values whose bits a conversion would change: -0, a denormal, a NaN payload.
  Flt      odd[16];
  // memcpy moves the bits untouched, where assigning the values as floats might change a NaN
  // payload or flush a denormal.
  std::memcpy(odd, Block, 64);
  odd[4] = -0.0f;
  const UInt denormal = 0x00000123, nan = 0x7FC01234;
  std::memcpy(&odd[7], &denormal, 4);
  std::memcpy(&odd[15], &nan, 4);
  std::memcpy(static_cast<MaterialParams*>(&m), odd, 64);
  m.cull = false;
  m.technique = MATERIAL_TECH_TEST_BLEND_LIGHT_GRASS;
  m.base_0 = tex[0], m.base_1 = tex[1], m.detail_map = tex[2], m.macro_map = tex[3], m.reflection_map = tex[4],
  m.light_map = tex[5];
  m.user_shader_name = "Shiny";
  m.user_type_name = "Stone";
  ASSERT_TRUE(m.save(Str(dir.file("mat/m.mtrl").c_str())));

  const std::string bytes = MVTest::ReadFile(dir.file("mat/m.mtrl"));
  Bytes want;
  // The version 7 layout: tag, version byte, 64 parameter bytes, cull, technique, six texture
  // names, then the user shader and user type names. The names are written without "mat/",
  // relative to the material's folder.
  want.text("MTRL").byte(7).raw(odd, 64).byte(0).byte(10);
  for (Int i = 0; i < 6; i++) want.str("tex/" + std::to_string(i) + ".gfx");
  want.str("Shiny").str("Stone");
  EXPECT_EQ(bytes, want.b);

  Material back;
  // Starts with a wrong texture in the slot, so the load has to replace it with tex[3].
  back.macro_map = tex[0];
  ASSERT_TRUE(back.load(Str(dir.file("mat/m.mtrl").c_str())));
  // Compared as bytes, since a NaN is unequal to itself and -0 equals 0 under a float comparison.
  EXPECT_EQ(std::memcmp(&back.params(), odd, 64), 0);
  EXPECT_FALSE(back.cull);
  EXPECT_EQ(back.technique, MATERIAL_TECH_TEST_BLEND_LIGHT_GRASS);
  const ImagePtr* slots[6] = {&back.base_0, &back.base_1, &back.detail_map, &back.macro_map, &back.reflection_map,
                              &back.light_map};
  for (Int i = 0; i < 6; i++) EXPECT_EQ((*slots[i])(), tex[i]()) << i;
  EXPECT_EQ(std::string(back.user_shader_name()), "Shiny");
  EXPECT_EQ(std::string(back.user_type_name()), "Stone");
  EXPECT_EQ(back.user_shader, 0); // no enumeration loaded
}

TEST_F(MaterialFileTest, OlderVersionsReadByTheirLayouts) {
  Material m;
  // Version 0: old technique numbers; fur keeps its length in the alpha.
  Bytes v0;
  // After the colour come seven factors, then cull and technique. Old technique 4 is fur, so the
  // alpha 0.55 ends up in det_power and the colour's alpha becomes 1; the sixth factor, 6,
  // therefore appears in none of the checks. Fields this version lacks get fixed values, such as
  // sss 0 and tex_scale 1.
  v0.text("MTRL").byte(0).byte(9).flts({0.1f, 0.2f, 0.3f, 0.55f}).flts({1, 2, 3, 4, 5, 6, 7}).byte(0).byte(4);
  v0.name80("tex/0.gfx").name80("").name80("").name80("tex/4.gfx");
  ASSERT_TRUE(Load(m, v0.b));
  EXPECT_EQ(m.technique, MATERIAL_TECH_FUR);
  EXPECT_EQ(m.det_power, 0.55f);
  EXPECT_EQ(m.color.w, 1);
  EXPECT_EQ(m.specular, 1);
  EXPECT_EQ(m.glow, 2);
  EXPECT_EQ(m.rough, 3);
  EXPECT_EQ(m.bump, 4);
  EXPECT_EQ(m.det_scale, 5);
  EXPECT_EQ(m.reflect, 7);
  EXPECT_EQ(m.sss, 0);
  EXPECT_EQ(m.tex_scale, 1);
  EXPECT_EQ(m.ambient.x, 0);
  EXPECT_FALSE(m.cull);
  EXPECT_EQ(m.base_0(), tex[0]());
  EXPECT_EQ(m.reflection_map(), tex[4]());
  EXPECT_FALSE(m.base_1);

  // Version 0's byte 2 is not fur there; the new number 2 is.
  struct Row { Byte version, technique; MATERIAL_TECHNIQUE want; Flt alpha; } rows[] = {
      {0, 2, MATERIAL_TECH_DEFAULT, 0.55f}, {0, 1, MATERIAL_TECH_ALPHA_TEST, 0.55f}, {0, 5, MATERIAL_TECH_GRASS, 0.55f},
      {1, 2, MATERIAL_TECH_FUR, 1},         {2, 2, MATERIAL_TECH_FUR, 1},             {1, 12, MATERIAL_TECH_DEFAULT, 0.55f},
      {1, 200, MATERIAL_TECH_DEFAULT, 0.55f}, {1, 11, MATERIAL_TECH_TEST_BLEND_LIGHT_LEAF, 0.55f}};
  // The same number means different things by version: 2 is the default technique in version 0 but
  // fur in versions 1 and 2. Numbers without a technique, here 12 and 200, fall back to the
  // default and leave the alpha at 0.55.
  for (const Row& r : rows) {
    Bytes f;
    f.text("MTRL").byte(r.version).byte(0).flts({0.1f, 0.2f, 0.3f, 0.55f}).flt(1);
    // Version 2 inserts sss right after specular, which moves the later factors by one float.
    // Reading it with the version 1 layout would put 9 into glow.
    if (r.version == 2) f.flt(9); // sss
    f.flts({2, 3, 4, 5, 6, 7}).byte(1).byte(r.technique);
    for (Int i = 0; i < 4; i++) {
      // Version 0 stores names in fixed 80-byte fields, the next versions as strings with a count
      // in front.
      if (r.version == 0) f.name80("");
      else f.old8("");
    }
    ASSERT_TRUE(Load(m, f.b)) << Int(r.version) << " " << Int(r.technique);
    EXPECT_EQ(m.technique, r.want) << Int(r.version) << " " << Int(r.technique);
    EXPECT_EQ(m.color.w, r.alpha) << Int(r.version) << " " << Int(r.technique);
    EXPECT_EQ(m.sss, r.version == 2 ? 9 : 0);
  }

  // Version 3: ambient, and a light map among five old names.
  Bytes v3;
  // Eight factors follow the ambient colour, with sss second, so the values 1 to 8 run from
  // specular 1 and sss 2 to reflect 8. There is no tex_scale in this layout, and it loads as 1.
  v3.text("MTRL").byte(3).raw(Block, 16).flts({0.5f, 0.6f, 0.7f}).flts({1, 2, 3, 4, 5, 6, 7, 8}).byte(1).byte(3);
  v3.old8("tex/0.gfx").old8("tex/1.gfx").old8("").old8("").old8("tex/5.gfx");
  ASSERT_TRUE(Load(m, v3.b));
  EXPECT_EQ(m.ambient.y, 0.6f);
  EXPECT_EQ(m.sss, 2);
  EXPECT_EQ(m.reflect, 8);
  EXPECT_EQ(m.tex_scale, 1);
  EXPECT_EQ(m.technique, MATERIAL_TECH_GRASS);
  EXPECT_EQ(m.light_map(), tex[5]());
  EXPECT_EQ(m.base_1(), tex[1]());

  // Version 5: no macro map even when the material had one; no user type.
  m.macro_map = tex[3];
  // The material is reused with a macro map and a user type already set. Version 5 has neither
  // field, so the load itself must clear both.
  m.user_type_name = "kept?";
  Bytes v5;
  v5.text("MTRL").byte(5).raw(Block, 64).byte(1).byte(1);
  v5.str("tex/0.gfx").str("").str("tex/2.gfx").str("").str("").old8("Shiny");
  ASSERT_TRUE(Load(m, v5.b));
  EXPECT_EQ(std::memcmp(&m.params(), Block, 64), 0);
  EXPECT_FALSE(m.macro_map);
  EXPECT_FALSE(m.user_type_name.is());
  EXPECT_EQ(m.detail_map(), tex[2]());
  EXPECT_EQ(std::string(m.user_shader_name()), "Shiny");

  // Version 6: the six slots in today's order.
  Bytes v6;
  v6.text("MTRL").byte(6).raw(Block, 64).byte(1).byte(0);
  for (Int i = 0; i < 6; i++) v6.str("tex/" + std::to_string(i) + ".gfx");
  v6.old8("");
  ASSERT_TRUE(Load(m, v6.b));
  EXPECT_EQ(m.macro_map(), tex[3]());
  EXPECT_EQ(m.reflection_map(), tex[4]());
  EXPECT_EQ(m.light_map(), tex[5]());
}

TEST_F(MaterialFileTest, Version0NamesEndAtTheirFirstZeroOrAfterEightyBytes) {
  // 76 letters and the 4 of ".gfx" fill the field completely, leaving no room for a terminating
  // zero. A reader that searched for one would run on into the next name.
  const std::string long_name = std::string(76, 'n') + ".gfx"; // exactly 80 characters
  Image img;
  ASSERT_TRUE(img.createSoftTry(1, 1, 1, IMAGE_B8G8R8A8));
  ASSERT_TRUE(img.save(Str(dir.file("mat/" + long_name).c_str())));
  Bytes f;
  f.text("MTRL").byte(0).byte(0).raw(Block, 16).flts({1, 2, 3, 4, 5, 6, 7}).byte(1).byte(0);
  f.b += long_name; // no terminator
  // The length 14 is passed explicitly because the literal would otherwise end at its embedded
  // zero: 9 characters of name, the zero, and 4 of junk that must be ignored.
  f.name80(std::string("tex/1.gfx\0junk", 14)).name80("").name80("");
  Material m;
  ASSERT_TRUE(Load(m, f.b));
  ImagePtr want;
  ASSERT_TRUE(want.get(Str(("mat/" + long_name).c_str())()));
  EXPECT_EQ(m.base_0(), want());
  EXPECT_EQ(m.base_1(), tex[1]());
}

TEST_F(MaterialFileTest, UserNamesLookedUpInTheEnumerations) {
  ASSERT_TRUE(FCreateDir(Str(dir.file("Enum").c_str())));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("Enum/material_user_shader.enum.h"), "enum MUS\n{\n   Dull,\n   Shiny,\n};\n"));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("Enum/material_user_type.enum.h"), "enum MUT\n{\n   Stone,\n};\n"));
  SaveEnumsHeader(Str(dir.file("Enum").c_str()));
  InitMaterial(); // takes both from the enumeration cache
  ASSERT_NE(MaterialUserShader, nullptr);
  ASSERT_NE(MaterialUserType, nullptr);
  // Names match without regard to case and give their position, so "shiny" is 1. An unknown name
  // gives -1, and so does the empty type name of a version 7 file. Versions 5 and 6 store no type
  // at all, and user_type then stays 0.
  struct Row { Int version; const char *shader, *type; Int want_shader, want_type; } rows[] = {
      {7, "Shiny", "Stone", 1, 0}, {7, "shiny", "Wood", 1, -1}, {7, "Nope", "", -1, -1},
      {6, "Shiny", nullptr, 1, 0}, {5, "Nope", nullptr, -1, 0}};
  for (const Row& r : rows) {
    Bytes f;
    f.text("MTRL").byte(Byte(r.version)).raw(Block, 64).byte(1).byte(0);
    for (Int i = 0; i < (r.version == 5 ? 5 : 6); i++) f.str("");
    if (r.version == 7) f.str(r.shader).str(r.type);
    else f.old8(r.shader);
    Material m;
    ASSERT_TRUE(Load(m, f.b)) << r.shader;
    EXPECT_EQ(m.user_shader, r.want_shader) << r.version << " " << r.shader;
    EXPECT_EQ(m.user_type, r.want_type) << r.version << " " << r.shader;
  }
  // Without the enumeration files: 0 whatever the names.
  MaterialUserShader = MaterialUserType = null;
  Bytes f;
  f.text("MTRL").byte(7).raw(Block, 64).byte(1).byte(0);
  for (Int i = 0; i < 6; i++) f.str("");
  f.str("Nope").str("Nope");
  Material m;
  ASSERT_TRUE(Load(m, f.b));
  EXPECT_EQ(m.user_shader, 0);
  EXPECT_EQ(m.user_type, 0);
}

TEST_F(MaterialFileTest, DamagedFilesLeaveTheDefaultMaterial) {
  // A good file to cut short anywhere.
  Bytes good;
  good.text("MTRL").byte(7).raw(Block, 64).byte(0).byte(1);
  for (Int i = 0; i < 6; i++) good.str("tex/" + std::to_string(i) + ".gfx");
  good.str("A").str("B");
  Material m;
  ASSERT_TRUE(Load(m, good.b));
  // Cuts the file at each length from 0 to one byte short of complete, so the end of data falls
  // inside each field in turn. The technique and base_0 are dirtied before each attempt, otherwise
  // a load that left the material alone would pass as a reset.
  for (size_t n = 0; n < good.b.size(); n++) {
    m.technique = MATERIAL_TECH_LEAF;
    m.base_0 = tex[0];
    EXPECT_FALSE(Load(m, good.b.substr(0, n))) << n;
    EXPECT_TRUE(IsDefault(m)) << n;
  }

  Bytes huge; // a string count far beyond the bytes left
  huge.text("MTRL").byte(7).raw(Block, 64).byte(0).byte(1).i32(0x7FFFFFF0).text("abc");
  Bytes wide_huge;
  wide_huge.text("MTRL").byte(7).raw(Block, 64).byte(0).byte(1).i32(Int(0x80000002u)).text("abc");
  Bytes old_huge;
  // The count of 3 matches the three characters present, but this string format also stores a
  // terminator, and the file ends before it.
  old_huge.text("MTRL").byte(3).raw(Block, 16).flts({0, 0, 0}).flts({1, 2, 3, 4, 5, 6, 7, 8}).byte(1).byte(0).i32(3).text("abc");
  Bytes old_negative;
  old_negative.text("MTRL").byte(1).byte(0).raw(Block, 16).flts({1, 2, 3, 4, 5, 6, 7}).byte(1).byte(0).i32(-5).text("abcdefgh");
  Bytes version8;
  version8.b = good.b;
  // Byte 4 is the version, directly after the four-character tag; 8 is one above the newest
  // version the tests write.
  version8.b[4] = 8;
  Bytes tag;
  tag.b = good.b;
  tag.b[0] = 'X';
  Bytes missing_texture;
  // Well formed throughout, so the load can fail over nothing but the texture. With the cache in
  // CACHE_NULL mode the same bytes load successfully further down.
  missing_texture.text("MTRL").byte(7).raw(Block, 64).byte(0).byte(1).str("tex/none.gfx");
  for (Int i = 0; i < 5; i++) missing_texture.str("");
  missing_texture.str("").str("");
  struct Row { const char* why; const std::string& bytes; } rows[] = {
      {"string count beyond the end", huge.b},     {"wide string count beyond the end", wide_huge.b},
      {"old string without its terminator", old_huge.b}, {"negative old count", old_negative.b},
      {"unknown version", version8.b},             {"wrong tag", tag.b},
      {"a texture that does not load", missing_texture.b}};
  for (const Row& r : rows) {
    m.technique = MATERIAL_TECH_LEAF;
    EXPECT_FALSE(Load(m, r.bytes)) << r.why;
    EXPECT_TRUE(IsDefault(m)) << r.why;
  }
  EXPECT_FALSE(m.load(Str(dir.file("mat/absent.mtrl").c_str())));
  EXPECT_TRUE(IsDefault(m));

  // A cache that gives null for what it cannot load: the slot stays empty.
  _Images.mode(CACHE_NULL);
  ASSERT_TRUE(Load(m, missing_texture.b));
  EXPECT_FALSE(m.base_0);
  EXPECT_EQ(m.technique, MATERIAL_TECH_ALPHA_TEST);
}

TEST_F(MaterialFileTest, SavingReportsFailures) {
  Material m = MaterialDefault;
  EXPECT_FALSE(m.save(Str(dir.file("no/such/folder/m.mtrl").c_str())));
  // Opening this Unix device works and the writes then fail as on a full disk, so it covers a
  // failure later than the missing folder does. Where the device does not exist, the check is
  // skipped.
  if (FExistStd(u"/dev/full")) {
    EXPECT_FALSE(m.save(u"/dev/full")); // every write fails there
  }
}
} // namespace material_file_test

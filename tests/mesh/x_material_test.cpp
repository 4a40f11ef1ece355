/*
 * Checks how a material derives its file name, survives a save and load, and has its texture paths
 * repaired against a model's folder. Each test builds its own XMaterial, so they share no state
 * and can run in any order. The record test works wholly in memory, while the path test needs a
 * real file in a temporary folder.
 */
#include <gtest/gtest.h>

#include "file/file.h"
#include "file/fs.h"
#include "mesh/x_material.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace x_material_test {
TEST(XMaterial, FileNameFromTheNameElseTheColourMap) {
  // A name that loses all its characters, such as "*?", counts as empty, and with no colour map
  // the result is empty, not a bare ".mtrl".
  struct Row { const char* name; const char* color_map; const char* file; } rows[] = {
      {"Rock:Wall?", "", "RockWall.mtrl"},
      {"", "C:\\textures\\stone.tga", "stone.tga.mtrl"},
      {"", "textures/stone.tga", "stone.tga.mtrl"},
      {"*?", "", ""},
      {"", "", ""},
  };
  for (const Row& row : rows) {
    XMaterial m;
    m.name = row.name;
    m.color_map = row.color_map;
    EXPECT_EQ(Str8(m.fileName()), Str8(row.file)) << row.name << "|" << row.color_map;
  }
}

TEST(XMaterial, RecordRoundTripsAndClampsTheTechnique) {
  XMaterial m;
  m.cull = false;
  // Out of range on purpose: the round trip must bring 40 back as 11.
  m.technique = 40;
  m.color = Vec4(0.5f, 0.25f, 1, 0.75f);
  m.specular = Vec(0, 1, 0);
  m.name = "skin";
  m.bump_map = "b.png";
  m.reflection_map = "r.png";
  File f;
  f.writeMem();
  ASSERT_TRUE(m.save(f));
  std::vector<Byte> bytes = MVTest::Written(f);
  EXPECT_EQ(bytes[0], 0);
  XMaterial back;
  File in(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(back.load(in));
  EXPECT_FALSE(back.cull);
  EXPECT_EQ(back.technique, 11);
  EXPECT_EQ(back.color.w, 0.75f);
  EXPECT_EQ(Str8(back.bump_map), Str8("b.png"));
  EXPECT_EQ(Str8(back.reflection_map), Str8("r.png"));
  // Every proper prefix, from 0 bytes to one short of the whole, must be refused.
  for (size_t n = 0; n < bytes.size(); n++) {
    File cut(bytes.data(), UInt(n));
    EXPECT_FALSE(XMaterial().load(cut)) << n;
  }
  // The rest of the record stays intact, so only the changed first byte can cause the refusal.
  bytes[0] = 1;
  File other(bytes.data(), UInt(bytes.size()));
  EXPECT_FALSE(back.load(other));
}

TEST(XMaterial, FixPathFindsTexturesBesideTheModel) {
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("stone.tga"), "x"));
  XMaterial m;
  m.color_map = "stone.tga";                   // relative to the model's folder
  m.alpha_map = "/elsewhere/deep/stone.tga";   // found by its file part
  m.glow_map = "missing.tga";                  // left as it stands
  m.normal_map = "missing.tga";                // cleared
  m.fixPath(Str(dir.path().c_str()));
  EXPECT_TRUE(FExistStd(m.color_map));
  EXPECT_TRUE(FExistStd(m.alpha_map));
  EXPECT_EQ(Str8(m.glow_map), Str8("missing.tga"));
  EXPECT_FALSE(m.normal_map.is());
  EXPECT_EQ(m.texturePath().is(), true);
}
} // namespace x_material_test

#include <gtest/gtest.h>

#include <string>

#include "base/enum.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "mesh/material.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace {
// The editor converts the enumeration headers: the materials take their user
// shader enumeration from the cache, and after a change load it again in place.
TEST(MaterialEnumsTest, TakenAgainAfterTheHeadersAreConverted) {
  MVTest::TempDir data;
  DataPath(Str(data.path().c_str()));
  std::string enum_dir = data.file("Enum");
  ASSERT_TRUE(FCreateDir(Str(enum_dir.c_str())));
  ASSERT_TRUE(MVTest::WriteFile(enum_dir + "/material_user_shader.enum.h", "enum MUS\n{\n   S0,\n   S1,\n};\n"));

  SaveEnumsHeader(Str(enum_dir.c_str()));
  ASSERT_NE(MaterialUserShader, nullptr);
  EXPECT_EQ(MaterialUserShader->elms(), 2);
  EXPECT_EQ(MaterialUserType, nullptr); // no header for it
  Enum* shader = MaterialUserShader;

  ASSERT_TRUE(MVTest::WriteFile(enum_dir + "/material_user_shader.enum.h", "enum MUS\n{\n   S0,\n   S1,\n   S2,\n};\n"));
  SaveEnumsHeader(Str((enum_dir + "/").c_str()));
  EXPECT_EQ(MaterialUserShader, shader);
  EXPECT_EQ(shader->elms(), 3);

  MaterialUserShader = nullptr; // the cache is emptied below
  DelEnumCache();
  DataPath("");
}
} // namespace

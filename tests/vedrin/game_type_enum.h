// The game's object-type enumeration in the enum cache, written into a
// folder of the test's (an earlier test may have left none), so that
// templates and the engine's splitting name the game's types ("OBJ_ITEM" 7,
// "OBJ_DESTRUCTIBLE" 20 ...).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/enum.h"
#include "file/data_path.h"
#include "game/obj_params.h"
#include "objects/obj_type_names.h"
#include "testing/temp_dir.h"

namespace VedrinTest {
inline void LoadGameTypeEnum(const std::string& dir) {
  std::string h = "enum OBJ_TYPE\n{\n";
  for (const char* n : Vedrin::OBJ_TYPE_NAMES) h += std::string("   ") + n + ",\n";
  h += "};\n";
  std::filesystem::create_directories(dir + "/enum");
  ASSERT_TRUE(MVTest::WriteFile(dir + "/obj_type.enum.h", h));
  MV::Enum e;
  e.loadH(MV::Str((dir + "/obj_type.enum.h").c_str()));
  ASSERT_TRUE(e.save(MV::Str((dir + "/enum/obj_type.enum").c_str())));
  const MV::Str data = MV::Str(MV::DataPath());
  MV::DelEnumCache();
  MV::DataPath(MV::Str(dir.c_str()));
  ASSERT_EQ(MV::Game::ObjType("OBJ_ITEM"), 7);
  ASSERT_EQ(MV::Game::ObjType("OBJ_DESTRUCTIBLE"), 20);
  MV::DataPath(data);
}
} // namespace VedrinTest

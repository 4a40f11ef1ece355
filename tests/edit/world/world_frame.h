// For the world editor in the editor's test frame: a view draw that draws
// nothing, set before start-up, so that the world editor keeps it. The
// tests drive menus and windows; the 3D views' sky would need effect
// shader files that the generated data folder does not hold.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/enum.h"
#include "edit/world/world_editor.h"
#include "mesh/material.h"

namespace world_test {
inline void NoWorldViews() { MV::Edit::World.viewDraw = [](MV::Viewport&) {}; }

// The data folder's object type list, "enum/obj_type.enum", made from a
// header declaring `names` (one "OBJ_…," per line) in that order. The enum
// cache is emptied first, so that this list, not one an earlier test
// loaded, is the one read (the materials' enumerations are taken again with
// the next display).
inline void WriteObjTypes(const std::string& dir, const char* names) {
  using namespace MV;
  MaterialUserShader = MaterialUserType = nullptr;
  DelEnumCache();
  const std::string header = dir + "/types.h";
  FILE*             f = std::fopen(header.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "enum OBJ_TYPE\n{\n%s};\n", names);
  std::fclose(f);
  Enum types;
  ASSERT_TRUE(types.loadH(Str(header.c_str())));
  std::filesystem::create_directories(dir + "/enum");
  ASSERT_TRUE(types.save(Str((dir + "/enum/obj_type.enum").c_str())));
}
} // namespace world_test

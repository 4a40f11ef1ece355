// The fixture of the model importers' tests that read materials: a scratch
// folder, what the reader fills (mesh, materials, each part's material
// index) and views of it to compare.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/temp_dir.h"

namespace MVTest {
class ModelImportTest : public testing::Test {
 protected:
  MVTest::TempDir         dir;
  MV::Mesh                mesh;
  MV::Memc<MV::XMaterial> materials;
  MV::Memc<MV::Int>       indexes;

  // An engine string as 8-bit text; "" when empty.
  static std::string Text(const MV::Str& s) {
    MV::Str8 t(s);
    return t.is() ? std::string(t()) : std::string();
  }
  MV::Str path(const std::string& name) const { return MV::Str(dir.file(name).c_str()); }
  std::vector<MV::Int> partIndexes() const {
    return std::vector<MV::Int>(indexes.data(), indexes.data() + indexes.elms());
  }
  std::vector<MV::Int> partTris() const {
    std::vector<MV::Int> v;
    for (MV::Int i = 0; i < mesh.parts.elms(); i++) v.push_back(mesh.parts[i].base.tris());
    return v;
  }
  std::vector<std::string> materialNames() const {
    std::vector<std::string> v;
    for (MV::Int i = 0; i < materials.elms(); i++) v.push_back(Text(materials[i].name));
    return v;
  }
};
} // namespace MVTest

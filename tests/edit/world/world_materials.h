// Materials for the terrain tests: every name starting with "m" loads as a
// default material, any other name fails to load.
#pragma once
#include <gtest/gtest.h>

#include "base/cache_loader.h"
#include "base/str.h"
#include "mesh/material.h"

namespace world_test {
inline void InstallMaterialLoader() {
  MV::InitMaterial();
  MV::ResourceLoader<MV::Material> = [](MV::Material& m, const MV::Str& name) {
    if (!name.is() || name[0] != u'm') return false;
    m.reset();
    return true;
  };
}
inline void RemoveMaterialLoader() { MV::ResourceLoader<MV::Material> = nullptr; }

// "m<i>.mtrl", loaded.
inline MV::MaterialPtr Mtrl(MV::Int i) {
  MV::Str name(u"m");
  name += i;
  name += u".mtrl";
  MV::MaterialPtr p;
  p.get(name());
  EXPECT_TRUE(p);
  return p;
}

class WorldMaterials : public testing::Test {
 protected:
  void SetUp() override { InstallMaterialLoader(); }
  void TearDown() override { RemoveMaterialLoader(); }
};
} // namespace world_test

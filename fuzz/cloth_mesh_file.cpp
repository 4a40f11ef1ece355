// Cloth mesh files: any bytes load or are refused leaving an empty mesh;
// what loads has a bone table whose names and parents stay inside it,
// binds to a skeleton, and saves and loads again the same. The skinned part
// lives on a device of the stand-in made once for the run.
#include <cstring>

#include "animation/cloth_mesh.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "file/file.h"
#include "fuzz_util.h"
#include "mesh/material.h"
#include "saves_stably.h"
#include "stand_in_device.h"

namespace {
void ClothFuzzSetup() {
  MVFuzz::MakeStandInDevice();
  // Names never reach the disk: every stored name fails its load.
  MV::_Materials.mode(MV::CACHE_ALL_NULL);
  MV::Skeletons.mode(MV::CACHE_ALL_NULL);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  ClothFuzzSetup();
  File      f(data, UInt(size));
  ClothMesh m;
  if (!m.load(f)) {
    FUZZ_CHECK(!m.vtxs() && !m.render.is() && !m.bones() && !m.skeleton());
    return 0;
  }
  for (Int i = 0; i < m.bones(); i++) {
    FUZZ_CHECK(m.boneParent(i) == 255 || m.boneParent(i) < m.bones());
    FUZZ_CHECK(std::strlen(m.boneName(i)) < size);
  }
  MVFuzz::CheckSavesStably(m);
  // Binding to two bones remaps whatever bone indices the parts hold.
  Skeleton s;
  s.bones.setNum(2);
  std::strcpy(s.bones[0].name, "Body");
  std::strcpy(s.bones[1].name, "Head");
  s.bones[1].parent = 0;
  m.skeleton(&s);
  FUZZ_CHECK(m.bones() == 2);
  return 0;
}

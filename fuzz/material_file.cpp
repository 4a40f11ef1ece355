// Material files: any bytes after the tag load or fail into the default
// material; a loaded material saves into bytes that load back identically.
// Texture names are not looked up on disk (the image cache gives null).
#include <cstring>

#include "file/file.h"
#include "fuzz_util.h"
#include "mesh/material.h"

// Names are written up to their first zero.
static bool SameText(const MV::Str8& a, const MV::Str8& b) {
  return !std::strcmp(a.length() ? a() : "", b.length() ? b() : "");
}
static bool Same(const MV::Material& a, const MV::Material& b) {
  return !std::memcmp(&a.params(), &b.params(), sizeof(MV::MaterialParams)) && a.cull == b.cull &&
         a.technique == b.technique && SameText(a.user_shader_name, b.user_shader_name) &&
         SameText(a.user_type_name, b.user_type_name);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  _Images.mode(CACHE_ALL_NULL);
  File     f(data, UInt(size));
  Material m;
  if (!m.loadData(f)) {
    FUZZ_CHECK(Same(m, MaterialDefault));
    return 0;
  }
  FUZZ_CHECK(m.technique < MATERIAL_TECH_NUM);
  File a;
  a.writeMem();
  FUZZ_CHECK(m.saveData(a));
  a.pos(0);
  Material again;
  FUZZ_CHECK(again.loadData(a));
  FUZZ_CHECK(!std::memcmp(&m.params(), &again.params(), sizeof(MaterialParams)));
  FUZZ_CHECK(Same(m, again));
  return 0;
}

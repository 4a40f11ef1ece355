// Volumetric clouds files: any bytes load or fail cleanly; a failure
// leaves every value as it was, and whatever loads saves back to the
// 53 bytes it was read from.
#include <cstring>
#include <vector>

#include "file/file.h"
#include "fuzz_util.h"
#include "mesh/clouds.h"

namespace {
std::vector<MV::Byte> CloudsSaved(const MV::VolumetricClouds& c) {
  MV::File f;
  f.writeMem();
  FUZZ_CHECK(c.save(f));
  std::vector<MV::Byte> out(size_t(f.size()));
  f.pos(0);
  f.get(out.data(), MV::Int(out.size()));
  return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  File             f(data, UInt(size));
  VolumetricClouds c;
  c.value2 = 123; // a value no input is needed to keep
  const std::vector<Byte> before = CloudsSaved(c);
  if (c.load(f)) {
    FUZZ_CHECK(size >= 53);
    const std::vector<Byte> after = CloudsSaved(c);
    FUZZ_CHECK(after.size() == 53 && std::memcmp(after.data(), data, 53) == 0);
  } else {
    FUZZ_CHECK(CloudsSaved(c) == before);
  }
  return 0;
}

// The engine configuration file, loaded and saved: any bytes load as
// settings; what the writer then writes loads back to the same settings, so
// that saving again gives the same file.
#include <string>

#include "application/config.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
std::string Saved(const std::string& path) {
  ConfigSave(MVFuzz::EngineName(path));
  return MVFuzz::ReadFile(path);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  MVFuzz::Setup();
  FUZZ_CHECK(ConfigLoad(MVFuzz::EngineName(MVFuzz::WriteScratch("engine.txt", data, size))));
  const std::string saved_path = MVFuzz::Scratch() + "/saved.txt";
  const std::string first = Saved(saved_path);
  FUZZ_CHECK(!first.empty());
  FUZZ_CHECK(ConfigLoad(MVFuzz::EngineName(saved_path)));
  FUZZ_CHECK(Saved(MVFuzz::Scratch() + "/again.txt") == first);
  return 0;
}

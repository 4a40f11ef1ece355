// Editor world settings files (session and edit folders, the world
// server): any bytes load or fail; loaded values are in the ranges the
// terrain build takes; a failure leaves the defaults; what loaded saves
// into 97 bytes that load back to the same bytes.
#include <cmath>

#include "edit/world/heightmap.h"
#include "edit/world/world_settings.h"
#include "file/file.h"
#include "fuzz_util.h"
#include "written_bytes.h"

namespace edit_world_settings_fuzz {
std::string SettingsBytes(const MV::Edit::WorldSettings& s) {
  return MVFuzz::WrittenBytes([&](MV::File& f) { return s.save(f); });
}
} // namespace edit_world_settings_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  using namespace edit_world_settings_fuzz;
  MVFuzz::Setup();
  File                f(data, UInt(size));
  Edit::WorldSettings s;
  s.areaSize(7).ctrlRadius(3); // loading replaces or resets all of it
  if (!s.load(f)) {
    FUZZ_CHECK(SettingsBytes(s) == SettingsBytes(Edit::WorldSettings()));
    return 0;
  }
  FUZZ_CHECK(Edit::Heightmap::ValidResolution(s.hmRes()));
  FUZZ_CHECK(s.path2DRes() >= 1 && s.path2DRes() <= 128);
  FUZZ_CHECK(std::isfinite(s.areaSize()) && s.areaSize() >= Game::WorldSettings::AREA_SIZE_MIN);
  for (Flt v : {s.path.areaSize(), s.path.ctrlRadius(), s.path.ctrlHeight(), s.path.maxClimb(), s.path.maxSlope(),
                s.path.cellSize(), s.path.cellHeight()})
    FUZZ_CHECK(std::isfinite(v) && v >= 0);
  const std::string saved = SettingsBytes(s);
  FUZZ_CHECK(saved.size() == 97);
  File                in(saved.data(), UInt(saved.size()));
  Edit::WorldSettings back;
  FUZZ_CHECK(back.load(in));
  FUZZ_CHECK(SettingsBytes(back) == saved);
  return 0;
}

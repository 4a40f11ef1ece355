// The Steam stand-in's statistics file: the input as the file in the user's
// data folder, read at start-up. A file it cannot take gives empty
// statistics and one log line; one it takes is written back by StoreStats
// as the same record, and the text it writes reads back unchanged.
#include <cstdlib>

#include "fuzz_util.h"
#include "platform/steam/steam_api.h"

namespace {
namespace STF = Platform::Steam;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  static const bool home = [] {
    setenv("XDG_DATA_HOME", MVFuzz::Scratch().c_str(), 1);
    std::filesystem::create_directories(MVFuzz::Scratch() + "/mv_steam");
    return true;
  }();
  (void)home;
  STF::Harness::Reset();
  MVFuzz::WriteScratch("mv_steam/stats.txt", data, size);
  std::string text(reinterpret_cast<const char*>(data), size);

  STF::StatsRecord direct;
  bool             ok = STF::ReadStatsText(text, direct);
  FUZZ_CHECK(ok || direct.empty());

  FUZZ_CHECK(STF::SteamAPI_Init());
  STF::StatsRecord held = STF::Harness::Stats();
  FUZZ_CHECK(held == direct);
  FUZZ_CHECK(STF::Harness::Log().count("log") == (ok ? 0u : 1u));
  if (ok) {
    FUZZ_CHECK(STF::SteamUserStats()->StoreStats());
    std::string written = MVFuzz::ReadFile(STF::Harness::StatsFilePath());
    FUZZ_CHECK(written == STF::WriteStatsText(held));
    STF::StatsRecord back;
    FUZZ_CHECK(STF::ReadStatsText(written, back) && back == held);
  }
  STF::SteamAPI_Shutdown();
  return 0;
}

// The player's "config.txt" and "input.txt": any bytes are read as a text
// file in any encoding. An accepted "config.txt" has a detail level 0..3 and
// writes and reads back to the same record; "input.txt" is read in place
// into the bindings whatever it holds.
#include <cmath>

#include "frame/game_settings.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
bool VedrinSettingsNear(Flt a, Flt b) {
  if (!std::isfinite(a) || std::fabs(a) > 1e6f) return true; // beyond what three decimals keep
  return std::fabs(a - b) <= 0.0006f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  FileText f;
  if (std::unique_ptr<GameSettings> s = GameSettings::readConfig(f.readMem(data, UInt(size)))) {
    FUZZ_CHECK(s->detail >= 0 && s->detail <= 3);
    const std::string path = MVFuzz::Scratch() + "/config.txt";
    FUZZ_CHECK(s->saveConfig(MVFuzz::EngineName(path)));
    std::unique_ptr<GameSettings> t = GameSettings::loadConfig(MVFuzz::EngineName(path));
    FUZZ_CHECK(t);
    FUZZ_CHECK(t->detail == s->detail && t->resolution.x == s->resolution.x && t->resolution.y == s->resolution.y);
    FUZZ_CHECK(t->fullscreen == s->fullscreen && t->sound == s->sound && t->music == s->music);
    FUZZ_CHECK(t->invertMouse == s->invertMouse && t->vsync == s->vsync);
    FUZZ_CHECK(VedrinSettingsNear(s->soundVolume, t->soundVolume));
    FUZZ_CHECK(VedrinSettingsNear(s->musicVolume, t->musicVolume));
    FUZZ_CHECK(VedrinSettingsNear(s->sensitivity, t->sensitivity));
  }
  GameSettings g;
  const Bool   complete = g.readInput(f.readMem(data, UInt(size)));
  if (complete) {
    const std::string path = MVFuzz::Scratch() + "/input.txt";
    FUZZ_CHECK(g.saveInput(MVFuzz::EngineName(path)));
    GameSettings h;
    FUZZ_CHECK(h.loadInput(MVFuzz::EngineName(path)));
    for (Int i = 0; i < GameSettings::BINDINGS; i++) FUZZ_CHECK(h.bindings[i] == g.bindings[i]);
  }
  for (const InputButton& b : g.bindings) {
    if (UInt(b.type) > 3u) FUZZ_CHECK(!b.on() && !b.name().is());
  }
  return 0;
}

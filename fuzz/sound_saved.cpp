// The saved state of a playing sound, as a save game holds it: a hostile
// state must be refused or loaded within what a sound can hold, never crash,
// exit or read past its bytes. The names the seeds use ("a.wav", "b.sfx")
// exist in the target's folder; the sound layer runs on the stand-in
// device, its thread on the real clock.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/time.h"
#include "file/file.h"
#include "file/fs.h"
#include "sound/playing_sound.h"
#include "sound/sound.h"
#include "sound/sound_init.h"

using namespace MV;

namespace {
void SavedFuzzWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

bool SavedFuzzStart() {
  char        pattern[] = "/tmp/mv-sound-saved-XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) std::abort();
  // "a.wav": 0.1 s of 22.05 kHz 16-bit mono; "b.sfx": the same samples.
  std::vector<uint8_t> pcm(4410, 0x10);
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1,   0,   1,   0,   0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0,
                              'd', 'a', 't', 'a', 0x3A, 0x11, 0, 0};
  wav.insert(wav.end(), pcm.begin(), pcm.end());
  SavedFuzzWrite(std::string(folder) + "/a.wav", wav);
  std::vector<uint8_t> sfx = {'S', 'F', 'X', 0, 0, 0x22, 0x56, 0, 0, 16, 1, 0x3A, 0x11, 0, 0};
  sfx.insert(sfx.end(), pcm.begin(), pcm.end());
  SavedFuzzWrite(std::string(folder) + "/b.sfx", sfx);
  if (!CurDir(Str(folder))) std::abort();
  Time.create();
  App._hwnd = reinterpret_cast<Ptr>(uintptr_t(0x5A5A0));
  if (!InitSound()) return false;
  // The sound thread must end before the stand-in's globals are destroyed.
  std::atexit([] { ShutSound(); });
  return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = SavedFuzzStart();
  if (!ready) std::abort();
  File  f(data, UInt(size));
  Sound s;
  if (s.load(f)) {
    if (f.pos() > f.size()) __builtin_trap();
    if (PlayingSound* r = s.record()) {
      if (!(r->volume >= 0 && r->volume <= 1) || !(r->fadeLevel >= 0 && r->fadeLevel <= 1) || !(r->speed >= 0) ||
          !std::isfinite(r->fadeStep) || r->fadeMode > 2 || r->group > 3)
        __builtin_trap();
    }
    // And it saves again.
    File out;
    out.writeMem();
    s.save(out);
  }
  return 0;
}

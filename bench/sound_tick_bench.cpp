// One tick of the sound thread with 128 sounds playing, half of them WAVE
// and half Ogg Vorbis (44.1 kHz stereo, looping), on the manual clock: each
// iteration moves the clock one period (53 ms) and times the tick, so that
// about a third of the sounds refill a half as they would in a game. The
// counter "tick_ms" is the time per tick (goal: under 2 ms). The stand-in
// device's mixing is off for the engine's figure; BM_SoundTickMixed adds it,
// and BM_SoundTickWave plays WAVE files only: the tick without decoding.
// BM_StandInMix times the stand-in device's mixing alone: 128 buffers of
// 16-bit stereo at 44.1 kHz (half of them 3D) mixed over one 53 ms period
// (goal: "mix_ms" under 1 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/time.h"
#include "platform/clock.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_harness.h"
#include "sound/sound.h"
#include "sound/sound_init.h"
#include "sound/sound_lock.h"
#include "sound/sound_files.h" // tests/sound/

#include "bench_util.h"

namespace {
using namespace MV;
namespace DSH = Platform::DSound::Harness;

void SoundBenchTick(benchmark::State& state, bool mixing, bool vorbis) {
  std::string folder = "/tmp/mv_bench_tick_" + std::to_string(getpid());
  std::string wav = folder + ".wav", ogg = folder + ".ogg";
  MVBench::RemoveAtExit(wav); // also when no device is found
  MVBench::RemoveAtExit(ogg);
  SndTest::WriteSoundFile(wav, SndTest::WaveFile(2, 44100, 16, SndTest::Pcm16Ramp(441000 * 2)));
  SndTest::WriteSoundFile(ogg, SndTest::VorbisTone(44100, 2, 441000));

  Platform::DSound::Reset();
  DSH::SetMixing(mixing);
  Platform::ClockManual(true);
  Time.create();
  App._hwnd = reinterpret_cast<Ptr>(uintptr_t(0xBE4C0));
  if (!InitSound()) {
    state.SkipWithError("no sound device");
    return;
  }
  // The thread stops after its pause; the benchmark ticks in its place.
  while (Platform::ClockSleepers() < 1) {}
  SoundThread.pause();
  Platform::ClockAdvance(53000000);
  while (Platform::ClockSleepers() > 0) {}

  std::vector<std::unique_ptr<Sound>> sounds;
  for (Int i = 0; i < 128; i++) {
    sounds.push_back(std::make_unique<Sound>());
    sounds.back()->play(Str((vorbis && i % 2 ? ogg : wav).c_str()), true);
    sounds.back()->raw(i * 9000 * 4); // spread over the files
  }
  double seconds = 0;
  for (auto _ : state) {
    Platform::ClockAdvance(53000000);
    auto t0 = std::chrono::steady_clock::now();
    SoundUpdate();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["tick_ms"] = 1000 * seconds / double(state.iterations());
  sounds.clear();
  SoundThread.resume();
  Platform::ClockManual(false); // lets the thread's pause end
  ShutSound();
  App._hwnd = null;
  unlink(wav.c_str());
  unlink(ogg.c_str());
}

void BM_SoundTick(benchmark::State& state) { SoundBenchTick(state, false, true); }
MV_BENCHMARK(BM_SoundTick)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_SoundTickMixed(benchmark::State& state) { SoundBenchTick(state, true, true); }
MV_BENCHMARK(BM_SoundTickMixed)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_SoundTickWave(benchmark::State& state) { SoundBenchTick(state, false, false); }
MV_BENCHMARK(BM_SoundTickWave)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_StandInMix(benchmark::State& state) {
  namespace DS = Platform::DSound;
  DS::Reset();
  Platform::ClockManual(true);
  DS::IDirectSound* ds = nullptr;
  if (DS::DirectSoundCreate(nullptr, &ds, nullptr) != DS::DS_OK ||
      ds->SetCooperativeLevel(reinterpret_cast<DS::HWND>(uintptr_t(0xBE4C1)), DS::DSSCL_PRIORITY) != DS::DS_OK) {
    state.SkipWithError("no sound device");
    Platform::ClockManual(false);
    return;
  }
  DS::WAVEFORMATEX f{};
  f.wFormatTag = DS::WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = 44100;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = 44100 * 4;
  f.wBitsPerSample = 16;
  const DS::DWORD                  bytes = 44100 * 4; // one second, looping as the streams' buffers do
  std::vector<DS::IDirectSoundBuffer*> buffers;
  for (int i = 0; i < 128; i++) {
    // 3D buffers have no pan.
    const DS::DWORD  flags = DS::DSBCAPS_CTRLFREQUENCY | DS::DSBCAPS_CTRLVOLUME |
                            (i % 2 ? DS::DSBCAPS_CTRL3D : DS::DSBCAPS_CTRLPAN);
    DS::DSBUFFERDESC d{sizeof(DS::DSBUFFERDESC), flags, bytes, 0, &f, DS::GUID_NULL};
    DS::IDirectSoundBuffer* b = nullptr;
    if (ds->CreateSoundBuffer(&d, &b, nullptr) != DS::DS_OK) break;
    void*     p = nullptr;
    DS::DWORD n = 0;
    if (b->Lock(0, bytes, &p, &n, nullptr, nullptr, 0) == DS::DS_OK) {
      for (DS::DWORD k = 0; k < n / 2; k++) static_cast<int16_t*>(p)[k] = int16_t(k * 37 + i);
      b->Unlock(p, n, nullptr, 0);
    }
    b->SetVolume(-300);
    b->SetCurrentPosition(DS::DWORD(i * 1000 * 4));
    b->Play(0, 0, DS::DSBPLAY_LOOPING);
    buffers.push_back(b);
  }
  DS::Harness::TakeSink();
  double seconds = 0;
  for (auto _ : state) {
    Platform::ClockAdvance(53000000);
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(DS::Harness::TakeSink().data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["mix_ms"] = 1000 * seconds / double(state.iterations());
  state.counters["buffers"] = double(buffers.size());
  for (DS::IDirectSoundBuffer* b : buffers) b->Release();
  ds->Release();
  Platform::ClockManual(false);
  DS::Reset();
}
MV_BENCHMARK(BM_StandInMix)->Iterations(300)->Unit(benchmark::kMillisecond);
} // namespace

// Ogg Vorbis through the sound stream against vorbisfile used directly on
// the same file. The "ratio" counter is the stream's time over vorbisfile's
// (goal: at most 1.05 for both):
//   BM_SoundVorbisHalves   the whole of a 10 s, 44.1 kHz stereo file read
//                          in buffer halves (28,224 bytes), as the sound
//                          thread reads it, against ov_fopen and ov_read
//                          into the same pieces;
//   BM_SoundVorbisSeeks    reads of 4 KiB at 200 scattered positions (each
//                          one a move of the read position, as raw(r) asks
//                          for it), against ov_pcm_seek and ov_read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "sound/sound_stream.h"
#include "sound/vorbis_callbacks.h"
#include "sound/sound_files.h" // tests/sound/

#include "bench_util.h"

namespace {
using namespace MV;
using SoundBenchClock = std::chrono::steady_clock;

constexpr Int SOUND_BENCH_HALF = 28224;

const std::string& SoundBenchVorbisFile() {
  static std::string name = [] {
    std::string n = "/tmp/mv_bench_sound_" + std::to_string(getpid()) + ".ogg";
    SndTest::WriteSoundFile(n, SndTest::VorbisTone(44100, 2, 441000));
    FillSoundVorbisCallbacks();
    return MVBench::RemoveAtExit(n);
  }();
  return name;
}

Long SoundBenchEngineHalves(const std::string& name, std::vector<Byte>& half) {
  SoundStream s;
  s.open(Str(name.c_str()));
  Long total = 0;
  for (Int pos = 0;;) {
    Int filled = 0;
    while (filled < SOUND_BENCH_HALF) { // a half is read until full, as a refill does
      Int n = s.readRaw(half.data() + filled, pos, SOUND_BENCH_HALF - filled);
      if (n <= 0) break;
      filled += n;
      pos += n;
    }
    total += filled;
    if (filled < SOUND_BENCH_HALF) return total;
  }
}

Long SoundBenchPlainHalves(const std::string& name, std::vector<Byte>& half) {
  OggVorbis_File vf;
  ov_fopen(name.c_str(), &vf);
  Long total = 0;
  for (;;) {
    Int filled = 0;
    while (filled < SOUND_BENCH_HALF) {
      long n = ov_read(&vf, reinterpret_cast<char*>(half.data()) + filled, SOUND_BENCH_HALF - filled, 0, 2, 1, nullptr);
      if (n <= 0) break;
      filled += Int(n);
    }
    total += filled;
    if (filled < SOUND_BENCH_HALF) break;
  }
  ov_clear(&vf);
  return total;
}

void SoundBenchReport(benchmark::State& state, SoundBenchClock::duration engine, SoundBenchClock::duration plain) {
  double e = std::chrono::duration<double>(engine).count(), p = std::chrono::duration<double>(plain).count();
  state.counters["ratio"] = p > 0 ? e / p : 0;
  state.counters["engine_ms"] = 1000 * e / double(state.iterations());
  state.counters["vorbisfile_ms"] = 1000 * p / double(state.iterations());
}

void BM_SoundVorbisHalves(benchmark::State& state) {
  const std::string&        name = SoundBenchVorbisFile();
  std::vector<Byte>         half(SOUND_BENCH_HALF);
  SoundBenchClock::duration engine{}, plain{};
  for (auto _ : state) {
    auto t0 = SoundBenchClock::now();
    benchmark::DoNotOptimize(SoundBenchEngineHalves(name, half));
    auto t1 = SoundBenchClock::now();
    benchmark::DoNotOptimize(SoundBenchPlainHalves(name, half));
    auto t2 = SoundBenchClock::now();
    engine += t1 - t0;
    plain += t2 - t1;
  }
  SoundBenchReport(state, engine, plain);
}
MV_BENCHMARK(BM_SoundVorbisHalves)->Unit(benchmark::kMillisecond);

void BM_SoundVorbisSeeks(benchmark::State& state) {
  const std::string& name = SoundBenchVorbisFile();
  std::mt19937       g(5);
  std::vector<Int>   positions(200);
  for (Int& p : positions) p = Int(g() % (441000 - 2048)) * 4;
  std::vector<Byte>         piece(4096);
  SoundBenchClock::duration engine{}, plain{};
  SoundStream               s;
  s.open(Str(name.c_str()));
  OggVorbis_File vf;
  ov_fopen(name.c_str(), &vf);
  for (auto _ : state) {
    auto t0 = SoundBenchClock::now();
    for (Int p : positions) benchmark::DoNotOptimize(s.readRaw(piece.data(), p, 4096));
    auto t1 = SoundBenchClock::now();
    for (Int p : positions) {
      ov_pcm_seek(&vf, p / 4);
      benchmark::DoNotOptimize(ov_read(&vf, reinterpret_cast<char*>(piece.data()), 4096, 0, 2, 1, nullptr));
    }
    auto t2 = SoundBenchClock::now();
    engine += t1 - t0;
    plain += t2 - t1;
  }
  ov_clear(&vf);
  SoundBenchReport(state, engine, plain);
}
MV_BENCHMARK(BM_SoundVorbisSeeks)->Unit(benchmark::kMillisecond);
} // namespace

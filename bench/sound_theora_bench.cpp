// Theora playback through the engine's player against libtheora used
// directly on the same 720p file. Both read the file in 4096-byte pieces
// into libogg, take the three headers and decode every frame; the engine
// also copies each frame's planes into its three textures (on the display
// stand-in), the plain loop only asks for the decoded planes
// (theora_decode_packetin + theora_decode_YUVout). The "ratio" counter is
// the engine's time over the plain loop's (goal: at most 1.1).
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theora.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench_display.h"
#include "bench_util.h"
#include "sound/theora.h"
#include "sound/theora_clips.h" // tests/sound/

namespace {
using namespace MV;
using TheoraBenchClock = std::chrono::steady_clock;
constexpr int THEORA_BENCH_FRAMES = 48, THEORA_BENCH_FPS = 24;

const std::string& TheoraBenchFile() {
  static std::string name = [] {
    std::string n = "/tmp/mv_bench_theora_" + std::to_string(getpid()) + ".ogv";
    SndTest::TheoraClipSpec s;
    s.picW = 1280;
    s.picH = 720;
    s.frames = THEORA_BENCH_FRAMES;
    s.fpsNum = THEORA_BENCH_FPS;
    // Moving diagonal bands with a little texture: every frame has work.
    SndTest::TheoraClip clip = SndTest::MakeTheoraClip(s, [](int f, int p, int x, int y) {
      int v = (x + y + 6 * f) & 255;
      return uint8_t(p ? 96 + (v >> 2) : (v ^ ((x * 7 + y * 13) & 15)));
    });
    SndTest::WriteSoundFile(n, clip.bytes);
    return MVBench::RemoveAtExit(n);
  }();
  return name;
}

int TheoraBenchEngine(const std::string& name) {
  Theora t;
  t.create(Str(name.c_str()));
  int frames = 0;
  for (int f = 1; t.update(Flt(f) / THEORA_BENCH_FPS - 0.001f); f++) frames++;
  return frames;
}

int TheoraBenchPlainFeed(std::FILE* file, ogg_sync_state& sync) {
  char*  buf = ogg_sync_buffer(&sync, 4096);
  size_t n = std::fread(buf, 1, 4096, file);
  ogg_sync_wrote(&sync, long(n));
  return int(n);
}

int TheoraBenchPlain(const std::string& name) {
  std::FILE*       file = std::fopen(name.c_str(), "rb");
  ogg_sync_state   sync;
  ogg_stream_state stream;
  ogg_page         page;
  ogg_packet       packet;
  theora_info      info;
  theora_comment   comment;
  theora_state     state;
  ogg_sync_init(&sync);
  theora_info_init(&info);
  theora_comment_init(&comment);
  int headers = 0, frames = 0;
  bool started = false;
  while (!headers && TheoraBenchPlainFeed(file, sync)) // the clip has only the video stream
    while (ogg_sync_pageout(&sync, &page) > 0) {
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      ogg_stream_pagein(&stream, &page);
      ogg_stream_packetout(&stream, &packet);
      theora_decode_header(&info, &comment, &packet);
      headers = 1;
      break;
    }
  while (headers < 3) {
    if (ogg_stream_packetout(&stream, &packet) > 0) {
      theora_decode_header(&info, &comment, &packet);
      headers++;
    } else if (ogg_sync_pageout(&sync, &page) > 0) {
      ogg_stream_pagein(&stream, &page);
    } else {
      TheoraBenchPlainFeed(file, sync);
    }
  }
  theora_decode_init(&state, &info);
  while (ogg_sync_pageout(&sync, &page) > 0) ogg_stream_pagein(&stream, &page);
  for (;;) {
    if (ogg_stream_packetout(&stream, &packet) > 0) {
      theora_decode_packetin(&state, &packet);
      yuv_buffer yuv;
      theora_decode_YUVout(&state, &yuv);
      benchmark::DoNotOptimize(yuv.y[0]);
      frames++;
      started = true;
      continue;
    }
    if (!TheoraBenchPlainFeed(file, sync)) break;
    while (ogg_sync_pageout(&sync, &page) > 0) ogg_stream_pagein(&stream, &page);
  }
  benchmark::DoNotOptimize(started);
  theora_clear(&state);
  theora_comment_clear(&comment);
  theora_info_clear(&info);
  ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  std::fclose(file);
  return frames;
}

void BM_TheoraPlay720p(benchmark::State& state) {
  const std::string&         name = TheoraBenchFile();
  MVBench::BenchDisplay      display(false);
  TheoraBenchClock::duration engine{}, plain{};
  for (auto _ : state) {
    auto t0 = TheoraBenchClock::now();
    int  a = TheoraBenchEngine(name);
    auto t1 = TheoraBenchClock::now();
    int  b = TheoraBenchPlain(name);
    auto t2 = TheoraBenchClock::now();
    if (a != THEORA_BENCH_FRAMES || b != THEORA_BENCH_FRAMES) state.SkipWithError("not every frame decoded");
    engine += t1 - t0;
    plain += t2 - t1;
  }
  double e = std::chrono::duration<double>(engine).count(), p = std::chrono::duration<double>(plain).count();
  state.counters["ratio"] = p > 0 ? e / p : 0;
  state.counters["engine_ms"] = 1000 * e / double(state.iterations());
  state.counters["libtheora_ms"] = 1000 * p / double(state.iterations());
}
MV_BENCHMARK(BM_TheoraPlay720p)->Unit(benchmark::kMillisecond);
} // namespace

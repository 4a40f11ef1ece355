// The world editor's area files: an area of 129 x 129 heights and 200
// objects (about 100 KB) saved into the session folder (a temporary file
// renamed over the old one, its time set) and loaded from it, against
// writing and reading the same bytes with plain File calls. Counter
// "vs_file": our time over the plain calls'. And an undo snapshot of the
// loaded area against a memcpy of its file's size ("vs_memcpy", reported
// only). Every side is timed in this thread's CPU time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "edit/world/world_editor.h"
#include "file/file.h"
#include "temp_files.h"
#include "versus_clock.h"

namespace {
using namespace MV;

struct AreaScene {
  std::string folder = MVBench::MakeTempFolder("mv-bench-area");
  Str         file;
  Edit::Area* area = null;

  AreaScene() {
    std::filesystem::create_directories(folder + "/Area");
    Edit::World.setDirs(S, Str(folder.c_str()));
    Edit::World.settings.areaSize(64).hmRes(129).path2DRes(32);
    area = Edit::World.areaGet(VecI2(0, 0));
    area->load();
    area->hmCreate(false, false);
    for (Int y = 0; y < 129; y++)
      for (Int x = 0; x < 129; x++) area->heightmap()->height(x, y, Flt((x * 7 + y * 3) % 17) / 64);
    for (Int i = 0; i < 200; i++) {
      Edit::Obj& o = Edit::World.objs.New();
      o.type(true, "OBJ_STATIC");
      o.matrix = Matrix(Vec(Flt(i % 20) * 3 + 1, 0, Flt(i / 20) * 6 + 1));
      o.attach(false);
    }
    file = Str(folder.c_str()) + "/Area/" + Edit::AreaName(VecI2(0, 0));
    if (!area->save()) MVBench::Fail();
  }
  std::string bytes() const {
    File f;
    if (!f.readTry(file)) MVBench::Fail();
    std::string b(size_t(f.size()), '\0');
    f.get(b.data(), Int(b.size()));
    return b;
  }
};
AreaScene& Scene() {
  static AreaScene s;
  return s;
}

void BM_EditAreaSave(benchmark::State& state) {
  AreaScene&        s = Scene();
  const std::string b = s.bytes();
  const Str         plain = s.file + ".plain";
  MVBench::VersusClock clock;
  for (auto _ : state) {
    s.area->changed = true;
    clock.start();
    if (!s.area->save()) MVBench::Fail();
    clock.oursDone();
    File f;
    if (!f.writeTry(plain) || !f.put(b.data(), Int(b.size())) || !f.close()) MVBench::Fail();
    clock.theirsDone(state);
  }
  clock.report(state, "vs_file");
  state.counters["bytes"] = double(b.size());
}
MV_BENCHMARK(BM_EditAreaSave)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EditAreaLoad(benchmark::State& state) {
  AreaScene&        s = Scene();
  std::vector<char> buf(s.bytes().size());
  MVBench::VersusClock clock;
  for (auto _ : state) {
    s.area->unload(true);
    clock.start();
    if (!s.area->load() || s.area->objsNum() != 200) MVBench::Fail();
    clock.oursDone();
    File f;
    if (!f.readTry(s.file) || !f.get(buf.data(), Int(buf.size()))) MVBench::Fail();
    benchmark::DoNotOptimize(buf.data());
    clock.theirsDone(state);
  }
  clock.report(state, "vs_file");
}
MV_BENCHMARK(BM_EditAreaLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EditAreaUndoSnapshot(benchmark::State& state) {
  AreaScene&        s = Scene();
  s.area->load();
  const std::string src = s.bytes();
  std::vector<char> dest(src.size());
  MVBench::VersusClock clock;
  for (auto _ : state) {
    Edit::World.delUndo();
    clock.start();
    s.area->setUndo();
    clock.oursDone();
    std::memcpy(dest.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dest.data());
    clock.theirsDone(state);
  }
  Edit::World.delUndo();
  clock.report(state, "vs_memcpy");
}
MV_BENCHMARK(BM_EditAreaUndoSnapshot)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

// The world editor's folder work on whole worlds:
// - saving a saved world of 64 x 64 areas into a new folder (its "Edit"
//   and "MiniMap" copied there, the session's 1,024 changed areas and
//   settings moved into the new "Edit", a new session made), against the
//   shell doing the same with cp -r and mv (counter "vs_cp_mv"; wall time
//   on both sides, since the reference runs in other processes);
// - halving the area size of a world of 16 x 16 areas with 65 x 65 heights
//   into a new folder, against loading every area and saving it once (the
//   I/O floor of any conversion; counter "vs_load_save", thread CPU time).
// The folders live under /tmp; each iteration starts from the same state.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_util.h"
#include "edit/world/world_editor.h"
#include "file/file.h"
#include "temp_files.h"
#include "versus_clock.h"

namespace {
using namespace MV;
namespace fs = std::filesystem;

Str P(const std::string& s) { return Str(s.c_str()); }

std::string AreaFile(const std::string& folder, Int x, Int y) {
  return folder + "/Area/" + std::to_string(x) + ", " + std::to_string(y);
}

// One area with a heightmap of the world's resolution and uneven heights,
// saved into `folder`; its file's bytes.
std::string MakeArea(const std::string& folder, const VecI2& xz) {
  Edit::Area& a = *Edit::World.areaGet(xz);
  a.load();
  a.hmCreate(false, false);
  Edit::Heightmap& h = *a.heightmap();
  for (Int y = 0; y < h.resolution(); y++)
    for (Int x = 0; x < h.resolution(); x++)
      h.height(x, y, Flt(((x + xz.x * 7) * 13 + (y + xz.y * 5) * 7) % 29) / 256);
  if (!a.save(P(folder))) MVBench::Fail();
  a.unload(true);
  File f;
  if (!f.readTry(P(AreaFile(folder, xz.x, xz.y)))) MVBench::Fail();
  std::string b(size_t(f.size()), '\0');
  f.get(b.data(), Int(b.size()));
  return b;
}

// --- saving into a new folder --------------------------------------------------------------------
struct SaveScene {
  std::string root = MVBench::MakeTempFolder("mv-bench-world-save");
  std::string old = root + "/Old", target = root + "/New", sessionTemplate = root + "/Session template",
              session = old + "/Temp session";

  SaveScene() {
    fs::create_directories(old + "/Edit/Area");
    fs::create_directories(old + "/Edit/Global");
    fs::create_directories(old + "/MiniMap");
    fs::create_directories(sessionTemplate + "/Area");
    fs::create_directories(sessionTemplate + "/Global");
    Edit::World.delAreas();
    Edit::World.setDirs(P(old), P(sessionTemplate));
    Edit::World.settings.reset().areaSize(64).hmRes(33).path2DRes(32);
    const std::string saved = MakeArea(old + "/Edit", VecI2(0, 0)), changed = MakeArea(sessionTemplate, VecI2(0, 0));
    for (Int y = 0; y < 64; y++)
      for (Int x = 0; x < 64; x++) {
        MVBench::WriteWholeFile(AreaFile(old + "/Edit", x, y), saved);
        // A quarter of the world changed since the last save.
        if (x < 32 && y < 32) MVBench::WriteWholeFile(AreaFile(sessionTemplate, x, y), changed);
      }
    if (!Edit::World.settings.save(P(old + "/Edit/Settings")) ||
        !Edit::World.settings.save(P(sessionTemplate + "/Settings")))
      MVBench::Fail();
    for (Int i = 0; i < 16; i++) MVBench::WriteWholeFile(old + "/MiniMap/" + std::to_string(i), std::string(4096, 'm'));
  }
  // The old world with its session, the target gone: as before a save.
  void reset() {
    fs::remove_all(target);
    fs::remove_all(session);
    fs::copy(sessionTemplate, session, fs::copy_options::recursive);
    Edit::World.delAreas();
    Edit::World.setDirs(P(old), P(session));
    Edit::World.changed = Edit::World.changedUndo = true;
  }
};

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void BM_EditWorldSaveNewFolder(benchmark::State& state) {
  static SaveScene s;
  // What the shell does for the same result: the mini map and "Edit"
  // copied, the session's files moved over the copies, a new session made.
  const std::string shell = "mkdir -p '" + s.target + "' && cp -r '" + s.old + "/MiniMap' '" + s.target +
                            "/MiniMap' && cp -r '" + s.old + "/Edit' '" + s.target + "/Edit' && mv -f '" + s.session +
                            "'/Area/* '" + s.target + "/Edit/Area/' && mv -f '" + s.session + "/Settings' '" +
                            s.target + "/Edit/Settings' && rm -r '" + s.session + "' && mkdir -p '" + s.target +
                            "/Temp new/Area' '" + s.target + "/Temp new/Global'";
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    s.reset();
    const double t0 = Now();
    if (!Edit::World.save(P(s.target))) MVBench::Fail();
    const double t1 = Now();
    if (fs::exists(s.session) || !fs::exists(AreaFile(s.target + "/Edit", 63, 63))) MVBench::Fail();
    s.reset();
    const double t2 = Now();
    if (std::system(shell.c_str()) != 0) MVBench::Fail();
    const double t3 = Now();
    state.SetIterationTime(t1 - t0);
    ours += t1 - t0, theirs += t3 - t2;
  }
  state.counters["vs_cp_mv"] = ours / theirs;
  Edit::World.delAreas();
  Edit::World.setDirs(S, S);
}
MV_BENCHMARK(BM_EditWorldSaveNewFolder)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// --- halving the area size -----------------------------------------------------------------------
struct HalveScene {
  std::string root = MVBench::MakeTempFolder("mv-bench-world-halve");
  std::string world = root + "/World", session = world + "/Temp session", target = root + "/Halved",
              floor = root + "/Floor";

  HalveScene() {
    fs::create_directories(world + "/Edit/Area");
    fs::create_directories(session + "/Area");
    fs::create_directories(session + "/Global");
    fs::create_directories(floor + "/Area");
    open();
    for (Int y = 0; y < 16; y++)
      for (Int x = 0; x < 16; x++) MakeArea(world + "/Edit", VecI2(x, y));
    if (!Edit::World.settings.save(P(world + "/Edit/Settings"))) MVBench::Fail();
  }
  void open() {
    Edit::World.delAreas();
    Edit::World.setDirs(P(world), P(session));
    Edit::World.settings.reset().areaSize(64).hmRes(65).path2DRes(32);
  }
};

void BM_EditWorldHalveAreaSize(benchmark::State& state) {
  static HalveScene s;
  MVBench::VersusClock clock;
  for (auto _ : state) {
    fs::remove_all(s.target);
    s.open();
    clock.start();
    if (!Edit::World.decAreaSize(P(s.target))) MVBench::Fail();
    clock.oursDone();
    // Every area loaded and written once, as any conversion must.
    for (Int y = 0; y < 16; y++)
      for (Int x = 0; x < 16; x++) {
        Edit::Area& a = *Edit::World.areaGet(VecI2(x, y));
        if (!a.load() || !a.save(P(s.floor))) MVBench::Fail();
        a.unload(true);
      }
    clock.theirsDone(state);
    if (!fs::exists(AreaFile(s.target + "/Edit", 31, 31))) MVBench::Fail();
  }
  clock.report(state, "vs_load_save");
  Edit::World.delAreas();
  Edit::World.setDirs(S, S);
}
MV_BENCHMARK(BM_EditWorldHalveAreaSize)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

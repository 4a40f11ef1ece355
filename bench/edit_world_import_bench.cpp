// The heightmap import over 8 x 8 saved areas of 129 x 129 heights from a
// 1,024 x 1,024 grey picture (each area loaded, its heights set from the
// bicubic samples, saved into the session and unloaded), against loading
// every area and saving it unchanged into the session (the I/O floor of
// any import; counter "vs_load_save", thread CPU time). Argument: "Allow
// Undo" off (0) or on (1, each area's copy kept in memory as well).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_util.h"
#include "edit/world/area.h"
#include "edit/world/map_import.h"
#include "edit/world/world_editor.h"
#include "edit_area_heights.h"
#include "graphics/image.h"
#include "temp_files.h"
#include "versus_clock.h"

namespace {
using namespace MV;
namespace fs = std::filesystem;

Str P(const std::string& s) { return Str(s.c_str()); }

struct ImportScene {
  static constexpr Int AREAS = 8, RES = 129, PICTURE = 1024;
  std::string root = MVBench::MakeTempFolder("mv-bench-world-import");
  std::string world = root + "/World", session = world + "/Temp session", picture = root + "/height.gfx";

  ImportScene() {
    fs::create_directories(world + "/Edit/Area");
    open();
    for (Int z = 0; z < AREAS; z++)
      for (Int x = 0; x < AREAS; x++) {
        Edit::Area& a = MVBench::AreaWithHeights(VecI2(x, z), RES, [&](Int i, Int j) {
          return Flt(((i + x * 7) * 13 + (j + z * 5) * 7) % 29) / 256;
        });
        if (!a.save(P(world + "/Edit"))) MVBench::Fail();
        a.unload(true);
      }
    Image grey;
    grey.createSoft(PICTURE, PICTURE, 1, IMAGE_L8);
    for (Int y = 0; y < PICTURE; y++)
      for (Int x = 0; x < PICTURE; x++) grey.pixel(x, y, UInt((x * 3 + y * 5 + (x * y) / 64) & 255));
    if (!grey.Export(P(picture))) MVBench::Fail();
    Edit::HeightmapImport& w = Edit::HmImport;
    w.create();
    w.setImage(P(picture));
    if (!w.imageSample.is()) MVBench::Fail();
    w.areaMode.set(Edit::IMPORT_SIZE, true);
    w.posX.set(u"0", true);
    w.posZ.set(u"0", true);
    w.extX.set(u"8", true);
    w.extZ.set(u"8", true);
    w.applyMode.set(Edit::IMPORT_HEIGHT_SET, true);
  }
  // The saved world, an empty session, nothing loaded.
  void open() {
    Edit::World.delAreas();
    fs::remove_all(session);
    fs::create_directories(session + "/Area");
    fs::create_directories(session + "/Global");
    Edit::World.setDirs(P(world), P(session));
    Edit::World.settings.reset().areaSize(64).hmRes(RES).path2DRes(32);
  }
};

void BM_EditWorldHeightImport(benchmark::State& state) {
  static ImportScene s;
  Edit::HeightmapImport& w = Edit::HmImport;
  w.allowUndo.set(state.range(0) != 0, true);
  w.allowUndo.show();
  MVBench::VersusClock clock;
  for (auto _ : state) {
    s.open();
    clock.start();
    w.apply();
    clock.oursDone();
    if (!fs::exists(s.session + "/Area/7, 7")) MVBench::Fail();
    s.open();
    clock.theirsStart();
    for (Int z = 0; z < ImportScene::AREAS; z++)
      for (Int x = 0; x < ImportScene::AREAS; x++) {
        Edit::Area& a = *Edit::World.areaGet(VecI2(x, z));
        if (!a.load() || !a.save()) MVBench::Fail();
        a.unload(false);
      }
    clock.theirsDone(state);
  }
  clock.report(state, "vs_load_save");
  Edit::World.delAreas();
  Edit::World.setDirs(S, S);
}
MV_BENCHMARK(BM_EditWorldHeightImport)
    ->ArgName("undo")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
} // namespace

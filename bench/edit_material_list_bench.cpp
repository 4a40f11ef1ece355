// The material list's opening on 2,000 material files in the data path's
// three material folders (each with sub-folders, one shared base image):
// its scan, then its lazy loading frame after frame until every material
// is loaded, against listing the same folders with
// std::filesystem::recursive_directory_iterator and getting each material
// from the material cache in one loop (counter "vs_iterator_direct",
// thread CPU time). What either side loaded is released outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "base/time.h"
#include "bench_util.h"
#include "edit/asset/material_list.h"
#include "file/data_path.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "temp_files.h"
#include "versus_clock.h"

namespace {
using namespace MV;
namespace fs = std::filesystem;

constexpr int Files = 2000;
const char* const Roots[] = {"Mtrl", "Material", "Materials"};

struct Scene {
  std::string data = MVBench::MakeTempFolder("mv-bench-material-list");
  ImagePtr    image; // held, so that neither side loads it

  Scene() {
    DataPath(Str((data + "/").c_str()));
    Image img;
    if (!img.createTry(4, 4, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1) || !img.save(Str((data + "/base.gfx").c_str())))
      MVBench::Fail();
    image.get(Str((data + "/base.gfx").c_str())());
    Material m;
    m.reset();
    m.base_0 = image;
    m.validate();
    for (int i = 0; i < Files; i++) {
      // Ten sub-folders per root, two levels deep for half of them.
      const std::string folder = data + "/" + Roots[i % 3] + "/group" + std::to_string(i / 3 % 10) +
                                 (i % 2 ? "/inner" : "");
      fs::create_directories(folder);
      if (!m.save(Str((folder + "/m" + std::to_string(i) + ".mtrl").c_str()))) MVBench::Fail();
    }
  }
};

bool IsMaterial(const fs::path& p) {
  std::string e = p.extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return e == ".mtrl";
}

void BM_EditMaterialListOpen(benchmark::State& state) {
  static Scene s;
  Time.create();
  Edit::MaterialList& list = Edit::MaterialListWin;
  MVBench::VersusClock clock;
  Int frames = 0;
  for (auto _ : state) {
    clock.start();
    list.load();
    while (list.loadSome()) frames++;
    clock.oursDone();
    if (list.data.elms() != Files || !list.data.last().material) MVBench::Fail();
    list.release();

    clock.theirsStart();
    std::vector<MaterialPtr> direct;
    for (const char* root : Roots)
      for (const fs::directory_entry& e : fs::recursive_directory_iterator(s.data + "/" + root))
        if (e.is_regular_file() && IsMaterial(e.path())) direct.emplace_back().get(Str(e.path().c_str())());
    clock.theirsDone(state);
    if (direct.size() != size_t(Files) || !direct.back()) MVBench::Fail();
  }
  clock.report(state, "vs_iterator_direct");
  state.counters["frames"] = Flt(frames) / Flt(state.iterations());
  state.SetItemsProcessed(state.iterations() * Files);
}
MV_BENCHMARK(BM_EditMaterialListOpen)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

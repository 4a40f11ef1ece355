// The data browser's background work against what a program would
// otherwise do:
//   EditBrowserThumbnails     the thumbnail queue making the icons of 1,000
//                             PNG pictures of 512 x 512 (read, scaled to
//                             128 x 128, made a texture) against
//   EditBrowserThumbnailsStb  stb_image decoding the same files and
//                             stb_image_resize scaling them to 128 x 128
//                             (goal: at most 1.5 times);
//   EditBrowserVerifyPaths    path verification of a tree of 2,000 elements
//                             (1,000 materials and 1,000 meshes: loaded and
//                             every reference checked) against
//   EditBrowserVerifyLoad     loading the same elements without checking
//                             (goal: at most 1.2 times).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <stb_image.h>
#include <stb_image_resize.h>

#include "base/cache.h"
#include "edit/browser/element_kinds.h"
#include "edit/browser/icon_loader.h"
#include "edit/browser/verify_paths.h"
#include "file/data_path.h"
#include "file/file_find.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

#include "bench_display.h"
#include "bench_util.h"

using namespace MV;

namespace {
namespace fs = std::filesystem;
constexpr int Pictures = 1000, Elements = 2000;

MVBench::BenchDisplay& Display() {
  static MVBench::BenchDisplay display(false);
  return display;
}

// 1,000 copies of one 512 x 512 PNG picture.
const std::vector<std::string>& PngFiles() {
  static const std::vector<std::string> files = [] {
    Display();
    const std::string dir = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-browser-thumbs"));
    fs::create_directories(dir);
    Image src;
    if (!src.createTry(512, 512, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1) || !src.lock()) MVBench::Fail();
    for (Int y = 0; y < 512; y++)
      for (Int x = 0; x < 512; x++) src.color(x, y, Color(Byte(x / 2), Byte(y / 2), Byte((x ^ y) & 255), 255));
    src.unlock();
    const std::string first = dir + "/p0.png";
    if (!src.ExportPNG(Str(first.c_str()))) MVBench::Fail();
    std::vector<std::string> out{first};
    for (int i = 1; i < Pictures; i++) {
      out.push_back(dir + "/p" + std::to_string(i) + ".png");
      fs::copy_file(first, out.back());
    }
    return out;
  }();
  return files;
}

void EditBrowserThumbnails(benchmark::State& state) {
  const std::vector<std::string>& files = PngFiles();
  Edit::IconLoader q;
  q.createWhite();
  // The worker decodes under the display lock, which the editor's main thread
  // holds only while it draws: held here for the whole run, it would wait forever.
  D.lock.off();
  for (auto _ : state) {
    Memc<Edit::IconLoader::Request> batch, done;
    for (int i = 0; i < Pictures; i++) {
      Edit::IconLoader::Request& r = batch.New();
      r.index = i;
      r.path = Str(files[size_t(i)].c_str());
    }
    q.request(batch);
    Int taken = 0;
    while (taken < Pictures) {
      if (q.take(done)) {
        for (Int i = 0; i < done.elms(); i++)
          if (done[i].image.x() != 128) MVBench::Fail();
        taken += done.elms();
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
  }
  D.lock.on();
  state.SetItemsProcessed(state.iterations() * Pictures);
}

void EditBrowserThumbnailsStb(benchmark::State& state) {
  const std::vector<std::string>& files = PngFiles();
  std::vector<unsigned char>      thumb(128 * 128 * 4);
  for (auto _ : state) {
    for (const std::string& f : files) {
      int w = 0, h = 0, n = 0;
      unsigned char* pixels = stbi_load(f.c_str(), &w, &h, &n, 4);
      if (!pixels) MVBench::Fail();
      stbir_resize_uint8(pixels, w, h, 0, thumb.data(), 128, 128, 0, 4);
      stbi_image_free(pixels);
      benchmark::DoNotOptimize(thumb.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * Pictures);
}

// A data folder of one texture, 1,000 materials naming it and 1,000 meshes
// of two parts naming two of the materials.
const std::string& VerifyTree() {
  static const std::string dir = [] {
    Display();
    std::string d = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-browser-verify"));
    for (const char* sub : {"/Tex", "/Mtrl", "/Mesh"}) fs::create_directories(d + sub);
    DataPath(Str((d + "/").c_str()));
    Image img;
    if (!img.createTry(4, 4, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1) || !img.save(Str((d + "/Tex/t.gfx").c_str())))
      MVBench::Fail();
    Material m;
    m.reset();
    m.base_0.get(u"Tex/t.gfx");
    for (int i = 0; i < Elements / 2; i++)
      if (!m.save(Str((d + "/Mtrl/m" + std::to_string(i) + ".mtrl").c_str()))) MVBench::Fail();
    for (int i = 0; i < Elements / 2; i++) {
      Mesh mesh;
      mesh.create(2);
      MaterialPtr a, b;
      a.get(Str(("Mtrl/m" + std::to_string(i) + ".mtrl").c_str())());
      b.get(Str(("Mtrl/m" + std::to_string((i + 1) % (Elements / 2)) + ".mtrl").c_str())());
      mesh.parts[0].setMaterial(a);
      mesh.parts[1].setMaterial(b);
      if (!mesh.save(Str((d + "/Mesh/e" + std::to_string(i) + ".mesh").c_str()))) MVBench::Fail();
    }
    return d;
  }();
  return dir;
}

// The element files of the tree, as the verification collects them.
void Collect(const Str& folder, Memc<Str>& files) {
  for (FileFind f(folder); f();) {
    if (f.type == FSTD_DIR) Collect(f.pathName(), files);
    else if (f.type == FSTD_FILE && Edit::ElementKind(f.pathName()) != Edit::ELEMENT_NONE) files.New() = f.pathName();
  }
}

void EditBrowserVerifyPaths(benchmark::State& state) {
  const Str root(VerifyTree().c_str());
  for (auto _ : state) {
    Memc<Str> files;
    Collect(root, files);
    Int bad = 0;
    for (Int i = 0; i < files.elms(); i++) {
      Edit::VerifyPathsWindow::FileCheck check;
      check.file = files[i];
      if (!Edit::ElementReferences(files[i], check)) MVBench::Fail();
      bad += check.invalid.elms();
    }
    if (files.elms() != Elements || bad) MVBench::Fail();
  }
  state.SetItemsProcessed(state.iterations() * Elements);
}

void EditBrowserVerifyLoad(benchmark::State& state) {
  const Str root(VerifyTree().c_str());
  for (auto _ : state) {
    Memc<Str> files;
    Collect(root, files);
    for (Int i = 0; i < files.elms(); i++) {
      if (Edit::ElementKind(files[i]) == Edit::ELEMENT_MESH) {
        Mesh mesh;
        if (!mesh.load(files[i])) MVBench::Fail();
      } else {
        Material m;
        if (!m.load(files[i])) MVBench::Fail();
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * Elements);
}
} // namespace

MV_BENCHMARK(EditBrowserThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();
MV_BENCHMARK(EditBrowserThumbnailsStb)->Unit(benchmark::kMillisecond)->UseRealTime();
MV_BENCHMARK(EditBrowserVerifyPaths)->Unit(benchmark::kMillisecond)->UseRealTime();
MV_BENCHMARK(EditBrowserVerifyLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The data browser's two listings against what a program would otherwise
// write with the standard library:
//   EditBrowserListLocal      listLocal of a folder of 20,000 files (listed,
//                             described, sorted, filtered) against
//                             std::filesystem::directory_iterator, a filter
//                             on the name and std::sort with a natural-order
//                             comparator;
//   EditBrowserListAll        "List All Files" over a tree of 50,000 files
//                             (the worker's find taken into the listing)
//                             against std::filesystem::recursive_directory_iterator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "edit/browser/data_browser.h"

namespace {
namespace fs = std::filesystem;

// One folder of n empty files "file<i>.mesh" / ".gfx" / ".obj".
const std::string& FlatFolder() {
  static const std::string dir = [] {
    std::string d = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-browser-flat"));
    fs::create_directories(d);
    for (int i = 0; i < 20000; i++)
      std::ofstream(d + "/file" + std::to_string(i) + (i % 3 == 0 ? ".mesh" : i % 3 == 1 ? ".gfx" : ".obj"));
    return d;
  }();
  return dir;
}

// 50 folders of 10 folders of 100 files.
const std::string& Tree() {
  static const std::string dir = [] {
    std::string d = MVBench::RemoveAtExit(MVBench::UniqueTempPath("mv-browser-tree"));
    for (int a = 0; a < 50; a++)
      for (int b = 0; b < 10; b++) {
        const std::string sub = d + "/f" + std::to_string(a) + "/g" + std::to_string(b);
        fs::create_directories(sub);
        for (int i = 0; i < 100; i++) std::ofstream(sub + "/e" + std::to_string(i) + ".mesh");
      }
    return d;
  }();
  return dir;
}

// Digit runs compare by value, the rest without case.
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ei++;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ej++;
      const unsigned long long x = std::stoull(a.substr(i, ei - i)), y = std::stoull(b.substr(j, ej - j));
      if (x != y) return x < y;
      i = ei, j = ej;
      continue;
    }
    const int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[j]));
    if (ca != cb) return ca < cb;
    i++, j++;
  }
  return a.size() - i < b.size() - j;
}

void EditBrowserListLocal(benchmark::State& state) {
  const std::string& dir = FlatFolder();
  auto b = std::make_unique<MV::Edit::DataBrowser>();
  b->localPath = MV::Str(dir.c_str());
  b->filterLine.set(u"file 1", true);
  for (auto _ : state) {
    b->listLocal(MV::S);
    b->localList.sort(1, 0); // the Name column: digit runs by value
    benchmark::DoNotOptimize(b->localList.elms());
  }
  if (b->local.elms() != 20000) MVBench::Fail();
  state.SetItemsProcessed(state.iterations() * 20000);
}

void EditBrowserListLocalStd(benchmark::State& state) {
  const std::string& dir = FlatFolder();
  for (auto _ : state) {
    struct Entry {
      std::string name;
      uintmax_t   size;
      fs::file_time_type time;
    };
    std::vector<Entry> all;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      all.push_back({e.path().filename().string(), e.is_regular_file() ? e.file_size() : 0, e.last_write_time()});
    std::vector<const Entry*> shown;
    for (const Entry& e : all)
      if (e.name.find("file") != std::string::npos && e.name.find('1') != std::string::npos) shown.push_back(&e);
    std::sort(shown.begin(), shown.end(), [](const Entry* a, const Entry* b) { return NaturalLess(a->name, b->name); });
    benchmark::DoNotOptimize(shown.size());
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}

void EditBrowserListAll(benchmark::State& state) {
  const std::string& dir = Tree();
  auto b = std::make_unique<MV::Edit::DataBrowser>();
  b->localPath = MV::Str(dir.c_str());
  b->listingRegion.show();
  for (auto _ : state) {
    b->listAll();
    // Polled as the frame polls, but without waiting out the 0.15 s between
    // batches: a millisecond apart, so that the worker is not kept from its lock.
    for (MV::Bool working = true; working;) {
      working = b->recursiveFind.thread.active(); // what it found before ending is taken once more
      b->listingPoll = 0;
      b->pollListing();
      if (working) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    benchmark::DoNotOptimize(b->listing.elms());
  }
  if (b->listing.elms() != 50000) MVBench::Fail();
  b->recursiveFind.del();
  state.SetItemsProcessed(state.iterations() * 50000);
}

void EditBrowserListAllStd(benchmark::State& state) {
  const std::string& dir = Tree();
  for (auto _ : state) {
    struct Entry {
      std::string name, path;
      uintmax_t   size;
    };
    std::vector<Entry> all;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file())
        all.push_back({e.path().filename().string(), e.path().parent_path().string(), e.file_size()});
    benchmark::DoNotOptimize(all.size());
  }
  state.SetItemsProcessed(state.iterations() * 50000);
}
} // namespace

MV_BENCHMARK(EditBrowserListLocal)->Unit(benchmark::kMillisecond)->UseRealTime();
MV_BENCHMARK(EditBrowserListLocalStd)->Unit(benchmark::kMillisecond)->UseRealTime();
MV_BENCHMARK(EditBrowserListAll)->Unit(benchmark::kMillisecond)->UseRealTime();
MV_BENCHMARK(EditBrowserListAllStd)->Unit(benchmark::kMillisecond)->UseRealTime();

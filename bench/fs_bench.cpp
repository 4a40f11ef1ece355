// Folder listings: one folder of 10^4 files with each entry's kind, size and
// time against readdir and one stat per entry, and a tree walk of the same
// files against std::filesystem.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <dirent.h>
#include <sys/stat.h>
#include <cstring>

#include "file/file_find.h"
#include "bench_util.h"

using namespace MV;
namespace fs = std::filesystem;

namespace {
constexpr int FILES = 10000;

// Made once: flat/ with FILES files, tree/ with the same number in 100 folders.
struct Folders {
  std::string root = "/tmp/mv_bench_fs_" + std::to_string(getpid());
  Folders() {
    fs::create_directories(root + "/flat");
    for (int i = 0; i < FILES; i++) {
      std::ofstream(root + "/flat/file" + std::to_string(i) + ".txt") << i;
      std::string sub = root + "/tree/d" + std::to_string(i % 100);
      if (i < 100) fs::create_directories(sub);
      std::ofstream(sub + "/file" + std::to_string(i) + ".txt") << i;
    }
  }
  ~Folders() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};
Folders& Data() {
  static Folders f;
  return f;
}

void BM_FileFindFolder(benchmark::State& state) {
  Str path = Str((Data().root + "/flat").c_str());
  for (auto _ : state) {
    I64 total = 0;
    for (FileFind f(path); f();) total += f.size + f.modifyTimeUTC.second + f.name.length();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * FILES);
}
MV_BENCHMARK(BM_FileFindFolder);

// The same information (kind, size, time and the name) with one stat per
// entry: std::filesystem asks the system once for the size and again for the
// time, so the listing a careful user writes reads the folder directly.
void BM_ReaddirStatFolder(benchmark::State& state) {
  std::string path = Data().root + "/flat";
  for (auto _ : state) {
    long long total = 0;
    DIR*      d = opendir(path.c_str());
    if (!d) MVBench::Fail();
    const int fd = dirfd(d);
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
      struct stat st;
      if (fstatat(fd, e->d_name, &st, 0)) continue;
      total += S_ISDIR(st.st_mode) ? 0 : (long long)st.st_size;
      total += st.st_mtim.tv_sec & 1;
      total += (long long)std::strlen(e->d_name);
    }
    closedir(d);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * FILES);
}
MV_BENCHMARK(BM_ReaddirStatFolder);

Bool Count(const Str&, FileFind& find, Ptr user) {
  *static_cast<I64*>(user) += find.size;
  return true;
}

void BM_ForEachFileTree(benchmark::State& state) {
  Str path = Str((Data().root + "/tree").c_str());
  for (auto _ : state) {
    I64 total = 0;
    ForEachFile(path, Count, true, true, &total);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * FILES);
}
MV_BENCHMARK(BM_ForEachFileTree);

void BM_StdFilesystemTree(benchmark::State& state) {
  std::string path = Data().root + "/tree";
  for (auto _ : state) {
    long long total = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(path)) {
      std::string name = e.path().string(); // the full name, as ForEachFile hands it over
      total += e.is_directory() ? 0 : (long long)e.file_size();
      total += (long long)name.size() & 1;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * FILES);
}
MV_BENCHMARK(BM_StdFilesystemTree);
} // namespace

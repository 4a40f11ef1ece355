// The replay of the fuzz targets without libFuzzer: runs the named target
// once on every file named on the command line or found (recursively) in a
// named folder, in name order. Every target of the normal test build is
// linked into this one program, so that CI runs the saved corpus and every
// reproducer without linking the engine once per target.
//   mv_fuzz_replay <target> <file or folder>...
//   mv_fuzz_replay --allocation-bound    (stops on its own 3 GiB allocation)
// Fails for an unknown target, when a folder or file cannot be read, when
// nothing at all was run, or when the target ends the program from inside a
// run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_targets.h"

// Any single allocation above 2 GiB stops the replay, as it stops libFuzzer
// (-malloc_limit_mb, which follows its 2 GiB memory limit): a reader that
// sizes memory from a count its input never backs fails here, on every
// machine, and not only where memory runs out.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=2048"; }

namespace {
const char* current = nullptr; // the input being run

// A target must never end the program: exit() inside a run is a failure
// even when its status is 0.
void ExitedDuringARun() {
  if (!current) return;
  std::fprintf(stderr, "replay: the target ended the program while running %s\n", current);
  std::fflush(stderr);
  std::_Exit(1);
}

bool Collect(const std::filesystem::path& arg, std::vector<std::string>& files) {
  std::error_code ec;
  if (std::filesystem::is_directory(arg, ec)) {
    for (auto it = std::filesystem::recursive_directory_iterator(arg, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(it->path().string());
    return !ec;
  }
  if (std::filesystem::is_regular_file(arg, ec)) {
    files.push_back(arg.string());
    return true;
  }
  std::fprintf(stderr, "replay: %s: not a file or folder\n", arg.c_str());
  return false;
}

const MVFuzzReplay::Target* Find(const char* name) {
  for (size_t i = 0; i < MVFuzzReplay::TargetCount; i++)
    if (!std::strcmp(MVFuzzReplay::Targets[i].name, name)) return &MVFuzzReplay::Targets[i];
  return nullptr;
}
} // namespace

int main(int argc, char** argv) {
  // Proves the bound above: asks for 3 GiB, which must stop the program.
  if (argc == 2 && !std::strcmp(argv[1], "--allocation-bound")) {
    void* volatile p = std::malloc(size_t(3) << 30);
    std::fprintf(stderr, "replay: a 3 GiB allocation was %s\n", p ? "made: allocations are not bounded" : "refused");
    std::free(p);
    return 1;
  }
  const MVFuzzReplay::Target* target = argc > 1 ? Find(argv[1]) : nullptr;
  if (!target) {
    std::fprintf(stderr, "replay: %s: no such target\n", argc > 1 ? argv[1] : "(none)");
    return 2;
  }
  std::vector<std::string> files;
  bool ok = true;
  for (int i = 2; i < argc; i++) ok = Collect(argv[i], files) && ok;
  std::sort(files.begin(), files.end());
  if (!ok) return 2;
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 2;
  }
  std::atexit(ExitedDuringARun);
  for (const std::string& name : files) {
    std::ifstream in(name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "replay: %s: can't read\n", name.c_str());
      return 2;
    }
    current = name.c_str();
    // A copy of exactly the file's size, so that the sanitizers see any over-read.
    uint8_t* data = static_cast<uint8_t*>(std::malloc(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), data);
    target->run(data, bytes.size());
    std::free(data);
    current = nullptr;
  }
  std::printf("replay: %zu inputs\n", files.size());
  return 0;
}

// Files the benchmarks make once and keep for all their runs: a fresh
// folder under /tmp, removed when the program ends, and whole files
// written into it. The program stops when either cannot be made.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_util.h"

namespace MVBench {
// "/tmp/<prefix>-" and six random characters.
inline std::string MakeTempFolder(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) MVBench::Fail();
  return RemoveAtExit(pattern);
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f)) MVBench::Fail();
}
} // namespace MVBench

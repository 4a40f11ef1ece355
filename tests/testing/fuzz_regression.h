// The inputs that once made a reader fail, kept with the fuzz targets
// (fuzz/regressions/<target>/), so that the tests load the very same bytes.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#ifndef MV_FUZZ_REGRESSIONS
#error "MV_FUZZ_REGRESSIONS must name the fuzz/regressions folder"
#endif

namespace MVTest {
inline std::string FuzzRegressionPath(const std::string& target_and_file) {
  return std::string(MV_FUZZ_REGRESSIONS) + "/" + target_and_file;
}
// The file's bytes; empty (and a test failure) when it is missing.
inline std::string FuzzRegression(const std::string& target_and_file) {
  std::ifstream in(FuzzRegressionPath(target_and_file), std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "missing fuzz regression " << target_and_file;
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace MVTest

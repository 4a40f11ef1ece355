// The seed corpus of the shader file fuzz target: files the mvshdr reader
// makes from descriptions, compared with fuzz/corpus/shader_file/; with
// MV_WRITE_FUZZ_CORPUS set they are written there instead.
#include <gtest/gtest.h>

#include <cstdlib>

#include "shader_fixture.h"
#include "testing/temp_dir.h"

#ifndef MV_SOURCE_DIR
#error "MV_SOURCE_DIR comes from the build"
#endif

namespace shader_fuzz_seeds_test {
// Pairs of corpus file name and file bytes. The bytes are held in a std::string because that is
// what WriteFile takes and ReadFile is compared with.
std::vector<std::pair<std::string, std::string>> Seeds() {
  std::vector<std::pair<std::string, std::string>> out;
  auto add = [&](const char* name, const std::string& text) {
    std::vector<MV::Byte> b = MVTest::ShaderFileBytes(text);
    out.push_back({name, std::string(b.begin(), b.end())});
  };
  add("main_like", MVTest::MainLikeShader());
  // The default of A is in register layout, so a 0 pads the first float3. M is a transposed 3x3
  // matrix: "tr 12 4 4" moves the first float of its second row to the second float of register 0.
  add("arrays", "param A float3[4]\ndefault 1 2 3 0 4 5 6\nparam M cpu 36 gpu 48\ntr 0 0 4\ntr 12 4 4\ntr 24 8 4\n"
                "tr 4 16 4\ntr 16 20 4\ntr 28 24 4\ntr 8 32 4\ntr 20 36 4\ntr 32 40 4\n"
                "tech T vs ref:V ps ref:P\nvs-range A 0 4 0\nps-range M 3 3 0\nsampler 258 Img\nimage Img\n");
  add("empty", "");
  return out;
}

TEST(ShaderFuzzSeeds, AreWhatTheWriterMakesToday) {
  const char* out = std::getenv("MV_WRITE_FUZZ_CORPUS");
  // The variable's value is the root directory to write under, not a mere switch.
  std::string root = out ? out : MV_SOURCE_DIR;
  for (const auto& [name, bytes] : Seeds()) {
    std::string path = root + "/fuzz/corpus/shader_file/" + name;
    if (out) {
      ASSERT_EQ(system(("mkdir -p " + root + "/fuzz/corpus/shader_file").c_str()), 0);
      ASSERT_TRUE(MVTest::WriteFile(path, bytes));
      continue;
    }
    EXPECT_EQ(MVTest::ReadFile(path), bytes) << path;
  }
}
} // namespace shader_fuzz_seeds_test

// The seed corpus of the particle-file fuzz target: hand-made files of every
// version, the writer's forms (empty, without particles) and an image frame
// file. Made again here and compared with fuzz/corpus/; with
// MV_WRITE_FUZZ_CORPUS set they are written there instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/image_anim_file.h"
#include "math/box.h"
#include "testing/particle_file_bytes.h"
#include "testing/temp_dir.h"

#ifndef MV_SOURCE_DIR
#error "MV_SOURCE_DIR comes from the build"
#endif

using namespace MV;

namespace particles_fuzz_seeds_test {
std::vector<std::pair<std::string, std::string>> ParticleSeeds() {
  std::vector<std::pair<std::string, std::string>> out;
  MVTest::Fields v;
  v.image = "fire.gfx";
  for (Int version = 0; version <= 3; version++) out.push_back({"v" + std::to_string(version), MVTest::HandMade(version, v)});
  MVTest::Fields bare;
  bare.follows = 0, bare.colors = 0, bare.table.clear(), bare.palette = 1, bare.palette_index = 1;
  bare.shape = Shape(Box(Vec(-1), Vec(1)));
  out.push_back({"no_particles", MVTest::HandMade(3, bare)});
  out.push_back({"empty", std::string("PRTC\x03\x00", 6)});
  File f;
  f.writeMem();
  ImageAnimSave(f, 4, 2);
  std::string imga(size_t(f.size()), '\0');
  f.pos(0);
  f.get(imga.data(), Int(imga.size()));
  out.push_back({"imga", imga});
  return out;
}

TEST(ParticlesFuzzSeeds, AreWhatTheWritersMakeToday) {
  const char* out = std::getenv("MV_WRITE_FUZZ_CORPUS");
  std::string root = out ? out : MV_SOURCE_DIR;
  for (const auto& [name, bytes] : ParticleSeeds()) {
    std::string path = root + "/fuzz/corpus/particles_files/" + name;
    if (out) {
      ASSERT_EQ(system(("mkdir -p " + root + "/fuzz/corpus/particles_files").c_str()), 0);
      ASSERT_TRUE(MVTest::WriteFile(path, bytes));
      continue;
    }
    EXPECT_EQ(MVTest::ReadFile(path), bytes) << path;
  }
}
} // namespace particles_fuzz_seeds_test

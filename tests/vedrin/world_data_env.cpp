// The world data every test of the game's library may reach through the
// clock: the stars image the world time requires when it is built or reset.
// Written once into a folder of the run's own and put into the image cache
// before every test (a display's end empties the cache), so that the clock
// finds it whatever folder the test works in.
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/image.h"
#include "testing/temp_dir.h"

namespace world_data_env {
class StarsInTheCache : public testing::EmptyTestEventListener {
 public:
  StarsInTheCache() {
    std::filesystem::create_directories(dir.file("gfx/sky"));
    MV::Image img;
    if (img.createTry(2, 2, 1, MV::IMAGE_R8G8B8A8, MV::IMAGE_SOFT, 1))
      img.save(MV::Str(dir.file("gfx/sky/stars.gfx").c_str()));
  }
  void OnTestStart(const testing::TestInfo&) override {
    if (MV::_Images.find(u"gfx/sky/stars.gfx", nullptr)) return;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    MV::_Images.require(u"gfx/sky/stars.gfx"); // uncounted: it stays until the cache is emptied
    std::filesystem::current_path(cwd);
  }

  MVTest::TempDir dir;
};

// Installed before main runs the tests; gtest owns the listener.
[[maybe_unused]] const bool Installed =
    (testing::UnitTest::GetInstance()->listeners().Append(new StarsInTheCache), true);
} // namespace world_data_env

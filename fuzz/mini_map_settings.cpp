// The mini map's settings file, read from a world's "MiniMap" folder: any
// bytes give either the values as read or all three settings 0.
#include <filesystem>

#include "fuzz_util.h"
#include "game/mini_map.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  static const std::string world = [] {
    std::filesystem::create_directories(MVFuzz::Scratch() + "/World/MiniMap");
    return MVFuzz::Scratch() + "/World";
  }();
  MVFuzz::WriteScratch("World/MiniMap/settings", data, size);
  Game::MiniMap m;
  if (!m.load(MVFuzz::EngineName(world))) FUZZ_CHECK(!m.areasPerImage() && !m.imageSize() && !m.areaSize());
  else FUZZ_CHECK(size >= 13);
  m.worldToImage(Vec2(1, 2)), m.imageToArea(Vec2(-3, 4));
  return 0;
}

// Worlds for the world manager's tests: an empty world folder made with
// WorldManager::Create in a temporary folder, opened in the manual mode,
// with areas put into a state through areaSetState (their data made empty
// by getData when no file was there).
#pragma once
#include <string>

#include "game/world_manager.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

namespace MVTest {
struct WorldFolder {
  TempDir  dir;
  MV::Str  path;
  explicit WorldFolder(MV::Flt area_size = 32, MV::Int path_res = 32) {
    path = P(dir.file("world"));
    MV::Game::WorldSettings s;
    s.areaSize(area_size).path2DRes(path_res);
    MV::Game::WorldManager::Create(path, s);
  }
  std::string areaFile(int x, int z) const {
    return dir.file("world/Game/Area/" + std::to_string(x) + ", " + std::to_string(z));
  }
};

// Opens the folder in the manual mode and puts the area into `state`; its
// data (made empty when the area has no file).
inline MV::Game::Area::Data* ManualArea(MV::Game::WorldManager& w, const MV::VecI2& xz, MV::Game::AREA_STATE state) {
  MV::Memc<MV::Game::WorldManager::AreaState> states;
  states.New().set(xz, state);
  w.areaSetState(states);
  MV::Game::Area* a = w.areaGrid(xz, false);
  return a ? a->getData() : nullptr;
}
} // namespace MVTest

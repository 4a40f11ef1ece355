/*
 * Creates a world's folders first, because its settings file is saved inside "/Game".
 */
#include "file/fs.h"
#include "game/world_manager.h"

namespace MV::Game {
void WorldManager::Create(const Str& world, const WorldSettings& settings) {
  FCreateDirs(world + "/Game/Area");
  settings.save(world + "/Game/Settings");
}
} // namespace MV::Game

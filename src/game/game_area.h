// Game::Area: one cell of the world manager's area grid, with its loading
// state and its data. Game::Area::Data: what is kept with one world area -
// its terrain meshes (in world space), its water areas and, like an object,
// its own draws
// asked for in the prepare pass (bit 1 << RENDER_MODE: blend, palette,
// palette 1); the lists call them.
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "mesh/mesh.h"
#include "mesh/water.h"

namespace MV {
struct Vec;
namespace Game {
struct Area {
  struct Data {
    Mems<Mesh>      terrain; // world-space terrain meshes
    Memc<WaterArea> water;   // lakes and rivers, in world space

    virtual ~Data();
    virtual UInt customDrawPrepare(); // none
    virtual void customDrawBlend() {}
    virtual void customDrawPalette() {}
    virtual void customDrawPalette1() {}
  };
  // Above 1: loaded (the data may be used).
  Byte  state = 0;
  Data* data = null; // not owned
};

// Files the data's custom draws by its mask; the blend record is sorted by
// the area's centre at the camera's height.
void DrawPrepareArea(Area::Data& data, const Vec& centre);
} // namespace Game
} // namespace MV
